#include "sstatemachine.h"

#include <new>

CSStateMachine::CSStateMachine()
    : m_pTable(nullptr),
      m_wCount(0),
      m_dwState(DWORD(-1)),
      m_dwPrevState(DWORD(-1)),
      m_pSlots(nullptr) {
    InitCriticalSectionEx(1, &m_lock);
}

CSStateMachine::~CSStateMachine() {
    EnterCriticalSection(&m_lock);
    if (m_pSlots != nullptr) {
        for (WORD i = 0; i < m_wCount; ++i) {
            CClibPtrList* pList = m_pSlots[i].pDeferred;
            if (pList == nullptr) continue;
            while (!pList->IsEmpty()) delete static_cast<Deferred*>(pList->RemoveHead());
            delete pList;
        }
        delete[] m_pSlots;
        m_pSlots = nullptr;
    }
    LeaveCriticalSection(&m_lock);
    DeleteCriticalSection(&m_lock);
}

DWORD CSStateMachine::Init(const StateEntry* pTable, WORD wCount, DWORD dwInitialState) {
    CAutoLock lock(&m_lock);
    if (m_pTable != nullptr || pTable == nullptr) return 0;
    Slot* pSlots = new (std::nothrow) Slot[wCount == 0 ? 1 : wCount]();
    if (pSlots == nullptr) return 0;
    for (WORD i = 0; i < wCount; ++i) {
        if (pTable[i].dwKind == SSM_KIND_DEFER)
            pSlots[i].pDeferred = new (std::nothrow) CClibPtrList(10);
    }
    m_pSlots = pSlots;
    m_pTable = pTable;
    m_wCount = wCount;
    WriteState(dwInitialState);
    return 0;
}

int CSStateMachine::FindRow(DWORD dwEvent, DWORD dwState) const {
    for (WORD i = 0; i < m_wCount; ++i) {
        if (m_pTable[i].dwEvent == dwEvent && m_pTable[i].dwState == dwState) return i;
    }
    return -1;
}

DWORD CSStateMachine::PostEvent(DWORD dwEvent, UINT_PTR param) {
    bool bRan = false;
    return Post(dwEvent, param, &bRan);
}

DWORD CSStateMachine::Post(DWORD dwEvent, UINT_PTR param, bool* pbRan) {
    if (m_wCount == 0) return SSM_NO_ROW;
    const DWORD dwState = ReadState();
    const int nRow = FindRow(dwEvent, dwState);
    if (nRow < 0) return SSM_NO_ROW;
    const StateEntry& row = m_pTable[nRow];
    if (row.handler == 0) return SSM_NO_HANDLER;
    {
        CAutoLock lock(&m_lock);
        if (row.dwKind == SSM_KIND_ONCE && m_pSlots[nRow].dwRuns != 0) return SSM_ALREADY_RUN;
    }
    // The handler runs without the machine's lock: it may post, defer or
    // change state, and other threads may post meanwhile.
    *pbRan = true;
    const DWORD dwResult = Dispatch(row.handler, dwEvent, dwState, param);
    {
        CAutoLock lock(&m_lock);
        ++m_pSlots[nRow].dwRuns;
    }
    const StateTransition* pNext = nullptr;
    for (WORD t = 0; t < row.wTransitions && t < 2; ++t) {
        if (row.transitions[t].dwResult == dwResult) {
            pNext = &row.transitions[t];
            break;
        }
    }
    if (pNext == nullptr) return SSM_OK;
    SetState(pNext->dwState);
    const DWORD dwFollow = PostEvent(pNext->dwEvent, param);
    if (dwFollow != 0) return dwFollow;
    return RunDeferred(ReadState());
}

void CSStateMachine::SetState(DWORD dwState) {
    CAutoLock lock(&m_lock);
    const DWORD dwCurrent = ReadState();
    if (dwState == dwCurrent) return;
    m_dwPrevState = dwCurrent;
    WriteState(dwState);
    for (WORD i = 0; i < m_wCount; ++i) {
        if (m_pTable[i].dwKind == SSM_KIND_ONCE && m_pTable[i].dwState == dwState)
            m_pSlots[i].dwRuns = 0;
    }
}

DWORD CSStateMachine::DeferEvent(DWORD dwEvent, DWORD dwState, UINT_PTR param) {
    const int nRow = FindRow(dwEvent, dwState);
    if (nRow < 0) return SSM_NO_ROW;
    if (m_pTable[nRow].dwKind != SSM_KIND_DEFER) return SSM_NOT_DEFERRABLE;
    CClibPtrList* pList = m_pSlots[nRow].pDeferred;
    if (pList == nullptr) return SSM_NO_HANDLER;
    Deferred* pElem = new (std::nothrow) Deferred{dwEvent, dwState, param};
    if (pElem == nullptr) return SSM_NO_HANDLER;
    CAutoLock lock(&m_lock);
    if (pList->AddTail(pElem) == nullptr) {
        delete pElem;
        return SSM_NO_HANDLER;
    }
    return SSM_OK;
}

DWORD CSStateMachine::RunDeferred(DWORD dwState) {
    for (WORD i = 0; i < m_wCount; ++i) {
        const StateEntry& row = m_pTable[i];
        if (row.dwKind != SSM_KIND_DEFER || row.dwState != dwState) continue;
        CClibPtrList* pList = m_pSlots[i].pDeferred;
        if (pList == nullptr) return SSM_NO_HANDLER;
        CClibPtrList local(10);
        {
            CAutoLock lock(&m_lock);
            while (!pList->IsEmpty()) local.AddTail(pList->RemoveHead());
        }
        // After the first failure the rest of the list is dropped, not
        // posted and not queued again.
        DWORD dwFailure = SSM_OK;
        while (!local.IsEmpty()) {
            Deferred* pElem = static_cast<Deferred*>(local.RemoveHead());
            bool bRan = false;
            if (dwFailure == SSM_OK) dwFailure = Post(pElem->dwEvent, pElem->param, &bRan);
            if (!bRan) OnDeferredDiscarded(pElem->dwEvent, pElem->param);
            delete pElem;
        }
        if (dwFailure != SSM_OK) return dwFailure;
    }
    return SSM_OK;
}

DWORD CSStateMachine::RunDeferredAs(DWORD dwState) {
    DWORD dwSaved;
    {
        CAutoLock lock(&m_lock);
        dwSaved = ReadState();
        WriteState(dwState);
    }
    RunDeferred(dwState);
    {
        CAutoLock lock(&m_lock);
        WriteState(dwSaved);
    }
    return 0;
}

void CSStateMachine::DropDeferred() {
    CClibPtrList local(10);
    {
        CAutoLock lock(&m_lock);
        for (WORD i = 0; i < m_wCount; ++i) {
            CClibPtrList* pList = m_pSlots[i].pDeferred;
            while (pList != nullptr && !pList->IsEmpty()) local.AddTail(pList->RemoveHead());
        }
    }
    while (!local.IsEmpty()) {
        Deferred* pElem = static_cast<Deferred*>(local.RemoveHead());
        OnDeferredDiscarded(pElem->dwEvent, pElem->param);
        delete pElem;
    }
}

DWORD CSStateMachine::GetCurrentState() {
    CAutoLock lock(&m_lock);
    return ReadState();
}

DWORD CSStateMachine::GetPreviousState() {
    CAutoLock lock(&m_lock);
    return m_dwPrevState;
}
