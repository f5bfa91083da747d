// INI profiles used from several threads at once: every call runs under the
// cache's lock, so no write is lost and no reader sees a half-built file.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "profile.h"
#include "temp_folder.h"

namespace {

TEST(ProfileThreadsTest, ConcurrentWritersAndReadersLoseNothing) {
    TempFolder folder;
    std::string strFile = folder / "shared.ini";
    std::string strOther = folder.Write("other.ini", "[R]\nk=fixed\n");
    constexpr int kThreads = 6;
    constexpr int kKeys = 40;

    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads * 2, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::string strSection = "T" + std::to_string(t);
            for (int i = 0; i < kKeys; ++i) {
                std::string strKey = "k" + std::to_string(i);
                if (!WritePrivateProfileInt(strSection.c_str(), strKey.c_str(), t * 1000 + i,
                                            strFile.c_str())) {
                    ++failures[t];
                }
                if (static_cast<int>(GetPrivateProfileInt(strSection.c_str(), strKey.c_str(), -1,
                                                          strFile.c_str())) != t * 1000 + i) {
                    ++failures[t];
                }
            }
        });
        threads.emplace_back([&, t] {
            char szValue[32];
            for (int i = 0; i < kKeys; ++i) {
                GetPrivateProfileString("R", "k", "", szValue, sizeof(szValue), strOther.c_str());
                if (std::string(szValue) != "fixed") ++failures[kThreads + t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int n : failures) EXPECT_EQ(0, n);

    // Everything is on disk: drop the cached copy and read it back.
    WritePrivateProfileString(nullptr, nullptr, nullptr, strFile.c_str());
    for (int t = 0; t < kThreads; ++t) {
        std::string strSection = "T" + std::to_string(t);
        for (int i = 0; i < kKeys; ++i) {
            std::string strKey = "k" + std::to_string(i);
            EXPECT_EQ(t * 1000 + i, static_cast<int>(GetPrivateProfileInt(
                                        strSection.c_str(), strKey.c_str(), -1, strFile.c_str())));
        }
    }
    WritePrivateProfileString(nullptr, nullptr, nullptr, strFile.c_str());
    WritePrivateProfileString(nullptr, nullptr, nullptr, strOther.c_str());
}

}  // namespace
