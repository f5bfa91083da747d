// The numbers the order forms read from the servers' texts and the typed
// ones: prices never infinite, and the share keys' quantities in whole lots
// for any maximum and unit, the ends of the 32-bit range included.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "order_form_numbers.h"

namespace trade::order {
namespace {

TEST(OrderFormNumbersTest, PricesAreTheLeadingDecimal) {
    const struct {
        const char* text;
        double price;
    } cases[] = {
        {"10.25", 10.25}, {" -3.5元", -3.5}, {"+0.01", 0.01}, {"1e2", 100},
        {"", 0},          {"abc", 0},        {"--", 0},       {"inf", 0},
        {"nan", 0},       {"1e999", 0},      {"0x10", 0},     {".5", 0.5},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingPrice(c.text), c.price) << c.text;
}

TEST(OrderFormNumbersTest, SharesOfTheMaximumInWholeLots) {
    const struct {
        const char* maximum;
        const char* unit;
        int32_t divisor;
        int32_t share;
    } cases[] = {
        {"1200", "100", 1, 1200},
        {"1200", "100", 2, 600},
        {"1200", "100", 3, 400},
        {"1250 股", "100", 4, 300},  // 12 lots over 4
        {"99", "100", 1, 0},
        {"1200", "0", 1, 0},
        {"1200", "", 1, 0},
        {"1200", "100", 0, 0},
        {"1200", "100", -1, 0},
        {"", "100", 1, 0},
        {"-1200", "100", 2, -600},
        {"1200", "-100", 1, 1200},
        // The smallest maximum over a unit of -1 has no 32-bit quotient; its
        // share is computed wide and fits.
        {"-2147483648", "-1", 1, INT32_MIN},
        {"-2147483648", "-1", 2, -1073741824},
        {"99999999999", "1", 1, INT32_MAX},
        {"2147483646", "99999999999", 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShareOfMaximum(c.maximum, c.unit, c.divisor), c.share)
            << c.maximum << " / " << c.unit << " / " << c.divisor;
}

}  // namespace
}  // namespace trade::order
