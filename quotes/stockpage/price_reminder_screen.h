// A security's reminder row on a screen of its own: the security's name
// and code over the row "添加提醒" or "取消提醒" with its icon. Choosing the
// row opens the alert settings screen (when the client has one) or cancels
// the reminder; the state is refreshed each time the screen appears.
#pragma once

#include <memory>

#include "price_reminders.h"
#include "screen_registry.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/view_controller.h"

namespace quotes {

inline constexpr char kPriceReminderScreenKey[] = "ZavPriceReminderController";
inline constexpr char kAlertSettingsScreenKey[] = "ZavStockNotificationDetailViewController";

class ZavPriceReminderController : public ui::ViewController {
public:
    ZavPriceReminderController(core::ZAVCoreSDKDelegate& locator,
                               const shell::ScreenRegistry& screens,
                               const platform::Dictionary& security);
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    PriceReminders& reminders() { return *m_reminders; }
    ui::Button& row() const { return *m_row; }

private:
    void ShowRow();

    core::ZAVCoreSDKDelegate& m_locator;
    const shell::ScreenRegistry& m_screens;
    std::string m_code, m_name;
    std::unique_ptr<PriceReminders> m_reminders;
    std::shared_ptr<ui::Label> m_title;
    std::shared_ptr<ui::Button> m_row;
};

// Registers the screen (parameters "ZQCODE", "ZQNAME", "ZQSETCODE").
void RegisterPriceReminderScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator);

}  // namespace quotes
