// The bounded formatter, the verify hook and debug output, the library log,
// the work folder and the safe opening of the library's own files.
#include "safevcrt.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr int kMessageSize = 1024;

// Copies at most nSize - 1 bytes and terminates; nSize >= 1.
void SafevcrtCopyCut(char* lpszTarget, size_t nSize, const char* lpszSource) {
    size_t nLen = strnlen(lpszSource, nSize - 1);
    memcpy(lpszTarget, lpszSource, nLen);
    lpszTarget[nLen] = '\0';
}

std::atomic<DEBUGOUTPUTOBSERVER> g_lpfnDebugObserver{nullptr};

// The log path set by an "open:" call; empty means the work folder's
// "SafeVCRT.log".
char g_szLogPath[MAX_PATH] = "";

// The work folder. It is filled with the private default on first use
// unless SetWorkFolder came first; the lock orders the two.
char g_szWorkFolder[MAX_PATH] = "";
std::atomic<bool> g_bWorkFolderReady{false};
std::mutex g_WorkFolderLock;

// Where the default private work folder is made, in order of preference.
const char* const kWorkFolderParents[] = {"/var/tmp", "/tmp"};

// True when the path is a real folder owned by this user; clears its group
// and other permission bits.
bool ClaimPrivateFolder(const char* lpszPath) {
    struct stat st;
    if (lstat(lpszPath, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
        return false;
    }
    if ((st.st_mode & 077) != 0 && chmod(lpszPath, st.st_mode & 0700) != 0) return false;
    return true;
}

void InitDefaultWorkFolder() {
    char szName[32];
    SafeSnprintf(szName, sizeof(szName), "clib-%u", static_cast<unsigned>(geteuid()));
    for (const char* lpszParent : kWorkFolderParents) {
        if (MakePrivateFolder(lpszParent, szName, g_szWorkFolder, MAX_PATH)) return;
    }
    // No private folder anywhere: files go to the current folder rather
    // than to a folder other users can reach.
    ClibVerifyFailed("safevcrt", __LINE__, "MakePrivateFolder(work folder)");
    g_szWorkFolder[0] = '\0';
}

}  // namespace

// ---------------------------------------------------------------------------
// Bounded formatting

int SafeVsnprintf(char* lpszBuffer, int nSize, const char* lpszFormat, va_list args) {
    if (lpszBuffer == nullptr || nSize < 1) return 0;
    if (lpszFormat == nullptr) {
        lpszBuffer[0] = '\0';
        return 0;
    }
    int nLen = vsnprintf(lpszBuffer, static_cast<size_t>(nSize), lpszFormat, args);
    if (nLen < 0 || nLen >= nSize) {
        lpszBuffer[nSize - 1] = '\0';
        return nSize - 1;
    }
    return nLen;
}

int SafeSnprintf(char* lpszBuffer, int nSize, const char* lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    int nLen = SafeVsnprintf(lpszBuffer, nSize, lpszFormat, args);
    va_end(args);
    return nLen;
}

// ---------------------------------------------------------------------------
// Verify hook and debug output

void ClibVerifyFailed(LPCSTR lpszSource, int nLine, LPCSTR lpszExpression) {
    char szText[kMessageSize];
    SafeSnprintf(szText, sizeof(szText), "FILE:%s LINE:%d EXCEPTION: %s",
                 lpszSource ? lpszSource : "", nLine, lpszExpression ? lpszExpression : "");
    DebugOutput("THREAD[%p]CLIBVERIFY: \t%s\n", GetCurrentThreadId(), szText);
}

void DebugOutput(LPCSTR lpszFormat, ...) {
    char szText[kMessageSize];
    va_list args;
    va_start(args, lpszFormat);
    SafeVsnprintf(szText, sizeof(szText), lpszFormat, args);
    va_end(args);
    DebugOutputHook(szText);
}

void DebugOutputHook(LPCSTR lpszText) {
    DEBUGOUTPUTOBSERVER lpfnObserver = g_lpfnDebugObserver.load(std::memory_order_acquire);
    if (lpfnObserver != nullptr) lpfnObserver(lpszText);
}

DEBUGOUTPUTOBSERVER SetDebugOutputObserver(DEBUGOUTPUTOBSERVER lpfnObserver) {
    return g_lpfnDebugObserver.exchange(lpfnObserver, std::memory_order_acq_rel);
}

// ---------------------------------------------------------------------------
// Library files and log

FILE* OpenLibraryFile(LPCSTR lpszPath, LPCSTR lpszMode) {
    if (lpszPath == nullptr || lpszPath[0] == '\0' || lpszMode == nullptr) return nullptr;
    bool bPlus = strchr(lpszMode, '+') != nullptr;
    int nFlags = O_CLOEXEC | O_NOFOLLOW;
    switch (lpszMode[0]) {
        case 'r':
            nFlags |= bPlus ? O_RDWR : O_RDONLY;
            break;
        case 'w':
            nFlags |= (bPlus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
            break;
        case 'a':
            nFlags |= (bPlus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
            break;
        default:
            return nullptr;
    }
    int fd = open(lpszPath, nFlags, 0600);
    if (fd < 0) return nullptr;
    FILE* lpFile = fdopen(fd, lpszMode);
    if (lpFile == nullptr) close(fd);
    return lpFile;
}

void SafeVCRTLog(LPCSTR lpszFormat, ...) {
    char szText[kMessageSize];
    const char* lpszText = szText;
    va_list args;
    va_start(args, lpszFormat);
    if (lpszFormat == nullptr) {
        lpszText = va_arg(args, const char*);
    } else if (strncasecmp(lpszFormat, "open:", 5) == 0) {
        SafevcrtCopyCut(g_szLogPath, MAX_PATH, lpszFormat + 5);
        va_end(args);
        return;
    } else {
        SafeVsnprintf(szText, sizeof(szText), lpszFormat, args);
    }
    va_end(args);
    if (lpszText == nullptr) return;

    char szPath[MAX_PATH];
    if (g_szLogPath[0] != '\0') {
        SafevcrtCopyCut(szPath, sizeof(szPath), g_szLogPath);
    } else {
        SafeSnprintf(szPath, sizeof(szPath), "%s%s", GetWorkFolder(), "SafeVCRT.log");
    }
    FILE* lpFile = OpenLibraryFile(szPath, "ab");
    if (lpFile == nullptr) return;
    fwrite(lpszText, 1, strlen(lpszText), lpFile);
    fclose(lpFile);
}

// ---------------------------------------------------------------------------
// Work folder

BOOL MakePrivateFolder(LPCSTR lpszParent, LPCSTR lpszName, LPSTR lpszBuffer, int nSize) {
    if (lpszParent == nullptr || lpszName == nullptr || lpszBuffer == nullptr || nSize < 1) {
        return FALSE;
    }
    std::string strPath = std::string(lpszParent) + "/" + lpszName;
    if (mkdir(strPath.c_str(), 0700) != 0 && errno != EEXIST) return FALSE;
    if (!ClaimPrivateFolder(strPath.c_str())) {
        // Someone else holds the name (another user, a link, a file): take a
        // fresh folder no one else can have made.
        std::string strTemplate = strPath + "-XXXXXX";
        if (mkdtemp(strTemplate.data()) == nullptr) return FALSE;
        strPath = strTemplate;
    }
    strPath += '/';
    if (strPath.size() >= static_cast<size_t>(nSize) || strPath.size() >= MAX_PATH) return FALSE;
    memcpy(lpszBuffer, strPath.c_str(), strPath.size() + 1);
    return TRUE;
}

void SetWorkFolder(LPCSTR lpszPath) {
    std::lock_guard<std::mutex> lock(g_WorkFolderLock);
    SafevcrtCopyCut(g_szWorkFolder, MAX_PATH, lpszPath ? lpszPath : "");
    g_bWorkFolderReady.store(true, std::memory_order_release);
}

LPCSTR GetWorkFolder() {
    if (!g_bWorkFolderReady.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(g_WorkFolderLock);
        if (!g_bWorkFolderReady.load(std::memory_order_relaxed)) {
            InitDefaultWorkFolder();
            g_bWorkFolderReady.store(true, std::memory_order_release);
        }
    }
    return g_szWorkFolder;
}
