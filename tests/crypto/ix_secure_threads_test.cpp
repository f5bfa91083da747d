// IX secure values from several threads at once: the tables and the keyed
// Blowfish context are shared and only read, each call has its own work areas;
// a re-key replaces the context under running calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "feature/iximplv2.h"
#include "ixkey.h"

namespace {

// One secure value through the codec and back; false when it does not come
// back whole.
bool RoundTrip(CIXCommon& ix, const std::string& value) {
    char text[256];
    DWORD written = 0, needed = 0, fatal = 0;
    BYTE back[128];
    WORD length = 0;
    return ix.IXTryEncode((const BYTE*)value.data(), (WORD)value.size(), TRUE, TRUE, FALSE, text,
                          sizeof(text), &written, &needed, &fatal) &&
           ix.IXDecode(text, written, TRUE, TRUE, FALSE, back, sizeof(back), &length) &&
           std::string((const char*)back, length) == value;
}

TEST(IXSecureThreadsTest, ConcurrentEncodeAndDecodeAgree) {
    IXKeyInit();
    constexpr int kThreads = 4;
    constexpr int kValues = 400;
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            CIXCommon ix;
            for (int i = 0; i < kValues; ++i) {
                std::string value =
                    "t" + std::to_string(t) + "|" + std::string((size_t)i % 40, 'v');
                if (!RoundTrip(ix, value)) ++failures[(size_t)t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[(size_t)t], 0) << "thread " << t;
}

// Re-keys while other threads encipher and decipher: the key text stays the
// same, so every value comes back, and each replaced context is freed once
// no call can use it (the sanitizers catch a context freed too early): at
// most the current context and the one being replaced are alive at any time,
// and only the current one after the re-keys.
TEST(IXSecureThreadsTest, ReKeyingFreesReplacedContextsWhileCallsRun) {
    IXKeyInit();
    ASSERT_TRUE(IXSetKey(nullptr));
    constexpr int kThreads = 3;
    constexpr int kReKeys = 500;
    std::atomic<bool> stop{false};
    std::atomic<int> running{0};
    std::vector<int> failures(kThreads, 0);
    std::vector<size_t> mostAlive(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &stop, &running, &failures, &mostAlive] {
            CIXCommon ix;
            for (int i = 0; !stop.load(); ++i) {
                if (!RoundTrip(ix, "value " + std::to_string(i % 97))) ++failures[(size_t)t];
                mostAlive[(size_t)t] = std::max(mostAlive[(size_t)t], IXKeyContextsAlive());
                if (i == 0) ++running;
            }
        });
    }
    // The re-keys start once every thread is under way.
    while (running.load() < kThreads) std::this_thread::yield();
    int refused = 0;
    for (int i = 0; i < kReKeys; ++i)
        if (!IXSetKey(nullptr)) ++refused;
    stop = true;
    for (auto& th : threads) th.join();
    EXPECT_EQ(refused, 0);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[(size_t)t], 0) << "thread " << t;
        EXPECT_LE(mostAlive[(size_t)t], 2u) << "thread " << t;
    }
    EXPECT_EQ(IXKeyContextsAlive(), 1u);
}

}  // namespace
