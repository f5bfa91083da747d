#include "change_passwords_screen.h"

#include "frame_theme.h"
#include "profile_calls.h"
#include "remembered_account.h"
#include "ui/navigation_controller.h"
#include "user_info.h"

namespace account {

void ZavChangePasswordsViewController::viewDidLoad() {
    SetUpBar("修改密码", [this] { back(); });
    MakeTable();
}

void ZavChangePasswordsViewController::back() { PopScreen(); }

ui::TableViewCellPtr ZavChangePasswordsViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                             ui::IndexPath path) {
    ui::TableViewCellPtr cell = FormCell(table, path.row);
    if (cell->contentView().subviews().empty()) FillRow(cell->contentView(), path.row);
    return cell;
}

void ZavChangePasswordsViewController::FillRow(ui::View& content, int row) {
    const double W = view()->bounds().width() - 40;
    switch (row) {
        case 1:
            AddFieldRow(content, "passwords", m_oldpasswords, "请输入原密码", true, W - 25);
            break;
        case 2:
            AddFieldRow(content, "passwords", m_newpasswords, "请输入新密码", true, W - 25);
            break;
        case 3:
            AddFieldRow(content, "passwords", m_passwordsAgain, "请再次输入新密码", true, W - 25);
            break;
        case 5:
            m_okButton = MakeAccentButton("确  定", [this] { btnOKClick(); });
            m_okButton->setFrame(ui::Rect(20, 0, W, 45));
            content.addSubview(m_okButton);
            setDefaultButton(m_okButton);
            break;
        default:
            break;
    }
}

void ZavChangePasswordsViewController::btnOKClick() {
    auto text = [](const std::shared_ptr<ui::TextField>& f) {
        return f ? f->text() : std::string();
    };
    const std::string fresh = text(m_newpasswords), again = text(m_passwordsAgain);
    if (fresh.empty() || again.empty()) {
        ShowPrompt("密码有误，请重新输入");
        return;
    }
    if (fresh != again) {
        ShowPrompt("两次密码不一致");
        return;
    }
    core::ZavUserInfo* record = user();
    auto self = std::static_pointer_cast<ZavChangePasswordsViewController>(shared_from_this());
    Call("PUL.change_password",
         ChangePasswordBody(record ? record->m_uid : std::string(), fresh, text(m_oldpasswords)),
         configuredSessionType(), [self](const platform::Value& answer, const platform::Value&) {
             self->OnGetChangePasswordsResult(answer);
         });
}

void ZavChangePasswordsViewController::OnGetChangePasswordsResult(const platform::Value& answer) {
    if (!AcceptedTable(answer, "修改密码失败")) return;
    ShowPrompt("修改成功，请重新登陆");
    EndServerLogin();
    rememberAccount();
    PushScreen("ZavMessageLoginViewController", {});
}

void ZavChangePasswordsViewController::rememberAccount() {
    core::ZavUserInfo* record = user();
    if (record == nullptr) return;
    ForgetLogin(*record);
}

}  // namespace account
