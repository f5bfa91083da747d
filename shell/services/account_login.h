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

private:
    void SendTokenLogin(const std::string& loginType, const platform::Value& option);
    void DeliverPendingPush();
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
