// Sessions under several threads: quits and destroys racing the engine's
// deliveries (no call into a freed session or notifier), and deliveries,
// sends, pops and quits at once, which keep the lock order (the manager's
// lock, then a session's, then its state machine's; none held while hooks,
// notifiers or sessions are called). Run under AddressSanitizer and
// ThreadSanitizer.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "session_harness.h"

namespace {

using fake::Job;
using fake::SessionRig;
using zav::mobile::ISession;
using zav::mobile::SessionEventRecord;

// A notifier on the heap that deletes itself with its last reference, so a
// session calling it after that would be caught.
class HeapNotifier final : public zav::mobile::IMsgNotify {
public:
    void Notify() override { m_nNotified.fetch_add(1); }
    LONG AddRef() override { return ++m_nRef; }
    LONG Release() override {
        const LONG n = --m_nRef;
        if (n == 0) delete this;
        return n;
    }
    std::atomic<LONG> m_nRef{1};
    std::atomic<int> m_nNotified{0};
};

class SessionThreads : public ::testing::Test, public SessionRig {
protected:
    void SetUp() override { Begin(); }
    void TearDown() override { End(); }

    // A logged-in session of the name, opened with the notifier.
    CZAVSession* LoggedIn(const char* lpszName, zav::mobile::IMsgNotify* pNotify) {
        CZAVSession* p = fake::AsSession(m_manager.CreateSession(lpszName));
        EXPECT_EQ(1, p->Open(pNotify, 0, "3"));
        p->Connect();
        Job* pOpen = m_engine.LastExecuted("CTAJob_OpenEx");
        m_engine.Complete(pOpen);
        m_engine.Drain();
        p->LoginSucceeded();
        return p;
    }
};

TEST_F(SessionThreads, DestroyRacingDeliveriesFreesNothingInUse) {
    for (int nRound = 0; nRound < 60; ++nRound) {
        HeapNotifier* pNotify = new HeapNotifier;
        const std::string strName = "Racer" + std::to_string(nRound);
        CZAVSession* p = LoggedIn(strName.c_str(), pNotify);
        ASSERT_EQ((DWORD)SS_LOGGEDIN, p->GetState());
        std::vector<zav::roved::IJob*> jobs;
        for (int i = 0; i < 50; ++i) {
            zav::roved::IJob* pJob = p->CreateJob("CTAJob_InetKwL", (UINT64)i, 5);
            p->SendJob(pJob);
            jobs.push_back(pJob);
        }
        zav::roved::IClient* pClient = p->GetClient();
        // Answers, pushes and a lost link arrive while the session goes.
        for (size_t i = 0; i < jobs.size(); ++i) {
            m_engine.Complete(static_cast<Job*>(jobs[i]), i % 7 == 0 ? 7 : 0,
                              i % 7 == 0 ? 10001 : 0);
            if (i % 10 == 0) m_engine.Report(pClient, "CTAJob_PushingX7ByRoute", 105);
        }
        m_engine.Report(pClient, "CTAJob_Closed");
        for (zav::roved::IJob* pJob : jobs) pJob->Release();
        m_manager.DestroySession(strName.c_str());
        pNotify->Release();  // the test's own reference: the session may hold the last one
        m_engine.Drain();
        Popped();
    }
}

TEST_F(SessionThreads, QuitRacingDeliveriesEndsTheExitOnce) {
    for (int nRound = 0; nRound < 20; ++nRound) {
        const std::string strName = "Quitter" + std::to_string(nRound);
        CZAVSession* p = LoggedIn(strName.c_str(), &m_notify);
        zav::roved::IClient* pClient = p->GetClient();
        std::atomic<bool> bGo{false};
        std::thread pushes([&] {
            while (!bGo.load()) std::this_thread::yield();
            for (int i = 0; i < 40; ++i) m_engine.Report(pClient, "CTAJob_PushingX7ByRoam", 111);
        });
        bGo = true;
        p->Quit(FALSE);
        pushes.join();
        m_engine.Drain();
        Job* pClose = m_engine.LastExecuted("CTAJob_CloseEx");
        ASSERT_NE(nullptr, pClose);
        m_engine.Complete(pClose);
        m_engine.Drain();
        std::vector<DWORD> events = Popped();
        EXPECT_EQ(1, std::count(events.begin(), events.end(), (DWORD)SE_CLOSE))
            << "exit complete delivered once";
        EXPECT_EQ(1, p->IsQuitting());
        m_manager.DestroySession(strName.c_str());
    }
}

// Hooks and the notifier wait for another thread that takes the session's
// and the manager's locks: held locks would stall it, and the wait would
// run out.
class WaitingHook final : public zav::mobile::IEventHook {
public:
    WaitingHook(CZAVSession* p, CZAVSSManager* pManager) : m_pSession(p), m_pManager(pManager) {}
    const char* GetHookName() override { return "waiting"; }
    void OnLogin(ISession*) override {}
    void OnLogout(ISession*) override {}
    void OnQuit(ISession*) override {}
    DWORD OnSendBefore(ISession*, SessionEventRecord*) override { return Probe(); }
    DWORD OnRecvAfter(ISession*, SessionEventRecord*) override { return Probe(); }
    DWORD Probe() {
        auto f = std::async(std::launch::async, [this] {
            m_pSession->IsConnected();             // the session lock
            m_pManager->FindSession("HQSession");  // the manager lock
            m_pSession->GetState();                // the state machine's lock
        });
        if (f.wait_for(std::chrono::seconds(20)) != std::future_status::ready) m_nStalled++;
        f.wait();
        return 0;
    }
    CZAVSession* m_pSession;
    CZAVSSManager* m_pManager;
    std::atomic<int> m_nStalled{0};
};

TEST_F(SessionThreads, DeliveriesSendsPopsAndQuitsAtOnceKeepTheLockOrder) {
    ToLoggedIn();
    WaitingHook hook(m_pSession, &m_manager);
    m_pSession->AddEventHook(&hook);
    std::atomic<bool> bStop{false};
    zav::roved::IClient* pClient = m_pSession->GetClient();
    std::thread sender([&] {
        for (int i = 0; i < 60 && !bStop.load(); ++i) {
            zav::roved::IJob* pJob = m_pSession->CreateJob("CTAJob_InetKwL", (UINT64)i, 5);
            if (pJob == nullptr) continue;
            m_pSession->SendJob(pJob);
            m_engine.Complete(static_cast<Job*>(pJob));
            pJob->Release();
        }
    });
    std::thread pusher([&] {
        for (int i = 0; i < 60 && !bStop.load(); ++i)
            m_engine.Report(pClient, "CTAJob_PushingX7ByChain", 111);
    });
    std::thread popper([&] {
        while (!bStop.load()) {
            SessionEventRecord rec = {0, nullptr, nullptr};
            m_manager.PopEvent(&rec);
            if (rec.pJob != nullptr) rec.pJob->Release();
            m_pSession->GetState();
        }
    });
    std::thread options([&] {
        for (int i = 0; i < 30; ++i) {
            m_pSession->SetOption("LazyTimeOut", (DWORD)i);
            m_pSession->Activate();
            char sz[16];
            m_pSession->GetOption("ServerNow", sz, sizeof(sz));
        }
    });
    sender.join();
    pusher.join();
    options.join();
    m_pSession->Quit(FALSE);
    m_engine.Drain();
    bStop = true;
    popper.join();
    EXPECT_EQ(0, hook.m_nStalled.load()) << "a lock was held while a hook ran";
    m_pSession->RemoveEventHook(&hook);
}

}  // namespace
