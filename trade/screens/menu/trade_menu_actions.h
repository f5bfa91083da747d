// The rules behind the trade menu's actions, apart from the screens: which
// buy/sell container a menu code opens (the margin repayment screens' data
// carried in the name: margin_repayment_name.h), and where a tool item
// opens the trade home.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "margin_repayment_name.h"
#include "trade_screen_services.h"
#include "ui_layout_model.h"
#include "value/value.h"

namespace trade {

// The buy/sell container of a menu code with its name (the title, or the
// security code for "TM_GGTRADE_BUY" and "TM_GGTRADE_SELL") on a menu of
// the host type; nothing for codes that open no container.
std::optional<BuySellRequest> ContainerForCode(const std::string& code, const std::string& name,
                                               uint32_t hostType);

// What a menu code (menu ids 0 and 9998) opens, behind the gates: a screen
// of the trade screen factory (asked with the name, the code and the extra
// parameters given here), the bank-securities transfer tabs, a buy/sell
// container, or nothing (a margin repayment code whose name does not hold
// its five parts).
struct CodeAction {
    enum class Kind { kFactory, kTransferTabs, kContainer, kNothing };
    Kind kind = Kind::kNothing;
    std::string factoryName;
    std::string factoryCode;
    std::optional<platform::Dictionary> extra;
    BuySellRequest container;
    uint32_t dyhFlag = 0;
};
CodeAction ActionOfCode(const std::string& code, const std::string& name, uint32_t hostType);

// The tab a tool item opens the trade home on, and the stock type it
// gives the home's containers (unset: the home's default).
struct HomeOpening {
    std::string initItemID;
    std::optional<int32_t> stockType;
};
HomeOpening HomeOpeningForTool(const shell::ZavItemInfo& item);

}  // namespace trade
