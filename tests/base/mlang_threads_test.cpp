// Language tables looked up from several threads at once, as the engine's
// threads do: each number is read and cached once, and every thread gets the
// right text.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "mlang.h"
#include "profile.h"
#include "temp_folder.h"

namespace {

TEST(MLangThreadsTest, ConcurrentLookupsCacheEachNumberOnce) {
    TempFolder folder;
    constexpr int kNumbers = 50;
    std::string strContent = "[roved]\n";
    UINT nExpectedUsed = 0;
    for (int n = 0; n < kNumbers; ++n) {
        std::string strText = "text of " + std::to_string(n);
        strContent += std::to_string(20000 + n) + "=" + strText + "\n";
        nExpectedUsed += static_cast<UINT>(strText.size()) + 2;
    }
    std::string strFile = folder.Write("threads.res", strContent);

    CMLangMngr mngr;
    CMLangMngr::SetModule(&mngr, 0, "roved", 10240);
    mngr.SetResourceFile(strFile.c_str());

    constexpr int kThreads = 6;
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                for (int i = 0; i < kNumbers; ++i) {
                    int n = (i * 7 + t * 11) % kNumbers;
                    std::string strText = GetMLangString(nullptr, 20000 + n);
                    if (strText != "text of " + std::to_string(n)) ++failures[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int n : failures) EXPECT_EQ(0, n);
    EXPECT_EQ(nExpectedUsed, mngr.GetUsed());

    CMLangMngr::SetModule(nullptr, 0, nullptr, 0);
    WritePrivateProfileString(nullptr, nullptr, nullptr, strFile.c_str());
}

}  // namespace
