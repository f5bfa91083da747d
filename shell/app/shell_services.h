// The shell's account and check services set on the application delegate:
// the user check, version check and notice after the quote connections,
// the token, single sign-on, re-login and anonymous device logins, and the
// head photo; their results shown with the delegate's status-bar notice,
// alerts, the blocking overlay and the notice pop-up.
//
// Server pushes and push messages: the delegate's pushes go to the push
// service; a message opened before the tab frame stands is opened 1.0 s
// after the frame is built.
//
// Install sets the delegate's hooks before it is made; Attach gives the
// services the delegate once it exists (before its launch). The services go
// before the delegate: answers that come later reach nothing. The frame may
// replace the screens the services open (the notice pop-up, the account
// drawer, the platform's URL opener) through the public hooks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account_login.h"
#include "head_photo.h"
#include "push_messages.h"
#include "quote_checks.h"
#include "social_hooks.h"
#include "zav_app_delegate.h"

namespace shell {

class ShellServices : public std::enable_shared_from_this<ShellServices> {
public:
    // Sets the delegate's hooks: the first-connection work (the automatic
    // login), the user check, the re-login after each later connection,
    // once the tab frame is built, the OID of the account file and the
    // anonymous device login, and once the guide pages closed, the notice.
    // Hooks already set are still called first.
    static std::shared_ptr<ShellServices> Install(ZavAppDelegate::Options& options);
    void Attach(ZavAppDelegate* delegate);
    ~ShellServices();

    QuoteChecks& checks() { return *m_checks; }
    AccountLogin& login() { return *m_login; }
    HeadPhoto& photo() { return *m_photo; }
    PushMessages& pushes() { return *m_push; }
    ZavAppDelegate* delegate() const { return m_delegate; }

    // The social login and binding over the services' kits and the URL
    // connection (both must outlive the services), once, after Attach: it
    // registers the client with the kits, takes their call-back URLs handed
    // to the delegate, and answers the screens' bind and after-login hooks
    // unless those are set. Without it the social services do nothing.
    void AttachSocial(SocialPlatform& kits, platform::UrlConnection& connection,
                      SocialConfig config);
    SocialHooks* social() const { return m_social.get(); }

    // Screens the frame may supply; without them the notice shows as an
    // alert with "确定" and "今日不再提示", and addresses are only logged.
    std::function<void(const std::string& title, const std::string& content,
                       std::function<void()> onQuit, std::function<void(bool)> onNotNotify)>
        presentNotice;
    std::function<void()> dismissNotice;
    std::function<void()> openDrawer;
    // The root screen's end of a screen login and of a social binding query.
    std::function<void()> afterLoginSuccess;
    std::function<void(bool weibo, bool qq, bool wechat)> bindEvent;
    std::function<void(const std::string&)> openURL;
    // The chat's push listener; the page the user is on and the message
    // detail page opened on it. Unset, chat pushes and detail pages are
    // only logged.
    std::function<void(const platform::Dictionary& push, int32_t sessionType)> chatPush;
    std::function<std::shared_ptr<platform::Object>()> currentPage;
    std::function<void(const std::shared_ptr<platform::Object>& page, const MessageDetail&)>
        openMessageDetail;
    // The news screen on the selected tab with the news tab of the name
    // chosen (a notification that names one). Unset, it is only logged.
    std::function<void(const std::string& tabName)> openNewsTab;
    // The host of the configured server (upgrade pages on it may be http).
    std::string serverHost;
    // The session of the active trade account of a host type (0 normal, 1
    // credit), -1 for none: the network state names its host. Unset: none.
    std::function<int64_t(int hostType)> tradeSession;

private:
    class AlertReceiver;
    ShellServices() = default;
    ServiceContext Context();
    ServiceUi Ui();
    PushUi PushHooks();
    void Alert(const std::string& title, const std::string& message,
               const std::vector<std::string>& buttons, std::function<void(int)> onButton);
    void Block(const std::string& label, const std::string& detail);

    ZavAppDelegate* m_delegate = nullptr;
    std::function<void(const platform::Value&)> m_pushMessage;
    std::shared_ptr<QuoteChecks> m_checks;
    std::shared_ptr<AccountLogin> m_login;
    std::shared_ptr<HeadPhoto> m_photo;
    std::shared_ptr<PushMessages> m_push;
    std::vector<std::unique_ptr<AlertReceiver>> m_alerts;
    std::shared_ptr<ui::ProgressOverlay> m_overlay;
    std::unique_ptr<SocialHooks> m_social;
};

}  // namespace shell
