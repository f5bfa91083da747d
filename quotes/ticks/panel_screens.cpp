// The client's screens of the stock page's panels: the full tick list and
// the price reminder screen.
#include "full_tick_screen.h"
#include "price_reminder_screen.h"

namespace quotes {

void RegisterStockPagePanelScreens(shell::ScreenRegistry& screens,
                                   core::ZAVCoreSDKDelegate& locator) {
    RegisterFullTickScreens(screens, locator);
    RegisterPriceReminderScreen(screens, locator);
}

}  // namespace quotes
