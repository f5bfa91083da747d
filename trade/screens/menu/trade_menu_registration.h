// The trade area's screens in the client's table of screens: the trade
// menu of each trade tab, the trade home, the tool page, the transfer tabs
// and, where no other part of the client has registered them, the trade
// page screen and simple stand-ins for the phone-verification, one-key
// registration and news-list screens the menu opens.
#pragma once

#include <functional>
#include <string>

#include "trade_screen_services.h"
#include "ui_layout_model.h"

namespace shell {
class ScreenRegistry;
}

namespace trade {

class WebTradeAccounts;

struct TradeMenuScreensOptions {
    // None is held; each must outlive the table.
    core::ZAVCoreSDKDelegate* locator = nullptr;
    TradeAccountRegistry* registry = nullptr;
    const shell::FrameConfigInfo* layout = nullptr;
    // The page frame's gate, looked up when a screen is made.
    std::function<shell::TradeHandOver*()> gate;
    // The order-entry screen factory (see TradeScreenServices).
    decltype(TradeScreenServices::factory) factory;
    // The accounts the trade pages act on, and the web application's folder.
    WebTradeAccounts* webAccounts = nullptr;
    std::string webAppRoot;
};

void RegisterTradeMenuScreens(shell::ScreenRegistry& screens, TradeMenuScreensOptions options);

// A layout item by its ID among the frame items and their descendants.
shell::ZavItemPtr FindLayoutItem(const shell::FrameConfigInfo& layout, const std::string& itemID);

}  // namespace trade
