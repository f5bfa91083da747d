// The 64-bit-limb fields and point multiplication of P-256 and P-384 against
// OpenSSL (BN_mod_mul and EC_POINT_mul) and against the general
// windowed-NAF multiplication, over random and edge scalars.
#include <gtest/gtest.h>
#include <openssl/ec.h>
#include <openssl/obj_mac.h>

#include <string>
#include <utility>

#include "bignum_test_operands.h"
#include "ecc_test_support.h"
#include "ecfield64.h"
#include "ecgroup.h"

using namespace bignum_test;
using namespace ecc_test;

namespace {

using Affine = std::pair<std::string, std::string>;

Bn BnHex(const char* hex) {
    BIGNUM* b = nullptr;
    EXPECT_GT(BN_hex2bn(&b, hex), 0);
    return Bn(b);
}

Affine KitAffine(const EcGroup& g, const EcPoint& p) {
    if (EcPointIsAtInfinity(&g, &p)) return {"inf", "inf"};
    BigNum x, y;
    BigNumInit(&x);
    BigNumInit(&y);
    EXPECT_EQ(EcPointGetAffineCoordinates(&g, &p, &x, &y), 1);
    return {Hex(x), Hex(y)};
}

Affine OsslAffine(const EC_GROUP* g, const EC_POINT* p) {
    if (EC_POINT_is_at_infinity(g, p)) return {"inf", "inf"};
    Bn x = NewBn(), y = NewBn();
    EXPECT_EQ(EC_POINT_get_affine_coordinates(g, p, x.get(), y.get(), nullptr), 1);
    return {Hex(x.get()), Hex(y.get())};
}

// OpenSSL's g·G + s·q; negative scalars are taken modulo the order first.
Affine OsslMul(const EC_GROUP* g, const BigNum* gs, const EC_POINT* q, const BigNum* qs) {
    Ctx ctx = NewCtx();
    auto reduce = [&](const BigNum* s) {
        Bn b = ToBn(*s);
        BN_nnmod(b.get(), b.get(), EC_GROUP_get0_order(g), ctx.get());
        return b;
    };
    Bn a = gs ? reduce(gs) : Bn(), b = qs ? reduce(qs) : Bn();
    OsslPoint r(EC_POINT_new(g));
    EXPECT_EQ(EC_POINT_mul(g, r.get(), a.get(), q, b.get(), ctx.get()), 1);
    return OsslAffine(g, r.get());
}

// One multiplication through EcPointMul and through the windowed-NAF code:
// same return code, and the same point when both succeed.
std::pair<int, Affine> KitMul(const EcGroup& g, const BigNum* gs, const EcPoint* p,
                              const BigNum* ps) {
    EcPoint r, w;
    EcPointInit(&g, &r);
    EcPointInit(&g, &w);
    const int rc = EcPointMul(&g, &r, gs, p, ps);
    const EcPoint* pts[1] = {p};
    const BigNum* scs[1] = {ps};
    const int wrc = EcWnafMul(&g, &w, gs, p != nullptr ? 1 : 0, pts, scs);
    EXPECT_EQ(rc, wrc);
    if (rc != 1) return {rc, {}};
    const Affine got = KitAffine(g, r);
    EXPECT_EQ(got, KitAffine(g, w));
    if (got.first != "inf") {
        EXPECT_EQ(EcPointIsOnCurve(&g, &r), 1);
    }
    return {rc, got};
}

struct Curve {
    int id, nid;
};
const Curve kCurves[] = {{EC_CURVE_P256, NID_X9_62_prime256v1}, {EC_CURVE_P384, NID_secp384r1}};

// Scalars around the order and the word sizes, where the reduction and the
// window recoding have their edges; "n" stands for the order.
std::vector<BigNum> EdgeScalars(const BigNum& n, int bits) {
    auto plus = [&](int mult, int add) {
        BigNum r;
        BigNumInit(&r);
        for (int i = 0; i < mult; i++) BigNumAdd(&r, &r, &n);
        if (add >= 0) {
            BigNumAddWord(&r, static_cast<uint32_t>(add));
        } else {
            BigNumSubWord(&r, static_cast<uint32_t>(-add));
        }
        return r;
    };
    auto pow2 = [](int e, int add) {
        BigNum r;
        BigNumInit(&r);
        BigNumSetBit(&r, e);
        if (add < 0) BigNumSubWord(&r, static_cast<uint32_t>(-add));
        return r;
    };
    std::vector<BigNum> v = {
        plus(0, 1),         plus(0, 2),        plus(0, 16),        plus(0, 17),
        plus(0, 31),        plus(0, 32),       plus(0, 33),        plus(1, -1),
        plus(1, -2),        plus(1, -16),      plus(1, 0),         plus(1, 1),
        plus(2, -1),        plus(2, 0),        plus(3, -1),        plus(7, 5),
        pow2(bits, -1),     pow2(bits - 1, 0), pow2(bits + 2, -1), pow2(bits + 3, 0),
        pow2(bits + 40, 0), pow2(5, -1),       pow2(64, -1),       pow2(bits - 5, -1),
    };
    BigNum neg = plus(0, 5);
    BigNumSetNegative(&neg, 1);
    v.push_back(neg);
    return v;
}

TEST(EcFast, FieldOperationsMatchOpenSsl) {
    for (const Curve& c : kCurves) {
        KitGroup k(c.id);
        ASSERT_TRUE(k.ok);
        Ctx ctx = NewCtx();
        const Bn p = ToBn(k.group.field);
        auto run = [&](auto tag) {
            constexpr int N = decltype(tag)::value;
            ecfield::Modulus<N> M;
            ecfield::u64 limbs[N];
            ASSERT_TRUE(ecfield::FromBigNum<N>(limbs, &k.group.field));
            ecfield::SetUp<N>(&M, limbs);
            // Edge values: 0, 1, 2, p − 1, p − 2, 2^(64N−1), all-ones low
            // limbs, and random values.
            std::vector<BigNum> vals = {Num(0), Num(1), Num(2)};
            BigNum t;
            BigNumInit(&t);
            BigNumCopy(&t, &k.group.field);
            BigNumSubWord(&t, 1);
            vals.push_back(t);
            BigNumSubWord(&t, 1);
            vals.push_back(t);
            BigNumInit(&t);
            BigNumSetBit(&t, 64 * N - 1);
            vals.push_back(t);
            BigNumInit(&t);
            BigNumSetBit(&t, 64 * (N - 1));
            BigNumSubWord(&t, 1);
            vals.push_back(t);
            for (int i = 0; i < 24; i++) {
                Bn r = NewBn();
                BN_rand_range(r.get(), p.get());
                vals.push_back(FromBn(r.get()));
            }
            for (const BigNum& a : vals) {
                for (const BigNum& b : vals) {
                    ecfield::u64 x[N], y[N], mx[N], my[N], out[N];
                    ASSERT_TRUE(ecfield::FromBigNum<N>(x, &a));
                    ASSERT_TRUE(ecfield::FromBigNum<N>(y, &b));
                    ecfield::ToMont<N>(mx, x, M);
                    ecfield::ToMont<N>(my, y, M);
                    Bn ba = ToBn(a), bb = ToBn(b), want = NewBn();
                    BigNum got;
                    ecfield::Mul<N>(out, mx, my, M);
                    ecfield::FromMont<N>(out, out, M);
                    ecfield::ToBigNum<N>(&got, out);
                    BN_mod_mul(want.get(), ba.get(), bb.get(), p.get(), ctx.get());
                    ASSERT_EQ(Hex(got), Hex(want.get())) << Hex(a) << " * " << Hex(b);
                    ecfield::Add<N>(out, x, y, M);
                    ecfield::ToBigNum<N>(&got, out);
                    BN_mod_add(want.get(), ba.get(), bb.get(), p.get(), ctx.get());
                    ASSERT_EQ(Hex(got), Hex(want.get())) << Hex(a) << " + " << Hex(b);
                    ecfield::Sub<N>(out, x, y, M);
                    ecfield::ToBigNum<N>(&got, out);
                    BN_mod_sub(want.get(), ba.get(), bb.get(), p.get(), ctx.get());
                    ASSERT_EQ(Hex(got), Hex(want.get())) << Hex(a) << " - " << Hex(b);
                }
                ecfield::u64 x[N], mx[N], out[N];
                ASSERT_TRUE(ecfield::FromBigNum<N>(x, &a));
                ecfield::ToMont<N>(mx, x, M);
                Bn ba = ToBn(a), want = NewBn();
                BigNum got;
                ecfield::Sqr<N>(out, mx, M);
                ecfield::FromMont<N>(out, out, M);
                ecfield::ToBigNum<N>(&got, out);
                BN_mod_sqr(want.get(), ba.get(), p.get(), ctx.get());
                EXPECT_EQ(Hex(got), Hex(want.get())) << Hex(a) << "^2";
                ecfield::Inv<N>(out, mx, M);
                ecfield::FromMont<N>(out, out, M);
                ecfield::ToBigNum<N>(&got, out);
                if (BigNumIsZero(&a)) {
                    EXPECT_TRUE(BigNumIsZero(&got));
                } else {
                    BN_mod_inverse(want.get(), ba.get(), p.get(), ctx.get());
                    EXPECT_EQ(Hex(got), Hex(want.get())) << Hex(a) << "^-1";
                }
                ecfield::Neg<N>(out, x, M);
                ecfield::ToBigNum<N>(&got, out);
                BN_mod_sub(want.get(), BnHex("0").get(), ba.get(), p.get(), ctx.get());
                EXPECT_EQ(Hex(got), Hex(want.get())) << "-" << Hex(a);
            }
        };
        if (c.id == EC_CURVE_P256) {
            run(std::integral_constant<int, 4>());
        } else {
            run(std::integral_constant<int, 6>());
        }
    }
}

TEST(EcFast, MultiplicationMatchesOpenSslAndTheGeneralCode) {
    for (const Curve& c : kCurves) {
        KitGroup k(c.id);
        ASSERT_TRUE(k.ok);
        OsslGroup g(EC_GROUP_new_by_curve_name(c.nid));
        const int bits = BigNumBits(&k.group.order);
        const BigNum seven = Num(7);
        EcPoint q;
        EcPointInit(&k.group, &q);
        ASSERT_EQ(EcPointMul(&k.group, &q, &seven, nullptr, nullptr), 1);
        OsslPoint oq = ToOsslPoint(g.get(), k.group, q);

        std::vector<BigNum> scalars = EdgeScalars(k.group.order, bits);
        for (int i = 0; i < 40; i++) {
            Bn r = NewBn();
            BN_rand_range(r.get(), EC_GROUP_get0_order(g.get()));
            scalars.push_back(FromBn(r.get()));
        }
        for (size_t i = 0; i < scalars.size(); i++) {
            const BigNum& s = scalars[i];
            const BigNum& u = scalars[(i * 7 + 3) % scalars.size()];
            const auto kg = KitMul(k.group, &s, nullptr, nullptr);
            ASSERT_EQ(kg.first, 1) << c.id << " " << Hex(s);
            EXPECT_EQ(kg.second, OsslMul(g.get(), &s, nullptr, nullptr)) << c.id << " " << Hex(s);
            const auto kq = KitMul(k.group, nullptr, &q, &s);
            ASSERT_EQ(kq.first, 1);
            EXPECT_EQ(kq.second, OsslMul(g.get(), nullptr, oq.get(), &s)) << c.id << " " << Hex(s);
            const auto both = KitMul(k.group, &u, &q, &s);
            ASSERT_EQ(both.first, 1);
            EXPECT_EQ(both.second, OsslMul(g.get(), &u, oq.get(), &s)) << c.id << " " << Hex(s);
        }

        // Zero scalars fail as they always have; a zero beside a non-zero one
        // does not.
        const BigNum zero = Num(0), one = Num(1);
        EXPECT_EQ(KitMul(k.group, &zero, nullptr, nullptr).first, 0);
        EXPECT_EQ(KitMul(k.group, &zero, &q, &zero).first, 0);
        EXPECT_EQ(KitMul(k.group, nullptr, &q, &zero).first, 0);
        EXPECT_EQ(KitMul(k.group, &zero, &q, &one).second, KitAffine(k.group, q));
        // A sum at infinity: Q = 7·G, so (n − 7)·G + Q is the point at
        // infinity.
        BigNum n7;
        BigNumInit(&n7);
        BigNumCopy(&n7, &k.group.order);
        BigNumSubWord(&n7, 7);
        const auto inf = KitMul(k.group, &n7, &q, &one);
        EXPECT_EQ(inf.first, 1);
        EXPECT_EQ(inf.second, Affine("inf", "inf"));
        // Q at infinity multiplies to infinity.
        EcPoint at_inf;
        EcPointInit(&k.group, &at_inf);
        ASSERT_EQ(EcPointMul(&k.group, &at_inf, &k.group.order, nullptr, nullptr), 1);
        EXPECT_EQ(KitMul(k.group, nullptr, &at_inf, &seven).second, Affine("inf", "inf"));
        EXPECT_EQ(KitMul(k.group, &one, &at_inf, &seven).second, KitAffine(k.group, k.generator));
    }
}

// A group whose generator is not the standard one multiplies it as any
// other point.
TEST(EcFast, OtherGeneratorIsMultipliedAsAPoint) {
    for (const Curve& c : kCurves) {
        KitGroup k(c.id);
        ASSERT_TRUE(k.ok);
        OsslGroup g(EC_GROUP_new_by_curve_name(c.nid));
        const BigNum three = Num(3);
        EcPoint g3;
        EcPointInit(&k.group, &g3);
        ASSERT_EQ(EcPointMul(&k.group, &g3, &three, nullptr, nullptr), 1);
        OsslPoint og3 = ToOsslPoint(g.get(), k.group, g3);
        ASSERT_EQ(EcGroupSetGenerator(&k.group, &g3, &k.group.order, &k.group.cofactor), 1);
        Bn r = NewBn();
        BN_rand_range(r.get(), EC_GROUP_get0_order(g.get()));
        const BigNum s = FromBn(r.get());
        const auto got = KitMul(k.group, &s, nullptr, nullptr);
        ASSERT_EQ(got.first, 1);
        EXPECT_EQ(got.second, OsslMul(g.get(), nullptr, og3.get(), &s)) << c.id;
    }
}

}  // namespace

// Another curve over P-256's prime (y² = x³ − 3x + 3, through (1, 1)) keeps
// the general code: its group order is not P-256's, so reducing a scalar
// modulo the standard order would give another point.
TEST(EcFast, OtherCurveOverTheSamePrimeKeepsTheGeneralCode) {
    KitGroup standard(EC_CURVE_P256);
    ASSERT_TRUE(standard.ok);
    EcGroup g;
    BigNum a, b = Num(3), one = Num(1);
    BigNumInit(&a);
    BigNumSub(&a, &standard.group.field, &b);  // p − 3
    ASSERT_EQ(EcGroupNewCurve(&g, &standard.group.field, &a, &b), &g);
    EcPoint gen, p, r, w;
    for (EcPoint* pt : {&gen, &p, &r, &w}) EcPointInit(&g, pt);
    g.generator = &gen;
    ASSERT_EQ(EcPointSetAffineCoordinates(&g, &p, &one, &one), 1);
    ASSERT_EQ(EcPointIsOnCurve(&g, &p), 1);
    ASSERT_EQ(EcGroupSetGenerator(&g, &p, &standard.group.order, &standard.group.cofactor), 1);
    BigNum s, five = Num(5);
    BigNumInit(&s);
    BigNumAdd(&s, &standard.group.order, &five);  // n + 5
    const EcPoint* pts[1] = {&p};
    const BigNum* scs[1] = {&s};
    ASSERT_EQ(EcPointMul(&g, &r, &s, nullptr, nullptr), 1);
    ASSERT_EQ(EcWnafMul(&g, &w, &s, 0, pts, scs), 1);
    EXPECT_EQ(KitAffine(g, r), KitAffine(g, w));
    ASSERT_EQ(EcPointMul(&g, &w, &five, nullptr, nullptr), 1);
    EXPECT_NE(KitAffine(g, r), KitAffine(g, w));
}
