#include "answerstore.h"

#include <cstring>

#include "xlog.h"

namespace {

const char kCreateTable[] =
    "CREATE TABLE t_defcacheNew (MD5 TEXT NOT NULL,ReqNo TEXT NOT NULL,UpdateTime TEXT DEFAULT "
    "'',UsesTimes INTEGER DEFAULT 1,ReqData BLOB,AnsData BLOB,PRIMARY KEY (\"MD5\", \"ReqNo\") );";
// The eviction reads the rows in order of last use.
const char kCreateUseIndex[] =
    "CREATE INDEX IF NOT EXISTS i_defcacheNewUse ON t_defcacheNew(UsesTimes);";
const char kLookup[] =
    "SELECT AnsData,UpdateTime FROM t_defcacheNew WHERE MD5=:MD5 AND ReqNo=:ReqNo;";
const char kInsert[] =
    "INSERT INTO t_defcacheNew(MD5,ReqNo,ReqData,UsesTimes) values (:MD5,:ReqNo,:ReqData,:Use);";
const char kStore[] =
    "UPDATE t_defcacheNew SET AnsData=:AnsData,UpdateTime=:UpdateTime,UsesTimes=:Use WHERE "
    "MD5=:MD5 AND ReqNo=:ReqNo;";
const char kTouch[] = "UPDATE t_defcacheNew SET UsesTimes=:Use WHERE MD5=:MD5 AND ReqNo=:ReqNo;";
const char kEvict[] =
    "DELETE FROM t_defcacheNew WHERE rowid IN (SELECT rowid FROM t_defcacheNew ORDER BY "
    "UsesTimes LIMIT :Count);";

int Param(sqlite3_stmt* pStmt, const char* lpszName) {
    return sqlite3_bind_parameter_index(pStmt, lpszName);
}

int BindKey(sqlite3_stmt* pStmt, const CacheKey& key) {
    int rc = sqlite3_bind_text(pStmt, Param(pStmt, ":MD5"), key.szMD5, -1, SQLITE_TRANSIENT);
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text(pStmt, Param(pStmt, ":ReqNo"), key.szReqNo, -1, SQLITE_TRANSIENT);
    return rc;
}

// Binds a blob; an empty block binds a zero-length blob, not NULL.
int BindBlob(sqlite3_stmt* pStmt, const char* lpszName, const void* p, DWORD dwLen) {
    if (dwLen == 0) return sqlite3_bind_zeroblob(pStmt, Param(pStmt, lpszName), 0);
    return sqlite3_bind_blob(pStmt, Param(pStmt, lpszName), p, (int)dwLen, SQLITE_TRANSIENT);
}

// Reads UpdateTime: decimal, or hexadecimal after a leading "0X" in any case.
INT64 ParseUpdateTime(const unsigned char* lpsz) {
    if (lpsz == nullptr) return 0;
    const char* p = reinterpret_cast<const char*>(lpsz);
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return (INT64)strtoull(p + 2, nullptr, 16);
    return (INT64)strtoull(p, nullptr, 10);
}

// Resets and clears a statement's bindings when the scope ends.
class StatementUse {
public:
    StatementUse(sqlite3_stmt* pStmt, std::mutex& lock) : m_pStmt(pStmt), m_lock(lock) {}
    ~StatementUse() {
        if (m_pStmt != nullptr) {
            sqlite3_reset(m_pStmt);
            sqlite3_clear_bindings(m_pStmt);
        }
    }

private:
    sqlite3_stmt* m_pStmt;
    std::lock_guard<std::mutex> m_lock;
};

}  // namespace

CAnswerStore::CAnswerStore() = default;

CAnswerStore::~CAnswerStore() {
    for (Statement* st : {&m_lookup, &m_insert, &m_store, &m_touch, &m_evict}) {
        sqlite3_finalize(st->pStmt);
        st->pStmt = nullptr;
    }
    if (m_pDb != nullptr) sqlite3_close(m_pDb);
}

int CAnswerStore::Warn(int rc) {
    // sqlite3_errstr, not the connection's last message: another thread may
    // have replaced that one by now.
    XLOG(XLOG_WARN, 0, "SQLite操作异常(%s,%d)", sqlite3_errstr(rc), rc);
    return -1;
}

int CAnswerStore::Prepare(Statement& st, const char* lpszSql) {
    const int rc = sqlite3_prepare_v2(m_pDb, lpszSql, -1, &st.pStmt, nullptr);
    if (rc != SQLITE_OK) {
        st.pStmt = nullptr;
        return Warn(rc);
    }
    return 0;
}

int CAnswerStore::ExecSql(const char* lpszSql) {
    if (m_pDb == nullptr) return Warn(SQLITE_MISUSE);
    const int rc = sqlite3_exec(m_pDb, lpszSql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? 0 : Warn(rc);
}

BOOL CAnswerStore::TableExists(const char* lpszName) {
    sqlite3_stmt* pStmt = nullptr;
    if (sqlite3_prepare_v2(m_pDb,
                           "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name=?1;", -1,
                           &pStmt, nullptr) != SQLITE_OK)
        return FALSE;
    sqlite3_bind_text(pStmt, 1, lpszName, -1, SQLITE_STATIC);
    const BOOL bExists = sqlite3_step(pStmt) == SQLITE_ROW && sqlite3_column_int(pStmt, 0) > 0;
    sqlite3_finalize(pStmt);
    return bExists;
}

BOOL CAnswerStore::Open(const char* lpszPath, INT64 nMaxRows, BOOL bWal) {
    SetMaxRows(nMaxRows);
    // Serialized: the connection is shared by the sending and completion
    // threads. Only possible before the library starts; later it is a no-op
    // error and the per-connection flag below still asks for it.
    sqlite3_config(SQLITE_CONFIG_SERIALIZED);
    int rc = sqlite3_open_v2(lpszPath, &m_pDb,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        Warn(rc);
        sqlite3_close(m_pDb);
        m_pDb = nullptr;
        return FALSE;
    }
    sqlite3_busy_timeout(m_pDb, 60000);
    BOOL bOk = TRUE;
    if (bWal) {
        bOk =
            ExecSql("PRAGMA journal_mode=WAL;") == 0 && ExecSql("PRAGMA synchronous=NORMAL;") == 0;
    }
    if (!TableExists("t_defcacheNew")) bOk = ExecSql(kCreateTable) == 0 && bOk;
    bOk = ExecSql(kCreateUseIndex) == 0 && bOk;
    bOk = Prepare(m_lookup, kLookup) == 0 && bOk;
    bOk = Prepare(m_insert, kInsert) == 0 && bOk;
    bOk = Prepare(m_store, kStore) == 0 && bOk;
    bOk = Prepare(m_touch, kTouch) == 0 && bOk;
    bOk = Prepare(m_evict, kEvict) == 0 && bOk;
    m_nRows = CountRows();
    sqlite3_stmt* pStmt = nullptr;
    if (sqlite3_prepare_v2(m_pDb, "SELECT MAX(UsesTimes) FROM t_defcacheNew;", -1, &pStmt,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(pStmt) == SQLITE_ROW)
        m_nUseSeq = sqlite3_column_int64(pStmt, 0);
    sqlite3_finalize(pStmt);
    return bOk;
}

INT64 CAnswerStore::CountRows() {
    if (m_pDb == nullptr) return -1;
    sqlite3_stmt* pStmt = nullptr;
    INT64 n = -1;
    if (sqlite3_prepare_v2(m_pDb, "SELECT COUNT(*) FROM t_defcacheNew;", -1, &pStmt, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(pStmt) == SQLITE_ROW)
        n = sqlite3_column_int64(pStmt, 0);
    sqlite3_finalize(pStmt);
    return n;
}

int CAnswerStore::Lookup(const CacheKey& key, CachedAnswer* pAnswer) {
    int nFound = 0;
    {
        StatementUse use(m_lookup.pStmt, m_lookup.lock);
        if (m_lookup.pStmt == nullptr) return Warn(SQLITE_MISUSE);
        int rc = BindKey(m_lookup.pStmt, key);
        if (rc != SQLITE_OK) return Warn(rc);
        rc = sqlite3_step(m_lookup.pStmt);
        if (rc == SQLITE_DONE) return 0;
        if (rc != SQLITE_ROW) return Warn(rc);
        nFound = 1;
        const void* p = sqlite3_column_blob(m_lookup.pStmt, 0);
        const int nLen = sqlite3_column_bytes(m_lookup.pStmt, 0);
        pAnswer->bHasAnswer = p != nullptr && nLen > 0;
        pAnswer->strAnswer.assign(pAnswer->bHasAnswer ? static_cast<const char*>(p) : "",
                                  pAnswer->bHasAnswer ? (size_t)nLen : 0);
        pAnswer->nUpdateTime = ParseUpdateTime(sqlite3_column_text(m_lookup.pStmt, 1));
    }
    if (pAnswer->bHasAnswer) Touch(key);
    return nFound;
}

void CAnswerStore::Touch(const CacheKey& key) {
    StatementUse use(m_touch.pStmt, m_touch.lock);
    if (m_touch.pStmt == nullptr) return;
    int rc = BindKey(m_touch.pStmt, key);
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_int64(m_touch.pStmt, Param(m_touch.pStmt, ":Use"), ++m_nUseSeq);
    if (rc == SQLITE_OK) rc = sqlite3_step(m_touch.pStmt);
    if (rc != SQLITE_DONE) Warn(rc);
}

int CAnswerStore::Insert(const CacheKey& key, const void* pReq, DWORD dwReqLen) {
    {
        StatementUse use(m_insert.pStmt, m_insert.lock);
        if (m_insert.pStmt == nullptr) return Warn(SQLITE_MISUSE);
        int rc = BindKey(m_insert.pStmt, key);
        if (rc == SQLITE_OK) rc = BindBlob(m_insert.pStmt, ":ReqData", pReq, dwReqLen);
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_int64(m_insert.pStmt, Param(m_insert.pStmt, ":Use"), ++m_nUseSeq);
        if (rc == SQLITE_OK) rc = sqlite3_step(m_insert.pStmt);
        if (rc != SQLITE_DONE) return Warn(rc);
    }
    ++m_nRows;
    EvictIfFull();
    return 0;
}

void CAnswerStore::EvictIfFull() {
    const INT64 nMax = m_nMaxRows.load();
    const INT64 nOver = m_nRows.load() - nMax;
    if (nOver <= 0) return;
    StatementUse use(m_evict.pStmt, m_evict.lock);
    if (m_evict.pStmt == nullptr) return;
    int rc = sqlite3_bind_int64(m_evict.pStmt, Param(m_evict.pStmt, ":Count"), nOver);
    if (rc == SQLITE_OK) rc = sqlite3_step(m_evict.pStmt);
    if (rc != SQLITE_DONE) {
        Warn(rc);
        return;
    }
    m_nRows -= sqlite3_changes(m_pDb);
}

int CAnswerStore::Store(const CacheKey& key, const void* pAns, DWORD dwAnsLen, UINT64 u64NowMs) {
    StatementUse use(m_store.pStmt, m_store.lock);
    if (m_store.pStmt == nullptr) return Warn(SQLITE_MISUSE);
    char szTime[24];
    snprintf(szTime, sizeof(szTime), "%llu", (unsigned long long)u64NowMs);
    int rc = BindBlob(m_store.pStmt, ":AnsData", pAns, dwAnsLen);
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text(m_store.pStmt, Param(m_store.pStmt, ":UpdateTime"), szTime, -1,
                               SQLITE_TRANSIENT);
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_int64(m_store.pStmt, Param(m_store.pStmt, ":Use"), ++m_nUseSeq);
    if (rc == SQLITE_OK) rc = BindKey(m_store.pStmt, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(m_store.pStmt);
    return rc == SQLITE_DONE ? 0 : Warn(rc);
}

int CAnswerStore::Clear() {
    if (m_pDb == nullptr) return Warn(SQLITE_MISUSE);
    if (TableExists("t_defcache") && ExecSql("delete from t_defcache;") != 0) return -1;
    if (TableExists("t_defcacheNew") && ExecSql("delete from t_defcacheNew;") != 0) return -1;
    m_nRows = 0;
    return 0;
}
