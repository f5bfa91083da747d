// Pinyin initials behind the symbol search: derived from the names by
// transliteration, and what the search by initials finds with them.
#include "loopback/han_initials.h"

#include <gtest/gtest.h>

#include <string>

#include "loopback/market_model.h"

namespace {

TEST(HanInitialsTest, InitialsOfNames) {
    const struct {
        const char* name;
        const char* initials;
    } cases[] = {
        {"样本股份001", "YBGF001"},
        {"样本沪股07", "YBHG07"},
        {"样本深股12", "YBSG12"},
        {"样本港股3", "YBGG3"},
        {"中国银河", "ZGYH"},
        {"ab-1 Z", "AB1Z"},  // ASCII letters upper-cased, punctuation left out
        {"", ""},
        {"\xE3\x80\x81", ""},  // an ideographic comma has no reading
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loopback::HanInitials(c.name), c.initials);
    }
}

TEST(HanInitialsTest, SearchFindsNamesByInitialsInMarketOrder) {
    const loopback::MarketModel model(1);
    std::vector<std::string> codes;
    for (const loopback::Security* s : model.Search("ybhg0", true, true)) codes.push_back(s->code);
    ASSERT_EQ(codes.size(), 9u);
    EXPECT_EQ(codes.front(), "600901");
    EXPECT_EQ(codes.back(), "600909");
    // Lower case and the digits after the initials narrow it to one.
    const auto one = model.Search("ybsg26", true, true);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one.front()->code, "002926");
}

}  // namespace
