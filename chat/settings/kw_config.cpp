#include "kw_config.h"

#include "files/folders.h"
#include "log/system_log.h"
#include "plist/property_list.h"

namespace chat {
namespace {

ChatAlertHook& AlertHook() {
    static ChatAlertHook hook;
    return hook;
}

}  // namespace

std::string ChatResourcePath(std::string_view file) {
    return platform::Folders::Resources() + "/" + kChatBundleResources + std::string(file);
}

KwConfig& KwConfig::getSharedInstance() {
    static KwConfig config = [] {
        KwConfig c;
        c.fillData();
        return c;
    }();
    return config;
}

void KwConfig::fillData() {
    b_NeedKwLogin = false;
    connectType = kChatSessionType;
    std::optional<platform::Value> settings =
        platform::ReadPropertyListFile(ChatResourcePath("KwSetting.plist"));
    if (!settings || !settings->IsDictionary()) return;
    const platform::Value* need = settings->Dict().Find("needKwLogin");
    if (need == nullptr) return;
    b_NeedKwLogin = need->BoolValue();
}

KwSharePublicData& KwSharePublicData::shareDataModle() {
    static KwSharePublicData data;
    return data;
}

bool IsChatFolderId(std::string_view kwid) {
    if (kwid.empty() || kwid.size() > 64) return false;
    for (char c : kwid) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::string> ChatUserFolder(std::string_view kwid) {
    if (!IsChatFolderId(kwid)) return std::nullopt;
    return platform::Folders::Documents() + "/" + std::string(kwid);
}

std::optional<std::string> CurrentChatUserFolder() {
    return ChatUserFolder(KwSharePublicData::shareDataModle().kwid);
}

void SetChatAlertHook(ChatAlertHook hook) { AlertHook() = std::move(hook); }

void ShowChatAlert(const std::string& title, const std::string& message) {
    platform::SystemLogf("chat alert: %s: %s", title.c_str(), message.c_str());
    if (AlertHook()) AlertHook()(title, message);
}

}  // namespace chat
