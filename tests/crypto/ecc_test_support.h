// What the curve tests share: OpenSSL groups and points held by unique
// pointers, a kit group with its generator, small numbers, and a kit point
// carried over to OpenSSL by its affine coordinates.
#pragma once

#include <gtest/gtest.h>
#include <openssl/ec.h>

#include <memory>

#include "bignum_test_operands.h"
#include "ecgroup.h"

namespace ecc_test {

using namespace bignum_test;

struct GroupFree {
    void operator()(EC_GROUP* g) const { EC_GROUP_free(g); }
};
struct PointFree {
    void operator()(EC_POINT* p) const { EC_POINT_free(p); }
};
using OsslGroup = std::unique_ptr<EC_GROUP, GroupFree>;
using OsslPoint = std::unique_ptr<EC_POINT, PointFree>;

// A group of the kit with its generator storage.
struct KitGroup {
    EcGroup group;
    EcPoint generator;
    bool ok;
    explicit KitGroup(int id) { ok = EcGroupByCurveId(&group, id, &generator) != nullptr; }
};

inline BigNum Num(uint32_t w) {
    BigNum r;
    BigNumInit(&r);
    BigNumSetWord(&r, w);
    return r;
}

inline OsslPoint ToOsslPoint(const EC_GROUP* g, const EcGroup& kg, const EcPoint& p) {
    BigNum x, y;
    BigNumInit(&x);
    BigNumInit(&y);
    EXPECT_EQ(EcPointGetAffineCoordinates(&kg, &p, &x, &y), 1);
    OsslPoint r(EC_POINT_new(g));
    Bn bx = ToBn(x), by = ToBn(y);
    EXPECT_EQ(EC_POINT_set_affine_coordinates(g, r.get(), bx.get(), by.get(), nullptr), 1);
    return r;
}

}  // namespace ecc_test
