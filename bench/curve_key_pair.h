// One key on one curve, in the crypto kit and in OpenSSL, with two random
// scalars below the group order: what the curve benchmarks multiply, sign
// and verify with on both sides.
#pragma once

#ifndef OPENSSL_SUPPRESS_DEPRECATED
#define OPENSSL_SUPPRESS_DEPRECATED
#endif
#include <openssl/bn.h>
#include <openssl/ec.h>

#include "ecckey.h"
#include "bignum_test_operands.h"

namespace benchkit {

struct Curve {
    EcKey key;
    EcGroup group;
    EcPoint gen, q;
    BigNum d, k1, k2;
    EC_GROUP* og;
    EC_KEY* ok;
    explicit Curve(int bits, int nid) {
        BigNumInit(&d);
        EcKeyInit(&key, &group);
        EcKeySetCurveId(&key, EccCurveIdOfBits(bits), &gen);
        EcPointInit(&group, &q);
        key.pub_key = &q;
        key.priv_key = &d;
        EcKeyGenerate(&key);
        og = EC_GROUP_new_by_curve_name(nid);
        ok = EC_KEY_new_by_curve_name(nid);
        const bignum_test::Bn bd = bignum_test::ToBn(d);
        EC_KEY_set_private_key(ok, bd.get());
        EC_POINT* pub = EC_POINT_new(og);
        EC_POINT_mul(og, pub, bd.get(), nullptr, nullptr, nullptr);
        EC_KEY_set_public_key(ok, pub);
        EC_POINT_free(pub);
        const bignum_test::Bn r = bignum_test::NewBn();
        BN_rand_range(r.get(), EC_GROUP_get0_order(og));
        k1 = bignum_test::FromBn(r.get());
        BN_rand_range(r.get(), EC_GROUP_get0_order(og));
        k2 = bignum_test::FromBn(r.get());
    }
};

}  // namespace benchkit
