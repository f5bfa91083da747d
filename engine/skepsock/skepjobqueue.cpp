// CSkepJobQueue: the queue of completed jobs that a job's user drains.
#include "safevcrt.h"
#include "safevcrt_time.h"
#include "skepclimodel.h"

CSkepJobQueue::CSkepJobQueue() : m_bClosed(0), m_Jobs(10), m_Events(2, 0) {
    InitCriticalSectionEx(1, &m_lock);
}

CSkepJobQueue::~CSkepJobQueue() {
    ClearAll();
    DeleteCriticalSection(&m_lock);
}

void CSkepJobQueue::PostQueuedCompletionJob(CSkepJob* pJob) {
    CAutoLock lock(&m_lock);
    if (m_bClosed || pJob == NULL) return;
    SKEP_ADDREF(pJob);
    m_Jobs.AddTail(pJob);
    m_Events.Set(kEventPosted, TRUE, 1);
}

void CSkepJobQueue::Close() {
    CAutoLock lock(&m_lock);
    m_bClosed = 1;
    m_Events.Set(kEventClosed, TRUE, 1);
}

void CSkepJobQueue::ClearAll() {
    CClibPtrList jobs(10);
    {
        CAutoLock lock(&m_lock);
        while (!m_Jobs.IsEmpty()) jobs.AddTail(m_Jobs.RemoveHead());
    }
    while (!jobs.IsEmpty()) SKEP_DELREF(static_cast<CSkepJob*>(jobs.RemoveHead()));
}

BOOL CSkepJobQueue::IsClosed() {
    CAutoLock lock(&m_lock);
    return m_bClosed != 0;
}

UINT CSkepJobQueue::GetCount() {
    CAutoLock lock(&m_lock);
    return m_Jobs.GetCount();
}

CSkepJob* CSkepJobQueue::GetQueuedCompletionJob(LONG nTimeout, DWORD* pdwError) {
    DWORD dwDummy;
    if (pdwError == NULL) pdwError = &dwDummy;
    *pdwError = 0;
    LONG nRemaining = nTimeout;
    for (;;) {
        const INT64 tmRound = GetTickMillis();
        const LONG nEvent = m_Events.WaitAny(nRemaining);
        if (nEvent == kEventClosed) {
            // The closed signal is passed on, so that every thread waiting
            // now or later learns of the close rather than only the first.
            m_Events.Set(kEventClosed, TRUE, 1);
            *pdwError = SKEPJQ_ERROR_CLOSED;
            return NULL;
        }
        if (nEvent < 0) {
            *pdwError = SKEPJQ_ERROR_TIMEOUT;
            return NULL;
        }
        {
            CAutoLock lock(&m_lock);
            if (m_bClosed) {
                *pdwError = SKEPJQ_ERROR_CLOSED;
                return NULL;
            }
            if (!m_Jobs.IsEmpty()) return static_cast<CSkepJob*>(m_Jobs.RemoveHead());
        }
        // Woken with nothing to take: wait again for the rest of the time.
        if (nTimeout != -1) {
            const INT64 tmSpent = GetTickMillis() - tmRound;
            nRemaining = tmSpent >= nRemaining ? 0 : nRemaining - (LONG)tmSpent;
            if (nRemaining == 0) {
                *pdwError = SKEPJQ_ERROR_TIMEOUT;
                return NULL;
            }
        }
    }
}
