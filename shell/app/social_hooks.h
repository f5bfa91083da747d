// The social login and the social account binding as the application
// delegate runs them: the social login registers the client with the
// services' kits at launch and answers the call-back URLs handed to the
// client; a finished authorisation reaches the binding, which binds the
// social account to the logged-in one-account user or leads the login
// screen to its bind choice. The web APIs go through the platform's URL
// connection; the tab frame answers what the binding asks of the page the
// user is on through the frame hooks (unset: no page, nothing done).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "net/url_connection.h"
#include "social_config.h"
#include "social_platform.h"
#include "social_web_client.h"
#include "zav_app_delegate.h"
#include "zav_social_binding.h"
#include "zav_social_login.h"

namespace shell {

class SocialHooks : public SocialLoginHost, public SocialBindingHost {
public:
    // What the tab frame answers for the binding.
    struct Frame {
        std::function<TopPage()> topPage;
        std::function<bool()> topPageFromTrade;
        std::function<void()> popSelectedTabToRoot;
        std::function<void(SocialKind)> pushBindOption;
        std::function<void(const std::string&)> tellTopPage;
        std::function<void()> showTopNavigationBar;
        std::function<void()> openAccountDrawer;
        // The single sign-on answer of a social login.
        std::function<void(const platform::Value& answer, const platform::Value& param)> onToken;
        // An alert with one button (the texts as given).
        std::function<void(const std::string& title, const std::string& message,
                           const std::string& button)>
            alert;
    };

    // The delegate, the kits and the connection must outlive the hooks.
    SocialHooks(ZavAppDelegate& delegate, SocialPlatform& kits, platform::UrlConnection& connection,
                SocialConfig config);
    // Answers that reach the login or the binding later are dropped.
    ~SocialHooks() override;
    SocialHooks(const SocialHooks&) = delete;
    SocialHooks& operator=(const SocialHooks&) = delete;

    ZavSocialLogin& login() { return *m_login; }
    ZavSocialBinding& binding() { return *m_binding; }
    Frame frame;

    // SocialLoginHost
    SessionMgrProtocol* SessionMgr() override { return m_delegate.bridge(); }
    std::shared_ptr<core::ZavUserInfo> UserInfo() override;
    int32_t SessionType() override;
    void bindEvent(bool weibo, bool qq, bool weChat) override;
    void OnGetTokenResult(const platform::Value& answer, const platform::Value& param) override;
    void ShowAlert(const std::string& title, const std::string& message,
                   const std::string& button) override;
    platform::Data AppIcon() override;

    // SocialBindingHost
    int64_t getLoginType() override;
    TopPage TopPageOfSelectedTab() override;
    bool TopPageFromTrade() override;
    void PopSelectedTabToRoot() override;
    void PushBindOption(SocialKind kind) override;
    void TellTopPage(const std::string& operation) override;
    void ShowTopNavigationBar() override;
    void OpenAccountDrawer() override;

private:
    ZavAppDelegate& m_delegate;
    UrlSocialWebClient m_web;
    std::shared_ptr<ZavSocialLogin> m_login;
    std::shared_ptr<ZavSocialBinding> m_binding;
};

}  // namespace shell
