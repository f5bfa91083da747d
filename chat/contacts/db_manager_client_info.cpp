#include "db_manager_client_info.h"

#include <filesystem>

#include "files/atomic_file.h"
#include "kw_config.h"
#include "log/system_log.h"
#include "sqlite_db.h"

namespace chat {
namespace {

constexpr const char kCreateClientTable[] =
    "CREATE TABLE clientStructInfo (id integer PRIMARY KEY AUTOINCREMENT, userID TEXT, "
    "userName TEXT,departmentID TEXT, departmentName TEXT, superiorID TEXT, gender TEXT, "
    "isOnline TEXT)";

}  // namespace

DBManagerClientInfo& DBManagerClientInfo::getSharedInstance() {
    static DBManagerClientInfo store;
    static const bool created = (store.createDB(), true);
    (void)created;
    return store;
}

void DBManagerClientInfo::createDB() {
    std::optional<std::string> folder = CurrentChatUserFolder();
    if (!folder) {
        platform::SystemLog("contact store: the chat ID cannot name a folder");
        return;
    }
    KwSharePublicData::shareDataModle().dirPath = *folder;
    m_path = *folder + "/clientStructInfo.sqlite";
    // The user's chat history and contacts: a folder only the owner enters.
    platform::MakePrivateFolder(*folder);
    std::error_code ec;
    std::filesystem::remove(m_path, ec);
    SqliteDb db;
    if (!db.Open(m_path, true) || !db.Exec(kCreateClientTable))
        platform::SystemLog("error when create table ");
}

void DBManagerClientInfo::FollowCurrentUser() {
    std::optional<std::string> folder = CurrentChatUserFolder();
    if (folder && m_path != *folder + "/clientStructInfo.sqlite") createDB();
}

void DBManagerClientInfo::saveData(const KwGroupList& groups) {
    FollowCurrentUser();
    SqliteDb db;
    if (m_path.empty() || !db.Open(m_path, false)) return;
    db.Exec("BEGIN");
    for (const auto& group : groups) {
        if (!group || group->groupType != "3") continue;
        for (const KwClientInfo& member : group->clients) {
            if (member.kwid.empty()) continue;
            SqliteStatement st = db.Prepare(
                "insert into clientStructInfo (userID, userName, departmentID, departmentName, "
                "superiorID, gender, isOnline) VALUES (?,?,?,?,?,?,?)");
            st.Bind(1, member.kwid)
                .Bind(2, member.name)
                .Bind(3, group->groupid)
                .Bind(4, group->groupName)
                .Bind(5, group->superiorDptID)
                .Bind(6, member.sGender)
                .Bind(7, int64_t(member.isOnline ? 1 : 0));
            if (!st.Run()) platform::SystemLog("error when insert db table");
        }
    }
    db.Exec("COMMIT");
}

void DBManagerClientInfo::getTeamAndClientData(KwGroupList& out) {
    FollowCurrentUser();
    SqliteDb db;
    if (m_path.empty() || !db.Open(m_path, false)) return;
    SqliteStatement departments = db.Prepare("SELECT DISTINCT departmentID FROM clientStructInfo");
    while (departments.Step()) {
        auto group = std::make_shared<KwGroupInfo>();
        SqliteStatement rows = db.Prepare(
            "SELECT userID, userName, departmentID, departmentName, gender, isOnline FROM "
            "clientStructInfo WHERE departmentID = ?");
        const std::optional<std::string> id = departments.Text(0);
        if (id)
            rows.Bind(1, *id);
        else
            rows.Bind(1, std::string_view());
        bool first = true;
        while (rows.Step()) {
            if (first) {
                group->groupid = rows.TextOr(2);
                group->groupName = rows.TextOr(3);
                first = false;
            }
            KwClientInfo member;
            member.kwid = rows.TextOr(0);
            member.name = rows.TextOr(1);
            member.sGender = rows.TextOr(4);
            member.isOnline = rows.TextOr(5) != "0" && !rows.TextOr(5).empty();
            group->clients.push_back(std::move(member));
        }
        out.push_back(std::move(group));
    }
}

void DBManagerClientInfo::findDataByClientID(const std::string& kwid,
                                             std::map<std::string, std::string>& out) {
    SqliteDb db;
    if (m_path.empty() || !db.Open(m_path, false)) return;
    SqliteStatement st =
        db.Prepare("SELECT userName,gender FROM clientStructInfo WHERE userID = ?");
    st.Bind(1, kwid);
    while (st.Step()) {
        out["userName"] = st.TextOr(0);
        out["gender"] = st.TextOr(1);
    }
}

std::optional<std::string> DBManagerClientInfo::LastValue(const char* sql, const std::string& key) {
    FollowCurrentUser();
    SqliteDb db;
    if (m_path.empty() || !db.Open(m_path, false)) return std::nullopt;
    SqliteStatement st = db.Prepare(sql);
    st.Bind(1, key);
    std::optional<std::string> value;
    while (st.Step()) value = st.Text(0);
    return value;
}

std::optional<std::string> DBManagerClientInfo::findNameByClientID(const std::string& kwid) {
    return LastValue("SELECT userName FROM clientStructInfo WHERE userID = ?", kwid);
}

std::optional<std::string> DBManagerClientInfo::findIDByName(const std::string& name) {
    return LastValue("SELECT userID FROM clientStructInfo WHERE userName = ?", name);
}

std::optional<std::string> DBManagerClientInfo::findGenderByClientID(const std::string& kwid) {
    return LastValue("SELECT gender FROM clientStructInfo WHERE userID = ?", kwid);
}

void DBManagerClientInfo::clearAllData() {
    SqliteDb db;
    if (m_path.empty() || !db.Open(m_path, false)) return;
    platform::SystemLog(db.Exec("DELETE FROM clientStructInfo") ? "success to delete db table"
                                                                : "error when delete db table");
    db.Exec("UPDATE sqlite_sequence SET seq = 0 WHERE name = 'clientStructInfo'");
}

}  // namespace chat
