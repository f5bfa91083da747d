// Point arithmetic on a curve y² = x³ − 3x + b over a Montgomery field of N
// 64-bit limbs, in Jacobian coordinates (Z = 0 is the point at infinity),
// with the table look-ups and signed-window recoding of the scalar
// multiplications. Secret scalars steer nothing but masks: every table entry
// is read, and the additions choose their special cases by mask. The one
// branch left is the case of adding a point to itself, which the
// multiplications reach only with negligible probability for scalars below
// the group order; it takes a doubling so the result stays right.
#pragma once

#include "ecfield64.h"

namespace ecfield {

template <int N>
struct Jac {
    u64 x[N], y[N], z[N];
};

template <int N>
struct Aff {
    u64 x[N], y[N];
};

// Signed windows of 5 bits: digits in [−16, 16], tables of the multiples 1
// to 16.
constexpr int kWindowBits = 5;
constexpr int kTableSize = 1 << (kWindowBits - 1);

// Windows that cover an N-limb scalar with the top digit's sign bit clear.
template <int N>
constexpr int WindowCount() {
    return (64 * N + 1 + kWindowBits - 1) / kWindowBits;
}

// Bits 5i − 1 … 5i + 4 of the scalar k (bit −1 is zero), recoded to a
// magnitude in [0, 16] and a sign (1 for negative), without branches.
template <int N>
inline void WindowDigit(const u64 k[N], int i, u64* magnitude, u64* negative) {
    const int start = kWindowBits * i - 1;
    u64 in;
    if (start < 0) {
        in = (k[0] << 1) & 0x3F;
    } else {
        const int limb = start / 64, off = start % 64;
        in = k[limb] >> off;
        if (off > 64 - (kWindowBits + 1) && limb + 1 < N) in |= k[limb + 1] << (64 - off);
        in &= 0x3F;
    }
    const u64 s = ~((in >> kWindowBits) - 1);  // all ones when the top bit is set
    u64 d = (u64{1} << (kWindowBits + 1)) - in - 1;
    d = (d & s) | (in & ~s);
    *magnitude = (d >> 1) + (d & 1);
    *negative = s & 1;
}

template <int N>
void Dbl(Jac<N>* r, const Jac<N>* a, const Modulus<N>& P) {
    u64 delta[N], gamma[N], beta[N], alpha[N], t1[N], t2[N];
    Sqr<N>(delta, a->z, P);
    Sqr<N>(gamma, a->y, P);
    Mul<N>(beta, a->x, gamma, P);
    // alpha = 3·(X − delta)·(X + delta), which is 3X² + a·Z⁴ for a = −3.
    Sub<N>(t1, a->x, delta, P);
    Add<N>(t2, a->x, delta, P);
    Mul<N>(t1, t1, t2, P);
    Add<N>(alpha, t1, t1, P);
    Add<N>(alpha, alpha, t1, P);
    // Z3 = (Y + Z)² − gamma − delta
    Add<N>(t1, a->y, a->z, P);
    Sqr<N>(t1, t1, P);
    Sub<N>(t1, t1, gamma, P);
    Sub<N>(r->z, t1, delta, P);
    // X3 = alpha² − 8·beta
    Add<N>(beta, beta, beta, P);
    Add<N>(beta, beta, beta, P);
    Sqr<N>(t1, alpha, P);
    Add<N>(t2, beta, beta, P);
    Sub<N>(r->x, t1, t2, P);
    // Y3 = alpha·(4·beta − X3) − 8·gamma²
    Sub<N>(t1, beta, r->x, P);
    Mul<N>(t1, t1, alpha, P);
    Sqr<N>(t2, gamma, P);
    Add<N>(t2, t2, t2, P);
    Add<N>(t2, t2, t2, P);
    Add<N>(t2, t2, t2, P);
    Sub<N>(r->y, t1, t2, P);
}

// The shared tail of both additions: from H = U2 − U1, R = S2 − S1 and the
// products U1 and S1, X3 = 4R² − J − 2V, Y3 = 2R·(V − X3) − 2·S1·J with
// I = 4H², J = H·I, V = U1·I.
template <int N>
inline void AddTail(u64 x3[N], u64 y3[N], const u64 h[N], const u64 rr[N], const u64 u1[N],
                    const u64 s1[N], const Modulus<N>& P) {
    u64 i[N], j[N], v[N], r2[N], t[N];
    Add<N>(t, h, h, P);
    Sqr<N>(i, t, P);
    Mul<N>(j, h, i, P);
    Add<N>(r2, rr, rr, P);
    Mul<N>(v, u1, i, P);
    Sqr<N>(x3, r2, P);
    Sub<N>(x3, x3, j, P);
    Sub<N>(x3, x3, v, P);
    Sub<N>(x3, x3, v, P);
    Sub<N>(t, v, x3, P);
    Mul<N>(y3, r2, t, P);
    Mul<N>(t, s1, j, P);
    Add<N>(t, t, t, P);
    Sub<N>(y3, y3, t, P);
}

// r = a + b for Jacobian points; any of them may be the same record.
template <int N>
void AddFull(Jac<N>* r, const Jac<N>* a, const Jac<N>* b, const Modulus<N>& P) {
    const u64 inf1 = IsZeroMask<N>(a->z), inf2 = IsZeroMask<N>(b->z);
    u64 z1z1[N], z2z2[N], u1[N], u2[N], s1[N], s2[N], h[N], rr[N], t[N];
    Sqr<N>(z1z1, a->z, P);
    Sqr<N>(z2z2, b->z, P);
    Mul<N>(u1, a->x, z2z2, P);
    Mul<N>(u2, b->x, z1z1, P);
    Mul<N>(t, b->z, z2z2, P);
    Mul<N>(s1, a->y, t, P);
    Mul<N>(t, a->z, z1z1, P);
    Mul<N>(s2, b->y, t, P);
    Sub<N>(h, u2, u1, P);
    Sub<N>(rr, s2, s1, P);
    if (IsZeroMask<N>(h) & IsZeroMask<N>(rr) & ~inf1 & ~inf2) {
        Dbl<N>(r, a, P);
        return;
    }
    Jac<N> out;
    AddTail<N>(out.x, out.y, h, rr, u1, s1, P);
    // Z3 = ((Z1 + Z2)² − Z1Z1 − Z2Z2)·H = 2·Z1·Z2·H
    Add<N>(t, a->z, b->z, P);
    Sqr<N>(t, t, P);
    Sub<N>(t, t, z1z1, P);
    Sub<N>(t, t, z2z2, P);
    Mul<N>(out.z, t, h, P);
    Select<N>(out.x, inf1, b->x, out.x);
    Select<N>(out.y, inf1, b->y, out.y);
    Select<N>(out.z, inf1, b->z, out.z);
    Select<N>(r->x, inf2, a->x, out.x);
    Select<N>(r->y, inf2, a->y, out.y);
    Select<N>(r->z, inf2, a->z, out.z);
}

// r = a + b for an affine b that is the point at infinity when b_inf is all
// ones; `one` is 1 in Montgomery form. r may be a.
template <int N>
void AddMixed(Jac<N>* r, const Jac<N>* a, const Aff<N>* b, u64 b_inf, const Modulus<N>& P) {
    const u64 inf1 = IsZeroMask<N>(a->z);
    u64 z1z1[N], u2[N], s2[N], h[N], rr[N], t[N];
    Sqr<N>(z1z1, a->z, P);
    Mul<N>(u2, b->x, z1z1, P);
    Mul<N>(t, a->z, z1z1, P);
    Mul<N>(s2, b->y, t, P);
    Sub<N>(h, u2, a->x, P);
    Sub<N>(rr, s2, a->y, P);
    if (IsZeroMask<N>(h) & IsZeroMask<N>(rr) & ~inf1 & ~b_inf) {
        Dbl<N>(r, a, P);
        return;
    }
    Jac<N> out;
    AddTail<N>(out.x, out.y, h, rr, a->x, a->y, P);
    // Z3 = (Z1 + H)² − Z1Z1 − H² = 2·Z1·H
    Add<N>(t, a->z, h, P);
    Sqr<N>(t, t, P);
    Sub<N>(t, t, z1z1, P);
    Sqr<N>(u2, h, P);
    Sub<N>(out.z, t, u2, P);
    Select<N>(out.x, inf1, b->x, out.x);
    Select<N>(out.y, inf1, b->y, out.y);
    Select<N>(out.z, inf1, P.one, out.z);
    Select<N>(r->x, b_inf, a->x, out.x);
    Select<N>(r->y, b_inf, a->y, out.y);
    Select<N>(r->z, b_inf, a->z, out.z);
}

// out = table[magnitude − 1], negated when `negative`; every entry is read.
// A zero magnitude gives all-zero coordinates.
template <int N, typename Point>
inline void Lookup(Point* out, const Point* table, u64 magnitude, u64 negative,
                   const Modulus<N>& P) {
    u64* o = reinterpret_cast<u64*>(out);
    constexpr int kWords = sizeof(Point) / sizeof(u64);
    for (int w = 0; w < kWords; w++) o[w] = 0;
    for (int j = 0; j < kTableSize; j++) {
        const u64 mask = ZeroMask64(magnitude - static_cast<u64>(j + 1));
        const u64* e = reinterpret_cast<const u64*>(&table[j]);
        for (int w = 0; w < kWords; w++) o[w] |= e[w] & mask;
    }
    u64 ny[N];
    Neg<N>(ny, out->y, P);
    Select<N>(out->y, 0 - negative, ny, out->y);
}

// r = k·G from a table comb[i][j] = (j + 1)·2^(5i)·G of affine points: one
// mixed addition per window and no doublings. k must be below 2^(64N).
template <int N>
void MulFixedBase(Jac<N>* r, const u64 k[N], const Aff<N> (*comb)[kTableSize],
                  const Modulus<N>& P) {
    Jac<N> acc = {};
    for (int i = 0; i < WindowCount<N>(); i++) {
        u64 magnitude, negative;
        WindowDigit<N>(k, i, &magnitude, &negative);
        Aff<N> q;
        Lookup<N>(&q, comb[i], magnitude, negative, P);
        AddMixed<N>(&acc, &acc, &q, ZeroMask64(magnitude), P);
    }
    *r = acc;
}

// r = k·p for any point p: the multiples 1p … 16p, then five doublings and
// one addition per window from the top. k must be below 2^(64N).
template <int N>
void MulPoint(Jac<N>* r, const Jac<N>* p, const u64 k[N], const Modulus<N>& P) {
    Jac<N> table[kTableSize];
    table[0] = *p;
    Dbl<N>(&table[1], p, P);
    for (int j = 2; j < kTableSize; j++) AddFull<N>(&table[j], &table[j - 1], p, P);
    Jac<N> acc = {};
    for (int i = WindowCount<N>() - 1; i >= 0; i--) {
        if (i != WindowCount<N>() - 1)
            for (int d = 0; d < kWindowBits; d++) Dbl<N>(&acc, &acc, P);
        u64 magnitude, negative;
        WindowDigit<N>(k, i, &magnitude, &negative);
        Jac<N> q;
        Lookup<N>(&q, table, magnitude, negative, P);
        AddFull<N>(&acc, &acc, &q, P);
    }
    *r = acc;
}

}  // namespace ecfield
