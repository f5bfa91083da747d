// Windows-style system interface over POSIX.
//
// The engine, the protocol families and the session layer are written against
// Win32 names: critical sections, interlocked counters, thread handles, module
// handles, FindFirstFile loops, GetLocalTime, GetComputerName. This header
// gives them those names as plain functions with the Windows argument orders.
// Failures of the underlying calls are reported through ClibVerifyFailed
// (safevcrt.h), which never stops the program; each function then goes on.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdint>

#include "wintypes.h"

// ---------------------------------------------------------------------------
// Critical sections: a POSIX mutex and nothing else. Whether it is recursive
// is fixed when it is initialised.

typedef pthread_mutex_t CRITICAL_SECTION;
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

// Initialises the lock as a recursive mutex. Result: pthread_mutex_init's
// code (0 = success).
int InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
// Recursive when bRecursive is non-zero, otherwise the default
// (non-recursive) mutex. Result as above.
int InitCriticalSectionEx(int bRecursive, LPCRITICAL_SECTION lpCriticalSection);
void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

// ---------------------------------------------------------------------------
// Interlocked family on 32-bit variables. Every reference count of the
// library goes through these, so they are inline processor atomics
// (sequentially consistent) rather than calls that take a lock. Arithmetic
// wraps at 32 bits: incrementing 2147483647 gives -2147483648.

inline LONG InterlockedExchange(LONG volatile* lpTarget, LONG lValue) {
    return __atomic_exchange_n(lpTarget, lValue, __ATOMIC_SEQ_CST);
}

// Returns the old value; the variable grows by lAddend.
inline LONG InterlockedExchangeAdd(LONG volatile* lpAddend, LONG lAddend) {
    // Unsigned arithmetic in the builtin keeps the wrap-around defined.
    return static_cast<LONG>(__atomic_fetch_add(reinterpret_cast<ULONG volatile*>(lpAddend),
                                                static_cast<ULONG>(lAddend), __ATOMIC_SEQ_CST));
}

// Returns the new value.
inline LONG InterlockedIncrement(LONG volatile* lpAddend) {
    return static_cast<LONG>(
        __atomic_add_fetch(reinterpret_cast<ULONG volatile*>(lpAddend), 1u, __ATOMIC_SEQ_CST));
}

// Returns the new value.
inline LONG InterlockedDecrement(LONG volatile* lpAddend) {
    return static_cast<LONG>(
        __atomic_sub_fetch(reinterpret_cast<ULONG volatile*>(lpAddend), 1u, __ATOMIC_SEQ_CST));
}

// The process-wide object of the interlocked family: a mutex of the default
// type, built before main and destroyed at exit. The interlocked operations
// above no longer need it (they are lock-free); it is kept for code that
// wants one process-wide lock to serialise rare multi-step updates.
class CInterlockedData {
public:
    CInterlockedData();
    virtual ~CInterlockedData();

    pthread_mutex_t m_mutex;
};

extern CInterlockedData g_InterlockedData;

// ---------------------------------------------------------------------------
// Threads. A thread handle is the POSIX thread identifier carried in a
// HANDLE; GetCurrentThreadId gives the same value for the calling thread.

typedef void* (*LPTHREAD_START_ROUTINE)(void* lpParameter);

static_assert(sizeof(pthread_t) <= sizeof(HANDLE), "a thread identifier must fit in a HANDLE");

// Starts a joinable thread running lpStartAddress(lpParameter). Result: the
// handle, also stored through lpThread; 0 on failure (lpThread untouched).
HANDLE CreateThread(LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, HANDLE* lpThread);
HANDLE GetCurrentThreadId();
// Joins the thread; TRUE on success. lpExitCode may be NULL.
BOOL WaitThreadExit(HANDLE hThread, LPVOID* lpExitCode);
// Called by each engine I/O thread at its start; does nothing, returns 0.
int ThreadStartupHook();
// Called by each engine I/O thread before it ends; does nothing.
void ThreadCleanupHook();
// Always FALSE: thread records are dropped only through the resource
// manager's own join and abandon operations. nValue is not examined.
BOOL ThreadHasExited(HANDLE hThread, int nValue);
// Returns 0 at once.
int YieldThread();

// ---------------------------------------------------------------------------
// Modules (shared libraries).

// Opens with immediate binding; on failure prints the loader's message to
// standard output and returns NULL.
HMODULE LoadLibrary(LPCSTR lpLibFileName);
BOOL FreeLibrary(HMODULE hModule);
void* GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// NULL module: the running executable's full path. A library: the path its
// exported "_getsoname" returns (empty when it has none). The text is cut to
// nSize - 1 characters. Result: the length of the text in the buffer.
DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

// ---------------------------------------------------------------------------
// Files and folders (byte-string paths, '/' separated).

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_NORMAL 0x00000080

// 0 for a missing path; else 16 (folder) or 128, plus 1 when not writable.
DWORD GetFileAttributes(LPCSTR lpFileName);
// Does nothing; returns FALSE.
BOOL SetFileAttributes(LPCSTR lpFileName, DWORD dwFileAttributes);
// Creates one folder (mode 0755); FALSE when it exists or cannot be made.
BOOL CreateDirectory(LPCSTR lpPathName);
BOOL DeleteFile(LPCSTR lpFileName);
// Size of an open file (by seeking to its end; the position is restored);
// -1 when the descriptor cannot seek.
INT64 GetFileSize(int fd);

// Long find record of FindFirstFile/FindNextFile. Times are seconds since
// 1970; the creation time is the status-change time.
typedef struct _WIN32_FIND_DATA {
    DWORD dwFileAttributes;  // 16 for a folder, otherwise 0
    INT64 ftCreationTime;
    INT64 ftLastAccessTime;
    INT64 ftLastWriteTime;
    UINT64 nFileSize;
    CHAR cFileName[MAX_PATH];  // name only, no folder
} WIN32_FIND_DATA, *LPWIN32_FIND_DATA;

// Short find record of FindFirstFileEx.
typedef struct _WIN32_FIND_DATA_EX {
    DWORD dwFileAttributes;    // 16 for a folder, 128 otherwise
    CHAR cFileName[MAX_PATH];  // at most 259 characters
    DWORD nFileSizeHigh;       // always 0
    DWORD nFileSizeLow;        // low 32 bits of the size
    INT64 ftCreationTime;
    INT64 ftLastAccessTime;
    INT64 ftLastWriteTime;
} WIN32_FIND_DATA_EX, *LPWIN32_FIND_DATA_EX;

// The pattern is a folder followed by a name pattern with '*' and '?'.
// Result: a find handle, or INVALID_HANDLE_VALUE when nothing matches.
HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData);
// 0 when an entry was returned, 0xFFFFFFFF when none is left.
DWORD FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData);
// Frees the handle; returns 0 (INVALID_HANDLE_VALUE is ignored).
int FindClose(HANDLE hFindFile);
// FindFirstFile into the short record; NULL when nothing was found.
HANDLE FindFirstFileEx(LPCSTR lpFileName, LPWIN32_FIND_DATA_EX lpFindFileData);
// 0 for NULL, 1 otherwise (INVALID_HANDLE_VALUE is ignored).
int FindCloseEx(HANDLE hFindFile);

// True when the name matches the find pattern (see FindFirstFile): a name
// without '.' matches as it is or as if it ended in '.', NULL and "*" match
// all; the match is case-sensitive.
BOOL FindNameMatches(LPCSTR lpszPattern, LPCSTR lpszName);

// ---------------------------------------------------------------------------
// Host and user.

// Copies the host name cut to *nSize - 1 characters; *nSize receives the
// full length of the host name. Always TRUE.
BOOL GetComputerName(LPSTR lpBuffer, LPDWORD nSize);
// The login name of the process's user ("root" when there is none), cut to
// *nSize - 1 characters; *nSize receives the length stored. FALSE only for a
// NULL argument.
BOOL GetUserName(LPSTR lpBuffer, LPDWORD nSize);

// ---------------------------------------------------------------------------
// Local time.

typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;      // 1-12
    WORD wDayOfWeek;  // 0 = Sunday
    WORD wDay;        // 1-31
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;

void GetLocalTime(LPSYSTEMTIME lpSystemTime);

// ---------------------------------------------------------------------------
// Memory. Every block comes from the one C heap, so any of MemFree, SafeFree
// or free() may release it.

void* MemAlloc(size_t nSize, LPCSTR lpszSource, int nLine);
void* MemRealloc(void* lpMem, size_t nSize, LPCSTR lpszSource, int nLine);
void MemFree(void* lpMem, LPCSTR lpszSource, int nLine);
// NULL for a size below 1.
void* SafeMalloc(int nSize);
// Frees a non-NULL pointer; returns 0.
int SafeFree(void* lpMem);
// NULL for a size below 1; else a new copy of the bytes.
void* MemDup(const void* lpSource, int nSize);
// A new copy of the text (an empty string for NULL).
LPSTR StrDup(LPCSTR lpszSource);
// TRUE when the pointer is not NULL; size and access are not examined.
BOOL IsValidPointer(const void* lpMem, int nSize, BOOL bWritable);

// ---------------------------------------------------------------------------
// System figures, sampled once a second by the resource manager.

UINT64 GetPhysicalMemorySize();  // bytes, from sysinfo; 0 if unknown
UINT64 GetMemoryStatistic();     // 0 on this platform
DWORD GetSystemCounterA();       // 0
DWORD GetSystemCounterB();       // 0 on this platform
// Total size of the file system holding the path, in MiB.
UINT64 GetDiskTotalMB(LPCSTR lpszPath);
// Total size less the space available to the process, in MiB (never < 0).
UINT64 GetDiskUsedMB(LPCSTR lpszPath);

// ---------------------------------------------------------------------------
// Locale mapping: maps nothing on this platform and returns 0 ("no result").

int LCMapString(DWORD Locale, DWORD dwMapFlags, LPCSTR lpSrcStr, int cchSrc, LPSTR lpDestStr,
                int cchDest);
