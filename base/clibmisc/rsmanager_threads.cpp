// CSysRSManager: the thread registry, the daemon thread and its once-a-second
// sampling of the indicators and the system figures.

#include <cstring>

#include "rsmanager.h"
#include "safevcrt.h"
#include "safevcrt_time.h"

namespace {

// Counters are changed by any thread with interlocked operations and read by
// the daemon without a lock: plain atomic loads and stores keep those reads
// whole and visible.
DWORD Load(const LONG* p) { return (DWORD)__atomic_load_n(p, __ATOMIC_RELAXED); }

void Store(LONG* p, DWORD dwValue) { __atomic_store_n(p, (LONG)dwValue, __ATOMIC_RELAXED); }

template <typename T>
void StoreFigure(T* p, T value) {
    __atomic_store_n(p, value, __ATOMIC_RELAXED);
}

template <typename T>
T LoadFigure(const T* p) {
    return __atomic_load_n(p, __ATOMIC_RELAXED);
}

// Raises a peak to a value when the value is higher (unsigned comparison),
// without losing a concurrent raise.
void RaisePeak(LONG* pPeak, LONG nValue) {
    LONG nPeak = __atomic_load_n(pPeak, __ATOMIC_RELAXED);
    while ((DWORD)nValue > (DWORD)nPeak &&
           !__atomic_compare_exchange_n(pPeak, &nPeak, nValue, true, __ATOMIC_RELAXED,
                                        __ATOMIC_RELAXED)) {
    }
}

// One working thread more on a level: current value, total and peak.
void CountBegin(LPINDICATOR_LV pLevel) {
    const LONG nCurrent = InterlockedIncrement(&pLevel->nCurrent);
    InterlockedIncrement(&pLevel->nTotal);
    RaisePeak(&pLevel->nPeak, nCurrent);
}

// The rate part shared by levels and flows: the increase of the total since
// the last sample (0 when the total went down), its peak, and the new last
// total.
void SampleRate(LONG* pTotal, LONG* pLastTotal, LONG* pRate, LONG* pPeakRate) {
    const DWORD dwTotal = Load(pTotal);
    const DWORD dwLast = Load(pLastTotal);
    const DWORD dwRate = dwTotal < dwLast ? 0 : dwTotal - dwLast;
    Store(pRate, dwRate);
    if (dwRate > Load(pPeakRate)) Store(pPeakRate, dwRate);
    Store(pLastTotal, dwTotal);
}

void SampleFlow(LPINDICATOR_FLOW pFlow) {
    SampleRate(&pFlow->nTotal, &pFlow->nLastTotal, &pFlow->nRate, &pFlow->nPeakRate);
    InterlockedExchange(&pFlow->nInterval, 0);
}

// The flag of a watch tells that the first counter moves while the second
// stands still; it is only re-evaluated when either counter moved.
void SampleWatch(LPINDICATOR_WATCH pWatch) {
    const DWORD dwOldFirst = Load(&pWatch->nLastFirst);
    const DWORD dwOldSecond = Load(&pWatch->nLastSecond);
    const DWORD dwFirst = Load(&pWatch->nFirst);
    const DWORD dwSecond = Load(&pWatch->nSecond);
    Store(&pWatch->nLastFirst, dwFirst);
    Store(&pWatch->nLastSecond, dwSecond);
    if (dwFirst > dwOldFirst || dwSecond > dwOldSecond) {
        const bool bFlag = !(dwSecond > dwOldSecond);
        if (bFlag != LoadFigure(&pWatch->bFlag)) {
            StoreFigure(&pWatch->bFlag, bFlag);
            StoreFigure(&pWatch->u64ChangeTime, (UINT64)GetTimeMillis());
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Thread registry

BOOL CSysRSManager::CreateThread(LPTHREADRECORD pRecord, LPTHREAD_START_ROUTINE lpRoutine,
                                 LPVOID lpArgument) {
    if (pRecord == NULL) return FALSE;
    pRecord->u64LastActive = (UINT64)GetTimeMillis();
    HANDLE hThreadId = 0;
    HANDLE hThread = ::CreateThread(lpRoutine, lpArgument, &hThreadId);
    if (hThread == 0) return FALSE;
    pRecord->hThread = hThread;
    pRecord->hThreadId = hThreadId;
    EnterCriticalSection(&m_lock);
    m_Threads.AddTail(pRecord);
    LeaveCriticalSection(&m_lock);
    return TRUE;
}

void CSysRSManager::SetThreadIdle(LPTHREADRECORD pRecord) {
    StoreFigure(&pRecord->dwState, (DWORD)0);
}

void CSysRSManager::TouchThread(LPTHREADRECORD pRecord) {
    StoreFigure(&pRecord->u64LastActive, (UINT64)GetTimeMillis());
}

LPINDICATOR_LV CSysRSManager::KindIndicator(DWORD dwKind) {
    switch (dwKind) {
        case RS_THREAD_KIND_S:
            return &m_indSThreads;
        case RS_THREAD_KIND_R:
            return &m_indRThreads;
        case RS_THREAD_KIND_P:
            return &m_indPThreads;
        default:
            return NULL;
    }
}

void CSysRSManager::BeginThreadWork(LPTHREADRECORD pRecord, WORD wWorkCode, LPCSTR lpszWorkName) {
    const UINT64 u64Now = (UINT64)GetTimeMillis();
    StoreFigure(&pRecord->u64LastActive, u64Now);
    if (pRecord->pGroup != NULL) {
        const LONG nWorking = InterlockedIncrement(&pRecord->pGroup->nWorking);
        RaisePeak(&pRecord->pGroup->nPeak, nWorking);
    }
    CountBegin(&m_indThreads);
    if (LPINDICATOR_LV pKind = KindIndicator(pRecord->dwKind)) CountBegin(pKind);

    pRecord->u64WorkStart = u64Now;
    pRecord->au64WorkCount[0] = 0;
    pRecord->au64WorkCount[1] = 0;
    pRecord->wWorkCode = wWorkCode;
    SafeSnprintf(pRecord->szWorkName, sizeof(pRecord->szWorkName), "%s",
                 lpszWorkName == NULL ? "" : lpszWorkName);
    memset(pRecord->abWorkFigures, 0, sizeof(pRecord->abWorkFigures));
    StoreFigure(&pRecord->dwState, (DWORD)1);
}

void CSysRSManager::EndThreadWork(LPTHREADRECORD pRecord) {
    if (pRecord->pGroup != NULL) InterlockedDecrement(&pRecord->pGroup->nWorking);
    InterlockedDecrement(&m_indThreads.nCurrent);
    if (LPINDICATOR_LV pKind = KindIndicator(pRecord->dwKind))
        InterlockedDecrement(&pKind->nCurrent);
}

void CSysRSManager::AbandonThread(LPTHREADRECORD pRecord, DWORD) {
    if (pRecord == NULL || pRecord->hThread == 0) return;
    EnterCriticalSection(&m_lock);
    m_Threads.RemoveAt(m_Threads.Find(pRecord));
    LeaveCriticalSection(&m_lock);
    AddDeadThread(pRecord->hThread);
    pRecord->hThread = 0;
}

void CSysRSManager::JoinThread(LPTHREADRECORD pRecord) {
    if (pRecord == NULL || pRecord->hThread == 0) return;
    WaitThreadExit(pRecord->hThread, NULL);
    EnterCriticalSection(&m_lock);
    m_Threads.RemoveAt(m_Threads.Find(pRecord));
    LeaveCriticalSection(&m_lock);
    pRecord->bStop = 0;
    pRecord->hThread = 0;
    pRecord->u64LastActive = 0;
    pRecord->hThreadId = 0;
}

POSITION CSysRSManager::GetFirstThreadPosition() {
    CAutoLock lock(&m_lock);
    return ToPosition(m_Threads.GetHeadPosition());
}

LPTHREADRECORD CSysRSManager::GetNextThread(POSITION& rPosition) {
    CAutoLock lock(&m_lock);
    Node* pNode = ToNode(rPosition);
    if (pNode == NULL) return NULL;
    rPosition = ToPosition(pNode->pNext);
    return static_cast<LPTHREADRECORD>(pNode->data);
}

void CSysRSManager::OnThreadError(DWORD) {}

void CSysRSManager::AddDeadThread(HANDLE hThread) {
    CAutoLock lock(&m_lock);
    m_DeadThreads.AddTail(hThread);
}

void CSysRSManager::ReapDeadThreads(BOOL bAll) {
    if (!bAll) {
        CAutoLock lock(&m_lock);
        for (Node* pNode = m_DeadThreads.GetHeadPosition(); pNode != NULL;) {
            Node* pHere = pNode;
            pNode = pNode->pNext;
            if (ThreadHasExited(pHere->data, -1)) m_DeadThreads.RemoveAt(pHere);
        }
        return;
    }
    // Dropped for good: the thread is detached so that its resources go back
    // to the system whenever it ends, as nobody will join it any more.
    while (!m_DeadThreads.IsEmpty()) {
        HANDLE hThread = m_DeadThreads.RemoveHead();
        if (hThread != 0) pthread_detach((pthread_t)hThread);
        YieldThread();
    }
}

// ---------------------------------------------------------------------------
// The daemon

BOOL CSysRSManager::StartDaemon() { return m_Daemon.Start(this, &CSysRSManager::DaemonProc, this); }

BOOL CSysRSManager::StopDaemon(LONG nSeconds) {
    // The log line is GBK: "关闭定时器线程时目标线程无响应。" (the timer thread
    // did not answer when it was being closed).
    if (!m_Daemon.Stop(this, nSeconds))
        SafeVCRTLog("%s",
                    "\xB9\xD8\xB1\xD5\xB6\xA8\xCA\xB1\xC6\xF7\xCF\xDF\xB3\xCC\xCA\xB1\xC4\xBF\xB1"
                    "\xEA\xCF\xDF\xB3\xCC\xCE\xDE\xCF\xEC\xD3\xA6\xA1\xA3");
    return TRUE;
}

// Waits on the stop request for a period (a second) at a time, sampling
// after each period that passes without one; a stop request ends the wait at
// once.
void* CSysRSManager::DaemonProc(void* lpManager) {
    CSysRSManager* pThis = static_cast<CSysRSManager*>(lpManager);
    LPTHREADRECORD pRecord = pThis->m_Daemon.GetRecord();
    // The events are reached through the running thread's own share, which
    // stays valid even if this thread is abandoned and outlives the object.
    CSingleEvent* pStop = CLiteThread::CurrentStopEvent();
    CSingleEvent* pExited = CLiteThread::CurrentExitedEvent();
    if (pStop == NULL || pExited == NULL) {  // not started by a CLiteThread
        pStop = &pThis->m_Daemon.GetStopEvent();
        pExited = &pThis->m_Daemon.GetExitedEvent();
    }

    pThis->SetThreadIdle(pRecord);
    const DWORD dwPeriod = pThis->m_dwDaemonPeriod;
    while (!pStop->Wait((LONG)dwPeriod)) {
        pThis->BeginThreadWork(pRecord, 0, "<Daemon>");
        pThis->Sample();
        pThis->ReapDeadThreads(FALSE);
        pThis->EndThreadWork(pRecord);
        pThis->SetThreadIdle(pRecord);
    }
    pExited->Set(FALSE, 1);
    return 0;
}

// ---------------------------------------------------------------------------
// Sampling

void CSysRSManager::SampleCompound(LPINDICATOR_COMPOUND pCompound) {
    for (INDICATOR_FLOW& flow : pCompound->aFlows) SampleFlow(&flow);
    CAutoLock lock(&pCompound->lock);
    const LONG nCount = pCompound->nSamples;
    if (nCount <= 0) {
        pCompound->nAverage = 0;
        return;
    }
    const LONG nLast = nCount < INDICATOR_COMPOUND_SAMPLES ? nCount : INDICATOR_COMPOUND_SAMPLES;
    pCompound->nAverage = pCompound->anSamples[nLast - 1] / nCount;
}

void CSysRSManager::Sample() {
    for (Node* pNode = m_Indicators.GetHeadPosition(); pNode != NULL; pNode = pNode->pNext) {
        LPINDICATOR pIndicator = static_cast<LPINDICATOR>(pNode->data);
        switch (pIndicator->dwKind) {
            case INDIC_LV: {
                LPINDICATOR_LV pLevel = static_cast<LPINDICATOR_LV>(pIndicator);
                SampleRate(&pLevel->nTotal, &pLevel->nLastTotal, &pLevel->nRate,
                           &pLevel->nPeakRate);
                break;
            }
            case INDIC_FLOW:
                SampleFlow(static_cast<LPINDICATOR_FLOW>(pIndicator));
                break;
            case INDIC_WATCH:
                SampleWatch(static_cast<LPINDICATOR_WATCH>(pIndicator));
                break;
            case INDIC_COMPOUND:
                SampleCompound(static_cast<LPINDICATOR_COMPOUND>(pIndicator));
                break;
            default:
                break;
        }
    }
    SampleFigures();
}

// The two system counters keep their last sample cut to 16 bits; a change is
// only computed once there is a previous sample.
void CSysRSManager::SampleFigures() {
    const DWORD dwCpu = GetSystemCounterA();
    const WORD wCpuLast = LoadFigure(&m_wCpuLast);
    if (wCpuLast != 0) StoreFigure(&m_dwCpuChange, dwCpu - wCpuLast);
    StoreFigure(&m_wCpuLast, (WORD)dwCpu);

    const DWORD dwMem = GetSystemCounterB();
    const WORD wMemLast = LoadFigure(&m_wMemLast);
    if (wMemLast != 0) StoreFigure(&m_dwMemChange, dwMem - wMemLast);
    StoreFigure(&m_wMemLast, (WORD)dwMem);

    StoreFigure(&m_u64Physical, GetPhysicalMemorySize());
    StoreFigure(&m_u64MemStatistic, GetMemoryStatistic());

    if (m_szPath[0] != '\0') {
        const UINT64 u64Total = GetDiskTotalMB(m_szPath);
        const UINT64 u64Used = GetDiskUsedMB(m_szPath);
        StoreFigure(&m_u64DiskTotalMB, u64Total);
        StoreFigure(&m_u64DiskUsedMB, u64Used);
        StoreFigure(&m_wDiskPercent, (WORD)(u64Total == 0 ? 0 : u64Used * 100 / u64Total));
    }
}

void CSysRSManager::GetCpuFigures(WORD* pwLast, DWORD* pdwChange) {
    if (pwLast != NULL) *pwLast = LoadFigure(&m_wCpuLast);
    if (pdwChange != NULL) *pdwChange = LoadFigure(&m_dwCpuChange);
}

void CSysRSManager::GetMemoryFigures(UINT64* pu64Physical, UINT64* pu64Statistic, WORD* pwLast,
                                     DWORD* pdwChange) {
    if (pu64Physical != NULL) *pu64Physical = LoadFigure(&m_u64Physical);
    if (pu64Statistic != NULL) *pu64Statistic = LoadFigure(&m_u64MemStatistic);
    if (pwLast != NULL) *pwLast = LoadFigure(&m_wMemLast);
    if (pdwChange != NULL) *pdwChange = LoadFigure(&m_dwMemChange);
}

void CSysRSManager::GetDiskFigures(UINT64* pu64TotalMB, UINT64* pu64UsedMB, WORD* pwPercent) {
    if (pu64TotalMB != NULL) *pu64TotalMB = LoadFigure(&m_u64DiskTotalMB);
    if (pu64UsedMB != NULL) *pu64UsedMB = LoadFigure(&m_u64DiskUsedMB);
    if (pwPercent != NULL) *pwPercent = LoadFigure(&m_wDiskPercent);
}
