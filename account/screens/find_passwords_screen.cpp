#include "find_passwords_screen.h"

#include "frame_theme.h"
#include "profile_calls.h"
#include "service_context.h"
#include "ui/navigation_controller.h"
#include "user_info.h"

namespace account {

ZavFindPasswordsViewController::ZavFindPasswordsViewController(AccountEnv env)
    : AccountScreen(std::move(env)), m_countdown([this](bool enabled, const std::string& title) {
          if (!m_getCodeButton) return;
          m_getCodeButton->setEnabled(enabled);
          if (!title.empty())
              m_getCodeButton->setTitle(shell::DisplayText(title), ui::kControlStateNormal);
      }) {}

void ZavFindPasswordsViewController::viewDidLoad() {
    SetUpBar("找回密码", [this] { back(); });
    MakeTable();
}

void ZavFindPasswordsViewController::viewWillDisappear(bool) { m_countdown.Stop(); }

void ZavFindPasswordsViewController::back() { PopScreen(); }

ui::TableViewCellPtr ZavFindPasswordsViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                           ui::IndexPath path) {
    ui::TableViewCellPtr cell = FormCell(table, path.row);
    if (cell->contentView().subviews().empty()) FillRow(cell->contentView(), path.row);
    return cell;
}

void ZavFindPasswordsViewController::FillRow(ui::View& content, int row) {
    const double W = view()->bounds().width() - 40;
    switch (row) {
        case 1:
            AddFieldRow(content, "phonenum", m_phoneNumber, "请输入手机号", false, W - 25);
            m_phoneNumber->setKeyboardType(ui::KeyboardType::kNumberPad);
            break;
        case 2:
            AddFieldRow(content, "checkcode", m_checkCode, "请输入验证码", false, W - 125);
            m_getCodeButton =
                MakeAccentButton(CodeCountdown::kIdleTitle, [this] { getCodeClick(); });
            m_getCodeButton->setFrame(ui::Rect(W - 80, 5, 100, 35));
            content.addSubview(m_getCodeButton);
            break;
        case 3:
            AddFieldRow(content, "passwords", m_newpasswords, "请输入新密码", true, W - 25);
            break;
        case 4:
            AddFieldRow(content, "passwords", m_passwordsAgain, "请再次输入新密码", true, W - 25);
            break;
        case 6:
            m_okButton = MakeAccentButton("确  定", [this] { btnOKClick(); });
            m_okButton->setFrame(ui::Rect(20, 0, W, 45));
            content.addSubview(m_okButton);
            setDefaultButton(m_okButton);
            break;
        default:
            break;
    }
}

void ZavFindPasswordsViewController::getCodeClick() {
    Later(kCodeDebounceMillis,
          [this] { SendCodeRequest(m_countdown, m_phoneNumber.get(), "PUL.reset_password"); });
}

void ZavFindPasswordsViewController::btnOKClick() {
    auto text = [](const std::shared_ptr<ui::TextField>& f) {
        return f ? f->text() : std::string();
    };
    const std::string fresh = text(m_newpasswords), again = text(m_passwordsAgain);
    if (fresh.empty() || again.empty() || fresh != again) {
        ShowPrompt("密码有误，请重新输入");
        return;
    }
    const std::optional<std::string> number = FieldMobileNumber(m_phoneNumber.get());
    if (!number) return;
    const std::string phone = *number;
    core::ZavUserInfo* record = user();
    const int32_t type =
        TokenSessionType(configuredSessionType(), record ? record->m_token : std::string());
    auto self = std::static_pointer_cast<ZavFindPasswordsViewController>(shared_from_this());
    Call("PUL.reset_password",
         ResetPasswordBody(phone, fresh, text(m_checkCode), shell::VendorIdentifier()), type,
         [self, phone](const platform::Value& answer, const platform::Value&) {
             self->OnGetFindPasswordsResult(answer, phone);
         });
}

void ZavFindPasswordsViewController::OnGetFindPasswordsResult(const platform::Value& answer,
                                                              const std::string& phone) {
    const std::optional<OneAccountAnswer> read = AcceptedTable(answer, "出现错误");
    if (!read) return;
    ShowPrompt("找回成功，请用新密码登录");
    if (shell::ControllerCustomSetting* s = settings()) {
        s->bindphone = m_phoneNumber ? m_phoneNumber->text() : phone;
        // The account id of the first data row, where the answer has one.
        if (!read->first.value.empty()) s->ZAVID = read->first.value;
        s->flush();
    }
    PushScreen("ZavMessageLoginViewController", {});
}

}  // namespace account
