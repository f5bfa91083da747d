// The contact tree: groups (departments or adviser teams) with their
// members, and the group-list helpers that stay safe past the list's end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace chat {

struct KwClientInfo {
    std::string name;
    std::string kwid;
    bool isOnline = false;
    // "0" reads as male wherever a head image is chosen.
    std::string sGender;
};

struct KwGroupInfo {
    std::string groupid;
    std::string groupName;
    std::string superiorDptID;
    // "3" the user's advisers, "1" the other team; empty for departments.
    std::string groupType;
    bool isOpen = false;
    std::vector<KwClientInfo> clients;
};

struct KwChatGroupInfo {
    std::string cGroupid, cGroupName, cGroupType, cGroupCreaterID, cGroupAnnouncement;
};

using KwGroupList = std::vector<std::shared_ptr<KwGroupInfo>>;

class KwGroupManage {
public:
    static bool isGroupOpen(uint64_t index, const KwGroupList& groups);
    static void setGroupOpenFlag(bool flag, uint64_t index, KwGroupList& groups);
    static std::shared_ptr<KwGroupInfo> GetGroupinfo(uint64_t index, const KwGroupList& groups);
    static const KwChatGroupInfo* GetChatGroupinfo(uint64_t index,
                                                   const std::vector<KwChatGroupInfo>& groups);
};

}  // namespace chat
