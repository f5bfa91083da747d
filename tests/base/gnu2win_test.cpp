// The Win32-style system layer: file find, attributes, locks and their
// reports, interlocked wrap-around, modules, host and user, local time,
// memory and system figures.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "debug_capture.h"
#include "gnu2win.h"
#include "temp_folder.h"

namespace {

struct Found {
    DWORD dwAttributes;
    UINT64 nSize;
};

// Runs a whole find loop and returns every entry by name.
std::map<std::string, Found> FindAll(const std::string& strPattern) {
    std::map<std::string, Found> found;
    WIN32_FIND_DATA data;
    HANDLE hFind = FindFirstFile(strPattern.c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE) return found;
    do {
        found[data.cFileName] = Found{data.dwFileAttributes, data.nFileSize};
    } while (FindNextFile(hFind, &data) == 0);
    EXPECT_EQ(0, FindClose(hFind));
    return found;
}

std::vector<std::string> NamesOf(const std::map<std::string, Found>& found) {
    std::vector<std::string> names;
    for (const auto& entry : found) names.push_back(entry.first);
    return names;
}

}  // namespace

TEST(Gnu2WinFindTest, NamePatternTable) {
    struct Case {
        const char* lpszPattern;
        const char* lpszName;
        bool bMatch;
    } cases[] = {
        {nullptr, "anything", true},
        {"*", "no.dot.rule", true},
        {"*.*", "readme", true},  // a name without '.' is matched as "readme."
        {"*.*", "a.txt", true},
        {"*.*", ".", true},
        {"*.*", "..", true},
        {"readme.", "readme", true},
        {"*.", "readme", true},
        {"*.", "a.b", false},
        {"*.txt", "a.txt", true},
        {"*.txt", "a.txt.bak", false},
        {"*.TXT", "a.txt", false},  // case-sensitive
        {"a?c", "abc", true},       // an exact name finds itself
        {"link", "link", true},
        {"a?c", "abc.", false},
        {"a?c.", "abc", true},
        {"a?c.", "ac", false},
        {"?", "a", true},
        {"??", "a", true},  // "a" also matched as "a."
        {"???", "a", false},
        {"a*b*c.", "aXbYbZc", true},  // backtracking to the most recent star
        {"a*b*c", "aXbYbZc.x", false},
        {"a*bc", "abcbc", true},
        {"a*bc", "abcbd", false},
        {"*x*", "y", false},
        {"", "a", false},
        {"***", "a.b", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.bMatch, FindNameMatches(c.lpszPattern, c.lpszName) != FALSE)
            << (c.lpszPattern ? c.lpszPattern : "(null)") << " vs " << c.lpszName;
    }
}

TEST(Gnu2WinFindTest, StarDotStarListsFilesFoldersAndDotEntries) {
    TempFolder tmp;
    tmp.Write("a.txt", "12345");
    tmp.Write("b", "");
    ASSERT_EQ(0, mkdir((tmp / "c").c_str(), 0755));
    ASSERT_EQ(0, mkfifo((tmp / "pipe").c_str(), 0600));  // FIFOs are never returned

    auto found = FindAll(tmp / "*.*");
    EXPECT_EQ((std::vector<std::string>{".", "..", "a.txt", "b", "c"}), NamesOf(found));
    EXPECT_EQ(0u, found["a.txt"].dwAttributes);
    EXPECT_EQ(5u, found["a.txt"].nSize);
    EXPECT_EQ(0u, found["b"].dwAttributes);
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY), found["c"].dwAttributes);
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY), found["."].dwAttributes);

    EXPECT_EQ((std::vector<std::string>{"a.txt"}), NamesOf(FindAll(tmp / "*.txt")));
    EXPECT_EQ((std::vector<std::string>{"..", "b", "c"}), NamesOf(FindAll(tmp / "?.")));
}

TEST(Gnu2WinFindTest, RecordHoldsTimesAndSizeOfTheEntryItself) {
    TempFolder tmp;
    std::string strFile = tmp.Write("data.bin", std::string(70000, 'x'));
    struct timespec times[2] = {{1000000000, 0}, {1200000000, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, strFile.c_str(), times, 0));
    // A link to a folder is reported as the link: no folder bit, its own size.
    ASSERT_EQ(0, symlink(tmp.Path().c_str(), (tmp / "link").c_str()));

    WIN32_FIND_DATA data;
    memset(&data, 0xAB, sizeof(data));
    HANDLE hFind = FindFirstFile((tmp / "data.bin").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFind);
    EXPECT_STREQ("data.bin", data.cFileName);
    EXPECT_EQ(0u, data.dwFileAttributes);
    EXPECT_EQ(70000u, data.nFileSize);
    EXPECT_EQ(1000000000, data.ftLastAccessTime);
    EXPECT_EQ(1200000000, data.ftLastWriteTime);
    struct stat st;
    ASSERT_EQ(0, stat(strFile.c_str(), &st));
    EXPECT_EQ(static_cast<INT64>(st.st_ctime), data.ftCreationTime);
    // Every byte after the name's terminator was cleared.
    for (size_t i = strlen(data.cFileName); i < sizeof(data.cFileName); ++i) {
        ASSERT_EQ(0, data.cFileName[i]);
    }
    FindClose(hFind);

    auto found = FindAll(tmp / "link");
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0u, found["link"].dwAttributes);
    EXPECT_EQ(tmp.Path().size(), found["link"].nSize);
}

TEST(Gnu2WinFindTest, FailuresAndTheEndOfTheList) {
    TempFolder tmp;
    tmp.Write("only.txt", "x");
    WIN32_FIND_DATA data;

    EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFile((tmp.Path() + "/").c_str(), &data));
    EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFile("only.txt", &data));  // no '/'
    EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFile((tmp / "missing/*").c_str(), &data));
    EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFile((tmp / "*.doc").c_str(), &data));

    HANDLE hFind = FindFirstFile((tmp / "only.txt").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFind);
    // Created after the listing: not seen.
    tmp.Write("only.txt2", "x");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(0xFFFFFFFFu, FindNextFile(hFind, &data));
    EXPECT_EQ(0, FindClose(hFind));
    EXPECT_EQ(0, FindClose(INVALID_HANDLE_VALUE));
    EXPECT_EQ(0xFFFFFFFFu, FindNextFile(INVALID_HANDLE_VALUE, &data));
}

TEST(Gnu2WinFindTest, ShortRecordAndItsHandle) {
    TempFolder tmp;
    tmp.Write("f.dat", std::string(300, 'y'));
    ASSERT_EQ(0, mkdir((tmp / "sub").c_str(), 0755));

    WIN32_FIND_DATA_EX data;
    HANDLE hFind = FindFirstFileEx((tmp / "f.dat").c_str(), &data);
    ASSERT_NE(nullptr, hFind);
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL), data.dwFileAttributes);
    EXPECT_STREQ("f.dat", data.cFileName);
    EXPECT_EQ(0u, data.nFileSizeHigh);
    EXPECT_EQ(300u, data.nFileSizeLow);
    EXPECT_EQ(1, FindCloseEx(hFind));

    hFind = FindFirstFileEx((tmp / "sub").c_str(), &data);
    ASSERT_NE(nullptr, hFind);
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY), data.dwFileAttributes);
    EXPECT_EQ(1, FindCloseEx(hFind));

    EXPECT_EQ(nullptr, FindFirstFileEx((tmp / "none").c_str(), &data));
    EXPECT_EQ(0, FindCloseEx(nullptr));
    EXPECT_EQ(1, FindCloseEx(INVALID_HANDLE_VALUE));
}

TEST(Gnu2WinFileTest, AttributesOfFilesFoldersAndMissingPaths) {
    TempFolder tmp;
    std::string strFile = tmp.Write("file.txt", "x");
    EXPECT_EQ(0u, GetFileAttributes((tmp / "missing").c_str()));
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL), GetFileAttributes(strFile.c_str()));
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY), GetFileAttributes(tmp.Path().c_str()));
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY),
              GetFileAttributes((tmp.Path() + "/").c_str()));
    EXPECT_EQ(0u, GetFileAttributes(nullptr));

    // A bare name is looked up in the current folder.
    char szCwd[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(szCwd, sizeof(szCwd)));
    ASSERT_EQ(0, chdir(tmp.Path().c_str()));
    DWORD dwBare = GetFileAttributes("file.txt");
    ASSERT_EQ(0, chdir(szCwd));
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL), dwBare);

    ASSERT_EQ(0, chmod(strFile.c_str(), 0444));
    if (geteuid() != 0) {  // root may write to any file
        EXPECT_EQ(129u, GetFileAttributes(strFile.c_str()));
    }
    EXPECT_FALSE(SetFileAttributes(strFile.c_str(), FILE_ATTRIBUTE_NORMAL));
}

TEST(Gnu2WinFileTest, CreateDeleteAndSizeOfOpenFile) {
    TempFolder tmp;
    EXPECT_TRUE(CreateDirectory((tmp / "d").c_str()));
    EXPECT_FALSE(CreateDirectory((tmp / "d").c_str()));
    struct stat st;
    ASSERT_EQ(0, stat((tmp / "d").c_str(), &st));
    mode_t nMask = umask(0);
    umask(nMask);
    EXPECT_EQ(0755u & ~nMask, st.st_mode & 0777u);

    std::string strFile = tmp.Write("f", "0123456789");
    int fd = open(strFile.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(3, lseek(fd, 3, SEEK_SET));
    EXPECT_EQ(10, GetFileSize(fd));
    EXPECT_EQ(3, lseek(fd, 0, SEEK_CUR));  // position restored
    close(fd);
    EXPECT_EQ(-1, GetFileSize(-1));

    EXPECT_TRUE(DeleteFile(strFile.c_str()));
    EXPECT_FALSE(DeleteFile(strFile.c_str()));
}

TEST(Gnu2WinLockTest, RecursiveAndPlainCriticalSections) {
    CRITICAL_SECTION recursive;
    ASSERT_EQ(0, InitializeCriticalSection(&recursive));
    EnterCriticalSection(&recursive);
    EXPECT_EQ(0, pthread_mutex_trylock(&recursive));  // the owner may enter again
    LeaveCriticalSection(&recursive);
    LeaveCriticalSection(&recursive);
    DeleteCriticalSection(&recursive);

    CRITICAL_SECTION plain;
    ASSERT_EQ(0, InitCriticalSectionEx(0, &plain));
    EnterCriticalSection(&plain);
    EXPECT_EQ(EBUSY, pthread_mutex_trylock(&plain));
    LeaveCriticalSection(&plain);
    DeleteCriticalSection(&plain);

    ASSERT_EQ(0, InitCriticalSectionEx(1, &plain));
    EnterCriticalSection(&plain);
    EXPECT_EQ(0, pthread_mutex_trylock(&plain));
    LeaveCriticalSection(&plain);
    LeaveCriticalSection(&plain);
    DeleteCriticalSection(&plain);
}

TEST(Gnu2WinLockTest, FailedLockAndUnlockAreReportedAndReturn) {
    // An error-checking mutex makes the failures observable.
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK);
    CRITICAL_SECTION lock;
    pthread_mutex_init(&lock, &attr);
    pthread_mutexattr_destroy(&attr);

    DebugCapture capture;
    LeaveCriticalSection(&lock);  // not held
    EnterCriticalSection(&lock);
    EnterCriticalSection(&lock);  // already held by this thread
    LeaveCriticalSection(&lock);
    EXPECT_EQ(
        (std::vector<std::string>{
            DebugCapture::VerifyLine("gnu2win", 210, "0==pthread_mutex_unlock(lpCriticalSection)"),
            DebugCapture::VerifyLine("gnu2win", 205, "0==pthread_mutex_lock(lpCriticalSection)")}),
        capture.Texts());
    DeleteCriticalSection(&lock);
}

TEST(Gnu2WinInterlockedTest, ResultsAndWrapAround) {
    LONG v = 2147483647;
    EXPECT_EQ(-2147483647 - 1, InterlockedIncrement(&v));
    EXPECT_EQ(-2147483647 - 1, v);
    v = 0;
    EXPECT_EQ(-1, InterlockedDecrement(&v));
    v = -2147483647 - 1;
    EXPECT_EQ(2147483647, InterlockedDecrement(&v));

    v = 5;
    EXPECT_EQ(5, InterlockedExchangeAdd(&v, 10));
    EXPECT_EQ(15, v);
    EXPECT_EQ(15, InterlockedExchangeAdd(&v, -20));
    EXPECT_EQ(-5, v);
    v = 2147483600;
    EXPECT_EQ(2147483600, InterlockedExchangeAdd(&v, 100));
    EXPECT_EQ(-2147483596, v);

    volatile LONG w = 7;
    EXPECT_EQ(7, InterlockedExchange(&w, -3));
    EXPECT_EQ(-3, w);
}

TEST(Gnu2WinModuleTest, ExecutablePath) {
    char szExpected[PATH_MAX + 1];
    ssize_t nLen = readlink("/proc/self/exe", szExpected, PATH_MAX);
    ASSERT_GT(nLen, 0);
    szExpected[nLen] = '\0';

    char szPath[PATH_MAX];
    memset(szPath, 'z', sizeof(szPath));
    EXPECT_EQ(static_cast<DWORD>(nLen), GetModuleFileName(nullptr, szPath, sizeof(szPath)));
    EXPECT_STREQ(szExpected, szPath);

    // Exactly the length (no room for the terminator): refused and reported.
    DebugCapture capture;
    EXPECT_EQ(0u, GetModuleFileName(nullptr, szPath, static_cast<DWORD>(nLen)));
    EXPECT_STREQ("", szPath);
    EXPECT_EQ((std::vector<std::string>{DebugCapture::VerifyLine(
                  "gnu2win", 260, "_NSGetExecutablePath(lpFilename,&nSize)==0")}),
              capture.Texts());
    EXPECT_EQ(static_cast<DWORD>(nLen),
              GetModuleFileName(nullptr, szPath, static_cast<DWORD>(nLen + 1)));
}

TEST(Gnu2WinModuleTest, LibrariesAndSymbols) {
    HMODULE hZlib = LoadLibrary("libz.so.1");
    ASSERT_NE(nullptr, hZlib);
    EXPECT_NE(nullptr, GetProcAddress(hZlib, "zlibVersion"));
    EXPECT_EQ(nullptr, GetProcAddress(hZlib, "no_such_symbol_here"));
    // A library without "_getsoname" has no name to give.
    char szName[64] = "stale";
    EXPECT_EQ(0u, GetModuleFileName(hZlib, szName, sizeof(szName)));
    EXPECT_STREQ("", szName);
    EXPECT_TRUE(FreeLibrary(hZlib));

    testing::internal::CaptureStdout();
    HMODULE hMissing = LoadLibrary("/nonexistent/libnothing.so");
    std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ(nullptr, hMissing);
    EXPECT_EQ(0u, strOut.find("\r\ndlopen failed: /nonexistent/libnothing.so ")) << strOut;
    EXPECT_EQ(strOut.size() - 2, strOut.rfind("\r\n"));
}

TEST(Gnu2WinHostTest, ComputerNameIsCutButSizeIsFull) {
    char szHost[HOST_NAME_MAX + 1] = {0};
    ASSERT_EQ(0, gethostname(szHost, sizeof(szHost) - 1));
    DWORD nFull = static_cast<DWORD>(strlen(szHost));

    char szBuffer[300];
    DWORD nSize = sizeof(szBuffer);
    EXPECT_TRUE(GetComputerName(szBuffer, &nSize));
    EXPECT_STREQ(szHost, szBuffer);
    EXPECT_EQ(nFull, nSize);

    memset(szBuffer, 'q', sizeof(szBuffer));
    nSize = 4;
    EXPECT_TRUE(GetComputerName(szBuffer, &nSize));
    EXPECT_EQ(std::string(szHost).substr(0, 3), std::string(szBuffer));
    EXPECT_EQ(nFull, nSize);
    EXPECT_EQ('q', szBuffer[4]);  // nothing written past the given size

    nSize = 0;
    EXPECT_TRUE(GetComputerName(nullptr, &nSize));
    EXPECT_EQ(nFull, nSize);
}

TEST(Gnu2WinHostTest, UserNameIsCutToTheBuffer) {
    struct passwd* lpPwd = getpwuid(getuid());
    std::string strUser = (lpPwd && lpPwd->pw_name && *lpPwd->pw_name) ? lpPwd->pw_name : "root";

    char szBuffer[256];
    DWORD nSize = sizeof(szBuffer);
    EXPECT_TRUE(GetUserName(szBuffer, &nSize));
    EXPECT_EQ(strUser, szBuffer);
    EXPECT_EQ(strUser.size(), nSize);

    nSize = 3;
    EXPECT_TRUE(GetUserName(szBuffer, &nSize));
    EXPECT_EQ(strUser.substr(0, 2), szBuffer);
    EXPECT_EQ(std::min<size_t>(2, strUser.size()), nSize);

    EXPECT_FALSE(GetUserName(nullptr, &nSize));
    EXPECT_FALSE(GetUserName(szBuffer, nullptr));
}

TEST(Gnu2WinTimeTest, LocalTimeMatchesTheCalendar) {
    // Retry across a second boundary so both readings name the same second.
    for (int nTry = 0; nTry < 5; ++nTry) {
        struct timeval before;
        gettimeofday(&before, nullptr);
        SYSTEMTIME st;
        GetLocalTime(&st);
        struct timeval after;
        gettimeofday(&after, nullptr);
        if (before.tv_sec != after.tv_sec) continue;

        struct tm tmLocal;
        time_t t = before.tv_sec;
        localtime_r(&t, &tmLocal);
        EXPECT_EQ(tmLocal.tm_year + 1900, st.wYear);
        EXPECT_EQ(tmLocal.tm_mon + 1, st.wMonth);
        EXPECT_EQ(tmLocal.tm_wday, st.wDayOfWeek);
        EXPECT_EQ(tmLocal.tm_mday, st.wDay);
        EXPECT_EQ(tmLocal.tm_hour, st.wHour);
        EXPECT_EQ(tmLocal.tm_min, st.wMinute);
        EXPECT_EQ(tmLocal.tm_sec, st.wSecond);
        EXPECT_GE(st.wMilliseconds, before.tv_usec / 1000);
        EXPECT_LE(st.wMilliseconds, after.tv_usec / 1000);
        return;
    }
    FAIL() << "no stable second";
}

TEST(Gnu2WinMemoryTest, AllocationHelpers) {
    EXPECT_EQ(nullptr, SafeMalloc(0));
    EXPECT_EQ(nullptr, SafeMalloc(-5));
    EXPECT_EQ(0, SafeFree(nullptr));

    const char bytes[] = {1, 0, 2, 3};
    EXPECT_EQ(nullptr, MemDup(bytes, 0));
    void* lpCopy = MemDup(bytes, sizeof(bytes));
    ASSERT_NE(nullptr, lpCopy);
    EXPECT_EQ(0, memcmp(bytes, lpCopy, sizeof(bytes)));
    free(lpCopy);  // one C heap: free() may release what MemDup made

    LPSTR lpszEmpty = StrDup(nullptr);
    ASSERT_NE(nullptr, lpszEmpty);
    EXPECT_STREQ("", lpszEmpty);
    MemFree(lpszEmpty, __FILE__, __LINE__);
    LPSTR lpszText = StrDup("abc");
    EXPECT_STREQ("abc", lpszText);
    lpszText = static_cast<LPSTR>(MemRealloc(lpszText, 100, __FILE__, __LINE__));
    EXPECT_STREQ("abc", lpszText);
    SafeFree(lpszText);

    void* lpBlock = MemAlloc(16, __FILE__, __LINE__);
    EXPECT_NE(nullptr, lpBlock);
    SafeFree(lpBlock);

    EXPECT_TRUE(IsValidPointer(bytes, 1000000, TRUE));
    EXPECT_FALSE(IsValidPointer(nullptr, 0, FALSE));
}

// The physical memory size against the kernel's own two answers: sysinfo
// and the page count times the page size.
TEST(Gnu2WinSystemTest, PhysicalMemoryIsTheKernelsFigure) {
    struct sysinfo info;
    ASSERT_EQ(0, sysinfo(&info));
    const UINT64 u64FromSysinfo = (UINT64)info.totalram * (info.mem_unit ? info.mem_unit : 1);
    const UINT64 u64FromPages = (UINT64)sysconf(_SC_PHYS_PAGES) * (UINT64)sysconf(_SC_PAGE_SIZE);
    const UINT64 u64Size = GetPhysicalMemorySize();
    EXPECT_EQ(u64Size, u64FromSysinfo);
    EXPECT_EQ(u64Size, u64FromPages);
    EXPECT_GT(u64Size, 16ull << 20);  // more than any machine that runs this has less of
}

TEST(Gnu2WinSystemTest, FiguresAndLocaleMapping) {
    EXPECT_EQ(0u, GetMemoryStatistic());
    EXPECT_EQ(0u, GetSystemCounterA());
    EXPECT_EQ(0u, GetSystemCounterB());

    struct statvfs fs;
    ASSERT_EQ(0, statvfs("/", &fs));
    UINT64 nTotal = GetDiskTotalMB("/");
    EXPECT_EQ((static_cast<UINT64>(fs.f_frsize) * fs.f_blocks) >> 20, nTotal);
    EXPECT_LE(GetDiskUsedMB("/"), nTotal);
    EXPECT_EQ(0u, GetDiskTotalMB("/nonexistent/path"));
    EXPECT_EQ(0u, GetDiskUsedMB("/nonexistent/path"));

    char szOut[8] = "keep";
    EXPECT_EQ(0, LCMapString(0x20804, 0x4000000, "abc", 3, szOut, sizeof(szOut)));
}
