#include "gg_login_screen.h"

#include "frame_theme.h"
#include "runloop/run_loop.h"
#include "session_mgr_protocol.h"
#include "ui/alert_view.h"
#include "ui/navigation_controller.h"

namespace account {
namespace {

// The grey bands above and below the fields and behind the logged-in panel:
// the skin's grouped-table background, as the settings pages have it.
ui::Color BandColor() { return shell::SchemeColor("Setting", "BackColor"); }
ui::Color ButtonColor() { return ui::Color::FromBytes(82, 142, 215); }

void ShowError(const std::string& message) {
    auto alert = std::make_shared<ui::AlertView>(shell::DisplayText("错误"), message, nullptr,
                                                 shell::DisplayText("取消"));
    alert->show();
}

}  // namespace

GGLoginViewController::GGLoginViewController(AccountEnv env,
                                             std::shared_ptr<Level2ConnectMgr> manager)
    : AccountScreen(std::move(env)), m_cMgr(std::move(manager)) {}

GGLoginViewController::~GGLoginViewController() { platform::RunLoop::Main().CancelDelayed(this); }

void GGLoginViewController::viewDidLoad() {
    SetUpBar("登录", [this] {
        if (ui::NavigationController* nav = navigationController())
            nav->popViewControllerAnimated(true);
    });
    MakeTable();
    view()->setBackgroundColor(TableBack());
    m_tableView->setBackgroundColor(BandColor());
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::kSingleLine);
    m_tableView->setSeparatorColor(shell::SchemeColor("Default", "DivideColor"));

    const double W = view()->bounds().width();
    m_textFieldZH = MakeField("请输入账号", false);
    m_textFieldZH->setFrame(ui::Rect(70, 0, W - 80, 44));
    m_textFieldMM = MakeField("请输入6-30位字符", true);
    m_textFieldMM->setFrame(ui::Rect(70, 0, W - 80, 44));
    m_loginBtn = std::make_shared<ui::Button>(ui::Rect(20, 30, W - 40, 44));
    m_loginBtn->setBackgroundColor(ButtonColor());
    m_loginBtn->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
    m_loginBtn->setTitle(shell::DisplayText("登录"), ui::kControlStateNormal);
    m_loginBtn->setCornerRadius(3);
    m_loginBtn->addTarget([this](ui::Button&) { ggLogin(); }, ui::kControlEventTouchUpInside);

    m_showview = std::make_shared<ui::View>(view()->bounds());
    m_showview->setAutoresizingMask(ui::kAutoresizingFlexibleWidth |
                                    ui::kAutoresizingFlexibleHeight);
    m_showview->setBackgroundColor(BandColor());
    m_showview->setHidden(true);
    m_showaccount = std::make_shared<ui::Label>();
    m_showaccount->setFrame(ui::Rect(20, 10, W - 40, 34));
    m_showaccount->setFont(ui::Font::SystemFont(15));
    m_showaccount->setTextAlignment(ui::TextAlignment::kCenter);
    m_showaccount->setTextColor(TableText());
    m_showaccount->setText(shell::DisplayText("当前登陆账号:"));
    m_showview->addSubview(m_showaccount);
    m_quitBtn = std::make_shared<ui::Button>(ui::Rect(20, 54, W - 40, 44));
    m_quitBtn->setBackgroundColor(ButtonColor());
    m_quitBtn->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
    m_quitBtn->setTitle(shell::DisplayText("退出登陆"), ui::kControlStateNormal);
    m_quitBtn->setCornerRadius(3);
    m_quitBtn->addTarget([this](ui::Button&) { ggQuit(); }, ui::kControlEventTouchUpInside);
    m_showview->addSubview(m_quitBtn);
    view()->addSubview(m_showview);
    ChangeMode();
}

void GGLoginViewController::SetButton(bool enabled, const std::string& title) {
    m_loginBtn->setEnabled(enabled);
    m_loginBtn->setTitle(shell::DisplayText(title), ui::kControlStateNormal);
}

void GGLoginViewController::ChangeMode() {
    if (m_cMgr->NeedConnect()) {
        m_cMgr->ConnectLevel2Host();
        SetButton(false, "正在连接主站，请稍后...");
        showLoginTable();
    } else if (m_cMgr->NeedManualLogin()) {
        SetButton(true, "登录");
        showLoginTable();
    } else if (m_cMgr->isTokenLogining()) {
        SetButton(false, "自动登陆");
        showLoginTable();
    } else if (m_cMgr->isTokenLogined()) {
        m_showaccount->setText(shell::DisplayText("当前登陆账号:") + m_cMgr->inputZH());
        showView();
    } else if (m_cMgr->isConnecting()) {
        SetButton(false, "正在连接主站，请稍后...");
        showLoginTable();
    }
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::RunLoop::Main().PostDelayed(
        kRefreshMillis,
        [weak] {
            if (auto self = std::dynamic_pointer_cast<GGLoginViewController>(weak.lock()))
                self->ChangeMode();
        },
        this);
}

void GGLoginViewController::showView() {
    m_showview->setHidden(false);
    m_tableView->setHidden(true);
    dismissKeyboard();
}

void GGLoginViewController::showLoginTable() {
    m_showview->setHidden(true);
    m_tableView->setHidden(false);
}

void GGLoginViewController::dismissKeyboard() {
    m_textFieldZH->resignFirstResponder();
    m_textFieldMM->resignFirstResponder();
}

ui::TableViewCellPtr GGLoginViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                  ui::IndexPath path) {
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("LoginKwVCCell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>("LoginKwVCCell");
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    // Rebuilt each time it is served.
    while (!cell->contentView().subviews().empty())
        cell->contentView().subviews().back()->removeFromSuperview();
    switch (path.row) {
        case 0:
        case 3:
            cell->setBackgroundColor(BandColor());
            if (path.row == 3) cell->contentView().addSubview(m_loginBtn);
            break;
        case 1:
        case 2: {
            cell->setBackgroundColor(TableBack());
            auto label = std::make_shared<ui::Label>();
            label->setFrame(ui::Rect(15, 0, 55, 44));
            label->setText(shell::DisplayText(path.row == 1 ? "账号" : "密码"));
            label->setFont(ui::Font::SystemFont(16));
            label->setTextColor(TableText());
            cell->contentView().addSubview(label);
            if (path.row == 1 && !m_cMgr->inputZH().empty() && m_textFieldZH->text().empty())
                m_textFieldZH->setText(m_cMgr->inputZH());
            cell->contentView().addSubview(path.row == 1 ? m_textFieldZH : m_textFieldMM);
            break;
        }
    }
    return cell;
}

void GGLoginViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row == 0 || path.row == 3) dismissKeyboard();
}

void GGLoginViewController::ggLogin() {
    if (m_textFieldZH->text().empty()) {
        m_textFieldZH->becomeFirstResponder();
        return;
    }
    if (m_textFieldMM->text().empty()) {
        m_textFieldMM->becomeFirstResponder();
        return;
    }
    sendLogin();
}

void GGLoginViewController::sendLogin() {
    SessionMgrProtocol* pBridge = bridge();
    if (pBridge == nullptr) return;
    const std::string account = m_textFieldZH->text();
    // The password goes protected in the dataset and nowhere else.
    std::optional<std::string> text = HKLoginRequest(
        {account, std::nullopt, m_textFieldMM->text(), m_cMgr->MachineInfo(account)}, *pBridge);
    if (!text) return;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    pBridge->CallKwL(
        "ACL.checkuser", *text, Level2ConnectMgr::kSessionType,
        AnswerRecord([weak](const platform::Value& answer, const platform::Value&) {
            if (auto self = std::dynamic_pointer_cast<GGLoginViewController>(weak.lock()))
                self->OnRelGGLogin(answer);
        }));
}

void GGLoginViewController::OnRelGGLogin(const platform::Value& answer) {
    m_loginBtn->setEnabled(true);
    const HKLoginAnswer a = ReadHKLoginAnswer(answer);
    if (!a.delivered) return;
    if (a.returnNo != 0) {
        ShowError(shell::DisplayText("实时港股登陆失败:") + a.errInfo);
        return;
    }
    if (!a.realTime()) {
        ShowError(shell::DisplayText("此账号没有实时港股权限"));
        return;
    }
    if (locator()) locator()->SetGgL2Hqflag(true);
    if (a.token) m_cMgr->setToken(*a.token);
    if (m_cMgr->inputZH().empty()) m_cMgr->setInputZH(m_textFieldZH->text());
    m_cMgr->SetLoginSuccess(m_cMgr->inputZH(), m_cMgr->token());
    m_showaccount->setText(shell::DisplayText("当前登陆账号:") + m_cMgr->inputZH());
    ShowPrompt("实时港股登陆成功");
    m_loginBtn->setTitle(shell::DisplayText("实时港股已登陆"), ui::kControlStateNormal);
    showView();
}

void GGLoginViewController::ggQuit() {
    m_cMgr->setToken("");
    m_cMgr->setInputZH("");
    m_cMgr->FlushAccount();
    if (SessionMgrProtocol* pBridge = bridge()) pBridge->HQ2Quit();
    m_cMgr->ConnectLevel2Host();
    SetButton(false, "正在连接主站，请稍后...");
    showLoginTable();
}

}  // namespace account
