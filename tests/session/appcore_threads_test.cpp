// The application core shared between the main thread and the engine's
// threads: clients created and deleted, the tick, policies and the login
// gate on one side; look-ups, settings, data services and hooks on others.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "appcore.h"
#include "appcore_support.h"
#include "datamodel.h"
#include "fake_engine.h"
#include "zavsession.h"
#include "wait_until.h"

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

constexpr auto kBound = std::chrono::seconds(20);

// What the test learns from the hook below, which may be deleted.
struct HookWatch {
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released{release.get_future()};
    std::atomic<int> nCalls{0};
};
HookWatch* g_pWatch = nullptr;

// A job hook whose first send call blocks until the test releases it, then
// looks the client up through the core (the core lock), as the answer cache
// and the quote maintenance do, and takes the job over, so nothing is sent.
class LookUpHook : public zav::mobile::IEventHook {
public:
    explicit LookUpHook(zav::mobile::IAppCore* pCore) : m_pCore(pCore) {}
    const char* GetHookName() override { return "look-up"; }
    void OnLogin(zav::mobile::ISession*) override {}
    void OnLogout(zav::mobile::ISession*) override {}
    void OnQuit(zav::mobile::ISession*) override {}
    DWORD OnSendBefore(zav::mobile::ISession* pSession, zav::mobile::SessionEventRecord*) override {
        if (g_pWatch->nCalls.fetch_add(1) == 0) {
            g_pWatch->entered.set_value();
            g_pWatch->released.wait_for(kBound);
        }
        (void)m_pCore->FindClientBySession(pSession);
        return 1;
    }
    DWORD OnRecvAfter(zav::mobile::ISession*, zav::mobile::SessionEventRecord*) override {
        return 0;
    }

protected:
    zav::mobile::IAppCore* m_pCore;
};

// An application-wide service with that hook, added and removed through the
// core as the answer cache's is.
class LookUpService final : public zav::mobile::IDataService, public LookUpHook {
public:
    explicit LookUpService(zav::mobile::IAppCore* pCore) : LookUpHook(pCore) {
        m_pCore->AddEventHook(this);
    }
    ~LookUpService() override { m_pCore->RemoveEventHook(this); }
    DWORD NextSerial() override { return 1; }
    int Run(UINT64, const char*, DWORD) override { return 0; }
};

zav::mobile::IDataService* MakeLookUp(zav::mobile::IMBClient*, zav::mobile::IAppCore* pCore) {
    return new LookUpService(pCore);
}

// Sends on a thread of its own through the session, whose look-up hook
// blocks; removes the hook on another thread meanwhile; checks that the
// removal waits for the call, then releases the call: the call needs the
// core lock, so the removal must not hold it.
void RemoveDuringTheCall(CZAVSession* pSession, const std::function<void()>& fnRemove) {
    HookWatch watch;
    g_pWatch = &watch;
    std::future<void> entered = watch.entered.get_future();
    // A job of the test's own: the engine may be gone before the test ends.
    fake::Job job(nullptr, nullptr, "CTAJob_InetKwL", 2, 0, nullptr);
    std::thread sender([&] { pSession->SendJob(&job); });
    ASSERT_EQ(std::future_status::ready, entered.wait_for(kBound));
    auto removal = std::async(std::launch::async, fnRemove);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return pSession->HookRemovalsWaiting() != 0; }));
    EXPECT_EQ(1, pSession->HookRemovalsWaiting()) << "the removal did not wait for the call";
    watch.release.set_value();
    if (removal.wait_for(kBound) != std::future_status::ready) {
        // The threads cannot be joined: report and end the run.
        ADD_FAILURE() << "the removal and the hook call wait for each other";
        std::abort();
    }
    sender.join();
    EXPECT_EQ(1, watch.nCalls.load());
}

// Uninit deletes the services while a hook call of one of them runs.
TEST(AppCoreThreads, UninitDeletesAServiceWhoseHookCallNeedsTheCoreLock) {
    coretest::Home home;
    home.CopyPack(1);
    // Made by Init in place of the quote maintenance service.
    ASSERT_TRUE(DataModelRegisterService("HQDataMaintainSvr", &MakeLookUp));
    CAppCore core;
    ASSERT_EQ(0, core.Init(&home.info));
    // A session of the manager's own, kept until the engine stops.
    auto* pSession = static_cast<CZAVSession*>(core.GetSessionManager()->CreateSession("Hooked"));
    ASSERT_EQ(1, pSession->Open(nullptr, 0, "1"));
    RemoveDuringTheCall(pSession, [&] { core.Uninit(); });
    DataModelRegisterService("HQDataMaintainSvr", nullptr);
}

TEST(AppCoreThreads, ClientHookRemovedWhileItsCallNeedsTheCoreLock) {
    coretest::Home home;
    home.CopyPack(1);
    CAppCore core;
    ASSERT_EQ(0, core.Init(&home.info));
    zav::mobile::IMBClient* pClient = core.CreateMBClient(16, "HQSession");
    ASSERT_NE(nullptr, pClient);
    LookUpHook hook(&core);
    core.AddClientEventHook(&hook, pClient);
    RemoveDuringTheCall(static_cast<CZAVSession*>(pClient->GetSession()),
                        [&] { core.RemoveClientEventHook(&hook, pClient); });
    core.Uninit();
}

}  // namespace
