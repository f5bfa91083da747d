// The P-256 and P-384 generator tables are built on first use: threads that
// all sign and verify at once from a cold start must each get the same
// signature, and the build must not race.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ecckey.h"

namespace {

// Signs with the fixed key d = 7 and nonce k = 11 on one curve, checks the
// signature with the kit's verifier and gives back its r.
bool SignFixed(int bits, BigNum* r_out) {
    EcKey key;
    EcGroup group;
    EcPoint gen, q;
    BigNum d, k, r, s;
    for (BigNum* b : {&d, &k, &r, &s}) BigNumInit(b);
    if (EcKeyInit(&key, &group) == nullptr) return false;
    if (EcKeySetCurveId(&key, EccCurveIdOfBits(bits), &gen) == nullptr) return false;
    if (EcPointInit(&group, &q) == nullptr) return false;
    BigNumSetWord(&d, 7);
    BigNumSetWord(&k, 11);
    key.priv_key = &d;
    key.pub_key = &q;
    if (!EcPointMul(&group, &q, &d, nullptr, nullptr)) return false;
    const uint8_t block[32] = {1, 2, 3, 4, 5, 6, 7, 8};
    if (!EcdsaSignBlockWithNonce(block, sizeof(block), &k, &s, &r, &key)) return false;
    if (EcdsaVerifyBlock(block, sizeof(block), &r, &s, &key) != 1) return false;
    return BigNumCopy(r_out, &r) != nullptr;
}

TEST(EccThreads, FirstSignaturesOnManyThreadsAgree) {
    constexpr int kThreads = 6;
    for (int bits : {256, 384}) {
        std::vector<BigNum> rs(kThreads);
        std::vector<int> ok(kThreads, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; t++) {
            BigNumInit(&rs[t]);
            threads.emplace_back([&, t] { ok[t] = SignFixed(bits, &rs[t]) ? 1 : 0; });
        }
        for (std::thread& th : threads) th.join();
        for (int t = 0; t < kThreads; t++) {
            EXPECT_EQ(ok[t], 1) << bits << " thread " << t;
            EXPECT_EQ(BigNumCmp(&rs[t], &rs[0]), 0) << bits << " thread " << t;
        }
    }
}

}  // namespace
