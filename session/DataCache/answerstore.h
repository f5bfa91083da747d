// The SQLite store under the answer cache: the table t_defcacheNew of
// CacheData.db, keyed by the request body's MD5 text and the request number
// or service name.
//
// One connection in serialized mode is shared by the sending thread (look-up,
// new request) and the completion thread (store answer). Every statement is
// prepared once and carries its own lock, held only while that statement is
// bound, stepped and reset, so two threads never use one statement at once.
// No caller's lock is needed or should be held around these calls.
//
// The store has a row limit: each hit and store stamps the row's UsesTimes
// column with the time of use, and an insert past the limit deletes the
// rows used longest ago. The column is unused by anything else, so a file
// written by an older client opens unchanged (its rows count as oldest).
//
// Errors are logged at WARN as "SQLite操作异常(%s,%d)" and reported as -1.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <string>

#include "gnu2win.h"

// The request key of a job: the MD5 text of its body and its ReqNo text.
struct CacheKey {
    char szMD5[64];
    char szReqNo[64];
};

// What a look-up found.
struct CachedAnswer {
    bool bHasAnswer = false;  // AnsData is neither NULL nor empty
    std::string strAnswer;
    INT64 nUpdateTime = 0;  // ms since 1970; 0 while no answer is stored
};

class CAnswerStore {
public:
    // Rows kept when no limit is configured.
    static constexpr INT64 kDefaultMaxRows = 20000;

    CAnswerStore();
    ~CAnswerStore();
    CAnswerStore(const CAnswerStore&) = delete;
    CAnswerStore& operator=(const CAnswerStore&) = delete;

    // Opens (creating) the database file, sets the busy time-out, creates the
    // table when missing and prepares the statements. FALSE on any SQLite
    // error; the statements not prepared stay empty and fail later.
    // With bWal the journal is written ahead (synchronous NORMAL): a crash of
    // the client loses no committed answer, and a store costs no sync.
    BOOL Open(const char* lpszPath, INT64 nMaxRows, BOOL bWal = TRUE);
    BOOL IsOpen() const { return m_pDb != nullptr; }

    // 1 with the row, 0 without one, -1 on an error.
    int Lookup(const CacheKey& key, CachedAnswer* pAnswer);
    // Inserts the request row (no answer yet). 0, or -1 on an error.
    int Insert(const CacheKey& key, const void* pReq, DWORD dwReqLen);
    // Stores the answer and its time; a missing row stores nothing. 0, or -1.
    int Store(const CacheKey& key, const void* pAns, DWORD dwAnsLen, UINT64 u64NowMs);
    // Empties t_defcache (when it exists) and t_defcacheNew. 0, or -1.
    int Clear();
    // Rows in t_defcacheNew, or -1.
    INT64 CountRows();
    void SetMaxRows(INT64 nMaxRows) { m_nMaxRows = nMaxRows < 1 ? 1 : nMaxRows; }

private:
    struct Statement {
        sqlite3_stmt* pStmt = nullptr;
        std::mutex lock;
    };

    int Prepare(Statement& st, const char* lpszSql);
    int Warn(int rc);
    BOOL TableExists(const char* lpszName);
    int ExecSql(const char* lpszSql);
    void Touch(const CacheKey& key);
    void EvictIfFull();

    sqlite3* m_pDb = nullptr;
    Statement m_lookup, m_insert, m_store, m_touch, m_evict;
    std::atomic<INT64> m_nRows{0};
    std::atomic<INT64> m_nMaxRows{kDefaultMaxRows};
    std::atomic<INT64> m_nUseSeq{0};  // last UsesTimes stamp handed out
};
