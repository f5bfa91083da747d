// IX secure values from several threads at once: the tables and the keyed
// Blowfish context are shared and only read, each call has its own work areas.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "feature/iximplv2.h"
#include "ixkey.h"

namespace {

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
                char text[256];
                DWORD written = 0, needed = 0, fatal = 0;
                BYTE back[128];
                WORD length = 0;
                if (!ix.IXTryEncode((const BYTE*)value.data(), (WORD)value.size(), TRUE, TRUE,
                                    FALSE, text, sizeof(text), &written, &needed, &fatal) ||
                    !ix.IXDecode(text, written, TRUE, TRUE, FALSE, back, sizeof(back), &length) ||
                    std::string((const char*)back, length) != value)
                    ++failures[(size_t)t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[(size_t)t], 0) << "thread " << t;
}

}  // namespace
