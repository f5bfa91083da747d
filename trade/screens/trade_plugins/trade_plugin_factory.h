// Turns a trade menu code ("TM_MQHK", ...) into its margin or fund screen:
// chooses the class, sets the title and hands over the host type and the
// menu's parameters in the order each screen needs them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "trade_function_screen.h"

namespace trade {

class VovUruroPluginPlus_V2 {
public:
    VovUruroPluginPlus_V2() = delete;

    // name: the menu item's caption (none counts as empty); param: the menu
    // code, compared exactly; param2: the menu's parameters, passed on
    // unchanged. Nothing for a code outside the table. The screens take the
    // account of the host type from the registry.
    static std::shared_ptr<ZavTradeFunctionScreen> CreateTradePluginPlusController(
        const std::optional<std::string>& name, std::string_view param,
        core::ZAVCoreSDKDelegate* delegate, uint64_t hostType,
        const std::optional<platform::Dictionary>& param2,
        TradeAccountRegistry& registry = TradeAccountRegistry::Shared());
};

}  // namespace trade
