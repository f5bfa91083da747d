// Pools and exponentiations on several threads at once: each thread keeps
// its own records, so results match a single thread's and nothing races.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "mont.h"
#include "randpool.h"

namespace {

// x^e mod m for a fixed odd m and a number x drawn from the thread's pool;
// the constant-time form checks the sliding-window one.
bool Work(int rounds) {
    RandPool pool{};
    BigNum m, x, e, r1, r2;
    for (BigNum* b : {&m, &x, &e, &r1, &r2}) BigNumInit(b);
    if (!BigNumRand(&m, 1024, 1, 1, &pool)) return false;
    for (int i = 0; i < rounds; i++) {
        if (!BigNumRandRange(&x, &m, &pool) || !BigNumPseudoRand(&e, 512, 0, 0, &pool)) {
            return false;
        }
        if (!BigNumModExpMont(&r1, &x, &e, &m, nullptr)) return false;
        e.flags |= BIGNUM_FLG_CONSTTIME;
        if (!BigNumModExpMont(&r2, &x, &e, &m, nullptr)) return false;
        e.flags &= ~BIGNUM_FLG_CONSTTIME;
        if (BigNumCmp(&r1, &r2) != 0) return false;
    }
    return true;
}

TEST(RandPoolThreads, PoolsAndExponentiationsOnManyThreads) {
    constexpr int kThreads = 4;
    std::vector<int> ok(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&ok, t] { ok[t] = Work(4) ? 1 : 0; });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; t++) EXPECT_EQ(ok[t], 1) << t;
}

}  // namespace
