// The engine log: one diagnostic log shared by the engine and its
// application layers.
//
// It stays closed until the configuration turns it on. Every line starts
// with a 16-character prefix, the local time "hh:mm:ss.mmm" and a level tag
// (" [E]", " [W]", " [I]", " [D]"; four zero bytes for level 0), then the
// text and a line feed; each line is also printed to the standard output.
// One 1 MiB buffer under the log's lock serves every line, so writing never
// allocates, and a line above the configured level costs one comparison.
//
// Secrets: texts that may hold passwords (the configuration text, request
// and answer bodies) go through the redacting writers, which replace the
// value of every password key ("LoginPass", "PSWD", "Password") by "***".
// Bodies are written at TALOG_BODY, above the default level, so they appear
// only when the configuration asks for that level explicitly.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "gnu2win.h"

enum {
    TALOG_NONE = 0,
    TALOG_ERROR = 1,
    TALOG_WARNING = 2,
    TALOG_INFO = 3,
    TALOG_DETAIL = 4,  // the default level
    TALOG_BODY = 5,    // request and answer bodies: only on explicit request
};

#define TALOG_PREFIX_SIZE 16
#define TALOG_BUFFER_SIZE 0x100000u

class CTALogFile {
public:
    CTALogFile();
    ~CTALogFile();

    CTALogFile(const CTALogFile&) = delete;
    CTALogFile& operator=(const CTALogFile&) = delete;

    // Opens the file for appending (created with mode 0600, a link at the
    // final component refused) and writes the banner at level 3. NULL or an
    // empty path: "roved.log" in the base library's work folder. Nothing
    // happens when a file is already open (the first path stays). FALSE when
    // the file stays closed.
    BOOL Open(LPCSTR lpszPath);
    void Close();
    BOOL IsOpen();

    // Level and flush flag may change while other threads write.
    void SetLevel(int nLevel) { m_nLevel.store(nLevel, std::memory_order_relaxed); }
    int GetLevel() const { return m_nLevel.load(std::memory_order_relaxed); }
    void SetFlush(DWORD dwFlush) { m_dwFlush.store(dwFlush, std::memory_order_relaxed); }

    // TRUE without writing for an empty input, a level above the configured
    // one or a closed log; otherwise whether the line reached the file.
    BOOL Write(DWORD dwLevel, LPCSTR lpszFormat, va_list args);
    // TRUE when a line of the level would be written now.
    bool Wants(DWORD dwLevel) const { return Wanted(dwLevel); }
    BOOL WriteRaw(DWORD dwLevel, const void* pData, DWORD dwLength);
    BOOL WriteHex(DWORD dwLevel, const void* pData, DWORD dwLength);
    // WriteRaw with every password value replaced by "***".
    BOOL WriteRedacted(DWORD dwLevel, const void* pData, DWORD dwLength);

private:
    enum Kind { kRaw, kHex, kRedacted };
    // TRUE when a line of the level would be written now.
    bool Wanted(DWORD dwLevel) const {
        return (int)dwLevel <= GetLevel() && m_bOpen.load(std::memory_order_acquire);
    }
    BOOL Emit(DWORD dwLevel, const char* pszPrefix, Kind kind, const void* pData, DWORD dwLength);
    BOOL Flush(DWORD dwTextLength);

    CRITICAL_SECTION m_lock;
    FILE* m_pFile;
    char* m_pBuffer;  // TALOG_BUFFER_SIZE bytes once open
    // Read before any formatting, so a closed log costs no time stamp and no
    // lock; the file itself is only touched under the lock.
    std::atomic<bool> m_bOpen;
    std::atomic<DWORD> m_dwFlush;
    std::atomic<int> m_nLevel;
};

// The 16-byte line prefix of a level at the given local time in ms since
// 1970 (not terminated).
void TALogFormatPrefix(char* pPrefix, DWORD dwLevel, UINT64 u64Millis);

// Copies a text with the value of every password key replaced by "***":
// key=value and key="value" (bodies), key:"value" (JSON), attributes
// key="value" and elements <key Val="value"/> (XML). Names are matched
// without regard to case and as whole words. Writes at most dwCapacity bytes
// (no terminator) and returns the number written.
DWORD TARedactSecrets(const char* pText, DWORD dwLength, char* pOut, DWORD dwCapacity);

// The shared log of the process.
CTALogFile* TALogShared();
BOOL TALog(DWORD dwLevel, LPCSTR lpszFormat, ...) __attribute__((format(printf, 2, 3)));
BOOL TALogRaw(DWORD dwLevel, const void* pData, DWORD dwLength);
BOOL TALogHex(DWORD dwLevel, const void* pData, DWORD dwLength);
BOOL TALogRedacted(DWORD dwLevel, const void* pData, DWORD dwLength);
// Opens the shared log (see CTALogFile::Open), then sets its level and flush
// flag, so the banner is written at the level in force before.
void TALogOpen(LPCSTR lpszPath, DWORD dwLevel, DWORD dwFlush);
