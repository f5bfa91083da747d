// The interfaces of the resource and statistics manager and the records it
// keeps: indicators (named statistics counters), heap descriptions and the
// call-back pairs of its owners. The thread record is in mt.h.
//
// The engine and the trading client derive from the manager, so the order of
// the operations below is part of the interface: new operations go after the
// last one of ISysRSManager3, never between existing ones.
#pragma once

#include "collection/clibtempl.h"
#include "gnu2win.h"
#include "mt.h"

class IHeapList;

// Kinds of indicator records.
enum {
    INDIC_LV = 0,        // a level: current value, peak, total of increments
    INDIC_FLOW = 1,      // a flow: total and per-interval count
    INDIC_WATCH = 2,     // a pair of counters watched for progress
    INDIC_COMPOUND = 4,  // three flows and a sample window
};

// Every indicator record starts with its name and kind. Counters are 32-bit
// values changed only with the interlocked family, so any thread may count;
// the daemon reads them without a lock and treats them as unsigned.
typedef struct tagINDICATOR {
    char szName[32];
    DWORD dwKind;
} INDICATOR, *LPINDICATOR;

typedef struct tagINDICATOR_LV : INDICATOR {
    LONG nCurrent;    // current value
    LONG nPeak;       // highest current value
    LONG nTotal;      // number of increments ever
    LONG nLastTotal;  // total at the last sample
    LONG nRate;       // increase of the total during the last second
    LONG nPeakRate;   // highest rate
} INDICATOR_LV, *LPINDICATOR_LV;

typedef struct tagINDICATOR_FLOW : INDICATOR {
    LONG nTotal;
    LONG nInterval;   // count since the last sample
    LONG nLastTotal;  // total at the last sample
    LONG nRate;
    LONG nPeakRate;
} INDICATOR_FLOW, *LPINDICATOR_FLOW;

typedef struct tagINDICATOR_WATCH : INDICATOR {
    LONG nFirst;
    LONG nSecond;
    LONG nLastFirst;       // first counter at the last sample
    LONG nLastSecond;      // second counter at the last sample
    UINT64 u64ChangeTime;  // ms since 1970 of the last change of bFlag
    bool bFlag;            // the first counter moves while the second stands still
} INDICATOR_WATCH, *LPINDICATOR_WATCH;

#define INDICATOR_COMPOUND_SAMPLES 30

typedef struct tagINDICATOR_COMPOUND : INDICATOR {
    CRITICAL_SECTION lock;  // guards the samples, their count and the average
    INDICATOR_FLOW aFlows[3];
    INT64 anSamples[INDICATOR_COMPOUND_SAMPLES];
    LONG nSamples;
    INT64 nAverage;
} INDICATOR_COMPOUND, *LPINDICATOR_COMPOUND;

// One heap as EnumHeaps describes it.
typedef struct tagHEAPINFO {
    char szName[64];
    DWORD dwFlags;
    DWORD dwElementSize;
    DWORD dwUsed;
    DWORD dwFree;
    DWORD dwMax;
} HEAPINFO, *LPHEAPINFO;

// Call-back of an owner's call-back pair; receives the pair's context.
typedef void (*LPRSCALLBACK)(LPVOID lpContext);

// Number of spread heaps (small, medium, large, huge, swap).
#define RS_SPREAD_HEAPS 5

// Indicators, heaps, system figures and threads.
class ISysRSManager {
public:
    virtual POSITION AddIndicator(LPINDICATOR pIndicator) = 0;
    virtual void RemoveIndicator(LPINDICATOR pIndicator) = 0;
    virtual LPINDICATOR GetIndicator(LPCSTR lpszName) = 0;
    virtual POSITION FindIndicator(LPCSTR lpszName) = 0;
    virtual POSITION GetFirstIndicatorPosition() = 0;
    virtual LPINDICATOR GetNextIndicator(POSITION& rPosition) = 0;
    virtual void SetMaxBlockSize(DWORD dwMaxBlockSize) = 0;
    virtual void SetSpreadCounts(LONG nInitial, DWORD dwMaximum) = 0;
    virtual void SetSpreadCount(DWORD dwIndex, LONG nInitial, DWORD dwMaximum) = 0;
    virtual void SetHeapLimit1(LONG nMiB) = 0;
    virtual void SetHeapLimit2(LONG nMiB) = 0;
    virtual BOOL CreateSpreadHeaps() = 0;
    virtual BOOL StartDaemon() = 0;
    virtual BOOL StopDaemon(LONG nSeconds) = 0;
    virtual BOOL IsServer() = 0;
    virtual void GetCpuFigures(WORD* pwLast, DWORD* pdwChange) = 0;
    virtual void GetMemoryFigures(UINT64* pu64Physical, UINT64* pu64Statistic, WORD* pwLast,
                                  DWORD* pdwChange) = 0;
    virtual void GetDiskFigures(UINT64* pu64TotalMB, UINT64* pu64UsedMB, WORD* pwPercent) = 0;
    virtual LONG GetHeapLimit1() = 0;
    virtual DWORD GetHeapUsed1() = 0;
    virtual LONG GetHeapLimit2() = 0;
    virtual DWORD GetHeapUsed2() = 0;
    virtual UINT64 GetExtraMemory() = 0;
    virtual DWORD GetMaxBlockSize() = 0;
    virtual BOOL SelectSpread(DWORD dwSize, DWORD* pdwIndex) = 0;
    virtual DWORD GetSpreadSize(DWORD dwIndex) = 0;
    virtual DWORD GetSpreadElementSize(DWORD dwIndex) = 0;
    virtual BOOL GetSpreadStats(DWORD dwIndex, DWORD* pdwUsed, DWORD* pdwFree, DWORD* pdwMax) = 0;
    virtual IHeapList* GetSpreadHeap(DWORD dwIndex) = 0;
    virtual BOOL UpdateMemoryLevel() = 0;
    virtual int SaveSpreadHeaps(LPCSTR lpszPrefix) = 0;
    virtual IHeapList* CreateHeap(LPCSTR lpszName, DWORD dwFlags, LONG nInitialChunks,
                                  DWORD dwPerChunk, DWORD dwElementSize, LONG nMaximum) = 0;
    virtual void DestroyHeap(IHeapList* pHeap) = 0;
    virtual LONG EnumHeaps(LPHEAPINFO pRecords, LONG nCapacity) = 0;
    virtual void AddExtraMemory(LONG n) = 0;
    virtual void SubExtraMemory(LONG n) = 0;
    virtual BOOL CreateThread(LPTHREADRECORD pRecord, LPTHREAD_START_ROUTINE lpRoutine,
                              LPVOID lpArgument) = 0;
    virtual void SetThreadIdle(LPTHREADRECORD pRecord) = 0;
    virtual void TouchThread(LPTHREADRECORD pRecord) = 0;
    virtual void BeginThreadWork(LPTHREADRECORD pRecord, WORD wWorkCode, LPCSTR lpszWorkName) = 0;
    virtual void EndThreadWork(LPTHREADRECORD pRecord) = 0;
    virtual void AbandonThread(LPTHREADRECORD pRecord, DWORD dwExitCode) = 0;
    virtual void JoinThread(LPTHREADRECORD pRecord) = 0;
    virtual POSITION GetFirstThreadPosition() = 0;
    virtual LPTHREADRECORD GetNextThread(POSITION& rPosition) = 0;
    virtual void OnThreadError(DWORD dwError) = 0;

protected:
    ~ISysRSManager() = default;
};

// Interface version and the owners' call-back pairs.
class ISysRSManager2 : public ISysRSManager {
public:
    virtual DWORD GetVersion() = 0;
    virtual BOOL AddCallbackPair(LPCSTR lpszName, LPVOID lpContext, LPRSCALLBACK lpFirst,
                                 LPRSCALLBACK lpSecond) = 0;
    virtual BOOL RemoveCallbackPair(LPCSTR lpszName) = 0;
    virtual void CallFirstCallbacks() = 0;
    virtual void CallSecondCallbacks() = 0;

protected:
    ~ISysRSManager2() = default;
};

// Handles of abandoned threads.
class ISysRSManager3 : public ISysRSManager2 {
public:
    virtual void AddDeadThread(HANDLE hThread) = 0;

protected:
    ~ISysRSManager3() = default;
};
