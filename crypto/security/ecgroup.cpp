// Public group and point operations: each checks that the points belong to
// the group's method and dispatches to the method's member, failing when the
// member is absent.
#include <cstring>

#include "ecgroup.h"
#include "ecmul64.h"

namespace {

bool SameMeth(const EcGroup* group, const EcPoint* p) {
    return group != nullptr && p != nullptr && p->meth == group->meth;
}

}  // namespace

EcGroup* EcGroupInit(EcGroup* group, const EcMethod* meth) {
    if (group == nullptr || meth == nullptr || meth->group_init == nullptr) return nullptr;
    group->meth = meth;
    group->generator = nullptr;
    group->curve_name = 0;
    group->seed_len = 0;
    BigNumInit(&group->order);
    BigNumInit(&group->cofactor);
    if (!meth->group_init(group)) return nullptr;
    return group;
}

int EcGroupSetCurve(EcGroup* group, const BigNum* p, const BigNum* a, const BigNum* b) {
    if (group == nullptr || group->meth->group_set_curve == nullptr) return 0;
    return group->meth->group_set_curve(group, p, a, b);
}

EcGroup* EcGroupNewCurve(EcGroup* group, const BigNum* p, const BigNum* a, const BigNum* b) {
    if (EcGroupInit(group, EcNistMethod()) == nullptr) return nullptr;
    if (!EcGroupSetCurve(group, p, a, b)) return nullptr;
    return group;
}

int EcGroupSetGenerator(EcGroup* group, const EcPoint* g, const BigNum* order,
                        const BigNum* cofactor) {
    if (group == nullptr || g == nullptr || group->generator == nullptr) return 0;
    if (!SameMeth(group, g)) return 0;
    if (g != group->generator && !EcPointCopy(group->generator, g)) return 0;
    if (order != nullptr) {
        if (BigNumCopy(&group->order, order) == nullptr) return 0;
    } else {
        BigNumSetWord(&group->order, 0);
    }
    if (cofactor != nullptr) {
        if (BigNumCopy(&group->cofactor, cofactor) == nullptr) return 0;
    } else {
        BigNumSetWord(&group->cofactor, 0);
    }
    return 1;
}

const EcPoint* EcGroupGet0Generator(const EcGroup* group) { return group->generator; }

int EcGroupGetOrder(const EcGroup* group, BigNum* r) {
    if (BigNumCopy(r, &group->order) == nullptr) return 0;
    return BigNumIsZero(r) ? 0 : 1;
}

void EcGroupSetCurveName(EcGroup* group, int curve_id) { group->curve_name = curve_id; }

size_t EcGroupSetSeed(EcGroup* group, const uint8_t* seed, size_t len) {
    if (seed == nullptr || len == 0) return 1;
    if (len > EC_SEED_MAX) return 0;
    std::memcpy(group->seed, seed, len);
    group->seed_len = len;
    return len;
}

const EcMethod* EcGroupMethodOf(const EcGroup* group) { return group->meth; }

int EcMethodFieldType(const EcMethod* meth) { return meth->field_type; }

EcPoint* EcPointInit(const EcGroup* group, EcPoint* point) {
    if (group == nullptr || point == nullptr || group->meth->point_init == nullptr) return nullptr;
    point->meth = group->meth;
    if (!group->meth->point_init(point)) return nullptr;
    return point;
}

int EcPointCopy(EcPoint* dest, const EcPoint* src) {
    if (dest == nullptr || src == nullptr) return 0;
    if (dest == src) return 1;
    if (dest->meth != src->meth || src->meth->point_copy == nullptr) return 0;
    return src->meth->point_copy(dest, src);
}

int EcPointSetToInfinity(const EcGroup* group, EcPoint* point) {
    if (!SameMeth(group, point) || group->meth->point_set_to_infinity == nullptr) return 0;
    return group->meth->point_set_to_infinity(group, point);
}

int EcPointSetJacobianCoordinates(const EcGroup* group, EcPoint* point, const BigNum* x,
                                  const BigNum* y, const BigNum* z) {
    if (!SameMeth(group, point) || group->meth->point_set_jacobian == nullptr) return 0;
    return group->meth->point_set_jacobian(group, point, x, y, z);
}

int EcPointSetAffineCoordinates(const EcGroup* group, EcPoint* point, const BigNum* x,
                                const BigNum* y) {
    if (!SameMeth(group, point) || group->meth->point_set_affine == nullptr) return 0;
    return group->meth->point_set_affine(group, point, x, y);
}

int EcPointSetAffineCoordinatesGFp(const EcGroup* group, EcPoint* point, const BigNum* x,
                                   const BigNum* y) {
    return EcPointSetAffineCoordinates(group, point, x, y);
}

int EcPointGetAffineCoordinates(const EcGroup* group, const EcPoint* point, BigNum* x, BigNum* y) {
    if (!SameMeth(group, point) || group->meth->point_get_affine == nullptr) return 0;
    return group->meth->point_get_affine(group, point, x, y);
}

int EcPointAdd(const EcGroup* group, EcPoint* r, const EcPoint* a, const EcPoint* b) {
    if (!SameMeth(group, r) || !SameMeth(group, a) || !SameMeth(group, b)) return 0;
    if (group->meth->add == nullptr) return 0;
    return group->meth->add(group, r, a, b);
}

int EcPointDbl(const EcGroup* group, EcPoint* r, const EcPoint* a) {
    if (!SameMeth(group, r) || !SameMeth(group, a) || group->meth->dbl == nullptr) return 0;
    return group->meth->dbl(group, r, a);
}

int EcPointInvert(const EcGroup* group, EcPoint* a) {
    if (!SameMeth(group, a) || group->meth->invert == nullptr) return 0;
    return group->meth->invert(group, a);
}

int EcPointIsAtInfinity(const EcGroup* group, const EcPoint* a) {
    if (!SameMeth(group, a) || group->meth->is_at_infinity == nullptr) return 0;
    return group->meth->is_at_infinity(group, a);
}

int EcPointIsOnCurve(const EcGroup* group, const EcPoint* a) {
    if (!SameMeth(group, a) || group->meth->is_on_curve == nullptr) return 0;
    return group->meth->is_on_curve(group, a);
}

int EcPointsMakeAffine(const EcGroup* group, size_t num, EcPoint* points[]) {
    if (group == nullptr || group->meth->points_make_affine == nullptr) return 0;
    for (size_t i = 0; i < num; i++)
        if (!SameMeth(group, points[i])) return 0;
    return group->meth->points_make_affine(group, num, points);
}

int EcPointMul(const EcGroup* group, EcPoint* r, const BigNum* g_scalar, const EcPoint* point,
               const BigNum* p_scalar) {
    if (group == nullptr) return 0;
    const EcPoint* points[1] = {point};
    const BigNum* scalars[1] = {p_scalar};
    const size_t num = (point != nullptr && p_scalar != nullptr) ? 1 : 0;
    if (group->meth->mul != nullptr)
        return group->meth->mul(group, r, g_scalar, num, points, scalars);
    const int fast = EcFastMul(group, r, g_scalar, num, points, scalars);
    if (fast >= 0) return fast;
    return EcWnafMul(group, r, g_scalar, num, points, scalars);
}
