// The road from the login button to a registered trade account: the input
// check, the trade site of the host type, the account's own trade session,
// the login (function 100, or the options login as a named service), the
// customer, fund and shareholder accounts read from the answers, the
// registration with the trade core, the login history, the risk flag
// (function 140) and the unwinding of every failure with its message.
//
// The screen that shows the form implements TradeLoginView; the road only
// tells it what to show. The password is taken from the form into a
// zeroised buffer and is never logged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "logged_in_account.h"
#include "object/object.h"
#include "secret_buffer.h"
#include "value/value.h"
#include "verification_code.h"

class IXCommon;
class SessionMgrProtocol;

namespace trade {

class TradeAccountRegistry;

// The session name of the one options trade session.
constexpr char kOptionsSessionName[] = "QQSessionName";

enum class LoginField { kAccount, kPassword, kCode };

// The rows of a read login answer (function 100), one customer or fund
// account each, and of a read shareholder query's answer (function 1122),
// one shareholder account each: the row count of the answer's summary line
// when it gives one, else every row up to the first without a first value.
std::vector<ZHInfo> ReadLoginAccounts(IXCommon& ix);
std::vector<std::shared_ptr<GDInfo>> ReadShareholderAccounts(IXCommon& ix);

// What the login screen shows for the road.
class TradeLoginView {
public:
    virtual ~TradeLoginView() = default;
    // A plain alert with the broker's tag as title and the one button.
    virtual void ShowLoginAlert(const std::string& title, const std::string& message) = 0;
    virtual void FocusLoginField(LoginField field) = 0;
    virtual void ClearCodeField() = 0;
    // The progress overlay shown and the login button disabled, or back.
    virtual void SetLoginRunning(bool running) = 0;
    // The verification-code row appears or goes.
    virtual void CodeRowChanged() = 0;
    // The account of this session was logged in.
    virtual void LoginOK(int32_t sessionId) = 0;
};

class TradeLogin : public virtual platform::Object {
public:
    TradeLogin(SessionMgrProtocol& sessions, TradeAccountRegistry& registry);

    void SetView(TradeLoginView* pView) { m_pView = pView; }

    // ---- What the form chose ----
    uint64_t selectQsid = 0;
    uint64_t selectHostType = 0;
    uint64_t selectAccountType = 0;
    std::string selectBranchID;

    // ---- The typed fields ----
    std::string m_userText;
    SecretBuffer m_passwordText;
    std::string m_yzmText;
    VerificationCode m_yzmview;
    bool m_bCheckYZM = false;
    bool IsRunning() const { return m_bRunning; }

    bool CheckInput();
    void OnDoneButtonClick();

    // ---- Answers of the bridge ----
    void OnConnected(const platform::Value& error, const platform::Value& sessionId);
    void OnLogin(const platform::Value& answer, const platform::Value& sessionId);
    void FetchGDDM(int32_t sessionId);
    void OnGDDM(const platform::Value& answer, const platform::Value& sessionId);
    void OnQQLogin(const platform::Value& answer, const platform::Value& param);

    const ClientInfoRef& WorkRecord() const { return m_clientinfo; }

private:
    ClientInfoRef ClientOf(int32_t sessionId) const;
    std::string TitleOf(uint64_t qsid) const;
    void Alert(uint64_t qsid, const std::string& message);
    void SetRunning(bool running);
    // The options login's name and body.
    std::string OptionsLoginName() const;
    std::string OptionsLoginBody();
    // A failed answer: the alert's text, or nothing when the answer is good.
    void DoLoginOK(const ClientInfoRef& client);
    void DoLoginFail(const ClientInfoRef& client);

    SessionMgrProtocol& m_sessions;
    TradeAccountRegistry& m_registry;
    TradeLoginView* m_pView = nullptr;
    ClientInfoRef m_clientinfo;
    bool m_bRunning = false;
};

}  // namespace trade
