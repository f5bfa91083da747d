// The price, quantity and display helpers of the trade screens.
#include "trade_display_helpers.h"

#include <gtest/gtest.h>

namespace {

using namespace trade;

const std::string kDisplayNoValue = "\xEF\xBC\x8D";

ParseRecv ParseDisplay(const std::string& text) {
    ParseRecv table;
    table.parseit2(&text);
    return table;
}

TEST(TradeDisplayHelpersTest, SecurityKinds) {
    struct {
        int16_t market;
        const char* code;
        int16_t kind;
    } cases[] = {
        {1, "000030", 18}, {1, "000031", 12}, {1, "600000", 10}, {1, "580001", 11},
        {1, "510050", 16}, {1, "900901", 17}, {1, "999999", 18}, {1, "120001", 13},
        {1, "110001", 14}, {1, "204001", 15}, {1, "704001", 12}, {1, "751001", 12},
        {1, "700001", 18}, {1, "A00001", 18}, {1, "300001", 18}, {1, "", 18},
        {0, "000001", 0},  {0, "030001", 1},  {0, "080001", 1},  {0, "010001", 9},
        {0, "100001", 2},  {0, "110001", 3},  {0, "120001", 4},  {0, "130001", 5},
        {0, "160001", 19}, {0, "170001", 6},  {0, "180001", 6},  {0, "150001", 9},
        {0, "200001", 7},  {0, "300001", 8},  {0, "399001", 9},  {0, "400001", 20},
        {0, "900001", 9},  {5, "600000", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetStockType(c.market, c.code), c.kind) << c.market << "/" << c.code;
    }
}

TEST(TradeDisplayHelpersTest, LimitPrices) {
    struct {
        const char* name;
        const char* code;
        int16_t market;
        float close;
        bool bUp;
        int decimals;
        float price;
    } cases[] = {
        {"样本", "600000", 1, 10.00f, true, 2, 11.00f},
        {"样本", "600000", 1, 10.00f, false, 2, 9.00f},
        {"*ST样本", "600000", 1, 10.00f, true, 2, 10.50f},
        {"*ST样本", "600000", 1, 10.00f, false, 2, 9.50f},
        {"S样本", "600000", 1, 10.00f, true, 2, 10.50f},
        {"N样本", "600000", 1, 10.00f, true, 2, 0},
        {"样本", "000031", 1, 10.00f, true, 2, 0},       // kind 12: no limit
        {"样本", "400001", 0, 10.00f, true, 2, 10.50f},  // kind 20: 5 %
        {"样本", "600000", 1, 3.15f, true, 2, 3.47f},
        {"样本", "600000", 1, 3.15f, true, 3, 3.465f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(GetTPPrice(c.name, c.code, c.market, c.close, c.bUp, c.decimals), c.price)
            << c.name << " " << c.close << " " << c.bUp << " " << c.decimals;
    }
}

TEST(TradeDisplayHelpersTest, PositionLookups) {
    const ParseRecv t = ParseDisplay(
        "0\r\nF140|a|0|F123|b|0|F121|c|0|F173|d|0|F200|e|0|F201|f|0|F205|g|0|F141|h|0|"
        "F5540|i|0|\r\n"
        "600000|A001|999|S1|10|100|1000.00|样本甲||\r\n"  // another fund account
        "600000|A001|" +
        kDisplayNoValue +
        "|S2|20|200|2000.00|样本甲||\r\n"
        "600000|A001|550001|" +
        kDisplayNoValue +
        "|30|300|3000.00|样本甲||\r\n"
        "000001|B001||||" +
        kDisplayNoValue + "|" + kDisplayNoValue + "|样本乙|12,000|\r\n");
    EXPECT_EQ(GetKmsl(&t, "600000", "A001", "", "550001"), "200");
    EXPECT_EQ(GetKmsl(&t, "600000", "A001", "S3", "550001"), "300");
    EXPECT_EQ(GetKmsl(&t, "600000", "A001", "S1", ""), "100");  // short account: no test
    EXPECT_EQ(GetZxsz(&t, "600000", "A001", "", "550001"), "2000.00");
    EXPECT_EQ(GetKmsl(&t, "000001", "B001", "", ""), "0");
    EXPECT_EQ(GetZxsz(&t, "000001", "B001", "", ""), "0.00");
    EXPECT_EQ(GetKmsl(&t, "600000", "X", "", ""), "0");
    EXPECT_EQ(GetKmsl2(&t, "600000"), "100");
    EXPECT_EQ(GetKmsl2(&t, "000001"), "0");  // "－" in field 201
    EXPECT_EQ(GetKmsl3(&t, "600000"), "10");
    EXPECT_EQ(GetKmsl3(&t, "999999"), "0");
    EXPECT_EQ(GetZqmc(&t, "000001"), "样本乙");
    EXPECT_EQ(GetZqmc(&t, "999999"), "");
    const ParseRecv commas = ParseDisplay("0\r\nF140|a|0|F201|b|0|\r\n000002|12,000|\r\n");
    EXPECT_EQ(GetKmsl2(&commas, "000002"), "12000");
    const ParseRecv failed = ParseDisplay("1|-1|x|");
    EXPECT_EQ(GetKmsl(&failed, "600000", "A001", "", ""), "0");
    EXPECT_EQ(GetKmsl(nullptr, "600000", "A001", "", ""), "0");
    EXPECT_EQ(GetKmsl2(nullptr, "600000"), "0");
}

TEST(TradeDisplayHelpersTest, HongKongPriceSteps) {
    struct {
        float price;
        int direction;
        float step;
    } cases[] = {
        {0.01f, 1, 0.001f},  {0.01f, -1, 0.001f}, {0.1f, 1, 0.001f},  {0.25f, 1, 0.001f},
        {0.25f, -1, 0.005f}, {0.3f, 1, 0.005f},   {1.0f, 1, 0.01f},   {10.0f, 1, 0.01f},
        {10.0f, -1, 0.02f},  {15.0f, 1, 0.02f},   {50.0f, 1, 0.05f},  {150.0f, 1, 0.1f},
        {300.0f, 1, 0.2f},   {700.0f, 1, 0.5f},   {1500.0f, 1, 1.0f}, {3000.0f, 1, 2.0f},
        {5000.0f, 1, 2.0f},  {5000.0f, -1, 5.0f}, {8000.0f, 1, 5.0f}, {0.005f, 1, 5.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(GetUnitPrice(c.price, c.direction), c.step)
            << c.price << " " << c.direction;
    }
    EXPECT_NEAR(GetGGNextPrice(10.0f, -1), 10.02f, 1e-5);
    EXPECT_NEAR(GetGGNextPrice(10.0f, 1), 9.99f, 1e-5);
    EXPECT_FLOAT_EQ(GetGGNextPrice(10.0f, 0), 10.0f);
}

TEST(TradeDisplayHelpersTest, MoneyTextsAndDecimals) {
    struct {
        const char* in;
        const char* out;
    } money[] = {{"1234567.89", "1,234,567.89"},
                 {"-1234", "-1,234"},
                 {"123.45", "123.45"},
                 {"999", "999"},
                 {"1000", "1,000"},
                 {"123456", "123,456"},
                 {"1234.5678", "1,234.5678"},
                 {"", ""}};
    for (const auto& c : money) EXPECT_EQ(ConvertBigMoney(c.in), c.out) << c.in;
    EXPECT_EQ(ConvertBigMoney(std::string(100, '1')), std::string(100, '1'));

    struct {
        const char* code;
        int decimals;
    } byCode[] = {{"900901", 3}, {"999000", 2}, {"204001", 3}, {"131810", 3},
                  {"150001", 3}, {"420001", 3}, {"510050", 3}, {"030001", 3},
                  {"AU9999", 2}, {"HSI", 2},    {"TF1312", 3}, {"600000", 2}};
    for (const auto& c : byCode) EXPECT_EQ(getDataPre(c.code), c.decimals) << c.code;

    struct {
        const char* code;
        int market;
        int decimals;
    } byMarket[] = {{"", 0, 2},     {"", 27, 2},  {"", 5, 0},  {"", 29, 0},
                    {"AU1", 30, 2}, {"X", 30, 0}, {"", 31, 3}, {"IF300", 47, 2},
                    {"TF1", 47, 3}, {"T", 47, 1}, {"", 49, 3}, {"", 99, 0}};
    for (const auto& c : byMarket) {
        EXPECT_EQ(getDataPreEx(c.code, c.market), c.decimals) << c.code << "/" << c.market;
    }
}

TEST(TradeDisplayHelpersTest, ShortTextsMarketsAndColours) {
    EXPECT_EQ(GetBzStr(0), "人民币");
    EXPECT_EQ(GetBzStr(1), "美元");
    EXPECT_EQ(GetBzStr(2), "港币");
    EXPECT_EQ(GetBzStr(7), "人民币");
    EXPECT_EQ(GetBzStr2(0), "RMB ");
    EXPECT_EQ(GetBzStr2(1), "USD ");
    EXPECT_EQ(GetBzStr2(7), "HKD ");
    EXPECT_EQ(GetBzDesc("人民币"), "元");
    EXPECT_EQ(GetBzDesc("港币"), "港元");
    EXPECT_EQ(GetBzDesc("欧元"), "欧元");
    EXPECT_EQ(GetGdStr(0), "不可改单");
    EXPECT_EQ(GetGdStr(1), "可改单");
    EXPECT_EQ(GetGdStr(2), "");
    EXPECT_EQ(GetCdStr(0), "不可撤单");
    EXPECT_EQ(GetCdStr(1), "可撤单");
    EXPECT_EQ(GetZzhStr(0), "(辅)");
    EXPECT_EQ(GetZzhStr(2), "(其他)");
    EXPECT_EQ(GetZzhStr(3), "");
    for (int market = 0; market < 100; ++market) {
        const bool bHongKong = market == 26 || market == 27 || market == 31 || market == 32 ||
                               market == 48 || market == 49 || market == 71;
        EXPECT_EQ(IsGgSetCode(market), bHongKong) << market;
    }
}

}  // namespace
