#include "price_reminder_screen.h"

#include "alert_settings_screen.h"

#include "colour_info.h"
#include "nav_bar_kit.h"
#include "page_style.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"

namespace quotes {

ZavPriceReminderController::ZavPriceReminderController(core::ZAVCoreSDKDelegate& locator,
                                                       const shell::ScreenRegistry& screens,
                                                       const platform::Dictionary& security)
    : m_locator(locator),
      m_screens(screens),
      m_code(security["ZQCODE"].StringValue()),
      m_name(security["ZQNAME"].StringValue()) {
    m_reminders = std::make_unique<PriceReminders>(
        locator, m_code, int32_t(security["ZQSETCODE"].IntValue()), m_name);
    m_reminders->reloadMenu = [this] { ShowRow(); };
    m_reminders->openSettings = [this](const std::string& code, const std::string& name,
                                       int32_t setcode) {
        shell::ScreenRequest request;
        request.key = kAlertSettingsScreenKey;
        request.params.Set("stockCode", code);
        request.params.Set("stockName", name);
        request.params.Set("setCode", platform::Value(int(setcode)));
        auto settings = m_screens.Make(request);
        if (!settings || !navigationController()) return;
        settings->setHidesBottomBarWhenPushed(true);
        navigationController()->pushViewController(settings, true);
    };
    setTitle("提醒");
}

void ZavPriceReminderController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const auto colours = m_locator.GetColorInfo();
    const ui::Color back = shell::TableColour(colours.get(), core::ColourProperty::table_BackColor,
                                              ui::Color::White());
    const ui::Color text = shell::TableColour(colours.get(), core::ColourProperty::table_TextColor,
                                              ui::Color::Black());
    view()->setBackgroundColor(back);
    shell::navitem::setSkinBackButton(navigationItem(), m_locator, [this] {
        if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
    });
    const double W = view()->bounds().width();
    m_title = std::make_shared<ui::Label>(ui::Rect{15, 12, W - 30, 30});
    m_title->setText(m_name.empty() ? m_code : m_name + "  " + m_code);
    m_title->setTextColor(text);
    m_title->setFont(ui::Font::BoldSystemFont(17));
    view()->addSubview(m_title);
    m_row = ui::MakeView<ui::Button>(ui::Rect{0, 54, W, 48});
    m_row->setTitleColor(text, ui::kControlStateNormal);
    m_row->setTitleFont(ui::Font::SystemFont(16));
    m_row->addTarget([this](ui::Button&) { m_reminders->buttonRemind(); },
                     ui::kControlEventTouchUpInside);
    view()->addSubview(m_row);
    ShowRow();
}

void ZavPriceReminderController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    m_reminders->getRemindStatus();
}

void ZavPriceReminderController::ShowRow() {
    if (!m_row) return;
    const std::string title = m_reminders->RowTitle();
    m_row->setTitle(core::ZavUtil::F(title).value_or(title), ui::kControlStateNormal);
    // The icon stands 20 points square beside the row's title.
    ui::ImagePtr icon = m_locator.GetZavSkinImg(m_reminders->RowIcon());
    if (icon)
        if (ui::ImagePtr fitted = ui::ScaledImage(*icon, {20, 20}, ui::Image::ScreenScale()))
            icon = fitted;
    m_row->setImage(icon, ui::kControlStateNormal);
}

void RegisterPriceReminderScreen(shell::ScreenRegistry& screens,
                                 core::ZAVCoreSDKDelegate& locator) {
    RegisterAlertSettingsScreen(screens, locator);
    screens.Register(
        kPriceReminderScreenKey, [&locator, &screens](const shell::ScreenRequest& request) {
            if (request.params["ZQCODE"].StringValue().empty())
                return std::shared_ptr<ui::ViewController>();
            return std::shared_ptr<ui::ViewController>(
                std::make_shared<ZavPriceReminderController>(locator, screens, request.params));
        });
}

}  // namespace quotes
