// A thin RAII layer over SQLite for the chat stores: a connection, prepared
// statements with bound texts and integers, rows read as texts. Every value
// a caller supplies is bound, never written into the statement's text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace chat {

class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    explicit operator bool() const { return m_stmt != nullptr; }
    // Parameters are numbered from 1.
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& Bind(int index, int64_t number);
    // Whether every bind so far succeeded.
    bool BindsOk() const { return m_bindsOk; }
    // Runs to the next row: true while a row is there; Done() tells a
    // finished statement from a failed one.
    bool Step();
    bool Done() const { return m_done; }
    // Runs a statement that gives no rows; false when it failed.
    bool Run();
    // A column of the current row as text; nothing for NULL.
    std::optional<std::string> Text(int column) const;
    std::string TextOr(int column, std::string fallback = {}) const;
    int64_t Integer(int column) const;
    // Puts the statement back to run again with new binds.
    void Reset();

private:
    sqlite3_stmt* m_stmt = nullptr;
    bool m_bindsOk = true;
    bool m_done = false;
};

class SqliteDb {
public:
    SqliteDb() = default;
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    // Opens the file (made when create is set and it is missing).
    bool Open(const std::string& path, bool create);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    const std::string& Path() const { return m_path; }
    // Runs statements without parameters; false when one failed.
    bool Exec(const char* sql);
    SqliteStatement Prepare(std::string_view sql);
    int64_t LastInsertRowId() const;
    int Changes() const;
    std::string ErrorText() const;

private:
    sqlite3* m_db = nullptr;
    std::string m_path;
};

}  // namespace chat
