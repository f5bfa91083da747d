#include "phone_verify_screen.h"

#include "frame_theme.h"
#include "runloop/run_loop.h"
#include "service_context.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "user_info.h"

namespace account {

ZavBaseSignInViewController::ZavBaseSignInViewController(AccountEnv env)
    : AccountScreen(std::move(env)), m_countdown([this](bool enabled, const std::string& title) {
          if (!m_getCodeButton) return;
          m_getCodeButton->setEnabled(enabled);
          if (!title.empty())
              m_getCodeButton->setTitle(shell::DisplayText(title), ui::kControlStateNormal);
      }) {
    m_bShowQuickSignIn = BrokerSetting("VERIFY02") == "UP";
}

int32_t ZavBaseSignInViewController::WaitSeconds() const {
    const shell::ControllerCustomSetting* s = settings();
    return s ? int32_t(s->waityzmSec) : CodeCountdown::kDefaultSeconds;
}

void ZavBaseSignInViewController::viewDidLoad() {
    SetUpBar("手动验证", [this] { back(); });
    MakeTable();
}

void ZavBaseSignInViewController::viewWillDisappear(bool) { m_countdown.Stop(); }

void ZavBaseSignInViewController::Perform(const std::string& operation) {
    if (operation == "successMessage") successMessage();
}

ui::TableViewCellPtr ZavBaseSignInViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                        ui::IndexPath path) {
    ui::TableViewCellPtr cell = FormCell(table, path.row);
    if (cell->contentView().subviews().empty()) FillRow(cell->contentView(), path.row);
    return cell;
}

void ZavBaseSignInViewController::FillRow(ui::View& content, int row) {
    const double W = view()->bounds().width() - 40;
    const ui::Color line = shell::SchemeColor("TradeLogin", "LinePhone");
    const ui::Color button = shell::SchemeColor("TradeLogin", "BtnPhone");
    const ui::Color buttonText = shell::SchemeColor("TradeLogin", "BtnTxtPhone");
    auto styled = [&](std::shared_ptr<ui::Button> b) {
        b->setBackgroundColor(button);
        b->setTitleColor(buttonText, ui::kControlStateNormal);
        return b;
    };
    switch (row) {
        case 1:
            AddIcon(content, "phonenum");
            if (!m_phoneNumber) m_phoneNumber = MakeField("请输入手机号", false);
            m_phoneNumber->setKeyboardType(ui::KeyboardType::kNumberPad);
            m_phoneNumber->setFrame(ui::Rect(45, 0, W - 25, 45));
            content.addSubview(m_phoneNumber);
            AddLine(content, ui::Rect(20, 44, W, 1), line);
            break;
        case 2:
            AddIcon(content, "checkcode");
            if (!m_checkCode) m_checkCode = MakeField("请输入验证码", false);
            m_checkCode->setKeyboardType(ui::KeyboardType::kNumberPad);
            m_checkCode->setFrame(ui::Rect(45, 0, W - 125, 45));
            content.addSubview(m_checkCode);
            m_getCodeButton =
                styled(MakeAccentButton(CodeCountdown::kIdleTitle, [this] { getCodeClick(); }));
            m_getCodeButton->setFrame(ui::Rect(W - 80, 5, 100, 35));
            content.addSubview(m_getCodeButton);
            AddLine(content, ui::Rect(20, 44, W, 1), line);
            break;
        case 4: {
            m_signInButton = styled(MakeAccentButton("验  证", [this] { btnSigninClick(); }));
            m_signInButton->setFrame(ui::Rect(20, 0, W, 45));
            content.addSubview(m_signInButton);
            setDefaultButton(m_signInButton);
            m_activity = std::make_shared<ui::ActivityIndicator>();
            m_activity->setHidesWhenStopped(true);
            m_activity->setFrame(ui::Rect(20 + W / 2 - 15, 7.5, 30, 30));
            content.addSubview(m_activity);
            auto notice = std::make_shared<ui::Label>();
            notice->setFrame(ui::Rect(20, 55, W, 40));
            notice->setNumberOfLines(2);
            notice->setTextColor(TableText());
            notice->setFont(ui::Font::SystemFont(view()->bounds().width() > 320 ? 15 : 12));
            std::string text = BrokerSetting("CHECKPHONETOAST", IXTextEncoding::kGb18030);
            if (text.empty()) text = "为了您的账户安全，首次登陆请使用手机号注册认证";
            notice->setText(shell::DisplayText(text));
            content.addSubview(notice);
            if (m_bShowQuickSignIn) {
                auto quick = std::make_shared<ui::Button>(ui::Rect(20, 95, W, 20));
                quick->setTitle(shell::DisplayText("验证不成功？尝试一键验证>"),
                                ui::kControlStateNormal);
                quick->setTitleColor(AccentColor(), ui::kControlStateNormal);
                quick->setTitleFont(ui::Font::SystemFont(17));
                quick->addTarget([this](ui::Button&) { btnQuickRegisterClick(); },
                                 ui::kControlEventTouchUpInside);
                content.addSubview(quick);
            }
            break;
        }
        default:
            break;
    }
}

void ZavBaseSignInViewController::back() {
    if (bRegisterFromTrade && m_env.signInQuit) m_env.signInQuit();
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void ZavBaseSignInViewController::btnQuickRegisterClick() {
    if (!m_bShowQuickSignIn) return;
    PushPassingDelegate("ZavQuickRegisterViewController", {{"bFromTrade", true}});
}

void ZavBaseSignInViewController::getCodeClick() {
    const std::optional<std::string> phone = FieldMobileNumber(m_phoneNumber.get());
    if (!phone) return;
    Later(kCodeDebounceMillis, [this, number = *phone] { SendCode(number); });
}

// The countdown and the notice only for a request that went out.
void ZavBaseSignInViewController::SendCode(const std::string& phone) {
    if (Call("PUL.new_yzm", NewCodeBody(phone, "PUL.register_account.1"), kQuoteSession,
             NoticeFailure()) != 1) {
        Notice("获取验证码失败!");
        return;
    }
    m_countdown.Start(WaitSeconds());
    ShowFlash("短信已发送，请注意查收");
}

void ZavBaseSignInViewController::btnSigninClick() {
    const std::optional<std::string> phone = FieldMobileNumber(m_phoneNumber.get());
    if (!phone) return;
    if (ui::TextField* first = ui::TextField::FirstResponder()) first->resignFirstResponder();
    if (m_signInButton) m_signInButton->setEnabled(false);
    if (m_activity) m_activity->startAnimating();
    auto self = std::static_pointer_cast<ZavBaseSignInViewController>(shared_from_this());
    Call("PUL.register_account",
         RegisterBody(*phone, std::string(), m_checkCode ? m_checkCode->text() : std::string(),
                      shell::VendorIdentifier(), true),
         kQuoteSession, [self](const platform::Value& answer, const platform::Value&) {
             self->OnGetSignInResult(answer);
         });
}

void ZavBaseSignInViewController::OnGetSignInResult(const platform::Value& answer) {
    if (m_activity) m_activity->stopAnimating();
    auto fail = [this](const std::string& message) {
        if (!message.empty()) ShowPrompt(message);
        if (m_signInButton) m_signInButton->setEnabled(true);
    };
    const OneAccountAnswer read = ReadOneAccountAnswer(answer);
    if (read.errCode != 0) {
        Notice(read.errInfo);
        fail(std::string());
        return;
    }
    if (!read.hasData) return;
    if (!read.readable || read.status.cells <= 2) {
        fail("注册失败");
        return;
    }
    if (read.status.codeValue != 0) {
        fail("验证码错误，请重新输入");
        return;
    }
    shell::ControllerCustomSetting* s = settings();
    core::ZavUserInfo* record = user();
    if (loginType() == 2 && s && record) {
        s->bindphone = record->m_uid;
        s->ZAVID = record->m_zavid;
        s->flush();
        successMessage();
        return;
    }
    const std::string& token = read.status.token;
    if (token.empty()) return;
    SendLogin(LoginKind::kSmsCode, m_phoneNumber ? m_phoneNumber->text() : std::string(), token,
              platform::Value(platform::Array{platform::Value("1")}));
}

void ZavBaseSignInViewController::successMessage() {
    if (!bRegisterFromTrade || !m_env.signInOK) return;
    m_env.signInOK();
    ShowFlash("验证成功");
}

}  // namespace account
