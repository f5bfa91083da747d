// Montgomery arithmetic on 64-bit limbs for the exponentiations.
//
// The exponentiation loops run on arrays of n 64-bit limbs with R = 2^(64n)
// and a CIOS product (Koç, Acar and Kaliski, "Analyzing and Comparing
// Montgomery Multiplication Algorithms", 1996) whose final subtraction is
// chosen by a mask, so every product takes the same path whatever the values.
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

// r = a·b·R⁻¹ mod m for a, b < m; r may be a or b. kN is the limb count
// when known at compile time (the loops then have constant bounds), else 0.
template <int kN = 0>
inline void MontMul(uint64_t* r, const uint64_t* a, const uint64_t* b, const Modulus& M) {
    const int n = kN > 0 ? kN : M.n;
    uint64_t t[kMaxLimbs + 1];
    for (int j = 0; j <= n; j++) t[j] = 0;
    for (int i = 0; i < n; i++) {
        const uint64_t bi = b[i];
        u128 s = static_cast<u128>(a[0]) * bi + t[0];
        const uint64_t mm = static_cast<uint64_t>(s) * M.n0;
        u128 s2 = static_cast<u128>(mm) * M.m[0] + static_cast<uint64_t>(s);
        uint64_t c1 = static_cast<uint64_t>(s >> 64);
        uint64_t c2 = static_cast<uint64_t>(s2 >> 64);
        for (int j = 1; j < n; j++) {
            s = static_cast<u128>(a[j]) * bi + t[j] + c1;
            c1 = static_cast<uint64_t>(s >> 64);
            s2 = static_cast<u128>(mm) * M.m[j] + static_cast<uint64_t>(s) + c2;
            c2 = static_cast<uint64_t>(s2 >> 64);
            t[j - 1] = static_cast<uint64_t>(s2);
        }
        s = static_cast<u128>(t[n]) + c1 + c2;
        t[n - 1] = static_cast<uint64_t>(s);
        t[n] = static_cast<uint64_t>(s >> 64);
    }
    ReduceOnce<kN>(r, t, t[n], M);
}

// r = a²·R⁻¹ mod m: the square with each cross product computed once, then
// the Montgomery reduction word by word.
template <int kN = 0>
inline void MontSqr(uint64_t* r, const uint64_t* a, const Modulus& M) {
    const int n = kN > 0 ? kN : M.n;
    uint64_t t[2 * kMaxLimbs + 1];
    for (int j = 0; j <= 2 * n; j++) t[j] = 0;
    // Cross products a[i]·a[j], i < j.
    for (int i = 0; i < n - 1; i++) {
        const uint64_t ai = a[i];
        uint64_t c = 0;
        for (int j = i + 1; j < n; j++) {
            const u128 s = static_cast<u128>(ai) * a[j] + t[i + j] + c;
            t[i + j] = static_cast<uint64_t>(s);
            c = static_cast<uint64_t>(s >> 64);
        }
        t[i + n] = c;
    }
    // Double them and add the squares of the single limbs.
    uint64_t carry = 0;
    for (int i = 0; i < n; i++) {
        const u128 sq = static_cast<u128>(a[i]) * a[i];
        const uint64_t lo = t[2 * i], hi = t[2 * i + 1];
        u128 s = static_cast<u128>(lo << 1) + static_cast<uint64_t>(sq) + carry;
        t[2 * i] = static_cast<uint64_t>(s);
        s = static_cast<u128>((hi << 1) | (lo >> 63)) + static_cast<uint64_t>(sq >> 64) +
            static_cast<uint64_t>(s >> 64);
        t[2 * i + 1] = static_cast<uint64_t>(s);
        carry = static_cast<uint64_t>(s >> 64) + (hi >> 63);
    }
    // REDC: clear one low limb per round, the carries collected in `top`.
    uint64_t top = 0;
    for (int i = 0; i < n; i++) {
        const uint64_t mm = t[i] * M.n0;
        uint64_t c = 0;
        for (int j = 0; j < n; j++) {
            const u128 s = static_cast<u128>(mm) * M.m[j] + t[i + j] + c;
            t[i + j] = static_cast<uint64_t>(s);
            c = static_cast<uint64_t>(s >> 64);
        }
        const u128 s = static_cast<u128>(t[i + n]) + c + top;
        t[i + n] = static_cast<uint64_t>(s);
        top = static_cast<uint64_t>(s >> 64);
    }
    ReduceOnce<kN>(r, t + n, top, M);
}

// The product and square for one limb count, chosen once per
// exponentiation: the sizes of 512- to 4,096-bit moduli get loops with
// constant bounds, every other size the general loops.
struct Ops {
    void (*mul)(uint64_t* r, const uint64_t* a, const uint64_t* b, const Modulus& M);
    void (*sqr)(uint64_t* r, const uint64_t* a, const Modulus& M);
};

inline Ops OpsFor(int n) {
    switch (n) {
        case 8:
            return {MontMul<8>, MontSqr<8>};
        case 16:
            return {MontMul<16>, MontSqr<16>};
        case 24:
            return {MontMul<24>, MontSqr<24>};
        case 32:
            return {MontMul<32>, MontSqr<32>};
        case 48:
            return {MontMul<48>, MontSqr<48>};
        case 64:
            return {MontMul<64>, MontSqr<64>};
        default:
            return {MontMul<0>, MontSqr<0>};
    }
}

}  // namespace mont_kernel
