#include "alert_screens.h"

#include "screen_registry.h"
#include "zav_stock_remind_list_view_controller.h"
#include "zav_subscribe_and_notification_view_controller.h"
#include "zav_subscribe_zx_view_controller.h"

namespace messages {

void RegisterAlertScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator) {
    const shell::ScreenRegistry* table = &screens;
    screens.Register(kSubscriptionSettingsKey, [&locator, table](const shell::ScreenRequest&) {
        return std::make_shared<ZavSubscribeAndNotificatioViewController>(locator, *table);
    });
    screens.Register(kColumnSubscriptionsKey, [&locator](const shell::ScreenRequest&) {
        return std::make_shared<ZavSubscribeZXViewController>(locator);
    });
    screens.Register(kStockRemindListKey, [&locator, table](const shell::ScreenRequest&) {
        return std::make_shared<ZavStockRemindListViewController>(locator, *table);
    });
}

}  // namespace messages
