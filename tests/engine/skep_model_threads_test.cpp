// The client model with its I/O and heartbeat threads: start and stop, where
// job messages, completions and peer transactions are delivered, time-outs of
// running jobs, heartbeats, and Cleanup ending what open peers still hold.
#include <gtest/gtest.h>

#include <pthread.h>

#include <string>

#include "skep_testkit.h"

using namespace skeptest;

namespace {

using SkepModel = ModelFixture;

TEST_F(SkepModel, ThreadCountZeroRunsOneThreadAndShutdownZeroNeverTimesOut) {
    model->SetThreadCount(0);
    Start();
    EXPECT_EQ(1, model->GetRunningThreads());
    EXPECT_EQ(1u, model->ThreadContexts());
    {
        // A second start of a running model is refused and reported.
        char szError[64];
        EXPECT_FALSE(model->Startup(szError, sizeof(szError)));
        EXPECT_EQ(1, watch.Reports());
        watch.Reset();
        EXPECT_EQ(1, model->GetRunningThreads());
    }
    EXPECT_TRUE(model->Shutdown(0));
    EXPECT_EQ(0, model->GetRunningThreads());
    EXPECT_EQ(0, model->nShutdownTimeouts.load());
    // Started again after a cleanup.
    model->Cleanup();
    Start();
    EXPECT_EQ(1, model->GetRunningThreads());
}

TEST_F(SkepModel, PortsAreSharedUnlessEachThreadHasItsOwn) {
    struct Case {
        BOOL bPerThread;
        DWORD dwPorts;
    };
    for (const Case& c : {Case{FALSE, 1}, Case{TRUE, 4}}) {
        SCOPED_TRACE(c.bPerThread ? "per-thread ports" : "shared port");
        model->SetThreadCount(4);
        model->SetPerThreadPorts(c.bPerThread);
        model->SetDefaultJobQueue(&queue);
        Start();
        EXPECT_EQ(c.dwPorts, model->GetPortCount());
        EXPECT_EQ(4, model->GetRunningThreads());
        // Jobs of every slot are served.
        JobBook book;
        for (DWORD dwSlot = 0; dwSlot < 8; ++dwSlot) {
            TestJob* pJob = new TestJob(model, 0, &book);
            pJob->SetIoSlot(dwSlot);
            pJob->Post(kCompleteOnMessage, dwSlot, 0);
            pJob->Release();
        }
        for (int i = 0; i < 8; ++i) {
            DWORD dwError = 0;
            CSkepJob* pJob = queue.GetQueuedCompletionJob(10000, &dwError);
            ASSERT_NE(nullptr, pJob) << dwError;
            pJob->Release();
        }
        EXPECT_TRUE(WaitSignals(book.evDestroyed, 8));
        model->Cleanup();
    }
}

TEST_F(SkepModel, JobMessageAndCompletionRunOnAnIoThreadAndReachTheDefaultQueue) {
    model->SetDefaultJobQueue(&queue);
    Start();
    JobBook book;
    TestJob* pJob = new TestJob(model, 0, &book);
    pJob->Post(kCompleteOnMessage, 5, 6);
    EXPECT_TRUE(pJob->IsRegistered() || pJob->GetCompletionCount() > 0);
    DWORD dwError = 0;
    CSkepJob* pGot = queue.GetQueuedCompletionJob(10000, &dwError);
    ASSERT_EQ(pJob, pGot) << dwError;
    EXPECT_EQ(5u, pJob->lastParams[1]);
    EXPECT_EQ(6u, pJob->lastParams[2]);
    EXPECT_FALSE(pthread_equal(pthread_self(), pJob->messageThread));
    EXPECT_FALSE(pthread_equal(pthread_self(), pJob->deliveryThread));
    EXPECT_STREQ("done 5", pJob->GetResultText());
    EXPECT_FALSE(pJob->IsRegistered());
    EXPECT_EQ(0u, model->GetRegisteredJobCount());
    EXPECT_EQ(1, pJob->nDeliveries.load());
    pGot->Release();
    pJob->Release();
    EXPECT_TRUE(WaitSignals(book.evDestroyed, 1));
}

TEST_F(SkepModel, OwnedJobGoesToTheModelAndIsReleasedByIt) {
    model->SetDefaultJobQueue(&queue);
    Start();
    JobBook book;
    TestJob* pJob = new TestJob(model, SKEPJOB_OWNED, &book);
    pJob->Post(kCompleteOnMessage, 0, 0);
    pJob->Release();  // only the model's extra reference is left
    ASSERT_TRUE(WaitSignals(book.evDestroyed, 1));
    EXPECT_EQ(1, model->nOwnedCompletions.load());
    EXPECT_EQ(1, book.nDeliveries.load());
    EXPECT_EQ(0u, queue.GetCount());
}

TEST_F(SkepModel, WaitableJobWakesItsWaiter) {
    Start();
    JobBook book;
    TestJob* pJob = new TestJob(model, SKEPJOB_OWNED | SKEPJOB_WAITABLE, &book);
    EXPECT_FALSE(pJob->WaitCompletion(0));
    pJob->Post(kCompleteOnMessage, 1, 0);
    EXPECT_TRUE(pJob->WaitCompletion(10000));
    EXPECT_EQ(0, model->nOwnedCompletions.load());
    EXPECT_EQ(1, pJob->nDeliveries.load());
    pJob->Release();
    EXPECT_TRUE(WaitSignals(book.evDestroyed, 1));
}

TEST_F(SkepModel, JobsRunningPastTheJobTimeOutAreTimedOutOnce) {
    for (BOOL bPerThread : {FALSE, TRUE}) {
        SCOPED_TRACE(bPerThread ? "I/O thread timer" : "heartbeat timer");
        model->SetPerThreadPorts(bPerThread);
        model->SetHeartBeatThread(!bPerThread);
        model->SetJobTimeout(20);
        model->SetDefaultJobQueue(&queue);
        Start();
        JobBook book;
        TestJob* pJob = new TestJob(model, 0, &book);
        pJob->bFailOnTimeout = true;
        pJob->Post(0, 0, 0);
        ASSERT_TRUE(book.evTimeout.Wait(10000));
        DWORD dwError = 0;
        CSkepJob* pGot = queue.GetQueuedCompletionJob(10000, &dwError);
        ASSERT_EQ(pJob, pGot);
        EXPECT_EQ((DWORD)SKEPJOB_RESULT_LOCAL, pJob->GetResultType());
        EXPECT_EQ(10001u, pJob->GetResultCode());
        EXPECT_FALSE(pJob->IsRegistered());
        EXPECT_EQ(1, book.nTimeouts.load());
        pGot->Release();
        pJob->Release();
        model->Cleanup();
        EXPECT_EQ(1, book.nDestroyed.load());
    }
}

TEST_F(SkepModel, SignalledPeerDeliversItsTransactionsOnAnIoThread) {
    Start();
    TestPeer* pPeer = new TestPeer(model);
    TestClient* pClient = new TestClient(model);
    LPSKEPTRANSACTION apSent[3];
    for (LPSKEPTRANSACTION& p : apSent) {
        p = pPeer->AddCompletedRequest(pClient);
        ASSERT_NE(nullptr, p);
    }
    EXPECT_EQ(4, pClient->GetRefCount()) << "one reference per attached transaction";
    model->SignalPeer(pPeer);
    ASSERT_TRUE(WaitSignals(pClient->evDelivered, 3));
    {
        std::lock_guard<std::mutex> lock(pClient->mu);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(apSent[i], pClient->deliveries[i].pTransaction);
    }
    // The model drops the signal's peer reference after the delivery loop.
    model->Shutdown(0);
    EXPECT_EQ(1, pClient->GetRefCount());
    EXPECT_EQ(1, pPeer->GetRefCount());
    EXPECT_EQ(0u, model->GetBusyPeerCount());
    EXPECT_EQ(0u, model->GetPendingOperationCount());
    pClient->Release();
    pPeer->Release();
}

TEST_F(SkepModel, HeartBeatReachesTheClientOfAConnectedPeer) {
    model->SetHeartBeatThread(TRUE);
    model->SetSlowTimerPeriod(1);
    Start();
    TestPeer* pPeer = new TestPeer(model);
    TestClient* pClient = new TestClient(model);
    pClient->AttachPeer(pPeer, nullptr);
    ASSERT_TRUE(pPeer->OpenConnected(nullptr));
    EXPECT_TRUE(pClient->evHeartBeat.Wait(10000));
    model->Cleanup();
    EXPECT_EQ(SKEP_PEER_CLOSED, pPeer->GetState());
    EXPECT_EQ(1, pClient->GetRefCount());
    pClient->Release();
    pPeer->Release();
}

TEST_F(SkepModel, CleanupEndsEveryTransactionOfAnOpenPeerBeforeTheHeapsGo) {
    model->SetThreadCount(2);
    Start();
    std::atomic<int> nPeersDestroyed{0};
    TestPeer* pPeer = new TestPeer(model, &nPeersDestroyed);
    TestClient* pClient = new TestClient(model);
    ASSERT_TRUE(pPeer->OpenConnected(pClient));
    LPSKEPTRANSACTION pFirst = pPeer->AddPending(pClient);
    LPSKEPTRANSACTION pSecond = pPeer->AddPending(pClient);
    ASSERT_NE(nullptr, pFirst);
    ASSERT_NE(nullptr, pSecond);
    model->Shutdown(0);  // no thread delivers the next one before Cleanup
    LPSKEPTRANSACTION pDone = pPeer->AddCompletedRequest(pClient);
    ASSERT_NE(nullptr, pDone);

    model->Cleanup();
    std::unique_lock<std::mutex> lock(pClient->mu);
    ASSERT_EQ(4u, pClient->deliveries.size());
    struct Expect {
        LPSKEPTRANSACTION p;
        DWORD dwStatus;
    };
    const Expect expected[] = {{pDone, SKEP_STATUS_CLOSED_UNDELIVERED},
                               {pFirst, SKEP_STATUS_FAILED},
                               {pSecond, SKEP_STATUS_CLOSED_SENT},
                               {nullptr, SKEP_STATUS_FAILED}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Delivery& d = pClient->deliveries[i];
        if (expected[i].p != nullptr) {
            EXPECT_EQ(expected[i].p, d.pTransaction);
        }
        EXPECT_EQ(expected[i].dwStatus, d.dwStatus);
        EXPECT_EQ((DWORD)SKEP_ERRTYPE_LIBRARY, d.dwErrorType);
        EXPECT_EQ((DWORD)SKEP_LIBERR_CLEANUP, d.dwErrorCode);
        EXPECT_TRUE(d.bHeapsAlive);
    }
    EXPECT_EQ((DWORD)SKEP_TRANSACTION_CLOSING, pClient->deliveries[3].dwKind);
    EXPECT_EQ(SKEP_PEER_CLOSED, pPeer->GetState());
    EXPECT_EQ(INVALID_SOCKET, pPeer->GetSocket());
    EXPECT_EQ(0u, model->GetBusyPeerCount());
    EXPECT_EQ(1, pPeer->GetRefCount());
    EXPECT_EQ(1, pClient->GetRefCount());
    lock.unlock();
    pPeer->Release();
    EXPECT_EQ(1, nPeersDestroyed.load());
    pClient->Release();
}

}  // namespace
