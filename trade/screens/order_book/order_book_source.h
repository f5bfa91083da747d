// What the order book reads of the order data manager of the security it
// shows: the security kind (1 A shares, 2 Hong Kong connect, 31 and 32
// bonds), the price format and the five bid/ask levels, level 1 first. The
// levels are shared: the manager overwrites them in place with each quote
// answer and the book shows what they hold at its next redraw.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace trade {

// One bid/ask level. The directions say where the price stands against the
// reference price: 0 above, 1 below, 2 equal.
struct FUTURESTRADE {
    double buyContractPrice = 0;
    double sellContractPrice = 0;
    double buyDelegateNum = 0;
    double sellDelegateNum = 0;
    int32_t BuyIsUp = 2;
    int32_t SellIsUp = 2;
};

using LevelArray = std::vector<FUTURESTRADE>;
using LevelArrayRef = std::shared_ptr<LevelArray>;

// Five zero levels.
inline LevelArrayRef MakeZeroLevels() { return std::make_shared<LevelArray>(5); }

class OrderBookSource {
public:
    virtual ~OrderBookSource() = default;
    virtual int32_t stype_h() const = 0;
    virtual std::string numDigitsFormat() const = 0;
    // Null until the manager has levels.
    virtual LevelArrayRef futuresTradeData() const = 0;
};

// A price in a "%.Nf" format (N from 0 to 9); any other format writes two
// decimals, so a format never reaches printf unchecked.
std::string FormatLevelPrice(const std::string& format, double price);

}  // namespace trade
