// Elliptic-curve groups over the five NIST prime fields: curve table, groups,
// points in Jacobian coordinates and scalar multiplication. Everything lives
// in caller storage; nothing is allocated. Operations return 1 for success and
// 0 for failure, or the filled record and null on failure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bignum.h"

constexpr int EC_FIELD_PRIME = 406;
constexpr int EC_SEED_MAX = 20;

// Curve identifiers of the kit (its own numbering).
constexpr int EC_CURVE_P192 = 711;
constexpr int EC_CURVE_P224 = 713;
constexpr int EC_CURVE_P256 = 415;
constexpr int EC_CURVE_P384 = 715;
constexpr int EC_CURVE_P521 = 716;

struct EcMethod;
struct EcPoint;

using EcFieldModFunc = int (*)(BigNum* r, const BigNum* a, const BigNum* m);

struct EcGroup {
    const EcMethod* meth;
    EcPoint* generator;
    BigNum order;
    BigNum cofactor;
    int32_t curve_name;
    uint8_t seed[EC_SEED_MAX];
    size_t seed_len;
    BigNum field;
    BigNum a;
    BigNum b;
    int32_t a_is_minus3;
    EcFieldModFunc field_mod;
};

struct EcPoint {
    const EcMethod* meth;
    BigNum X;
    BigNum Y;
    BigNum Z;
    int32_t Z_is_one;
};

// The table of a curve method. Absent members are null; an operation whose
// member is absent fails.
struct EcMethod {
    int32_t field_type;
    int (*group_init)(EcGroup*);
    void (*group_finish)(EcGroup*);
    int (*group_set_curve)(EcGroup*, const BigNum* p, const BigNum* a, const BigNum* b);
    int (*point_init)(EcPoint*);
    void (*point_finish)(EcPoint*);
    void (*point_clear_finish)(EcPoint*);
    int (*point_copy)(EcPoint* dest, const EcPoint* src);
    int (*point_set_to_infinity)(const EcGroup*, EcPoint*);
    int (*point_set_jacobian)(const EcGroup*, EcPoint*, const BigNum* x, const BigNum* y,
                              const BigNum* z);
    int (*point_set_affine)(const EcGroup*, EcPoint*, const BigNum* x, const BigNum* y);
    int (*point_get_affine)(const EcGroup*, const EcPoint*, BigNum* x, BigNum* y);
    int (*add)(const EcGroup*, EcPoint* r, const EcPoint* a, const EcPoint* b);
    int (*dbl)(const EcGroup*, EcPoint* r, const EcPoint* a);
    int (*invert)(const EcGroup*, EcPoint* a);
    int (*is_at_infinity)(const EcGroup*, const EcPoint* a);
    int (*is_on_curve)(const EcGroup*, const EcPoint* a);
    int (*points_make_affine)(const EcGroup*, size_t num, EcPoint* points[]);
    int (*mul)(const EcGroup*, EcPoint* r, const BigNum* g_scalar, size_t num,
               const EcPoint* points[], const BigNum* scalars[]);
    int (*field_mul)(const EcGroup*, BigNum* r, const BigNum* a, const BigNum* b);
    int (*field_sqr)(const EcGroup*, BigNum* r, const BigNum* a);
};

const EcMethod* EcNistMethod();

// Field members of the NIST method: bind a group to the reduction of its
// prime, and multiply or square modulo that prime.
int EcNistGroupSetCurve(EcGroup* group, const BigNum* p, const BigNum* a, const BigNum* b);
int EcNistFieldMul(const EcGroup* group, BigNum* r, const BigNum* a, const BigNum* b);
int EcNistFieldSqr(const EcGroup* group, BigNum* r, const BigNum* a);
int EcGroupSetCurveSimple(EcGroup* group, const BigNum* p, const BigNum* a, const BigNum* b);

EcGroup* EcGroupInit(EcGroup* group, const EcMethod* meth);
EcGroup* EcGroupNewCurve(EcGroup* group, const BigNum* p, const BigNum* a, const BigNum* b);
int EcGroupSetCurve(EcGroup* group, const BigNum* p, const BigNum* a, const BigNum* b);
EcGroup* EcGroupByCurveId(EcGroup* group, int curve_id, EcPoint* generator);
int EcGroupSetGenerator(EcGroup* group, const EcPoint* g, const BigNum* order,
                        const BigNum* cofactor);
const EcPoint* EcGroupGet0Generator(const EcGroup* group);
int EcGroupGetOrder(const EcGroup* group, BigNum* r);
void EcGroupSetCurveName(EcGroup* group, int curve_id);
size_t EcGroupSetSeed(EcGroup* group, const uint8_t* seed, size_t len);
const EcMethod* EcGroupMethodOf(const EcGroup* group);
int EcMethodFieldType(const EcMethod* meth);

EcPoint* EcPointInit(const EcGroup* group, EcPoint* point);
int EcPointCopy(EcPoint* dest, const EcPoint* src);
int EcPointSetToInfinity(const EcGroup* group, EcPoint* point);
int EcPointSetJacobianCoordinates(const EcGroup* group, EcPoint* point, const BigNum* x,
                                  const BigNum* y, const BigNum* z);
int EcPointSetAffineCoordinates(const EcGroup* group, EcPoint* point, const BigNum* x,
                                const BigNum* y);
int EcPointSetAffineCoordinatesGFp(const EcGroup* group, EcPoint* point, const BigNum* x,
                                   const BigNum* y);
int EcPointGetAffineCoordinates(const EcGroup* group, const EcPoint* point, BigNum* x, BigNum* y);
int EcPointAdd(const EcGroup* group, EcPoint* r, const EcPoint* a, const EcPoint* b);
int EcPointDbl(const EcGroup* group, EcPoint* r, const EcPoint* a);
int EcPointInvert(const EcGroup* group, EcPoint* a);
int EcPointIsAtInfinity(const EcGroup* group, const EcPoint* a);
int EcPointIsOnCurve(const EcGroup* group, const EcPoint* a);
int EcPointsMakeAffine(const EcGroup* group, size_t num, EcPoint* points[]);
int EcPointMul(const EcGroup* group, EcPoint* r, const BigNum* g_scalar, const EcPoint* point,
               const BigNum* p_scalar);
int EcWnafMul(const EcGroup* group, EcPoint* r, const BigNum* g_scalar, size_t num,
              const EcPoint* points[], const BigNum* scalars[]);
