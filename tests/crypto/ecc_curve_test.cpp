// Curve groups and point arithmetic against OpenSSL's EC_POINT_mul on every
// curve of the table, with the edge cases of the scalar multiplication.
#include <gtest/gtest.h>
#include <openssl/ec.h>
#include <openssl/obj_mac.h>

#include <cstring>
#include <random>

#include "bignum_test_operands.h"
#include "ecc_test_support.h"
#include "ecgroup.h"
#include "modnist.h"
#include "mont.h"

using namespace bignum_test;
using namespace ecc_test;

namespace {

struct Curve {
    int id;        // the kit's own identifier
    int ossl_nid;  // OpenSSL's identifier of the same curve
    const BigNum* (*p)();
};

const Curve kCurves[] = {
    {EC_CURVE_P192, NID_X9_62_prime192v1, BigNumNistP192},
    {EC_CURVE_P224, NID_secp224r1, BigNumNistP224},
    {EC_CURVE_P256, NID_X9_62_prime256v1, BigNumNistP256},
    {EC_CURVE_P384, NID_secp384r1, BigNumNistP384},
    {EC_CURVE_P521, NID_secp521r1, BigNumNistP521},
};


BigNum RandomBelow(const BigNum& n, std::mt19937& rng, int bits = 0) {
    Bn b = NewBn();
    Bn bn = ToBn(n);
    if (bits > 0) {
        BN_rand(b.get(), bits, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ANY);
    } else {
        BN_rand_range(b.get(), bn.get());
    }
    (void)rng;
    return FromBn(b.get());
}

// Affine coordinates of a kit point as hex, or "inf".
std::pair<std::string, std::string> Affine(const EcGroup& g, const EcPoint& p) {
    BigNum x, y;
    BigNumInit(&x);
    BigNumInit(&y);
    if (!EcPointGetAffineCoordinates(&g, &p, &x, &y)) return {"inf", "inf"};
    return {Hex(x), Hex(y)};
}

std::pair<std::string, std::string> OsslMul(const EC_GROUP* g, const BigNum& gs, const EC_POINT* q,
                                            const BigNum* qs) {
    Ctx ctx = NewCtx();
    OsslPoint r(EC_POINT_new(g));
    Bn a = ToBn(gs);
    Bn b = qs != nullptr ? ToBn(*qs) : NewBn();
    EXPECT_EQ(EC_POINT_mul(g, r.get(), a.get(), q, q ? b.get() : nullptr, ctx.get()), 1);
    if (EC_POINT_is_at_infinity(g, r.get())) return {"inf", "inf"};
    Bn x = NewBn(), y = NewBn();
    EC_POINT_get_affine_coordinates(g, r.get(), x.get(), y.get(), ctx.get());
    return {Hex(x.get()), Hex(y.get())};
}

TEST(EcCurve, GroupsMatchTheStandardCurves) {
    Ctx ctx = NewCtx();
    for (const Curve& c : kCurves) {
        KitGroup k(c.id);
        ASSERT_TRUE(k.ok) << c.id;
        OsslGroup g(EC_GROUP_new_by_curve_name(c.ossl_nid));
        Bn p = NewBn(), a = NewBn(), b = NewBn();
        EC_GROUP_get_curve(g.get(), p.get(), a.get(), b.get(), ctx.get());
        EXPECT_EQ(Hex(k.group.field), Hex(p.get())) << c.id;
        EXPECT_EQ(Hex(k.group.a), Hex(a.get())) << c.id;
        EXPECT_EQ(Hex(k.group.b), Hex(b.get())) << c.id;
        EXPECT_EQ(Hex(k.group.order), Hex(EC_GROUP_get0_order(g.get()))) << c.id;
        EXPECT_TRUE(BigNumIsOne(&k.group.cofactor));
        EXPECT_EQ(k.group.a_is_minus3, 1);
        EXPECT_EQ(k.group.seed_len, 20u);
        EXPECT_EQ(k.group.curve_name, c.id);
        EXPECT_EQ(k.group.field_mod, BigNumNistModForPrime(c.p()));
        EXPECT_EQ(0, std::memcmp(k.group.seed, EC_GROUP_get0_seed(g.get()), 20));
        Bn gx = NewBn(), gy = NewBn();
        EC_POINT_get_affine_coordinates(g.get(), EC_GROUP_get0_generator(g.get()), gx.get(),
                                        gy.get(), ctx.get());
        EXPECT_EQ(Affine(k.group, k.generator), std::make_pair(Hex(gx.get()), Hex(gy.get())));
        EXPECT_EQ(EcPointIsOnCurve(&k.group, &k.generator), 1);
        EXPECT_EQ(EcMethodFieldType(EcGroupMethodOf(&k.group)), EC_FIELD_PRIME);
    }
    for (int bad : {409, 0, -1, 714}) {
        EcGroup g;
        EcPoint gen;
        EXPECT_EQ(EcGroupByCurveId(&g, bad, &gen), nullptr) << bad;
    }
}

TEST(EcCurve, SetCurveRefusesOtherPrimes) {
    EcGroup g;
    BigNum p, a = Num(3), b = Num(7);
    BigNumInit(&p);
    BigNumSetBit(&p, 255);
    BigNumSubWord(&p, 19);  // 2^255 − 19
    EXPECT_EQ(EcGroupNewCurve(&g, &p, &a, &b), nullptr);
    EXPECT_EQ(EcGroupNewCurve(&g, BigNumNistP256(), &a, &b), &g);
    EXPECT_EQ(g.field_mod, BigNumNistModP256);
    EXPECT_EQ(g.a_is_minus3, 0);
}

TEST(EcCurve, ScalarMultiplicationMatchesOpenSsl) {
    std::mt19937 rng(7);
    // Scalar sizes around the window switches (1→2 at 20 bits, 2→3 at 70,
    // 3→4 at 300) and full-size random scalars.
    const int kBits[] = {1, 2, 19, 20, 69, 70, 160, 299, 300, 0, 0, 0};
    for (const Curve& c : kCurves) {
        KitGroup k(c.id);
        ASSERT_TRUE(k.ok);
        OsslGroup g(EC_GROUP_new_by_curve_name(c.ossl_nid));
        for (int bits : kBits) {
            if (bits > BigNumBits(&k.group.order)) continue;
            BigNum s = RandomBelow(k.group.order, rng, bits);
            EcPoint r;
            EcPointInit(&k.group, &r);
            ASSERT_EQ(EcPointMul(&k.group, &r, &s, nullptr, nullptr), 1) << c.id << " " << bits;
            EXPECT_EQ(Affine(k.group, r), OsslMul(g.get(), s, nullptr, nullptr))
                << c.id << " bits " << bits;
            EXPECT_EQ(EcPointIsOnCurve(&k.group, &r), 1);

            // u1·G + u2·Q with Q = s·G, against OpenSSL and the sum of the two products.
            BigNum u1 = RandomBelow(k.group.order, rng), u2 = RandomBelow(k.group.order, rng, bits);
            EcPoint both, a1, a2, sum;
            EcPointInit(&k.group, &both);
            EcPointInit(&k.group, &a1);
            EcPointInit(&k.group, &a2);
            EcPointInit(&k.group, &sum);
            ASSERT_EQ(EcPointMul(&k.group, &both, &u1, &r, &u2), 1);
            OsslPoint q = ToOsslPoint(g.get(), k.group, r);
            EXPECT_EQ(Affine(k.group, both), OsslMul(g.get(), u1, q.get(), &u2)) << c.id;
            ASSERT_EQ(EcPointMul(&k.group, &a1, &u1, nullptr, nullptr), 1);
            ASSERT_EQ(EcPointMul(&k.group, &a2, nullptr, &r, &u2), 1);
            ASSERT_EQ(EcPointAdd(&k.group, &sum, &a1, &a2), 1);
            EXPECT_EQ(Affine(k.group, both), Affine(k.group, sum));
        }
    }
}

TEST(EcCurve, ScalarEdgeCases) {
    for (const Curve& c : kCurves) {
        KitGroup k(c.id);
        ASSERT_TRUE(k.ok);
        const auto gen = Affine(k.group, k.generator);
        EcPoint r;
        EcPointInit(&k.group, &r);
        BigNum one = Num(1), zero = Num(0), n, n1, negy;
        BigNumInit(&n);
        BigNumInit(&n1);
        BigNumInit(&negy);
        BigNumCopy(&n, &k.group.order);
        BigNumCopy(&n1, &n);
        BigNumSubWord(&n1, 1);
        ASSERT_EQ(EcPointMul(&k.group, &r, &one, nullptr, nullptr), 1);
        EXPECT_EQ(Affine(k.group, r), gen);
        ASSERT_EQ(EcPointMul(&k.group, &r, &n1, nullptr, nullptr), 1);
        BigNumUSub(&negy, &k.group.field, &k.generator.Y);
        EXPECT_EQ(Affine(k.group, r), std::make_pair(gen.first, Hex(negy)));
        // A zero scalar, or none, cannot be answered: the method has no
        // way to set the point at infinity.
        EXPECT_EQ(EcPointMul(&k.group, &r, &zero, nullptr, nullptr), 0);
        EXPECT_EQ(EcPointMul(&k.group, &r, nullptr, nullptr, nullptr), 0);
        // n·G reaches infinity through an addition and succeeds.
        ASSERT_EQ(EcPointMul(&k.group, &r, &n, nullptr, nullptr), 1);
        EXPECT_EQ(EcPointIsAtInfinity(&k.group, &r), 1);
        BigNum x;
        BigNumInit(&x);
        EXPECT_EQ(EcPointGetAffineCoordinates(&k.group, &r, &x, nullptr), 0);
    }
}

TEST(EcCurve, PointArithmetic) {
    KitGroup k(EC_CURVE_P256);
    ASSERT_TRUE(k.ok);
    const EcGroup* g = &k.group;
    EcPoint p, q, neg, r, d;
    for (EcPoint* pt : {&p, &q, &neg, &r, &d}) EcPointInit(g, pt);
    BigNum s = Num(12345);
    ASSERT_EQ(EcPointMul(g, &p, &s, nullptr, nullptr), 1);  // Jacobian, Z ≠ 1
    // P + (−P) is the point at infinity; adding equal points in distinct
    // records doubles.
    EcPointCopy(&neg, &p);
    ASSERT_EQ(EcPointInvert(g, &neg), 1);
    ASSERT_EQ(EcPointAdd(g, &r, &p, &neg), 1);
    EXPECT_EQ(EcPointIsAtInfinity(g, &r), 1);
    EcPointCopy(&q, &p);
    ASSERT_EQ(EcPointAdd(g, &r, &p, &q), 1);
    ASSERT_EQ(EcPointDbl(g, &d, &p), 1);
    EXPECT_EQ(Affine(*g, r), Affine(*g, d));
    // Infinity is the identity of the addition.
    BigNum n;
    BigNumInit(&n);
    BigNumCopy(&n, &g->order);
    ASSERT_EQ(EcPointMul(g, &r, &n, nullptr, nullptr), 1);
    ASSERT_EQ(EcPointAdd(g, &d, &r, &p), 1);
    EXPECT_EQ(Affine(*g, d), Affine(*g, p));
    // An off-curve point is accepted; (P + Q) − Q gives it back.
    BigNum x = Num(5), y = Num(9);
    ASSERT_EQ(EcPointSetAffineCoordinates(g, &r, &x, &y), 1);
    EXPECT_EQ(EcPointIsOnCurve(g, &r), 0);
    EXPECT_EQ(r.Z_is_one, 1);
    ASSERT_EQ(EcPointAdd(g, &d, &r, &p), 1);
    ASSERT_EQ(EcPointAdd(g, &d, &d, &neg), 1);
    EXPECT_EQ(Affine(*g, d), std::make_pair(Hex(x), Hex(y)));
    // Points of another method are refused.
    EcPoint foreign = p;
    foreign.meth = nullptr;
    EXPECT_EQ(EcPointAdd(g, &r, &p, &foreign), 0);
    EXPECT_EQ(EcPointSetToInfinity(g, &r), 0);
}

TEST(EcCurve, MakeAffineManyPoints) {
    KitGroup k(EC_CURVE_P384);
    ASSERT_TRUE(k.ok);
    const EcGroup* g = &k.group;
    EcPoint pts[16];
    EcPoint* ptrs[16];
    std::pair<std::string, std::string> want[16];
    for (int count : {1, 3, 5, 16}) {
        for (int i = 0; i < count; i++) {
            EcPointInit(g, &pts[i]);
            ptrs[i] = &pts[i];
            BigNum s = Num(1000 + 7 * i);
            // Every third point is infinity (n·G), which must stay as it is.
            if (i % 3 == 2) BigNumCopy(&s, &g->order);
            ASSERT_EQ(EcPointMul(g, &pts[i], &s, nullptr, nullptr), 1);
            want[i] = Affine(*g, pts[i]);
        }
        ASSERT_EQ(EcPointsMakeAffine(g, count, ptrs), 1);
        for (int i = 0; i < count; i++) {
            EXPECT_EQ(Affine(*g, pts[i]), want[i]) << count << " " << i;
            if (want[i].first != "inf") {
                EXPECT_EQ(pts[i].Z_is_one, 1);
            }
        }
    }
    EXPECT_EQ(EcPointsMakeAffine(g, 0, ptrs), 1);
}

}  // namespace
