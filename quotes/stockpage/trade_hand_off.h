// What the stock page hands to trading: the trade view registered under
// "VOVUruroViewProtocol" takes the page's security for a trade page, and
// the page's trade requests are posted under kStockPageTradeNotice for the
// trade screen that takes them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "object/object.h"
#include "ui/view.h"
#include "value/value.h"

namespace ui {
class NavigationController;
}

namespace quotes {

// The trade view's side of the hand-off.
class TradeViewSwitcher : public virtual platform::Object {
public:
    // Shows the trade page `page` ("TM_GGTRADE_BUY", "TM_GGTRADE_SELL",
    // "TM_GGTRADE_CD") for the security code.
    virtual void SwitchTradeView(int kind, const std::string& code, const std::string& page) = 0;
};

inline constexpr char kTradeViewKey[] = "VOVUruroViewProtocol";
inline constexpr char kTradeMainPageKey[] = "ZAVGG_EZavGgMainViewController";
// The notice the stock page posts with a trade request as its object and
// the page (a StockPageTradeHost) as its user information: the quick-trade
// requests ("SDPTMR" ... "SDXYCC" with the security keys), the trade bar's
// requests ("Trade_Buy", "Trade_Sell", "Trade_Cd", "Trade_Cx", "Trade_Cc"
// with "ZQDM" and "ZQSETCODE") and a price tapped in the book while the
// quick-trade pop-up is up ("GGMMP_PRICE" with "WTJG").
inline constexpr char kStockPageTradeNotice[] = "StockPageTradeRequest";
// Posted with the page as its user information when the page is left or
// its second page closed: its quick-trade pop-up goes.
inline constexpr char kStockPageTradeHideNotice[] = "StockPageTradeHide";

// What the trade side may ask of the stock page that posted a request.
class StockPageTradeHost : public virtual platform::Object {
public:
    // The page's router (the pop-up's "SDJYHIDE").
    virtual void OnPushVC(const platform::Dictionary& message) = 0;
    // The quick-trade pop-up is up: the shown page turns to its intraday
    // chart and its book sends tapped prices.
    virtual void QuickTradeShown() = 0;
    // Where the trade side pushes its screens; null once the page is gone.
    virtual ui::NavigationController* TradeNavigation() = 0;
    virtual void showMaskView() = 0;
    virtual void hideMaskView() = 0;
};

// The registry key under which the trade side leaves its maker of the
// page's trade button bar (the layout node "ZAVOEMSDJY").
inline constexpr char kStockPageTradeBarKey[] = "ZAVOEMSDJY";
class StockPageTradeBarMaker : public virtual platform::Object {
public:
    // The bar for the security; its requests go to the router.
    virtual ui::ViewPtr MakeTradeBar(const platform::Dictionary& secu,
                                     std::function<void(const platform::Dictionary&)> router) = 0;
};

}  // namespace quotes
