// The one-account user's logins that need no password: the token login with
// the token of the account file at the first quote connection, the login
// with a single sign-on token, the re-login after each later quote
// connection (session type 0), and the anonymous device login before any
// user logs in. A successful user login fills the user record, quits the
// anonymous device session, tells the session bridge the identity and then
// opens a push that waited for it or the account drawer.
//
// Requests go through the session bridge: on the server session (type 6)
// with its own login when the configured session type is 6, else as a
// named service on the configured session. Failed sends are retried every
// 1.0 s as the answers ask. Tokens and request bodies are never logged.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "ix_common.h"
#include "service_context.h"
#include "session_call_param.h"

namespace shell {

// The delegate's one-shot flags and the push that waits for a login.
// Each flag is reached through a function: null once its owner is gone.
struct LoginFlags {
    std::function<bool*()> showAccountCenter;
    std::function<bool*()> downloadHeadPhoto;
    // The push that arrived in the background for a known user, taken (and
    // its flag cleared) by the login that delivers it.
    std::function<std::optional<platform::Value>()> takePendingPush;
    // Requests the head photo.
    std::function<void()> downloadHeadPhoto_;
    // Set by the login screen once its own after-login steps have run.
    std::function<bool*()> needDoAfterLoginSuccess;
    // Tells the root screen that a screen login succeeded (it closes the
    // login screens), and hands it the end of a social binding query.
    std::function<void()> afterLoginSuccess;
    std::function<void(bool weibo, bool qq, bool wechat)> bindEvent;
};

class AccountLogin : public virtual platform::Object {
public:
    static constexpr int64_t kRetryMillis = 1000;

    AccountLogin(ServiceContext context, ServiceUi ui, LoginFlags flags);
    ~AccountLogin() override;

    void initAccount();
    void OnLogin(const platform::Value& answer, const platform::Value& option);
    void OnGetTokenResult(const platform::Value& answer, const platform::Value& option);
    void reConnect();
    void OnReLogin(const platform::Value& answer, const platform::Value& option);
    // Writes the account file from the user record.
    bool rememberAccount();

    void AnonymousCheckUser();
    void OnAnonymousLogin(const platform::Value& answer, const platform::Value& option);

    // The answers of the account screens' own logins: the login screens'
    // (option ["1"] records the bound phone) and the registration screen's
    // (option [user id, "1"]: the user id, and the bound phone).
    void OnLoginFromClick(const platform::Value& answer, const platform::Value& option);
    void OnLoginFromRegister(const platform::Value& answer, const platform::Value& option);
    // Opens the account drawer; hands on a social binding query's end; both
    // only when the root screen is the welcome screen.
    void goToAccountCenter();
    void bindEvent(bool weibo, bool qq, bool wechat);

private:
    // Writes the account file from the user record with this user id.
    bool RememberAccountAs(const std::string& uid);
    void SendTokenLogin(const std::string& loginType, const platform::Value& option);
    void DeliverPendingPush();
    // Settles the login answer of a screen: nothing when it shows a
    // connection failure or an error (after quitting the anonymous device
    // session); else the answer, read.
    std::shared_ptr<IXCommon> ScreenAnswer(const platform::Value& answer, bool noticeErrors,
                                           const std::string& refusal);
    void RecordBoundPhone();
    bool RootIsWelcome() const;
    void Later(void (AccountLogin::*op)());
    SessionCallParamRef Record(void (AccountLogin::*op)(const platform::Value&,
                                                        const platform::Value&),
                               const char* name, platform::Value param = platform::Value());
    void Alert(const std::string& message);
    int32_t SessionType() const;

    ServiceContext m_context;
    ServiceUi m_ui;
    LoginFlags m_flags;
};

}  // namespace shell
