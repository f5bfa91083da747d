// P-256 and P-384 point multiplication and ECDSA beside OpenSSL in the same
// run: k·G, k·Q, u1·G + u2·Q, signing and verifying one 32-byte block. The
// general windowed-NAF multiplication (EcWnafMul, the code every curve had
// before the 64-bit-limb fields) runs too, as the earlier figure.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <benchmark/benchmark.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/ecdsa.h>
#include <openssl/obj_mac.h>

#include <vector>

#include "curve_key_pair.h"
#include "ecckey.h"

namespace {

using benchkit::Curve;
using bignum_test::ToBn;

Curve& ByBits(int64_t bits) {
    static Curve p256(256, NID_X9_62_prime256v1);
    static Curve p384(384, NID_secp384r1);
    return bits == 256 ? p256 : p384;
}

// What is multiplied: 0 k·G, 1 k·Q, 2 u1·G + u2·Q.
struct Operands {
    const BigNum* g;
    const EcPoint* p;
    const BigNum* ps;
};

Operands Pick(Curve& c, int64_t what) {
    switch (what) {
        case 0:
            return {&c.k1, nullptr, nullptr};
        case 1:
            return {nullptr, &c.q, &c.k2};
        default:
            return {&c.k1, &c.q, &c.k2};
    }
}

void BM_KitMul(benchmark::State& state) {
    Curve& c = ByBits(state.range(0));
    const Operands o = Pick(c, state.range(1));
    EcPoint r;
    EcPointInit(&c.group, &r);
    for (auto _ : state) benchmark::DoNotOptimize(EcPointMul(&c.group, &r, o.g, o.p, o.ps));
}

void BM_WnafMul(benchmark::State& state) {
    Curve& c = ByBits(state.range(0));
    const Operands o = Pick(c, state.range(1));
    const EcPoint* pts[1] = {o.p};
    const BigNum* scs[1] = {o.ps};
    EcPoint r;
    EcPointInit(&c.group, &r);
    for (auto _ : state)
        benchmark::DoNotOptimize(EcWnafMul(&c.group, &r, o.g, o.p ? 1 : 0, pts, scs));
}

void BM_OpenSslMul(benchmark::State& state) {
    Curve& c = ByBits(state.range(0));
    const Operands o = Pick(c, state.range(1));
    EC_POINT* r = EC_POINT_new(c.og);
    const bignum_test::Bn g = o.g ? ToBn(*o.g) : bignum_test::Bn();
    const bignum_test::Bn ps = o.ps ? ToBn(*o.ps) : bignum_test::Bn();
    const EC_POINT* q = o.p ? EC_KEY_get0_public_key(c.ok) : nullptr;
    BN_CTX* ctx = BN_CTX_new();
    for (auto _ : state) benchmark::DoNotOptimize(EC_POINT_mul(c.og, r, g.get(), q, ps.get(), ctx));
    BN_CTX_free(ctx);
    EC_POINT_free(r);
}

#define MUL_ARGS ArgsProduct({{256, 384}, {0, 1, 2}})
BENCHMARK(BM_KitMul)->MUL_ARGS;
BENCHMARK(BM_WnafMul)->MUL_ARGS;
BENCHMARK(BM_OpenSslMul)->MUL_ARGS;

const uint8_t kBlock[48] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                            17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                            33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48};

uint32_t BlockLen(int64_t bits) { return static_cast<uint32_t>(bits / 8); }

void BM_KitSign(benchmark::State& state) {
    Curve& c = ByBits(state.range(0));
    BigNum r, s;
    BigNumInit(&r);
    BigNumInit(&s);
    for (auto _ : state)
        benchmark::DoNotOptimize(EcdsaSignBlock(kBlock, BlockLen(state.range(0)), &s, &r, &c.key));
}

void BM_OpenSslSign(benchmark::State& state) {
    Curve& c = ByBits(state.range(0));
    const int len = static_cast<int>(BlockLen(state.range(0)));
    for (auto _ : state) ECDSA_SIG_free(ECDSA_do_sign(kBlock, len, c.ok));
}

void BM_KitVerify(benchmark::State& state) {
    Curve& c = ByBits(state.range(0));
    const uint32_t len = BlockLen(state.range(0));
    BigNum r, s;
    BigNumInit(&r);
    BigNumInit(&s);
    EcdsaSignBlock(kBlock, len, &s, &r, &c.key);
    for (auto _ : state) benchmark::DoNotOptimize(EcdsaVerifyBlock(kBlock, len, &r, &s, &c.key));
}

void BM_OpenSslVerify(benchmark::State& state) {
    Curve& c = ByBits(state.range(0));
    const int len = static_cast<int>(BlockLen(state.range(0)));
    ECDSA_SIG* sig = ECDSA_do_sign(kBlock, len, c.ok);
    for (auto _ : state) benchmark::DoNotOptimize(ECDSA_do_verify(kBlock, len, sig, c.ok));
    ECDSA_SIG_free(sig);
}

BENCHMARK(BM_KitSign)->Arg(256)->Arg(384);
BENCHMARK(BM_OpenSslSign)->Arg(256)->Arg(384);
BENCHMARK(BM_KitVerify)->Arg(256)->Arg(384);
BENCHMARK(BM_OpenSslVerify)->Arg(256)->Arg(384);

}  // namespace
