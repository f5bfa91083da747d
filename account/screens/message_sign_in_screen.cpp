#include "message_sign_in_screen.h"

#include "frame_theme.h"
#include "remembered_account.h"
#include "runloop/run_loop.h"
#include "service_context.h"
#include "ui/alert_view.h"
#include "ui/navigation_controller.h"
#include "user_info.h"

namespace account {

ZavMessageSignInViewController::ZavMessageSignInViewController(AccountEnv env)
    : AccountScreen(std::move(env)),
      m_countdown(
          [this](bool enabled, const std::string& title) {
              if (!m_getCodeButton) return;
              m_getCodeButton->setEnabled(enabled);
              if (!title.empty())
                  m_getCodeButton->setTitle(shell::DisplayText(title), ui::kControlStateNormal);
          },
          [this] {
              if (m_btnRegister) m_btnRegister->setEnabled(true);
          }) {
    m_bShowQuickSignIn = BrokerSetting("VERIFY02") == "UP";
}

std::shared_ptr<ZavMessageSignInViewController> ZavMessageSignInViewController::Self() {
    return std::static_pointer_cast<ZavMessageSignInViewController>(shared_from_this());
}

void ZavMessageSignInViewController::viewDidLoad() {
    SetUpBar(bindMode() ? "注册并绑定" : "注册", [this] { back(); });
    if (m_bShowQuickSignIn) {
        auto quick = std::make_shared<ui::Button>(ui::Rect(0, 0, 80, 24));
        quick->setTitle(shell::DisplayText("一键注册"), ui::kControlStateNormal);
        quick->setTitleColor(AccentColor(), ui::kControlStateNormal);
        quick->setTitleFont(ui::Font::SystemFont(17));
        quick->addTarget([this](ui::Button&) { btnQuickRegisterClick(); },
                         ui::kControlEventTouchUpInside);
        auto right = std::make_shared<ui::BarButtonItem>();
        right->customView = quick;
        navigationItem().rightBarButtonItem = right;
    }
    MakeTable();
}

void ZavMessageSignInViewController::viewWillDisappear(bool) { m_countdown.Stop(); }

void ZavMessageSignInViewController::Perform(const std::string& operation) {
    if (operation == "afterLoginSuccess") afterLoginSuccess();
}

ui::TableViewCellPtr ZavMessageSignInViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                           ui::IndexPath path) {
    ui::TableViewCellPtr cell = FormCell(table, path.row);
    // A new cell is filled once; its controls live as long as the screen.
    if (cell->contentView().subviews().empty()) FillRow(cell->contentView(), path.row);
    return cell;
}

void ZavMessageSignInViewController::FillRow(ui::View& content, int row) {
    const double W = view()->bounds().width() - 40;
    switch (row) {
        case 1:
            AddFieldRow(content, "phonenum", m_phoneNumber, "请输入手机号", false, W - 25);
            m_phoneNumber->setKeyboardType(ui::KeyboardType::kNumberPad);
            break;
        case 2:
            AddFieldRow(content, "checkcode", m_checkCode, "请输入验证码", false, W - 125);
            if (!m_getCodeButton)
                m_getCodeButton =
                    MakeAccentButton(CodeCountdown::kIdleTitle, [this] { getCodeClick(); });
            m_getCodeButton->setFrame(ui::Rect(W - 80, 5, 100, 35));
            content.addSubview(m_getCodeButton);
            break;
        case 3:
            AddFieldRow(content, "passwords", m_passwords, "请输入密码", true, W - 25);
            break;
        case 4:
            AddFieldRow(content, "passwords", m_passwordsAgain, "请再次输入密码", true, W - 25);
            break;
        case 6: {
            m_checkButton =
                MakeDisclaimerCheck(ui::Rect(20, 12, 20, 20), [this] { btnCheckClick(); });
            content.addSubview(m_checkButton);
            auto rule = std::make_shared<ui::Button>(ui::Rect(42, 0, 120, 45));
            rule->setTitle(shell::DisplayText("同意免责条款"), ui::kControlStateNormal);
            rule->setTitleColor(TableText(), ui::kControlStateNormal);
            rule->addTarget([this](ui::Button&) { btnRuleClick(); },
                            ui::kControlEventTouchUpInside);
            content.addSubview(rule);
            break;
        }
        case 8:
            m_btnRegister = MakeAccentButton(bindMode() ? "注册并绑定" : "注  册",
                                             [this] { btnSigninClick(); });
            m_btnRegister->setFrame(ui::Rect(20, 0, W, 45));
            content.addSubview(m_btnRegister);
            setDefaultButton(m_btnRegister);
            break;
        default:
            break;
    }
}

void ZavMessageSignInViewController::back() { PopScreen(); }

void ZavMessageSignInViewController::btnCheckClick() {
    if (m_checkButton) m_checkButton->setSelected(!m_checkButton->isSelected());
}

void ZavMessageSignInViewController::btnRuleClick() { ShowDisclaimer(); }

void ZavMessageSignInViewController::btnQuickRegisterClick() {
    if (!m_bShowQuickSignIn) return;
    PushScreen("ZavQuickRegisterViewController", {{"bFromTrade", false}});
}

void ZavMessageSignInViewController::getCodeClick() {
    Later(kCodeDebounceMillis,
          [this] { SendCodeRequest(m_countdown, m_phoneNumber.get(), "PUL.register_account.0"); });
}

void ZavMessageSignInViewController::btnSigninClick() {
    const std::string password = m_passwords ? m_passwords->text() : std::string();
    const std::string again = m_passwordsAgain ? m_passwordsAgain->text() : std::string();
    if (password.empty() || again.empty() || password != again) {
        ShowPrompt("密码有误，请重新输入");
        return;
    }
    const std::optional<std::string> number = FieldMobileNumber(m_phoneNumber.get());
    if (!number) return;
    const std::string& phone = *number;
    if (!m_checkButton || !m_checkButton->isSelected()) {
        ShowPrompt("请先同意条款");
        return;
    }
    if (m_btnRegister) m_btnRegister->setEnabled(false);
    core::ZavUserInfo* record = user();
    auto self = Self();
    Call("PUL.register_account",
         RegisterBody(phone, password, m_checkCode ? m_checkCode->text() : std::string(),
                      shell::VendorIdentifier(), false),
         TokenSessionType(configuredSessionType(), record ? record->m_token : std::string()),
         [self](const platform::Value& answer, const platform::Value&) {
             self->OnGetSignInResult(answer);
         });
    // Owned apart from the code request's debounce, which must not drop it.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::RunLoop::Main().PostDelayed(
        kRegisterRestMillis,
        [this, weak] {
            if (weak.lock()) btnRestRegister();
        },
        &m_btnRegister);
}

void ZavMessageSignInViewController::btnRestRegister() {
    if (m_btnRegister) m_btnRegister->setEnabled(true);
}

void ZavMessageSignInViewController::OnGetSignInResult(const platform::Value& answer) {
    btnRestRegister();
    const std::optional<OneAccountAnswer> read = AcceptedTable(answer, "注册失败");
    if (!read) return;
    if (ui::NavigationController* nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
    core::ZavUserInfo* record = user();
    if (!bindMode()) {
        if (read->status.cells >= 7 && record)
            RememberAccountWithString(read->status.account, *record);
        if (m_env.rootIsWelcome && m_env.rootIsWelcome() && m_env.showLeftViewController)
            m_env.showLeftViewController(true);
        if (shell::ControllerCustomSetting* s = settings()) {
            s->bindphone = m_phoneNumber ? m_phoneNumber->text() : std::string();
            s->flush();
        }
        return;
    }
    // Bind mode: the new account id is the seventh element of the first data
    // row; without it the registration ends here.
    if (read->first.cells < 7 || record == nullptr) return;
    record->m_uid = read->first.newAccount;
    auto self = Self();
    Call("SSO:applysso", ApplySsoBody(record->m_uid),
         TokenSessionType(configuredSessionType(), record->m_token),
         [self](const platform::Value& a, const platform::Value&) { self->OnGetTokenResult(a); });
}

void ZavMessageSignInViewController::OnGetTokenResult(const platform::Value& answer) {
    const OneAccountAnswer read = ReadOneAccountAnswer(answer);
    if (read.errCode != 0) {
        Notice(read.errInfo);
        return;
    }
    if (!read.hasData) return;
    core::ZavUserInfo* record = user();
    if (read.first.cells == 0 || record == nullptr) return;
    record->m_token = read.first.value;
    RememberAccount(*record);
    SendLogin(LoginKind::kToken, std::string(), record->m_token,
              platform::Value(platform::Array{platform::Value(record->m_uid)}), true);
}

void ZavMessageSignInViewController::afterLoginSuccess() {
    if (bindMode()) bindWeiboOrQQ();
    if (m_env.rootIsWelcome && m_env.rootIsWelcome() && m_env.showLeftViewController)
        m_env.showLeftViewController(true);
}

void ZavMessageSignInViewController::bindWeiboOrQQ() {
    core::ZavUserInfo* record = user();
    SendSocialBinding(
        bWeibo, bQQ, bWx,
        TokenSessionType(configuredSessionType(), record ? record->m_token : std::string()));
}

}  // namespace account
