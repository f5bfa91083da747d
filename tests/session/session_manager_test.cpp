// The engine session manager over the fake engine: starting the engine,
// sessions by name and by client, hooks spread over the sessions, the common
// queue, detached sessions, and completed jobs carried from the engine's
// completion thread to pops on the main thread, in order.
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "run_loop.h"
#include "session_harness.h"
#include "xlog.h"

namespace {

using fake::Job;
using fake::SessionHarness;
using zav::mobile::ISession;
using zav::mobile::SessionEventRecord;

TEST(SessionManagerStart, ResultsAndQueues) {
    struct Case {
        bool bEngine, bStart, bSync;
        DWORD dwResult;
    };
    const Case cases[] = {
        {true, true, true, 0},
        {false, true, true, 9},
        {true, false, true, 10},
        {true, true, false, 10},
    };
    for (const Case& c : cases) {
        fake::Engine engine;
        fake::AppCore core;
        core.m_strHome = "/tmp/home";
        fake::Manager manager(&core, &engine);
        manager.m_bNoEngine = !c.bEngine;
        engine.m_bStartOk = c.bStart;
        engine.m_bSyncQueue = c.bSync;
        EXPECT_EQ(c.dwResult, manager.StartEngine("<TAEngine/>"));
        if (c.dwResult == 0) {
            EXPECT_EQ(&engine, manager.GetEngine());
            EXPECT_EQ(&engine.m_default, manager.GetDefaultJobQueue());
            EXPECT_EQ(&engine.m_sync, manager.GetSyncQueue());
            EXPECT_EQ(2, engine.m_sync.m_nRef.load());
            manager.Shutdown();
        } else if (c.bEngine) {
            EXPECT_EQ(nullptr, manager.GetEngine()) << "a failed start stops the engine";
            EXPECT_EQ(1, engine.m_nShutdown.load());
            EXPECT_EQ(1, engine.m_nClearup.load());
        }
        EXPECT_EQ("/tmp/home", manager.m_strHome);
        EXPECT_EQ(c.bEngine ? 1 : 0, engine.m_nReleased.load());
        EXPECT_EQ(1, engine.m_sync.m_nRef.load()) << "only the sync queue's own reference stays";
        EXPECT_EQ(1, engine.m_default.m_nRef.load()) << "the default queue was never referenced";
    }
}

using SessionManager = SessionHarness;

TEST_F(SessionManager, SessionsByNameOnceWithEachHookOnce) {
    fake::Hook early("early"), late("late");
    m_manager.AddEventHook(&early);
    ISession* pOther = m_manager.CreateSession("TradeSession");
    EXPECT_EQ(pOther, m_manager.CreateSession("TradeSession"));
    m_manager.AddEventHook(&late);
    m_manager.AddEventHook(&late);
    ISession* pThird = m_manager.CreateSession("InfoSession");
    EXPECT_EQ(pThird, m_manager.FindSession("InfoSession"));
    EXPECT_EQ(nullptr, m_manager.FindSession("Nobody"));
    // Each session calls each hook once per send.
    for (ISession* p : {static_cast<ISession*>(m_pSession), pOther, pThird}) {
        ASSERT_EQ(1, p->Open(&m_notify, 0, "3"));
        zav::roved::IJob* pJob = p->CreateJob("CTAJob_InetKwL", 0, 2);
        p->SendJob(pJob);
        pJob->Release();
    }
    EXPECT_EQ(3u, early.Calls().size());
    EXPECT_EQ(3u, late.Calls().size());
    m_manager.RemoveEventHook(&early);
    zav::roved::IJob* pJob = pOther->CreateJob("CTAJob_InetKwL", 0, 2);
    pOther->SendJob(pJob);
    pJob->Release();
    EXPECT_EQ(3u, early.Calls().size()) << "removed from every session";
    EXPECT_EQ(4u, late.Calls().size());
    m_manager.DestroySession("InfoSession");
    EXPECT_EQ(nullptr, m_manager.FindSession("InfoSession"));
    m_manager.DestroySession("InfoSession");  // unknown now: nothing happens
}

TEST_F(SessionManager, CompletedJobsReachTheirSessionByClient) {
    ToConnecting();
    ISession* pOther = m_manager.CreateSession("TradeSession");
    ASSERT_EQ(1, pOther->Open(&m_notify, 0, "4"));
    EXPECT_EQ(static_cast<ISession*>(m_pSession),
              m_manager.FindSessionByClient(m_pSession->GetClient()));
    EXPECT_EQ(pOther, m_manager.FindSessionByClient(pOther->GetClient()));
    m_engine.Complete(LastOpen());
    m_engine.Drain();
    EXPECT_EQ((DWORD)SS_CONNECTED, m_pSession->GetState());
    EXPECT_EQ((DWORD)SS_IDLE, pOther->GetState());
    EXPECT_EQ((std::vector<DWORD>{SE_CONNECTED}), Popped());
}

TEST_F(SessionManager, DetachedSessionIsFoundByNameButGetsNoJobs) {
    ToConnected();
    m_manager.DetachSession(m_pSession);
    EXPECT_EQ(static_cast<ISession*>(m_pSession), m_manager.FindSession("HQSession"));
    EXPECT_EQ(nullptr, m_manager.FindSessionByClient(m_pSession->GetClient()));
    m_engine.Report(m_pSession->GetClient(), "CTAJob_Closed");
    m_engine.Drain();
    EXPECT_EQ((DWORD)SS_CONNECTED, m_pSession->GetState()) << "the lost link went unseen";
    // A record of a detached session is still handed out, with its job, but
    // answers 0.
    SessionEventRecord rec = {0, nullptr, nullptr};
    EXPECT_EQ(0, m_manager.PopEvent(&rec));
    ASSERT_NE(nullptr, rec.pJob);
    EXPECT_EQ((DWORD)SE_CONNECTED, rec.dwEvent);
    rec.pJob->Release();
}

TEST_F(SessionManager, ShutdownQuitsSessionsAndStopsTheEngine) {
    ToLoggedIn();
    m_manager.Shutdown();
    EXPECT_EQ(nullptr, m_manager.FindSession("HQSession"));
    EXPECT_EQ("CTAJob_CloseEx", m_engine.Executed().back()->m_strClass)
        << "the logged-in session was told to quit";
    EXPECT_EQ(1, m_engine.m_nShutdown.load());
    EXPECT_EQ(1, m_engine.m_nReleased.load());
    EXPECT_EQ(nullptr, m_manager.GetEngine());
}

TEST_F(SessionManager, HandOverIsLoggedExceptForTimerJobs) {
    char szDir[] = "/tmp/session_log_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(szDir));
    XLog& log = XLogShared();
    log.Open(XLOG_INFO, szDir, "DataModule.log", FALSE);
    ToLoggedIn();
    m_engine.Complete(m_engine.LastExecuted("CTAJob_Time"));
    m_engine.Report(m_pSession->GetClient(), "CTAJob_PushingX7ByRoute", 105);
    m_engine.Drain();
    log.Close();
    log.Open(0, "", "", FALSE);
    log.Close();
    std::ifstream in(std::string(szDir) + "/DataModule.log");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string s = ss.str();
    EXPECT_NE(std::string::npos, s.find("ObjClsName=CTAJob_PushingX7ByRoute"));
    EXPECT_EQ(std::string::npos, s.find("ObjClsName=CTAJob_Time"))
        << "timer completions are not logged";
    unlink((std::string(szDir) + "/DataModule.log").c_str());
    rmdir(szDir);
}

TEST_F(SessionManager, SyncJobsCompleteOnTheSyncQueueWithoutTheJobTimeOut) {
    m_pSession->SetOption("JobTimeOut", 15);
    ToLoggedIn();
    Job* pJob = static_cast<Job*>(m_pSession->CreateSyncJob("CTAJob_InetKwL", 9, 5));
    ASSERT_NE(nullptr, pJob);
    EXPECT_EQ(&m_engine.m_sync, pJob->m_pQueue);
    EXPECT_FALSE(pJob->HasProp("JobTimeOut"));
    EXPECT_EQ(5u, pJob->JobType());
    pJob->Release();
}

// The notifier posts to the main run loop; the loop pops every queued event.
TEST_F(SessionManager, EventsArePoppedOnTheMainThreadInTheirOrder) {
    platform::RunLoop loop;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<UINT64> popped;
    bool bOffMain = false;
    m_notify.m_onNotify = [&] {
        loop.Post([&] {
            if (std::this_thread::get_id() != mainThread) bOffMain = true;
            for (;;) {
                SessionEventRecord rec = {0, nullptr, nullptr};
                m_manager.PopEvent(&rec);
                if (rec.pJob == nullptr) return;
                UINT64 u64 = 0;
                rec.pJob->_get("JobData", &u64);
                popped.push_back(u64);
                rec.pJob->Release();
            }
        });
    };
    ToLoggedIn();
    loop.RunDue();
    ASSERT_FALSE(popped.empty());
    popped.clear();
    const UINT64 kCount = 200;
    std::vector<zav::roved::IJob*> jobs;
    for (UINT64 i = 1; i <= kCount; ++i) {
        zav::roved::IJob* pJob = m_pSession->CreateJob("CTAJob_InetKwL", i, 5);
        ASSERT_EQ(0u, m_pSession->SendJob(pJob));
        jobs.push_back(pJob);
    }
    for (zav::roved::IJob* pJob : jobs) {
        m_engine.Complete(static_cast<Job*>(pJob));
        pJob->Release();
    }
    // Once the completion thread is idle every notification has posted its
    // call; the loop runs them without blocking.
    m_engine.Drain();
    while (popped.size() < kCount && loop.RunDue() > 0) {
    }
    ASSERT_EQ(kCount, popped.size());
    for (UINT64 i = 0; i < kCount; ++i) ASSERT_EQ(i + 1, popped[i]) << "out of order at " << i;
    EXPECT_FALSE(bOffMain);
}

}  // namespace
