// Curve and type-1 RSA operations beside OpenSSL in the same run: k·G and
// u1·G + u2·Q on P-256 and P-384, ECDSA sign and verify on P-256, the
// RSA-2048 private operation and RSA-2048 key generation.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <benchmark/benchmark.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/ecdsa.h>
#include <openssl/obj_mac.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "curve_key_pair.h"
#include "ecckey.h"
#include "rsa1.h"

namespace {

using benchkit::Curve;
using bignum_test::ToBn;

Curve& P256() {
    static Curve c(256, NID_X9_62_prime256v1);
    return c;
}
Curve& P384() {
    static Curve c(384, NID_secp384r1);
    return c;
}
Curve& ByArg(int64_t a) { return a == 256 ? P256() : P384(); }

void BM_KitMulG(benchmark::State& state) {
    Curve& c = ByArg(state.range(0));
    EcPoint r;
    EcPointInit(&c.group, &r);
    for (auto _ : state)
        benchmark::DoNotOptimize(EcPointMul(&c.group, &r, &c.k1, nullptr, nullptr));
}
void BM_OpenSslMulG(benchmark::State& state) {
    Curve& c = ByArg(state.range(0));
    EC_POINT* r = EC_POINT_new(c.og);
    const bignum_test::Bn k = ToBn(c.k1);
    BN_CTX* ctx = BN_CTX_new();
    for (auto _ : state)
        benchmark::DoNotOptimize(EC_POINT_mul(c.og, r, k.get(), nullptr, nullptr, ctx));
    BN_CTX_free(ctx);
    EC_POINT_free(r);
}
void BM_KitMulTwo(benchmark::State& state) {
    Curve& c = ByArg(state.range(0));
    EcPoint r;
    EcPointInit(&c.group, &r);
    for (auto _ : state) benchmark::DoNotOptimize(EcPointMul(&c.group, &r, &c.k1, &c.q, &c.k2));
}
void BM_OpenSslMulTwo(benchmark::State& state) {
    Curve& c = ByArg(state.range(0));
    EC_POINT* r = EC_POINT_new(c.og);
    const bignum_test::Bn a = ToBn(c.k1), b = ToBn(c.k2);
    BN_CTX* ctx = BN_CTX_new();
    const EC_POINT* q = EC_KEY_get0_public_key(c.ok);
    for (auto _ : state) benchmark::DoNotOptimize(EC_POINT_mul(c.og, r, a.get(), q, b.get(), ctx));
    BN_CTX_free(ctx);
    EC_POINT_free(r);
}
BENCHMARK(BM_KitMulG)->Arg(256)->Arg(384);
BENCHMARK(BM_OpenSslMulG)->Arg(256)->Arg(384);
BENCHMARK(BM_KitMulTwo)->Arg(256)->Arg(384);
BENCHMARK(BM_OpenSslMulTwo)->Arg(256)->Arg(384);

const uint8_t kDigest[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                             17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

void BM_KitEcdsaSign(benchmark::State& state) {
    Curve& c = P256();
    BigNum r, s;
    BigNumInit(&r);
    BigNumInit(&s);
    for (auto _ : state) benchmark::DoNotOptimize(EcdsaSignBlock(kDigest, 32, &s, &r, &c.key));
}
void BM_OpenSslEcdsaSign(benchmark::State& state) {
    Curve& c = P256();
    for (auto _ : state) ECDSA_SIG_free(ECDSA_do_sign(kDigest, 32, c.ok));
}
void BM_KitEcdsaVerify(benchmark::State& state) {
    Curve& c = P256();
    BigNum r, s;
    BigNumInit(&r);
    BigNumInit(&s);
    EcdsaSignBlock(kDigest, 32, &s, &r, &c.key);
    for (auto _ : state) benchmark::DoNotOptimize(EcdsaVerifyBlock(kDigest, 32, &r, &s, &c.key));
}
void BM_OpenSslEcdsaVerify(benchmark::State& state) {
    Curve& c = P256();
    ECDSA_SIG* sig = ECDSA_do_sign(kDigest, 32, c.ok);
    for (auto _ : state) benchmark::DoNotOptimize(ECDSA_do_verify(kDigest, 32, sig, c.ok));
    ECDSA_SIG_free(sig);
}
BENCHMARK(BM_KitEcdsaSign);
BENCHMARK(BM_OpenSslEcdsaSign);
BENCHMARK(BM_KitEcdsaVerify);
BENCHMARK(BM_OpenSslEcdsaVerify);

struct Rsa2048 {
    BigNum nums[8];
    RsaKey key;
    RSA* rsa;
    Rsa2048() {
        for (BigNum& b : nums) BigNumInit(&b);
        key = RsaKey{&nums[0], &nums[1], &nums[2], &nums[3], &nums[4],
                     &nums[5], &nums[6], &nums[7], 1,        0};
        RandPool pool{};
        RsaGenerateKey(&key, 2048, 0, &pool);
        rsa = RSA_new();
        RSA_set0_key(rsa, ToBn(nums[0]).release(), ToBn(nums[1]).release(),
                     ToBn(nums[2]).release());
        RSA_set0_factors(rsa, ToBn(nums[3]).release(), ToBn(nums[4]).release());
        RSA_set0_crt_params(rsa, ToBn(nums[5]).release(), ToBn(nums[6]).release(),
                            ToBn(nums[7]).release());
        // Ours has no blinding; OpenSSL blinds private operations unless told
        // not to, which would add a modular inversion and two
        // multiplications to every call.
        RSA_blinding_off(rsa);
    }
};

Rsa2048& Rsa() {
    static Rsa2048 r;
    return r;
}

void BM_KitRsa2048Private(benchmark::State& state) {
    Rsa2048& k = Rsa();
    uint8_t in[256] = {'t', 'e', 'x', 't'}, out[256];
    for (auto _ : state) benchmark::DoNotOptimize(RsaPrivateEncryptBlock(4, in, out, &k.key));
}
// Both run the CRT private operation without blinding. Ours pads the 4-byte
// text to the block first, OpenSSL takes the block unpadded and checks its
// result with the public exponent (a short exponentiation) before returning.
void BM_OpenSslRsa2048Private(benchmark::State& state) {
    Rsa2048& k = Rsa();
    if (RSA_test_flags(k.rsa, RSA_FLAG_NO_BLINDING) == 0) {
        state.SkipWithError("OpenSSL still blinds");
        return;
    }
    uint8_t in[256] = {'t', 'e', 'x', 't'}, out[256];
    for (auto _ : state)
        benchmark::DoNotOptimize(RSA_private_encrypt(256, in, out, k.rsa, RSA_NO_PADDING));
}
void BM_KitRsa2048KeyGen(benchmark::State& state) {
    std::vector<uint8_t> pub(600), priv(2400);
    for (auto _ : state)
        benchmark::DoNotOptimize(RsaGenerateKeyPair(2048, 0, pub.data(), priv.data()));
}
void BM_OpenSslRsa2048KeyGen(benchmark::State& state) {
    BIGNUM* e = BN_new();
    BN_set_word(e, 65537);
    for (auto _ : state) {
        RSA* r = RSA_new();
        benchmark::DoNotOptimize(RSA_generate_key_ex(r, 2048, e, nullptr));
        RSA_free(r);
    }
    BN_free(e);
}
BENCHMARK(BM_KitRsa2048Private);
BENCHMARK(BM_OpenSslRsa2048Private);

// Key generation time varies with how far the prime search has to go, so
// each side runs as many single generations and reports their spread. The
// work per candidate differs: ours tests a 1024-bit prime candidate with 3
// Miller-Rabin rounds (the usual table by size), OpenSSL 3 with 64, and
// OpenSSL also checks the finished key; the ratio includes that difference.
double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }
void KeyGenRuns(benchmark::internal::Benchmark* b) {
    b->Iterations(1)
        ->Repetitions(25)
        ->ComputeStatistics("min", Min)
        ->ComputeStatistics("max", Max)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_KitRsa2048KeyGen)->Apply(KeyGenRuns);
BENCHMARK(BM_OpenSslRsa2048KeyGen)->Apply(KeyGenRuns);

}  // namespace
