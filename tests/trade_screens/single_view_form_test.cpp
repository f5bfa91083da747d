// The trade panel's one-view order form over the bridge's stand-in: the
// queries a new code sends and what their answers fill in, the keypad and
// the steppers, the checks before an order, and the order texts as they go
// out for a buy and a sell.
#include <gtest/gtest.h>

#include <cmath>

#include "../trade/trade_request_fixture.h"
#include "single_view_rules.h"
#include "single_view_screen.h"
#include "ui/recording_context.h"
#include "zav_mrmc_view.h"

namespace {

using trade::ZavMRMCView;

class SingleViewFormTest : public trade_test::TradeRequestTest {
protected:
    void SetUp() override {
        TradeRequestTest::SetUp();
        trade::GdInfo& accounts = Client().gdinfos;
        for (auto [type, code] : {std::pair<int32_t, const char*>{trade::kWtSZA, "0001111111"},
                                  {trade::kWtSHA, "A222222222"},
                                  {trade::kWtSHA, "A333333333"},
                                  {trade::kWtSHB, "C444444444"}}) {
            trade::GdmxInfo account;
            account.wttype = type;
            account.gddm = code;
            accounts.gddms.push_back(account);
        }
        accounts.m_gdcount = int16_t(accounts.gddms.size());
        m_ui.Open();
    }
    void TearDown() override {
        m_ui.Close();
        TradeRequestTest::TearDown();
    }

    std::shared_ptr<ZavMRMCView> Make(int32_t type) {
        auto form = ZavMRMCView::Create(ui::Rect(0, 0, 360, 200), data, nullptr);
        form->setViewType(type);
        m_ui.root->view()->addSubview(form);
        m_driver.RunTurn();
        EXPECT_NE(form->labelPrice(), nullptr) << "the table made its rows";
        return form;
    }
    // The function and text of the requests sent from the n-th on.
    std::vector<std::pair<std::string, std::string>> Sent(size_t from) const {
        std::vector<std::pair<std::string, std::string>> out;
        for (size_t i = from; i < bridge.Calls().size(); ++i)
            out.emplace_back(bridge.Calls()[i].name, bridge.Calls()[i].body);
        return out;
    }
    // Answers the last request of the function with a table of one or more
    // rows, or with an error line.
    void Reply(const std::string& function, const std::string& table) {
        const auto& calls = bridge.Calls();
        for (size_t i = calls.size(); i-- > 0;)
            if (calls[i].name == function) {
                ASSERT_TRUE(
                    bridge.Answer(calls[i].jobNumber, {{"ERR_CODE", 0}, {"KEY_DATA", table}}));
                m_driver.RunTurn();
                return;
            }
        FAIL() << "no request " << function;
    }
    static std::string Table(const std::string& header, const std::vector<std::string>& rows) {
        std::string text = "0|" + std::to_string(rows.size()) + "|\r\n" + header + "\r\n";
        for (const std::string& row : rows) text += row + "\r\n";
        return text;
    }
    static std::string Alert() { return single_view_test::Screen::Alert(); }
    void Close(int index) { ASSERT_TRUE(m_ui.Answer(index)) << "no alert shows"; }
    // A security answer: buy step, sell step, price, quantity step.
    static std::string Security(const std::string& price, const std::string& step = "0.01",
                                const std::string& units = "100") {
        return Table("F226|a|0|F227|b|0|F949|c|0|F187|d|0|",
                     {step + "|" + step + "|" + price + "|" + units + "|"});
    }

    single_view_test::Screen m_ui;
    ui::TestDriver& m_driver = m_ui.driver;
};

TEST_F(SingleViewFormTest, BuyFormAsksPriceFundsAndMaximumThenSendsTheLimitBuy) {
    auto form = Make(1);
    const size_t before = CallCount();
    form->SetGpInfo("600000");
    EXPECT_EQ(form->exchangeNameCode(), 1);
    EXPECT_EQ(form->shareholderCode(), "A333333333") << "the later 沪A account";
    const auto sent = Sent(before);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], std::make_pair(std::string("102"), Header() + "F140=600000"));
    EXPECT_EQ(sent[1], std::make_pair(std::string("1124"),
                                      Header() + "F123=A333333333&F140=600000&F130=0&F166=0"));

    Reply("102", Security("10.50"));
    EXPECT_EQ(form->priceText(), "10.50");
    EXPECT_EQ(form->quantityStep(), 100);
    Reply("1124", Table("F301|funds|0|", {"125000.99|"}));
    EXPECT_EQ(form->maxPurchasingPower(), 125000);
    ASSERT_EQ(Last().name, "110");
    // Field 125 twice: the account type of the header, then the exchange.
    EXPECT_EQ(Last().body, Header() +
                               "F125=1&F140=600000&F130=0&F949=10.50&F301=125000&F166=0&"
                               "F123=A333333333");
    Reply("110", Table("F201|max|0|", {"11900|"}));
    EXPECT_EQ(form->maxNum(), "11900");

    // A price step asks for the maximum again at the new price.
    form->btnAddPriceClicked();
    EXPECT_EQ(form->priceText(), "10.51");
    EXPECT_EQ(Last().name, "110");
    EXPECT_NE(Last().body.find("&F949=10.51&"), std::string::npos);

    form->btnAddNumClicked();
    form->btnAddNumClicked();
    EXPECT_EQ(form->numText(), "200");
    const size_t beforeOrder = CallCount();
    m_driver.Tap(*form->okButton());
    m_driver.RunTurn();
    EXPECT_EQ(Alert(),
              "买入交易确认|\n请确认以下信息:\n操作类别: 买入\n股票代码: 600000\n"
              "买入价格: 10.51元\n买入数量: 200股\n委托方式: 限价委托\n股东代码: A333333333");
    EXPECT_EQ(CallCount(), beforeOrder) << "nothing goes out before the user confirms";
    Close(1);
    ASSERT_EQ(CallCount(), beforeOrder + 1);
    EXPECT_EQ(Last().name, "202");
    EXPECT_EQ(Last().body, Header() +
                               "F125=1&F130=0&F140=600000&F145=10.51&F133=0&F144=200&"
                               "F166=0&F123=A333333333");
    Reply("202", Table("F149|no|0|", {"W000123|"}));
    EXPECT_EQ(Alert(), "下单成功|委托编号:W000123");
}

TEST_F(SingleViewFormTest, SellFormAsksPositionsAndSendsTheSell) {
    auto form = Make(2);
    const size_t before = CallCount();
    form->SetGpInfo("00700:71");
    EXPECT_EQ(form->code(), "00700");
    EXPECT_EQ(form->exchangeNameCode(), 0) << "five characters keep the value of creation";
    EXPECT_EQ(form->shareholderCode(), "0001111111");
    const auto sent = Sent(before);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], std::make_pair(std::string("1114"), Header() + "F1207=P"));

    form->SetGpInfo("000002");
    Reply("102", Security("8.20", "0.02"));
    // The last row of the code wins; rows of other codes are passed over.
    Reply("1114", Table("F140|c|0|F201|n|0|", {"000002|300|", "600000|900|", "000002|500|"}));
    EXPECT_EQ(form->maxNum(), "500");
    const size_t afterQueries = CallCount();
    form->btnSubtractPriceClicked();
    EXPECT_EQ(form->priceText(), "8.18");
    EXPECT_EQ(CallCount(), afterQueries) << "the sell form's price step asks nothing";
    for (int i = 0; i < 4; ++i) form->btnAddNumClicked();
    EXPECT_EQ(form->numText(), "400");
    form->btnAddNumClicked();
    EXPECT_EQ(Alert(), "提示|已达到最大可卖数");
    EXPECT_EQ(form->numText(), "400");
    Close(0);
    form->btnOKClick();
    EXPECT_EQ(ui::AlertView::Showing()->buttonTitleAtIndex(1), "卖出确认");
    Close(1);
    EXPECT_EQ(Last().name, "202");
    EXPECT_EQ(Last().body, Header() +
                               "F125=0&F130=1&F140=000002&F145=8.18&F133=0&F144=400&"
                               "F166=0&F123=0001111111");
    bridge.Answer(Last().jobNumber, {{"ERR_CODE", -5}, {"ERR_INFO", "可用数量不足"}});
    m_driver.RunTurn();
    EXPECT_EQ(Alert(), "下单失败|可用数量不足");
}

// A refused order is never shown as placed, also when its refusal carries
// no text: the reply's flag and code decide.
TEST_F(SingleViewFormTest, RefusalsWithoutTextAreShownAsRefusals) {
    auto form = Make(1);
    form->SetGpInfo("600000");
    Reply("102", Security("10"));
    struct Case {
        platform::Dictionary answer;
        const char* alert;
    };
    const Case cases[] = {
        {{{"ERR_CODE", 0}, {"KEY_DATA", "E|-150|"}}, "下单失败|委托未被接受(-150)"},
        {{{"ERR_CODE", 0}, {"KEY_DATA", "E|-151|资金不足|"}}, "下单失败|资金不足"},
        {{{"ERR_CODE", -3}, {"ERR_INFO", ""}}, "下单失败|委托未被接受(-3)"},
        {{{"ERR_CODE", 0}, {"KEY_DATA", Table("F149|no|0|", {"W9|"})}}, "下单成功|委托编号:W9"},
    };
    for (const Case& c : cases) {
        form->labelNum()->setText("100");
        form->btnOKClick();
        Close(1);
        ASSERT_EQ(Last().name, "202");
        ASSERT_TRUE(bridge.Answer(Last().jobNumber, c.answer));
        m_driver.RunTurn();
        EXPECT_EQ(Alert(), c.alert);
        Close(0);
    }
}

TEST_F(SingleViewFormTest, CodesChooseExchangeAndShareholderAccount) {
    struct Case {
        const char* text;
        int32_t exchange;
        std::optional<std::string> gddm;
    };
    const std::vector<Case> cases = {
        {"000001", 0, "0001111111"}, {"300001", 0, "0001111111"}, {"131810", 0, std::nullopt},
        {"900901", 1, "C444444444"}, {"600000", 1, "A333333333"}, {"110001", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        auto form = ZavMRMCView::Create(ui::Rect(0, 0, 360, 200), data, nullptr);
        form->SetGpInfo(c.text);
        EXPECT_EQ(form->exchangeNameCode(), c.exchange) << c.text;
        EXPECT_EQ(form->shareholderCode(), c.gddm) << c.text;
    }
    // "1" leaves the shareholder code of the code before; a 5-character code
    // keeps the exchange.
    auto form = ZavMRMCView::Create(ui::Rect(0, 0, 360, 200), data, nullptr);
    form->SetGpInfo("600000");
    form->SetGpInfo("12345");
    EXPECT_EQ(form->exchangeNameCode(), 1);
    EXPECT_EQ(form->shareholderCode(), "A333333333");
}

TEST_F(SingleViewFormTest, KeypadStepsAndChecksBeforeAnOrder) {
    auto form = Make(1);
    form->SetGpInfo("600000");
    Reply("102", Security("0", "0.05"));
    EXPECT_EQ(form->priceText(), "0");
    // Keys: 5 on 0, dot twice, delete, zero on 0.
    m_driver.Tap(*form->keyWithTag(5));
    EXPECT_EQ(form->priceText(), "5");
    form->btnKeyboardClick(10);
    form->btnKeyboardClick(10);
    EXPECT_EQ(form->priceText(), "5.");
    form->btnKeyboardClick(12);
    form->btnKeyboardClick(12);
    EXPECT_EQ(form->priceText(), "0");
    form->btnKeyboardClick(11);
    EXPECT_EQ(form->priceText(), "0");
    form->labelPrice()->setText("0.01");
    form->btnSubtractPriceClicked();
    EXPECT_EQ(form->priceText(), "0.00") << "a step below zero stops at 0";

    // Prices refused before anything is asked; the text shows two decimals.
    form->labelNum()->setText("100");
    const size_t before = CallCount();
    const std::vector<std::pair<const char*, const char*>> refused = {
        {"0.01", "0.01"}, {"0.02", "0.02"},   {"", "0.00"},
        {"0.00", "0.00"}, {"12abc", "12.00"}, {"-5", "-5.00"}};
    for (auto [entered, shown] : refused) {
        form->labelPrice()->setText(entered);
        form->btnOKClick();
        EXPECT_EQ(form->priceText(), shown) << entered;
        EXPECT_EQ(Alert(), "提示|请输入价格!") << entered;
        Close(0);
    }
    for (const char* quantity : {"99", "0", "-100", "1e3"}) {
        form->labelPrice()->setText("0.03");
        form->labelNum()->setText(quantity);
        form->btnOKClick();
        EXPECT_EQ(Alert(), "提示|请输入数量!") << quantity;
        Close(0);
    }
    form->labelNum()->setText("100");
    form->btnOKClick();
    EXPECT_EQ(ui::AlertView::Showing()->title(), "买入交易确认") << "0.03 is the lowest price";
    Close(0);
    EXPECT_EQ(CallCount(), before) << "refusals and a cancelled confirmation send nothing";
}

TEST_F(SingleViewFormTest, QuantityStepsStopBeforeTheMaximum) {
    auto form = Make(1);
    form->SetGpInfo("600000");
    Reply("102", Security("10", "0.01", "100"));
    Reply("1124", Table("F301|funds|0|", {"9000|"}));
    Reply("110", Table("F201|max|0|", {"1000|"}));
    form->labelNum()->setText("900");
    form->btnAddNumClicked();
    EXPECT_EQ(Alert(), "提示|已达到最大可买数") << "a sum equal to the maximum counts";
    EXPECT_EQ(form->numText(), "900");
    Close(0);
    form->btnAddPriceClicked();  // asks for the maximum again
    Reply("110", Table("F201|max|0|", {"1100|"}));
    form->btnAddNumClicked();
    EXPECT_EQ(form->numText(), "1000");
    form->labelNum()->setText("50");
    form->btnSubtractNumClicked();
    EXPECT_EQ(form->numText(), "0");
    // A failed maximum changes nothing; a new code starts from 0 again.
    form->btnAddPriceClicked();
    ASSERT_EQ(Last().name, "110");
    bridge.Answer(Last().jobNumber, {{"ERR_CODE", -1}, {"ERR_INFO", "x"}});
    m_driver.RunTurn();
    EXPECT_EQ(form->maxNum(), "1100");
    EXPECT_EQ(Alert(), "");
    form->SetGpInfo("600001");
    EXPECT_EQ(form->maxNum(), "0");
    EXPECT_EQ(form->numText(), "0");
}

TEST_F(SingleViewFormTest, RefusedQueriesChangeNothingAndAClosedFormTakesNoAnswer) {
    auto form = Make(1);
    data->setM_bbackground(true);
    form->SetGpInfo("600000");
    m_driver.RunTurn();
    EXPECT_EQ(form->maxPurchasingPower(), 0);
    EXPECT_EQ(Alert(), "") << "refused queries show nothing";
    data->setM_bbackground(false);
    form->SetGpInfo("600000");
    form->removeFromSuperview();
    form.reset();
    Reply("102", Security("10"));
    EXPECT_EQ(Alert(), "");
}

TEST_F(SingleViewFormTest, KeypadRowsAndGridStandWhereTheFrameSays) {
    auto form = Make(1);  // 360 x 200: the keypad's columns 56.67, rows 43.75
    const double column = (180.0 - 10) / 3, row = (200.0 - 25) / 4, cell = (200.0 - 34) / 3 - 5;
    const std::vector<std::pair<int, ui::Rect>> keys = {
        {1, {180, 15, column, row}},
        {6, {180 + 2 * column, 15 + row, column, row}},
        {12, {180 + 2 * column, 15 + 3 * row, column, row}}};
    auto near = [](const ui::Rect& a, const ui::Rect& b) {
        return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9 &&
               std::abs(a.width() - b.width()) < 1e-9 && std::abs(a.height() - b.height()) < 1e-9;
    };
    for (const auto& [tag, frame] : keys) {
        EXPECT_TRUE(near(form->keyWithTag(tag)->frame(), frame)) << tag;
        EXPECT_EQ(form->keyWithTag(tag)->tag(), tag);
    }
    EXPECT_EQ(form->keyWithTag(11)->currentTitle(), "0");
    ui::TableView& table = *form->table();
    EXPECT_EQ(form->heightForRowAtIndexPath(table, {0, 0}), 15);
    EXPECT_DOUBLE_EQ(form->heightForRowAtIndexPath(table, {0, 3}), cell);
    EXPECT_DOUBLE_EQ(form->heightForRowAtIndexPath(table, {0, 6}), (200 - 15 - 3 * cell) / 3 + 1);
    EXPECT_EQ(form->okButton()->currentTitle(), "买   入");
    EXPECT_TRUE(near(form->okButton()->frame(), ui::Rect(10, 0, 160, cell)));

    // The grid: from 10 above the bottom up to the keys' top, over the keys.
    ui::RecordingContext rec;
    {
        ui::ScopedCurrentContext scope(&rec);
        form->drawRect(form->bounds());
    }
    ui::Rect ink;
    int strokes = 0;
    for (const ui::DrawCall& call : rec.calls()) {
        if (call.kind != ui::DrawCall::Kind::kStrokePath) continue;
        ink = strokes++ == 0 ? call.path.Bounds() : ink.Union(call.path.Bounds());
    }
    EXPECT_EQ(strokes, 6) << "the frame, three rows and two columns";
    EXPECT_NEAR(ink.x(), 180, 1e-6);
    EXPECT_NEAR(ink.y(), 15, 1e-6);
    EXPECT_NEAR(ink.width(), 3 * column, 1e-6);
    EXPECT_NEAR(ink.height(), 4 * row, 1e-6);
}

TEST(SingleViewRules, NumbersOfTheForm) {
    using namespace trade::single_view;
    EXPECT_EQ(LeadingInt(" 120abc"), 120);
    EXPECT_EQ(LeadingInt("x1"), 0);
    EXPECT_EQ(LeadingInt("99999999999"), 2147483647);
    EXPECT_FLOAT_EQ(LeadingFloat("3.5x"), 3.5f);
    EXPECT_EQ(TruncatedUnits(-2.9f), -2);
    EXPECT_EQ(TruncatedUnits(1e20f), 2147483647) << "held inside 32 bits";
    EXPECT_EQ(TwoDecimals(SteppedPrice(0.01f, 0.05f, false)), "0.00");
    EXPECT_EQ(TwoDecimals(SteppedPrice(9.99f, 0.01f, true)), "10.00");
    EXPECT_FALSE(OrderPrice("99999999999999999999999999999999999999999"));
    EXPECT_TRUE(OrderPrice("0.025")) << "0.03 once rounded";
    EXPECT_FALSE(OrderQuantity("99999999999"));
    EXPECT_EQ(OrderQuantity("100"), 100);
}

}  // namespace
