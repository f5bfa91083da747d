// Each thread keeps its own iconv converters: threads converting at once do
// not share one, and a failed conversion leaves the thread's converter usable.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "text_encoding.h"

namespace {

TEST(TextEncoding, ConvertersAreKeptPerThread) {
    std::vector<std::thread> threads;
    std::vector<int> good(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                platform::Gb18030ToUtf8("\x90\x30");  // cut short
                if (platform::Gb18030ToUtf8("\xD6\xD0\xCE\xC4").text == "\xE4\xB8\xAD\xE6\x96\x87")
                    ++good[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(good, std::vector<int>(4, 200));
}

}  // namespace
