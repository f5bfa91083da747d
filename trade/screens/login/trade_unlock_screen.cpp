#include "trade_unlock_screen.h"

#include <algorithm>

#include "login_palette.h"
#include "trade_account_registry.h"
#include "ui/navigation_controller.h"

namespace trade {

TradeUnlockScreen::TradeUnlockScreen(TradeAccountRegistry& registry, Hooks hooks, bool dark)
    : m_registry(registry), m_hooks(std::move(hooks)), m_dark(dark) {}

void TradeUnlockScreen::viewDidLoad() {
    if (m_hooks.styleBackButton) m_hooks.styleBackButton(*this);
    const LoginPalette p = LoginPalette::ForSkin(m_dark);
    ui::View* root = view();
    root->setBackgroundColor(p.back);
    root->setFrame(ui::Rect(0, 0, 300, 190));
    m_title = std::make_shared<ui::Label>();
    m_title->setText("交易已锁定");
    m_title->setFont(ui::Font::BoldSystemFont(17));
    m_title->setTextAlignment(ui::TextAlignment::kCenter);
    m_title->setTextColor(p.text);
    m_title->setFrame(ui::Rect(12, 12, 276, 30));
    m_account = std::make_shared<ui::Label>();
    ClientInfoRef main = m_registry.GetMainClientInfo();
    m_account->setText("账号：" + (main ? main->inputsave.account : std::string()));
    m_account->setTextColor(p.note);
    m_account->setFrame(ui::Rect(12, 48, 276, 26));
    m_password = std::make_shared<ui::TextField>();
    m_password->setPlaceholder("请输入交易密码");
    m_password->setSecureTextEntry(true);
    m_password->setKeyboardType(ui::KeyboardType::kNumberPad);
    m_password->setBackgroundColor(p.field);
    m_password->setTextColor(p.text);
    m_password->setFrame(ui::Rect(12, 82, 276, 36));
    m_close = std::make_shared<ui::Button>();
    m_close->setTitle("关闭", ui::kControlStateNormal);
    m_close->setTitleColor(p.text, ui::kControlStateNormal);
    m_close->setBackgroundColor(p.button);
    m_close->setFrame(ui::Rect(12, 134, 132, 40));
    m_close->addTarget(
        [this](ui::Button&) {
            if (m_hooks.onLockQuit) m_hooks.onLockQuit();
        },
        ui::kControlEventTouchUpInside);
    m_unlock = std::make_shared<ui::Button>();
    m_unlock->setTitle("解锁", ui::kControlStateNormal);
    m_unlock->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
    m_unlock->setBackgroundColor(p.accent);
    m_unlock->setFrame(ui::Rect(156, 134, 132, 40));
    m_unlock->addTarget([this](ui::Button&) { Submit(); }, ui::kControlEventTouchUpInside);
    // The form in a box of its own: a pushed screen centres it.
    m_box = std::make_shared<ui::View>(ui::Rect(0, 0, 300, 190));
    m_box->setBackgroundColor(p.back);
    root->addSubview(m_box);
    for (const ui::ViewPtr& v :
         std::vector<ui::ViewPtr>{m_title, m_account, m_password, m_close, m_unlock})
        m_box->addSubview(v);
}

void TradeUnlockScreen::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    if (!m_box) return;
    const double width = view()->bounds().width();
    // A pop-up presented from a page of a navigation stack has a navigation
    // controller too; only a pushed form is its child.
    const bool pushed = dynamic_cast<ui::NavigationController*>(parentViewController()) != nullptr;
    m_box->setFrame(
        ui::Rect(pushed ? std::max(0.0, (width - 300) / 2) : 0, pushed ? 12 : 0, 300, 190));
}

void TradeUnlockScreen::Submit() {
    // The typed password goes straight to the comparison and is cleared
    // from the field whatever the outcome.
    const UnlockResult result = m_registry.UnLock(m_password->text());
    m_password->setText("");
    switch (result) {
        case UnlockResult::kUnlocked:
            if (m_hooks.onLockOK) m_hooks.onLockOK();
            return;
        case UnlockResult::kWrongPassword:
            m_lastAlert = "交易密码错误，请重新输入";
            break;
        case UnlockResult::kLoggedOut:
            m_lastAlert = "交易密码错误次数过多，已退出全部交易账户";
            if (m_hooks.onLockQuit) m_hooks.onLockQuit();
            break;
    }
    m_alert = std::make_shared<ui::AlertView>("提示", m_lastAlert, nullptr, "确定");
    m_alert->show();
}

bool TradeUnlockScreen::keyCommand(const ui::KeyEvent& key) {
    if (key.modifiers != ui::kModifierNone) return false;
    if (key.code == ui::KeyCode::kEscape) return ui::PressButton(m_close.get());
    if (key.code == ui::KeyCode::kReturn) return ui::PressButton(m_unlock.get());
    return false;
}

}  // namespace trade
