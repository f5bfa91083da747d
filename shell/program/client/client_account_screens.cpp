#include "client_account_screens.h"

#include <filesystem>

#include "account_screens.h"
#include "head_photo.h"
#include "log/system_log.h"
#include "pack_paths.h"
#include "zav_qs_cfg.h"

namespace client {
namespace {

std::weak_ptr<shell::ShellServices>& Services() {
    static std::weak_ptr<shell::ShellServices> services;
    return services;
}

WebAlertShower& AccountWebAlert() {
    static WebAlertShower shower;
    return shower;
}

SessionCallParamRef LoginRecord(bool fromRegister, platform::Value param) {
    std::shared_ptr<shell::ShellServices> services = Services().lock();
    if (!services) return nullptr;
    shell::AccountLogin& login = services->login();
    auto receiver = std::dynamic_pointer_cast<shell::AccountLogin>(login.shared_from_this());
    if (fromRegister)
        return std::make_shared<SessionCallParam>(
            receiver,
            platform::Operation2(&shell::AccountLogin::OnLoginFromRegister, "OnLoginFromRegister"),
            std::move(param));
    return std::make_shared<SessionCallParam>(
        receiver, platform::Operation2(&shell::AccountLogin::OnLoginFromClick, "OnLoginFromClick"),
        std::move(param));
}

}  // namespace

void SetAccountWebAlert(WebAlertShower shower) { AccountWebAlert() = std::move(shower); }

void SetAccountServices(std::weak_ptr<shell::ShellServices> services) {
    Services() = std::move(services);
}

void RegisterAccountScreens(shell::ClientFrame& frame, shell::ZavServiceLocator& locator) {
    shell::ClientFrame* client = &frame;
    account::AccountEnv env;
    env.locator = &locator;
    env.layout = [client]() -> shell::FrameConfigInfo* {
        return client->frame() ? client->frame()->layout() : nullptr;
    };
    env.loginFromClick = [](platform::Value param) { return LoginRecord(false, std::move(param)); };
    env.loginFromRegister = [](platform::Value param) {
        return LoginRecord(true, std::move(param));
    };
    env.showLeftViewController = [client](bool open) {
        if (client->frame()) client->frame()->showLeftViewController(open);
    };
    env.pushViewControllerWithString = [client](const std::string& key) {
        if (client->router()) client->router()->pushViewControllerWithString(key);
    };
    env.rootIsWelcome = [client] { return client->frame() != nullptr; };
    env.anonymousCheckUser = [] {
        if (auto services = Services().lock()) services->login().AnonymousCheckUser();
    };
    env.downloadHeadPhoto = [] {
        if (auto services = Services().lock()) services->photo().downloadHeadPhoto();
    };
    env.setNeedDoAfterLoginSuccess = [](bool done) {
        if (auto services = Services().lock())
            if (shell::ZavAppDelegate* delegate = services->delegate())
                delegate->bNeedDoAfterLoginSuccess = done;
    };
    env.versionText = [] {
        auto services = Services().lock();
        return services && services->delegate() ? services->delegate()->VersionText()
                                                : std::string("1.00");
    };
    env.brokerSetting = [](const std::string& key, IXTextEncoding encoding) {
        return ZavQsCfg::SharedInstance().GetValue("Frame", key, encoding);
    };
    env.startSocialLogin = [](account::SocialKind) {
        // The next authorisation is a login; no vendor kit is built into
        // this client to start one.
        if (auto services = Services().lock())
            if (shell::SocialHooks* social = services->social())
                social->login().bNeedLoginFromOpenPlatform = true;
        platform::SystemLog("social login: no platform kit in this client");
    };
    env.socialIds = [] {
        account::SocialIds ids;
        auto services = Services().lock();
        shell::SocialHooks* social = services ? services->social() : nullptr;
        if (!social) return ids;
        const shell::ZavSocialLogin& l = social->login();
        ids.wbCurrentUserID = l.wbCurrentUserID, ids.wbNickname = l.wbNickname;
        ids.qqCurrentUserID = l.qqCurrentUserID, ids.qqNickname = l.qqNickname;
        ids.wxopenid = l.wxopenid, ids.wxNickname = l.wxNickname;
        return ids;
    };
    env.signInOK = [client] {
        if (shell::FrameServiceHost* host = client->frameServices()) host->handOver().OnSignInOK();
    };
    env.signInQuit = [client] {
        if (shell::FrameServiceHost* host = client->frameServices())
            host->handOver().OnSignInQuit();
    };
    env.setIconBadge = [](int64_t count) {
        platform::SystemLogf("application badge %lld", static_cast<long long>(count));
    };
    env.cacheSize = [] {
        return double(shell::HeadPhoto::folderSizeAtPath(core::CachesPath("home/tmp")));
    };
    env.deleteCache = [] {
        std::error_code ec;
        std::filesystem::remove_all(core::CachesPath("home/tmp"), ec);
    };
    env.showWebAlert = [](const std::string& title, const std::string& page,
                          const std::string& cancelTitle, const std::string& okTitle) {
        if (AccountWebAlert()) AccountWebAlert()(title, page, cancelTitle, okTitle);
    };
    account::RegisterAccountScreens(frame.screens(), env);
}

}  // namespace client
