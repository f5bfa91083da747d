// Arithmetic modulo a prime of N 64-bit limbs in Montgomery form, for the
// curves whose point multiplication must be fast (P-256 with N = 4, P-384
// with N = 6). Products go through 128-bit intermediates. No operation
// branches on, or indexes memory by, the values it works on, so secret
// scalars and coordinates can pass through all of them; only exponents
// (public: the modulus minus two) steer control flow.
//
// A modulus m must be odd with its top limb's high bit set (m > 2^(64N−1)),
// which holds for the NIST primes and group orders; values are kept reduced
// into [0, m).
#pragma once

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "bignum.h"

namespace ecfield {

using u64 = uint64_t;
using u128 = unsigned __int128;

template <int N>
struct Modulus {
    u64 m[N];
    u64 n0;      // −m⁻¹ mod 2^64
    u64 rr[N];   // R² mod m, with R = 2^(64N)
    u64 one[N];  // R mod m: the value 1 in Montgomery form
    u64 m_minus_2[N];
    bool p256;  // m is P-256's prime, which has its own reduction
};

// a + b + carry and a − b − borrow with the carry or borrow out, as the
// processor's add-with-carry and subtract-with-borrow where it has them.
inline u64 AddCarry(u64 a, u64 b, unsigned char* carry) {
#if defined(__x86_64__)
    unsigned long long out;
    *carry = _addcarry_u64(*carry, a, b, &out);
    return out;
#else
    const u128 s = static_cast<u128>(a) + b + *carry;
    *carry = static_cast<unsigned char>(s >> 64);
    return static_cast<u64>(s);
#endif
}

inline u64 SubBorrow(u64 a, u64 b, unsigned char* borrow) {
#if defined(__x86_64__)
    unsigned long long out;
    *borrow = _subborrow_u64(*borrow, a, b, &out);
    return out;
#else
    const u128 d = static_cast<u128>(a) - b - *borrow;
    *borrow = static_cast<unsigned char>((d >> 64) & 1);
    return static_cast<u64>(d);
#endif
}

// All ones when x is zero, else zero.
inline u64 ZeroMask64(u64 x) { return ((x | (0 - x)) >> 63) - 1; }

template <int N>
inline u64 IsZeroMask(const u64 a[N]) {
    u64 x = 0;
    for (int i = 0; i < N; i++) x |= a[i];
    return ZeroMask64(x);
}

template <int N>
inline u64 EqualMask(const u64 a[N], const u64 b[N]) {
    u64 x = 0;
    for (int i = 0; i < N; i++) x |= a[i] ^ b[i];
    return ZeroMask64(x);
}

// r = mask ? a : b, limb by limb.
template <int N>
inline void Select(u64 r[N], u64 mask, const u64 a[N], const u64 b[N]) {
    for (int i = 0; i < N; i++) r[i] = (a[i] & mask) | (b[i] & ~mask);
}

template <int N>
inline void Copy(u64 r[N], const u64 a[N]) {
    for (int i = 0; i < N; i++) r[i] = a[i];
}

// r = (hi·2^(64N) + t) − m when that is not negative, else t; the value is
// below 2m.
template <int N>
inline void ReduceOnce(u64 r[N], const u64 t[N], u64 hi, const u64 m[N]) {
    u64 s[N];
    unsigned char borrow = 0;
#pragma GCC unroll 8
    for (int i = 0; i < N; i++) s[i] = SubBorrow(t[i], m[i], &borrow);
    // Keep t when the subtraction borrowed past the high word.
    unsigned char keep_borrow = borrow;
    SubBorrow(hi, 0, &keep_borrow);
    const u64 keep = 0 - static_cast<u64>(keep_borrow);
    Select<N>(r, keep, t, s);
}

template <int N>
inline void Add(u64 r[N], const u64 a[N], const u64 b[N], const Modulus<N>& M) {
    u64 t[N];
    unsigned char carry = 0;
#pragma GCC unroll 8
    for (int i = 0; i < N; i++) t[i] = AddCarry(a[i], b[i], &carry);
    ReduceOnce<N>(r, t, carry, M.m);
}

template <int N>
inline void Sub(u64 r[N], const u64 a[N], const u64 b[N], const Modulus<N>& M) {
    u64 t[N];
    unsigned char borrow = 0;
#pragma GCC unroll 8
    for (int i = 0; i < N; i++) t[i] = SubBorrow(a[i], b[i], &borrow);
    const u64 mask = 0 - static_cast<u64>(borrow);
    unsigned char carry = 0;
#pragma GCC unroll 8
    for (int i = 0; i < N; i++) r[i] = AddCarry(t[i], M.m[i] & mask, &carry);
}

// r = −a; zero stays zero.
template <int N>
inline void Neg(u64 r[N], const u64 a[N], const Modulus<N>& M) {
    const u64 nonzero = ~IsZeroMask<N>(a);
    u64 borrow = 0;
#pragma GCC unroll 8
    for (int i = 0; i < N; i++) {
        const u128 d = static_cast<u128>(M.m[i]) - a[i] - borrow;
        r[i] = static_cast<u64>(d) & nonzero;
        borrow = static_cast<u64>(d >> 64) & 1;
    }
}

// P-256's prime p = 2^256 − 2^224 + 2^192 + 2^96 − 1 has −p⁻¹ ≡ 1 mod 2^64,
// and its low limbs make q·p = q·2^96 − q + q·p[3]·2^192: each Montgomery
// step takes one multiplication instead of four. t holds a 512-bit product
// below p²; r = t·2^−256 mod p.
inline void ReduceP256(u64 r[4], u64 t[8], const u64 m[4]) {
    u64 top = 0;
#pragma GCC unroll 4
    for (int i = 0; i < 4; i++) {
        const u64 q = t[i];
        const u128 x = static_cast<u128>(q) * m[3];
        unsigned char c = 0;
        t[i + 1] = AddCarry(t[i + 1], q << 32, &c);
        t[i + 2] = AddCarry(t[i + 2], q >> 32, &c);
        t[i + 3] = AddCarry(t[i + 3], static_cast<u64>(x), &c);
        t[i + 4] = AddCarry(t[i + 4], static_cast<u64>(x >> 64), &c);
#pragma GCC unroll 4
        for (int j = i + 5; j < 8; j++) t[j] = AddCarry(t[j], 0, &c);
        top += c;
    }
    ReduceOnce<4>(r, t + 4, top, m);
}

// (c2:c1:c0) += a·b, for products summed column by column.
inline void MulAcc(u64& c0, u64& c1, u64& c2, u64 a, u64 b) {
    const u128 x = static_cast<u128>(a) * b;
    unsigned char c = 0;
    c0 = AddCarry(c0, static_cast<u64>(x), &c);
    c1 = AddCarry(c1, static_cast<u64>(x >> 64), &c);
    c2 += c;
}

// (c2:c1:c0) += 2·a·b.
inline void MulAcc2(u64& c0, u64& c1, u64& c2, u64 a, u64 b) {
    const u128 x = static_cast<u128>(a) * b;
    const u64 lo = static_cast<u64>(x), hi = static_cast<u64>(x >> 64);
    unsigned char c = 0;
    c0 = AddCarry(c0, lo, &c);
    c1 = AddCarry(c1, hi, &c);
    c2 += c;
    c = 0;
    c0 = AddCarry(c0, lo, &c);
    c1 = AddCarry(c1, hi, &c);
    c2 += c;
}

// Ends column k of a column-wise product: its word goes out and the
// accumulator moves down one word.
inline void NextColumn(u64* out, u64& c0, u64& c1, u64& c2) {
    *out = c0;
    c0 = c1;
    c1 = c2;
    c2 = 0;
}

// The 512-bit product of two 256-bit values, column by column.
inline void Product4(u64 t[8], const u64 a[4], const u64 b[4]) {
    u64 c0 = 0, c1 = 0, c2 = 0;
    MulAcc(c0, c1, c2, a[0], b[0]);
    NextColumn(&t[0], c0, c1, c2);
    MulAcc(c0, c1, c2, a[0], b[1]);
    MulAcc(c0, c1, c2, a[1], b[0]);
    NextColumn(&t[1], c0, c1, c2);
    MulAcc(c0, c1, c2, a[0], b[2]);
    MulAcc(c0, c1, c2, a[1], b[1]);
    MulAcc(c0, c1, c2, a[2], b[0]);
    NextColumn(&t[2], c0, c1, c2);
    MulAcc(c0, c1, c2, a[0], b[3]);
    MulAcc(c0, c1, c2, a[1], b[2]);
    MulAcc(c0, c1, c2, a[2], b[1]);
    MulAcc(c0, c1, c2, a[3], b[0]);
    NextColumn(&t[3], c0, c1, c2);
    MulAcc(c0, c1, c2, a[1], b[3]);
    MulAcc(c0, c1, c2, a[2], b[2]);
    MulAcc(c0, c1, c2, a[3], b[1]);
    NextColumn(&t[4], c0, c1, c2);
    MulAcc(c0, c1, c2, a[2], b[3]);
    MulAcc(c0, c1, c2, a[3], b[2]);
    NextColumn(&t[5], c0, c1, c2);
    MulAcc(c0, c1, c2, a[3], b[3]);
    t[6] = c0;
    t[7] = c1;
}

// The 512-bit square of a 256-bit value: each cross product once, added
// twice.
inline void Square4(u64 t[8], const u64 a[4]) {
    u64 c0 = 0, c1 = 0, c2 = 0;
    MulAcc(c0, c1, c2, a[0], a[0]);
    NextColumn(&t[0], c0, c1, c2);
    MulAcc2(c0, c1, c2, a[0], a[1]);
    NextColumn(&t[1], c0, c1, c2);
    MulAcc2(c0, c1, c2, a[0], a[2]);
    MulAcc(c0, c1, c2, a[1], a[1]);
    NextColumn(&t[2], c0, c1, c2);
    MulAcc2(c0, c1, c2, a[0], a[3]);
    MulAcc2(c0, c1, c2, a[1], a[2]);
    NextColumn(&t[3], c0, c1, c2);
    MulAcc2(c0, c1, c2, a[1], a[3]);
    MulAcc(c0, c1, c2, a[2], a[2]);
    NextColumn(&t[4], c0, c1, c2);
    MulAcc2(c0, c1, c2, a[2], a[3]);
    NextColumn(&t[5], c0, c1, c2);
    MulAcc(c0, c1, c2, a[3], a[3]);
    t[6] = c0;
    t[7] = c1;
}

// r = a·b·R⁻¹ mod m (coarsely integrated operand scanning); r may alias a
// or b.
template <int N>
inline void Mul(u64 r[N], const u64 a[N], const u64 b[N], const Modulus<N>& M) {
    if constexpr (N == 4) {
        if (M.p256) {
            u64 t[8];
            Product4(t, a, b);
            ReduceP256(r, t, M.m);
            return;
        }
    }
    u64 t[N + 2] = {};
#pragma GCC unroll 8
    for (int i = 0; i < N; i++) {
        u64 c = 0;
#pragma GCC unroll 8
        for (int j = 0; j < N; j++) {
            const u128 x = static_cast<u128>(a[j]) * b[i] + t[j] + c;
            t[j] = static_cast<u64>(x);
            c = static_cast<u64>(x >> 64);
        }
        u128 x = static_cast<u128>(t[N]) + c;
        t[N] = static_cast<u64>(x);
        t[N + 1] = static_cast<u64>(x >> 64);
        const u64 q = t[0] * M.n0;
        x = static_cast<u128>(q) * M.m[0] + t[0];
        c = static_cast<u64>(x >> 64);
#pragma GCC unroll 8
        for (int j = 1; j < N; j++) {
            x = static_cast<u128>(q) * M.m[j] + t[j] + c;
            t[j - 1] = static_cast<u64>(x);
            c = static_cast<u64>(x >> 64);
        }
        x = static_cast<u128>(t[N]) + c;
        t[N - 1] = static_cast<u64>(x);
        t[N] = t[N + 1] + static_cast<u64>(x >> 64);
    }
    ReduceOnce<N>(r, t, t[N], M.m);
}

template <int N>
inline void Sqr(u64 r[N], const u64 a[N], const Modulus<N>& M) {
    if constexpr (N == 4) {
        if (M.p256) {
            u64 t[8];
            Square4(t, a);
            ReduceP256(r, t, M.m);
            return;
        }
    }
    Mul<N>(r, a, a, M);
}

// r = a^e with a public exponent e of N limbs, in Montgomery form; fixed
// 4-bit windows over e.
template <int N>
void Pow(u64 r[N], const u64 a[N], const u64 e[N], const Modulus<N>& M) {
    u64 table[16][N];
    Copy<N>(table[0], M.one);
    Copy<N>(table[1], a);
    for (int i = 2; i < 16; i++) Mul<N>(table[i], table[i - 1], a, M);
    u64 acc[N];
    Copy<N>(acc, M.one);
    bool started = false;
    for (int nib = 16 * N - 1; nib >= 0; nib--) {
        const int w = static_cast<int>((e[nib / 16] >> (4 * (nib % 16))) & 15);
        if (started)
            for (int k = 0; k < 4; k++) Sqr<N>(acc, acc, M);
        if (w != 0) {
            Mul<N>(acc, acc, table[w], M);
            started = true;
        }
    }
    Copy<N>(r, acc);
}

// r = a squared n times, in place.
template <int N>
inline void SqrTimes(u64 r[N], int n, const Modulus<N>& M) {
    for (int i = 0; i < n; i++) Sqr<N>(r, r, M);
}

// r = a^(2^n)·b.
inline void SqrTimesMul(u64 r[4], const u64 a[4], int n, const u64 b[4], const Modulus<4>& M) {
    u64 t[4];
    Copy<4>(t, a);
    SqrTimes<4>(t, n, M);
    Mul<4>(r, t, b, M);
}

// a^(p − 2) for P-256's prime by a fixed chain of 255 squarings and 12
// products. From the top, p − 2 is 32 ones, 31 zeros and a one, 96 zeros,
// 64 ones, then 30 ones, a zero and a one; x_k below is a^(2^k − 1).
inline void InvP256(u64 r[4], const u64 a[4], const Modulus<4>& M) {
    u64 x2[4], x3[4], x6[4], x12[4], x15[4], x30[4], x32[4], t[4];
    SqrTimesMul(x2, a, 1, a, M);
    SqrTimesMul(x3, x2, 1, a, M);
    SqrTimesMul(x6, x3, 3, x3, M);
    SqrTimesMul(x12, x6, 6, x6, M);
    SqrTimesMul(x15, x12, 3, x3, M);
    SqrTimesMul(x30, x15, 15, x15, M);
    SqrTimesMul(x32, x30, 2, x2, M);
    SqrTimesMul(t, x32, 32, a, M);
    SqrTimesMul(t, t, 128, x32, M);
    SqrTimesMul(t, t, 32, x32, M);
    SqrTimesMul(t, t, 30, x30, M);
    SqrTimesMul(r, t, 2, a, M);
}

// r = a⁻¹ (zero gives zero), in Montgomery form, by Fermat: a^(m−2).
template <int N>
void Inv(u64 r[N], const u64 a[N], const Modulus<N>& M) {
    if constexpr (N == 4) {
        if (M.p256) {
            InvP256(r, a, M);
            return;
        }
    }
    Pow<N>(r, a, M.m_minus_2, M);
}

// Plain limbs of a non-negative number below 2^(64N); false when it does
// not fit.
template <int N>
bool FromBigNum(u64 r[N], const BigNum* a) {
    if (a->neg || a->top > 2 * N) return false;
    for (int i = 0; i < N; i++) {
        const u64 lo = 2 * i < a->top ? a->d[2 * i] : 0;
        const u64 hi = 2 * i + 1 < a->top ? a->d[2 * i + 1] : 0;
        r[i] = lo | (hi << 32);
    }
    return true;
}

template <int N>
void ToBigNum(BigNum* r, const u64 a[N]) {
    BigNumInit(r);
    for (int i = 0; i < N; i++) {
        r->d[2 * i] = static_cast<uint32_t>(a[i]);
        r->d[2 * i + 1] = static_cast<uint32_t>(a[i] >> 32);
    }
    r->top = 2 * N;
    BigNumNormalize(r);
}

template <int N>
inline void ToMont(u64 r[N], const u64 a[N], const Modulus<N>& M) {
    Mul<N>(r, a, M.rr, M);
}

template <int N>
inline void FromMont(u64 r[N], const u64 a[N], const Modulus<N>& M) {
    u64 one[N] = {1};
    Mul<N>(r, a, one, M);
}

// Fills the derived constants of a modulus from its limbs.
template <int N>
void SetUp(Modulus<N>* M, const u64 m[N]) {
    Copy<N>(M->m, m);
    M->p256 = N == 4 && m[0] == ~u64{0} && m[1] == 0xFFFFFFFFu && m[2] == 0 &&
              m[3] == 0xFFFFFFFF00000001u;
    // m⁻¹ mod 2^64 by Newton's iteration, each step doubling the good bits.
    u64 inv = 1;
    for (int i = 0; i < 6; i++) inv *= 2 - m[0] * inv;
    M->n0 = 0 - inv;
    // R mod m = 2^(64N) − m, since m > 2^(64N−1); doubling it 64N times
    // gives R² mod m.
    u64 zero[N] = {};
    u64 borrow = 0;
    for (int i = 0; i < N; i++) {
        const u128 d = static_cast<u128>(zero[i]) - m[i] - borrow;
        M->one[i] = static_cast<u64>(d);
        borrow = static_cast<u64>(d >> 64) & 1;
    }
    Copy<N>(M->rr, M->one);
    for (int i = 0; i < 64 * N; i++) Add<N>(M->rr, M->rr, M->rr, *M);
    borrow = 2;
    for (int i = 0; i < N; i++) {
        const u128 d = static_cast<u128>(m[i]) - borrow;
        M->m_minus_2[i] = static_cast<u64>(d);
        borrow = static_cast<u64>(d >> 64) & 1;
    }
}

}  // namespace ecfield
