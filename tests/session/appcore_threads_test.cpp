// The application core shared between the main thread and the engine's
// threads: clients created and deleted, the tick, policies and the login
// gate on one side; look-ups, settings, data services and hooks on others.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "appcore.h"
#include "appcore_support.h"
#include "datamodel.h"
#include "zavsession.h"

namespace {

class NullService : public zav::mobile::IDataService {
public:
    DWORD NextSerial() override { return 1; }
    int Run(UINT64, const char*, DWORD) override { return 0; }
};

zav::mobile::IDataService* MakeNull(zav::mobile::IMBClient*, zav::mobile::IAppCore*) {
    return new NullService();
}

class TickCounter : public zav::mobile::IMBTimer {
public:
    void OnTimer(DWORD) override { ++n; }
    std::atomic<int> n{0};
};

TEST(AppCoreThreads, LookUpsAndServicesWhileClientsComeAndGo) {
    coretest::Home home;
    home.CopyPack(1);
    ASSERT_TRUE(DataModelRegisterService("ErrorSvc", &MakeNull));
    CAppCore core;
    ASSERT_EQ(0, core.Init(&home.info));
    zav::mobile::IMBClient* pStay = core.CreateMBClient(16, "HQSession");
    zav::mobile::ISession* pStaySession = pStay->GetSession();
    auto* pHook = dynamic_cast<zav::mobile::IEventHook*>(pStay);
    TickCounter ticks;
    core.AddTimer(0, &ticks);

    std::atomic<bool> bStop{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&, t] {
            zav::mobile::SessionEventRecord rec = {SE_SENDJOB, pStaySession, nullptr};
            while (!bStop.load()) {
                EXPECT_EQ(pStay, core.FindClientBySession(pStaySession));
                (void)core.FindClientByZavID("12345");
                (void)core.FindClientBySessionName("JYSession");
                EXPECT_NE(nullptr, core.GetDataService(pStay, "ErrorSvc"));
                EXPECT_NE(nullptr, core.GetSessionDataService(pStaySession, "ErrorSvc"));
                EXPECT_STREQ("sample-device", core.GetDeviceName());
                EXPECT_EQ(home.Path("user/"), core.GetUserPath());
                char sz[8];
                BOOL b;
                (void)core.GetSessionPolicy(t == 0 ? "1" : "77", sz, sizeof(sz), &b);
                (void)pHook->OnSendBefore(pStaySession, &rec);
            }
        });
    }
    for (int i = 0; i < 40; ++i) {
        core.CreateMBClient(16, "JYSession");
        core.SetSessionPolicy("77", std::to_string(i).c_str(), FALSE);
        core.OnTimer();
        if (i == 20) pStay->SetLoginInfo("12345", "uid", "b", 1);
        core.DeleteMBClient("JYSession");
    }
    bStop.store(true);
    for (std::thread& t : readers) t.join();
    core.Uninit();
    DataModelRegisterService("ErrorSvc", nullptr);
}

}  // namespace
