// Time jobs wait in the engine's time chain and are delivered by its
// heartbeat pass, in the order they fall due.
#include <chrono>
#include <vector>

#include "engine_testkit.h"

using zav::roved::IJob;

// Bounds on waits for a delivery: far beyond the heartbeat's period, so that
// a slow machine never fails them; a job that never arrives still does.
constexpr LONG kGenerousMs = 30000;

static IJob* NewTimeJob(zav::roved::Engine* pEngine, zav::roved::IClient* pClient, DWORD dwTime) {
    IJob* pJob = pEngine->CreateJob(pClient, "CTAJob_Time", 0, 0, dwTime, NULL);
    if (pJob != nullptr) pJob->_set("Time", dwTime);
    return pJob;
}

TEST_F(EngineFixture, TimeJobWaitsMoreThanItsSecondsThenArrivesUnchanged) {
    IJob* pJob = NewTimeJob(m_pEngine, m_pClient, 1);
    ASSERT_NE(pJob, nullptr);
    const auto tmStart = std::chrono::steady_clock::now();
    ASSERT_TRUE(pJob->Execute());
    IJob* pTaken = TakeNotified(kGenerousMs);
    const auto nWaited = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - tmStart)
                             .count();
    ASSERT_EQ(pTaken, pJob);
    // Due once whole seconds since the start exceed "Time": at least one
    // second later (the upper bound is the generous wait above).
    EXPECT_GE(nWaited, 1000);
    EXPECT_EQ(GetU32(pTaken, "ErrType"), 0u);
    EXPECT_EQ(GetU32(pTaken, "ErrCode"), 0u);
    EXPECT_EQ(GetText(pTaken, "ObjClsName"), "CTAJob_Time");
    pTaken->Release();
    pJob->Release();
}

TEST_F(EngineFixture, TimeJobsArriveInTheOrderTheyFallDue) {
    // Executed out of order, two seconds apart in their due times.
    const DWORD adwTimes[] = {4, 0, 2};
    for (DWORD dwTime : adwTimes) {
        IJob* pJob = NewTimeJob(m_pEngine, m_pClient, dwTime);
        ASSERT_NE(pJob, nullptr);
        ASSERT_TRUE(pJob->Execute());
        pJob->Release();
    }
    std::vector<UINT64> arrived;
    for (int i = 0; i < 3; ++i) {
        IJob* pTaken = TakeNotified(kGenerousMs);
        ASSERT_NE(pTaken, nullptr);
        UINT64 u64Data = 0;
        pTaken->_get("JobData", &u64Data);
        arrived.push_back(u64Data);
        pTaken->Release();
    }
    EXPECT_EQ(arrived, (std::vector<UINT64>{0, 2, 4}));
}

TEST_F(EngineFixture, StoppingTheEngineDeliversTimeJobsStillWaiting) {
    IJob* pJob = NewTimeJob(m_pEngine, m_pClient, 3600);
    ASSERT_NE(pJob, nullptr);
    ASSERT_TRUE(pJob->Execute());
    EXPECT_FALSE(m_notify.Wait(1500));
    m_pEngine->ShutdownEx(5);
    DWORD dwError = 0;
    IJob* pTaken = m_pDefault->GetCompletedJob(0, &dwError);
    EXPECT_EQ(pTaken, pJob);
    if (pTaken != nullptr) pTaken->Release();
    pJob->Release();
}

TEST_F(EngineFixture, CancelledTimeJobIsDeliveredOnlyOnce) {
    IJob* pJob = NewTimeJob(m_pEngine, m_pClient, 0);
    ASSERT_NE(pJob, nullptr);
    ASSERT_TRUE(pJob->Execute());
    pJob->Cancel();
    IJob* pTaken = TakeNotified();
    ASSERT_EQ(pTaken, pJob);
    EXPECT_EQ(GetU32(pTaken, "ErrType"), 7u);
    pTaken->Release();
    // The heartbeat pass that finds it due later does not deliver it again.
    EXPECT_FALSE(m_notify.Wait(2500));
    EXPECT_EQ(m_notify.nCalls.load(), 1);
    pJob->Release();
}
