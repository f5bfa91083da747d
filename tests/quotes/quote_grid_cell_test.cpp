// The quote grid's cell rules without a screen: how each colouring style
// colours a row's values, how display texts read as numbers, how header
// taps cycle the sort, and the texts of prices and changes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "quote_grid_cell.h"
#include "quote_texts.h"

namespace {

using quotes::GridTitleColumns;
using quotes::GridValueLook;
using quotes::LookOfValue;
using Tint = GridValueLook::Tint;

TEST(QuoteGridCellRules, ColouringByStyleAndColumn) {
    // Price 0, change 2; column 1 the paired security of a sector list.
    const std::vector<std::string> header = {"名称", "现价", "领涨股", "涨幅", "成交量"};
    const GridTitleColumns titles = GridTitleColumns::Find(header);
    ASSERT_EQ(titles.price, 0u);
    ASSERT_EQ(titles.change, 2u);
    const std::vector<std::string> rising = {"12.34", "样本", "1.25%", "3万"};
    const std::vector<std::string> falling = {"9.10", "样本", "-0.50%", "3万"};
    const std::vector<std::string> flat = {"9.10", "样本", "0.00", "3万"};
    const std::vector<std::string> noQuote = {"--", "样本", "--", "--"};
    const std::vector<std::string> shortRow = {"9.10"};
    struct Case {
        unsigned style;
        bool embedded;
        size_t column;
        const std::vector<std::string>* values;
        std::string text;
        Tint tint;
        std::string_view key;
        int flag;
    };
    const std::string_view upDown = "SCGrid_UpDownColor", price = "SCGrid_PriceColor";
    const Case cases[] = {
        // The change column of styles 1, 2, 4 and of styles above 4: signed.
        {1, false, 2, &rising, "+1.25%", Tint::kUpDown, upDown, 0},
        {1, false, 2, &falling, "-0.50%", Tint::kUpDown, upDown, 1},
        {1, false, 2, &flat, "0.00", Tint::kLevel, {}, 2},
        {1, false, 2, &noQuote, "--", Tint::kLevel, {}, 2},
        {1, false, 0, &rising, "12.34", Tint::kLevel, {}, 2},
        {7, false, 2, &falling, "-0.50%", Tint::kUpDown, upDown, 1},
        // Style 0: the first value column follows the change.
        {0, false, 0, &rising, "12.34", Tint::kUpDown, price, 0},
        {0, false, 0, &falling, "9.10", Tint::kUpDown, price, 1},
        {0, false, 0, &noQuote, "--", Tint::kLevel, {}, 2},
        {0, false, 2, &rising, "+1.25%", Tint::kUpDown, upDown, 0},
        // Style 2: price by the change, the paired security in its colour
        // unless the grid is embedded.
        {2, false, 0, &falling, "9.10", Tint::kUpDown, upDown, 1},
        {2, false, 0, &flat, "9.10", Tint::kLevel, {}, 2},
        {2, false, 1, &rising, "样本", Tint::kLed, {}, 2},
        {2, true, 1, &rising, "样本", Tint::kLevel, {}, 2},
        {2, false, 3, &rising, "3万", Tint::kLevel, {}, 2},
        // Style 3: column 1 plain, the price by the change, the change
        // itself not coloured and without "+".
        {3, false, 1, &rising, "样本", Tint::kLevel, {}, 2},
        {3, false, 0, &rising, "12.34", Tint::kUpDown, upDown, 0},
        {3, false, 2, &rising, "1.25%", Tint::kLevel, {}, 2},
        // Style 4: signed change, price by the change in the price key.
        {4, false, 2, &rising, "+1.25%", Tint::kUpDown, upDown, 0},
        {4, false, 0, &falling, "9.10", Tint::kUpDown, price, 1},
        {4, false, 3, &rising, "3万", Tint::kLevel, {}, 2},
        // A row shorter than the columns: empty, and no change to go by.
        {4, false, 3, &shortRow, "", Tint::kLevel, {}, 2},
        {4, false, 0, &shortRow, "9.10", Tint::kLevel, {}, 2},
    };
    for (const Case& c : cases) {
        const GridValueLook look = LookOfValue(c.style, c.embedded, c.column, *c.values, titles);
        const std::string what = "style " + std::to_string(c.style) + " column " +
                                 std::to_string(c.column) + " " + (*c.values)[0];
        EXPECT_EQ(look.text, c.text) << what;
        EXPECT_EQ(look.tint, c.tint) << what;
        if (c.tint == Tint::kUpDown) {
            EXPECT_EQ(look.key, c.key) << what;
            EXPECT_EQ(look.flag, c.flag) << what;
        }
    }
}

TEST(QuoteGridCellRules, HeaderWithoutChangeColoursNothingButThePairedColumn) {
    const std::vector<std::string> header = {"名称", "最新", "领涨股", "成交量"};
    const GridTitleColumns titles = GridTitleColumns::Find(header);
    EXPECT_FALSE(titles.change.has_value());
    const std::vector<std::string> values = {"1.25", "-3.00", "2.00%"};
    for (unsigned style : {0u, 1u, 2u, 3u, 4u})
        for (size_t c = 0; c < values.size(); ++c) {
            const GridValueLook look = LookOfValue(style, false, c, values, titles);
            EXPECT_EQ(look.text, values[c]) << style << " " << c;
            EXPECT_EQ(look.tint, style == 2 && c == 1 ? Tint::kLed : Tint::kLevel)
                << style << " " << c;
        }
    // The four titles the rules look for, wherever they stand.
    const GridTitleColumns all = GridTitleColumns::Find({"x", "涨速", "量比", "现价", "涨幅"});
    EXPECT_EQ(all.riseSpeed, 0u);
    EXPECT_EQ(all.volumeRatio, 1u);
    EXPECT_EQ(all.price, 2u);
    EXPECT_EQ(all.change, 3u);
}

TEST(QuoteGridCellRules, DisplayTextsReadAsNumbers) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"1.25%", 1.25}, {"-0.30", -0.3}, {"+2", 2.0}, {"  3.5万", 3.5}, {"0.00", 0.0},
                 {"--", {}},      {"", {}},        {"-", {}},   {"万", {}},       {"12", 12.0}};
    for (const auto& c : cases) EXPECT_EQ(quotes::LeadingNumber(c.text), c.value) << c.text;
}

TEST(QuoteGridCellRules, SortTapsCycle) {
    quotes::GridSortState sort{2, quotes::kSortDescending};
    std::vector<unsigned> types;
    for (int i = 0; i < 5; ++i) {
        sort.Tap(3);
        EXPECT_EQ(sort.sortCol, 3u);
        types.push_back(sort.sortType);
    }
    EXPECT_EQ(types, (std::vector<unsigned>{1, 2, 0, 1, 2}));
    sort.Tap(1);
    EXPECT_EQ(sort.sortCol, 1u);
    EXPECT_EQ(sort.sortType, 1u);
    EXPECT_EQ(quotes::SortMark(1), "↓");
    EXPECT_EQ(quotes::SortMark(2), "↑");
    EXPECT_EQ(quotes::SortMark(0), "");
}

TEST(QuoteGridCellRules, ColumnGeometryFromWidths) {
    using quotes::FixedColumnWidth, quotes::ValueColumnCount, quotes::ValueColumnWidth;
    EXPECT_EQ(FixedColumnWidth({}), 100);
    EXPECT_EQ(FixedColumnWidth({96.7, 80}), 96);
    EXPECT_EQ(ValueColumnCount({}), 0u);
    EXPECT_EQ(ValueColumnCount({100}), 0u);
    EXPECT_EQ(ValueColumnCount({100, 0}), 0u);
    EXPECT_EQ(ValueColumnCount({100, 80, 80, 0}), 2u);
    EXPECT_EQ(ValueColumnCount({100, 80, 80, 70}), 3u);
    EXPECT_EQ(ValueColumnWidth({100, 80}, 0), 80);
    EXPECT_EQ(ValueColumnWidth({100, 80}, 1), 50);
}

TEST(QuoteTexts, PricesAndChanges) {
    struct Case {
        std::string text, expected;
    };
    const Case cases[] = {
        {quotes::PriceText(12.3456, 2), "12.35"},
        {quotes::PriceText(12.3456, 3), "12.346"},
        // Decimals fields outside 0 to 6 are held to the range.
        {quotes::PriceText(12.3456, -3), "12"},
        {quotes::PriceText(12.3456, 99), "12.345600"},
        {quotes::PriceText(12.3456, INT_MAX), "12.345600"},
        {quotes::PriceText(12.3456, INT_MIN), "12"},
        {quotes::ChangeText(10.5, 10, 2), "0.50"},
        {quotes::ChangeText(9.75, 10, 3), "-0.250"},
        // No previous close or no latest price: no change, not a change of 0.
        {quotes::ChangeText(10.5, 0, 2), "--"},
        {quotes::ChangeText(0, 10, 2), "--"},
        {quotes::ChangeText(10.5, -1, 2), "--"},
        {quotes::ChangeText(10.5, NAN, 2), "--"},
        {quotes::ChangePercentText(11, 10), "10.00%"},
        {quotes::ChangePercentText(9.5, 10), "-5.00%"},
        {quotes::ChangePercentText(11, 0), "--"},
        {quotes::ChangePercentText(11, 0.000001), "--"},
        {quotes::ChangePercentText(0, 10), "--"},
        {quotes::ChangePercentText(NAN, 10), "--"},
        {quotes::ChangePercentText(1e300, 1e-3), quotes::ChangePercentText(1e300, 1e-3)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
    EXPECT_EQ(quotes::PriceDecimals(7), 6);
    EXPECT_EQ(quotes::PriceDecimals(-1), 0);
    // A huge value is cut to the buffer, never written past it.
    EXPECT_FALSE(quotes::ChangePercentText(1e300, 1e-3).empty());
}

}  // namespace
