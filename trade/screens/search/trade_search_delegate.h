// How a trade security picker hands the chosen security to the buy/sell
// screen that embeds it, and what every picker is told by that screen.
#pragma once

#include <string>

#include "value/value.h"

namespace trade {

// A security entry: "ZQCODE", "ZQNAME", "ZQSETCODE", "TARGET"; holdings add
// "KMSL" (sellable quantity) and "DICTFLAG" (the trade function of the row).
class TradeSearchDelegate {
public:
    virtual ~TradeSearchDelegate() = default;
    // A chosen entry (one element), with the picker's host type and side.
    virtual void OnSearchBuySell(unsigned hostType, unsigned buysellflag,
                                 const platform::Array& zqinfo) = 0;
    // A typed code handed on with "进入".
    virtual void OnSearchBuySellCode(unsigned hostType, unsigned buysellflag,
                                     const std::string& zqcode) = 0;
    // A typed code of the short-sell order kind.
    virtual void OnSearchBuySell1(const std::string& zqcode) = 0;
    // A chosen entry of the short-sell lists (one element).
    virtual void OnSearchBuySell2(const platform::Array& zqinfo) = 0;
};

// What the buy/sell screen tells a picker.
struct TradeSearchSettings {
    unsigned hostType = 0;     // 0 normal, 1 credit, 2 futures, 3 Hong Kong, 4 options
    unsigned buysellflag = 0;  // 0 buy side, 1 sell side
    unsigned stockType = 0;    // the kind of order (or of list) within the host type
    double menuHeight = 0;     // the buy/sell screen's menu bar; the list is shortened by it
};

// Host type of credit (margin) accounts.
inline constexpr unsigned kCreditHostType = 1;

}  // namespace trade
