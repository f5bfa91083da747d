// Modular exponentiation and RSA private operations of the big numbers,
// beside OpenSSL's BN_mod_exp_mont and RSA private operation in the same run.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <benchmark/benchmark.h>
#include <openssl/bn.h>
#include <openssl/rsa.h>

#include <cstring>
#include <random>
#include <vector>

#include "bignum.h"
#include "mont.h"
#include "bignum_test_operands.h"
#include "tsmallrsa.h"

namespace {

BigNum RandomNumber(std::mt19937_64& rng, int bits, bool odd) {
    BigNum r;
    BigNumInit(&r);
    const int words = (bits + 31) / 32;
    for (int i = 0; i < words; i++) r.d[i] = static_cast<uint32_t>(rng());
    const int topbits = bits - 32 * (words - 1);
    if (topbits < 32) r.d[words - 1] &= (1u << topbits) - 1;
    r.d[words - 1] |= 1u << (topbits - 1);
    if (odd) r.d[0] |= 1;
    r.top = words;
    return r;
}

using bignum_test::ToBn;

struct ExpOperands {
    BigNum a, p, m;
};

ExpOperands MakeOperands(int bits) {
    std::mt19937_64 rng(bits);
    ExpOperands o{RandomNumber(rng, bits - 1, false), RandomNumber(rng, bits, false),
                  RandomNumber(rng, bits, true)};
    return o;
}

void BM_ModExp(benchmark::State& state) {
    ExpOperands o = MakeOperands(static_cast<int>(state.range(0)));
    BigNum r;
    BigNumInit(&r);
    MontCtx mont;
    MontCtxInit(&mont);
    MontCtxSet(&mont, &o.m);
    for (auto _ : state) {
        BigNumModExpMont(&r, &o.a, &o.p, &o.m, &mont);
        benchmark::DoNotOptimize(r);
    }
}

void BM_ModExpConstTime(benchmark::State& state) {
    ExpOperands o = MakeOperands(static_cast<int>(state.range(0)));
    o.p.flags |= BIGNUM_FLG_CONSTTIME;
    BigNum r;
    BigNumInit(&r);
    MontCtx mont;
    MontCtxInit(&mont);
    MontCtxSet(&mont, &o.m);
    for (auto _ : state) {
        BigNumModExpMontConstTime(&r, &o.a, &o.p, &o.m, &mont);
        benchmark::DoNotOptimize(r);
    }
}

void OpenSslModExp(benchmark::State& state, bool consttime) {
    ExpOperands o = MakeOperands(static_cast<int>(state.range(0)));
    const bignum_test::Bn ha = ToBn(o.a), hp = ToBn(o.p), hm = ToBn(o.m), hr = bignum_test::NewBn();
    BIGNUM *a = ha.get(), *p = hp.get(), *m = hm.get(), *r = hr.get();
    BN_CTX* ctx = BN_CTX_new();
    BN_MONT_CTX* mont = BN_MONT_CTX_new();
    BN_MONT_CTX_set(mont, m, ctx);
    for (auto _ : state) {
        if (consttime) {
            BN_mod_exp_mont_consttime(r, a, p, m, ctx, mont);
        } else {
            BN_mod_exp_mont(r, a, p, m, ctx, mont);
        }
        benchmark::DoNotOptimize(r);
    }
    BN_MONT_CTX_free(mont);
    BN_CTX_free(ctx);
}

void BM_OpenSsl_ModExp(benchmark::State& state) { OpenSslModExp(state, false); }
void BM_OpenSsl_ModExpConstTime(benchmark::State& state) { OpenSslModExp(state, true); }

BENCHMARK(BM_ModExp)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenSsl_ModExp)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModExpConstTime)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenSsl_ModExpConstTime)
    ->Arg(1024)
    ->Arg(2048)
    ->Arg(4096)
    ->Unit(benchmark::kMicrosecond);

// One 2048-bit key shared by the RSA private-operation benchmarks.
struct RsaKey {
    RSA* rsa = nullptr;
    BigNum n, p, q, dmp1, dmq1, iqmp;
    RsaKey() {
        rsa = RSA_new();
        BIGNUM* e = BN_new();
        BN_set_word(e, 65537);
        RSA_generate_key_ex(rsa, 2048, e, nullptr);
        BN_free(e);
        auto from = [](const BIGNUM* b) {
            std::vector<uint8_t> buf(BN_num_bytes(b));
            BN_bn2bin(b, buf.data());
            BigNum r;
            BigNumInit(&r);
            BigNumFromBytes(buf.data(), static_cast<int>(buf.size()), &r);
            return r;
        };
        n = from(RSA_get0_n(rsa));
        p = from(RSA_get0_p(rsa));
        q = from(RSA_get0_q(rsa));
        dmp1 = from(RSA_get0_dmp1(rsa));
        dmq1 = from(RSA_get0_dmq1(rsa));
        iqmp = from(RSA_get0_iqmp(rsa));
        for (BigNum* s : {&p, &q, &dmp1, &dmq1}) s->flags |= BIGNUM_FLG_CONSTTIME;
    }
    static const RsaKey& Get() {
        static RsaKey key;
        return key;
    }
};

// m = c^d mod n by the Chinese remainder theorem, on the kit's numbers with
// the constant-time forms, as the kit's RSA runs its private operation.
void CrtPrivate(const RsaKey& k, BigNum* m, const BigNum* c) {
    BigNum cp, cq, mp, mq, h;
    for (BigNum* x : {&cp, &cq, &mp, &mq, &h}) {
        BigNumInit(x);
        x->flags |= BIGNUM_FLG_CONSTTIME;
    }
    BigNumNnMod(&cp, c, &k.p);
    BigNumNnMod(&cq, c, &k.q);
    BigNumModExpMont(&mp, &cp, &k.dmp1, &k.p, nullptr);
    BigNumModExpMont(&mq, &cq, &k.dmq1, &k.q, nullptr);
    BigNumSub(&h, &mp, &mq);
    BigNumModMul(&h, &h, &k.iqmp, &k.p);
    BigNumMul(m, &h, &k.q);
    BigNumAdd(m, m, &mq);
}

void BM_RsaPrivateCrt2048(benchmark::State& state) {
    const RsaKey& k = RsaKey::Get();
    std::mt19937_64 rng(7);
    BigNum c = RandomNumber(rng, 2000, false), m;
    BigNumInit(&m);
    for (auto _ : state) {
        CrtPrivate(k, &m, &c);
        benchmark::DoNotOptimize(m);
    }
}

void BM_OpenSsl_RsaPrivate2048(benchmark::State& state) {
    const RsaKey& k = RsaKey::Get();
    std::vector<uint8_t> in(256, 0x55), out(256);
    in[0] = 0x01;
    for (auto _ : state) {
        RSA_private_decrypt(256, in.data(), out.data(), k.rsa, RSA_NO_PADDING);
        benchmark::DoNotOptimize(out.data());
    }
}

BENCHMARK(BM_RsaPrivateCrt2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenSsl_RsaPrivate2048)->Unit(benchmark::kMicrosecond);

// The small RSA's own private block at its largest size (1,024 bits) beside
// OpenSSL's private operation on the same key.
struct SmallKey {
    uint8_t pub[SMALLRSA_PUBLIC_KEY_SIZE], priv[SMALLRSA_PRIVATE_KEY_SIZE];
    RSA* rsa = nullptr;
    SmallKey() {
        SmallRsaGenerateKeyPair(1024, 0, pub, priv);
        BIGNUM* fields[8];
        const int off[8] = {
            SMALLRSA_OFF_MODULUS, SMALLRSA_OFF_EXPONENT, SMALLRSA_OFF_PRIVATE_EXPONENT,
            SMALLRSA_OFF_PRIME1,  SMALLRSA_OFF_PRIME2,   SMALLRSA_OFF_EXP1,
            SMALLRSA_OFF_EXP2,    SMALLRSA_OFF_COEF};
        for (int i = 0; i < 8; i++) {
            fields[i] = BN_bin2bn(priv + off[i], i < 3 ? 128 : 64, nullptr);
        }
        rsa = RSA_new();
        RSA_set0_key(rsa, fields[0], fields[1], fields[2]);
        RSA_set0_factors(rsa, fields[3], fields[4]);
        RSA_set0_crt_params(rsa, fields[5], fields[6], fields[7]);
    }
    static const SmallKey& Get() {
        static SmallKey key;
        return key;
    }
};

void BM_SmallRsaPrivate1024(benchmark::State& state) {
    const SmallKey& k = SmallKey::Get();
    uint8_t in[128], out[128];
    std::memset(in, 0x55, sizeof(in));
    in[0] = 0x01;
    uint32_t len = 0;
    for (auto _ : state) {
        SmallRsaPrivateBlock(out, &len, in, sizeof(in), k.priv);
        benchmark::DoNotOptimize(out);
    }
}

void BM_OpenSsl_RsaPrivate1024(benchmark::State& state) {
    const SmallKey& k = SmallKey::Get();
    uint8_t in[128], out[128];
    std::memset(in, 0x55, sizeof(in));
    in[0] = 0x01;
    for (auto _ : state) {
        RSA_private_decrypt(128, in, out, k.rsa, RSA_NO_PADDING);
        benchmark::DoNotOptimize(out);
    }
}

BENCHMARK(BM_SmallRsaPrivate1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenSsl_RsaPrivate1024)->Unit(benchmark::kMicrosecond);

}  // namespace
