// The password, fund balance and bank requests: texts byte for byte, the
// indexes the fixed-index builders refuse, and which pass a reconnection.
#include "transfer_requests.h"

#include <functional>

#include "trade_request_fixture.h"

namespace {

using namespace trade;
using trade_test::Secret;

class TransferRequestsTest : public trade_test::TradeRequestTest {
protected:
    void SetUp() override {
        TradeRequestTest::SetUp();
        data->inputSave.wtfs = "7";
        bank.SecPassword = Secret("sp");
        bank.TransferType = 1;
        bank.BankCode = "B1";
        bank.BankPassword = Secret("bp");
        bank.MoneyNum = "500.00";
        bank.BankID = "6222";
        bank.MoneyType = 0;
    }
    BankRequest bank;
};

TEST_F(TransferRequestsTest, EachRequestWritesItsHeaderAndFields) {
    struct Case {
        const char* name;
        std::function<int64_t()> send;
        const char* function;
        std::string text;
    };
    auto& d = *data;
    const std::string bankFields = "F135=sp&F1101=B1&F1104=bp&";
    const std::string namedHeader =
        Short() + "F120=880001&F123=880001&F1292=" + kMachine + "&F134=pw&F125=1&";
    const Case cases[] = {
        {"trade password",
         [&] { return sendTradePasswordData(d, 3, To(), Secret("o1"), Secret("n1"), 0); }, "106",
         Header() + "F120=880001&F110=0&F134=o1&F136=n1&F123=A100001&"},
        {"fund password",
         [&] { return sendTradePasswordData(d, 3, To(), Secret("o1"), Secret("n1"), 1); }, "108",
         Header() + "F120=880001&F110=0&F135=o1&F137=n1&F123=A100001&"},
        {"trade password, short",
         [&] { return sendTradePasswordData2(d, 3, To(), Secret("o1"), Secret("n&1")); }, "106",
         Short() + "F120=880001&F110=0&F113=1&F134=o1&F136=n%261&"},
        {"both passwords",
         [&] {
             return sendTradePasswordData3(d, 3, To(), Secret("o1"), Secret("n1"), Secret("o2"),
                                           Secret("n2"));
         },
         "106", Short() + "F120=880001&F110=0&F134=o1&F136=n1&F135=o2&F137=n2&"},
        {"status set", [&] { return sendTradePasswordData4(d, 3, To(), true); }, "2122",
         Short() + "F120=880001&F110=0&F1227=1&"},
        {"status clear", [&] { return sendTradePasswordData4(d, 3, To(), false); }, "2122",
         Short() + "F120=880001&F110=0&F1227=2&"},
        {"fund balance, short", [&] { return sendZjYeQuery(d, 3, To(), 1); }, "104",
         Short() + "F120=880001&F110=0&F113=1&F132=1&"},
        {"fund balance", [&] { return sendTradeQueryData(d, 196, To(), 2); }, "104",
         Header() + "F110=0&F113=1&F132=2"},
        {"between fund accounts",
         [&] { return sendTradeBankData3(d, 219, To(), "Z1", "Z2", "100.00", 0); }, "134",
         Header() + "F228=Z1&F229=Z2&F1107=100.00&F132=0&F113=0&"},
        {"bank transfer", [&] { return sendTradeBankData(d, 14, To(), bank); }, "900",
         Header() + "F110=7&F123=A100001&" + bankFields +
             "F1103=6222&F1108=1&F1107=500.00&F132=0&F113=0&"},
        {"bank transfer for a named fund account",
         [&] {
             BankRequest named = bank;
             named.zjzh = "Z9";
             return sendTradeBankData(d, 14, To(), named);
         },
         "900",
         namedHeader + "F110=7&F123=A100001&" + bankFields +
             "F1103=6222&F121=Z9&F1108=1&F1107=500.00&F132=0&F113=0&"},
        {"bank balance", [&] { return sendTradeBankData(d, 16, To(), bank); }, "904",
         Header() + bankFields + "F1103=6222&F121=&F132=0&F113=0&"},
        {"bank balance by serial number",
         [&] {
             BankRequest serial = bank;
             serial.czbz = 3;
             serial.yhlsh = "L9";
             return sendTradeBankData2(d, 16, To(), serial);
         },
         "904", Header() + bankFields + "F1103=6222&F121=&F132=0&F113=3&F1106=L9&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = CallCount();
        const int64_t job = c.send();
        ExpectSent(before, job, c.function, c.text);
    }
}

TEST_F(TransferRequestsTest, FixedIndexesAndTheRefusals) {
    EXPECT_EQ(sendTradeQueryData(*data, 195, To(), 2), 0);
    EXPECT_EQ(sendTradeBankData3(*data, 218, To(), "Z1", "Z2", "1", 0), 0);
    EXPECT_EQ(sendTradeBankData2(*data, 198, To(), bank), 0);
    data->setM_bbackground(true);
    EXPECT_EQ(sendTradeBankData(*data, 15, To(), bank), 0);
    EXPECT_TRUE(sink->answers.empty());
    EXPECT_EQ(sendTradeBankData(*data, 14, To(), bank), 0);
    ASSERT_EQ(sink->answers.size(), 1u);
    EXPECT_EQ(sink->answers[0]["ERR_CODE"].IntValue(), -101);
    data->setM_bbackground(false);
    EXPECT_EQ(CallCount(), 0u);

    data->m_breloginflag = true;
    EXPECT_GT(sendTradePasswordData2(*data, 1, To(), Secret("o"), Secret("n")), 0);
    EXPECT_GT(sendZjYeQuery(*data, 1, To(), 0), 0);
    EXPECT_EQ(sendZjYeQuery(*data, 2, To(), 0), 0);
    EXPECT_EQ(sendTradeBankData3(*data, 219, To(), "Z1", "Z2", "1", 0), 0);
    EXPECT_EQ(CallCount(), 2u);
    ASSERT_EQ(sink->answers.size(), 3u);
    EXPECT_EQ(sink->answers[2]["ERR_CODE"].IntValue(), -102);
}

}  // namespace
