// A session over the fake engine, driven from the test's thread: helpers
// that bring it into each state of its connection table, finish its jobs as
// the manager would, and collect what it delivered.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clock/clock.h"
#include "session_fixture.h"

namespace fake {

class SessionRig {
public:
    void Begin() {
        ASSERT_EQ(0u, m_manager.StartEngine("<TAEngine/>"));
        m_pSession = AsSession(m_manager.CreateSession("HQSession"));
        ASSERT_NE(nullptr, m_pSession);
    }

    void End() {
        m_manager.Shutdown();
        Popped();
        for (Job* p : m_engine.AllJobs()) {
            EXPECT_EQ(0, p->m_nRef.load()) << p->m_strClass << " keeps references";
            EXPECT_FALSE(p->m_bOverReleased.load()) << p->m_strClass << " released too often";
        }
        EXPECT_EQ(0, m_notify.m_nRef.load()) << "the notifier keeps references";
        EXPECT_EQ(1, m_engine.m_sync.m_nRef.load()) << "the sync queue's reference";
    }

    bool Open(DWORD dwConnOption = 0) {
        return m_pSession->Open(&m_notify, dwConnOption, "3") == 1;
    }

    // The manager's hand-over of a completed job, on this thread.
    void Finish(Job* pJob, DWORD dwErrType = 0, DWORD dwErrCode = 0, const char* lpszInfo = "") {
        ASSERT_NE(nullptr, pJob);
        pJob->SetResult(dwErrType, dwErrCode, lpszInfo);
        ASSERT_TRUE(m_engine.TakeRunning(pJob)) << pJob->m_strClass << " was not running";
        m_pSession->OnJobEvent(pJob);
        pJob->Release();
    }
    // A job of the class completed by the engine on its own (lost link,
    // push, answer) and handed to the session.
    void Arrive(const char* lpszClass, DWORD dwPushType = 0, DWORD dwErrType = 0,
                DWORD dwErrCode = 0) {
        Job* pJob = NewJob(lpszClass, 5);
        pJob->m_dwPushType = dwPushType;
        pJob->SetResult(dwErrType, dwErrCode, "");
        m_pSession->OnJobEvent(pJob);
        pJob->Release();
    }
    // Posts the event with a new job of the class (the test's reference is
    // given back afterwards).
    DWORD PostJob(DWORD dwEvent, const char* lpszClass, DWORD dwPushType = 0) {
        Job* pJob = NewJob(lpszClass, 5);
        pJob->m_dwPushType = dwPushType;
        const DWORD dw = m_pSession->PostEvent(dwEvent, reinterpret_cast<UINT_PTR>(pJob));
        pJob->Release();
        return dw;
    }
    Job* NewJob(const char* lpszClass, DWORD dwJobType) {
        return static_cast<Job*>(
            m_engine.CreateJob(m_pSession->GetClient(), lpszClass, dwJobType, 0, 0, nullptr));
    }
    DWORD Send(const char* lpszClass, DWORD dwJobType) {
        zav::roved::IJob* pJob = m_pSession->CreateJob(lpszClass, 0, dwJobType);
        if (pJob == nullptr) return 0xFFFF;
        const DWORD dw = m_pSession->SendJob(pJob);
        pJob->Release();
        return dw;
    }
    // Posts the end of the running open job with its result.
    DWORD PostOpenResult(DWORD dwErrType, const char* lpszInfo = "") {
        Job* p = LastOpen();
        m_engine.TakeRunning(p);
        p->SetResult(dwErrType, dwErrType == 0 ? 0 : 10002, lpszInfo);
        const DWORD dw = m_pSession->PostEvent(SE_CONNECTDONE, reinterpret_cast<UINT_PTR>(p));
        p->Release();
        return dw;
    }
    Job* LastOpen() { return m_engine.LastExecuted("CTAJob_OpenEx"); }

    // Every event the session delivered to the manager's queue since the
    // last call, in order (their job references are given back).
    std::vector<DWORD> Popped() {
        std::vector<DWORD> out;
        for (;;) {
            SessionEventRecord rec = {0, nullptr, nullptr};
            m_manager.PopEvent(&rec);
            if (rec.pJob == nullptr) return out;
            out.push_back(rec.dwEvent);
            rec.pJob->Release();
        }
    }

    // ---- The states of the table --------------------------------------
    void ToIdle() { ASSERT_TRUE(Open()); }
    void ToConnecting() {
        ToIdle();
        m_pSession->Connect();
        ASSERT_EQ((DWORD)SS_CONNECTING, m_pSession->GetState());
    }
    void ToConnected() {
        ToConnecting();
        Finish(LastOpen());
        ASSERT_EQ((DWORD)SS_CONNECTED, m_pSession->GetState());
    }
    void ToLoggedIn() {
        ToConnected();
        m_pSession->LoginSucceeded();
        ASSERT_EQ((DWORD)SS_LOGGEDIN, m_pSession->GetState());
    }
    void ToDormant() {
        ToConnecting();
        Finish(LastOpen(), 7, 10002, "refused");
        ASSERT_EQ((DWORD)SS_DORMANT, m_pSession->GetState());
    }
    // Quitting with the link up (Exit from LoggedIn).
    void ToExiting() {
        ToLoggedIn();
        m_pSession->Exit();
        ASSERT_EQ((DWORD)SS_QUITTING, m_pSession->GetState());
    }
    // Quitting while the close job runs (Quit from LoggedIn).
    void ToClosing() {
        ToLoggedIn();
        m_pSession->Quit(FALSE);
        ASSERT_EQ((DWORD)SS_QUITTING, m_pSession->GetState());
    }

    clib::ManualClock m_clock;
    clib::ScopedClock m_scoped{&m_clock};
    Engine m_engine;
    AppCore m_core;
    Manager m_manager{&m_core, &m_engine};
    Notifier m_notify;
    CZAVSession* m_pSession = nullptr;
};

class SessionHarness : public ::testing::Test, public SessionRig {
protected:
    void SetUp() override { Begin(); }
    void TearDown() override { End(); }
};

}  // namespace fake
