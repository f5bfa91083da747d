// Small fixtures for the client-model tests: a resource manager with buffer
// heaps, a model that records its call-backs, and a client, peer and job that
// count what reaches them. Waits are bounded waits on events.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "clibmisc/rsmanager.h"
#include "safevcrt.h"
#include "skepclimodel.h"

namespace skeptest {

// Counts the library's failed-check reports while it lives, so a test can
// require that a path ran without any.
class VerifyWatch {
public:
    VerifyWatch() {
        Count().store(0);
        FirstText().clear();
        m_pPrevious = SetDebugOutputObserver(&VerifyWatch::Observe);
    }
    ~VerifyWatch() { SetDebugOutputObserver(m_pPrevious); }
    int Reports() const { return Count().load(); }
    // Forgets the reports seen so far (after a test has checked one it
    // expected).
    void Reset() {
        std::lock_guard<std::mutex> lock(Mutex());
        Count().store(0);
        FirstText().clear();
    }
    // The first report seen, for the failure message.
    static std::string First() {
        std::lock_guard<std::mutex> lock(Mutex());
        return FirstText();
    }

private:
    static std::atomic<int>& Count() {
        static std::atomic<int> n{0};
        return n;
    }
    static std::mutex& Mutex() {
        static std::mutex mu;
        return mu;
    }
    static std::string& FirstText() {
        static std::string s;
        return s;
    }
    static void Observe(LPCSTR lpszText) {
        if (lpszText == NULL || strstr(lpszText, "CLIBVERIFY") == NULL) return;
        std::lock_guard<std::mutex> lock(Mutex());
        if (Count()++ == 0) FirstText() = lpszText;
    }
    DEBUGOUTPUTOBSERVER m_pPrevious;
};

// A resource manager with the four buffer size classes 1 KiB, 4 KiB, 16 KiB
// and 64 KiB.
class RSManager : public CSysRSManager {
public:
    RSManager() : CSysRSManager(NULL) {
        SetMaxBlockSize(65536);
        SetSpreadCounts(0, 0);
        CreateSpreadHeaps();
    }
    DWORD SpreadUsed(DWORD dwClass) {
        DWORD dwUsed = 0, dwFree = 0, dwMax = 0;
        GetSpreadStats(dwClass, &dwUsed, &dwFree, &dwMax);
        return dwUsed;
    }
};

class TestModel : public CSkepCliModel {
public:
    explicit TestModel(ISysRSManager* pRS) : CSkepCliModel(pRS, 0) {}

    BOOL OnShutdownTimeout() override {
        ++nShutdownTimeouts;
        return FALSE;
    }
    void OnJobCompleteOwned(CSkepJob* pJob) override {
        ++nOwnedCompletions;
        CSkepCliModel::OnJobCompleteOwned(pJob);
    }
    void OnSlowTimer() override {
        ++nSlowTimers;
        CSkepCliModel::OnSlowTimer();
        evSlowTimer.Set(TRUE, 1);
    }

    UINT HeapUsed(int nHeap) {
        IHeapList* apHeaps[] = {m_pTransactionHeap, m_pMsgHeap, m_pMessageHeap, m_pSignalHeap};
        return apHeaps[nHeap] == NULL ? 0 : apHeaps[nHeap]->GetUsedCount();
    }
    UINT RecordsInUse() { return HeapUsed(0) + HeapUsed(1) + HeapUsed(2) + HeapUsed(3); }
    bool HasHeaps() { return m_pTransactionHeap != NULL; }
    void SetNextRequestNumber(LONG n) { m_dwNextRequest = n; }
    DWORD ThreadContexts() { return m_dwThreadContexts; }

    std::atomic<int> nShutdownTimeouts{0};
    std::atomic<int> nOwnedCompletions{0};
    std::atomic<int> nSlowTimers{0};
    CSingleEvent evSlowTimer;
};

// What a client's OnTransaction saw.
struct Delivery {
    LPSKEPTRANSACTION pTransaction;
    DWORD dwKind;
    DWORD dwStatus;
    DWORD dwErrorType;
    DWORD dwErrorCode;
    bool bHeapsAlive;
};

class TestClient : public CSkepClient {
public:
    TestClient(TestModel* pModel, std::atomic<int>* pDestroyed = nullptr)
        : CSkepClient(pModel), m_pTestModel(pModel), m_pDestroyed(pDestroyed) {}
    ~TestClient() override {
        if (m_pDestroyed != nullptr) ++*m_pDestroyed;
    }
    void OnTransaction(CSkepPeer*, LPSKEPTRANSACTION p) override {
        {
            std::lock_guard<std::mutex> lock(mu);
            deliveries.push_back({p, p->m_eTransaction, p->m_dwStatus, p->m_dwErrorType,
                                  p->m_dwErrorCode, m_pTestModel->HasHeaps()});
        }
        evDelivered.Set(TRUE, 1);
    }
    void OnHeartBeat() override {
        ++nHeartBeats;
        evHeartBeat.Set(TRUE, 1);
    }
    size_t DeliveryCount() {
        std::lock_guard<std::mutex> lock(mu);
        return deliveries.size();
    }

    std::mutex mu;
    std::vector<Delivery> deliveries;
    CSingleEvent evDelivered;
    std::atomic<int> nHeartBeats{0};
    CSingleEvent evHeartBeat;

private:
    TestModel* m_pTestModel;
    std::atomic<int>* m_pDestroyed;
};

// A peer whose lists the tests fill directly, standing in for the transfer
// pipeline.
class TestPeer : public CSkepPeer {
public:
    TestPeer(TestModel* pModel, std::atomic<int>* pDestroyed = nullptr)
        : CSkepPeer(pModel), m_pDestroyed(pDestroyed) {}
    ~TestPeer() override {
        if (m_pDestroyed != nullptr) ++*m_pDestroyed;
    }
    // An open (unconnected) socket and the connected state with its closing
    // transaction, attached without caller as a connection does.
    bool OpenConnected(CSkepCaller* pClosingCaller) {
        DWORD dwError = 0;
        m_hSocket = SockCreate(AF_INET, TRUE, 0, &dwError);
        if (m_hSocket == INVALID_SOCKET) return false;
        m_pClosing = m_pModel->NewTransaction(m_dwConnection, SKEP_TRANSACTION_CLOSING, 0);
        if (m_pClosing == nullptr) return false;
        m_pModel->AttachTransaction(m_pClosing, this, pClosingCaller);
        SetState(SKEP_PEER_CONNECTED);
        return true;
    }
    // A request attached to the caller and waiting for its answer.
    LPSKEPTRANSACTION AddPending(CSkepCaller* pCaller) {
        LPSKEPTRANSACTION p = m_pModel->NewTransaction(m_dwConnection, SKEP_TRANSACTION_REQUEST, 0);
        if (p == nullptr) return nullptr;
        CAutoLock lock(&m_lock);
        m_pModel->AttachTransaction(p, this, pCaller);
        p->m_bWaiting = 1;
        m_PendingList.AddTail(p);
        return p;
    }
    // A request attached to the caller and completed at once.
    LPSKEPTRANSACTION AddCompletedRequest(CSkepCaller* pCaller) {
        LPSKEPTRANSACTION p = m_pModel->NewTransaction(m_dwConnection, SKEP_TRANSACTION_REQUEST, 0);
        if (p == nullptr) return nullptr;
        CAutoLock lock(&m_lock);
        m_pModel->AttachTransaction(p, this, pCaller);
        AddCompleted(p);
        return p;
    }
    CSkepClient* BoundCaller() {
        CAutoLock lock(&m_lock);
        return m_pBoundCaller;
    }
    LONG Busy() {
        CAutoLock lock(m_pModel->GetLock());
        return m_nBusy;
    }

private:
    std::atomic<int>* m_pDestroyed;
};

// Counts, per job, what the model did to it.
struct JobBook {
    std::atomic<int> nDestroyed{0};
    std::atomic<int> nDeliveries{0};
    std::atomic<int> nCleanups{0};
    std::atomic<int> nTimeouts{0};
    std::atomic<int> nMessages{0};
    std::atomic<int> nCleanupMessages{0};
    std::atomic<int> nDoubleDeliveries{0};
    CSingleEvent evDelivered;
    CSingleEvent evTimeout;
    CSingleEvent evMessage;
    CSingleEvent evDestroyed;
};

// Parameter 1 of a job message that makes the job complete itself.
constexpr UINT_PTR kCompleteOnMessage = 7001;

class TestJob : public CSkepJob {
public:
    TestJob(CSkepCliModel* pModel, DWORD dwFlags, JobBook* pBook)
        : CSkepJob(pModel, 1, dwFlags, 0), m_pBook(pBook) {}
    ~TestJob() override {
        ++m_pBook->nDestroyed;
        m_pBook->evDestroyed.Set(TRUE, 1);
    }

    void OnMessage(BOOL bCleanup, UINT_PTR n1, UINT_PTR n2, UINT_PTR n3) override {
        lastParams[0] = n1;
        lastParams[1] = n2;
        lastParams[2] = n3;
        (bCleanup ? m_pBook->nCleanupMessages : m_pBook->nMessages)++;
        messageThread = pthread_self();
        if (n1 == kCompleteOnMessage && !bCleanup)
            CompleteWithCode(0, "done %lu", (unsigned long)n2);
        m_pBook->evMessage.Set(TRUE, 1);
    }
    void OnCleanup() override {
        ++m_pBook->nCleanups;
        if (bCompleteOnCleanup) FailWithCode(10000, "cancelled");
    }
    void OnTimeout() override {
        ++m_pBook->nTimeouts;
        if (bFailOnTimeout) FailWithCode(10001, "timed out");
        m_pBook->evTimeout.Set(TRUE, 1);
    }
    void OnComplete() override {
        if (++nDeliveries > 1) ++m_pBook->nDoubleDeliveries;
        ++m_pBook->nDeliveries;
        deliveryThread = pthread_self();
        JobBook* pBook = m_pBook;  // the base may drop the last reference
        CSkepJob::OnComplete();
        pBook->evDelivered.Set(TRUE, 1);
    }

    std::atomic<int> nDeliveries{0};
    bool bCompleteOnCleanup = false;
    bool bFailOnTimeout = false;
    UINT_PTR lastParams[3] = {0, 0, 0};
    pthread_t messageThread{};
    pthread_t deliveryThread{};

private:
    JobBook* m_pBook;
};

// Waits for n signals of an event, each within the bound.
inline bool WaitSignals(CSingleEvent& ev, int n, LONG nMilliseconds = 10000) {
    for (int i = 0; i < n; ++i)
        if (!ev.Wait(nMilliseconds)) return false;
    return true;
}

// A model per test: cleaned up and released at the end, which must leave no
// record in use, no reference but the test's own and no failed check.
class ModelFixture : public ::testing::Test {
protected:
    void SetUp() override { model = new TestModel(&rs); }
    void TearDown() override {
        model->Cleanup();
        EXPECT_EQ(0u, model->RecordsInUse());
        EXPECT_EQ(1, model->GetRefCount());
        model->Release();
        EXPECT_EQ(0, watch.Reports()) << VerifyWatch::First();
    }
    void Start() {
        char szError[256];
        ASSERT_TRUE(model->Startup(szError, sizeof(szError))) << szError;
    }

    VerifyWatch watch;
    RSManager rs;
    TestModel* model = nullptr;
    CSkepJobQueue queue;
};

}  // namespace skeptest
