#include "order_book_level.h"

#include <cstdlib>

namespace trade {

int32_t MarkOfPrice(double price, double reference) {
    if (price > reference) return kPriceAbove;
    if (price == reference) return kPriceEqual;
    return kPriceBelow;
}

OrderBookLevels MakeOrderBook() {
    OrderBookLevels book;
    for (auto& level : book) level = std::make_shared<FUTURESTRADE>();
    return book;
}

void ClearOrderBook(const OrderBookLevels& book) {
    for (const auto& level : book) {
        if (!level) continue;
        level->sellContractPrice = 0;
        level->sellDelegateNum = 0;
        level->buyContractPrice = 0;
        level->buyDelegateNum = 0;
    }
}

void FillOrderBookFromLevels(const OrderBookLevels& book, const platform::Value& levels) {
    for (size_t i = 0; i < book.size(); ++i) {
        if (!book[i]) continue;
        const platform::Value& entry = levels[i];
        book[i]->buyContractPrice = entry["BuyP"].DoubleValue();
        book[i]->buyDelegateNum = entry["BuyV"].DoubleValue();
        book[i]->sellContractPrice = entry["SellP"].DoubleValue();
        book[i]->sellDelegateNum = entry["SellV"].DoubleValue();
    }
}

double LevelNumber(const platform::Value& value) {
    if (value.IsString()) return std::strtod(value.String().c_str(), nullptr);
    return value.DoubleValue();
}

std::optional<BookQuote> ReadBookAnswer(const OrderBookLevels& book, const platform::Value& data) {
    if (!data.IsDictionary() || !data.Dict().Contains("BspInfo") || !data.Dict().Contains("HQInfo"))
        return std::nullopt;
    // An answer with fewer levels than asked shows the missing ones empty.
    FillOrderBookFromLevels(book, data["BspInfo"]);
    const platform::Value& quote = data["HQInfo"];
    return BookQuote{LevelNumber(quote["Close"]), LevelNumber(quote["Now"]),
                     quote["Name"].StringValue()};
}

}  // namespace trade
