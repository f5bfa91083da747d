#include "db_manager.h"

#include <filesystem>

#include "chat_file_names.h"
#include "files/atomic_file.h"
#include "kw_config.h"
#include "log/system_log.h"
#include "ui/image.h"

namespace chat {
namespace {

constexpr const char kStoreFile[] = "MsgStructInfo.sqlite";
constexpr const char kCreateTable[] =
    "CREATE TABLE MsgStructInfo (id integer PRIMARY KEY AUTOINCREMENT,sendMsgID "
    "TEXT,receiveMsgID TEXT, textContent TEXT, imageContent TEXT, voiceContent TEXT, "
    "strVoiceTime TEXT, msgTime TEXT, msgType TEXT, isRead TEXT, msgFrom TEXT)";
// Beside the table: each conversation's rows by time, from either side.
constexpr const char kCreateIndexes[] =
    "CREATE INDEX IF NOT EXISTS MsgStructInfo_bySender ON MsgStructInfo(sendMsgID, msgTime);"
    "CREATE INDEX IF NOT EXISTS MsgStructInfo_byReceiver ON MsgStructInfo(receiveMsgID, msgTime)";

// The columns of a page row, the row number first.
#define CHAT_PAGE_COLUMNS                                                                  \
    "id, sendMsgID, receiveMsgID, textContent, imageContent, voiceContent, strVoiceTime, " \
    "msgTime, msgType, isRead, msgFrom"

// A page from an offset: each side's newest offset + count rows, merged.
constexpr const char kPageByOffset[] =
    "SELECT " CHAT_PAGE_COLUMNS
    " FROM ("
    "SELECT * FROM (SELECT " CHAT_PAGE_COLUMNS
    " FROM MsgStructInfo WHERE sendMsgID = ?1 ORDER BY msgTime DESC, id DESC LIMIT ?2) UNION "
    "SELECT * FROM (SELECT " CHAT_PAGE_COLUMNS
    " FROM MsgStructInfo WHERE receiveMsgID = ?1 ORDER BY msgTime DESC, id DESC LIMIT ?2)) "
    "ORDER BY msgTime DESC, id DESC LIMIT ?3 OFFSET ?4";
// The page after a row's key (time, row number): count rows from each side,
// merged.
constexpr const char kPageAfterKey[] =
    "SELECT " CHAT_PAGE_COLUMNS
    " FROM ("
    "SELECT * FROM (SELECT " CHAT_PAGE_COLUMNS
    " FROM MsgStructInfo WHERE sendMsgID = ?1 AND (msgTime, id) < (?2, ?3) "
    "ORDER BY msgTime DESC, id DESC LIMIT ?4) UNION "
    "SELECT * FROM (SELECT " CHAT_PAGE_COLUMNS
    " FROM MsgStructInfo WHERE receiveMsgID = ?1 AND (msgTime, id) < (?2, ?3) "
    "ORDER BY msgTime DESC, id DESC LIMIT ?4)) "
    "ORDER BY msgTime DESC, id DESC LIMIT ?4";

std::shared_ptr<KwMsgStruct> PageRow(const SqliteStatement& st) {
    auto msg = std::make_shared<KwMsgStruct>();
    msg->rowId = st.Integer(0);
    msg->sendMsgID = st.TextOr(1);
    msg->receiveMsgID = st.TextOr(2);
    msg->textContent = st.TextOr(3);
    msg->imageContent = st.TextOr(4);
    msg->voiceContent = st.TextOr(5);
    msg->strVoiceTime = st.TextOr(6);
    msg->msgTime = st.TextOr(7);
    msg->msgType = st.TextOr(8);
    msg->isRead = st.TextOr(9);
    msg->msgFrom = st.TextOr(10);
    return msg;
}

// For each ID the first statement lists, its newest row by the second
// statement (which binds the ID), or null when it has none.
template <class Each>
void NewestOfEach(SqliteDb& db, const char* idsSql, const char* newestSql, Each each) {
    SqliteStatement ids = db.Prepare(idsSql);
    while (ids.Step()) {
        const std::string id = ids.TextOr(0);
        SqliteStatement newest = db.Prepare(newestSql);
        newest.Bind(1, id);
        each(id, newest.Step() ? PageRow(newest) : nullptr);
    }
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

DBManager& DBManager::getSharedInstance() {
    static DBManager manager;
    static const bool created = (manager.createDB(), true);
    (void)created;
    return manager;
}

DBManager::DBManager() = default;

void DBManager::createDB() {
    std::optional<std::string> folder = CurrentChatUserFolder();
    if (!folder) {
        platform::SystemLogf("chat store: the chat ID cannot name a folder");
        return;
    }
    const std::string path = *folder + "/" + kStoreFile;
    if (path != m_databasePath) {
        m_db.Close();
        m_indexed = false;
        ForgetCursors();
    }
    m_databasePath = path;
    if (FileExists(path)) return;
    // The user's chat history and contacts: a folder only the owner enters.
    platform::MakePrivateFolder(*folder);
    SqliteDb db;
    if (!db.Open(path, true) || !db.Exec(kCreateTable)) {
        platform::SystemLog("error when create table ");
        return;
    }
}

void DBManager::testDBExist() {
    std::optional<std::string> folder = CurrentChatUserFolder();
    if (!folder) return;
    if (!FileExists(*folder + "/" + kStoreFile)) createDB();
}

SqliteDb* DBManager::Db() {
    // Every read and write goes to the file of the chat user logged in now:
    // after a user change the previous user's file is closed, also before
    // the new user has a file of his own (then there is nothing to read),
    // and without a chat user no file is touched.
    std::optional<std::string> folder = CurrentChatUserFolder();
    const std::string path = folder ? *folder + "/" + kStoreFile : std::string();
    if (path != m_databasePath) {
        Close();
        m_databasePath = path;
    }
    if (m_databasePath.empty()) return nullptr;
    if (m_db.IsOpen() && m_db.Path() == m_databasePath) return &m_db;
    m_indexed = false;
    if (!FileExists(m_databasePath) || !m_db.Open(m_databasePath, false)) {
        m_db.Close();
        return nullptr;
    }
    EnsureIndexes();
    return &m_db;
}

void DBManager::EnsureIndexes() {
    if (m_indexed) return;
    // A read-only or foreign file still serves its pages, only slower.
    m_indexed = m_db.Exec(kCreateIndexes);
}

void DBManager::Close() {
    m_db.Close();
    m_indexed = false;
    ForgetCursors();
}

void DBManager::saveData(KwMsgStruct& msg) {
    testDBExist();
    SqliteDb* db = Db();
    if (db == nullptr || !InsertRow(*db, msg)) return;
    NoteInsert(msg);
}

bool DBManager::saveData(std::vector<KwMsgStruct>& msgs) {
    testDBExist();
    SqliteDb* db = Db();
    if (db == nullptr || !db->Exec("BEGIN")) return false;
    for (KwMsgStruct& msg : msgs) {
        if (!InsertRow(*db, msg)) {
            db->Exec("ROLLBACK");
            return false;
        }
    }
    if (!db->Exec("COMMIT")) {
        db->Exec("ROLLBACK");
        return false;
    }
    for (const KwMsgStruct& msg : msgs) NoteInsert(msg);
    return true;
}

bool DBManager::InsertRow(SqliteDb& db, KwMsgStruct& msg) {
    SqliteStatement st = db.Prepare(
        "insert into MsgStructInfo (sendMsgID,receiveMsgID, textContent, imageContent, "
        "voiceContent, strVoiceTime, msgTime, msgType, isRead, msgFrom) VALUES "
        "(?,?,?,?,?,?,?,?,?,?)");
    st.Bind(1, msg.sendMsgID)
        .Bind(2, msg.receiveMsgID)
        .Bind(3, msg.textContent)
        .Bind(4, msg.imageContent)
        .Bind(5, msg.voiceContent)
        .Bind(6, msg.strVoiceTime)
        .Bind(7, msg.msgTime)
        .Bind(8, msg.msgType)
        .Bind(9, msg.isRead)
        .Bind(10, msg.msgFrom);
    if (!st.Run()) {
        platform::SystemLog("error when insert db table");
        return false;
    }
    msg.rowId = db.LastInsertRowId();
    return true;
}

void DBManager::NoteInsert(const KwMsgStruct& msg) {
    // A newer row lands in front of a conversation's remembered page end and
    // moves it back by one; an older one lands inside the pages already
    // read, so that conversation's next page is found by its offset again.
    for (const std::string* side : {&msg.sendMsgID, &msg.receiveMsgID}) {
        auto it = m_cursors.find(*side);
        if (it == m_cursors.end()) continue;
        Cursor& c = it->second;
        const bool newer =
            msg.msgTime > c.msgTime || (msg.msgTime == c.msgTime && msg.rowId > c.rowId);
        if (newer)
            ++c.nextOffset;
        else
            m_cursors.erase(it);
        if (msg.sendMsgID == msg.receiveMsgID) break;
    }
}

void DBManager::findBySendMsgID(const std::string& partner, KwMsgList& out, int32_t count,
                                int32_t offset) {
    SqliteDb* db = Db();
    if (db == nullptr || count <= 0 || offset < 0) return;
    SqliteStatement st;
    auto cursor = m_cursors.find(partner);
    if (offset > 0 && cursor != m_cursors.end() && cursor->second.nextOffset == offset) {
        st = db->Prepare(kPageAfterKey);
        st.Bind(1, partner)
            .Bind(2, cursor->second.msgTime)
            .Bind(3, cursor->second.rowId)
            .Bind(4, int64_t(count));
    } else {
        st = db->Prepare(kPageByOffset);
        st.Bind(1, partner)
            .Bind(2, int64_t(offset) + count)
            .Bind(3, int64_t(count))
            .Bind(4, int64_t(offset));
    }
    int32_t found = 0;
    std::shared_ptr<KwMsgStruct> last;
    while (st.Step()) {
        last = PageRow(st);
        out.push_back(last);
        ++found;
    }
    if (!st.Done()) {
        platform::SystemLogf("chat store: page read failed: %s", db->ErrorText().c_str());
        return;
    }
    if (last)
        m_cursors[partner] = Cursor{offset + found, last->msgTime, last->rowId};
    else
        m_cursors.erase(partner);
}

std::shared_ptr<KwMsgStruct> DBManager::findByFileName(const std::string& sender,
                                                       const std::string& fileName) {
    SqliteDb* db = Db();
    if (db == nullptr || fileName.empty()) return nullptr;
    SqliteStatement st = db->Prepare("SELECT " CHAT_PAGE_COLUMNS
                                     " FROM MsgStructInfo WHERE sendMsgID = ?1 AND "
                                     "(imageContent = ?2 OR voiceContent = ?2) ORDER BY id DESC "
                                     "LIMIT 1");
    st.Bind(1, sender).Bind(2, fileName);
    return st.Step() ? PageRow(st) : nullptr;
}

void DBManager::updateData(const std::string& senderID) {
    SqliteDb* db = Db();
    if (db == nullptr) return;
    SqliteStatement st = db->Prepare("UPDATE MsgStructInfo SET isRead = 0 WHERE sendMsgID = ?");
    st.Bind(1, senderID);
    if (!st.Run()) platform::SystemLog("error when update db table");
}

void DBManager::removeACellData(int64_t rowId) {
    SqliteDb* db = Db();
    if (db == nullptr) return;
    SqliteStatement st = db->Prepare("DELETE FROM MsgStructInfo WHERE id = ?");
    st.Bind(1, rowId);
    if (!st.Run()) platform::SystemLog("error when delete db table,msgTime");
    ForgetCursors();
}

void DBManager::removeData(const std::string& kwid) {
    SqliteDb* db = Db();
    if (db == nullptr) return;
    bool ok = true;
    for (const char* sql : {"DELETE FROM MsgStructInfo WHERE sendMsgID = ?",
                            "DELETE FROM MsgStructInfo WHERE receiveMsgID = ?"}) {
        SqliteStatement st = db->Prepare(sql);
        st.Bind(1, kwid);
        ok = st.Run() && ok;
    }
    if (!ok) platform::SystemLog("error when delete db table");
    ForgetCursors();
}

void DBManager::getAllPhotoName(const std::string& partner,
                                std::vector<std::shared_ptr<const ui::Image>>& out) {
    for (const std::string& path : getAllPhotoPaths(partner))
        if (auto image = ui::Image::FromFile(path)) out.push_back(std::move(image));
}

std::vector<std::string> DBManager::getAllPhotoPaths(const std::string& partner) {
    std::vector<std::string> paths;
    SqliteDb* db = Db();
    if (db == nullptr) return paths;
    const std::string folder = KwSharePublicData::shareDataModle().dirPath;
    SqliteStatement st = db->Prepare(
        "SELECT imageContent FROM MsgStructInfo WHERE msgType = ? AND (sendMsgID = ? OR "
        "receiveMsgID = ?) ORDER BY msgTime DESC");
    st.Bind(1, "1").Bind(2, partner).Bind(3, partner);
    while (st.Step()) {
        const std::string name = st.TextOr(0);
        if (folder.empty() || !IsChatPictureName(name)) continue;
        paths.push_back(folder + "/" + name);
    }
    return paths;
}

void DBManager::getDisplayViewData(KwMsgList& out, std::map<std::string, std::string>& unread) {
    SqliteDb* db = Db();
    if (db == nullptr) return;
    NewestOfEach(*db, "SELECT DISTINCT sendMsgID FROM MsgStructInfo WHERE msgFrom = 1",
                 "SELECT " CHAT_PAGE_COLUMNS
                 " FROM MsgStructInfo WHERE sendMsgID = ? AND msgFrom = 1 ORDER BY msgTime "
                 "DESC LIMIT 1",
                 [&](const std::string& sender, std::shared_ptr<KwMsgStruct> newest) {
                     if (newest) out.push_back(std::move(newest));
                     SqliteStatement count = db->Prepare(
                         "SELECT COUNT(*) AS isRead_num FROM MsgStructInfo WHERE sendMsgID = ? "
                         "AND isRead = 1");
                     count.Bind(1, sender);
                     if (count.Step()) unread[sender] = std::to_string(count.Integer(0));
                 });
}

void DBManager::getDisplayDataFromMyself(std::map<std::string, std::shared_ptr<KwMsgStruct>>& out) {
    SqliteDb* db = Db();
    if (db == nullptr) return;
    NewestOfEach(*db, "SELECT DISTINCT receiveMsgID FROM MsgStructInfo WHERE msgFrom = 0",
                 "SELECT " CHAT_PAGE_COLUMNS
                 " FROM MsgStructInfo WHERE receiveMsgID = ? AND msgFrom = 0 ORDER BY msgTime "
                 "DESC LIMIT 1",
                 [&](const std::string& receiver, std::shared_ptr<KwMsgStruct> newest) {
                     if (newest) out[receiver] = std::move(newest);
                 });
}

std::unique_ptr<KwMsgList> DBManager::getAllData() {
    SqliteDb* db = Db();
    if (db == nullptr) return nullptr;
    auto list = std::make_unique<KwMsgList>();
    SqliteStatement st = db->Prepare(
        "SELECT id, sendMsgID, receiveMsgID, textContent, imageContent, voiceContent, msgTime, "
        "msgType FROM MsgStructInfo");
    while (st.Step()) {
        auto msg = std::make_shared<KwMsgStruct>();
        msg->rowId = st.Integer(0);
        msg->sendMsgID = st.TextOr(1);
        msg->receiveMsgID = st.TextOr(2);
        msg->textContent = st.TextOr(3);
        msg->imageContent = st.TextOr(4);
        msg->voiceContent = st.TextOr(5);
        msg->msgTime = st.TextOr(6);
        msg->msgType = st.TextOr(7);
        list->push_back(std::move(msg));
    }
    return list;
}

}  // namespace chat
