// The rules of an order before and after it is sent: the entry checks with
// their refusal texts, the request fields of each market, the bond
// quantity's scaling, the broker's bond refusal, reading an answer, the
// risk prompts in their order and the confirmation's rows.
#include <gtest/gtest.h>

#include "order_placement.h"
#include "order_validation.h"
#include "quantity_step.h"

namespace orderplacementrules {

using namespace trade::order;

TEST(OrderValidationTest, NumbersAreReadAsDecimalsNotFloats) {
    struct {
        const char* text;
        std::optional<int64_t> millis;
    } cases[] = {
        {"12.345", 12345},
        {"12.34", 12340},
        {"0.00", 0},
        {"7", 7000},
        {".5", 500},
        {"5.", 5000},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-1", std::nullopt},
        {"1e3", std::nullopt},
        {"1.2345", std::nullopt},
        {"1.2.3", std::nullopt},
        {" 1", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseMillis(c.text), c.millis) << c.text;
    EXPECT_EQ(ParseWhole("0100"), 100);
    EXPECT_EQ(ParseWhole("1.0"), std::nullopt);
    EXPECT_EQ(ParseWhole("+5"), std::nullopt);
}

// The steppers read the field as its leading integer and never leave the
// 32-bit range the forms write: up stops at the largest quantity.
TEST(QuantityStepTest, StepsStayInsideTheQuantitiesTheFormsWrite) {
    struct Case {
        const char* quantity;
        const char* unit;
        bool up;
        const char* result;
    };
    const Case cases[] = {
        {"", "100", true, "100"},
        {"50", "100", false, "0"},
        {"200", "100", false, "100"},
        {"2147483600", "100", true, "2147483647"},
        {"2147483647", "100", true, "2147483647"},
        {"99999999999999999999", "100", true, "2147483647"},
        {"99999999999999999999", "100", false, "2147483547"},
        {"-2147483648", "100", false, "0"},
        {"12abc", "100", true, "112"},
        {"abc", "", true, "0"},
        {"300", "99999999999", true, "2147483647"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trade::order::SteppedQuantity(c.quantity, c.unit, c.up), c.result)
            << c.quantity << (c.up ? " + " : " - ") << c.unit;
    }
}

// With the form's maximum quantity ("可买 1250 股") up stops there: the
// whole maximum is reached, a quantity typed past it stays, down is as
// without one.
TEST(QuantityStepTest, UpStopsAtTheFormsMaximum) {
    using trade::order::StepMaximum;
    EXPECT_EQ(StepMaximum("1250 股"), std::optional<int32_t>(1250));
    EXPECT_EQ(StepMaximum("0 股"), std::optional<int32_t>(0));
    EXPECT_EQ(StepMaximum(" 99999999999"), std::optional<int32_t>(2147483647));
    EXPECT_EQ(StepMaximum(""), std::nullopt);
    EXPECT_EQ(StepMaximum("-- 股"), std::nullopt);
    struct Case {
        const char* quantity;
        bool up;
        const char* maximum;
        const char* result;
    };
    const Case cases[] = {
        {"1100", true, "1250 股", "1200"},      {"1200", true, "1250 股", "1250"},
        {"1250", true, "1250 股", "1250"},      {"5000", true, "1250 股", "5000"},
        {"5000", false, "1250 股", "4900"},     {"", true, "0 股", "0"},
        {"2147483600", true, "", "2147483647"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trade::order::SteppedQuantity(c.quantity, "100", c.up, StepMaximum(c.maximum)),
                  c.result)
            << c.quantity << (c.up ? " + " : " - ") << "100 up to " << c.maximum;
    }
}

TEST(OrderValidationTest, EveryRefusalText) {
    const std::string buyEmpty = "买入价格,数量不能为空或者0!";
    const std::string sellEmpty = "卖出价格,数量不能为空或者0!";
    // A price that is there but reads as no number is not called empty.
    const std::string buyMalformed = "请输入正确的买入价格!";
    const std::string sellMalformed = "请输入正确的卖出价格!";
    struct {
        bool security, buy, market;
        const char *price, *quantity, *tick, *lot;
        std::optional<std::string> message;
    } cases[] = {
        {false, true, false, "10.00", "100", "0.01", "100",
         "请点击左上方搜索框查询股票或者下方持仓选择买卖股票"},
        {true, true, false, "", "100", "0.01", "100", buyEmpty},
        {true, true, false, "0", "100", "0.01", "100", buyEmpty},
        {true, true, false, "0.00", "100", "0.01", "100", buyEmpty},
        {true, true, false, "-1.00", "100", "0.01", "100", buyMalformed},
        {true, true, false, "abc", "100", "0.01", "100", buyMalformed},
        {true, true, false, "1717.2.13", "100", "0.01", "100", buyMalformed},
        {true, false, false, "1e3", "100", "0.01", "100", sellMalformed},
        {true, false, false, "10.00", "", "0.01", "100", sellEmpty},
        {true, false, false, "10.00", "0", "0.01", "100", sellEmpty},
        {true, false, false, "10.00", "-100", "0.01", "100", sellEmpty},
        {true, false, false, "10.00", "10.5", "0.01", "100", sellEmpty},
        {true, true, false, "10.005", "100", "0.01", "100",
         "委托价格须为最小变动价位0.01的整数倍!"},
        {true, true, false, "10.005", "100", "0.001", "100", std::nullopt},
        {true, true, false, "10.00", "150", "0.01", "100", "买入数量须为100的整数倍!"},
        {true, false, false, "10.00", "150", "0.01", "100", std::nullopt},  // odd lot sold
        {true, true, false, "10.00", "200", "0.01", "100", std::nullopt},
        {true, true, false, "10.00", "7", "", "", std::nullopt},
        {true, true, true, "市价委托", "100", "0.01", "100", std::nullopt},
        {true, true, true, "市价委托", "0.00", "0.01", "100", buyEmpty},
    };
    for (const auto& c : cases) {
        EntryToCheck entry;
        entry.hasSecurity = c.security;
        entry.buy = c.buy;
        entry.marketPrice = c.market;
        entry.priceText = c.price;
        entry.quantityText = c.quantity;
        entry.tick = c.tick;
        entry.lot = c.lot;
        const std::optional<Refusal> refusal = CheckOrderEntry(entry);
        ASSERT_EQ(refusal.has_value(), c.message.has_value()) << c.price << " " << c.quantity;
        if (!refusal) continue;
        EXPECT_EQ(refusal->message, *c.message);
        EXPECT_EQ(refusal->title, "提示");
        EXPECT_EQ(refusal->button, "取消");
    }
}

TEST(OrderPlacementRulesTest, FieldsOfEachMarketInTheirOrder) {
    OrderTicket t;
    t.flag = "0";
    t.price = "10.50";
    t.orderClass = "0";
    t.quantity = "200";
    t.code = "600100";
    t.priceWT = "0";
    t.nZHLB = 1;
    t.gddm = "A123";
    EXPECT_EQ(OrderFunction(t.market), 202u);
    EXPECT_EQ(OrderFields(t), (RequestFields{{125, "1"},
                                             {123, "A123"},
                                             {130, "0"},
                                             {145, "10.50"},
                                             {133, "0"},
                                             {144, "200"},
                                             {140, "600100"},
                                             {166, "0"}}));
    t.market = OrderMarket::kHongKong;
    t.flag = "1";
    t.priceWT = "3";
    EXPECT_EQ(OrderFunction(t.market), 1450u);
    EXPECT_EQ(OrderFields(t), (RequestFields{{125, "40"},
                                             {123, "A123"},
                                             {113, "1"},
                                             {130, "1"},
                                             {110, "N"},
                                             {234, "0"},
                                             {140, "600100"},
                                             {166, "3"},
                                             {145, "10.50"},
                                             {144, "200"}}));
    t.market = OrderMarket::kBond;
    t.orderClass = "2";
    t.priceWT = "0";
    EXPECT_EQ(OrderFunction(t.market), 202u);
    EXPECT_EQ(OrderFields(t), (RequestFields{{125, "1"},
                                             {123, "A123"},
                                             {130, "1"},
                                             {110, "7"},
                                             {140, "600100"},
                                             {145, "10.50"},
                                             {133, "2"},
                                             {144, "200"},
                                             {166, "0"}}));
    t.market = OrderMarket::kOther;
    EXPECT_EQ(OrderFunction(t.market), 0u);
    EXPECT_TRUE(OrderFields(t).empty());
    EXPECT_EQ(MarketOfKind(32), OrderMarket::kBond);
    EXPECT_EQ(MarketOfKind(7), OrderMarket::kOther);
}

TEST(OrderPlacementRulesTest, BondQuantityScalesOnlyOnTheExchangeItsSettingNames) {
    struct {
        OrderMarket market;
        const char* quantity;
        int32_t exchange, sh, sz;
        std::optional<std::string> sent;
    } cases[] = {
        {OrderMarket::kBond, "12", 1, 1, 0, "120"},  // Shanghai bond, Shanghai setting
        {OrderMarket::kBond, "12", 0, 1, 0, "12"},   // a Shenzhen bond is not scaled by it
        {OrderMarket::kBond, "12", 0, 1, 1, "120"},  // both set: still ten times, never 100
        {OrderMarket::kBond, "12", 1, 1, 1, "120"},
        {OrderMarket::kBond, "12", 1, 0, 1, "12"},
        {OrderMarket::kBond, "x", 1, 1, 0, std::nullopt},
        {OrderMarket::kBond, "x", 1, 0, 0, "x"},
        {OrderMarket::kAShare, "12", 1, 1, 1, "12"},
        {OrderMarket::kBond, "12", 1, 2, 0, "12"},  // only exactly 1 switches scaling on
        {OrderMarket::kBond, "12", 0, 0, -1, "12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SentQuantity(c.market, c.quantity, c.exchange, c.sh, c.sz), c.sent)
            << c.quantity << " " << c.exchange << c.sh << c.sz;
}

TEST(OrderPlacementRulesTest, BrokerRefusalOfBonds) {
    EXPECT_TRUE(BrokerRefusesBond(999, 0));
    EXPECT_TRUE(BrokerRefusesBond(999, std::nullopt)) << "no market record";
    EXPECT_FALSE(BrokerRefusesBond(999, -1));
    EXPECT_FALSE(BrokerRefusesBond(88, 0));
}

platform::Value Answer(int64_t err, const std::string& info, const std::string& body) {
    return platform::Value(
        platform::Dictionary{{"ERR_CODE", err}, {"ERR_INFO", info}, {"KEY_DATA", body}});
}

TEST(OrderPlacementRulesTest, AnswersReadAsResults) {
    struct {
        platform::Value answer;
        bool ok;
        const char* title;
        const char* message;
    } cases[] = {
        {Answer(0, "", "0|1|\r\nF146|wtbh|0|F149|ret|0|\r\nW88|accepted|\r\n"), true, "下单成功",
         "委托编号:W88"},
        {Answer(0, "", "0|1|\r\nF149|ret|0|\r\nR5|\r\n"), true, "下单成功", "委托编号:R5"},
        {Answer(0, "", "0|1|\r\nF146|wtbh|0|F149|ret|0|\r\n|R6|\r\n"), true, "下单成功",
         "委托编号:R6"},
        {Answer(-3, "连接中断", ""), false, "下单失败", "连接中断"},
        {Answer(0, "", "E|5|资金不足"), false, "下单失败", "资金不足"},
        {Answer(0, "", ""), false, "下单失败", "委托应答无法识别,请前往撤单查询是否下单成功"},
    };
    for (const auto& c : cases) {
        const OrderOutcome outcome = ReadOrderAnswer(c.answer);
        EXPECT_EQ(outcome.succeeded, c.ok) << c.message;
        EXPECT_EQ(outcome.title, c.title);
        EXPECT_EQ(outcome.message, c.message);
    }
    EXPECT_FALSE(UnsentOrder().succeeded);
    EXPECT_EQ(UnsentOrder().title, "下单失败");
}

RiskInfo Info(const char* flag, const char* ret, const char* tsxx) {
    RiskInfo info;
    if (flag) info["ZAV_ID_XT_CHECKRISKFLAG"] = flag;
    if (ret) info["ZAV_ID_RETINFO"] = ret;
    if (tsxx) info["ZAV_ID_TSXX1"] = tsxx;
    return info;
}

TEST(OrderRiskPromptTest, CheckAtTheOrderButtonFollowsItsTable) {
    const RiskSettings on{1, 1, 0};
    struct {
        RiskInfo info;
        bool buy;
        RiskSettings settings;
        bool wait;
        const char* message;  // nullptr: no dialog
        int32_t tag;
        size_t buttons;
    } cases[] = {
        {{}, true, on, false, nullptr, 0, 0},
        {Info("1", "r\\r\\nisk", ""), false, on, false, nullptr, 0, 0},  // sells pass
        {Info("1", "risk", ""), true, {0, 1, 0}, false, nullptr, 0, 0},  // alert off
        {Info("0", "risk", ""), true, on, false, nullptr, 0, 0},
        {Info("", "risk", ""), true, on, false, nullptr, 0, 0},
        {Info("1", "r\\r\\nisk", ""), true, on, true, "risk", kTagRiskConfirm, 2},
        {Info("3", "risk", ""), true, on, true, "risk", kTagRiskConfirm, 2},
        {Info("2", "ret", ""), true, {1, 1, 1}, true, "禁止委托下单!", 0, 1},
        {Info("2", "ret", ""), true, on, true, "ret", kTagAgreement, 2},
        {Info("2", "ret", "sign\\r\\n"), true, on, true, "sign\\r\\n", kTagAgreement, 2},
        {Info("4", "r\\r\\net", "t"), true, on, true, "t,,ret", kTagBlocked, 1},
        {Info("4", nullptr, "t"), true, on, false, nullptr, 0, 0},
        {Info("7", "ret", "t"), true, on, true, nullptr, 0, 0},  // blocked silently
        {Info("2", "ret", "t"), true, {1, 0, 0}, true, "last prompt", 0, 1},
        {Info("4", "ret", "t"), true, {1, 0, 0}, true, "last prompt", 0, 1},
    };
    for (const auto& c : cases) {
        const RiskCheck check = CheckRiskAtOrder(c.info, c.buy, c.settings, "last prompt");
        const std::string flag =
            c.info.count("ZAV_ID_XT_CHECKRISKFLAG") ? c.info.at("ZAV_ID_XT_CHECKRISKFLAG") : "-";
        EXPECT_EQ(check.wait, c.wait) << flag;
        ASSERT_EQ(check.prompt.has_value(), c.message != nullptr) << flag;
        if (!check.prompt) continue;
        EXPECT_EQ(check.prompt->message, c.message) << flag;
        EXPECT_EQ(check.prompt->tag, c.tag) << flag;
        EXPECT_EQ(check.prompt->buttons.size(), c.buttons) << flag;
        EXPECT_EQ(check.prompt->title, "提示");
    }
    EXPECT_FALSE(CheckRiskAtOrder(Info("2", "r", "t"), true, {1, 0, 0}, "x").prompt->convertMessage)
        << "the last prompt's text is shown as it came";
}

TEST(OrderRiskPromptTest, PromptWhenTheRiskInformationArrives) {
    struct {
        RiskInfo info;
        const char* message;  // nullptr: no prompt
        int32_t tag;
        const char* kept;
    } cases[] = {
        {Info("0", "ret", "a\\r\\nb"), "ab", 1249, "ab"},
        {Info("0", "ret", ""), nullptr, 0, ""},
        {Info(nullptr, "ret", "t"), "t", 1249, "t"},
        {Info("1", "line\\r\\none\r\ntwo", ""), "lineone\r\ntwo", 1247, "lineone\r\ntwo"},
        {Info("2", "r\\r\\n", ""), "r", 1248, "r"},
        {Info("2", "r", "sign\\r\\n"), "sign\\r\\n", 1248, "sign\\r\\n"},
        {Info("4", "r", "t"), "t,,r", 1250, "t,,r"},
        {Info("4", nullptr, "t"), nullptr, 0, "t"},
        {Info("4", "r", nullptr), nullptr, 0, ""},
        {Info("9", "r", "t"), nullptr, 0, ""},
    };
    for (const auto& c : cases) {
        const ArrivalPrompt arrival = RiskPromptOnArrival(c.info);
        ASSERT_EQ(arrival.prompt.has_value(), c.message != nullptr) << c.kept;
        if (arrival.prompt) {
            EXPECT_EQ(arrival.prompt->message, c.message);
            EXPECT_EQ(arrival.prompt->tag, c.tag);
        }
        EXPECT_EQ(arrival.fxAlertInfo, c.kept);
    }
}

TEST(OrderConfirmationRulesTest, RowsAndTheLimitWarning) {
    ConfirmationInput in;
    in.operation = "普通买入";
    in.codeText = "样本科技  600100";
    in.priceText = "10.50 元";
    in.quantityText = "200股";
    in.priceTypeText = "限价委托";
    in.gddm = "上海A股 A123";
    in.limitUp = "11.00";
    in.limitDown = "9.00";
    std::vector<ConfirmationRow> rows = ConfirmationRows(in);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].name, "操作类别");
    EXPECT_TRUE(rows[0].highlight);
    EXPECT_EQ(rows[2].contents, "10.50 元");
    EXPECT_EQ(rows[3].contents, "200股");
    EXPECT_TRUE(rows[5].tall);
    EXPECT_TRUE(rows[6].choice);
    EXPECT_EQ(rows[6].contents, "上海A股 A123");

    struct {
        const char *price, *up, *down;
        bool market, warned;
    } cases[] = {
        {"11.00 元", "11.00", "9.00", false, false}, {"11.01", "11.00", "9.00", false, true},
        {"8.99", "11.00", "9.00", false, true},      {"9.00", "11.00", "9.00", false, false},
        {"10.00", "0.00", "0.00", false, true},      // limits unknown yet
        {"市价委托", "11.00", "9.00", true, false},  // a market order has no price of its own
    };
    for (const auto& c : cases) {
        in.priceText = c.price;
        in.limitUp = c.up;
        in.limitDown = c.down;
        in.marketPrice = c.market;
        rows = ConfirmationRows(in);
        EXPECT_EQ(rows[0].contents == kLimitWarning, c.warned) << c.price;
    }
    EXPECT_EQ(LeadingMillis("10.5 元"), 10500);
    EXPECT_EQ(LeadingMillis("市价委托"), 0);
    EXPECT_EQ(LeadingMillis("3.14159"), 3141);
}

}  // namespace orderplacementrules
