// Client-model records and references without I/O threads: transactions and
// message buffers from the heaps, attach and detach, the binding of clients
// to peers, job flags and single completion, and the completion queue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "skep_testkit.h"

using namespace skeptest;

namespace {

class SkepRecords : public ::testing::Test {
protected:
    void SetUp() override {
        model = new TestModel(&rs);
        char szError[256];
        ASSERT_TRUE(model->Startup(szError, sizeof(szError))) << szError;
    }
    void TearDown() override {
        model->Cleanup();
        EXPECT_EQ(1, model->GetRefCount());
        model->Release();
        for (DWORD c = 0; c < 4; ++c) EXPECT_EQ(0u, rs.SpreadUsed(c)) << "size class " << c;
        EXPECT_EQ(0, watch.Reports()) << VerifyWatch::First();
    }

    VerifyWatch watch;
    RSManager rs;
    TestModel* model = nullptr;
};

TEST_F(SkepRecords, NewTransactionGivesEachKindItsMessagesAndFreesThemAll) {
    struct Case {
        DWORD dwKind;
        bool bReq, bReqBuffer, bAns, bAnsBuffer, bRequestNumber;
    };
    const Case cases[] = {
        {SKEP_TRANSACTION_NULL, false, false, false, false, false},
        {SKEP_TRANSACTION_CONNECTING, true, true, true, true, true},
        {SKEP_TRANSACTION_RECVING, false, false, true, true, false},
        {SKEP_TRANSACTION_REQUEST, true, false, true, false, true},
        {SKEP_TRANSACTION_ANSWER, false, false, true, false, true},
        {SKEP_TRANSACTION_CLOSING, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.dwKind));
        LPSKEPTRANSACTION p = model->NewTransaction(42, c.dwKind, 9);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.dwKind, p->m_eTransaction);
        EXPECT_EQ(42u, p->m_dwConnection);
        EXPECT_EQ(9u, p->m_dwParam);
        EXPECT_EQ(1, p->m_nRef);
        EXPECT_EQ(c.bRequestNumber, p->m_dwRequest != 0);
        EXPECT_EQ(c.bReq, p->m_pReqMsg != nullptr);
        EXPECT_EQ(c.bAns, p->m_pAnsMsg != nullptr);
        if (c.bReq) {
            EXPECT_EQ(c.bReqBuffer, p->m_pReqMsg->m_lpBuffer != nullptr);
            EXPECT_EQ(c.bReqBuffer ? 0u : SKEP_NO_SIZECLASS, p->m_pReqMsg->m_dwSizeClass);
            EXPECT_EQ(100u, p->m_pReqMsg->m_dwCompletion);
        }
        if (c.bAns) {
            EXPECT_EQ(c.bAnsBuffer, p->m_pAnsMsg->m_lpBuffer != nullptr);
        }
        model->ReleaseTransaction(p);
        EXPECT_EQ(0u, model->RecordsInUse());
        EXPECT_EQ(0u, rs.SpreadUsed(0));
    }
}

TEST_F(SkepRecords, RecordIsFreedOnlyByTheLastReleaseAndItsSlotIsReused) {
    LPSKEPTRANSACTION p = model->NewTransaction(1, SKEP_TRANSACTION_CONNECTING, 0);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1u, model->HeapUsed(0));
    EXPECT_EQ(2u, model->HeapUsed(1));
    EXPECT_EQ(2u, rs.SpreadUsed(0));
    model->AddRefTransaction(p);
    model->ReleaseTransaction(p);
    EXPECT_EQ(1u, model->HeapUsed(0)) << "freed while a reference was left";
    model->ReleaseTransaction(p);
    EXPECT_EQ(0u, model->RecordsInUse());
    EXPECT_EQ(0u, rs.SpreadUsed(0));

    // Many rounds run in the heap's first chunks: records are reused.
    for (int i = 0; i < 1000; ++i) {
        LPSKEPTRANSACTION q = model->NewTransaction(1, SKEP_TRANSACTION_REQUEST, 0);
        ASSERT_NE(nullptr, q);
        model->ReleaseTransaction(q);
    }
    HEAPINFO info[64];
    const LONG n = rs.EnumHeaps(info, 64);
    for (LONG i = 0; i < n; ++i) {
        if (std::string(info[i].szName) == "skep-transaction") {
            EXPECT_EQ(0u, info[i].dwUsed);
            EXPECT_LE(info[i].dwUsed + info[i].dwFree, 64u);
        }
    }
}

TEST_F(SkepRecords, RequestNumbersSkipZero) {
    model->SetNextRequestNumber(-2);
    LPSKEPTRANSACTION a = model->NewTransaction(1, SKEP_TRANSACTION_REQUEST, 0);
    LPSKEPTRANSACTION b = model->NewTransaction(1, SKEP_TRANSACTION_REQUEST, 0);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(0xFFFFFFFFu, a->m_dwRequest);
    EXPECT_EQ(1u, b->m_dwRequest);
    model->ReleaseTransaction(a);
    model->ReleaseTransaction(b);
}

TEST_F(SkepRecords, MessageBuffersMoveBetweenSizeClassesKeepingTheirBytes) {
    LPSKEPMSG pMsg = model->NewMessage(0);
    ASSERT_NE(nullptr, pMsg);
    ASSERT_EQ(1024u, pMsg->m_cbBufMax);
    for (int i = 0; i < 1024; ++i) pMsg->m_lpBuffer[i] = (BYTE)(i * 7);

    // Up to 16 KiB, keeping 1000 bytes.
    ASSERT_TRUE(model->ReserveMessageBuffer(pMsg, 10000, 1000));
    EXPECT_EQ(2u, pMsg->m_dwSizeClass);
    EXPECT_EQ(16384u, pMsg->m_cbBufMax);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ((BYTE)(i * 7), pMsg->m_lpBuffer[i]) << i;
    EXPECT_EQ(0u, rs.SpreadUsed(0));
    EXPECT_EQ(1u, rs.SpreadUsed(2));

    // Down to a class too small for what must be kept: refused, unchanged.
    EXPECT_FALSE(model->BindMessageBuffer(pMsg, 0, 2000));
    EXPECT_EQ(2u, pMsg->m_dwSizeClass);
    // The same class again changes nothing.
    LPBYTE lpBefore = pMsg->m_lpBuffer;
    EXPECT_TRUE(model->BindMessageBuffer(pMsg, 2, 16384));
    EXPECT_EQ(lpBefore, pMsg->m_lpBuffer);
    // Beyond the largest class: no buffer.
    EXPECT_FALSE(model->ReserveMessageBuffer(pMsg, 70000, 0));

    model->FreeMessageChain(pMsg);
    EXPECT_EQ(0u, rs.SpreadUsed(2));
    EXPECT_EQ(0u, model->RecordsInUse());
}

TEST_F(SkepRecords, TakeMessagesDetachesOnlyTheDoneHead) {
    LPSKEPTRANSACTION p = model->NewTransaction(1, SKEP_TRANSACTION_REQUEST, 0);
    ASSERT_NE(nullptr, p);
    // Answer chain: done, done, not done, done.
    LPSKEPMSG aMsgs[3];
    LPSKEPMSG pTail = p->m_pAnsMsg;
    for (LPSKEPMSG& m : aMsgs) {
        m = model->NewMessage(SKEP_NO_SIZECLASS);
        ASSERT_NE(nullptr, m);
        pTail->m_pNext = m;
        pTail = m;
    }
    p->m_pAnsMsg->m_bDone = 1;
    aMsgs[0]->m_bDone = 1;
    aMsgs[2]->m_bDone = 1;
    LPSKEPMSG pFirst = p->m_pAnsMsg;
    LPSKEPMSG pTaken = model->TakeMessages(p, FALSE);
    ASSERT_EQ(pFirst, pTaken);
    ASSERT_EQ(aMsgs[0], pTaken->m_pNext);
    EXPECT_EQ(nullptr, pTaken->m_pNext->m_pNext);
    EXPECT_EQ(aMsgs[1], p->m_pAnsMsg);
    EXPECT_EQ(nullptr, model->TakeMessages(p, TRUE)) << "request message is not done";
    model->FreeMessageChain(pTaken);
    model->ReleaseTransaction(p);
    EXPECT_EQ(0u, model->RecordsInUse());
}

TEST_F(SkepRecords, CompositeTransactionAttachedTwiceHoldsOneSetOfReferences) {
    std::atomic<int> nPeersDestroyed{0}, nClientsDestroyed{0};
    TestPeer* pPeer = new TestPeer(model, &nPeersDestroyed);
    TestClient* pClient = new TestClient(model, &nClientsDestroyed);
    EXPECT_EQ(2, model->GetRefCount()) << "a peer holds the model";

    LPSKEPTRANSACTION p = model->NewTransaction(1, SKEP_TRANSACTION_REQUEST, 0);
    ASSERT_NE(nullptr, p);
    p->m_wFlags = SKEP_TRANSFLAG_COMPOSITE;
    model->AttachTransaction(p, pPeer, pClient);
    model->AddRefTransaction(p);
    model->AttachTransaction(p, nullptr, nullptr);  // queued again: first caller and peer stay
    EXPECT_EQ(pClient, p->m_pCaller);
    EXPECT_EQ(pPeer, p->m_pPeer);
    EXPECT_EQ(2, p->m_nInqueueRef);
    EXPECT_EQ(2, pClient->GetRefCount());
    EXPECT_EQ(2, pPeer->GetRefCount());
    EXPECT_EQ(1, pPeer->Busy());
    EXPECT_EQ(1u, model->GetBusyPeerCount());

    model->DetachTransaction(p);
    EXPECT_EQ(pClient, p->m_pCaller) << "still queued once";
    EXPECT_EQ(1u, model->HeapUsed(0));
    model->DetachTransaction(p);
    EXPECT_EQ(0u, model->RecordsInUse());
    EXPECT_EQ(1, pClient->GetRefCount());
    EXPECT_EQ(1, pPeer->GetRefCount());
    EXPECT_EQ(0, pPeer->Busy());
    EXPECT_EQ(0u, model->GetBusyPeerCount());

    pClient->Release();
    pPeer->Release();
    EXPECT_EQ(1, nClientsDestroyed.load());
    EXPECT_EQ(1, nPeersDestroyed.load());
    EXPECT_EQ(1, model->GetRefCount()) << "the peer gave its model reference back";
}

TEST_F(SkepRecords, BindingMovesAClientBetweenPeersAndOutOfTheBinderMap) {
    TestPeer* pA = new TestPeer(model);
    TestPeer* pB = new TestPeer(model);
    TestClient* pClient = new TestClient(model);
    pClient->SetIoSlot(5);

    pClient->AttachPeer(pA, nullptr);
    EXPECT_EQ(1, model->GetBinderCount(pClient));
    EXPECT_EQ(pClient, pA->BoundCaller());
    EXPECT_EQ(5u, pA->GetIoSlot()) << "the peer takes the client's slot";
    EXPECT_EQ(3, pClient->GetRefCount()) << "own, binder map, peer's bound caller";
    EXPECT_EQ(2, pA->GetRefCount()) << "own, client's peer";

    CSkepPeer* pGot = pClient->GetPeer(nullptr);
    EXPECT_EQ(pA, pGot);
    pGot->Release();

    pClient->AttachPeer(pB, nullptr);
    EXPECT_EQ(1, model->GetBinderCount(pClient));
    EXPECT_EQ(nullptr, pA->BoundCaller());
    EXPECT_EQ(pClient, pB->BoundCaller());
    EXPECT_EQ(1, pA->GetRefCount());
    EXPECT_EQ(2, pB->GetRefCount());
    EXPECT_EQ(3, pClient->GetRefCount());

    pClient->DetachPeer();
    EXPECT_EQ(0, model->GetBinderCount(pClient));
    EXPECT_EQ(nullptr, pB->BoundCaller());
    EXPECT_EQ(nullptr, pClient->GetPeer(nullptr));
    EXPECT_EQ(1, pClient->GetRefCount());
    EXPECT_EQ(1, pB->GetRefCount());

    // Unbinding what is not bound changes nothing.
    pClient->DetachPeer();
    EXPECT_EQ(0, model->GetBinderCount(pClient));
    EXPECT_EQ(1, pClient->GetRefCount());

    pClient->Release();
    pA->Release();
    pB->Release();
}

TEST_F(SkepRecords, CleanupUnbindsClientsStillBound) {
    std::atomic<int> nClientsDestroyed{0};
    TestPeer* pPeer = new TestPeer(model);
    TestClient* pClient = new TestClient(model, &nClientsDestroyed);
    pClient->AttachPeer(pPeer, nullptr);
    pClient->Release();  // the binder map and the peer keep it
    EXPECT_EQ(0, nClientsDestroyed.load());
    model->Cleanup();
    EXPECT_EQ(1, nClientsDestroyed.load());
    EXPECT_EQ(1, pPeer->GetRefCount());
    pPeer->Release();
}

// ---------------------------------------------------------------------------
// Jobs without delivery threads

TEST(SkepJob, FlagsDecideTheEventAndTheExtraReference) {
    struct Case {
        DWORD dwFlags, dwExpectFlags;
        LONG nRef;
        bool bEvent;
    };
    const Case cases[] = {
        {0, 0, 1, false},
        {SKEPJOB_OWNED, SKEPJOB_OWNED, 2, false},
        {SKEPJOB_WAITABLE, SKEPJOB_WAITABLE, 1, true},
        {SKEPJOB_OWNED | SKEPJOB_WAITABLE, SKEPJOB_WAITABLE, 1, true},
        {0x10 | SKEPJOB_OWNED, 0x10 | SKEPJOB_OWNED, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.dwFlags));
        JobBook book;
        TestJob* pJob = new TestJob(nullptr, c.dwFlags, &book);
        EXPECT_EQ(c.dwExpectFlags, pJob->GetFlags());
        EXPECT_EQ(c.nRef, pJob->GetRefCount());
        EXPECT_EQ(c.bEvent, pJob->GetCompletionEvent() != nullptr);
        for (LONG i = 0; i < c.nRef; ++i) pJob->Release();
        EXPECT_EQ(1, book.nDestroyed.load());
    }
}

TEST(SkepJob, ModifyFlagsMovesTheOwnedReferenceAndNeverTheWaitableBit) {
    JobBook book;
    TestJob* pJob = new TestJob(nullptr, 0, &book);
    pJob->ModifyFlags(0, SKEPJOB_OWNED | SKEPJOB_WAITABLE);
    EXPECT_EQ((DWORD)SKEPJOB_OWNED, pJob->GetFlags());
    EXPECT_EQ(2, pJob->GetRefCount());
    pJob->ModifyFlags(0, SKEPJOB_OWNED);  // already set: no second reference
    EXPECT_EQ(2, pJob->GetRefCount());
    pJob->SetJobInfo(nullptr, 3, 0x20, 77);
    EXPECT_EQ(0x20u, pJob->GetFlags());
    EXPECT_EQ(3u, pJob->GetKind());
    EXPECT_EQ(77u, pJob->GetParam());
    EXPECT_EQ(1, pJob->GetRefCount());

    TestJob* pWaitable = new TestJob(nullptr, SKEPJOB_WAITABLE, &book);
    pWaitable->ModifyFlags(SKEPJOB_WAITABLE, SKEPJOB_OWNED);
    EXPECT_EQ((DWORD)SKEPJOB_WAITABLE, pWaitable->GetFlags());
    EXPECT_EQ(1, pWaitable->GetRefCount());
    pWaitable->Release();
    pJob->Release();
    EXPECT_EQ(2, book.nDestroyed.load());
}

TEST(SkepJob, OnlyTheFirstCompletionCounts) {
    JobBook book;
    TestJob* pJob = new TestJob(nullptr, 0, &book);
    EXPECT_EQ(1, pJob->FailWithCode(10000, "%s", "cancelled"));
    EXPECT_EQ(2, pJob->CompleteWithCode(5, "late"));
    EXPECT_EQ(3, pJob->CompleteWithResult(4, 6, "later"));
    EXPECT_EQ(4, pJob->Complete());
    EXPECT_EQ((DWORD)SKEPJOB_RESULT_LOCAL, pJob->GetResultType());
    EXPECT_EQ(10000u, pJob->GetResultCode());
    EXPECT_STREQ("cancelled", pJob->GetResultText());
    EXPECT_EQ(1, pJob->nDeliveries.load());
    EXPECT_TRUE(pJob->IsDone());
    pJob->Release();

    // Complete without a stored result: type 0, code 0, empty text.
    TestJob* pPlain = new TestJob(nullptr, 0, &book);
    EXPECT_EQ(1, pPlain->Complete());
    EXPECT_EQ(0u, pPlain->GetResultType());
    EXPECT_EQ(0u, pPlain->GetResultCode());
    EXPECT_STREQ("", pPlain->GetResultText());
    pPlain->Release();

    // SetResult stores without completing; Complete keeps it; texts are cut.
    TestJob* pStored = new TestJob(nullptr, 0, &book);
    const std::string sLong(3000, 'x');
    pStored->SetResult(4, 99, "%s", sLong.c_str());
    EXPECT_FALSE(pStored->IsDone());
    EXPECT_EQ(1023u, strlen(pStored->GetResultText()));
    pStored->Complete();
    EXPECT_EQ(4u, pStored->GetResultType());
    EXPECT_EQ(99u, pStored->GetResultCode());
    pStored->Release();
    EXPECT_EQ(3, book.nDestroyed.load());
}

// ---------------------------------------------------------------------------
// Completion queue

TEST(SkepJobQueue, TakesQueuedJobsInOrderAndTimesOutWhenEmpty) {
    CSkepJobQueue queue;
    JobBook book;
    DWORD dwError = 1;
    EXPECT_EQ(nullptr, queue.GetQueuedCompletionJob(0, &dwError));
    EXPECT_EQ((DWORD)SKEPJQ_ERROR_TIMEOUT, dwError);
    EXPECT_EQ(nullptr, queue.GetQueuedCompletionJob(30, &dwError));
    EXPECT_EQ((DWORD)SKEPJQ_ERROR_TIMEOUT, dwError);

    TestJob* pA = new TestJob(nullptr, 0, &book);
    TestJob* pB = new TestJob(nullptr, 0, &book);
    queue.PostQueuedCompletionJob(pA);
    queue.PostQueuedCompletionJob(pB);
    queue.PostQueuedCompletionJob(nullptr);
    EXPECT_EQ(2, pA->GetRefCount());
    EXPECT_EQ(pA, queue.GetQueuedCompletionJob(0, &dwError));
    EXPECT_EQ(0u, dwError);
    EXPECT_EQ(pB, queue.GetQueuedCompletionJob(0, &dwError));
    pA->Release();  // the queue's reference, now the caller's
    pB->Release();
    pA->Release();
    pB->Release();
    EXPECT_EQ(2, book.nDestroyed.load());
}

TEST(SkepJobQueue, ClosedQueueRefusesPostsAndAnswersClosedBeforeQueuedJobs) {
    JobBook book;
    {
        CSkepJobQueue queue;
        TestJob* pA = new TestJob(nullptr, 0, &book);
        queue.PostQueuedCompletionJob(pA);
        queue.Close();
        TestJob* pB = new TestJob(nullptr, 0, &book);
        queue.PostQueuedCompletionJob(pB);
        EXPECT_EQ(1, pB->GetRefCount()) << "posted to a closed queue";
        EXPECT_EQ(1u, queue.GetCount());
        for (int i = 0; i < 3; ++i) {
            DWORD dwError = 0;
            EXPECT_EQ(nullptr, queue.GetQueuedCompletionJob(-1, &dwError));
            EXPECT_EQ((DWORD)SKEPJQ_ERROR_CLOSED, dwError);
        }
        pA->Release();
        pB->Release();
        EXPECT_EQ(1, book.nDestroyed.load()) << "the queue still holds its job";
    }
    EXPECT_EQ(2, book.nDestroyed.load()) << "the queue's destructor drops its jobs";

    CSkepJobQueue queue;
    TestJob* pC = new TestJob(nullptr, 0, &book);
    queue.PostQueuedCompletionJob(pC);
    queue.ClearAll();
    EXPECT_EQ(1, pC->GetRefCount());
    DWORD dwError = 0;
    EXPECT_EQ(nullptr, queue.GetQueuedCompletionJob(0, &dwError));
    EXPECT_EQ((DWORD)SKEPJQ_ERROR_TIMEOUT, dwError);
    pC->Release();
}

}  // namespace
