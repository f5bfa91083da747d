// What the one-view order form takes from the trade servers' replies, read
// apart from the form: whole replies, replies cut at every length, failed
// replies and numbers out of range.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "parse_recv.h"
#include "single_view_replies.h"

namespace trade::single_view {
namespace {

std::string Table(const std::string& header, const std::vector<std::string>& rows) {
    std::string text = "0|" + std::to_string(rows.size()) + "|\r\n" + header + "\r\n";
    for (const std::string& row : rows) text += row + "\r\n";
    return text;
}

ParseRecv Parsed(const std::string& text) {
    ParseRecv reply;
    reply.parseit2(text);
    return reply;
}

bool IsPrefix(const std::string& part, const std::string& whole) {
    return whole.compare(0, part.size(), part) == 0;
}

// A whole reply fills every value; a reply cut anywhere reads only what
// arrived, each value a beginning of the whole one, and never past the end.
TEST(SingleViewRepliesTest, SecurityInfoWholeAndCut) {
    const std::string full =
        Table("F226|a|0|F227|b|0|F949|c|0|F187|d|0|", {"0.01|0.02|10.50|100|"});
    const SecurityInfoReply whole = ReadSecurityInfoReply(Parsed(full));
    EXPECT_EQ(whole.buyStep, "0.01");
    EXPECT_EQ(whole.sellStep, "0.02");
    EXPECT_EQ(whole.price, "10.50");
    EXPECT_EQ(whole.lotSize, 100);
    for (size_t n = 0; n < full.size(); ++n) {
        const SecurityInfoReply cut = ReadSecurityInfoReply(Parsed(full.substr(0, n)));
        EXPECT_TRUE(IsPrefix(cut.buyStep, "0.01")) << n;
        EXPECT_TRUE(IsPrefix(cut.sellStep, "0.02")) << n;
        EXPECT_TRUE(IsPrefix(cut.price, "10.50")) << n;
        EXPECT_TRUE(IsPrefix(std::to_string(cut.lotSize), "100") || cut.lotSize == 0) << n;
    }
    // A failed reply: empty texts and a lot of 0.
    const SecurityInfoReply failed = ReadSecurityInfoReply(Parsed("E|-1|无此证券|"));
    EXPECT_EQ(failed.price, "");
    EXPECT_EQ(failed.lotSize, 0);
    // A lot size past the 32-bit range is held at its end.
    EXPECT_EQ(ReadSecurityInfoReply(Parsed(Table("F187|d|0|", {"99999999999999|"}))).lotSize,
              INT32_MAX);
}

TEST(SingleViewRepliesTest, QuantitiesAndPurchasingPower) {
    EXPECT_EQ(ReadMaxQuantityReply(Parsed(Table("F201|m|0|", {"1200|"}))), "1200");
    EXPECT_EQ(ReadMaxQuantityReply(Parsed("E|-5|")), std::nullopt);

    const std::string positions =
        Table("F140|c|0|F201|k|0|", {"600000|100|", "000001|200|", "600000|300|"});
    EXPECT_EQ(ReadHeldQuantity(Parsed(positions), "600000"), "300") << "the last row of the code";
    EXPECT_EQ(ReadHeldQuantity(Parsed(positions), "000001"), "200");
    EXPECT_EQ(ReadHeldQuantity(Parsed(positions), "60000"), std::nullopt);
    EXPECT_EQ(ReadHeldQuantity(Parsed(positions), ""), std::nullopt);
    EXPECT_EQ(ReadHeldQuantity(Parsed(Table("F140|c|0|F201|k|0|", {})), "600000"), std::nullopt);
    EXPECT_EQ(ReadHeldQuantity(Parsed("E|-5|"), "600000"), std::nullopt);

    const struct {
        const char* cell;
        std::optional<int32_t> power;
    } funds[] = {
        {"12345.67", 12345},
        {"-5.9", -5},
        {"abc", 0},
        {"", 0},
        {"1e20", INT32_MAX},
        {"-1e20", INT32_MIN},
        {"2147483647.9", INT32_MAX},
    };
    for (const auto& f : funds)
        EXPECT_EQ(ReadPurchasingPower(Parsed(Table("F301|p|0|", {std::string(f.cell) + "|"}))),
                  f.power)
            << f.cell;
    EXPECT_EQ(ReadPurchasingPower(Parsed("E|-5|")), std::nullopt);
}

TEST(SingleViewRepliesTest, OrdersTakenOrRefused) {
    const struct {
        std::string reply;
        bool taken;
        const char* text;
    } cases[] = {
        {Table("F149|no|0|", {"W9|"}), true, "W9"}, {Table("F149|no|0|", {}), true, ""},
        {"E|-150|", false, "委托未被接受(-150)"},   {"E|-151|资金不足|", false, "资金不足"},
        {"E|", false, "应答包错误信息处理失败"},    {"", false, "应答包错误信息处理失败"},
    };
    for (const auto& c : cases) {
        const OrderReply order = ReadOrderReply(Parsed(c.reply));
        EXPECT_EQ(order.taken, c.taken) << c.reply;
        EXPECT_EQ(order.text, c.text) << c.reply;
    }
}

}  // namespace
}  // namespace trade::single_view
