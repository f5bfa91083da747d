// Montgomery arithmetic on 64-bit limbs for the exponentiations.
//
// The exponentiation loops run on arrays of n 64-bit limbs with R = 2^(64n)
// and a product-scanning Montgomery product (Koç, Acar and Kaliski,
// "Analyzing and Comparing Montgomery Multiplication Algorithms", 1996) whose
// final subtraction is chosen by a mask, so every product takes the same path
// whatever the values.
// Only the exponentiation's result leaves this form, so the wider R does not
// show outside.
#pragma once

#include <cstdint>

#include "mont.h"

namespace mont_kernel {

constexpr int kMaxLimbs = MONT_MAX_MODULUS_WORDS / 2;

using u128 = unsigned __int128;

struct Modulus {
    int n = 0;        // limbs
    uint64_t n0 = 0;  // −m⁻¹ mod 2⁶⁴
    uint64_t m[kMaxLimbs] = {};
};

// Limbs of a non-negative record of at most 2n words.
inline void ToLimbs(uint64_t* out, int n, const BigNum* a) {
    for (int i = 0; i < n; i++) {
        const uint32_t lo = 2 * i < a->top ? a->d[2 * i] : 0;
        const uint32_t hi = 2 * i + 1 < a->top ? a->d[2 * i + 1] : 0;
        out[i] = (static_cast<uint64_t>(hi) << 32) | lo;
    }
}

inline void FromLimbs(BigNum* r, const uint64_t* in, int n) {
    BigNumExpandWords(r, 2 * n);
    for (int i = 0; i < n; i++) {
        r->d[2 * i] = static_cast<uint32_t>(in[i]);
        r->d[2 * i + 1] = static_cast<uint32_t>(in[i] >> 32);
    }
    r->top = 2 * n;
    r->neg = 0;
    BigNumNormalize(r);
}

// r = t − m when t (n limbs plus the top bit `hi`) is not below m, else t;
// selected by mask.
template <int kN = 0>
inline void ReduceOnce(uint64_t* r, const uint64_t* t, uint64_t hi, const Modulus& M) {
    const int n = kN > 0 ? kN : M.n;
    uint64_t diff[kMaxLimbs];
    uint64_t borrow = 0;
    for (int j = 0; j < n; j++) {
        const u128 s = static_cast<u128>(t[j]) - M.m[j] - borrow;
        diff[j] = static_cast<uint64_t>(s);
        borrow = static_cast<uint64_t>(s >> 64) & 1;
    }
    // Keep t only when the subtraction borrowed past the top bit.
    const uint64_t keep = 0 - static_cast<uint64_t>(hi < borrow);
    for (int j = 0; j < n; j++) r[j] = (t[j] & keep) | (diff[j] & ~keep);
}

// Three-word column accumulator of the product-scanning loops: lo is the
// low 128 bits, hi counts their overflows.
struct Acc {
    u128 lo = 0;
    uint64_t hi = 0;
    inline void Add(uint64_t x, uint64_t y) {
        const u128 p = static_cast<u128>(x) * y;
        lo += p;
        hi += lo < p;
    }
    inline void AddAcc(const Acc& o) {
        lo += o.lo;
        hi += o.hi + (lo < o.lo);
    }
    // Drops the low word once its column is done.
    inline uint64_t Shift() {
        const uint64_t w = static_cast<uint64_t>(lo);
        lo = (lo >> 64) | (static_cast<u128>(hi) << 64);
        hi = 0;
        return w;
    }
};

// r = a·b·R⁻¹ mod m for a, b < m; r may be a or b. Product scanning with the
// reduction interleaved column by column (the FIPS method of Koç, Acar and
// Kaliski). kN is the limb count when known at compile time, else 0.
template <int kN = 0>
inline void MontMul(uint64_t* r, const uint64_t* a, const uint64_t* b, const Modulus& M) {
    const int n = kN > 0 ? kN : M.n;
    uint64_t q[kMaxLimbs], t[kMaxLimbs];
    Acc acc;
    _Pragma("GCC unroll 32") for (int i = 0; i < n; i++) {
        _Pragma("GCC unroll 32") for (int j = 0; j < i; j++) {
            acc.Add(a[j], b[i - j]);
            acc.Add(q[j], M.m[i - j]);
        }
        acc.Add(a[i], b[0]);
        q[i] = static_cast<uint64_t>(acc.lo) * M.n0;
        acc.Add(q[i], M.m[0]);
        acc.Shift();
    }
    _Pragma("GCC unroll 32") for (int i = n; i < 2 * n; i++) {
        _Pragma("GCC unroll 32") for (int j = i - n + 1; j < n; j++) {
            acc.Add(a[j], b[i - j]);
            acc.Add(q[j], M.m[i - j]);
        }
        t[i - n] = acc.Shift();
    }
    ReduceOnce<kN>(r, t, static_cast<uint64_t>(acc.lo), M);
}

// r = a²·R⁻¹ mod m: as MontMul, with each cross product of a column
// computed once and doubled.
template <int kN = 0>
inline void MontSqr(uint64_t* r, const uint64_t* a, const Modulus& M) {
    const int n = kN > 0 ? kN : M.n;
    uint64_t q[kMaxLimbs], t[kMaxLimbs];
    Acc acc;
    _Pragma("GCC unroll 64") for (int i = 0; i < 2 * n; i++) {
        const int lo = i < n ? 0 : i - n + 1;
        Acc cross;
        const int jend = (i + 1) / 2;  // j < i − j
        _Pragma("GCC unroll 32") for (int j = lo; j < jend; j++) cross.Add(a[j], a[i - j]);
        acc.AddAcc(cross);
        acc.AddAcc(cross);
        if ((i & 1) == 0) acc.Add(a[i / 2], a[i / 2]);
        const int hi = i < n ? i : n;
        _Pragma("GCC unroll 32") for (int j = lo; j < hi; j++) acc.Add(q[j], M.m[i - j]);
        if (i < n) {
            q[i] = static_cast<uint64_t>(acc.lo) * M.n0;
            acc.Add(q[i], M.m[0]);
            acc.Shift();
        } else {
            t[i - n] = acc.Shift();
        }
    }
    ReduceOnce<kN>(r, t, static_cast<uint64_t>(acc.lo), M);
}

// The product and square for one limb count, chosen once per
// exponentiation: 1,024- and 2,048-bit moduli (the halves and the whole of
// the common RSA sizes) get fully unrolled code, every other size the
// general loops.
struct Ops {
    void (*mul)(uint64_t* r, const uint64_t* a, const uint64_t* b, const Modulus& M);
    void (*sqr)(uint64_t* r, const uint64_t* a, const Modulus& M);
};

inline Ops OpsFor(int n) {
    switch (n) {
        case 16:
            return {MontMul<16>, MontSqr<16>};
        case 32:
            return {MontMul<32>, MontSqr<32>};
        default:
            return {MontMul<0>, MontSqr<0>};
    }
}

}  // namespace mont_kernel
