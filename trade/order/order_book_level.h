// The order book's price levels, the reader of a book answer and the fund
// order record.
//
// An order book is five levels, level 1 (the best price on each side)
// first. Its owner makes the five records once and keeps them: every quote
// overwrites the same records in place, so owners that share the book (the
// order data manager and the book controller) see each new quote at once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "value/value.h"

namespace trade {

// Where a level's price lies against the reference price (the previous
// close).
enum PriceMark : int32_t {
    kPriceAbove = 0,
    kPriceBelow = 1,
    kPriceEqual = 2,
};

// The mark of a price against the reference price.
int32_t MarkOfPrice(double price, double reference);

// One level of the book: its best sell and buy price with their amounts and
// the marks of both prices.
struct FUTURESTRADE {
    double sellContractPrice = 0;
    double sellDelegateNum = 0;
    double buyContractPrice = 0;
    double buyDelegateNum = 0;
    int32_t BuyIsUp = 0;
    int32_t SellIsUp = 0;
};

using OrderBookLevels = std::array<std::shared_ptr<FUTURESTRADE>, 5>;

// Five zeroed levels.
OrderBookLevels MakeOrderBook();
// Prices and amounts of every level back to 0; the marks keep their values.
void ClearOrderBook(const OrderBookLevels& book);
// Fills the prices and amounts from a quote's level list (entry i for level
// i + 1, keys "BuyP", "BuyV", "SellP", "SellV"); the marks stay. Levels the
// list lacks read as 0.
void FillOrderBookFromLevels(const OrderBookLevels& book, const platform::Value& levels);

// A number sent as a number or as a decimal text.
double LevelNumber(const platform::Value& value);

// The security's quote in a book answer: "Close", "Now" and "Name" of its
// "HQInfo".
struct BookQuote {
    double close = 0;
    double now = 0;
    std::string name;
};
// A book answer's "KEY_DATA": fills the book from its "BspInfo" (as
// FillOrderBookFromLevels) and gives its quote. Nothing, and the book
// untouched, unless the data is a dictionary holding both.
std::optional<BookQuote> ReadBookAnswer(const OrderBookLevels& book, const platform::Value& data);

// One fund order.
struct LOFOrderDetail {
    std::string name;
    std::string code;
    std::string orderTime;
    std::string orderDate;
    std::string type;
    int32_t orderNum = 0;
    double commissionedGold = 0;  // the order's amount of money
    std::string orderStatus;
};

}  // namespace trade
