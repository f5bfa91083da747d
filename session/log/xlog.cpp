#include "xlog.h"

#include <cstdarg>
#include <cstring>
#include <ctime>

#include "clock/clock.h"
#include "mt.h"
#include "safevcrt.h"
#include "talog.h"

namespace {

const char* const kLevelNames[] = {"ERR ", "WARN", "NOTICE", "INFO", "DEBUG"};

}  // namespace

XLog& XLogShared() {
    static XLog s_log;
    return s_log;
}

XLog::XLog() : m_nLevel(0), m_pFile(nullptr), m_bDateInName(0) {
    m_szPath[0] = '\0';
    InitCriticalSectionEx(1, &m_lock);
}

XLog::~XLog() {
    Close();
    DeleteCriticalSection(&m_lock);
}

void XLog::Close() {
    CAutoLock lock(&m_lock);
    if (m_pFile != nullptr) fclose(m_pFile);
    m_pFile = nullptr;
}

FILE* XLog::Open(int nLevel, LPCSTR lpszFolder, LPCSTR lpszName, BOOL bDateInName) {
    CAutoLock lock(&m_lock);
    m_bDateInName = bDateInName ? 1 : 0;
    SetLevel(nLevel);
    char szFolder[256];
    SafeSnprintf(szFolder, sizeof(szFolder), "%s", lpszFolder == nullptr ? "" : lpszFolder);
    const size_t nFolder = strlen(szFolder);
    if (nFolder > 0 && (szFolder[nFolder - 1] == '/' || szFolder[nFolder - 1] == '\\'))
        szFolder[nFolder - 1] = '\0';
    char szDate[16] = "";
    if (m_bDateInName) {
        struct tm tmNow;
        clib::ClockLocalTime(&tmNow);
        SafeSnprintf(szDate, sizeof(szDate), "%04d-%02d-%02d", tmNow.tm_year + 1900,
                     tmNow.tm_mon + 1, tmNow.tm_mday);
    }
    SafeSnprintf(m_szPath, sizeof(m_szPath), "%s/%s%s", szFolder, szDate,
                 lpszName == nullptr ? "" : lpszName);
    if (m_pFile != nullptr) fclose(m_pFile);
    // Mode 0600, and a link planted at the file's name is not followed.
    m_pFile = OpenLibraryFile(m_szPath, "ab");
    return m_pFile;
}

void XLog::Write(int nLevel, LPCSTR lpszPrefix, LPCSTR lpszFormat, ...) {
    if (!Wants(nLevel) || lpszFormat == nullptr) return;
    char szMessage[XLOG_MESSAGE_SIZE];
    va_list args;
    va_start(args, lpszFormat);
    const int n = vsnprintf(szMessage, sizeof(szMessage), lpszFormat, args);
    va_end(args);
    if (n < 0 || n >= (int)sizeof(szMessage)) szMessage[sizeof(szMessage) - 1] = '\0';
    // A password, token or key named in the line is written as "***".
    char szSafe[XLOG_MESSAGE_SIZE];
    const DWORD dwSafe =
        TARedactSecrets(szMessage, (DWORD)strlen(szMessage), szSafe, sizeof(szSafe) - 1);
    szSafe[dwSafe] = '\0';

    CAutoLock lock(&m_lock);
    if (m_pFile == nullptr) m_pFile = OpenLibraryFile(m_szPath, "a+");
    if (m_pFile == nullptr) return;
    fputs(lpszPrefix == nullptr ? "" : lpszPrefix, m_pFile);
    fputs(szSafe, m_pFile);
    fputs("\n", m_pFile);
    fflush(m_pFile);
}

LPCSTR XLog::FormatPrefix(int nLevel, int nCode, int nLine, LPCSTR lpszSource, char* lpszBuffer,
                          int nSize) {
    if (nLevel < 0 || nLevel > XLOG_DEBUG) return "";
    if (lpszBuffer == nullptr || nSize <= 0) return "";
    struct tm tmNow;
    int nMillis = 0;
    clib::ClockLocalTime(&tmNow, &nMillis);
    char szTime[32];
    SafeSnprintf(szTime, sizeof(szTime), "%02d:%02d:%02d.%03d", tmNow.tm_hour, tmNow.tm_min,
                 tmNow.tm_sec, nMillis);
    char szDate[16] = "";
    if (!m_bDateInName) {
        SafeSnprintf(szDate, sizeof(szDate), "%04d-%02d-%02d", tmNow.tm_year + 1900,
                     tmNow.tm_mon + 1, tmNow.tm_mday);
    }
    // The source file's name without folder and extension.
    char szSource[64] = "";
    if (lpszSource != nullptr) {
        const char* pName = lpszSource;
        for (const char* p = lpszSource; *p != '\0'; ++p) {
            if (*p == '/' || *p == '\\') pName = p + 1;
        }
        SafeSnprintf(szSource, sizeof(szSource), "%s", pName);
        if (char* pDot = strrchr(szSource, '.')) *pDot = '\0';
    }
    const DWORD dwThread = (DWORD)(uintptr_t)GetCurrentThreadId();
    snprintf(lpszBuffer, (size_t)nSize, "[%s/%s][%08X][%4s][% 3d][%s:% 4d]:", szDate, szTime,
             dwThread, kLevelNames[nLevel], nCode, szSource, nLine);
    return lpszBuffer;
}
