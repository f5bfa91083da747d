// The chat's settings, the logged-in chat user and the user's folder.
//
// KwConfig holds the session type every chat request travels on (always 6,
// the server session) and whether the chat asks for a login of its own,
// read from "KwSetting.plist" of the chat resource bundle. KwSharePublicData
// is the process-wide record of the chat user: identity, department,
// gender, the current chat partner and the user's folder, where the two
// chat stores and every picture and voice file of the chat lie.
//
// Both are made once per process and touched on the main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace chat {

// The folder inside the application's resources that holds the chat's
// settings, emoji tables and pictures.
inline constexpr const char kChatBundleResources[] = "zavKwCore.bundle/Contents/Resources/";
// The chat partner while the service robot answers.
inline constexpr const char kRobotPartner[] = "robot";
// The session type of every chat request ("TPSerSession").
inline constexpr int32_t kChatSessionType = 6;

// The full path of a file in the chat resource bundle.
std::string ChatResourcePath(std::string_view file);

class KwConfig {
public:
    static KwConfig& getSharedInstance();
    // Defaults, then "needKwLogin" of KwSetting.plist when it is there.
    void fillData();

    bool b_NeedKwLogin = false;
    int32_t connectType = kChatSessionType;
};

class KwSharePublicData {
public:
    static KwSharePublicData& shareDataModle();

    std::string name;
    std::string kwid;
    std::string departmentID;
    std::string gender;
    std::string userDepartmentID;
    std::string receiveMsgID;
    std::string dirPath;
};

// Whether a chat ID may name the user's folder: 1 to 64 of A-Z, a-z, 0-9,
// "_" and "-". The ID comes from the server; anything else (a "..", a "/")
// would move the folder elsewhere.
bool IsChatFolderId(std::string_view kwid);
// The user's folder for a chat ID: the documents folder joined with the
// ID; nothing when the ID cannot name a folder.
std::optional<std::string> ChatUserFolder(std::string_view kwid);
// The folder of the current user (KwSharePublicData.kwid).
std::optional<std::string> CurrentChatUserFolder();

// How the chat shows an alert (title, message, one "确定" button). The
// client sets it to its alert view; unset, the alert is only logged.
using ChatAlertHook = std::function<void(const std::string& title, const std::string& message)>;
void SetChatAlertHook(ChatAlertHook hook);
void ShowChatAlert(const std::string& title, const std::string& message);

}  // namespace chat
