// The session layer's log writer: DataModule.log.
//
// One process-wide writer. The application core opens it in the log folder
// with a level threshold; every line carries a prefix of date, time, thread,
// level, code, source file and line:
//   [2016-05-04/09:31:07.015][1B2C3D4E][ERR ][ -1][AppCore:  54]:text
// Lines whose level is above the threshold are dropped before anything is
// formatted (the XLOG macros test the level first).
//
// The file is created with mode 0600 and a link at its final component is
// refused. Messages pass through the engine log's redaction, so the value of
// a password, token or key named in a line is written as "***".
#pragma once

#include <atomic>
#include <cstdio>

#include "gnu2win.h"

enum {
    XLOG_ERR = 0,
    XLOG_WARN = 1,
    XLOG_NOTICE = 2,
    XLOG_INFO = 3,
    XLOG_DEBUG = 4,
};

#define XLOG_PREFIX_SIZE 128
#define XLOG_MESSAGE_SIZE 3072

class XLog {
public:
    XLog();
    virtual ~XLog();

    XLog(const XLog&) = delete;
    XLog& operator=(const XLog&) = delete;

    // Opens folder/[date]name for appending (the date "YYYY-MM-DD" leads the
    // name when bDateInName is set); a trailing slash of the folder is
    // dropped. Closes the file open before. The stream, or NULL.
    FILE* Open(int nLevel, LPCSTR lpszFolder, LPCSTR lpszName, BOOL bDateInName);
    // Writes prefix, message (at most 3,071 bytes) and a line end when the
    // level is not above the threshold; a closed file is opened again first.
    void Write(int nLevel, LPCSTR lpszPrefix, LPCSTR lpszFormat, ...)
        __attribute__((format(printf, 4, 5)));
    // The prefix of a line of the level; an empty text for a level above 4.
    LPCSTR FormatPrefix(int nLevel, int nCode, int nLine, LPCSTR lpszSource, char* lpszBuffer,
                        int nSize);

    bool Wants(int nLevel) const { return nLevel <= m_nLevel.load(std::memory_order_relaxed); }
    int GetLevel() const { return m_nLevel.load(std::memory_order_relaxed); }
    void SetLevel(int nLevel) { m_nLevel.store(nLevel, std::memory_order_relaxed); }
    LPCSTR GetPath() const { return m_szPath; }
    // Closes the file (tests; the next line opens it again).
    void Close();

private:
    std::atomic<int> m_nLevel;
    FILE* m_pFile;
    char m_szPath[256];
    BYTE m_bDateInName;
    // Guards the stream and the path: the lazy open and each line's three
    // writes, so lines of different threads never interleave.
    CRITICAL_SECTION m_lock;
};

// The writer of the process.
XLog& XLogShared();

// Writes one line through the shared writer with the caller's file and line.
#define XLOG(level, code, ...)                                                             \
    do {                                                                                   \
        XLog& xlog_ = XLogShared();                                                        \
        if (xlog_.Wants(level)) {                                                          \
            char szXLogPrefix_[XLOG_PREFIX_SIZE];                                          \
            xlog_.Write(level,                                                             \
                        xlog_.FormatPrefix(level, code, __LINE__, __FILE__, szXLogPrefix_, \
                                           sizeof(szXLogPrefix_)),                         \
                        __VA_ARGS__);                                                      \
        }                                                                                  \
    } while (0)

// A failed check: an ERR line with code -1 "<condition> Must be True"; the
// caller goes on.
#define XLOG_CHECK(expr)                                                 \
    do {                                                                 \
        if (!(expr)) XLOG(XLOG_ERR, -1, "%s %s", #expr, "Must be True"); \
    } while (0)
