// The trade security pickers in the client's table of screens. The buy/sell
// screen embeds them itself; the table makes one by its class-name key with
// the route parameters "hostType", "buysellflag", "stockType" and
// "menuHeight" (all numbers, 0 when absent).
#pragma once

namespace shell {
class ScreenRegistry;
}
namespace core {
class ZAVCoreSDKDelegate;
}

namespace trade {

class TradeAccountRegistry;

constexpr char kTradeCodeSearchKey[] = "VovUruroSearchController";
constexpr char kCreditBuySearchKey[] = "ZavCreditBuySearchVC";

// The locator and the registry must outlive the table.
void RegisterTradeSearchScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                                TradeAccountRegistry& registry);

}  // namespace trade
