// The root controller's side of the social accounts: what happens when a
// social login found no bound one-account user (the bind-option screen, or
// binding the social account to the logged-in user with
// "PUL.connect_account" and showing the server's answer), the binding of an
// account given after login, and where a successful one-account login or
// registration ends. The screens it looks at and opens are the host's.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "object/object.h"
#include "session_mgr_protocol.h"

namespace shell {

class ZavSocialLogin;

// The pages on top of the selected tab that this class tells apart.
enum class TopPage {
    kNone,
    kMessageLogin,   // the one-account login screen
    kMessageSignIn,  // the registration screen
    kQuickRegister,  // one-key registration
    kBaseSignIn,     // phone verification
    kMoreBind,       // the list of bound accounts
    kOther,
};

enum class SocialKind { kNone, kWeibo, kQQ, kWeChat };

class SocialBindingHost {
public:
    virtual ~SocialBindingHost() = default;
    virtual SessionMgrProtocol* SessionMgr() = 0;
    // The session type of the client settings.
    virtual int32_t SessionType() = 0;
    // 2 when a one-account user is logged in.
    virtual int64_t getLoginType() = 0;
    virtual TopPage TopPageOfSelectedTab() = 0;
    // The top page's "from trading" flag (bFromTrade or bRegisterFromTrade).
    virtual bool TopPageFromTrade() = 0;
    // Returns the selected tab's stack to its root page, animated.
    virtual void PopSelectedTabToRoot() = 0;
    // Pushes the bind-option screen for that kind on the root page's stack.
    virtual void PushBindOption(SocialKind kind) = 0;
    // Tells the top page an operation: "afterLoginSuccess",
    // "successMessage" or "initBind".
    virtual void TellTopPage(const std::string& operation) = 0;
    virtual void ShowTopNavigationBar() = 0;
    virtual void OpenAccountDrawer() = 0;
    // An alert; the texts are shown as given (the host converts them).
    virtual void ShowAlert(const std::string& title, const std::string& message,
                           const std::string& button) = 0;
};

// Made with std::make_shared: the answers of its requests come back to it.
class ZavSocialBinding : public platform::Object {
public:
    // The social login holds the ids and nicknames of the social accounts.
    ZavSocialBinding(SocialBindingHost& host, const ZavSocialLogin& social)
        : m_host(&host), m_social(social) {}

    // The host (and the login it shares) is gone: answers still on their
    // way (the bridge holds this object) are dropped.
    void DetachHost() { m_host = nullptr; }

    void bindEvent(bool weibo, bool qq, bool weChat);
    // Sends the binding request; false when nothing was sent.
    bool bindWeiboOrQQ(bool weibo, bool qq, bool weChat);
    void OnGetBindResult(const platform::Value& answer, const platform::Value& param);
    bool bindAfterLogin(const std::string& account);
    void OnGetLoginBindResult(const platform::Value& answer, const platform::Value& param);
    void afterLoginSuccess();

private:
    SocialBindingHost* m_host;
    const ZavSocialLogin& m_social;
};

// The kind of the first flag that is set, in the order Weibo, QQ, WeChat.
SocialKind FirstSocialKind(bool weibo, bool qq, bool weChat);

}  // namespace shell
