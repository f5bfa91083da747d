// CSysRSManager: the book of a process's resources. It keeps the named
// statistics counters (indicators), the memory heaps made through it, the
// threads it started and a few system figures, and runs the daemon thread
// that samples all of them once a second.
//
// The engine's main object and the trading client's model derive from it;
// the session layer makes a stand-alone one for its own threads.
#pragma once

#include "collection/coll.h"
#include "collection/heaplist.h"
#include "mt.h"
#include "sysrsmanager.h"

// Kind and name of the daemon thread. Library texts are GBK bytes: the name
// reads "中控线程" (central control thread).
#define RS_DAEMON_KIND 1
#define RS_DAEMON_NAME "\xD6\xD0\xBF\xD8\xCF\xDF\xB3\xCC"

// Thread kinds counted by their own indicators.
#define RS_THREAD_KIND_P 4  // "CORE:PThreads"
#define RS_THREAD_KIND_S 5  // "CORE:SThreads"
#define RS_THREAD_KIND_R 6  // "CORE:RThreads"

// Heap flags the manager reads back: bit 0 charges the first heap manager
// (else the second); bit 0 with bit 4 makes a heap count in the memory level;
// bit 4 adds bit 1 when the heap is made.
#define RS_HEAP_MANAGER1 0x01
#define RS_HEAP_BIT1 0x02
#define RS_HEAP_SPREAD 0x10

class CSysRSManager : public ISysRSManager3 {
public:
    // lpszPath names the folder whose file system the daemon measures; NULL
    // or empty: no disk figures.
    explicit CSysRSManager(LPCSTR lpszPath);

    CSysRSManager(const CSysRSManager&) = delete;
    CSysRSManager& operator=(const CSysRSManager&) = delete;

    // Indicators. The records belong to whoever registers them.
    POSITION AddIndicator(LPINDICATOR pIndicator) override;
    void RemoveIndicator(LPINDICATOR pIndicator) override;
    LPINDICATOR GetIndicator(LPCSTR lpszName) override;
    POSITION FindIndicator(LPCSTR lpszName) override;
    POSITION GetFirstIndicatorPosition() override;
    LPINDICATOR GetNextIndicator(POSITION& rPosition) override;

    // Spread heaps and heap managers.
    void SetMaxBlockSize(DWORD dwMaxBlockSize) override;
    void SetSpreadCounts(LONG nInitial, DWORD dwMaximum) override;
    void SetSpreadCount(DWORD dwIndex, LONG nInitial, DWORD dwMaximum) override;
    void SetHeapLimit1(LONG nMiB) override;
    void SetHeapLimit2(LONG nMiB) override;
    BOOL CreateSpreadHeaps() override;

    // The daemon thread.
    BOOL StartDaemon() override;
    BOOL StopDaemon(LONG nSeconds) override;

    // Figures.
    BOOL IsServer() override;
    void GetCpuFigures(WORD* pwLast, DWORD* pdwChange) override;
    void GetMemoryFigures(UINT64* pu64Physical, UINT64* pu64Statistic, WORD* pwLast,
                          DWORD* pdwChange) override;
    void GetDiskFigures(UINT64* pu64TotalMB, UINT64* pu64UsedMB, WORD* pwPercent) override;
    LONG GetHeapLimit1() override;
    DWORD GetHeapUsed1() override;
    LONG GetHeapLimit2() override;
    DWORD GetHeapUsed2() override;
    UINT64 GetExtraMemory() override;
    DWORD GetMaxBlockSize() override;

    // Heaps.
    BOOL SelectSpread(DWORD dwSize, DWORD* pdwIndex) override;
    DWORD GetSpreadSize(DWORD dwIndex) override;
    DWORD GetSpreadElementSize(DWORD dwIndex) override;
    BOOL GetSpreadStats(DWORD dwIndex, DWORD* pdwUsed, DWORD* pdwFree, DWORD* pdwMax) override;
    IHeapList* GetSpreadHeap(DWORD dwIndex) override;
    BOOL UpdateMemoryLevel() override;
    int SaveSpreadHeaps(LPCSTR lpszPrefix) override;
    IHeapList* CreateHeap(LPCSTR lpszName, DWORD dwFlags, LONG nInitialChunks, DWORD dwPerChunk,
                          DWORD dwElementSize, LONG nMaximum) override;
    void DestroyHeap(IHeapList* pHeap) override;
    LONG EnumHeaps(LPHEAPINFO pRecords, LONG nCapacity) override;
    void AddExtraMemory(LONG n) override;
    void SubExtraMemory(LONG n) override;

    // Threads.
    BOOL CreateThread(LPTHREADRECORD pRecord, LPTHREAD_START_ROUTINE lpRoutine,
                      LPVOID lpArgument) override;
    void SetThreadIdle(LPTHREADRECORD pRecord) override;
    void TouchThread(LPTHREADRECORD pRecord) override;
    void BeginThreadWork(LPTHREADRECORD pRecord, WORD wWorkCode, LPCSTR lpszWorkName) override;
    void EndThreadWork(LPTHREADRECORD pRecord) override;
    void AbandonThread(LPTHREADRECORD pRecord, DWORD dwExitCode) override;
    void JoinThread(LPTHREADRECORD pRecord) override;
    POSITION GetFirstThreadPosition() override;
    LPTHREADRECORD GetNextThread(POSITION& rPosition) override;
    void OnThreadError(DWORD dwError) override;

    // Version and call-back pairs.
    DWORD GetVersion() override;
    BOOL AddCallbackPair(LPCSTR lpszName, LPVOID lpContext, LPRSCALLBACK lpFirst,
                         LPRSCALLBACK lpSecond) override;
    BOOL RemoveCallbackPair(LPCSTR lpszName) override;
    void CallFirstCallbacks() override;
    void CallSecondCallbacks() override;

    void AddDeadThread(HANDLE hThread) override;

    virtual ~CSysRSManager();

    // Called after the memory level changed, outside the manager's lock.
    virtual void OnMemoryLevelChanged(LONG nOldLevel, LONG nNewLevel);

    // The daemon's routine; lpManager is the manager.
    static void* DaemonProc(void* lpManager);
    // One sampling pass over the indicators and the system figures.
    void Sample();
    void SampleCompound(LPINDICATOR_COMPOUND pCompound);
    // Drops the handles of ended threads from the dead-thread list; with
    // bAll every handle.
    void ReapDeadThreads(BOOL bAll);

    // Memory level 0..5 (-1 until first computed).
    LONG GetMemoryLevel();
    LPCSTR GetPath() const { return m_szPath; }
    CLiteThread& GetDaemon() { return m_Daemon; }
    // Milliseconds the daemon waits between passes (a second); takes effect
    // at the next StartDaemon. Tests lengthen it to tell a prompt stop from a
    // late one.
    void SetDaemonPeriod(DWORD dwMillis) { m_dwDaemonPeriod = dwMillis; }

    // The built-in indicators, registered by the constructor in this order.
    INDICATOR_LV m_indSockets;       // "CORE:Sockets"
    INDICATOR_LV m_indHandles;       // "CORE:Handles"
    INDICATOR_LV m_indThreads;       // "CORE:Threads": every working thread
    INDICATOR_LV m_indSThreads;      // "CORE:SThreads": working threads of kind 5
    INDICATOR_LV m_indRThreads;      // "CORE:RThreads": kind 6
    INDICATOR_LV m_indPThreads;      // "CORE:PThreads": kind 4
    INDICATOR_LV m_indAppCall;       // "CORE:AppCall"
    INDICATOR_FLOW m_indAppCallRCV;  // "CORE:AppCallRCV"
    INDICATOR_FLOW m_indAppCallXMT;  // "CORE:AppCallXMT"
    INDICATOR_FLOW m_indAppCallPI;   // "CORE:AppCallPI"
    INDICATOR_FLOW m_indAppCallPO;   // "CORE:AppCallPO"
    INDICATOR_FLOW m_indE0Recvd;     // "NIO:E0:RecvdBytes"
    INDICATOR_FLOW m_indE0Sent;      // "NIO:E0:SentBytes"
    INDICATOR_FLOW m_indE1Recvd;     // "NIO:E1:RecvdBytes"
    INDICATOR_FLOW m_indE1Sent;      // "NIO:E1:SentBytes"

protected:
    struct CallbackPair;
    typedef CClibPtrList::CNode Node;

    // A list node is the position the interfaces hand out.
    static POSITION ToPosition(Node* pNode) { return reinterpret_cast<POSITION>(pNode); }
    static Node* ToNode(POSITION pos) { return reinterpret_cast<Node*>(pos); }

    LPINDICATOR_LV KindIndicator(DWORD dwKind);
    Node* FindCallback(LPCSTR lpszName);
    void SampleFigures();

    char m_szPath[MAX_PATH];

    // System figures, written by the daemon and read by anyone.
    WORD m_wCpuLast;
    DWORD m_dwCpuChange;
    UINT64 m_u64Physical;
    UINT64 m_u64MemStatistic;
    WORD m_wMemLast;
    DWORD m_dwMemChange;
    UINT64 m_u64DiskTotalMB;
    UINT64 m_u64DiskUsedMB;
    WORD m_wDiskPercent;

    CClibPtrList m_Indicators;

    // Guards the heap list, the thread registry, the dead-thread list, the
    // extra memory and the memory level. Not recursive: the manager leaves it
    // before calling out.
    CRITICAL_SECTION m_lock;

    bool m_bServer;
    DWORD m_dwSpreadChunkBytes;
    DWORD m_dwMemoryLevelEnabled;
    LONG m_nMemoryLevel;
    DWORD m_dwMaxBlockSize;
    DWORD m_adwSpreadSize[RS_SPREAD_HEAPS];
    LONG m_anSpreadInitial[RS_SPREAD_HEAPS];
    DWORD m_adwSpreadMax[RS_SPREAD_HEAPS];
    IHeapList* m_apSpread[RS_SPREAD_HEAPS];

    CClibPtrList m_Heaps;
    THeapManager m_HeapManager1;
    THeapManager m_HeapManager2;
    UINT64 m_u64ExtraMemory;
    CClibPtrList m_Threads;
    CClibPtrList m_Callbacks;
    CClibPtrList m_DeadThreads;
    CLiteThread m_Daemon;
    DWORD m_dwDaemonPeriod;  // see SetDaemonPeriod
};
