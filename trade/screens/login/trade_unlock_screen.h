// The unlock pop-up shown while trading is locked: the trade password of
// the main account, an unlock and a close button. Too many wrong passwords
// log every trade account out (the registry's limit).
#pragma once

#include <functional>
#include <memory>

#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/text_field.h"
#include "ui/view_controller.h"

namespace trade {

class TradeAccountRegistry;

class TradeUnlockScreen : public ui::ViewController {
public:
    struct Hooks {
        std::function<void()> onLockOK;
        std::function<void()> onLockQuit;
        // Gives the screen, when it is pushed, the skin's back button.
        std::function<void(ui::ViewController& screen)> styleBackButton;
    };

    TradeUnlockScreen(TradeAccountRegistry& registry, Hooks hooks, bool dark = false);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // At a desk: Escape is the close button, Return the unlock button.
    bool keyCommand(const ui::KeyEvent& key) override;
    // The form; centred at the top of the screen when the screen is pushed.
    ui::View* box() const { return m_box.get(); }

    ui::TextField* passwordField() const { return m_password.get(); }
    ui::Button* unlockButton() const { return m_unlock.get(); }
    ui::Button* closeButton() const { return m_close.get(); }
    // The last alert's message (empty when none was shown).
    const std::string& lastAlert() const { return m_lastAlert; }

private:
    void Submit();

    TradeAccountRegistry& m_registry;
    Hooks m_hooks;
    bool m_dark = false;
    std::shared_ptr<ui::View> m_box;
    std::shared_ptr<ui::Label> m_title;
    std::shared_ptr<ui::Label> m_account;
    std::shared_ptr<ui::TextField> m_password;
    std::shared_ptr<ui::Button> m_unlock;
    std::shared_ptr<ui::Button> m_close;
    std::shared_ptr<ui::AlertView> m_alert;
    std::string m_lastAlert;
};

}  // namespace trade
