// The NIST prime-field curve method: field products through the fast NIST
// reductions, and point arithmetic in Jacobian coordinates (IEEE 1363-2000,
// A.10.4 and A.10.5). Coordinates are kept reduced into [0, p) in ordinary
// representation.
#include "ecgroup.h"
#include "ecmul64.h"
#include "modnist.h"
#include "mont.h"

int EcNistFieldMul(const EcGroup* group, BigNum* r, const BigNum* a, const BigNum* b) {
    if (group == nullptr || r == nullptr || a == nullptr || b == nullptr) return 0;
    if (group->field_mod == nullptr) return 0;
    if (!BigNumMul(r, a, b)) return 0;
    return group->field_mod(r, r, &group->field);
}

int EcNistFieldSqr(const EcGroup* group, BigNum* r, const BigNum* a) {
    if (group == nullptr || r == nullptr || a == nullptr) return 0;
    if (group->field_mod == nullptr) return 0;
    if (!BigNumSqr(r, a)) return 0;
    return group->field_mod(r, r, &group->field);
}

int EcGroupSetCurveSimple(EcGroup* group, const BigNum* p, const BigNum* a, const BigNum* b) {
    if (BigNumBits(p) < 3 || !BigNumIsOdd(p)) return 0;
    if (BigNumCopy(&group->field, p) == nullptr) return 0;
    group->field.neg = 0;
    if (!BigNumNnMod(&group->a, a, &group->field)) return 0;
    if (!BigNumNnMod(&group->b, b, &group->field)) return 0;
    BigNum t;
    BigNumInit(&t);
    if (BigNumCopy(&t, &group->a) == nullptr || !BigNumAddWord(&t, 3)) return 0;
    group->a_is_minus3 = BigNumCmp(&t, &group->field) == 0 ? 1 : 0;
    return 1;
}

int EcNistGroupSetCurve(EcGroup* group, const BigNum* p, const BigNum* a, const BigNum* b) {
    if (group == nullptr || p == nullptr || a == nullptr || b == nullptr) return 0;
    EcFieldModFunc mod = BigNumNistModForPrime(p);
    if (mod == nullptr) return 0;
    group->field_mod = mod;
    return EcGroupSetCurveSimple(group, p, a, b);
}

namespace {

int GroupInit(EcGroup* group) {
    BigNumInit(&group->field);
    BigNumInit(&group->a);
    BigNumInit(&group->b);
    group->a_is_minus3 = 0;
    group->field_mod = nullptr;
    return 1;
}

void GroupFinish(EcGroup*) {}

int PointInit(EcPoint* point) {
    BigNumInit(&point->X);
    BigNumInit(&point->Y);
    BigNumInit(&point->Z);
    point->Z_is_one = 0;
    return 1;
}

void PointFinish(EcPoint*) {}

void PointClearFinish(EcPoint* point) { point->Z_is_one = 0; }

int PointCopy(EcPoint* dest, const EcPoint* src) {
    if (dest == src) return 1;
    if (BigNumCopy(&dest->X, &src->X) == nullptr) return 0;
    if (BigNumCopy(&dest->Y, &src->Y) == nullptr) return 0;
    if (BigNumCopy(&dest->Z, &src->Z) == nullptr) return 0;
    dest->Z_is_one = src->Z_is_one;
    return 1;
}

int SetJacobian(const EcGroup* group, EcPoint* point, const BigNum* x, const BigNum* y,
                const BigNum* z) {
    if (x != nullptr && !BigNumNnMod(&point->X, x, &group->field)) return 0;
    if (y != nullptr && !BigNumNnMod(&point->Y, y, &group->field)) return 0;
    if (z != nullptr) {
        if (!BigNumNnMod(&point->Z, z, &group->field)) return 0;
        point->Z_is_one = BigNumIsOne(&point->Z) ? 1 : 0;
    }
    return 1;
}

int SetAffine(const EcGroup* group, EcPoint* point, const BigNum* x, const BigNum* y) {
    if (x == nullptr || y == nullptr) return 0;
    return SetJacobian(group, point, x, y, BigNumOne());
}

int IsAtInfinity(const EcGroup*, const EcPoint* a) { return BigNumIsZero(&a->Z) ? 1 : 0; }

int GetAffine(const EcGroup* group, const EcPoint* point, BigNum* x, BigNum* y) {
    if (BigNumIsZero(&point->Z)) return 0;
    if (point->Z_is_one || BigNumIsOne(&point->Z)) {
        if (x != nullptr && BigNumCopy(x, &point->X) == nullptr) return 0;
        if (y != nullptr && BigNumCopy(y, &point->Y) == nullptr) return 0;
        return 1;
    }
    const int fast = EcFastGetAffine(group, point, x, y);
    if (fast >= 0) return fast;
    BigNum zi, zi2, zi3;
    BigNumInit(&zi);
    BigNumInit(&zi2);
    BigNumInit(&zi3);
    if (BigNumModInverse(&zi, &point->Z, &group->field) == nullptr) return 0;
    if (!EcNistFieldSqr(group, &zi2, &zi)) return 0;
    if (x != nullptr && !EcNistFieldMul(group, x, &point->X, &zi2)) return 0;
    if (y != nullptr) {
        if (!EcNistFieldMul(group, &zi3, &zi2, &zi)) return 0;
        if (!EcNistFieldMul(group, y, &point->Y, &zi3)) return 0;
    }
    return 1;
}

int Dbl(const EcGroup* group, EcPoint* r, const EcPoint* a) {
    if (BigNumIsZero(&a->Z)) {
        BigNumSetWord(&r->Z, 0);
        r->Z_is_one = 0;
        return 1;
    }
    const BigNum* p = &group->field;
    BigNum m, t, s, zr;
    BigNumInit(&m);
    BigNumInit(&t);
    BigNumInit(&s);
    BigNumInit(&zr);
    // M = 3·X² + a·Z⁴
    if (a->Z_is_one) {
        if (!EcNistFieldSqr(group, &t, &a->X)) return 0;
        if (!BigNumModLShift1Quick(&m, &t, p) || !BigNumModAddQuick(&m, &m, &t, p)) return 0;
        if (!BigNumModAddQuick(&m, &m, &group->a, p)) return 0;
    } else if (group->a_is_minus3) {
        BigNum z2, u;
        BigNumInit(&z2);
        BigNumInit(&u);
        if (!EcNistFieldSqr(group, &z2, &a->Z)) return 0;
        if (!BigNumModAddQuick(&u, &a->X, &z2, p)) return 0;
        if (!BigNumModSubQuick(&t, &a->X, &z2, p)) return 0;
        if (!EcNistFieldMul(group, &t, &u, &t)) return 0;
        if (!BigNumModLShift1Quick(&m, &t, p) || !BigNumModAddQuick(&m, &m, &t, p)) return 0;
    } else {
        BigNum z4;
        BigNumInit(&z4);
        if (!EcNistFieldSqr(group, &t, &a->X)) return 0;
        if (!BigNumModLShift1Quick(&m, &t, p) || !BigNumModAddQuick(&m, &m, &t, p)) return 0;
        if (!EcNistFieldSqr(group, &z4, &a->Z) || !EcNistFieldSqr(group, &z4, &z4)) return 0;
        if (!EcNistFieldMul(group, &z4, &z4, &group->a)) return 0;
        if (!BigNumModAddQuick(&m, &m, &z4, p)) return 0;
    }
    // Zr = 2·Y·Z
    if (a->Z_is_one) {
        if (BigNumCopy(&zr, &a->Y) == nullptr) return 0;
    } else if (!EcNistFieldMul(group, &zr, &a->Y, &a->Z)) {
        return 0;
    }
    if (!BigNumModLShift1Quick(&zr, &zr, p)) return 0;
    // S = 4·X·Y², T = 8·Y⁴
    BigNum y2;
    BigNumInit(&y2);
    if (!EcNistFieldSqr(group, &y2, &a->Y)) return 0;
    if (!EcNistFieldMul(group, &s, &a->X, &y2)) return 0;
    if (!BigNumModLShiftNQuick(&s, &s, 2, p)) return 0;
    if (!EcNistFieldSqr(group, &t, &y2)) return 0;
    if (!BigNumModLShiftNQuick(&t, &t, 3, p)) return 0;
    // Xr = M² − 2·S, Yr = M·(S − Xr) − T
    BigNum xr, yr;
    BigNumInit(&xr);
    BigNumInit(&yr);
    if (!EcNistFieldSqr(group, &xr, &m)) return 0;
    if (!BigNumModSubQuick(&xr, &xr, &s, p) || !BigNumModSubQuick(&xr, &xr, &s, p)) return 0;
    if (!BigNumModSubQuick(&yr, &s, &xr, p)) return 0;
    if (!EcNistFieldMul(group, &yr, &yr, &m)) return 0;
    if (!BigNumModSubQuick(&yr, &yr, &t, p)) return 0;
    if (BigNumCopy(&r->X, &xr) == nullptr || BigNumCopy(&r->Y, &yr) == nullptr ||
        BigNumCopy(&r->Z, &zr) == nullptr)
        return 0;
    r->Z_is_one = 0;
    return 1;
}

int Add(const EcGroup* group, EcPoint* r, const EcPoint* a, const EcPoint* b) {
    if (a == b) return Dbl(group, r, a);
    if (BigNumIsZero(&a->Z)) return PointCopy(r, b);
    if (BigNumIsZero(&b->Z)) return PointCopy(r, a);
    const BigNum* p = &group->field;
    BigNum u1, s1, u2, s2, t;
    BigNumInit(&u1);
    BigNumInit(&s1);
    BigNumInit(&u2);
    BigNumInit(&s2);
    BigNumInit(&t);
    // U1 = Xa·Zb², S1 = Ya·Zb³
    if (b->Z_is_one) {
        if (BigNumCopy(&u1, &a->X) == nullptr || BigNumCopy(&s1, &a->Y) == nullptr) return 0;
    } else {
        if (!EcNistFieldSqr(group, &t, &b->Z)) return 0;
        if (!EcNistFieldMul(group, &u1, &a->X, &t)) return 0;
        if (!EcNistFieldMul(group, &t, &t, &b->Z)) return 0;
        if (!EcNistFieldMul(group, &s1, &a->Y, &t)) return 0;
    }
    // U2 = Xb·Za², S2 = Yb·Za³
    if (a->Z_is_one) {
        if (BigNumCopy(&u2, &b->X) == nullptr || BigNumCopy(&s2, &b->Y) == nullptr) return 0;
    } else {
        if (!EcNistFieldSqr(group, &t, &a->Z)) return 0;
        if (!EcNistFieldMul(group, &u2, &b->X, &t)) return 0;
        if (!EcNistFieldMul(group, &t, &t, &a->Z)) return 0;
        if (!EcNistFieldMul(group, &s2, &b->Y, &t)) return 0;
    }
    BigNum w, rr;
    BigNumInit(&w);
    BigNumInit(&rr);
    if (!BigNumModSubQuick(&w, &u1, &u2, p) || !BigNumModSubQuick(&rr, &s1, &s2, p)) return 0;
    if (BigNumIsZero(&w)) {
        if (BigNumIsZero(&rr)) return Dbl(group, r, a);
        BigNumSetWord(&r->Z, 0);
        r->Z_is_one = 0;
        return 1;
    }
    // T = U1 + U2, M = S1 + S2 (kept in u1 and s1)
    if (!BigNumModAddQuick(&u1, &u1, &u2, p) || !BigNumModAddQuick(&s1, &s1, &s2, p)) return 0;
    // Zr = Za·Zb·W
    BigNum zr;
    BigNumInit(&zr);
    if (a->Z_is_one && b->Z_is_one) {
        if (BigNumCopy(&zr, &w) == nullptr) return 0;
    } else if (a->Z_is_one) {
        if (!EcNistFieldMul(group, &zr, &b->Z, &w)) return 0;
    } else if (b->Z_is_one) {
        if (!EcNistFieldMul(group, &zr, &a->Z, &w)) return 0;
    } else {
        if (!EcNistFieldMul(group, &zr, &a->Z, &b->Z)) return 0;
        if (!EcNistFieldMul(group, &zr, &zr, &w)) return 0;
    }
    // Xr = R² − T·W², V = T·W² − 2·Xr, Yr = (V·R − M·W³) / 2
    BigNum w2, w3, tw2, xr, v, yr;
    BigNumInit(&w2);
    BigNumInit(&w3);
    BigNumInit(&tw2);
    BigNumInit(&xr);
    BigNumInit(&v);
    BigNumInit(&yr);
    if (!EcNistFieldSqr(group, &w2, &w) || !EcNistFieldMul(group, &tw2, &u1, &w2)) return 0;
    if (!EcNistFieldMul(group, &w3, &w2, &w)) return 0;
    if (!EcNistFieldSqr(group, &xr, &rr) || !BigNumModSubQuick(&xr, &xr, &tw2, p)) return 0;
    if (!BigNumModLShift1Quick(&v, &xr, p) || !BigNumModSubQuick(&v, &tw2, &v, p)) return 0;
    if (!EcNistFieldMul(group, &v, &v, &rr)) return 0;
    if (!EcNistFieldMul(group, &w3, &s1, &w3)) return 0;
    if (!BigNumModSubQuick(&yr, &v, &w3, p)) return 0;
    if (BigNumIsOdd(&yr) && !BigNumUAdd(&yr, &yr, p)) return 0;
    if (!BigNumRShift1(&yr, &yr)) return 0;
    if (BigNumCopy(&r->X, &xr) == nullptr || BigNumCopy(&r->Y, &yr) == nullptr ||
        BigNumCopy(&r->Z, &zr) == nullptr)
        return 0;
    r->Z_is_one = 0;
    return 1;
}

int Invert(const EcGroup* group, EcPoint* a) {
    if (BigNumIsZero(&a->Z) || BigNumIsZero(&a->Y)) return 1;
    return BigNumUSub(&a->Y, &group->field, &a->Y);
}

// Y² = X³ + a·X·Z⁴ + b·Z⁶; the point at infinity counts as on the curve.
int IsOnCurve(const EcGroup* group, const EcPoint* pt) {
    if (BigNumIsZero(&pt->Z)) return 1;
    const BigNum* p = &group->field;
    BigNum lhs, rhs, z2, z4, t;
    BigNumInit(&lhs);
    BigNumInit(&rhs);
    BigNumInit(&z2);
    BigNumInit(&z4);
    BigNumInit(&t);
    if (BigNumCmp(&pt->X, p) >= 0 || BigNumCmp(&pt->Y, p) >= 0 || pt->X.neg || pt->Y.neg) return 0;
    if (!EcNistFieldSqr(group, &lhs, &pt->Y)) return 0;
    if (!EcNistFieldSqr(group, &rhs, &pt->X) || !EcNistFieldMul(group, &rhs, &rhs, &pt->X))
        return 0;
    if (!EcNistFieldSqr(group, &z2, &pt->Z) || !EcNistFieldSqr(group, &z4, &z2)) return 0;
    if (!EcNistFieldMul(group, &t, &pt->X, &z4) || !EcNistFieldMul(group, &t, &t, &group->a))
        return 0;
    if (!BigNumModAddQuick(&rhs, &rhs, &t, p)) return 0;
    if (!EcNistFieldMul(group, &t, &z4, &z2) || !EcNistFieldMul(group, &t, &t, &group->b)) return 0;
    if (!BigNumModAddQuick(&rhs, &rhs, &t, p)) return 0;
    return BigNumCmp(&lhs, &rhs) == 0 ? 1 : 0;
}

int MakeAffine(const EcGroup* group, size_t num, EcPoint* points[]);

const EcMethod kNistMethod = {
    EC_FIELD_PRIME,
    GroupInit,
    GroupFinish,
    EcNistGroupSetCurve,
    PointInit,
    PointFinish,
    PointClearFinish,
    PointCopy,
    nullptr,
    SetJacobian,
    SetAffine,
    GetAffine,
    Add,
    Dbl,
    Invert,
    IsAtInfinity,
    IsOnCurve,
    MakeAffine,
    nullptr,
    EcNistFieldMul,
    EcNistFieldSqr,
};

// Converts up to 16 points to affine form with one inversion: the Z values
// sit in the bottom row of a product tree, the root is inverted, and the
// inverse is pushed back down so that each leaf ends up holding its own Z⁻¹.
int MakeAffine(const EcGroup* group, size_t num, EcPoint* points[]) {
    constexpr size_t kMaxPoints = 16;
    if (num == 0) return 1;
    if (num > kMaxPoints) return 0;
    size_t pow2 = 1;
    while (pow2 < num) pow2 <<= 1;
    BigNum tree[2 * kMaxPoints];
    bool present[2 * kMaxPoints] = {};
    for (size_t i = 0; i < 2 * pow2; i++) BigNumInit(&tree[i]);
    for (size_t i = 0; i < num; i++) {
        if (BigNumCopy(&tree[pow2 + i], &points[i]->Z) == nullptr) return 0;
        present[pow2 + i] = true;
    }
    auto usable = [&](size_t i) { return present[i] && !BigNumIsZero(&tree[i]); };
    for (size_t i = pow2 - 1; i >= 1; i--) {
        const size_t l = 2 * i, rt = 2 * i + 1;
        if (usable(l) && usable(rt)) {
            if (!EcNistFieldMul(group, &tree[i], &tree[l], &tree[rt])) return 0;
            present[i] = true;
        } else if (usable(l) || usable(rt)) {
            if (BigNumCopy(&tree[i], &tree[usable(l) ? l : rt]) == nullptr) return 0;
            present[i] = true;
        } else {
            BigNumInit(&tree[i]);
            present[i] = false;
        }
    }
    if (usable(1) && BigNumModInverse(&tree[1], &tree[1], &group->field) == nullptr) return 0;
    for (size_t i = 2; i < 2 * pow2; i += 2) {
        const size_t parent = i / 2;
        if (usable(i + 1)) {
            BigNum left;
            BigNumInit(&left);
            if (BigNumCopy(&left, &tree[i]) == nullptr) return 0;
            if (usable(i)) {
                if (!EcNistFieldMul(group, &tree[i], &tree[parent], &tree[i + 1])) return 0;
                if (!EcNistFieldMul(group, &tree[i + 1], &tree[parent], &left)) return 0;
            } else if (BigNumCopy(&tree[i + 1], &tree[parent]) == nullptr) {
                return 0;
            }
        } else if (usable(i)) {
            if (BigNumCopy(&tree[i], &tree[parent]) == nullptr) return 0;
        }
    }
    for (size_t i = 0; i < num; i++) {
        EcPoint* pt = points[i];
        if (BigNumIsZero(&pt->Z)) continue;
        const BigNum* zi = &tree[pow2 + i];
        BigNum zi2;
        BigNumInit(&zi2);
        if (!EcNistFieldSqr(group, &zi2, zi)) return 0;
        if (!EcNistFieldMul(group, &pt->X, &pt->X, &zi2)) return 0;
        if (!EcNistFieldMul(group, &zi2, &zi2, zi)) return 0;
        if (!EcNistFieldMul(group, &pt->Y, &pt->Y, &zi2)) return 0;
        if (!BigNumSetWord(&pt->Z, 1)) return 0;
        pt->Z_is_one = 1;
    }
    return 1;
}

}  // namespace

const EcMethod* EcNistMethod() { return &kNistMethod; }
