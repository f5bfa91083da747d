// The order data manager over the bridge's stand-in: the quote poll at its
// interval on the clock seam, the quote answer into the book, summary and
// proposed price, the preparation chain and its answers, the market
// lookup, Hong Kong and bond securities, and answers that do not count.
#include <gtest/gtest.h>

#include <filesystem>

#include "ix_common.h"
#include "order_manager_fixture.h"
#include "plist/property_list.h"

namespace ordertest {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

// A quote answer of function 102: name, previous close, latest price, the
// five levels (buy price 10.00 down, sell price 10.01 up) and the steps.
std::string QuoteAnswer(const std::string& name = "样本股份", const std::string& close = "10.00",
                        const std::string& last = "10.05", bool steps = true) {
    std::vector<uint64_t> fields = {140, 141, 125, 946, 949, 187};
    std::vector<std::string> row = {"600001", name, "1", close, last, "100"};
    for (int k = 0; k < 5; ++k) {
        char buy[16], sell[16];
        std::snprintf(buy, sizeof buy, "%.2f", 10.00 - 0.01 * k);
        std::snprintf(sell, sizeof sell, "%.2f", 10.01 + 0.01 * k);
        fields.insert(fields.end(),
                      {uint64_t(900 + k), uint64_t(910 + k), uint64_t(920 + k), uint64_t(930 + k)});
        row.insert(row.end(),
                   {std::to_string(100 * (k + 1)), buy, std::to_string(200 * (k + 1)), sell});
    }
    if (steps) {
        fields.insert(fields.end(), {226, 227});
        row.insert(row.end(), {"0.01", "0.01"});
    }
    return IxAnswer(fields, {row});
}

using OrderManager = OrderManagerTest;

TEST_F(OrderManager, PollsTheQuoteAtOnceThenEveryIntervalWhileAllowed) {
    manager = Make("600001", 1);
    manager->startData();
    EXPECT_TRUE(Requests().empty()) << "the first poll runs on the loop's turn";
    platform::RunLoop::Main().RunDue();
    auto sent = Requests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("102", sent[0].first);
    EXPECT_EQ("600001", FieldOf(sent[0].second, 140));
    EXPECT_EQ("1", FieldOf(sent[0].second, 1217));
    EXPECT_EQ("1", FieldOf(sent[0].second, 100));

    m_clock.Advance(2999);
    platform::RunLoop::Main().RunDue();
    EXPECT_EQ(1u, Requests().size()) << "not before the 3-second interval";
    m_clock.Advance(1);
    platform::RunLoop::Main().RunDue();
    EXPECT_EQ(2u, Requests().size()) << "exactly at the interval";

    manager->b_timerStart = false;  // the user edits a field
    m_clock.Advance(3000);
    platform::RunLoop::Main().RunDue();
    EXPECT_EQ(2u, Requests().size());
    manager->b_timerStart = true;
    m_clock.Advance(3000);
    platform::RunLoop::Main().RunDue();
    EXPECT_EQ(3u, Requests().size());

    manager->cleandata();
    EXPECT_FALSE(manager->timer);
    m_clock.Advance(30000);
    platform::RunLoop::Main().RunDue();
    EXPECT_EQ(3u, Requests().size());
}

TEST_F(OrderManager, AnEmptyCodeOrNoAccountSendsNothing) {
    manager = Make("", 1);
    manager->startData();
    platform::RunLoop::Main().RunDue();
    manager->requestData();
    EXPECT_TRUE(Requests().empty());
    ASSERT_TRUE(manager->timer) << "the timer runs all the same";

    auto futures = Make("600001", 1, 1, 2);  // no futures account is logged in
    EXPECT_FALSE(futures->clientinfo);
    futures->requestData();
    EXPECT_TRUE(Requests().empty());
}

TEST_F(OrderManager, RequestsAreTheCommonFieldsWithTheManagersOwnInPlaceOrAfter) {
    manager = Make("600001", 1);
    manager->requestData();
    // The common fields of the account's session, as the trade core writes them.
    auto common = m_registry.Create5XCommon(normal->sessionid);
    ASSERT_TRUE(common);
    common->AddEOL();
    common->SetEOR();
    const std::string head = common->GetMobIXStr().value_or("");
    ASSERT_EQ(0u, head.find("F120=880001&F134=pw&F121=F880001&F125=8&F123=880001&F1292="));
    ASSERT_NE(std::string::npos, head.find("&F110=32"));
    auto sent = Requests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(head + "&F140=600001&F1217=1&F100=1", sent[0].second);
    EXPECT_EQ(normal->sessionid, m_sessions.Calls().back().sessionType);

    // The pre-query sets 123, 125 and 110 again: in place, not twice.
    manager->startData();  // applies the market record: shareholder account and kind
    manager->sendAgreementData("ignored", "0");
    sent = Requests();
    std::string expected = head;
    expected.replace(expected.find("F125=8"), 6, "F125=1");
    expected.replace(expected.find("F123=880001"), 11, "F123=A123456789");
    expected.replace(expected.find("F110=32"), 7, "F110=7");
    EXPECT_EQ(expected + "&F140=600001&F130=0&F166=0&F1223=1", sent.back().second);
}

TEST_F(OrderManager, TheFirstQuoteAnswerFillsTheBookAndStartsThePreparation) {
    m_sessions.m_zdt = {Value("11.000"), Value("9.000")};
    manager = Make("600001", 1);
    manager->startData();
    platform::RunLoop::Main().RunDue();
    EXPECT_EQ("A123456789", manager->m_strGDDM) << "the Shanghai shareholder account";
    EXPECT_EQ("1", std::to_string(manager->nZHLB));
    NoticeCounter notices;
    ASSERT_TRUE(AnswerLast("102", Accepted(QuoteAnswer())));

    EXPECT_EQ("样本股份", manager->m_labelZQName);
    const trade::FUTURESTRADE& best = *manager->futuresTradeData[0];
    EXPECT_DOUBLE_EQ(10.00, best.buyContractPrice);
    EXPECT_DOUBLE_EQ(100, best.buyDelegateNum);
    EXPECT_DOUBLE_EQ(10.01, best.sellContractPrice);
    EXPECT_DOUBLE_EQ(200, best.sellDelegateNum);
    EXPECT_EQ(trade::kPriceEqual, best.BuyIsUp);
    EXPECT_EQ(trade::kPriceAbove, best.SellIsUp);
    EXPECT_EQ(trade::kPriceBelow, manager->futuresTradeData[4]->BuyIsUp);
    EXPECT_DOUBLE_EQ(10.05, manager->futuresTradeData[4]->sellContractPrice);

    EXPECT_EQ("10.01", manager->presentPrice) << "a buy proposes the best sell price";
    EXPECT_EQ("0.50%", manager->summaryData["涨幅"].StringValue());
    EXPECT_EQ("11.00", manager->summaryData["涨停"].StringValue());
    EXPECT_EQ("9.00", manager->summaryData["跌停"].StringValue());
    EXPECT_DOUBLE_EQ(11.0, manager->limitUpPrice);
    EXPECT_EQ("100", manager->m_strMSGS);
    EXPECT_EQ(std::vector<std::string>(
                  {trade::kManagerFootViewGotData, trade::kManagerGotData, trade::kManagerShuaXin}),
              notices.seen);
    EXPECT_EQ(3u, manager->m_arrSFFS.size()) << "a limit order and two Shanghai market types";
    EXPECT_EQ("限价委托", manager->m_arrSFFS[0]);

    // The pre-query of an A-share buy, with the risk field.
    auto sent = Requests();
    ASSERT_EQ("1124", sent.back().first);
    const std::string& pre = sent.back().second;
    EXPECT_EQ("A123456789", FieldOf(pre, 123));
    EXPECT_EQ("600001", FieldOf(pre, 140));
    EXPECT_EQ("0", FieldOf(pre, 130));
    EXPECT_EQ("1", FieldOf(pre, 125));
    EXPECT_EQ("7", FieldOf(pre, 110));
    EXPECT_EQ("0", FieldOf(pre, 166));
    EXPECT_EQ("1", FieldOf(pre, 1223));

    // Later answers refresh the book only.
    notices.seen.clear();
    const size_t before = Requests().size();
    manager->requestData();
    ASSERT_TRUE(AnswerLast("102", Accepted(QuoteAnswer("样本股份", "10.00", "9.90"))));
    EXPECT_EQ(std::vector<std::string>{trade::kManagerShuaXin}, notices.seen);
    EXPECT_EQ(before + 1, Requests().size()) << "no second preparation";
    EXPECT_EQ("-1.00%", manager->summaryData["涨幅"].StringValue());
}

// The answers of the preparation chain for an A-share buy: funds, then the
// maximum quantity at the proposed price (or a nominal one for a
// market-price order).
TEST_F(OrderManager, ABuysPreQueryBringsFundsThenTheMaximumQuantity) {
    manager = Make("600001", 1);
    manager->startData();
    platform::RunLoop::Main().RunDue();
    ASSERT_TRUE(AnswerLast("102", Accepted(QuoteAnswer())));
    NoticeCounter notices;
    manager->m_textFieldNum = "300";
    ASSERT_TRUE(
        AnswerLast("1124", Accepted(IxAnswer({140, 301, 201}, {{"600001", "50000.00", "0"}}))));
    EXPECT_EQ("50000.00 元", manager->labelPurchasingPower);
    EXPECT_EQ("", manager->m_textFieldNum) << "the quantity field empties";
    EXPECT_EQ(std::optional<std::string>("0"), manager->m_MaxMoney);
    EXPECT_EQ(0u, notices.Count(trade::kManagerGotData)) << "the funds answer posts nothing";
    auto sent = Requests();
    ASSERT_EQ("110", sent.back().first);
    EXPECT_EQ("1", FieldOf(sent.back().second, 125));
    EXPECT_EQ("600001", FieldOf(sent.back().second, 140));
    EXPECT_EQ("0", FieldOf(sent.back().second, 166));
    EXPECT_EQ("A123456789", FieldOf(sent.back().second, 123));
    EXPECT_EQ("0", FieldOf(sent.back().second, 130));
    EXPECT_EQ("10.01", FieldOf(sent.back().second, 949));

    ASSERT_TRUE(AnswerLast("110", Accepted(IxAnswer({201}, {{"4900"}}))));
    EXPECT_EQ("4900 股", manager->labelMaxNum);
    EXPECT_EQ(1u, notices.Count(trade::kManagerGotData));

    // A non-zero return number keeps the text and still tells the views;
    // a refused answer does neither.
    manager->sendAgreementAG();
    ASSERT_TRUE(AnswerLast("110", Accepted(IxAnswer({201}, {{"100"}}, -1))));
    EXPECT_EQ("4900 股", manager->labelMaxNum);
    EXPECT_EQ(2u, notices.Count(trade::kManagerGotData));
    manager->sendAgreementAG();
    ASSERT_TRUE(AnswerLast("110", Refused(-1, "busy")));
    EXPECT_EQ(2u, notices.Count(trade::kManagerGotData));

    // A market-price order asks at a nominal price of 1.00.
    manager->priceWT = "1";
    manager->sendAgreementAG();
    EXPECT_EQ("67", FieldOf(Requests().back().second, 130));
    EXPECT_EQ("1.00", FieldOf(Requests().back().second, 949));
    EXPECT_EQ("1", FieldOf(Requests().back().second, 166));
}

TEST_F(OrderManager, ANormalSellTakesItsMaximumFromTheHoldings) {
    manager = Make("000002", 0, 2);
    manager->startData();
    platform::RunLoop::Main().RunDue();
    EXPECT_EQ("0001234567", manager->m_strGDDM) << "the Shenzhen shareholder account";
    EXPECT_EQ("0 股", manager->labelMaxNum);
    const size_t calls = m_sessions.Calls().size();
    ASSERT_TRUE(AnswerLast("102", Accepted(QuoteAnswer())));
    auto sent = Requests(calls);
    ASSERT_EQ(1u, sent.size()) << "only the holdings query";
    EXPECT_EQ("1114", sent[0].first);
    EXPECT_EQ("P", FieldOf(sent[0].second, 1207));
    EXPECT_EQ("8", FieldOf(sent[0].second, 125)) << "the common account type stays";
    EXPECT_EQ("10.00", manager->presentPrice) << "a sell proposes the best buy price";
    EXPECT_EQ(6u, manager->m_arrSFFS.size()) << "a limit order and five Shenzhen market types";

    NoticeCounter notices;
    ASSERT_TRUE(AnswerLast(
        "1114",
        Accepted(IxAnswer({140, 201}, {{"000002", "300"}, {"600001", "900"}, {"000002", "500"}}))));
    EXPECT_EQ("500 股", manager->labelMaxNum) << "the later row of the code wins";
    EXPECT_EQ(1u, notices.Count(trade::kManagerGotData));

    manager->dealJYView(manager->code);
    ASSERT_TRUE(AnswerLast("1114", Refused(-2, "down")));
    EXPECT_EQ("500 股", manager->labelMaxNum);
    EXPECT_EQ(2u, notices.Count(trade::kManagerGotData)) << "an error still tells the views";
    manager->dealJYView(manager->code);
    ASSERT_TRUE(AnswerLast("1114", Accepted(IxAnswer({140, 201}, {{"000002", "1"}}, -1))));
    EXPECT_EQ(2u, notices.Count(trade::kManagerGotData));
}

TEST_F(OrderManager, AnswersThatDoNotCountChangeNothing) {
    manager = Make("600001", 1);
    manager->startData();
    platform::RunLoop::Main().RunDue();
    NoticeCounter notices;
    const size_t before = Requests().size();
    ASSERT_TRUE(AnswerLast("102", Refused(-1, "down")));
    manager->requestData();
    ASSERT_TRUE(AnswerLast("102", Accepted(IxAnswer({141, 949}, {{"x", "10.00"}}, -3))));
    EXPECT_TRUE(notices.seen.empty());
    EXPECT_EQ("", manager->m_labelZQName);
    EXPECT_DOUBLE_EQ(0, manager->futuresTradeData[0]->sellContractPrice);
    EXPECT_TRUE(manager->b_getSCCode) << "the preparation waits for the first accepted answer";
    EXPECT_EQ(before + 1, Requests().size());
}

TEST_F(OrderManager, ReferenceAndProposedPriceEdges) {
    struct Case {
        const char* close;
        const char* last;
        bool book;
        const char* change;
        const char* proposed;
    } const cases[] = {
        {"0", "10.05", true, "0.00%", "10.01"},       // no reference price
        {"10.00", "10.05", false, "0.50%", "10.05"},  // an empty book: the latest price
        {"10.00", "0", false, "-100.00%", "10.00"},   // and no latest price: the reference
    };
    for (const Case& c : cases) {
        manager = Make("600001", 1);
        manager->requestData();
        std::string answer = c.book ? QuoteAnswer("n", c.close, c.last)
                                    : IxAnswer({141, 946, 949}, {{"n", c.close, c.last}});
        ASSERT_TRUE(AnswerLast("102", Accepted(answer)));
        EXPECT_EQ(c.change, manager->summaryData["涨幅"].StringValue()) << c.close << " " << c.last;
        EXPECT_EQ(c.proposed, manager->presentPrice) << c.close << " " << c.last;
    }
    // Without field 227 the steps stay as they were.
    manager = Make("600001", 1);
    manager->requestData();
    ASSERT_TRUE(AnswerLast("102", Accepted(IxAnswer({141, 226}, {{"n", "0.05"}}))));
    EXPECT_EQ("0.01", manager->m_minMRChangePrice);
    manager->b_getSCCode = true;
    manager->requestData();
    ASSERT_TRUE(AnswerLast("102", Accepted(IxAnswer({141, 226, 227}, {{"n", "0.05", "0.02"}}))));
    EXPECT_EQ("0.05", manager->m_minMRChangePrice);
    EXPECT_EQ("0.05", manager->m_minMQChangePrice);
}

TEST_F(OrderManager, TheMarketIsLookedUpWhenOnlyTheCodeIsKnown) {
    auto entry = [](const char* code, int market) {
        return Value(Dictionary{{"ZQCODE", Value(code)}, {"ZQSETCODE", Value(market)}});
    };
    auto answer = [](Array entries) {
        return Value(Dictionary{{"ERR_CODE", Value(0)}, {"KEY_DATA", Value(std::move(entries))}});
    };
    // One A-share match: its market, then the refresh.
    manager = Make("600001", -1);
    manager->startData();
    ASSERT_EQ("GetSymbol", m_sessions.Calls().back().op);
    manager->OnGetSymbol(answer({entry("600001", 1), entry("600001", 7)}), Value());
    EXPECT_EQ(1, manager->exchangeNameCode);
    EXPECT_EQ("A123456789", manager->m_strGDDM);
    EXPECT_TRUE(manager->timer);

    // Two matches: the chooser, and nothing until a market is chosen.
    manager = Make("000001", -1);
    std::vector<std::string> buttons;
    std::function<void(size_t)> choose;
    manager->marketChooser = [&](const std::string& title, const std::vector<std::string>& b,
                                 std::function<void(size_t)> chosen) {
        EXPECT_EQ("请选择股票所属市场", title);
        buttons = b;
        choose = std::move(chosen);
    };
    manager->startData();
    manager->OnGetSymbol(answer({entry("000001", 0), entry("600001", 1)}), Value());
    EXPECT_EQ((std::vector<std::string>{"深圳股票", "上海股票"}), buttons);
    EXPECT_FALSE(manager->timer);
    ASSERT_TRUE(choose);
    choose(1);
    EXPECT_EQ(1, manager->exchangeNameCode);
    EXPECT_TRUE(manager->timer);

    // No A-share match: the first entry's market; an empty answer refreshes
    // with the market unknown, and the first quote answer brings it.
    manager = Make("900901", -1);
    manager->OnGetSymbol(answer({entry("900901", 1)}), Value());
    EXPECT_EQ(1, manager->exchangeNameCode);
    EXPECT_TRUE(manager->timer);
    manager = Make("600001", -1);
    manager->OnGetSymbol(answer({}), Value());
    EXPECT_EQ(-1, manager->exchangeNameCode);
    ASSERT_TRUE(manager->timer);
    platform::RunLoop::Main().RunDue();
    EXPECT_EQ("-1", FieldOf(Requests().back().second, 100));
    ASSERT_TRUE(AnswerLast("102", Accepted(QuoteAnswer())));
    EXPECT_EQ(1, manager->exchangeNameCode);
    EXPECT_EQ("A123456789", manager->m_strGDDM);

    // A refused lookup: no market and no refresh.
    manager = Make("600001", -1);
    manager->OnGetSymbol(Value(Dictionary{{"ERR_CODE", Value(-1)}}), Value());
    EXPECT_FALSE(manager->timer);
}

TEST_F(OrderManager, AFiveCharacterCodeIsAHongKongSecurity) {
    manager = Make("00700", 2, 1, 0, 5);
    EXPECT_EQ(trade::kKindHongKong, manager->stype_h);
    EXPECT_EQ(7, manager->sttype);
    EXPECT_EQ("3", manager->priceWT);
    EXPECT_EQ("港元", manager->MoneyUnitStr);
    EXPECT_EQ((std::vector<std::string>{"增强限价盘", "竞价限价盘"}), manager->m_arrSFFS);
    manager->startData();
    EXPECT_EQ("A123456789", manager->m_strGDDM) << "traded on the Shanghai account";
    EXPECT_EQ("元", manager->MoneyUnitStr) << "no market record: yuan";
    platform::RunLoop::Main().RunDue();
    ASSERT_TRUE(AnswerLast("102", Accepted(QuoteAnswer("港股", "0.50", "0.52"))));
    const auto sent = Requests();
    ASSERT_EQ("1452", sent.back().first);
    const std::string& pre = sent.back().second;
    for (auto [field, value] : std::vector<std::pair<uint64_t, std::string>>{{123, "A123456789"},
                                                                             {140, "00700"},
                                                                             {130, "0"},
                                                                             {125, "40"},
                                                                             {110, "N"},
                                                                             {166, "3"},
                                                                             {113, "1"},
                                                                             {1217, "123456"},
                                                                             {234, "0"},
                                                                             {145, "10.010"}})
        EXPECT_EQ(value, FieldOf(pre, field)) << field;

    NoticeCounter notices;
    ASSERT_TRUE(
        AnswerLast("1452", Accepted(IxAnswer({278, 141, 187, 301, 201},
                                             {{"0.9", "港股名", "500", "8000.00", "1500"}}))));
    EXPECT_EQ("0.9", manager->m_labelHL);
    EXPECT_EQ("港股名", manager->m_labelZQName);
    EXPECT_EQ("0.020", manager->m_minMRChangePrice) << "the step of 10.010";
    EXPECT_EQ("500", manager->m_strMSGS);
    EXPECT_EQ("8000.00 元", manager->labelPurchasingPower);
    EXPECT_EQ("1500 股", manager->labelMaxNum);
    EXPECT_EQ(1u, notices.Count(trade::kManagerGotData));
}

TEST(OrderManagerSteps, HongKongPriceStepsAtTheirEdges) {
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0.001"},        {"-1", "0.001"},       {"0.250", "0.001"},    {"0.251", "0.005"},
        {"0.499", "0.005"},    {"0.500", "0.010"},    {"9.999", "0.010"},    {"10.000", "0.020"},
        {"19.999", "0.020"},   {"20.000", "0.050"},   {"99.999", "0.050"},   {"100.000", "0.100"},
        {"200.000", "0.200"},  {"500.000", "0.500"},  {"1000.000", "1.000"}, {"2000.000", "2.000"},
        {"4999.999", "2.000"}, {"5000.000", "5.000"},
    };
    for (const auto& [price, step] : cases)
        EXPECT_EQ(step, trade::ZavAStockManager::getminMRChangePrice(price)) << price;
}

TEST_F(OrderManager, BuySellFlagsBySideAccountAndOrderKind) {
    struct Case {
        int vtype;
        uint64_t host;
        int32_t xyMRType;
        const char* priceWT;
        const char* flag;
    } const cases[] = {
        {1, 1, 1, "0", "69"}, {1, 1, 2, "0", "15"}, {1, 1, 0, "0", "0"},  {1, 0, 1, "0", "0"},
        {1, 0, 0, "4", "67"}, {2, 1, 3, "0", "70"}, {2, 1, 4, "4", "16"}, {2, 0, 0, "0", "1"},
        {2, 0, 3, "0", "1"},  {2, 0, 0, "2", "68"},
    };
    for (const Case& c : cases) {
        auto m = Make("600001", 1, c.vtype, c.host, 1);
        m->xyMRType = c.xyMRType;
        m->priceWT = c.priceWT;
        m->getMRMCFlag();
        EXPECT_EQ(std::optional<std::string>(c.flag), m->m_strMRMCFlag)
            << c.vtype << "/" << c.host << "/" << c.xyMRType << "/" << c.priceWT;
    }
    // Hong Kong securities keep the flag they had.
    auto hk = Make("00700", 2);
    hk->getMRMCFlag();
    EXPECT_FALSE(hk->m_strMRMCFlag);
}

TEST_F(OrderManager, CreditOrderKindsFollowTheStockType) {
    // A collateral sell is forced to its kind and sends the pre-query with it.
    manager = Make("600001", 1, 2, 1, 6);
    EXPECT_EQ(4, manager->xyMRType);
    manager->startData();
    EXPECT_EQ("A123456789", manager->m_strGDDM);
    manager->dealJYView(manager->code);
    EXPECT_EQ("1124", Requests().back().first);
    EXPECT_EQ("16", FieldOf(Requests().back().second, 130));
    // A margin buy.
    auto margin = Make("600001", 1, 1, 1, 5);
    EXPECT_EQ(1, margin->xyMRType);
    margin->startData();
    margin->dealJYView(margin->code);
    EXPECT_EQ("69", FieldOf(Requests().back().second, 130));
    // A short sell asks for its maximum with its flag and the proposed price.
    auto shortSell = Make("600001", 1, 2, 1, 5);
    shortSell->startData();
    shortSell->presentPrice = "10.00";
    shortSell->sendAgreementAG();
    EXPECT_EQ("70", FieldOf(Requests().back().second, 130));
    EXPECT_EQ("10.00", FieldOf(Requests().back().second, 949));
}

TEST_F(OrderManager, RiskInformationOfThePreQueryAndThePrompt) {
    Dictionary settings;
    settings.Set("TSTSXXFS", Value(0));
    ASSERT_TRUE(WriteDisplaySettings(settings));
    manager = Make("600001", 1);
    EXPECT_EQ(0, manager->nTSTSXXFS);
    int prompts = 0;
    manager->riskPrompt = [&] { ++prompts; };
    manager->startData();
    manager->sendAgreementData("", "0");
    ASSERT_TRUE(AnswerLast("1124", Accepted(IxAnswer({301, 149, 1223, 251},
                                                     {{"100.00", "请注意风险", "2", "需签约"}}))));
    EXPECT_EQ("请注意风险", manager->m_dictRiskAlertInfo[trade::kRiskRetInfo].StringValue());
    EXPECT_EQ("2", manager->m_dictRiskAlertInfo[trade::kRiskCheckFlag].StringValue());
    EXPECT_EQ("需签约", manager->m_dictRiskAlertInfo[trade::kRiskPromptText].StringValue());
    EXPECT_EQ(1, prompts);
    // Without both fields the last information stays.
    manager->sendAgreementData("", "0");
    ASSERT_TRUE(AnswerLast("1124", Accepted(IxAnswer({301, 149}, {{"100.00", "其他"}}))));
    EXPECT_EQ("请注意风险", manager->m_dictRiskAlertInfo[trade::kRiskRetInfo].StringValue());
}

TEST_F(OrderManager, BondsUseTheirMarketRecordAndScaleOnlyByTheirOwnMarket) {
    Dictionary settings;
    settings.Set("TRADEBASE_JYWTSLCVTSH", Value(1));
    ASSERT_TRUE(WriteDisplaySettings(settings));

    manager = Make("110001", 1, 1);
    manager->startData();
    EXPECT_EQ(trade::kKindBond, manager->stype_h);
    EXPECT_EQ("张", manager->GPUnit);
    EXPECT_EQ("%.3f", manager->numDigitsFormat);
    EXPECT_EQ(5, manager->nZHLB);
    EXPECT_EQ("50", manager->SentQuantity("5")) << "a Shanghai bond under the Shanghai setting";
    EXPECT_EQ("0", manager->SentQuantity("lots"));
    platform::RunLoop::Main().RunDue();
    ASSERT_TRUE(AnswerLast("102", Accepted(IxAnswer({141, 946, 949, 930},
                                                    {{"债", "100.000", "100.100", "100.200"}}))));
    auto pre = Requests().back();
    ASSERT_EQ("1124", pre.first);
    EXPECT_EQ("5", FieldOf(pre.second, 125));
    EXPECT_EQ("0", FieldOf(pre.second, 166));
    EXPECT_EQ("1", FieldOf(pre.second, 1223));
    EXPECT_EQ("0", FieldOf(pre.second, 130));
    ASSERT_TRUE(AnswerLast("1124", Accepted(IxAnswer({301}, {{"20000.00"}}))));
    EXPECT_EQ("20000.00 元", manager->labelPurchasingPower);
    auto most = Requests().back();
    ASSERT_EQ("110", most.first);
    EXPECT_EQ("20000.00", FieldOf(most.second, 301));
    EXPECT_EQ("0", FieldOf(most.second, 166));
    EXPECT_EQ("100.200", FieldOf(most.second, 949));

    // A Shenzhen bond with accrued interest: not scaled by the Shanghai setting.
    auto shenzhen = Make("120001", 0, 1);
    shenzhen->startData();
    EXPECT_EQ(trade::kKindBondWithRate, shenzhen->stype_h);
    EXPECT_EQ("5", shenzhen->SentQuantity("5"));
    shenzhen->requestData();
    ASSERT_TRUE(AnswerLast(
        "102", Accepted(IxAnswer({141, 946, 949, 948}, {{"债", "100.000", "100.500", "1.250"}}))));
    EXPECT_EQ("101.750", shenzhen->summaryData["全价"].StringValue());
    EXPECT_EQ("1.250", shenzhen->summaryData["利息"].StringValue());
    EXPECT_FALSE(shenzhen->summaryData.Contains("涨停"));
    // A stock is never scaled.
    EXPECT_EQ("5", Make("600001", 1)->SentQuantity("5"));
}

}  // namespace
}  // namespace ordertest
