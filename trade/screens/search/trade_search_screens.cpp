#include "trade_search_screens.h"

#include "credit_buy_search_screen.h"
#include "screen_registry.h"
#include "trade_account_registry.h"
#include "trade_code_search_screen.h"

namespace trade {
namespace {

TradeSearchSettings SettingsOf(const platform::Dictionary& params) {
    auto number = [&](const char* key) {
        const int64_t v = params[key].IntegerValue();
        return v < 0 ? 0u : unsigned(v);
    };
    TradeSearchSettings s;
    s.hostType = number("hostType");
    s.buysellflag = number("buysellflag") == 1 ? 1 : 0;
    s.stockType = number("stockType");
    s.menuHeight = number("menuHeight");
    return s;
}

}  // namespace

void RegisterTradeSearchScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                                TradeAccountRegistry& registry) {
    screens.Register(
        kTradeCodeSearchKey, [&locator, &registry](const shell::ScreenRequest& request) {
            auto screen = std::make_shared<TradeCodeSearchScreen>(locator, registry,
                                                                  SettingsOf(request.params));
            screen->search().onTradeActivity = [&registry] { registry.FlushTradeLockTime(); };
            return screen;
        });
    screens.Register(kCreditBuySearchKey,
                     [&locator, &registry](const shell::ScreenRequest& request) {
                         auto screen = std::make_shared<CreditBuySearchScreen>(
                             locator, registry, SettingsOf(request.params));
                         screen->onTradeActivity = [&registry] { registry.FlushTradeLockTime(); };
                         return screen;
                     });
}

}  // namespace trade
