// Configuration files shared between threads: each change is made whole
// under the file's lock and told to the hooks once, on the changing thread.
#include <atomic>
#include <thread>

#include "config_support.h"

namespace {

using namespace cfgtest;

class CountingHook : public zav::mobile::IConfigHook {
public:
    void OnCfgChanging(const char*, const char*, const char*) override {}
    void OnCfgChanged(const char*, const char*, const char*, const char*) override { nChanged++; }
    void OnCfgReplaced(const char*) override {}
    std::atomic<int> nChanged{0};
};

TEST(CfgThreads, ConcurrentChangesAreAllKeptAndToldOnce) {
    TempFolder folder;
    constexpr int kThreads = 4;
    constexpr int kChanges = 200;
    for (DWORD dwType : {(DWORD)CfgType_Json, (DWORD)CfgType_XML}) {
        SCOPED_TRACE(dwType);
        std::string strPath = folder / (dwType == CfgType_Json ? "t.json" : "t.xml");
        CfgPtr cfg = Open(dwType, strPath);
        CountingHook hook;
        cfg->AddHook(&hook);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; t++) {
            threads.emplace_back([&, t] {
                std::string strSection = "Root/T" + std::to_string(t);
                for (int i = 0; i < kChanges; i++) {
                    cfg->SetInt(strSection.c_str(), "n", i, LOCALCFG_NOROW, 0);
                    cfg->GetInt(strSection.c_str(), "n", LOCALCFG_NOROW, 0);
                    if (i % 50 == 0) cfg->FlushCfg(TRUE);
                    GetString(cfg.get(), "Root/T0", "n");
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(hook.nChanged.load(), kThreads * kChanges);
        for (int t = 0; t < kThreads; t++) {
            std::string strSection = "Root/T" + std::to_string(t);
            EXPECT_EQ(cfg->GetInt(strSection.c_str(), "n", LOCALCFG_NOROW, 0), kChanges - 1);
        }
        EXPECT_EQ(cfg->FlushCfg(TRUE), 0);
        CfgPtr again = Open(dwType, strPath);
        EXPECT_EQ(again->GetInt("Root/T3", "n", LOCALCFG_NOROW, 0), kChanges - 1);
    }
}

}  // namespace
