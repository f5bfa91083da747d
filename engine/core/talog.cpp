#include "talog.h"

#include <cstring>
#include <ctime>

#include "hextext.h"
#include "safevcrt.h"
#include "safevcrt_time.h"

namespace {

// Largest text behind the prefix: the line feed and a terminator still fit.
const DWORD kMaxText = TALOG_BUFFER_SIZE - TALOG_PREFIX_SIZE - 2;  // 1,048,558

const char* const kLevelTags[] = {"\0\0\0\0", " [E]", " [W]", " [I]", " [D]"};

// Names whose values never reach a log: passwords, tokens and the key texts the
// configuration may set (the key store's and the peer's Blowfish key).
const char* const kSecretKeys[] = {"LoginPass", "PSWD",  "Password",
                                   "StoreKey",  "Token", "BlowfishKey"};
const char kRedacted[] = "***";

}  // namespace

void TALogFormatPrefix(char* pPrefix, DWORD dwLevel, UINT64 u64Millis) {
    time_t t = (time_t)(u64Millis / 1000);
    struct tm tmLocal;
    memset(&tmLocal, 0, sizeof(tmLocal));
    localtime_r(&t, &tmLocal);
    char szTime[32];
    snprintf(szTime, sizeof(szTime), "%02d:%02d:%02d.%03d", tmLocal.tm_hour % 100,
             tmLocal.tm_min % 100, tmLocal.tm_sec % 100, (int)(u64Millis % 1000));
    memcpy(pPrefix, szTime, 12);
    // Levels above the detail level (bodies) carry the detail tag.
    const char* pszTag = kLevelTags[dwLevel < 4 ? dwLevel : 4];
    memcpy(pPrefix + 12, pszTag, 4);
}

// ---------------------------------------------------------------------------
// Redaction

namespace {

bool IsWordChar(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
           ch == '_';
}

// Length of the secret key at p (a whole word), 0 when none starts there.
DWORD MatchSecretKey(const char* p, DWORD dwLeft) {
    for (const char* pszKey : kSecretKeys) {
        const DWORD n = (DWORD)strlen(pszKey);
        if (n <= dwLeft && strncasecmp(p, pszKey, n) == 0 && (n == dwLeft || !IsWordChar(p[n])))
            return n;
    }
    return 0;
}

bool IsValueEnd(char ch) {
    return ch == '&' || ch == ';' || ch == '|' || ch == ',' || ch == '\r' || ch == '\n' ||
           ch == '\t' || ch == ' ' || ch == '<' || ch == '>' || ch == '\0';
}

class CRedactWriter {
public:
    CRedactWriter(char* pOut, DWORD dwCapacity) : m_pOut(pOut), m_dwCap(dwCapacity), m_dwLen(0) {}
    void Put(const char* p, DWORD n) {
        if (n > m_dwCap - m_dwLen) n = m_dwCap - m_dwLen;
        memcpy(m_pOut + m_dwLen, p, n);
        m_dwLen += n;
    }
    DWORD Length() const { return m_dwLen; }

private:
    char* m_pOut;
    DWORD m_dwCap;
    DWORD m_dwLen;
};

// At p (length n) a quoted or bare value; writes its redacted form and
// returns the bytes of input it took.
DWORD RedactValue(const char* p, DWORD n, CRedactWriter& out) {
    if (n > 0 && (p[0] == '"' || p[0] == '\'')) {
        const char chQuote = p[0];
        DWORD i = 1;
        // A backslash escapes the next character (JSON); in XML this may
        // redact a little more than the value, never less.
        while (i < n && p[i] != chQuote) i += (p[i] == '\\' && i + 1 < n) ? 2 : 1;
        out.Put(p, 1);
        out.Put(kRedacted, 3);
        if (i < n) {
            out.Put(p + i, 1);
            ++i;
        }
        return i;
    }
    DWORD i = 0;
    while (i < n && !IsValueEnd(p[i])) ++i;
    if (i > 0) out.Put(kRedacted, 3);
    return i;
}

}  // namespace

DWORD TARedactSecrets(const char* pText, DWORD dwLength, char* pOut, DWORD dwCapacity) {
    if (pText == NULL || pOut == NULL) return 0;
    CRedactWriter out(pOut, dwCapacity);
    DWORD i = 0;
    while (i < dwLength && out.Length() < dwCapacity) {
        const bool bWordStart = (i == 0 || !IsWordChar(pText[i - 1]));
        const DWORD nKey = bWordStart ? MatchSecretKey(pText + i, dwLength - i) : 0;
        if (nKey == 0) {
            out.Put(pText + i, 1);
            ++i;
            continue;
        }
        const bool bElement = (i > 0 && pText[i - 1] == '<');
        const bool bQuotedName = (i > 0 && (pText[i - 1] == '"' || pText[i - 1] == '\''));
        out.Put(pText + i, nKey);
        i += nKey;
        if (bElement) {
            // <Password Val="x" .../>: every quoted attribute value of the tag.
            while (i < dwLength && pText[i] != '>') {
                if (pText[i] == '"' || pText[i] == '\'') {
                    i += RedactValue(pText + i, dwLength - i, out);
                } else {
                    out.Put(pText + i, 1);
                    ++i;
                }
            }
            continue;
        }
        DWORD j = i;
        if (bQuotedName && j < dwLength && pText[j] == pText[i - nKey - 1]) ++j;
        while (j < dwLength && (pText[j] == ' ' || pText[j] == '\t')) ++j;
        if (j >= dwLength || (pText[j] != '=' && pText[j] != ':')) continue;
        ++j;
        while (j < dwLength && (pText[j] == ' ' || pText[j] == '\t')) ++j;
        out.Put(pText + i, j - i);
        i = j + RedactValue(pText + j, dwLength - j, out);
    }
    return out.Length();
}

// ---------------------------------------------------------------------------
// CTALogFile

CTALogFile::CTALogFile()
    : m_pFile(NULL), m_pBuffer(NULL), m_bOpen(false), m_dwFlush(0), m_nLevel(TALOG_DETAIL) {
    InitCriticalSectionEx(TRUE, &m_lock);
}

CTALogFile::~CTALogFile() {
    Close();
    DeleteCriticalSection(&m_lock);
}

BOOL CTALogFile::Open(LPCSTR lpszPath) {
    EnterCriticalSection(&m_lock);
    if (m_pFile != NULL) {
        LeaveCriticalSection(&m_lock);
        return TRUE;
    }
    char szPath[MAX_PATH];
    if (lpszPath == NULL || lpszPath[0] == '\0') {
        snprintf(szPath, sizeof(szPath), "%sroved.log", GetWorkFolder());
        lpszPath = szPath;
    }
    m_pFile = OpenLibraryFile(lpszPath, "ab");
    if (m_pFile != NULL) {
        m_pBuffer = (char*)calloc(1, TALOG_BUFFER_SIZE);
    }
    const BOOL bOpen = (m_pFile != NULL);
    m_bOpen.store(m_pFile != NULL && m_pBuffer != NULL, std::memory_order_release);
    LeaveCriticalSection(&m_lock);
    if (bOpen) {
        char szBanner[128];
        snprintf(szBanner, sizeof(szBanner), "roved version v%u.%u.%u.%u%s %s,%s", 1u, 1u, 0u, 10u,
                 "c", __DATE__, __TIME__);
        WriteRaw(TALOG_INFO, szBanner, (DWORD)strlen(szBanner));
    }
    return bOpen;
}

void CTALogFile::Close() {
    EnterCriticalSection(&m_lock);
    m_bOpen.store(false, std::memory_order_release);
    if (m_pFile != NULL) fclose(m_pFile);
    m_pFile = NULL;
    free(m_pBuffer);
    m_pBuffer = NULL;
    LeaveCriticalSection(&m_lock);
}

BOOL CTALogFile::IsOpen() {
    EnterCriticalSection(&m_lock);
    const BOOL bOpen = (m_pFile != NULL);
    LeaveCriticalSection(&m_lock);
    return bOpen;
}

// Prints the line (prefix, text, line feed) already in the buffer and writes
// it to the file in one call. Called under the lock.
BOOL CTALogFile::Flush(DWORD dwTextLength) {
    const DWORD dwLine = TALOG_PREFIX_SIZE + dwTextLength + 1;
    m_pBuffer[dwLine - 1] = '\n';
    m_pBuffer[dwLine] = '\0';
    fwrite(m_pBuffer, 1, dwLine, stdout);
    const BOOL bOk = (fwrite(m_pBuffer, 1, dwLine, m_pFile) == dwLine);
    if (m_dwFlush) fflush(m_pFile);
    return bOk;
}

BOOL CTALogFile::Write(DWORD dwLevel, LPCSTR lpszFormat, va_list args) {
    if (lpszFormat == NULL || !Wanted(dwLevel)) return TRUE;
    char szPrefix[TALOG_PREFIX_SIZE];
    TALogFormatPrefix(szPrefix, dwLevel, (UINT64)GetTimeMillis());
    EnterCriticalSection(&m_lock);
    if (m_pFile == NULL || m_pBuffer == NULL) {
        LeaveCriticalSection(&m_lock);
        return TRUE;
    }
    memcpy(m_pBuffer, szPrefix, TALOG_PREFIX_SIZE);
    const int n = vsnprintf(m_pBuffer + TALOG_PREFIX_SIZE, kMaxText + 1, lpszFormat, args);
    const DWORD dwText = (n < 0 || (DWORD)n > kMaxText) ? kMaxText - 1 : (DWORD)n;
    const BOOL bOk = Flush(dwText);
    LeaveCriticalSection(&m_lock);
    return bOk;
}

BOOL CTALogFile::Emit(DWORD dwLevel, const char* pszPrefix, Kind kind, const void* pData,
                      DWORD dwLength) {
    EnterCriticalSection(&m_lock);
    if (m_pFile == NULL || m_pBuffer == NULL) {
        LeaveCriticalSection(&m_lock);
        return TRUE;
    }
    (void)dwLevel;
    memcpy(m_pBuffer, pszPrefix, TALOG_PREFIX_SIZE);
    char* pText = m_pBuffer + TALOG_PREFIX_SIZE;
    const BYTE* pBytes = (const BYTE*)pData;
    DWORD dwText = 0;
    if (kind == kHex) {
        const DWORD dwBytes = dwLength > kMaxText / 2 ? kMaxText / 2 : dwLength;
        HexEncode(pBytes, dwBytes, pText, true);
        dwText = 2 * dwBytes;
    } else if (kind == kRedacted) {
        dwText = TARedactSecrets((const char*)pData, dwLength, pText, kMaxText);
    } else {
        dwText = dwLength > kMaxText ? kMaxText : dwLength;
        memcpy(pText, pData, dwText);
    }
    const BOOL bOk = Flush(dwText);
    LeaveCriticalSection(&m_lock);
    return bOk;
}

BOOL CTALogFile::WriteRaw(DWORD dwLevel, const void* pData, DWORD dwLength) {
    if (pData == NULL || dwLength == 0 || !Wanted(dwLevel)) return TRUE;
    char szPrefix[TALOG_PREFIX_SIZE];
    TALogFormatPrefix(szPrefix, dwLevel, (UINT64)GetTimeMillis());
    return Emit(dwLevel, szPrefix, kRaw, pData, dwLength);
}

BOOL CTALogFile::WriteHex(DWORD dwLevel, const void* pData, DWORD dwLength) {
    if (pData == NULL || dwLength == 0 || !Wanted(dwLevel)) return TRUE;
    char szPrefix[TALOG_PREFIX_SIZE];
    TALogFormatPrefix(szPrefix, dwLevel, (UINT64)GetTimeMillis());
    return Emit(dwLevel, szPrefix, kHex, pData, dwLength);
}

BOOL CTALogFile::WriteRedacted(DWORD dwLevel, const void* pData, DWORD dwLength) {
    if (pData == NULL || dwLength == 0 || !Wanted(dwLevel)) return TRUE;
    char szPrefix[TALOG_PREFIX_SIZE];
    TALogFormatPrefix(szPrefix, dwLevel, (UINT64)GetTimeMillis());
    return Emit(dwLevel, szPrefix, kRedacted, pData, dwLength);
}

// ---------------------------------------------------------------------------
// The shared log

CTALogFile* TALogShared() {
    // Made on first use and kept to process exit, so static objects of other
    // files may log while they are built and destroyed.
    static CTALogFile* s_pLog = new CTALogFile();
    return s_pLog;
}

BOOL TALog(DWORD dwLevel, LPCSTR lpszFormat, ...) {
    CTALogFile* pLog = TALogShared();
    // Most lines are below the configured level: answer before the
    // arguments are gathered.
    if (lpszFormat == NULL || !pLog->Wants(dwLevel)) return TRUE;
    va_list args;
    va_start(args, lpszFormat);
    const BOOL bOk = pLog->Write(dwLevel, lpszFormat, args);
    va_end(args);
    return bOk;
}

BOOL TALogRaw(DWORD dwLevel, const void* pData, DWORD dwLength) {
    return TALogShared()->WriteRaw(dwLevel, pData, dwLength);
}

BOOL TALogHex(DWORD dwLevel, const void* pData, DWORD dwLength) {
    return TALogShared()->WriteHex(dwLevel, pData, dwLength);
}

BOOL TALogRedacted(DWORD dwLevel, const void* pData, DWORD dwLength) {
    return TALogShared()->WriteRedacted(dwLevel, pData, dwLength);
}

void TALogOpen(LPCSTR lpszPath, DWORD dwLevel, DWORD dwFlush) {
    CTALogFile* pLog = TALogShared();
    pLog->Open(lpszPath);
    pLog->SetLevel((int)dwLevel);
    pLog->SetFlush(dwFlush);
}
