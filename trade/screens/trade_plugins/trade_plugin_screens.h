// The margin and fund screens in the client's table of screens, each under
// its class name. A route's parameters: "gnname" (title), "hostType",
// "param2" (the menu's dictionary), "MMType" and "YzType" (numbers).
#pragma once

namespace shell {
class ScreenRegistry;
}
namespace core {
class ZAVCoreSDKDelegate;
}

namespace trade {

class TradeAccountRegistry;

// The locator and the registry must outlive the table.
void RegisterTradePluginScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                                TradeAccountRegistry& registry);

}  // namespace trade
