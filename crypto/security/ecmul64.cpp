// P-256 and P-384 over 64-bit limbs: the curves' constants and generator
// tables, made once on first use, and the entry points that convert between
// the kit's numbers and points and the Montgomery limbs.
#include "ecmul64.h"

#include "bignum.h"
#include "ecpoint64.h"

namespace {

using ecfield::Aff;
using ecfield::Jac;
using ecfield::kTableSize;
using ecfield::Modulus;
using ecfield::u64;
using ecfield::WindowCount;

template <int N>
struct CurveData {
    bool ok;
    Modulus<N> p;
    Modulus<N> n;
    u64 b[N];   // plain
    u64 gx[N];  // the standard generator, plain
    u64 gy[N];
    // comb[i][j] = (j + 1)·2^(5i)·G, affine, Montgomery form.
    Aff<N> comb[WindowCount<N>()][kTableSize];
};

CurveData<4> g_p256;
CurveData<6> g_p384;

// Fills a curve's constants from the kit's curve table and computes its
// generator table, made affine with one shared inversion.
template <int N>
bool Build(CurveData<N>* c, int curve_id) {
    EcGroup group;
    EcPoint gen;
    if (EcGroupByCurveId(&group, curve_id, &gen) == nullptr) return false;
    u64 limbs[N];
    if (!ecfield::FromBigNum<N>(limbs, &group.field)) return false;
    ecfield::SetUp<N>(&c->p, limbs);
    if (!ecfield::FromBigNum<N>(limbs, &group.order)) return false;
    ecfield::SetUp<N>(&c->n, limbs);
    if (!ecfield::FromBigNum<N>(c->b, &group.b) || !ecfield::FromBigNum<N>(c->gx, &gen.X) ||
        !ecfield::FromBigNum<N>(c->gy, &gen.Y))
        return false;
    const Modulus<N>& P = c->p;
    constexpr int kWindows = WindowCount<N>();
    constexpr int kCount = kWindows * kTableSize;
    static Jac<N> points[kCount];
    Jac<N> base;
    ecfield::ToMont<N>(base.x, c->gx, P);
    ecfield::ToMont<N>(base.y, c->gy, P);
    ecfield::Copy<N>(base.z, P.one);
    for (int i = 0; i < kWindows; i++) {
        Jac<N>* row = &points[i * kTableSize];
        row[0] = base;
        ecfield::Dbl<N>(&row[1], &base, P);
        for (int j = 2; j < kTableSize; j++) ecfield::AddFull<N>(&row[j], &row[j - 1], &base, P);
        // The next window's base, 32·base, is twice 16·base.
        ecfield::Dbl<N>(&base, &row[kTableSize - 1], P);
    }
    // Montgomery's trick: prefix products of the Z values, one inversion,
    // then each inverse peeled off from the back.
    static u64 prefix[kCount][N];
    ecfield::Copy<N>(prefix[0], points[0].z);
    for (int i = 1; i < kCount; i++) ecfield::Mul<N>(prefix[i], prefix[i - 1], points[i].z, P);
    if (ecfield::IsZeroMask<N>(prefix[kCount - 1])) return false;
    u64 inv[N];
    ecfield::Inv<N>(inv, prefix[kCount - 1], P);
    for (int i = kCount - 1; i >= 0; i--) {
        u64 zi[N], zi2[N];
        if (i > 0) {
            ecfield::Mul<N>(zi, inv, prefix[i - 1], P);
            ecfield::Mul<N>(inv, inv, points[i].z, P);
        } else {
            ecfield::Copy<N>(zi, inv);
        }
        ecfield::Sqr<N>(zi2, zi, P);
        Aff<N>& out = c->comb[i / kTableSize][i % kTableSize];
        ecfield::Mul<N>(out.x, points[i].x, zi2, P);
        ecfield::Mul<N>(zi2, zi2, zi, P);
        ecfield::Mul<N>(out.y, points[i].y, zi2, P);
    }
    return true;
}

const CurveData<4>* P256Data() {
    static const bool ok = Build<4>(&g_p256, EC_CURVE_P256);
    return ok ? &g_p256 : nullptr;
}

const CurveData<6>* P384Data() {
    static const bool ok = Build<6>(&g_p384, EC_CURVE_P384);
    return ok ? &g_p384 : nullptr;
}

template <int N>
bool EqualsLimbs(const BigNum* a, const u64 limbs[N]) {
    u64 v[N];
    return ecfield::FromBigNum<N>(v, a) && ecfield::EqualMask<N>(v, limbs) != 0;
}

// The kit's point in Montgomery form; false when a coordinate is negative
// or not below p.
template <int N>
bool PointIn(Jac<N>* r, const EcPoint* pt, const Modulus<N>& P) {
    const BigNum* c[3] = {&pt->X, &pt->Y, &pt->Z};
    u64* out[3] = {r->x, r->y, r->z};
    for (int i = 0; i < 3; i++) {
        u64 v[N];
        if (!ecfield::FromBigNum<N>(v, c[i])) return false;
        // v < p: the subtraction of p borrows.
        u64 borrow = 0;
        for (int j = 0; j < N; j++) {
            const ecfield::u128 d = static_cast<ecfield::u128>(v[j]) - P.m[j] - borrow;
            borrow = static_cast<u64>(d >> 64) & 1;
        }
        if (!borrow) return false;
        ecfield::ToMont<N>(out[i], v, P);
    }
    return true;
}

template <int N>
void PointOut(EcPoint* r, const Jac<N>* a, const Modulus<N>& P) {
    u64 v[N];
    ecfield::FromMont<N>(v, a->x, P);
    ecfield::ToBigNum<N>(&r->X, v);
    ecfield::FromMont<N>(v, a->y, P);
    ecfield::ToBigNum<N>(&r->Y, v);
    ecfield::FromMont<N>(v, a->z, P);
    ecfield::ToBigNum<N>(&r->Z, v);
    r->Z_is_one = 0;
}

// A scalar reduced modulo the order n, as plain limbs. Scalars of up to
// 64N + 2 bits (below 8n) are reduced by three masked subtractions of 4n,
// 2n and n, in constant time: signing passes k + n or k + 2n.
template <int N>
bool ScalarIn(u64 k[N], const BigNum* s, const Modulus<N>& n) {
    if (s->neg || BigNumBits(s) > 64 * N + 2) return false;
    u64 t[N + 1];
    for (int i = 0; i <= N; i++) {
        const u64 lo = 2 * i < s->top ? s->d[2 * i] : 0;
        const u64 hi = 2 * i + 1 < s->top ? s->d[2 * i + 1] : 0;
        t[i] = lo | (hi << 32);
    }
    for (int shift = 2; shift >= 0; shift--) {
        u64 m[N + 1];
        m[N] = shift == 0 ? 0 : n.m[N - 1] >> (64 - shift);
        for (int i = N - 1; i >= 0; i--)
            m[i] =
                shift == 0 ? n.m[i] : (n.m[i] << shift) | (i > 0 ? n.m[i - 1] >> (64 - shift) : 0);
        u64 d[N + 1];
        u64 borrow = 0;
        for (int i = 0; i <= N; i++) {
            const ecfield::u128 x = static_cast<ecfield::u128>(t[i]) - m[i] - borrow;
            d[i] = static_cast<u64>(x);
            borrow = static_cast<u64>(x >> 64) & 1;
        }
        ecfield::Select<N + 1>(t, 0 - borrow, t, d);
    }
    ecfield::Copy<N>(k, t);
    return true;
}

// Which curve data serves a group: the field, a = −3, b and the order must
// all be the standard curve's.
template <int N>
bool Serves(const EcGroup* group, const CurveData<N>* c) {
    return c != nullptr && group->a_is_minus3 && EqualsLimbs<N>(&group->field, c->p.m) &&
           EqualsLimbs<N>(&group->b, c->b) && EqualsLimbs<N>(&group->order, c->n.m);
}

template <int N>
int Mul(const CurveData<N>* c, const EcGroup* group, EcPoint* r, const BigNum* g_scalar, size_t num,
        const EcPoint* points[], const BigNum* scalars[]) {
    const Modulus<N>& P = c->p;
    Jac<N> acc = {};
    if (g_scalar != nullptr) {
        const EcPoint* g = group->generator;
        u64 k[N];
        if (g == nullptr || !ScalarIn<N>(k, g_scalar, c->n)) return -1;
        const bool standard = (g->Z_is_one || BigNumIsOne(&g->Z)) && EqualsLimbs<N>(&g->X, c->gx) &&
                              EqualsLimbs<N>(&g->Y, c->gy);
        if (standard) {
            ecfield::MulFixedBase<N>(&acc, k, c->comb, P);
        } else {
            Jac<N> gp;
            if (!PointIn<N>(&gp, g, P)) return -1;
            ecfield::MulPoint<N>(&acc, &gp, k, P);
        }
    }
    if (num == 1) {
        Jac<N> p, q;
        u64 k[N];
        if (!PointIn<N>(&p, points[0], P) || !ScalarIn<N>(k, scalars[0], c->n)) return -1;
        ecfield::MulPoint<N>(&q, &p, k, P);
        ecfield::AddFull<N>(&acc, &acc, &q, P);
    }
    PointOut<N>(r, &acc, P);
    return 1;
}

template <int N>
int GetAffine(const CurveData<N>* c, const EcPoint* point, BigNum* x, BigNum* y) {
    const Modulus<N>& P = c->p;
    Jac<N> a;
    if (!PointIn<N>(&a, point, P)) return -1;
    if (ecfield::IsZeroMask<N>(a.z)) return 0;
    u64 zi[N], zi2[N], v[N];
    ecfield::Inv<N>(zi, a.z, P);
    ecfield::Sqr<N>(zi2, zi, P);
    if (x != nullptr) {
        ecfield::Mul<N>(v, a.x, zi2, P);
        ecfield::FromMont<N>(v, v, P);
        ecfield::ToBigNum<N>(x, v);
    }
    if (y != nullptr) {
        ecfield::Mul<N>(zi2, zi2, zi, P);
        ecfield::Mul<N>(v, a.y, zi2, P);
        ecfield::FromMont<N>(v, v, P);
        ecfield::ToBigNum<N>(y, v);
    }
    return 1;
}

}  // namespace

int EcFastMul(const EcGroup* group, EcPoint* r, const BigNum* g_scalar, size_t num,
              const EcPoint* points[], const BigNum* scalars[]) {
    if (group == nullptr || r == nullptr || num > 1) return -1;
    if (r->meth != group->meth) return -1;
    if (num == 1 &&
        (points[0] == nullptr || points[0]->meth != group->meth || scalars[0] == nullptr))
        return -1;
    // All scalars zero is left to the general code, which refuses it.
    const bool g_zero = g_scalar == nullptr || BigNumIsZero(g_scalar);
    if (g_zero && (num == 0 || BigNumIsZero(scalars[0]))) return -1;
    const int bits = BigNumBits(&group->field);
    if (bits == 256) {
        const CurveData<4>* c = P256Data();
        if (Serves<4>(group, c)) return Mul<4>(c, group, r, g_scalar, num, points, scalars);
    } else if (bits == 384) {
        const CurveData<6>* c = P384Data();
        if (Serves<6>(group, c)) return Mul<6>(c, group, r, g_scalar, num, points, scalars);
    }
    return -1;
}

int EcFastGetAffine(const EcGroup* group, const EcPoint* point, BigNum* x, BigNum* y) {
    if (group == nullptr || point == nullptr) return -1;
    const int bits = BigNumBits(&group->field);
    if (bits == 256) {
        const CurveData<4>* c = P256Data();
        if (c != nullptr && EqualsLimbs<4>(&group->field, c->p.m))
            return GetAffine<4>(c, point, x, y);
    } else if (bits == 384) {
        const CurveData<6>* c = P384Data();
        if (c != nullptr && EqualsLimbs<6>(&group->field, c->p.m))
            return GetAffine<6>(c, point, x, y);
    }
    return -1;
}
