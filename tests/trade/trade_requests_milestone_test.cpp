// The request builders against the loopback server's simulated account
// over the real session stack: log in and read the replies into the client
// state, move money from the bank and back, change the trade password,
// read the credit account and the orders of a date range.
#include <gtest/gtest.h>

#include "order_requests.h"
#include "password_protection.h"
#include "query_requests.h"
#include "reply_records.h"
#include "trade_account_rig.h"
#include "trade_request_fixture.h"
#include "transfer_requests.h"

namespace {

using namespace trademilestone;
using namespace trade;

using trade_test::Secret;

class TradeRequestsMilestone : public TradeAccountMilestone {
protected:
    // Logs in through the builders and reads the login, shareholder and
    // bank replies into the client state.
    void LogInAndRead(const std::string& password) {
        LogIn(password);
        const ParseRecv& login =
            Built([&](const ReplyTo& to) { return sendTradeQueryData(*m_data, 1, to); });
        ASSERT_TRUE(getKHJYInfo(*m_data, &login)) << login.psErrorNum << " " << login.psErrorData;
        const ParseRecv& holders =
            Built([&](const ReplyTo& to) { return sendGdQueryData(*m_data, 2, to, true); });
        ASSERT_TRUE(getGDCXInfo(*m_data, &holders)) << holders.psErrorData;
        const ParseRecv& banks =
            Built([&](const ReplyTo& to) { return sendTradeQueryData(*m_data, 3, to); });
        ASSERT_TRUE(getYHXXInfo(*m_data, &banks)) << banks.psErrorData;
    }
    std::string Balance() {
        const ParseRecv& funds =
            Built([&](const ReplyTo& to) { return sendTradeQueryData(*m_data, 196, to, 0); });
        EXPECT_TRUE(funds.bsucflag) << funds.psErrorData;
        return funds.getFieldData(0, 300);
    }
    std::string BankBalance() {
        BankRequest query;
        query.BankCode = m_data->clientinfos->yhxxs.yhmxs.at(0).yhdm;
        query.BankID = m_data->clientinfos->yhxxs.yhmxs.at(0).yhzh;
        const ParseRecv& bank =
            Built([&](const ReplyTo& to) { return sendTradeBankData(*m_data, 16, to, query); });
        EXPECT_TRUE(bank.bsucflag) << bank.psErrorData;
        return bank.getFieldData(0, 300);
    }
    const ParseRecv& Transfer(int direction, const std::string& amount) {
        BankRequest transfer;
        transfer.TransferType = direction;
        transfer.BankCode = m_data->clientinfos->yhxxs.yhmxs.at(0).yhdm;
        transfer.BankID = m_data->clientinfos->yhxxs.yhmxs.at(0).yhzh;
        transfer.MoneyNum = amount;
        return Built(
            [&](const ReplyTo& to) { return sendTradeBankData(*m_data, 14, to, transfer); });
    }
};

TEST_F(TradeRequestsMilestone, BankTransfersInAndOutChangeBothBalances) {
    LogInAndRead("loopback");
    ASSERT_EQ(m_data->clientinfos->yhxxs.yhmxs.size(), 1u);
    EXPECT_EQ(m_data->clientinfos->yhxxs.yhmxs[0].nzzhbz, 1);
    EXPECT_FALSE(m_data->clientinfos->gdinfos.gddms.empty());
    EXPECT_FALSE(m_data->inputSave.gddm.empty());
    EXPECT_EQ(Balance(), "1000000.00");
    EXPECT_EQ(BankBalance(), "500000.00");

    ASSERT_TRUE(Transfer(1, "2500.00").bsucflag);
    EXPECT_EQ(Balance(), "1002500.00");
    EXPECT_EQ(BankBalance(), "497500.00");
    ASSERT_TRUE(Transfer(2, "500.00").bsucflag);
    EXPECT_EQ(Balance(), "1002000.00");
    EXPECT_EQ(BankBalance(), "498000.00");
    // More than the account holds is refused and changes nothing.
    const ParseRecv& refused = Transfer(2, "99999999.00");
    EXPECT_FALSE(refused.bsucflag);
    EXPECT_EQ(refused.psErrorNum, "-160");
    EXPECT_EQ(Balance(), "1002000.00");
}

TEST_F(TradeRequestsMilestone, PasswordChangeTakesTheNewPasswordOnly) {
    LogInAndRead("loopback");
    const ParseRecv& wrong = Built([&](const ReplyTo& to) {
        return sendTradePasswordData(*m_data, 3, to, Secret("not-it"), Secret("loop&back2"), 0);
    });
    EXPECT_FALSE(wrong.bsucflag);
    const ParseRecv& changed = Built([&](const ReplyTo& to) {
        return sendTradePasswordData(*m_data, 3, to, Secret("loopback"), Secret("loop&back2"), 0);
    });
    ASSERT_TRUE(changed.bsucflag) << changed.psErrorNum << " " << changed.psErrorData;

    // The stored password is the old one: refused until the login takes
    // the new one, "&" and all.
    const ParseRecv& stale =
        Built([&](const ReplyTo& to) { return sendTradeQueryData(*m_data, 196, to, 0); });
    EXPECT_FALSE(stale.bsucflag);
    EXPECT_EQ(stale.psErrorNum, "-51");
    LogIn("loop&back2");
    EXPECT_EQ(Balance(), "1000000.00");
}

TEST_F(TradeRequestsMilestone, CreditAccountQueries) {
    LogInAndRead("loopback");
    const PageRequest page{1, 20, 0, ""};
    ParseRecv funds =
        Built([&](const ReplyTo& to) { return sendTradeQueryData(*m_data, 8121, to, page); });
    ASSERT_TRUE(funds.bsucflag) << funds.psErrorNum << " " << funds.psErrorData;
    EXPECT_EQ(funds.getFieldData(0, 300), "300000.00");
    EXPECT_NE(funds.getFieldData(0, 1183), "0.00");  // the opening financing contract

    // Contracts carry the history date range.
    m_data->saveDate = {20261201, 20261215};
    ParseRecv contracts =
        Built([&](const ReplyTo& to) { return sendTradeQueryData(*m_data, 8128, to, page); });
    std::vector<RowItems> rows;
    int32_t total = 0;
    uint8_t flag = 0;
    getCXInfo(*m_data, &contracts, rows, 8128, total, flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(total, 1);
    ASSERT_EQ(rows.size(), 1u);
    m_data->saveDate = {20261101, 20261130};
    const ParseRecv& none =
        Built([&](const ReplyTo& to) { return sendTradeQueryData(*m_data, 8128, to, page); });
    EXPECT_EQ(none.nrownum, 0);
}

TEST_F(TradeRequestsMilestone, OrdersOfADateRange) {
    LogInAndRead("loopback");
    const ClientInfo& client = *m_data->clientinfos;
    std::string code;
    for (const loopback::Security& s : m_model.securities()) {
        if (!s.index && s.market == loopback::kMarketShanghai) {
            code = s.code;
            break;
        }
    }
    const std::optional<loopback::SimQuote> quote = m_sim->Market()(code, 1);
    ASSERT_TRUE(quote.has_value());
    const GdmxInfo* shanghai = client.gdinfos.GetGdMxByWttype(1);
    ASSERT_NE(shanghai, nullptr);
    m_data->inputSave.gddm = shanghai->gddm;
    const OrderEntry order{code, loopback::SimMoney(quote->limit_down), 100, 0, false, 0};
    const ParseRecv placed =
        Built([&](const ReplyTo& to) { return sendTradeWTData(*m_data, 9, to, order); });
    ASSERT_TRUE(placed.bsucflag) << placed.psErrorNum << " " << placed.psErrorData;

    struct Case {
        DateSave range;
        int32_t rows;
    } cases[] = {{{20261215, 20261215}, 1}, {{20261101, 20261214}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range.nStartDate);
        m_data->saveDate = c.range;
        ParseRecv orders = Built([&](const ReplyTo& to) {
            return sendTradeQueryData(*m_data, 37, to, PageRequest{1, 20, 0, ""});
        });
        ASSERT_TRUE(orders.bsucflag) << orders.psErrorData;
        std::vector<RowItems> rows;
        int32_t total = -1;
        uint8_t flag = 0;
        getCXInfo(*m_data, &orders, rows, 37, total, flag);
        EXPECT_EQ(int32_t(rows.size()), c.rows);
        if (c.rows > 0) {
            EXPECT_EQ(orders.getFieldData(0, 146), placed.getFieldData(0, 146));
        }
    }
}

}  // namespace
