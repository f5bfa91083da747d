// What the trade area's screens (menu, trade home, tool page, transfer
// tabs) are made with, and the helpers they share: the trade web page and
// the buy/sell container made through the client's table of screens, the
// title view of a pushed trade screen (its title over the active account)
// and its back button.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/view_controller.h"
#include "value/value.h"

namespace core {
class ZAVCoreSDKDelegate;
}
namespace shell {
class FrameConfigInfo;
class ScreenRegistry;
class TradeHandOver;
}  // namespace shell

namespace trade {

class TradeAccountRegistry;
class TradeWebViewDelegate;

// The class-name keys of the trade area's screens.
constexpr char kTradeMenuScreenKey[] = "VovUruroMenuViewController";
constexpr char kTradeHomeScreenKey[] = "VovUruroMainViewController";
constexpr char kTradeToolScreenKey[] = "VovUruroToolViewController";
constexpr char kTransferTabsScreenKey[] = "VovUruroYZZZViewController";
constexpr char kTradeWebPageScreenKey[] = "VovUruroWebViewController";
constexpr char kBuySellContainerKey[] = "ZavBuySellViewController";
constexpr char kNewsListScreenKey[] = "ZavZXListViewController";

struct TradeScreenServices {
    // None is held; each must outlive the screens.
    core::ZAVCoreSDKDelegate* locator = nullptr;
    TradeAccountRegistry* registry = nullptr;
    const shell::ScreenRegistry* screens = nullptr;
    const shell::FrameConfigInfo* layout = nullptr;
    // The page frame's trade gate (phone binding, lock, login).
    shell::TradeHandOver* gate = nullptr;
    // The order-entry screen factory: the screen of a menu code with a
    // title, the host type and extra parameters; nullptr when it makes none.
    std::function<ui::ViewControllerPtr(const std::string& name, const std::string& code,
                                        uint32_t hostType, const platform::Dictionary* extra)>
        factory;

    ui::ViewControllerPtr Factory(const std::string& name, const std::string& code,
                                  uint32_t hostType,
                                  const platform::Dictionary* extra = nullptr) const {
        return factory ? factory(name, code, hostType, extra) : nullptr;
    }
};

// The trade page of the local web application at pagePath, for the host
// type, with the delegate (not held) asked to open native screens; pushed
// style draws its own title.
ui::ViewControllerPtr MakeTradeWebPage(const TradeScreenServices& services,
                                       const std::string& pagePath, const std::string& title,
                                       uint32_t hostType, TradeWebViewDelegate* delegate,
                                       bool pushed);

// What a buy/sell container opens with.
struct BuySellRequest {
    std::string title;  // empty: embedded in a tab, no title of its own
    uint32_t hostType = 0;
    int32_t buysellflag = 0;           // 0 buy, 1 sell
    std::optional<int32_t> stockType;  // unset: the container's default
    std::string zqcode;                // a security to open the order screen with
};
ui::ViewControllerPtr MakeBuySellContainer(const TradeScreenServices& services,
                                           const BuySellRequest& request);

// "customer(main fund account)" of the active account of the host type;
// empty when none is logged in.
std::string ActiveAccountLine(const TradeAccountRegistry* registry, uint32_t hostType);

// The navigation title of a pushed trade screen: a 120 x 40 view with the
// title (16 points, 14 for seven characters, 10 for eight or more when
// fitTitle) over the account line (10 points), and the skin's back button,
// which pops the screen.
void SetTradeTitleView(ui::ViewController& screen, core::ZAVCoreSDKDelegate* locator,
                       const std::string& title, const std::string& accountLine,
                       bool fitTitle = false);

}  // namespace trade
