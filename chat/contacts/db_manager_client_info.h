// The contact store: "clientStructInfo.sqlite" in the chat user's folder,
// the members of the user's adviser teams (team type "3"), from which the
// chat looks up a contact's gender for the head image. Made anew when it is
// first used in a process, and again when another chat user has logged in
// since; rows of one user accumulate. Every value is bound.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "kw_group_info.h"

namespace chat {

class DBManagerClientInfo {
public:
    static DBManagerClientInfo& getSharedInstance();

    // Sets the user's folder (KwSharePublicData.dirPath), deletes an
    // existing file and makes a new one with the table.
    void createDB();
    void saveData(const KwGroupList& groups);
    void getTeamAndClientData(KwGroupList& out);
    void findDataByClientID(const std::string& kwid, std::map<std::string, std::string>& out);
    std::optional<std::string> findNameByClientID(const std::string& kwid);
    std::optional<std::string> findIDByName(const std::string& name);
    std::optional<std::string> findGenderByClientID(const std::string& kwid);
    void clearAllData();

    const std::string& cInfoDatabasePath() const { return m_path; }

private:
    // Makes the store anew in the current user's folder when it lies in
    // another user's.
    void FollowCurrentUser();
    std::optional<std::string> LastValue(const char* sql, const std::string& key);
    std::string m_path;
};

}  // namespace chat
