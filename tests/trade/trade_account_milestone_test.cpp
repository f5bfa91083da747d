// The classic trade data object against the loopback server's simulated
// brokerage account over the real session stack: log in, read the
// shareholder accounts, funds and positions, place a limit order and see it
// fill once the market moves past it, cancel another, and meet the
// refusals a user meets.
#include <gtest/gtest.h>

#include "trade_account_rig.h"
#include "trade_display_helpers.h"

namespace {

using namespace trademilestone;

TEST_F(TradeAccountMilestone, LogInReadTheAccountOrderFillAndCancel) {
    LogIn("loopback");
    const trade::ParseRecv& login = Call(100);
    ASSERT_TRUE(login.bsucflag) << login.psErrorNum << " " << login.psErrorData;
    const std::string fundAccount = login.getFieldData(0, 121);
    ASSERT_FALSE(fundAccount.empty());
    m_data->clientinfos->m_zjzh = fundAccount;

    const trade::ParseRecv& holders = Call(1122);
    ASSERT_TRUE(holders.bsucflag) << holders.psErrorData;
    std::string shanghai;
    for (int row = 0; row < holders.nrownum; ++row) {
        if (holders.getFieldData(row, 125) == "1") shanghai = holders.getFieldData(row, 123);
    }
    ASSERT_FALSE(shanghai.empty());

    const trade::ParseRecv& funds = Call(104);
    ASSERT_TRUE(funds.bsucflag) << funds.psErrorData;
    EXPECT_EQ(funds.getFieldData(0, 301), "1000000.00");

    const trade::ParseRecv& positions = Call(1114);
    ASSERT_TRUE(positions.bsucflag) << positions.psErrorData;
    EXPECT_EQ(positions.nrownum, 3);

    // A Shanghai security and the day's limits.
    const loopback::Security* pSecurity = nullptr;
    for (const loopback::Security& s : m_model.securities()) {
        if (!s.index && s.market == 1) {
            pSecurity = &s;
            break;
        }
    }
    ASSERT_NE(pSecurity, nullptr);
    const loopback::Quote quote = m_model.QuoteNow(*pSecurity);
    const double upper = std::floor(quote.close * 1.1 * 100 + 1e-6) / 100;
    const double lower = std::ceil(quote.close * 0.9 * 100 - 1e-6) / 100;
    m_data->inputSave.accoutType = 1;

    // A buy at the upper limit fills once the market moves; one at the lower
    // limit waits and is cancelled.
    const trade::ParseRecv& filled = Call(202, Order(shanghai, 0, pSecurity->code, 100, upper));
    ASSERT_TRUE(filled.bsucflag) << filled.psErrorNum << " " << filled.psErrorData;
    const std::string fillingOrder = filled.getFieldData(0, 146);
    EXPECT_EQ(fillingOrder.size(), 8u);
    const trade::ParseRecv& waiting = Call(202, Order(shanghai, 0, pSecurity->code, 100, lower));
    ASSERT_TRUE(waiting.bsucflag) << waiting.psErrorNum << " " << waiting.psErrorData;
    const std::string waitingOrder = waiting.getFieldData(0, 146);
    const trade::ParseRecv& cancelled = Call(200, TradeFields{}.Add(146, waitingOrder));
    ASSERT_TRUE(cancelled.bsucflag) << cancelled.psErrorData;

    m_clock.Advance(61 * 1000);  // two ticks of the market
    const trade::ParseRecv& orders = Call(1156);
    ASSERT_TRUE(orders.bsucflag) << orders.psErrorData;
    std::map<std::string, std::string> states;
    for (int row = 0; row < orders.nrownum; ++row) {
        states[orders.getFieldData(row, 146)] = orders.getFieldData(row, 147);
    }
    EXPECT_EQ(states[fillingOrder], "已成");
    EXPECT_EQ(states[waitingOrder], "已撤");
    const trade::ParseRecv& after = Call(1114);
    EXPECT_EQ(trade::GetKmsl3(&after, pSecurity->code) != "0", true);
}

// The refusals a user meets, one after the other on one session: each comes
// back as the error triple with the server's message alone, and the session
// goes on answering after every one of them.
struct Refusal {
    const char* name;
    int side;  // -1: a login with a wrong password
    int quantity;
    const char* code;    // empty: a security the account holds
    double priceFactor;  // of the upper limit
    const char* errorCode;
    const char* message;
};

TEST_F(TradeAccountMilestone, OneSessionAnswersAfterEachRefusal) {
    const Refusal kRefusals[] = {
        {"wrong password", -1, 0, "", 1, "-51", "账号或密码错误"},
        // The most one order may have, at a price above 1.00: past the cash.
        {"funds", 0, 1000000, "", 1, "-150", "可用资金不足"},
        {"shares", 1, 100000, "", 1, "-151", "可用股份不足"},
        {"unknown code", 0, 100, "609999", 1, "-152", "证券代码不存在"},
        {"price outside the limits", 0, 100, "", 2, "-153", "委托价格超出涨跌停价格范围"},
        {"wrong password again", -1, 0, "", 1, "-51", "账号或密码错误"},
    };
    std::string shanghai, held;
    double upper = 0;
    for (const Refusal& c : kRefusals) {
        SCOPED_TRACE(c.name);
        LogIn(c.side < 0 ? "wrong" : "loopback");
        const trade::ParseRecv* pTable = &Call(100);
        if (c.side >= 0) {
            ASSERT_TRUE(pTable->bsucflag) << pTable->psErrorData;
            if (held.empty()) {
                const trade::ParseRecv& holders = Call(1122);
                for (int row = 0; row < holders.nrownum; ++row) {
                    if (holders.getFieldData(row, 125) == "1")
                        shanghai = holders.getFieldData(row, 123);
                }
                const trade::ParseRecv& positions = Call(1114);
                for (int row = 0; row < positions.nrownum; ++row) {
                    if (positions.getFieldData(row, 123) == shanghai)
                        held = positions.getFieldData(row, 140);
                }
                ASSERT_FALSE(held.empty());
                const loopback::Security* pSecurity = m_model.Find(1, held);
                ASSERT_NE(pSecurity, nullptr);
                upper = std::floor(m_model.QuoteNow(*pSecurity).close * 1.1 * 100 + 1e-6) / 100;
            }
            m_data->inputSave.accoutType = 1;
            const std::string code = *c.code != '\0' ? c.code : held;
            pTable = &Call(202, Order(shanghai, c.side, code, c.quantity, upper * c.priceFactor));
        }
        EXPECT_FALSE(pTable->bsucflag);
        EXPECT_EQ(pTable->psErrorNum, c.errorCode);
        EXPECT_EQ(pTable->psErrorData, c.message);
    }
    // And a request that succeeds after the last refusal.
    LogIn("loopback");
    const trade::ParseRecv& funds = Call(104);
    EXPECT_TRUE(funds.bsucflag) << funds.psErrorNum << " " << funds.psErrorData;
}

}  // namespace
