// Jobs under many threads: completion, cancellation and time-out racing for
// the same job (each job is delivered exactly once), the completion queue
// fed and drained by many threads, and Cleanup with jobs still running.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "skep_testkit.h"

using namespace skeptest;

namespace {

using SkepJobsThreads = ModelFixture;

// Lets racing threads start together.
class StartLine {
public:
    explicit StartLine(int nThreads) : m_nWaiting(nThreads) {}
    void Arrive() {
        if (m_nWaiting.fetch_sub(1) == 1) m_ev.Set(TRUE, 1);
        ASSERT_TRUE(m_ev.Wait(10000));
        m_ev.Set(TRUE, 1);
    }

private:
    std::atomic<int> m_nWaiting;
    CSingleEvent m_ev;
};

TEST_F(SkepJobsThreads, CancelCompleteAndTimeOutRaceAndEachJobIsDeliveredOnce) {
    model->SetThreadCount(4);
    model->SetPerThreadPorts(TRUE);
    model->SetJobTimeout(1);  // the I/O threads' queue timer joins the race
    model->SetDefaultJobQueue(&queue);
    Start();

    constexpr int kJobs = 400;
    JobBook book;
    std::vector<TestJob*> jobs;
    for (int i = 0; i < kJobs; ++i) {
        TestJob* pJob = new TestJob(model, i % 3 == 0 ? SKEPJOB_WAITABLE : 0, &book);
        pJob->bFailOnTimeout = true;
        pJob->SetIoSlot((DWORD)i);
        pJob->Post(0, 0, 0);
        jobs.push_back(pJob);
    }
    StartLine line(3);
    std::thread canceller([&] {
        line.Arrive();
        for (TestJob* p : jobs) p->FailWithCode(10000, "cancelled");
    });
    std::thread completer([&] {
        line.Arrive();
        for (auto it = jobs.rbegin(); it != jobs.rend(); ++it) (*it)->CompleteWithCode(0, "ok");
    });
    std::thread messenger([&] {
        line.Arrive();
        for (TestJob* p : jobs) p->PostMessage(kCompleteOnMessage, 1, 0);
    });
    canceller.join();
    completer.join();
    messenger.join();

    std::set<CSkepJob*> seen;
    for (int i = 0; i < kJobs; ++i) {
        DWORD dwError = 0;
        CSkepJob* pJob = queue.GetQueuedCompletionJob(10000, &dwError);
        ASSERT_NE(nullptr, pJob) << "job " << i << " error " << dwError;
        EXPECT_TRUE(seen.insert(pJob).second) << "a job reached the queue twice";
        pJob->Release();
    }
    for (TestJob* p : jobs) {
        if (p->GetCompletionEvent() != nullptr) {
            EXPECT_TRUE(p->WaitCompletion(10000));
        }
    }
    ASSERT_TRUE(WaitSignals(book.evMessage, 2 * kJobs));
    DWORD dwError = 0;
    EXPECT_EQ(nullptr, queue.GetQueuedCompletionJob(0, &dwError));
    EXPECT_EQ(kJobs, book.nDeliveries.load());
    EXPECT_EQ(0, book.nDoubleDeliveries.load());
    for (TestJob* p : jobs) {
        EXPECT_GE(p->GetCompletionCount(), 2);
        const DWORD dwCode = p->GetResultCode();
        EXPECT_TRUE(dwCode == 0 || dwCode == 10000 || dwCode == 10001) << dwCode;
        EXPECT_FALSE(p->IsRegistered());
        p->Release();
    }
    ASSERT_TRUE(WaitSignals(book.evDestroyed, kJobs));
    EXPECT_EQ(0u, model->GetRegisteredJobCount());
}

TEST_F(SkepJobsThreads, QueueHandsEachJobToExactlyOneOfManyWaiters) {
    constexpr int kProducers = 4, kConsumers = 4, kPerProducer = 300;
    constexpr int kTotal = kProducers * kPerProducer;
    JobBook book;
    CSkepJobQueue jq;
    std::atomic<int> nTaken{0};
    std::vector<std::vector<CSkepJob*>> taken(kConsumers);
    std::vector<std::thread> threads;
    for (int c = 0; c < kConsumers; ++c) {
        threads.emplace_back([&, c] {
            while (nTaken.load() < kTotal) {
                DWORD dwError = 0;
                // Short waits make waiters time out and wait again while
                // others take jobs.
                CSkepJob* pJob = jq.GetQueuedCompletionJob(5, &dwError);
                if (pJob == nullptr) {
                    ASSERT_EQ((DWORD)SKEPJQ_ERROR_TIMEOUT, dwError);
                    continue;
                }
                ASSERT_EQ(0u, dwError);
                taken[c].push_back(pJob);
                ++nTaken;
            }
        });
    }
    for (int p = 0; p < kProducers; ++p) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPerProducer; ++i) {
                TestJob* pJob = new TestJob(nullptr, 0, &book);
                jq.PostQueuedCompletionJob(pJob);
                pJob->Release();
            }
        });
    }
    for (std::thread& t : threads) t.join();
    std::set<CSkepJob*> all;
    for (auto& v : taken) {
        for (CSkepJob* p : v) {
            EXPECT_TRUE(all.insert(p).second);
            p->Release();
        }
    }
    EXPECT_EQ((size_t)kTotal, all.size());
    EXPECT_EQ(kTotal, book.nDestroyed.load());
}

TEST_F(SkepJobsThreads, CloseWakesEveryWaiterWithClosed) {
    CSkepJobQueue jq;
    constexpr int kWaiters = 6;
    std::atomic<int> nClosed{0};
    std::atomic<int> nStarted{0};
    CSingleEvent evStarted, evDone;
    std::vector<std::thread> threads;
    for (int i = 0; i < kWaiters; ++i) {
        threads.emplace_back([&] {
            ++nStarted;
            evStarted.Set(TRUE, 1);
            DWORD dwError = 0;
            if (jq.GetQueuedCompletionJob(-1, &dwError) == nullptr &&
                dwError == SKEPJQ_ERROR_CLOSED)
                ++nClosed;
            evDone.Set(TRUE, 1);
        });
    }
    ASSERT_TRUE(WaitSignals(evStarted, kWaiters));
    jq.Close();
    ASSERT_TRUE(WaitSignals(evDone, kWaiters));
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(kWaiters, nClosed.load());
    DWORD dwError = 0;
    EXPECT_EQ(nullptr, jq.GetQueuedCompletionJob(-1, &dwError));
    EXPECT_EQ((DWORD)SKEPJQ_ERROR_CLOSED, dwError);
}

TEST_F(SkepJobsThreads, CleanupDeliversRunningJobsOnceAndReleasesEverything) {
    model->SetThreadCount(2);
    model->SetHeartBeatThread(TRUE);
    model->SetDefaultJobQueue(&queue);
    Start();
    constexpr int kJobs = 60;
    JobBook book;
    std::vector<TestJob*> jobs;
    for (int i = 0; i < kJobs; ++i) {
        TestJob* pJob = new TestJob(model, i % 4 == 3 ? SKEPJOB_OWNED : 0, &book);
        pJob->bCompleteOnCleanup = (i % 2 == 0);
        pJob->SetIoSlot((DWORD)i);
        pJob->Post(0, 0, 0);  // stays running: its message does not complete it
        jobs.push_back(pJob);
    }
    ASSERT_TRUE(WaitSignals(book.evMessage, kJobs));
    // A few complete while Cleanup runs.
    std::thread racer([&] {
        for (int i = 0; i < kJobs; i += 5) jobs[i]->CompleteWithCode(1, "raced");
    });
    model->Cleanup();
    racer.join();
    EXPECT_EQ(0, model->GetRunningThreads());
    EXPECT_EQ(0u, queue.GetCount()) << "Cleanup empties the default queue";

    // Completing again after Cleanup delivers nothing more.
    for (TestJob* p : jobs) p->FailWithCode(10000, "after cleanup");
    EXPECT_EQ(kJobs, book.nDeliveries.load());
    EXPECT_EQ(0, book.nDoubleDeliveries.load());
    EXPECT_GE(book.nCleanups.load(), kJobs - kJobs / 5);
    for (TestJob* p : jobs) {
        EXPECT_TRUE(p->IsDone());
        EXPECT_EQ(1, p->GetRefCount());
        p->Release();
    }
    EXPECT_EQ(kJobs, book.nDestroyed.load());
}

TEST_F(SkepJobsThreads, CleanupDispatchesWaitingMessagesWithTheCleanupFlag) {
    model->SetThreadCount(2);
    model->SetPerThreadPorts(TRUE);
    Start();
    ASSERT_TRUE(model->Shutdown(0));  // nothing dispatches from here on
    JobBook book;
    std::vector<TestJob*> jobs;
    for (int i = 0; i < 10; ++i) {
        TestJob* pJob = new TestJob(model, 0, &book);
        pJob->SetIoSlot((DWORD)i);
        pJob->PostMessage(1, 2, 3);
        pJob->PostMessage(kCompleteOnMessage, 4, 5);
        jobs.push_back(pJob);
    }
    EXPECT_EQ(20u, model->GetPendingOperationCount()) << "one signal per message";
    EXPECT_EQ(0, book.nMessages.load());
    model->Cleanup();
    EXPECT_EQ(20, book.nCleanupMessages.load());
    EXPECT_EQ(0, book.nMessages.load());
    EXPECT_EQ(0, book.nDeliveries.load()) << "a cleanup message does not complete these jobs";
    EXPECT_EQ(0u, model->GetPendingOperationCount());
    for (TestJob* p : jobs) {
        EXPECT_EQ(1, p->GetRefCount()) << "the messages gave their references back";
        p->Release();
    }
    EXPECT_EQ(10, book.nDestroyed.load());
}

}  // namespace
