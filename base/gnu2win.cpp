// Win32-style system services over POSIX: locks, threads, modules, files,
// host and user names, local time, system figures. The file-find functions
// live in gnu2win_find.cpp, the memory functions in clibmisc/misc.cpp.
#include "gnu2win.h"

#include "clock/clock.h"

#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "safevcrt.h"

namespace {

// Copies at most nSize - 1 bytes of lpszSource and terminates; nSize >= 1.
size_t Gnu2winCopyCut(char* lpszTarget, size_t nSize, const char* lpszSource) {
    size_t nLen = strnlen(lpszSource, nSize - 1);
    memcpy(lpszTarget, lpszSource, nLen);
    lpszTarget[nLen] = '\0';
    return nLen;
}

int InitMutex(LPCRITICAL_SECTION lpCriticalSection, bool bRecursive, int nReportLine) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    if (bRecursive && pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) != 0) {
        ClibVerifyFailed("gnu2win", nReportLine,
                         "0==pthread_mutexattr_settype(&attr,PTHREAD_MUTEX_RECURSIVE)");
    }
    int nResult = pthread_mutex_init(lpCriticalSection, &attr);
    pthread_mutexattr_destroy(&attr);
    return nResult;
}

pthread_t ThreadOf(HANDLE hThread) {
    return static_cast<pthread_t>(reinterpret_cast<uintptr_t>(hThread));
}

HANDLE HandleOf(pthread_t thread) {
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(thread));
}

}  // namespace

// ---------------------------------------------------------------------------
// Critical sections

int InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    return InitMutex(lpCriticalSection, true, 181);
}

int InitCriticalSectionEx(int bRecursive, LPCRITICAL_SECTION lpCriticalSection) {
    return InitMutex(lpCriticalSection, bRecursive != 0, 192);
}

void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (pthread_mutex_lock(lpCriticalSection) != 0) {
        ClibVerifyFailed("gnu2win", 205, "0==pthread_mutex_lock(lpCriticalSection)");
    }
}

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (pthread_mutex_unlock(lpCriticalSection) != 0) {
        ClibVerifyFailed("gnu2win", 210, "0==pthread_mutex_unlock(lpCriticalSection)");
    }
}

void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    pthread_mutex_destroy(lpCriticalSection);
}

// ---------------------------------------------------------------------------
// The interlocked family's process-wide object

CInterlockedData::CInterlockedData() { pthread_mutex_init(&m_mutex, nullptr); }

CInterlockedData::~CInterlockedData() { pthread_mutex_destroy(&m_mutex); }

CInterlockedData g_InterlockedData;

// ---------------------------------------------------------------------------
// Threads

HANDLE CreateThread(LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, HANDLE* lpThread) {
    pthread_t thread;
    if (lpStartAddress == nullptr ||
        pthread_create(&thread, nullptr, lpStartAddress, lpParameter) != 0) {
        return nullptr;
    }
    HANDLE hThread = HandleOf(thread);
    if (lpThread != nullptr) *lpThread = hThread;
    return hThread;
}

HANDLE GetCurrentThreadId() { return HandleOf(pthread_self()); }

BOOL WaitThreadExit(HANDLE hThread, LPVOID* lpExitCode) {
    void* lpResult = nullptr;
    if (pthread_join(ThreadOf(hThread), &lpResult) != 0) return FALSE;
    if (lpExitCode != nullptr) *lpExitCode = lpResult;
    return TRUE;
}

int ThreadStartupHook() { return 0; }

void ThreadCleanupHook() {}

BOOL ThreadHasExited(HANDLE /*hThread*/, int /*nValue*/) { return FALSE; }

int YieldThread() { return 0; }

// ---------------------------------------------------------------------------
// Modules

HMODULE LoadLibrary(LPCSTR lpLibFileName) {
    HMODULE hModule = dlopen(lpLibFileName, RTLD_NOW);
    if (hModule == nullptr) {
        const char* lpszError = dlerror();
        printf("\r\ndlopen failed: %s %s\r\n", lpLibFileName ? lpLibFileName : "",
               lpszError ? lpszError : "");
    }
    return hModule;
}

BOOL FreeLibrary(HMODULE hModule) { return hModule != nullptr && dlclose(hModule) == 0; }

void* GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    if (hModule == nullptr || lpProcName == nullptr) return nullptr;
    return dlsym(hModule, lpProcName);
}

DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    if (lpFilename == nullptr || nSize < 1) return 0;
    lpFilename[0] = '\0';
    if (hModule == nullptr) {
        // The kernel's link to the running executable; a path that does not
        // fit the caller's buffer is refused as a whole, never cut.
        char szPath[PATH_MAX + 1];
        ssize_t nLen = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
        if (nLen < 0 || static_cast<size_t>(nLen) >= nSize) {
            ClibVerifyFailed("gnu2win", 260, "_NSGetExecutablePath(lpFilename,&nSize)==0");
            return 0;
        }
        memcpy(lpFilename, szPath, static_cast<size_t>(nLen));
        lpFilename[nLen] = '\0';
        return static_cast<DWORD>(nLen);
    }
    // A library names itself through its exported "_getsoname".
    typedef const char* (*GetSoNameProc)();
    auto lpGetSoName = reinterpret_cast<GetSoNameProc>(dlsym(hModule, "_getsoname"));
    if (lpGetSoName == nullptr) return 0;
    const char* lpszName = lpGetSoName();
    if (lpszName == nullptr) return 0;
    return static_cast<DWORD>(Gnu2winCopyCut(lpFilename, nSize, lpszName));
}

// ---------------------------------------------------------------------------
// Files and folders

DWORD GetFileAttributes(LPCSTR lpFileName) {
    if (lpFileName == nullptr || access(lpFileName, F_OK) != 0) return 0;

    // The attributes come from the find functions, looking the entry up in
    // its folder. A bare name is looked up in the current folder and a
    // folder path's final slashes are dropped, so that every existing path
    // is found.
    std::string strPath(lpFileName);
    while (strPath.size() > 1 && strPath.back() == '/') strPath.pop_back();
    if (strPath.find('/') == std::string::npos) strPath.insert(0, "./");

    WIN32_FIND_DATA data;
    HANDLE hFind = FindFirstFile(strPath.c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE) return 0;
    FindClose(hFind);
    DWORD dwAttributes = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                             ? FILE_ATTRIBUTE_DIRECTORY
                             : FILE_ATTRIBUTE_NORMAL;
    if (access(lpFileName, W_OK) != 0) dwAttributes |= FILE_ATTRIBUTE_READONLY;
    return dwAttributes;
}

BOOL SetFileAttributes(LPCSTR /*lpFileName*/, DWORD /*dwFileAttributes*/) { return FALSE; }

BOOL CreateDirectory(LPCSTR lpPathName) {
    return lpPathName != nullptr && mkdir(lpPathName, 0755) == 0;
}

BOOL DeleteFile(LPCSTR lpFileName) { return lpFileName != nullptr && unlink(lpFileName) == 0; }

INT64 GetFileSize(int fd) {
    off_t nPosition = lseek(fd, 0, SEEK_CUR);
    if (nPosition < 0) return -1;
    off_t nEnd = lseek(fd, 0, SEEK_END);
    lseek(fd, nPosition, SEEK_SET);
    return nEnd;
}

// ---------------------------------------------------------------------------
// Host and user

BOOL GetComputerName(LPSTR lpBuffer, LPDWORD nSize) {
    char szHost[MAX_PATH + 1] = {0};
    if (gethostname(szHost, MAX_PATH) != 0) szHost[0] = '\0';
    szHost[MAX_PATH] = '\0';
    if (lpBuffer != nullptr && nSize != nullptr && *nSize >= 1) {
        Gnu2winCopyCut(lpBuffer, *nSize, szHost);
    }
    if (nSize != nullptr) *nSize = static_cast<DWORD>(strlen(szHost));
    return TRUE;
}

BOOL GetUserName(LPSTR lpBuffer, LPDWORD nSize) {
    if (lpBuffer == nullptr || nSize == nullptr) return FALSE;

    // getpwuid_r works without a controlling terminal, unlike getlogin.
    const char* lpszName = nullptr;
    struct passwd pwd;
    struct passwd* lpResult = nullptr;
    long nBufSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(nBufSize > 0 ? static_cast<size_t>(nBufSize) : 16384);
    if (getpwuid_r(getuid(), &pwd, buffer.data(), buffer.size(), &lpResult) == 0 &&
        lpResult != nullptr && pwd.pw_name != nullptr && pwd.pw_name[0] != '\0') {
        lpszName = pwd.pw_name;
    } else {
        lpszName = "root";
    }
    if (*nSize < 1) {
        *nSize = 0;
        return TRUE;
    }
    *nSize = static_cast<DWORD>(Gnu2winCopyCut(lpBuffer, *nSize, lpszName));
    return TRUE;
}

// ---------------------------------------------------------------------------
// Local time

void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
    if (lpSystemTime == nullptr) return;
    struct tm tmLocal;
    memset(&tmLocal, 0, sizeof(tmLocal));
    int nMillis = 0;
    clib::ClockLocalTime(&tmLocal, &nMillis);
    lpSystemTime->wYear = static_cast<WORD>(tmLocal.tm_year + 1900);
    lpSystemTime->wMonth = static_cast<WORD>(tmLocal.tm_mon + 1);
    lpSystemTime->wDayOfWeek = static_cast<WORD>(tmLocal.tm_wday);
    lpSystemTime->wDay = static_cast<WORD>(tmLocal.tm_mday);
    lpSystemTime->wHour = static_cast<WORD>(tmLocal.tm_hour);
    lpSystemTime->wMinute = static_cast<WORD>(tmLocal.tm_min);
    lpSystemTime->wSecond = static_cast<WORD>(tmLocal.tm_sec);
    lpSystemTime->wMilliseconds = static_cast<WORD>(nMillis);
}

// ---------------------------------------------------------------------------
// System figures. The physical memory size is sent in the machine
// information, so it is read from the kernel; the host virtual-memory
// statistics the resource manager samples are not used by anything and read
// as 0 here.

UINT64 GetPhysicalMemorySize() {
    struct sysinfo info;
    if (sysinfo(&info) != 0) return 0;
    const UINT64 u64Unit = info.mem_unit == 0 ? 1 : info.mem_unit;
    return (UINT64)info.totalram * u64Unit;
}

UINT64 GetMemoryStatistic() { return 0; }

DWORD GetSystemCounterA() { return 0; }

DWORD GetSystemCounterB() { return 0; }

UINT64 GetDiskTotalMB(LPCSTR lpszPath) {
    struct statvfs fs;
    if (lpszPath == nullptr || statvfs(lpszPath, &fs) != 0) return 0;
    return (static_cast<UINT64>(fs.f_frsize) * fs.f_blocks) >> 20;
}

UINT64 GetDiskUsedMB(LPCSTR lpszPath) {
    struct statvfs fs;
    if (lpszPath == nullptr || statvfs(lpszPath, &fs) != 0) return 0;
    UINT64 nTotal = (static_cast<UINT64>(fs.f_frsize) * fs.f_blocks) >> 20;
    UINT64 nAvailable = (static_cast<UINT64>(fs.f_frsize) * fs.f_bavail) >> 20;
    return nTotal > nAvailable ? nTotal - nAvailable : 0;
}

// ---------------------------------------------------------------------------
// Locale

int LCMapString(DWORD /*Locale*/, DWORD /*dwMapFlags*/, LPCSTR /*lpSrcStr*/, int /*cchSrc*/,
                LPSTR /*lpDestStr*/, int /*cchDest*/) {
    return 0;
}
