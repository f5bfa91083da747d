// What the stock page hands to trading: the trade view registered under
// "VOVUruroViewProtocol" takes the page's security for a trade page, and
// the page's trade requests are posted under kStockPageTradeNotice for the
// trade screen that takes them.
#pragma once

#include <string>

#include "object/object.h"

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
// The notice the stock page posts with a trade request ("Trade_Buy",
// "Trade_Sell", "Trade_Cd", "Trade_Cx", "Trade_Cc" with "ZQDM" and
// "ZQSETCODE") as its object.
inline constexpr char kStockPageTradeNotice[] = "StockPageTradeRequest";

}  // namespace quotes
