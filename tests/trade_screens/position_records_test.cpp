// The position list's records apart from its drawing: the column sets of
// the broker's display settings, the function a page asks and the sign of a
// profit cell, each over well-formed and hostile settings and cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "position_records.h"

namespace trade {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

std::vector<int64_t> FieldsOf(const std::string& spec) {
    const std::vector<PositionPage> pages =
        ParsePositionColumnSets(Value(Array{Array{Dictionary{{spec, "t"}}}}));
    if (pages.size() != 1 || pages[0].size() != 1) return {};
    return pages[0][0].fields;
}

TEST(PositionRecordsTest, ColumnListsOfOneOrTwoFields) {
    const struct {
        std::string spec;
        std::vector<int64_t> fields;
    } cases[] = {
        {"141/140", {141, 140}},
        {"5539", {5539}},
        {"+141", {141}},
        {"141/140/139", {}},
        {"141/", {}},
        {"/140", {}},
        {"", {}},
        {"x/1", {}},
        {"141x", {}},
        {"0", {}},
        {"-5", {}},
        {"99999999999999999999", {INT64_MAX}},
        {std::string("141\0/7", 6), {}},  // a number ends where its text does
    };
    for (const auto& c : cases) EXPECT_EQ(FieldsOf(c.spec), c.fields) << c.spec;
}

TEST(PositionRecordsTest, PagesKeepTheirPlaceWhateverTheyHold) {
    const Value sets(Array{
        Array{Dictionary{{"141/140", "名称/代码"}}, Value("bad"),
              Dictionary{{"200", "持仓"}, {"201", "可卖"}}, Dictionary{{"x", "坏"}}},
        Value(7),
        Array{},
        Array{Dictionary{{"205/949", Value(3)}}},
    });
    const std::vector<PositionPage> pages = ParsePositionColumnSets(sets);
    ASSERT_EQ(pages.size(), 4u);
    ASSERT_EQ(pages[0].size(), 1u) << "one-entry dictionaries of field ids only";
    EXPECT_EQ(pages[0][0].title, "名称/代码");
    EXPECT_TRUE(pages[1].empty());
    EXPECT_TRUE(pages[2].empty());
    ASSERT_EQ(pages[3].size(), 1u);
    EXPECT_EQ(pages[3][0].title, "3") << "a title that is a number reads as its text";
    EXPECT_TRUE(ParsePositionColumnSets(Value("141/140")).empty());
    EXPECT_TRUE(ParsePositionColumnSets(Value()).empty());
    EXPECT_EQ(DefaultPositionColumns().at(0).at(0).fields, (std::vector<int64_t>{141, 140}));
}

TEST(PositionRecordsTest, FunctionNumbersAndProfitSigns) {
    const struct {
        const char* function;
        std::optional<uint32_t> number;
    } functions[] = {
        {"1114", 1114},
        {" 3246", 3246},
        {"1114abc", 1114},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"-1114", std::nullopt},
        {"abc", std::nullopt},
        {"4294967295", 4294967295u},
        // One past the 32-bit numbers would ask function 1114 if cut.
        {"4294968410", std::nullopt},
    };
    for (const auto& f : functions)
        EXPECT_EQ(PositionFunctionNumber(f.function), f.number) << f.function;

    const struct {
        const char* cell;
        int sign;
    } profits[] = {
        {"12.5", 1}, {"-0.01", -1}, {"0.00", 0},   {"", 0},
        {"--", 0},   {"+3", 1},     {"-1e400", 0}, {"1e5x", 1},
    };
    for (const auto& p : profits) EXPECT_EQ(ProfitSign(p.cell), p.sign) << p.cell;
}

}  // namespace
}  // namespace trade
