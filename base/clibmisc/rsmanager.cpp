// CSysRSManager: construction, indicators, heaps, call-back pairs.
// Threads, the daemon and sampling are in rsmanager_threads.cpp.

#include "rsmanager.h"

#include <strings.h>

#include <cstring>
#include <new>

#include "safevcrt.h"

namespace {

const char* const kSpreadNames[RS_SPREAD_HEAPS] = {"spread-small", "spread-medium", "spread-large",
                                                   "spread-huge", "spread-swap"};
const char* const kSpreadSuffixes[RS_SPREAD_HEAPS] = {"-r-small", "-r-medium", "-r-large",
                                                      "-r-huge", "-r-swap"};

template <typename Record>
void InitIndicator(Record* pRecord, LPCSTR lpszName, DWORD dwKind) {
    memset(pRecord, 0, sizeof(*pRecord));
    strncpy(pRecord->szName, lpszName, sizeof(pRecord->szName) - 1);
    pRecord->dwKind = dwKind;
}

// Copies a text into a fixed buffer, cut to its size - 1; NULL gives "".
void CopyCut(char* pszTarget, int cbTarget, LPCSTR lpszSource) {
    SafeSnprintf(pszTarget, cbTarget, "%s", lpszSource == NULL ? "" : lpszSource);
}

}  // namespace

// An owner's call-back pair, listed under its name.
struct CSysRSManager::CallbackPair {
    CClibString strName;
    LPVOID lpContext;
    LPRSCALLBACK lpFirst;
    LPRSCALLBACK lpSecond;
};

CSysRSManager::CSysRSManager(LPCSTR lpszPath)
    : m_wCpuLast(0),
      m_dwCpuChange(0),
      m_u64Physical(0),
      m_u64MemStatistic(0),
      m_wMemLast(0),
      m_dwMemChange(0),
      m_u64DiskTotalMB(0),
      m_u64DiskUsedMB(0),
      m_wDiskPercent(0),
      m_Indicators(10),
      m_bServer(false),
      m_dwSpreadChunkBytes(0x100000),
      m_dwMemoryLevelEnabled(1),
      m_nMemoryLevel(-1),
      m_dwMaxBlockSize(0),
      m_Heaps(1024),
      m_HeapManager1(512),
      m_HeapManager2(1024),
      m_u64ExtraMemory(0),
      m_Threads(1024),
      m_Callbacks(1024),
      m_DeadThreads(10),
      m_Daemon(RS_DAEMON_KIND, RS_DAEMON_NAME),
      m_dwDaemonPeriod(1000) {
    CopyCut(m_szPath, sizeof(m_szPath), lpszPath);
    memset(m_adwSpreadSize, 0, sizeof(m_adwSpreadSize));
    memset(m_anSpreadInitial, 0, sizeof(m_anSpreadInitial));
    memset(m_adwSpreadMax, 0, sizeof(m_adwSpreadMax));
    memset(m_apSpread, 0, sizeof(m_apSpread));
    InitCriticalSectionEx(0, &m_lock);

    struct {
        INDICATOR* pRecord;
        LPCSTR lpszName;
    } const levels[] = {
        {&m_indSockets, "CORE:Sockets"},   {&m_indHandles, "CORE:Handles"},
        {&m_indThreads, "CORE:Threads"},   {&m_indSThreads, "CORE:SThreads"},
        {&m_indRThreads, "CORE:RThreads"}, {&m_indPThreads, "CORE:PThreads"},
        {&m_indAppCall, "CORE:AppCall"},
    };
    for (const auto& level : levels) {
        InitIndicator(static_cast<INDICATOR_LV*>(level.pRecord), level.lpszName, INDIC_LV);
        AddIndicator(level.pRecord);
    }
    struct {
        INDICATOR_FLOW* pRecord;
        LPCSTR lpszName;
    } const flows[] = {
        {&m_indAppCallRCV, "CORE:AppCallRCV"}, {&m_indAppCallXMT, "CORE:AppCallXMT"},
        {&m_indAppCallPI, "CORE:AppCallPI"},   {&m_indAppCallPO, "CORE:AppCallPO"},
        {&m_indE0Recvd, "NIO:E0:RecvdBytes"},  {&m_indE0Sent, "NIO:E0:SentBytes"},
        {&m_indE1Recvd, "NIO:E1:RecvdBytes"},  {&m_indE1Sent, "NIO:E1:SentBytes"},
    };
    for (const auto& flow : flows) {
        InitIndicator(flow.pRecord, flow.lpszName, INDIC_FLOW);
        AddIndicator(flow.pRecord);
    }
}

CSysRSManager::~CSysRSManager() {
    // A daemon the owner left running would sample a manager that no longer
    // exists; it answers a stop request within one pass.
    if (m_Daemon.IsRunning()) m_Daemon.Stop(this, -1);

    for (int i = 0; i < RS_SPREAD_HEAPS; ++i) {
        DestroyHeap(m_apSpread[i]);
        m_apSpread[i] = NULL;
    }
    while (!m_Callbacks.IsEmpty()) delete static_cast<CallbackPair*>(m_Callbacks.RemoveHead());
    ReapDeadThreads(TRUE);
    DeleteCriticalSection(&m_lock);
}

// ---------------------------------------------------------------------------
// Indicators

POSITION CSysRSManager::AddIndicator(LPINDICATOR pIndicator) {
    Node* pNode = m_Indicators.Find(pIndicator);
    if (pNode == NULL) pNode = m_Indicators.AddTail(pIndicator);
    return ToPosition(pNode);
}

void CSysRSManager::RemoveIndicator(LPINDICATOR pIndicator) {
    m_Indicators.RemoveAt(m_Indicators.Find(pIndicator));
}

POSITION CSysRSManager::FindIndicator(LPCSTR lpszName) {
    if (lpszName == NULL) return NULL;
    for (Node* pNode = m_Indicators.GetHeadPosition(); pNode != NULL; pNode = pNode->pNext) {
        if (strcasecmp(static_cast<LPINDICATOR>(pNode->data)->szName, lpszName) == 0)
            return ToPosition(pNode);
    }
    return NULL;
}

LPINDICATOR CSysRSManager::GetIndicator(LPCSTR lpszName) {
    Node* pNode = ToNode(FindIndicator(lpszName));
    return pNode == NULL ? NULL : static_cast<LPINDICATOR>(pNode->data);
}

POSITION CSysRSManager::GetFirstIndicatorPosition() {
    return ToPosition(m_Indicators.GetHeadPosition());
}

LPINDICATOR CSysRSManager::GetNextIndicator(POSITION& rPosition) {
    Node* pNode = ToNode(rPosition);
    if (pNode == NULL) return NULL;
    rPosition = ToPosition(pNode->pNext);
    return static_cast<LPINDICATOR>(pNode->data);
}

// ---------------------------------------------------------------------------
// Spread heaps

void CSysRSManager::SetMaxBlockSize(DWORD dwMaxBlockSize) {
    static const DWORD kDivisors[4] = {64, 16, 4, 1};
    m_dwMaxBlockSize = dwMaxBlockSize;
    for (int i = 0; i < 4; ++i) {
        DWORD dwSize = dwMaxBlockSize / kDivisors[i];
        dwSize = (dwSize + 3) & ~3u;
        m_adwSpreadSize[i] = dwSize < 16 ? 16 : dwSize;
    }
    m_adwSpreadSize[4] = dwMaxBlockSize * 2;
}

void CSysRSManager::SetSpreadCounts(LONG nInitial, DWORD dwMaximum) {
    for (DWORD i = 0; i < RS_SPREAD_HEAPS; ++i) SetSpreadCount(i, nInitial, dwMaximum);
}

void CSysRSManager::SetSpreadCount(DWORD dwIndex, LONG nInitial, DWORD dwMaximum) {
    if (dwIndex >= RS_SPREAD_HEAPS) return;
    m_anSpreadInitial[dwIndex] = nInitial;
    m_adwSpreadMax[dwIndex] = dwMaximum;
}

BOOL CSysRSManager::CreateSpreadHeaps() {
    for (int i = 0; i < RS_SPREAD_HEAPS; ++i) {
        const DWORD dwSize = m_adwSpreadSize[i] < 1 ? 1 : m_adwSpreadSize[i];
        DWORD dwPer = m_dwSpreadChunkBytes / dwSize;
        dwPer = dwPer < 1 ? 1 : (dwPer > 512 ? 512 : dwPer);
        DWORD dwPerChunk = 1;
        while (dwPerChunk < dwPer) dwPerChunk <<= 1;
        const DWORD dwInitial = m_anSpreadInitial[i] < 0 ? 0 : (DWORD)m_anSpreadInitial[i];
        const LONG nChunks = (LONG)((dwInitial + dwPerChunk - 1) / dwPerChunk);
        if (m_apSpread[i] != NULL) {
            DestroyHeap(m_apSpread[i]);
            m_apSpread[i] = NULL;
        }
        m_apSpread[i] = CreateHeap(kSpreadNames[i], RS_HEAP_SPREAD, nChunks, dwPerChunk,
                                   m_adwSpreadSize[i], (LONG)m_adwSpreadMax[i]);
    }
    return TRUE;
}

BOOL CSysRSManager::SelectSpread(DWORD dwSize, DWORD* pdwIndex) {
    // The margin of a tenth is computed in 64 bits so that very large
    // requests cannot wrap round into a small size class.
    const UINT64 u64Wanted = (UINT64)dwSize * 11 / 10;
    for (DWORD i = 0; i < 4; ++i) {
        if (m_adwSpreadSize[i] >= u64Wanted) {
            if (pdwIndex != NULL) *pdwIndex = i;
            return TRUE;
        }
    }
    if (m_adwSpreadSize[3] >= dwSize) {
        if (pdwIndex != NULL) *pdwIndex = 3;
        return TRUE;
    }
    return FALSE;
}

DWORD CSysRSManager::GetSpreadSize(DWORD dwIndex) {
    return dwIndex < RS_SPREAD_HEAPS ? m_adwSpreadSize[dwIndex] : 0;
}

DWORD CSysRSManager::GetSpreadElementSize(DWORD dwIndex) {
    IHeapList* pHeap = GetSpreadHeap(dwIndex);
    return pHeap == NULL ? 0 : pHeap->GetElementSize();
}

BOOL CSysRSManager::GetSpreadStats(DWORD dwIndex, DWORD* pdwUsed, DWORD* pdwFree, DWORD* pdwMax) {
    if (pdwUsed != NULL) *pdwUsed = 0;
    if (pdwFree != NULL) *pdwFree = 0;
    if (pdwMax != NULL) *pdwMax = 0;
    IHeapList* pHeap = GetSpreadHeap(dwIndex);
    if (pHeap == NULL) return FALSE;
    if (pdwUsed != NULL) *pdwUsed = pHeap->GetUsedCount();
    if (pdwFree != NULL) *pdwFree = pHeap->GetFreeCount();
    if (pdwMax != NULL) *pdwMax = pHeap->GetMaxCount();
    return TRUE;
}

IHeapList* CSysRSManager::GetSpreadHeap(DWORD dwIndex) {
    return dwIndex < RS_SPREAD_HEAPS ? m_apSpread[dwIndex] : NULL;
}

int CSysRSManager::SaveSpreadHeaps(LPCSTR lpszPrefix) {
    if (lpszPrefix == NULL) lpszPrefix = "";
    int nResult = 0;
    for (int i = 0; i < RS_SPREAD_HEAPS; ++i) {
        // A missing heap has nothing to dump; it counts as a failed save.
        if (m_apSpread[i] == NULL) {
            nResult = -1;
            continue;
        }
        char szFile[MAX_PATH];
        SafeSnprintf(szFile, sizeof(szFile), "%s%s", lpszPrefix, kSpreadSuffixes[i]);
        nResult = m_apSpread[i]->SaveToFile(szFile);
    }
    return nResult;
}

// ---------------------------------------------------------------------------
// Heaps

void CSysRSManager::SetHeapLimit1(LONG nMiB) { m_HeapManager1.SetLimit(nMiB); }

void CSysRSManager::SetHeapLimit2(LONG nMiB) { m_HeapManager2.SetLimit(nMiB); }

LONG CSysRSManager::GetHeapLimit1() { return m_HeapManager1.GetLimit(); }

LONG CSysRSManager::GetHeapLimit2() { return m_HeapManager2.GetLimit(); }

DWORD CSysRSManager::GetHeapUsed1() { return (DWORD)(m_HeapManager1.GetUsedBytes() >> 20); }

DWORD CSysRSManager::GetHeapUsed2() { return (DWORD)(m_HeapManager2.GetUsedBytes() >> 20); }

IHeapList* CSysRSManager::CreateHeap(LPCSTR lpszName, DWORD dwFlags, LONG nInitialChunks,
                                     DWORD dwPerChunk, DWORD dwElementSize, LONG nMaximum) {
    const DWORD dwHeapFlags = (dwFlags & RS_HEAP_SPREAD) ? (dwFlags | RS_HEAP_BIT1) : dwFlags;
    THeapManager* pManager = (dwFlags & RS_HEAP_MANAGER1) ? &m_HeapManager1 : &m_HeapManager2;
    IHeapList* pHeap = THeapList::Create(lpszName, dwHeapFlags, nInitialChunks, dwPerChunk,
                                         dwElementSize, nMaximum, TRUE, pManager);
    if (pHeap == NULL) return NULL;
    EnterCriticalSection(&m_lock);
    m_Heaps.AddTail(pHeap);
    LeaveCriticalSection(&m_lock);
    return pHeap;
}

void CSysRSManager::DestroyHeap(IHeapList* pHeap) {
    if (pHeap == NULL) return;
    EnterCriticalSection(&m_lock);
    m_Heaps.RemoveAt(m_Heaps.Find(pHeap));
    LeaveCriticalSection(&m_lock);
    THeapList::Release(pHeap);
}

LONG CSysRSManager::EnumHeaps(LPHEAPINFO pRecords, LONG nCapacity) {
    CAutoLock lock(&m_lock);
    if (pRecords == NULL) return (LONG)m_Heaps.GetCount();
    LONG nFilled = 0;
    for (Node* pNode = m_Heaps.GetHeadPosition(); pNode != NULL; pNode = pNode->pNext) {
        if (nFilled >= nCapacity) return -1;
        IHeapList* pHeap = static_cast<IHeapList*>(pNode->data);
        HEAPINFO& info = pRecords[nFilled++];
        CopyCut(info.szName, sizeof(info.szName), pHeap->GetName());
        info.dwFlags = pHeap->GetFlags();
        info.dwElementSize = pHeap->GetElementSize();
        info.dwUsed = pHeap->GetUsedCount();
        info.dwFree = pHeap->GetFreeCount();
        info.dwMax = pHeap->GetMaxCount();
    }
    return nFilled;
}

BOOL CSysRSManager::UpdateMemoryLevel() {
    if (!m_dwMemoryLevelEnabled) return FALSE;
    EnterCriticalSection(&m_lock);
    DWORD dwPercent = 0;
    for (Node* pNode = m_Heaps.GetHeadPosition(); pNode != NULL; pNode = pNode->pNext) {
        IHeapList* pHeap = static_cast<IHeapList*>(pNode->data);
        const DWORD dwFlags = pHeap->GetFlags();
        if (!(dwFlags & RS_HEAP_MANAGER1) || !(dwFlags & RS_HEAP_SPREAD)) continue;
        const LONG nMax = (LONG)pHeap->GetMaxCount();
        if (nMax < 1) continue;
        const DWORD dwHeapPercent = (DWORD)((UINT64)pHeap->GetUsedCount() * 100 / (DWORD)nMax);
        if (dwHeapPercent > dwPercent) dwPercent = dwHeapPercent;
    }
    const LONG nLevel = (LONG)(dwPercent / 20);
    const LONG nOld = m_nMemoryLevel;
    if (nLevel == nOld) {
        LeaveCriticalSection(&m_lock);
        return FALSE;
    }
    m_nMemoryLevel = nLevel;
    LeaveCriticalSection(&m_lock);
    OnMemoryLevelChanged(nOld, nLevel);
    return TRUE;
}

LONG CSysRSManager::GetMemoryLevel() {
    CAutoLock lock(&m_lock);
    return m_nMemoryLevel;
}

void CSysRSManager::OnMemoryLevelChanged(LONG, LONG) {}

void CSysRSManager::AddExtraMemory(LONG n) {
    CAutoLock lock(&m_lock);
    m_u64ExtraMemory += (UINT64)(INT64)n;
}

void CSysRSManager::SubExtraMemory(LONG n) {
    CAutoLock lock(&m_lock);
    m_u64ExtraMemory -= (UINT64)(INT64)n;
}

UINT64 CSysRSManager::GetExtraMemory() {
    CAutoLock lock(&m_lock);
    return m_u64ExtraMemory;
}

DWORD CSysRSManager::GetMaxBlockSize() { return m_dwMaxBlockSize; }

// ---------------------------------------------------------------------------
// Call-back pairs

// The entry of that name, letter case ignored; NULL when there is none.
CClibPtrList::CNode* CSysRSManager::FindCallback(LPCSTR lpszName) {
    for (Node* pNode = m_Callbacks.GetHeadPosition(); pNode != NULL; pNode = pNode->pNext) {
        if (strcasecmp(static_cast<CallbackPair*>(pNode->data)->strName, lpszName) == 0)
            return pNode;
    }
    return NULL;
}

BOOL CSysRSManager::AddCallbackPair(LPCSTR lpszName, LPVOID lpContext, LPRSCALLBACK lpFirst,
                                    LPRSCALLBACK lpSecond) {
    if (lpszName == NULL) lpszName = "";
    if (FindCallback(lpszName) != NULL) return FALSE;
    CallbackPair* pPair =
        new (std::nothrow) CallbackPair{CClibString(lpszName), lpContext, lpFirst, lpSecond};
    if (pPair == NULL) return FALSE;
    if (m_Callbacks.AddTail(pPair) == NULL) {
        delete pPair;
        return FALSE;
    }
    return TRUE;
}

BOOL CSysRSManager::RemoveCallbackPair(LPCSTR lpszName) {
    if (lpszName == NULL) lpszName = "";
    Node* pNode = FindCallback(lpszName);
    if (pNode == NULL) return FALSE;
    delete static_cast<CallbackPair*>(pNode->data);
    m_Callbacks.RemoveAt(pNode);
    return TRUE;
}

void CSysRSManager::CallFirstCallbacks() {
    for (Node* pNode = m_Callbacks.GetHeadPosition(); pNode != NULL; pNode = pNode->pNext) {
        CallbackPair* pPair = static_cast<CallbackPair*>(pNode->data);
        if (pPair->lpFirst != NULL) pPair->lpFirst(pPair->lpContext);
    }
}

void CSysRSManager::CallSecondCallbacks() {
    for (Node* pNode = m_Callbacks.GetHeadPosition(); pNode != NULL; pNode = pNode->pNext) {
        CallbackPair* pPair = static_cast<CallbackPair*>(pNode->data);
        if (pPair->lpSecond != NULL) pPair->lpSecond(pPair->lpContext);
    }
}

DWORD CSysRSManager::GetVersion() { return 3; }

BOOL CSysRSManager::IsServer() { return m_bServer; }
