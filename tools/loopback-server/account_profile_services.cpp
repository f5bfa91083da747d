// The one-account user's password reset and change, nick name and head
// photo uploads.
#include "loopback/account_profile.h"

#include "json_member.h"
#include "loopback/accounts.h"
#include "loopback/inet.h"
#include "loopback/one_account.h"
#include "loopback/shell_services.h"
#include "service_replies.h"
#include "text_convert.h"

namespace loopback {
namespace {

constexpr size_t kProfileMaxImageText = 64 * 1024;

ServiceResult ProfileAnswer(const std::string& json) {
    const std::string text = ConvertText(json, "GB18030", "UTF-8");
    ServiceResult r;
    r.fragments.push_back(Fragment{{}, Bytes(text.begin(), text.end())});
    return r;
}

ServiceResult ProfileHead(int32_t code, const std::string& message) {
    return ProfileAnswer(JsonAnswer(code, message, {}, {}));
}

std::string ProfileBody(const ServiceCall& call) {
    return std::string(call.body.begin(), call.body.end());
}

bool ProfileAllOf(const std::string& text, const std::string& alphabet) {
    return text.find_first_not_of(alphabet) == std::string::npos;
}

const char kProfileNameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";

ServiceResult ProfileResetPassword(InetServer& server, OneAccountCodes& codes,
                                   const ServiceCall& call) {
    const std::string body = ProfileBody(call);
    const std::optional<std::string> aid = JsonMember(body, "AID");
    const std::string password = JsonMember(body, "APASD").value_or("");
    if (!aid) return ProfileHead(-9, "request unreadable");
    if (!IsMobileNumber(*aid) || !server.accounts().Has(*aid))
        return ProfileHead(-1, "该手机号未注册");
    if (password.empty()) return ProfileHead(-6, "密码不能为空");
    const int32_t checked =
        codes.Check("PUL.reset_password", *aid, JsonMember(body, "YZM").value_or(""));
    if (checked != 0) return CodeRefusal(checked, codes.Held(*aid));
    server.accounts().Add(*aid, password);
    return ProfileAnswer(JsonAnswer(0, "密码已重置", {"ZAVID", "AID"}, {"Z" + *aid, *aid}));
}

ServiceResult ProfileChangePassword(InetServer& server, UserProfiles& profiles,
                                    const ServiceCall& call) {
    const std::optional<std::string> user = profiles.User(call.connection);
    if (!user) return ProfileHead(-3, "请先登录");
    const std::string body = ProfileBody(call);
    const std::optional<std::string> aid = JsonMember(body, "AID");
    if (!aid) return ProfileHead(-9, "request unreadable");
    // Only the account logged in here, and only with its password.
    if (*aid != *user) return ProfileHead(-1, "账号不符");
    const Accounts::Verdict old =
        server.accounts().Verify(*aid, JsonMember(body, "OPWD").value_or(""));
    if (old.held_ms != 0) return ProfileHead(kLoginHeldCode, LoginHeldText(old.held_ms));
    if (!old.right) return ProfileHead(-1, "原密码错误");
    const std::string fresh = JsonMember(body, "NPWD").value_or("");
    if (fresh.empty()) return ProfileHead(-6, "密码不能为空");
    server.accounts().Add(*aid, fresh);
    return ProfileHead(0, "修改成功");
}

ServiceResult ProfileUpdateIndividual(UserProfiles& profiles, const ServiceCall& call) {
    const std::optional<std::string> user = profiles.User(call.connection);
    if (!user) return ProfileHead(-3, "请先登录");
    const std::string body = ConvertText(ProfileBody(call), "UTF-8", "GB18030");
    const std::optional<std::string> nick = JsonMember(body, "NICK");
    if (!nick) return ProfileHead(-9, "request unreadable");
    if (nick->find_first_not_of(' ') == std::string::npos) return ProfileHead(-1, "昵称不能为空");
    profiles.SetNick(*user, *nick);
    return ProfileHead(0, "");
}

ServiceResult ProfileUploadImage(UserProfiles& profiles, const ServiceCall& call) {
    const std::optional<std::string> user = profiles.User(call.connection);
    if (!user) return ProfileHead(-3, "请先登录");
    const std::string body = ProfileBody(call);
    const std::string custom = JsonMember(body, "custom").value_or("");
    if (custom == "1") {
        const std::string image = JsonMember(body, "image_info").value_or("");
        if (image.empty() || image.size() > kProfileMaxImageText ||
            !ProfileAllOf(image, std::string(kProfileNameChars) + "+/=\r\n"))
            return ProfileHead(-1, "图片无效");
        profiles.SetImage(*user, image);
        return ProfileHead(0, "上传成功");
    }
    if (custom == "0") {
        const std::string id = JsonMember(body, "image_id").value_or("");
        if (id.empty() || id.size() > 64 || !ProfileAllOf(id, std::string(kProfileNameChars) + "/"))
            return ProfileHead(-1, "图片无效");
        profiles.SetImageId(*user, id);
        profiles.SetImage(*user, "");
        return ProfileHead(0, "上传成功");
    }
    return ProfileHead(-9, "request unreadable");
}

}  // namespace

void UserProfiles::SetUser(uint64_t connection, const std::string& account) {
    std::lock_guard<std::mutex> lock(mu_);
    users_[connection] = account;
}

std::optional<std::string> UserProfiles::User(uint64_t connection) const {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = users_.find(connection);
    if (it == users_.end()) return std::nullopt;
    return it->second;
}

namespace {
std::optional<std::string> ProfileFind(const std::map<std::string, std::string>& map,
                                       const std::string& key) {
    auto it = map.find(key);
    if (it == map.end() || it->second.empty()) return std::nullopt;
    return it->second;
}
}  // namespace

void UserProfiles::SetNick(const std::string& account, const std::string& nick) {
    std::lock_guard<std::mutex> lock(mu_);
    nicks_[account] = nick;
}
std::optional<std::string> UserProfiles::Nick(const std::string& account) const {
    std::lock_guard<std::mutex> lock(mu_);
    return ProfileFind(nicks_, account);
}
void UserProfiles::SetImage(const std::string& account, const std::string& base64) {
    std::lock_guard<std::mutex> lock(mu_);
    images_[account] = base64;
}
std::optional<std::string> UserProfiles::Image(const std::string& account) const {
    std::lock_guard<std::mutex> lock(mu_);
    return ProfileFind(images_, account);
}
void UserProfiles::SetImageId(const std::string& account, const std::string& id) {
    std::lock_guard<std::mutex> lock(mu_);
    image_ids_[account] = id;
}
std::optional<std::string> UserProfiles::ImageId(const std::string& account) const {
    std::lock_guard<std::mutex> lock(mu_);
    return ProfileFind(image_ids_, account);
}

void AddAccountProfileServices(InetServer& server, std::shared_ptr<OneAccountCodes> codes,
                               std::shared_ptr<UserProfiles> profiles) {
    InetServer* s = &server;
    server.AddService(
        "PUL.reset_password", OpenAccess("the request's SMS code"),
        [s, codes](const ServiceCall& c) { return ProfileResetPassword(*s, *codes, c); });
    const NoLoginAnswer no_login = [](const ServiceCall&) { return ProfileHead(-3, "请先登录"); };
    server.AddService(
        "PUL.change_password",
        UserAccess("the handler: the login's own account (AID), with its old password"),
        [s, profiles](const ServiceCall& c) { return ProfileChangePassword(*s, *profiles, c); },
        no_login);
    const AccessRule own = UserAccess("the handler: the login's own profile");
    server.AddService(
        "PUL.update_individual", own,
        [profiles](const ServiceCall& c) { return ProfileUpdateIndividual(*profiles, c); },
        no_login);
    server.AddService(
        "PUL:upload_user_image", own,
        [profiles](const ServiceCall& c) { return ProfileUploadImage(*profiles, c); }, no_login);
}

}  // namespace loopback
