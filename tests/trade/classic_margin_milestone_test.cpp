// The classic credit requests against the loopback server's simulated
// account over the real session stack: read the credit account, move
// collateral in, buy on margin and see the debt grow once the order fills,
// then repay part of it in cash.
#include <gtest/gtest.h>

#include <cstdlib>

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

}  // namespace
