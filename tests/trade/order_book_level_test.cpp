// The order book's levels: their marks against the reference price, a new
// and a cleared book, and the fill from a quote's level list.
#include <gtest/gtest.h>

#include "order_book_level.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

TEST(OrderBookLevel, MarksAPriceAgainstTheReferencePrice) {
    struct Case {
        double price, reference;
        int32_t mark;
    } const cases[] = {
        {10.01, 10.00, trade::kPriceAbove}, {9.99, 10.00, trade::kPriceBelow},
        {10.00, 10.00, trade::kPriceEqual}, {0, 10.00, trade::kPriceBelow},  // an empty level
        {0, 0, trade::kPriceEqual},         {0.01, 0, trade::kPriceAbove},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mark, trade::MarkOfPrice(c.price, c.reference))
            << c.price << " " << c.reference;
}

TEST(OrderBookLevel, ANewBookIsZeroAndClearingKeepsTheMarks) {
    const trade::OrderBookLevels book = trade::MakeOrderBook();
    for (const auto& level : book) {
        ASSERT_TRUE(level);
        EXPECT_EQ(0, level->sellContractPrice);
        EXPECT_EQ(0, level->buyDelegateNum);
        EXPECT_EQ(0, level->BuyIsUp);
        EXPECT_EQ(0, level->SellIsUp);
    }
    book[2]->buyContractPrice = 9.5;
    book[2]->sellDelegateNum = 300;
    book[2]->BuyIsUp = trade::kPriceBelow;
    book[2]->SellIsUp = trade::kPriceEqual;
    // A second owner shares the same records.
    const trade::OrderBookLevels shared = book;
    trade::ClearOrderBook(shared);
    EXPECT_EQ(0, book[2]->buyContractPrice);
    EXPECT_EQ(0, book[2]->sellDelegateNum);
    EXPECT_EQ(trade::kPriceBelow, book[2]->BuyIsUp);
    EXPECT_EQ(trade::kPriceEqual, book[2]->SellIsUp);
}

TEST(OrderBookLevel, FillsFromALevelListAndZeroesTheLevelsItLacks) {
    const trade::OrderBookLevels book = trade::MakeOrderBook();
    for (const auto& level : book) {
        level->buyContractPrice = 1;
        level->SellIsUp = trade::kPriceBelow;
    }
    Array levels;
    levels.emplace_back(Dictionary{{"BuyP", Value("10.01")},
                                   {"BuyV", Value(500)},
                                   {"SellP", Value(10.02)},
                                   {"SellV", Value("700")}});
    levels.emplace_back(Dictionary{{"BuyP", Value("10.00")}});
    trade::FillOrderBookFromLevels(book, Value(levels));
    EXPECT_DOUBLE_EQ(10.01, book[0]->buyContractPrice);
    EXPECT_DOUBLE_EQ(500, book[0]->buyDelegateNum);
    EXPECT_DOUBLE_EQ(10.02, book[0]->sellContractPrice);
    EXPECT_DOUBLE_EQ(700, book[0]->sellDelegateNum);
    EXPECT_DOUBLE_EQ(10.00, book[1]->buyContractPrice);
    EXPECT_DOUBLE_EQ(0, book[1]->sellContractPrice);
    EXPECT_DOUBLE_EQ(0, book[4]->buyContractPrice);
    EXPECT_EQ(trade::kPriceBelow, book[4]->SellIsUp);  // the panel leaves the marks
}

}  // namespace
