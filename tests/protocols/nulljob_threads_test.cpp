// Completion delivery under many threads: callers on several threads create
// and execute null jobs and jobs that fail on the model's path, while
// consumers woken by "JobNotify" take them off the default queue. Every job
// must arrive exactly once and every reference must come back.
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "engine_testkit.h"

using zav::roved::IJob;

TEST_F(EngineFixture, EveryJobOfManyCallersArrivesExactlyOnce) {
    const int kCallers = 4, kJobsEach = 200, kTotal = kCallers * kJobsEach;
    std::atomic<bool> bFailed{false};
    std::vector<std::thread> callers;
    for (int t = 0; t < kCallers; ++t) {
        callers.emplace_back([&, t] {
            for (int i = 0; i < kJobsEach; ++i) {
                // Every fourth job takes the model's path through an I/O thread.
                const char* lpszClass = (i % 4 == 3) ? TEST_MODEL_JOB_NAME : "CTAJob_Null";
                IJob* pJob = m_pEngine->CreateJob(m_pClient, lpszClass, 0, 0,
                                                  (UINT64)(t * kJobsEach + i), NULL);
                if (pJob == nullptr) {
                    bFailed = true;
                    return;
                }
                pJob->Execute();
                pJob->Release();
            }
        });
    }

    std::set<UINT64> seen;
    int nDuplicates = 0;
    DWORD dwError = 0;
    while ((int)seen.size() + nDuplicates < kTotal && !bFailed) {
        IJob* pJob = m_pDefault->GetCompletedJob(5000, &dwError);
        if (pJob == nullptr) break;
        UINT64 u64Data = 0;
        pJob->_get("JobData", &u64Data);
        if (!seen.insert(u64Data).second) ++nDuplicates;
        pJob->Release();
    }
    for (std::thread& t : callers) t.join();
    ASSERT_FALSE(bFailed);
    EXPECT_EQ((int)seen.size(), kTotal);
    EXPECT_EQ(nDuplicates, 0);
    // A call-back runs just after its job entered the queue, so the last
    // ones may still be on their way.
    while (m_notify.nCalls.load() < kTotal && m_notify.Wait(5000)) {
    }
    EXPECT_EQ(m_notify.nCalls.load(), kTotal);
    EXPECT_EQ(m_pDefault->GetCompletedJob(0, &dwError), nullptr);
}

TEST_F(EngineFixture, SynchronousCallersOnManyThreadsEachGetTheirOwnResult) {
    const int kCallers = 4, kCallsEach = 50;
    std::atomic<int> nCompleted{0}, nRefused{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < kCallers; ++t) {
        callers.emplace_back([&] {
            zav::roved::IJobQueue* pSync = m_pEngine->CreateJobQueue("Sync", NULL, NULL, 0, 1);
            for (int i = 0; i < kCallsEach; ++i) {
                IJob* pJob = m_pEngine->CreateJob(m_pClient, TEST_MODEL_JOB_NAME, 0, 0, 0, pSync);
                pJob->Execute();
                DWORD dwCode = 0;
                pJob->_get("ErrCode", &dwCode);
                // One call at a time: a call made while another runs is refused.
                if (dwCode == 10006)
                    ++nRefused;
                else if (dwCode == 10005)
                    ++nCompleted;
                pJob->Release();
            }
            pSync->Release();
        });
    }
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(nCompleted + nRefused, kCallers * kCallsEach);
    EXPECT_GT(nCompleted.load(), 0);
    // A refused call completes like any failed job and waits on its queue;
    // completed calls are never queued.
    DWORD dwError = 0;
    int nQueued = 0;
    zav::roved::IJobQueue* pSync = m_pEngine->QueryJobQueue("Sync");
    if (pSync != nullptr) {
        while (IJob* pJob = pSync->GetCompletedJob(0, &dwError)) {
            ++nQueued;
            pJob->Release();
        }
        pSync->Release();
    }
    EXPECT_EQ(nQueued, nRefused.load());
    EXPECT_EQ(m_pDefault->GetCompletedJob(0, &dwError), nullptr);
}
