// The parts every account screen shares: the accent colour of the forms,
// the answer receiver of their named-service calls, the alerts and notices
// of the one-account conventions, and the form screen's base (back button,
// title, one plain table of rows, text fields and buttons styled from the
// skin colour table).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "account_env.h"
#include "code_countdown.h"
#include "one_account_calls.h"
#include "object/object.h"
#include "ui/button.h"
#include "ui/table_view.h"
#include "ui/text_field.h"
#include "ui/view_controller.h"

namespace account {

// The forms' buttons and underlines.
ui::Color AccentColor();
// The one-key registration's banner, links and button titles.
ui::Color OneKeyColor();

// Receives one named-service answer and hands it to a handler (which keeps
// its screen alive until the answer came, as the bridge keeps the record).
class AnswerReceiver : public platform::Object {
public:
    using Handler =
        std::function<void(const platform::Value& answer, const platform::Value& param)>;
    explicit AnswerReceiver(Handler handler) : m_handler(std::move(handler)) {}
    void OnAnswer(const platform::Value& answer, const platform::Value& param);

private:
    Handler m_handler;
};
SessionCallParamRef AnswerRecord(AnswerReceiver::Handler handler,
                                 platform::Value param = platform::Value());

// What every account screen says of a text that is no mobile number.
inline constexpr char kWrongPhoneText[] = "手机号输入有误，请重新输入";

// The mobile number a typed text stands for: exactly eleven ASCII digits,
// a full-width digit counting as the ASCII digit it stands for; none for
// any other text (ideographs, letters, blanks, a line break, other digits,
// ten or twelve of them).
std::optional<std::string> MobileNumber(const std::string& typed);

// What the account screens say when a social platform's login or binding
// cannot start: no kit of that platform is in this client.
std::string NoSocialKitText(SocialKind kind, bool binding);

// The alert of an input error or a refused check: "提示", the message, "确定".
void ShowPrompt(const std::string& message);
// An alert without buttons that goes away after 0.3 s.
void ShowFlash(const std::string& message);

// The base of the account screens.
class AccountScreen : public ui::ViewController,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public shell::NamedOperations {
public:
    explicit AccountScreen(AccountEnv env) : m_env(std::move(env)) {}

    const AccountEnv& env() const { return m_env; }
    // The opener of a phone verification or one-key screen, the trade gate
    // waiting for the phone: told when the phone is verified or the user
    // left. Replaces the one the screen was made with.
    void setUiDelegate(std::function<void()> signInOK, std::function<void()> signInQuit) {
        m_env.signInOK = std::move(signInOK);
        m_env.signInQuit = std::move(signInQuit);
    }
    ui::TableView* tableView() const { return m_tableView.get(); }
    void Perform(const std::string&) override {}
    // Section headers are plain views in the table's background.
    ui::ViewPtr viewForHeaderInSection(ui::TableView&, int section) override;

protected:
    shell::ZavServiceLocator* locator() const { return m_env.locator; }
    SessionMgrProtocol* bridge() const;
    core::ZavUserInfo* user() const;
    shell::ControllerCustomSetting* settings() const;
    int64_t loginType() const;
    int32_t configuredSessionType() const;
    std::string BrokerSetting(const std::string& key,
                              IXTextEncoding encoding = IXTextEncoding::kUtf8) const;
    void Notice(const std::string& text) const;
    // The check-user login of the kind through the bridge: with the
    // configured session type 6 as the server session's own login on the
    // configured cluster, else as a named service; the answer goes to the
    // application delegate (OnLoginFromRegister when fromRegister, else
    // OnLoginFromClick) with the parameter. False when nothing was sent.
    bool SendLogin(LoginKind kind, const std::string& account, const std::string& credential,
                   platform::Value param, bool fromRegister = false);
    // Ends the one-account login's server side: with the configured session
    // type 6 the post-login flag is cleared and the server session quit,
    // with any other type that session is closed.
    void EndServerLogin() const;
    // Hands the user record's identity to the quote session.
    void TellIdentity() const;
    // A named service with the screen's handler; the bridge's result.
    int64_t Call(const std::string& function, const std::optional<std::string>& body,
                 int32_t sessionType, AnswerReceiver::Handler handler, bool gbk = false);
    // The status answer of a one-account service: a transport error's
    // "ERR_INFO" goes to the status bar, an empty answer passes silently, an
    // unreadable one (no status row) is the alert `unreadable`, a refusal
    // shows the service's own message as received (when the row has one).
    // The answer, read, only when the status code is 0.
    std::optional<OneAccountAnswer> AcceptedTable(const platform::Value& answer,
                                                  const std::string& unreadable) const;
    // The answer operation that only shows a failure's "ERR_INFO".
    AnswerReceiver::Handler NoticeFailure() const;
    // Runs the action after the delay, dropping one still waiting (taps
    // within the delay run it once); nothing once the screen is gone.
    void Later(int64_t millis, std::function<void()> action);
    // The mobile number typed in the field (MobileNumber); when there is
    // one, the field shows it as it goes out, else kWrongPhoneText is shown.
    std::optional<std::string> FieldMobileNumber(ui::TextField* field) const;
    // The SMS-code request of the login and registration screens: a field
    // that holds no mobile number is refused with kWrongPhoneText, else
    // "PUL.new_yzm" goes for the purpose on the session of the login state,
    // and only once it went out does the countdown start.
    void SendCodeRequest(CodeCountdown& countdown, ui::TextField* phoneField,
                         const std::string& purpose);
    // Binds the social account of the first flag set (Weibo, QQ, WeChat)
    // to the logged-in user with the ids of the last authorisation.
    void SendSocialBinding(bool weibo, bool qq, bool weChat, int32_t sessionType);

    // The title and the skin's back button running the action.
    void SetUpBar(const std::string& title, std::function<void()> back);
    // The plain table of the form over the whole view.
    void MakeTable();
    // Back to the screen under this one, when it stands on a navigation
    // stack.
    void PopScreen();
    // Pushes the screen of the key made by the registry with the settings;
    // the bottom bar hidden. Nothing when the key has no screen.
    void PushScreen(const std::string& key, platform::Dictionary params);
    // The same for a screen on the way to a trade login (phone verification,
    // one-key verification): it reports to this screen's opener.
    void PushPassingDelegate(const std::string& key, platform::Dictionary params);

    ui::Color TableBack() const;
    ui::Color TableText() const;
    ui::Color DetailText() const;
    ui::Color LabelText() const;

    std::shared_ptr<ui::TextField> MakeField(const std::string& placeholder, bool secure) const;
    std::shared_ptr<ui::Button> MakeAccentButton(const std::string& title,
                                                 std::function<void()> action) const;
    // A row icon at (20, 12, 20, 20) of the skin group "ZavController_Resource".
    void AddIcon(ui::View& cell, const std::string& name) const;
    void AddLine(ui::View& cell, const ui::Rect& frame, ui::Color colour) const;
    // A form row of a text field: the icon, the field at (45, 0) of the
    // width and 45 high (made on the first call, kept in field), and the
    // accent line under the row from x 20 as wide as the form (the view's
    // width less 40).
    void AddFieldRow(ui::View& cell, const std::string& icon, std::shared_ptr<ui::TextField>& field,
                     const std::string& placeholder, bool secure, double width);
    // The disclaimer's check box: selected (agreed) when made, the skin's
    // "check" and "uncheck" pictures, the action on touch-down.
    std::shared_ptr<ui::Button> MakeDisclaimerCheck(const ui::Rect& frame,
                                                    std::function<void()> action) const;
    // The disclaimer page of the web application in a web page alert whose
    // buttons only close it.
    void ShowDisclaimer() const;
    // A cell of the form: reuse identifier "LoginCell<row>", no selection
    // style, the table's background.
    ui::TableViewCellPtr FormCell(ui::TableView& table, int row) const;

    AccountEnv m_env;
    std::shared_ptr<ui::TableView> m_tableView;
};

}  // namespace account
