#include "sqlite_db.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace chat {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
    if (db == nullptr) return;
    if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_stmt); }

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr)),
      m_bindsOk(other.m_bindsOk),
      m_done(other.m_done) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_bindsOk = other.m_bindsOk;
        m_done = other.m_done;
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    if (m_stmt == nullptr || sqlite3_bind_text(m_stmt, index, text.data(), int(text.size()),
                                               SQLITE_TRANSIENT) != SQLITE_OK)
        m_bindsOk = false;
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t number) {
    if (m_stmt == nullptr || sqlite3_bind_int64(m_stmt, index, number) != SQLITE_OK)
        m_bindsOk = false;
    return *this;
}

bool SqliteStatement::Step() {
    if (m_stmt == nullptr || !m_bindsOk || m_done) return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    m_done = rc == SQLITE_DONE;
    if (!m_done) m_bindsOk = false;  // a failed step ends the statement
    return false;
}

bool SqliteStatement::Run() {
    while (Step()) {
    }
    return m_done;
}

std::optional<std::string> SqliteStatement::Text(int column) const {
    if (m_stmt == nullptr || sqlite3_column_type(m_stmt, column) == SQLITE_NULL)
        return std::nullopt;
    const unsigned char* text = sqlite3_column_text(m_stmt, column);
    const int size = sqlite3_column_bytes(m_stmt, column);
    return std::string(reinterpret_cast<const char*>(text), size_t(size));
}

std::string SqliteStatement::TextOr(int column, std::string fallback) const {
    std::optional<std::string> text = Text(column);
    return text ? std::move(*text) : std::move(fallback);
}

int64_t SqliteStatement::Integer(int column) const {
    return m_stmt != nullptr ? sqlite3_column_int64(m_stmt, column) : 0;
}

void SqliteStatement::Reset() {
    if (m_stmt == nullptr) return;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_bindsOk = true;
    m_done = false;
}

SqliteDb::~SqliteDb() { Close(); }

bool SqliteDb::Open(const std::string& path, bool create) {
    Close();
    // The chat's stores hold the user's messages and contacts: the file is
    // the owner's alone (SQLite gives its journals the same bits), made so
    // before SQLite writes a byte of it, and a store from before narrowed.
    if (create) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) close(fd);
    }
    chmod(path.c_str(), 0600);
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        Close();
        return false;
    }
    m_path = path;
    return true;
}

void SqliteDb::Close() {
    if (m_db != nullptr) sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
}

bool SqliteDb::Exec(const char* sql) {
    return m_db != nullptr && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqliteStatement SqliteDb::Prepare(std::string_view sql) { return SqliteStatement(m_db, sql); }

int64_t SqliteDb::LastInsertRowId() const {
    return m_db != nullptr ? sqlite3_last_insert_rowid(m_db) : 0;
}

int SqliteDb::Changes() const { return m_db != nullptr ? sqlite3_changes(m_db) : 0; }

std::string SqliteDb::ErrorText() const {
    return m_db != nullptr ? sqlite3_errmsg(m_db) : "no database";
}

}  // namespace chat
