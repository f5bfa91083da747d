// The margin repayment screens' data carried in a menu entry's name: five
// comma-separated parts or nothing, whatever the name holds.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "margin_repayment_name.h"

namespace trade {
namespace {

using platform::Dictionary;

TEST(MarginRepaymentNameTest, FivePartsOrNothing) {
    const struct {
        const char* code;
        std::string name;
        const char* factory;  // null: not a repayment code
        bool valid;
        Dictionary extra;
    } cases[] = {
        {"XYXQHQ", "600001,样本一号,H1,1000.00,12.5", "TM_XQHQ", true,
         Dictionary{{"code", "600001"},
                    {"name", "样本一号"},
                    {"hybh", "H1"},
                    {"kyzj", "1000.00"},
                    {"interest", "12.5"}}},
        {"XYMQHK", ",,H1,,", "TM_MQHK", true, Dictionary{{"hybh", "H1"}}},
        {"XYMQHQ", ",,,,", "TM_MQHQ", true, Dictionary{}},
        {"XYXJHK", "a,b,c,d,", "TM_XJHK", true,
         Dictionary{{"code", "a"}, {"name", "b"}, {"hybh", "c"}, {"kyzj", "d"}}},
        {"XYXJHK", "a,b,c,d", "TM_XJHK", false, Dictionary{}},
        {"XYXJHK", "a,b,c,d,e,", "TM_XJHK", false, Dictionary{}},
        {"XYXJHK", "", "TM_XJHK", false, Dictionary{}},
        {"XYXJHK", std::string(100000, ','), "TM_XJHK", false, Dictionary{}},
        {"XYXQHQ", std::string("a\0b,c,d,e,f", 11), "TM_XQHQ", true,
         Dictionary{{"code", std::string("a\0b", 3)},
                    {"name", "c"},
                    {"hybh", "d"},
                    {"kyzj", "e"},
                    {"interest", "f"}}},
        {"TM_YHYE", "a,b,c,d,e", nullptr, false, Dictionary{}},
        {"xyxqhq", "a,b,c,d,e", nullptr, false, Dictionary{}},
    };
    for (const auto& c : cases) {
        const std::optional<MarginRepayment> repay = MarginRepaymentOf(c.code, c.name);
        ASSERT_EQ(repay.has_value(), c.factory != nullptr) << c.code << " " << c.name.size();
        if (!repay) continue;
        EXPECT_EQ(repay->factoryCode, c.factory) << c.name.size();
        EXPECT_EQ(repay->valid, c.valid) << c.name.size();
        EXPECT_TRUE(repay->extra == c.extra) << c.name.size();
    }
}

}  // namespace
}  // namespace trade
