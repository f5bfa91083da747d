// The classic credit requests against the loopback server's simulated
// account over the real session stack: read the credit account, move
// collateral in, buy on margin and see the debt grow once the order fills,
// then repay part of it in cash; every margin query and operation list the
// builders and the broker hooks send, answered from the same account; the
// counterpart account checked.
#include <gtest/gtest.h>

#include <cstdlib>

#include "password_protection.h"

#include "order_requests.h"
#include "query_requests.h"
#include "trade_account_rig.h"

namespace {

using namespace trademilestone;
using namespace trade;

class ClassicMarginMilestone : public TradeAccountMilestone {
protected:
    // Logs in, takes the Shanghai shareholder account for the orders and
    // picks the Shanghai security the credit account opened with.
    void LogInForCredit() {
        LogIn("loopback");
        ASSERT_TRUE(Call(100).bsucflag);
        const ParseRecv& holders = Call(1122);
        for (int row = 0; row < holders.nrownum; ++row)
            if (holders.getFieldData(row, 125) == "1") m_shanghai = holders.getFieldData(row, 123);
        ASSERT_FALSE(m_shanghai.empty());
        m_data->inputSave.accoutType = 1;
        m_data->inputSave.gddm = m_shanghai;
        for (const loopback::Security& s : m_model.securities()) {
            if (!s.index && s.market == loopback::kMarketShanghai) {
                m_code = s.code;
                break;
            }
        }
        ASSERT_FALSE(m_code.empty());
    }
    ParseRecv Query(int16_t index) {
        return Built([&](const ReplyTo& to) {
            return sendTradeQueryData(*m_data, index, to, PageRequest{1, 20, 0, ""});
        });
    }
    double FinancingDebt() {
        const ParseRecv funds = Query(8121);
        EXPECT_TRUE(funds.bsucflag) << funds.psErrorNum << " " << funds.psErrorData;
        return std::atof(funds.getFieldData(0, 1183).c_str());
    }
    std::string QuantityIn(const ParseRecv& list, int field) {
        for (int row = 0; row < list.nrownum; ++row)
            if (list.getFieldData(row, 140) == m_code) return list.getFieldData(row, field);
        return "";
    }
    CreditTransfer Transfer(int direction) {
        CreditTransfer t;
        t.hzfs = direction;
        t.gpCode = m_code;
        t.gddm = m_shanghai;
        t.xwdm = "12345";
        t.dfgddm = m_shanghai;
        t.dfxwdm = "12345";
        return t;
    }

    // The row of the security in a list (-1 when none).
    int RowOf(const ParseRecv& list) {
        for (int row = 0; row < list.nrownum; ++row)
            if (list.getFieldData(row, 140) == m_code) return row;
        return -1;
    }
    // Places a credit order of the type for the security at a price that
    // fills at once and lets the market's next tick fill it.
    void CreditOrder(int type, int quantity, bool buy) {
        const loopback::SimQuote quote = *m_sim->Market()(m_code, 1);
        const OrderEntry order{
            m_code,   loopback::SimMoney(buy ? quote.limit_up : quote.limit_down),
            quantity, type,
            false,    0};
        const ParseRecv placed =
            Built([&](const ReplyTo& to) { return sendTradeWTData(*m_data, 9, to, order); });
        ASSERT_TRUE(placed.bsucflag) << placed.psErrorNum << " " << placed.psErrorData;
        m_clock.Advance(61 * 1000);
    }
    ParseRecv Counterpart(int16_t index, const std::string& khh, int direction) {
        return Built([&](const ReplyTo& to) {
            return sendTradeQueryData(*m_data, index, to, PageRequest{1, 20, direction, ""}, khh);
        });
    }
    // The journal rows of a list with the event name.
    std::vector<int> JournalRows(const ParseRecv& list, const std::string& name) {
        std::vector<int> rows;
        for (int row = 0; row < list.nrownum; ++row)
            if (list.getFieldData(row, 131) == name) rows.push_back(row);
        return rows;
    }

    std::string m_shanghai, m_code;
};

TEST_F(ClassicMarginMilestone, CollateralInMarginBuyFilledThenCashRepayment) {
    LogInForCredit();
    // The credit account as it opened: 1,000 shares of collateral on a
    // financing contract.
    const double opening = FinancingDebt();
    EXPECT_GT(opening, 0.0);
    EXPECT_EQ(QuantityIn(Query(8120), 200), "1000");

    // Collateral in: the most is the ordinary shares sellable; 500 move.
    const ParseRecv most =
        Built([&](const ReplyTo& to) { return sendTradeWTData(*m_data, 8170, to, Transfer(0)); });
    ASSERT_TRUE(most.bsucflag) << most.psErrorNum << " " << most.psErrorData;
    EXPECT_EQ(most.getFieldData(0, 201), "1000");
    CreditTransfer in = Transfer(0);
    in.dfzhlb = 1;
    in.gpNum = 500;
    const ParseRecv moved =
        Built([&](const ReplyTo& to) { return sendTradeWTData(*m_data, 8172, to, in); });
    ASSERT_TRUE(moved.bsucflag) << moved.psErrorNum << " " << moved.psErrorData;
    EXPECT_EQ(QuantityIn(Query(8120), 200), "1500");
    EXPECT_EQ(QuantityIn(Call(1114), 200), "500");

    // A margin buy at the upper limit fills as the market moves; the debt
    // grows by what it cost and the order list names it.
    const loopback::SimQuote quote = *m_sim->Market()(m_code, 1);
    const OrderEntry buy{m_code, loopback::SimMoney(quote.limit_up), 100, 69, false, 0};
    const ParseRecv placed =
        Built([&](const ReplyTo& to) { return sendTradeWTData(*m_data, 9, to, buy); });
    ASSERT_TRUE(placed.bsucflag) << placed.psErrorNum << " " << placed.psErrorData;
    m_clock.Advance(61 * 1000);
    const ParseRecv& orders = Call(1156);
    int row = 0;
    while (row < orders.nrownum && orders.getFieldData(row, 146) != placed.getFieldData(0, 146))
        ++row;
    ASSERT_LT(row, orders.nrownum);
    EXPECT_EQ(orders.getFieldData(row, 131), "融资买入");
    ASSERT_EQ(orders.getFieldData(row, 152), "100");
    const double cost = std::atof(orders.getFieldData(row, 153).c_str()) * 100;
    const double afterBuy = FinancingDebt();
    EXPECT_NEAR(afterBuy - opening, cost, 0.005);
    EXPECT_EQ(QuantityIn(Query(8120), 200), "1600");

    // 1,000.00 repaid from the credit cash.
    const OrderEntry repay{m_code, "1000.00", 1, 75, false, 0};
    const ParseRecv repaid =
        Built([&](const ReplyTo& to) { return sendTradeWTData(*m_data, 9, to, repay); });
    ASSERT_TRUE(repaid.bsucflag) << repaid.psErrorNum << " " << repaid.psErrorData;
    EXPECT_EQ(repaid.getFieldData(0, 1168), "1000.00");
    EXPECT_NEAR(FinancingDebt(), afterBuy - 1000.0, 0.005);
}

TEST_F(ClassicMarginMilestone, RefusalsOfTheCreditAccount) {
    LogInForCredit();
    // More collateral out than the credit account holds, and a short sale
    // beyond the lending limit.
    CreditTransfer out = Transfer(1);
    out.dfzhlb = 1;
    out.gpNum = 5000;
    const ParseRecv tooMany =
        Built([&](const ReplyTo& to) { return sendTradeWTData(*m_data, 8172, to, out); });
    EXPECT_FALSE(tooMany.bsucflag);
    EXPECT_EQ(tooMany.psErrorNum, "-151");
    const loopback::SimQuote quote = *m_sim->Market()(m_code, 1);
    const OrderEntry sale{m_code, loopback::SimMoney(quote.limit_down), 1'000'000, 70, false, 0};
    const ParseRecv beyond =
        Built([&](const ReplyTo& to) { return sendTradeWTData(*m_data, 9, to, sale); });
    EXPECT_FALSE(beyond.bsucflag);
    EXPECT_EQ(beyond.psErrorNum, "-173");
}

TEST_F(ClassicMarginMilestone, EveryMarginQueryAnswersFromTheCreditAccount) {
    LogInForCredit();
    // Each index the paged query sends, with a column its answer must have.
    const struct {
        int16_t index;
        int field;
    } kQueries[] = {
        {8120, 201},  {8121, 1183}, {8122, 1186}, {8124, 1190}, {8128, 146},  {8129, 146},
        {8144, 201},  {8145, 201},  {8146, 200},  {8147, 206},  {8149, 200},  {8151, 146},
        {8152, 155},  {8153, 146},  {8154, 1168}, {8155, 1194}, {8156, 152},  {8158, 131},
        {8159, 1186}, {8160, 1186}, {8161, 1185}, {8180, 155},  {8181, 300},  {8182, 1192},
        {8183, 1191}, {8184, 1183}, {8185, 1184}, {8186, 1193}, {8187, 1188}, {8188, 146},
        {8189, 1199}, {8190, 1189}, {8191, 1197}, {8192, 131},  {8193, 1190}, {8194, 201},
    };
    for (const auto& q : kQueries) {
        const ParseRecv answer = Query(q.index);
        EXPECT_TRUE(answer.bsucflag)
            << q.index << ": " << answer.psErrorNum << " " << answer.psErrorData;
        EXPECT_NE(answer.Column(q.field), nullptr) << q.index << " lacks F" << q.field;
    }
    // The cash repayment's query goes only to broker 50.
    m_data->clientinfos->m_nQsbs = 50;
    const ParseRecv repay = Query(8148);
    ASSERT_TRUE(repay.bsucflag) << repay.psErrorNum << " " << repay.psErrorData;
    EXPECT_NEAR(std::atof(repay.getFieldData(0, 1183).c_str()), FinancingDebt(), 0.005);

    // The functions the broker hooks name for the operation screens.
    const zsrzrq& hooks = m_data->m_zsrzrq;
    for (const int32_t broker : {32, 0, 18, 28}) {
        for (const int32_t function :
             {hooks.ZSRZRQ_0026(broker), hooks.ZSRZRQ_0027(broker), hooks.ZSRZRQ_0028(broker),
              hooks.ZSRZRQ_0029(broker), hooks.ZSRZRQ_0030(broker), hooks.ZSRZRQ_0031(broker),
              hooks.ZSRZRQ_0032(broker), hooks.ZSRZRQ_0035(broker)}) {
            if (function < 0) continue;
            const ParseRecv& list = Call(uint32_t(function));
            EXPECT_TRUE(list.bsucflag)
                << function << ": " << list.psErrorNum << " " << list.psErrorData;
        }
    }

    // The lists agree with each other: the financing contracts add up to
    // the debt the funds show, and the opening collateral is free to sell.
    const ParseRecv contracts = Query(8128);
    double sum = 0;
    for (int row = 0; row < contracts.nrownum; ++row)
        sum += std::atof(contracts.getFieldData(row, 1168).c_str());
    EXPECT_NEAR(sum, FinancingDebt(), 0.005);
    const ParseRecv sellable = Query(8194);
    ASSERT_GE(RowOf(sellable), 0);
    EXPECT_EQ(sellable.getFieldData(RowOf(sellable), 201), "1000");
}

TEST_F(ClassicMarginMilestone, ShortSaleOwedUntilTheHeldSharesGoBack) {
    LogInForCredit();
    CreditOrder(70, 100, false);
    // Buy to return and return held shares list what is owed.
    const ParseRecv toBuy = Call(606);
    ASSERT_TRUE(toBuy.bsucflag) << toBuy.psErrorNum << " " << toBuy.psErrorData;
    ASSERT_GE(RowOf(toBuy), 0);
    EXPECT_EQ(toBuy.getFieldData(RowOf(toBuy), 200), "100");
    EXPECT_GT(std::atoi(toBuy.getFieldData(RowOf(toBuy), 201).c_str()), 0);
    const ParseRecv toReturn = Query(8147);
    ASSERT_GE(RowOf(toReturn), 0);
    EXPECT_EQ(toReturn.getFieldData(RowOf(toReturn), 200), "100");
    EXPECT_EQ(toReturn.getFieldData(RowOf(toReturn), 206), "1000");
    EXPECT_EQ(toReturn.getFieldData(RowOf(toReturn), 201), "100");
    const ParseRecv lendingDebts = Query(8185);
    ASSERT_GE(RowOf(lendingDebts), 0);
    EXPECT_EQ(lendingDebts.getFieldData(RowOf(lendingDebts), 200), "100");
    // The sale's proceeds are in the cash flow.
    const ParseRecv flow = Query(8154);
    const std::vector<int> sold = JournalRows(flow, "融券卖出");
    ASSERT_EQ(sold.size(), 1u);
    EXPECT_GT(std::atof(flow.getFieldData(sold[0], 1168).c_str()), 0.0);

    // Returning more than is owed is refused; the 100 owed go back from
    // the collateral and the contract closes.
    const OrderEntry tooMany{m_code, "", 200, 73, false, 0};
    const ParseRecv refused =
        Built([&](const ReplyTo& to) { return sendTradeWTData(*m_data, 9, to, tooMany); });
    EXPECT_FALSE(refused.bsucflag);
    const OrderEntry back{m_code, "", 100, 73, false, 0};
    const ParseRecv returned =
        Built([&](const ReplyTo& to) { return sendTradeWTData(*m_data, 9, to, back); });
    ASSERT_TRUE(returned.bsucflag) << returned.psErrorNum << " " << returned.psErrorData;
    EXPECT_EQ(RowOf(Query(8147)), -1);
    EXPECT_EQ(QuantityIn(Query(8120), 200), "900");
    const ParseRecv closed = Query(8188);
    EXPECT_EQ(JournalRows(closed, "融券合约了结").size(), 1u);
}

TEST_F(ClassicMarginMilestone, TransfersAndRepaymentsInTheJournal) {
    LogInForCredit();
    // The ordinary account's shares that may move in, through the
    // counterpart query by client number.
    const ParseRecv ordinary = Counterpart(8150, "loopback", 0);
    ASSERT_TRUE(ordinary.bsucflag) << ordinary.psErrorNum << " " << ordinary.psErrorData;
    ASSERT_GE(RowOf(ordinary), 0);
    EXPECT_EQ(ordinary.getFieldData(RowOf(ordinary), 201), "1000");

    CreditTransfer in = Transfer(0);
    in.dfzhlb = 1;
    in.gpNum = 300;
    ASSERT_TRUE(
        Built([&](const ReplyTo& to) { return sendTradeWTData(*m_data, 8172, to, in); }).bsucflag);
    const ParseRecv transfers = Query(8158);
    const std::vector<int> moved = JournalRows(transfers, "担保品划入");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(transfers.getFieldData(moved[0], 144), "300");
    EXPECT_EQ(transfers.getFieldData(moved[0], 140), m_code);
    // Both directions of the transfer screen's list.
    const ParseRecv both = Call(614);
    int directions = 0;
    for (int row = 0; row < both.nrownum; ++row)
        if (both.getFieldData(row, 140) == m_code) ++directions;
    EXPECT_EQ(directions, 2);

    // Cash repayment: what it may take, then the repayment in the flow.
    const ParseRecv before = Call(608);
    ASSERT_TRUE(before.bsucflag);
    const double debt = std::atof(before.getFieldData(0, 1183).c_str());
    EXPECT_NEAR(std::atof(before.getFieldData(0, 1168).c_str()),
                std::min(debt, std::atof(before.getFieldData(0, 301).c_str())), 0.005);
    const OrderEntry repay{m_code, "500.00", 1, 75, false, 0};
    ASSERT_TRUE(
        Built([&](const ReplyTo& to) { return sendTradeWTData(*m_data, 9, to, repay); }).bsucflag);
    const ParseRecv flow = Query(8154);
    const std::vector<int> repaid = JournalRows(flow, "直接还款");
    ASSERT_EQ(repaid.size(), 1u);
    EXPECT_EQ(flow.getFieldData(repaid[0], 1168), "-500.00");
    EXPECT_NEAR(std::atof(Call(608).getFieldData(0, 1183).c_str()), debt - 500.0, 0.005);
}

TEST_F(ClassicMarginMilestone, CounterpartAccountMustBeTheLoggedInCustomer) {
    LogInForCredit();
    // Another client number, and the customer's with a wrong password.
    ParseRecv other = Counterpart(8150, "somebody", 0);
    EXPECT_FALSE(other.bsucflag);
    EXPECT_EQ(other.psErrorNum, "-176");
    EncryptDfjymm(m_data->inputSave, "not-it");
    other = Counterpart(8173, "loopback", 0);
    EXPECT_FALSE(other.bsucflag);
    EXPECT_EQ(other.psErrorNum, "-51");
    EncryptDfjymm(m_data->inputSave, "loopback");
    const ParseRecv own = Counterpart(8173, "loopback", 1);
    ASSERT_TRUE(own.bsucflag) << own.psErrorNum << " " << own.psErrorData;
    ASSERT_GE(RowOf(own), 0);
    EXPECT_EQ(own.getFieldData(RowOf(own), 166), "1");

    // A transfer naming another counterpart (a broker whose requests carry
    // it) moves nothing.
    m_data->clientinfos->m_nQsbs = 16;
    CreditTransfer in = Transfer(0);
    in.dfkhdm = "somebody";
    in.dfzhlb = 1;
    in.gpNum = 100;
    const ParseRecv refused =
        Built([&](const ReplyTo& to) { return sendTradeWTData(*m_data, 8172, to, in); });
    EXPECT_FALSE(refused.bsucflag);
    EXPECT_EQ(refused.psErrorNum, "-176");
    EXPECT_EQ(QuantityIn(Query(8120), 200), "1000");
}

}  // namespace
