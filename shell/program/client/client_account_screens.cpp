#include "client_account_screens.h"

#include <filesystem>

#include "account_manager_screen.h"
#include "account_screens.h"
#include "gg_login_screen.h"
#include "frame_theme.h"
#include "head_photo.h"
#include "log/system_log.h"
#include "notify/notification_center.h"
#include "pack_paths.h"
#include "registry_trade_accounts.h"
#include "service_context.h"
#include "trade_account_registry.h"
#include "ui/alert_view.h"
#include "zav_app_delegate.h"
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

// The trade account managers over the process's trade core; the trade
// login and unlock screens they open are pop-ups of the main frame.
void RegisterAccountManagers(shell::ClientFrame& frame, shell::ZavServiceLocator& locator,
                             const account::AccountEnv& env) {
    shell::ClientFrame* client = &frame;
    shell::ZavServiceLocator* pLocator = &locator;
    account::RegistryTradeAccountsOptions options;
    options.registry = &trade::TradeAccountRegistry::Shared();
    options.sessions = locator.GetSessionMgr();
    options.darkSkin = [pLocator] { return pLocator->GetColorStyle() == 1; };
    options.skinImage = [pLocator](const std::string& group, const std::string& name) {
        return pLocator->GetZavSkinImg2(group, name);
    };
    options.present = [client](std::shared_ptr<ui::ViewController> popup) {
        if (client->frame()) client->frame()->ZavPresentPopupViewController(std::move(popup), 1);
    };
    options.dismiss = [client] {
        if (client->frame()) client->frame()->ZavDismissPopupViewControllerWithanimationType(3);
    };
    options.presentFrom = [client](std::shared_ptr<ui::ViewController> popup,
                                   ui::ViewController& from) {
        if (client->frame())
            client->frame()->ZavPresentPopupViewController(std::move(popup), 1, &from);
    };
    options.dismissFrom = [client](ui::ViewController& from) {
        if (client->frame())
            client->frame()->ZavDismissPopupViewControllerWithanimationType(3, &from);
    };
    account::RegisterAccountManagers(frame.screens(), env,
                                     account::MakeRegistryTradeAccounts(std::move(options)));
}

// The real-time Hong Kong quote login: its manager, made at the quote
// session's first good connection (or by the screen), and its screen, made
// once and pushed again each later time.
void RegisterHKQuoteLogin(shell::ClientFrame& frame, shell::ZavServiceLocator& locator,
                          const account::AccountEnv& env) {
    account::Level2ConnectMgr::Options o;
    o.locator = &locator;
    o.alert = [](const std::string& message) {
        auto alert = std::make_shared<ui::AlertView>(shell::DisplayText("错误"), message, nullptr,
                                                     shell::DisplayText("取消"));
        alert->show();
    };
    o.vendorId = [] { return shell::VendorIdentifier(); };
    o.versionText = env.versionText;
    o.buildDate = [] { return trade::TradeAccountRegistry::GetCompileDate2(); };
    // A manager of an earlier frame's services goes with them.
    if (auto old = account::Level2ConnectMgr::existing(); old && old->options().locator != &locator)
        account::Level2ConnectMgr::ResetForTesting();
    static int observer;
    platform::NotificationCenter::Default().RemoveObserver(&observer);
    platform::NotificationCenter::Default()
        .AddObserver(&observer, shell::kHQConnectStatMsg,
                     [o](const platform::Notification& n) {
                         if (n.userInfo[shell::kHQConnectErrorInfo].StringValue().empty())
                             account::Level2ConnectMgr::sharedInstance(o);
                     })
        .Detach();
    // The screen made the first time is pushed again later, while the skin
    // it was built in holds.
    struct Kept {
        std::shared_ptr<account::GGLoginViewController> screen;
        int64_t style = -1;
    };
    auto kept = std::make_shared<Kept>();
    account::AccountEnv e = env;
    e.screens = &frame.screens();
    shell::ZavServiceLocator* pLocator = &locator;
    frame.screens().Register(account::GGLoginViewController::kClassName,
                             [e, o, kept, pLocator](const shell::ScreenRequest&) {
                                 const int64_t style = pLocator->GetColorStyle();
                                 if (!kept->screen || kept->style != style ||
                                     kept->screen->navigationController() != nullptr) {
                                     kept->screen =
                                         std::make_shared<account::GGLoginViewController>(
                                             e, account::Level2ConnectMgr::sharedInstance(o));
                                     kept->style = style;
                                 }
                                 return kept->screen;
                             });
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
        // this client to start one, which the screen tells the user.
        if (auto services = Services().lock())
            if (shell::SocialHooks* social = services->social())
                social->login().bNeedLoginFromOpenPlatform = true;
        platform::SystemLog("social login: no platform kit in this client");
        return false;
    };
    env.setNeedLoginFromOpenPlatform = [](bool login) {
        if (auto services = Services().lock())
            if (shell::SocialHooks* social = services->social())
                social->login().bNeedLoginFromOpenPlatform = login;
    };
    env.startSocialBinding = [setFlag = env.setNeedLoginFromOpenPlatform](account::SocialKind) {
        // The answer is a binding; no vendor kit is built into this client
        // to start one.
        setFlag(false);
        platform::SystemLog("social binding: no platform kit in this client");
        return false;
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
    RegisterAccountManagers(frame, locator, env);
    RegisterHKQuoteLogin(frame, locator, env);
}

}  // namespace client
