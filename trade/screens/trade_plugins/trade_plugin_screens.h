// The margin and fund screens in the client's table of screens, each under
// its class name. A route's parameters: "gnname" (title), "hostType",
// "param2" (the menu's dictionary), "MMType" and "YzType" (numbers).
#pragma once

#include <functional>
#include <memory>

namespace shell {
class ScreenRegistry;
}
namespace core {
class ZAVCoreSDKDelegate;
}

namespace trade {

class TradeAccountRegistry;
class EGetData;

// The locator and the registry must outlive the table.
void RegisterTradePluginScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                                TradeAccountRegistry& registry);

// The margin and fund screens and the multi-account manager together, as the
// client registers them. data: the classic trade data object.
void RegisterTradeToolScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                              TradeAccountRegistry& registry,
                              std::function<std::shared_ptr<EGetData>()> data);

}  // namespace trade
