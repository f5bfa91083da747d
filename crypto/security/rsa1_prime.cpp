// Probable primes for type-1 keys: a sieve over the first 2,048 primes with
// an incremented offset, then Miller-Rabin (FIPS 186-4, C.3.1).
#include <array>
#include <cstdint>

#include "mont.h"
#include "rsa1.h"

namespace {

constexpr int kSievePrimes = 2048;
constexpr int kSieveLimit = 17864;

constexpr std::array<uint16_t, kSievePrimes> MakePrimes() {
    std::array<bool, kSieveLimit> composite{};
    std::array<uint16_t, kSievePrimes> out{};
    int count = 0;
    for (int i = 2; i < kSieveLimit && count < kSievePrimes; i++) {
        if (composite[i]) continue;
        out[count++] = static_cast<uint16_t>(i);
        for (int j = i * i; j < kSieveLimit; j += i) composite[j] = true;
    }
    return out;
}

constexpr std::array<uint16_t, kSievePrimes> kPrimes = MakePrimes();
static_assert(kPrimes[kSievePrimes - 1] == 17863);

int ChecksForBits(int b) {
    if (b >= 1300) return 2;
    if (b >= 850) return 3;
    if (b >= 650) return 4;
    if (b >= 550) return 5;
    if (b >= 450) return 6;
    if (b >= 400) return 7;
    if (b >= 350) return 8;
    if (b >= 300) return 9;
    if (b >= 250) return 12;
    if (b >= 200) return 15;
    if (b >= 150) return 18;
    return 27;
}

}  // namespace

int BigNumIsPrime(const BigNum* a_in, int checks, RandPool* pool) {
    BigNum a, a1, t, w;
    for (BigNum* b : {&a, &a1, &t, &w}) BigNumInit(b);
    if (BigNumCopy(&a, a_in) == nullptr) return -1;
    a.neg = 0;
    if (BigNumBits(&a) <= 1) return 0;
    if (!BigNumIsOdd(&a)) return (a.top == 1 && a.d[0] == 2) ? 1 : 0;
    if (a.top == 1 && a.d[0] == 3) return 1;
    if (checks == 0) checks = ChecksForBits(BigNumBits(&a));
    if (BigNumCopy(&a1, &a) == nullptr || !BigNumSubWord(&a1, 1)) return -1;
    int s = 1;
    while (!BigNumIsBitSet(&a1, s)) s++;
    if (!BigNumRShift(&t, &a1, s)) return -1;
    MontCtx mont;
    MontCtxInit(&mont);
    if (!MontCtxSet(&mont, &a)) return -1;
    for (int i = 0; i < checks; i++) {
        if (!BigNumPseudoRandRange(&w, &a1, pool) || !BigNumAddWord(&w, 1)) return -1;
        if (!BigNumModExpMont(&w, &w, &t, &a, &mont)) return -1;
        if (BigNumIsOne(&w) || BigNumCmp(&w, &a1) == 0) continue;
        bool passed = false;
        for (int j = 1; j < s; j++) {
            if (!BigNumModMul(&w, &w, &w, &a)) return -1;
            if (BigNumCmp(&w, &a1) == 0) {
                passed = true;
                break;
            }
            if (BigNumIsOne(&w)) return 0;
        }
        if (!passed) return 0;
    }
    return 1;
}

int BigNumGeneratePrime(BigNum* r, int bits, RandPool* pool) {
    uint16_t mods[kSievePrimes];
    constexpr uint32_t kMaxDelta = 0xFFFFFFFFu - 17863u;
    for (;;) {
        if (!BigNumRand(r, bits, 1, 1, pool)) return 0;
        for (int i = 1; i < kSievePrimes; i++)
            mods[i] = static_cast<uint16_t>(BigNumModWord(r, kPrimes[i]));
        uint32_t delta = 0;
        bool found = false;
        while (!found) {
            found = true;
            for (int i = 1; i < kSievePrimes; i++) {
                if ((mods[i] + delta) % kPrimes[i] <= 1) {
                    found = false;
                    break;
                }
            }
            if (!found) {
                delta += 2;
                if (delta > kMaxDelta) break;
            }
        }
        if (!found) continue;
        if (!BigNumAddWord(r, delta)) return 0;
        const int rc = BigNumIsPrime(r, ChecksForBits(BigNumBits(r)), pool);
        if (rc < 0) return 0;
        if (rc == 1) return 1;
    }
}
