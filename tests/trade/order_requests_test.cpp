// The order requests: each variant's text byte for byte after the trade
// header, the function it goes under, the indexes each refuses, and the
// refusals while in the background or waiting for a reconnection.
#include "order_requests.h"

#include <functional>

#include "password_protection.h"
#include "trade_request_fixture.h"

namespace {

using namespace trade;
using trade_test::Secret;

class OrderRequestsTest : public trade_test::TradeRequestTest {
protected:
    // The state each case starts from: broker 0, not a margin client, no
    // fund password asked.
    void Reset() {
        Client().m_nQsbs = 0;
        Client().m_bxyjyflag = false;
        Client().m_bhkjymmzt = false;
        Client().m_realzjzh.reset();
    }
    void FundPassword() {
        Client().m_bhkjymmzt = true;
        EncryptZjmm(data->inputSave, "fp");
    }
};

const SecurityLookup kLookup{"600000", "10.50", 300, 1};
const OrderEntry kOrder{"600000", "10.50", 300, 1, true, 7};

TEST_F(OrderRequestsTest, EachVariantWritesItsFieldsInOrderUnderItsFunction) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<int64_t()> send;
        const char* function;
        std::string fields;
        int sessionType = 3;
    };
    auto& d = *data;
    const MaxQuantityQuery maxQuery{"600000", "10.50", 300, 1, 12.5};
    const Case cases[] = {
        {"maximum quantity 5", [] {}, [&] { return sendTradeWTData(d, 5, To(), maxQuery); }, "110",
         "F140=600000&F130=1&F123=A100001&F949=10.50&F301=12.500&F166=300&F110=0&F213='G'&"},
        {"maximum quantity 126", [] {}, [&] { return sendTradeWTData(d, 126, To(), maxQuery); },
         "110", "F140=600000&F130=1&F123=A100001&F949=10.50&F301=12.500&F166=300&F110=0&"},
        {"maximum quantity 8169", [] {}, [&] { return sendTradeWTData(d, 8169, To(), maxQuery); },
         "110", "F140=600000&F130=1&F123=A100001&F949=10.50&F301=12.500&F110=0&F213='X'&"},
        {"risk answer", [] {},
         [&] {
             return sendTradeWTData(d, 159, To(), RiskAnswer{2, "ok"});
         },
         "170", "F123=A100001&F113=2&F1284=ok&"},
        {"security information 98", [] {}, [&] { return sendTradeWTData(d, 98, To(), kLookup); },
         "1124", "F140=600000&F959=1&"},
        {"quote 4", [] {}, [&] { return sendTradeWTData(d, 4, To(), kLookup); }, "102",
         "F140=600000&F110=0&"},
        {"quote 62, broker 64 with real fund accounts",
         [&] {
             Client().m_nQsbs = 64;
             Client().m_realzjzh = std::vector<std::string>{"550001"};
         },
         [&] { return sendTradeWTData(d, 62, To(), kLookup); }, "500",
         "F130=1&F140=600000&F110=0&"},
        {"quote 62, broker 64 without real fund accounts", [&] { Client().m_nQsbs = 64; },
         [&] { return sendTradeWTData(d, 62, To(), kLookup); }, "102", "F140=600000&F110=0&"},
        {"lookup 125", [] {}, [&] { return sendTradeWTData(d, 125, To(), kLookup); }, "500",
         "F140=600000&F130=1&F123=A100001&"},
        {"lookup 125, broker 114", [&] { Client().m_nQsbs = 114; },
         [&] { return sendTradeWTData(d, 125, To(), kLookup); }, "1124",
         "F140=600000&F130=1&F123=A100001&"},
        {"lookup 206, sell", [] {},
         [&] {
             return sendTradeWTData(d, 206, To(), SecurityLookup{"600000", "10.50", 0, 0});
         },
         "1452", "F140=600000&F130=0&F123=A100001&F110=0&F1217=12346&F113=1&F234=0&F145=10.50&"},
        {"lookup 207, buy", [] {}, [&] { return sendTradeWTData(d, 207, To(), kLookup); }, "1452",
         "F140=600000&F130=1&F123=A100001&F110=0&F1217=1346&F113=1&F234=1&"},
        {"lookup 209, margin client", [&] { Client().m_bxyjyflag = true; },
         [&] { return sendTradeWTData(d, 209, To(), kLookup); }, "1124",
         "F140=600000&F130=1&F123=A100001&F110=0&F213='X'&F113=0", 4},
        {"lookup 51", [] {}, [&] { return sendTradeWTData(d, 51, To(), kLookup); }, "500",
         "F140=600000&F130=1&F123=A100001&F110=0&F213='G'&F113=0&F1299=2&F1223=1"},
        {"order 9", [] {}, [&] { return sendTradeWTData(d, 9, To(), kOrder); }, "202",
         "F123=A100001&F130=1&F140=600000&F144=300&F145=10.50&F133=2&F166=7&F110=0&"},
        {"order 9, broker 64", [&] { Client().m_nQsbs = 64; },
         [&] { return sendTradeWTData(d, 9, To(), kOrder); }, "202",
         "F123=A100001&F130=1&F140=600000&F144=300&F145=10.50&F166=7&"},
        {"order 204, method 2", [] {},
         [&] {
             return sendTradeWTData(d, 204, To(), OrderEntry{"600000", "10.50", 300, 1, true, 2});
         },
         "1450",
         "F123=A100001&F130=1&F140=600000&F144=300&F145=10.50&F166=2&F110=0&F516=1&F113=1&"
         "F234=0&"},
        {"order 205 with the fund password", [&] { FundPassword(); },
         [&] { return sendTradeWTData(d, 205, To(), kOrder); }, "1450",
         "F123=A100001&F130=1&F140=600000&F144=300&F145=10.50&F133=2&F166=7&F110=0&F135=fp&"
         "F113=1&F234=1&"},
        {"subscription 130 with the fund password", [&] { FundPassword(); },
         [&] {
             return sendTradeWTData(
                 d, 130, To(),
                 FinancedSubscription{"732001", 2, "1000", "5000", "0.5", "1.2", "W1"});
         },
         "208",
         "F130=2&F140=732001&F144=1000&F1168=5000&F1186=0.5&F212=1.2&F234=C&F146=W1&F135=fp"},
        {"subscription 131", [] {},
         [&] {
             return sendTradeWTData(
                 d, 131, To(),
                 FinancedSubscription{"732001", 1, "1000", "5000", "0.5", "1.2", "W1"});
         },
         "210", "F130=1&F140=732001&F144=1000&F1168=5000&F1186=0.5&F212=1.2&F234=P&F146=W1&"},
        {"cancel by lists", [] {},
         [&] {
             return sendTradeWTData(
                 d, 8, To(),
                 OrderNumbers{"600000", "00000001,00000002", "1,1", "1,1", "A1,A1", "0,1"});
         },
         "200", "F123=A1,A1&F130=0,1&F125=1,1&F100=1,1&F140=600000&F146=00000001,00000002&F110=0&"},
        {"cancel one with its flag", [] {},
         [&] {
             return sendTradeWTData(d, 55, To(),
                                    OneOrderNumber{"600000", "10.50", 300, "00000001", 1});
         },
         "200", "F140=600000&F146=00000001&F145=10.50&F113=1&F144=300&"},
        {"cancel one without a flag", [&] { FundPassword(); },
         [&] {
             return sendTradeWTData(d, 8, To(),
                                    OneOrderNumber{"600000", "10.50", 300, "00000001", {}});
         },
         "200", "F140=600000&F146=00000001&F145=10.50&F113=0&F144=300&F135=fp&"},
        {"fund order 154", [] {},
         [&] {
             return sendTradeWTData(d, 154, To(),
                                    FundOrder{"J1", "G1", "Z1", "20261215", "100", "1000", "W1"});
         },
         "2234", "F426=G1&F417=Z1&F402=J1&F142=20261215&F1227=100&F405=1000&F146=W1&F429=&"},
        {"fund order 56", [] {},
         [&] {
             return sendTradeWTData(d, 56, To(),
                                    FundOrder{"J1", "G1", "Z1", "20261215", "100", "1000", "W1"});
         },
         "2102", "F426=G1&F417=Z1&F402=J1&F142=20261215&F404=100&F405=1000&F146=W1&F429=&"},
        {"fund plan of kind 1", [] {},
         [&] {
             return sendTradeWTData(d, 3, To(),
                                    FundPlan{"J1", "G1", "Z1", "W1", "1", "15", "20260101",
                                             "20261231", "500", "L1", "Q", "M", "20261215"});
         },
         "2132",
         "F426=G1&F417=Z1&F402=J1&F234=1&F449=15&F126=20260101&F146=W1&F127=20261231&F405=500&"
         "F169=L1&F1227=Q&F1228=M&F142=20261215&F429=&"},
        {"fund plan of kind 3", [] {},
         [&] {
             return sendTradeWTData(d, 3, To(),
                                    FundPlan{"J1", "G1", "Z1", "W1", "3", "15", "20260101",
                                             "20261231", "500", "L1", "Q", "M", "20261215"});
         },
         "2132",
         "F426=G1&F417=Z1&F402=J1&F234=3&F449=15&F126=20260101&F146=W1&F127=20261231&F405=500&"
         "F169=L1&F1228=M&F142=20261215&F429=&"},
        {"orders with details 8", [] {},
         [&] {
             return sendTradeWTData(d, 8, To(),
                                    OrderNumbersDetail{"C", "W", "S", "Z", "G", "M", "N", "P", "CD",
                                                       "XT", "XW", "K", "T"});
         },
         "200",
         "F123=G&F140=C&F144=N&F145=P&F146=W&F110=0&F162=CD&F718=XT&F173=XW&F125=Z&F130=M&F513=K&"
         "F514=T&"},
        {"orders with details 51", [] {},
         [&] {
             return sendTradeWTData(d, 51, To(),
                                    OrderNumbersDetail{"C", "W", "S", "Z", "G", "M", "N", "P", "CD",
                                                       "XT", "XW", "K", "T"});
         },
         "500", "F123=G&F140=C&F173=XW&F145=P&F125=Z&F113=2&F130=M&F514=T&F705=P&F706=P&"},
        {"orders with details 132", [] {},
         [&] {
             return sendTradeWTData(d, 132, To(),
                                    OrderNumbersDetail{"C", "W", "S", "Z", "G", "M", "N", "P", "CD",
                                                       "XT", "XW", "K", "T"});
         },
         "212", "F146=W&F140=C&F144=N&F1168=S&F1186=Z&F212=G&F234=M&F130=P&"},
        {"order change", [] {},
         [&] {
             return sendTradeWTData(
                 d, 40, To(),
                 OrderChange{"00000009", "600000", "10.00", 500, "10.20", 400, 1, true, 7, 200});
         },
         "206",
         "F130=1&F133=0&F146=00000009&F140=600000&F145=10.20&F144=400&F223=500&F224=10.00&F166=7&"
         "F732=200&F110=0&"},
        {"order with number and date", [] {},
         [&] {
             return sendTradeWTData2(
                 d, 9, To(),
                 OrderEntry2{"600000", "10.50", "300", 1, false, 7, 0, true, "W1", "20261215"});
         },
         "202",
         "F123=A100001&F130=1&F140=600000&F145=10.50&F133=0&F144=300&F166=7&F110=0&F146=W1&"
         "F142=20261215&"},
        {"credit transfer, broker 16", [&] { Client().m_nQsbs = 16; },
         [&] {
             return sendTradeWTData(
                 d, 8170, To(),
                 CreditTransfer{
                     1, "600000", 0, "G1", "S1", 0, "DG", "DX", "DF", "DK", Secret("dp"), {}, {}});
         },
         "110",
         "F123=G1&F140=600000&F173=S1&F213='X'&F166=1&F130=0&F244=DG&F242=DX&F299=DF&F298=DK&"
         "F158=dp&&F514=-1&"},
        {"credit transfer with quantity, broker 50", [&] { Client().m_nQsbs = 50; },
         [&] {
             return sendTradeWTData(d, 8172, To(),
                                    CreditTransfer{1, "600000", 0, "G1", "S1", 0, "DG", "DX", "DF",
                                                   "DK", Secret("d&p"), 1, 200});
         },
         "202",
         "FuncID=202&F123=G1&F140=600000&F173=S1&F213='X'&F166=1&F130=0&F242=DX&F244=DG&F144=200&"
         "F113=2&F299=DF&F298=DK&F158=d%26p&F245=1&F244=DG&F242=DX&"},
        {"credit transfer with quantity, broker 5", [&] { Client().m_nQsbs = 5; },
         [&] {
             return sendTradeWTData(d, 8172, To(),
                                    CreditTransfer{2, "600000", 0, "G1", "S1", 1, "DG", "DX", "DF",
                                                   "DK", Secret("dp"), 1, 200});
         },
         "202",
         "FuncID=202&F123=G1&F140=600000&F173=S1&F213='X'&F166=2&F130=1&F242=DX&F244=DG&F144=200&"
         "F113=2&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.prepare();
        const size_t before = CallCount();
        const int64_t job = c.send();
        ExpectSent(before, job, c.function, Header() + c.fields, c.sessionType);
    }
}

TEST_F(OrderRequestsTest, AnIndexABuilderDoesNotListSendsNothingAndNeverAnswers) {
    auto& d = *data;
    const std::function<int64_t()> sends[] = {
        [&] {
            return sendTradeWTData(d, 9, To(), MaxQuantityQuery{"600000", "1", 1, 1, 1});
        },
        [&] {
            return sendTradeWTData(d, 160, To(), RiskAnswer{1, "x"});
        },
        [&] { return sendTradeWTData(d, 9, To(), kLookup); },
        [&] { return sendTradeWTData(d, 40, To(), kOrder); },
        [&] {
            return sendTradeWTData(d, 9, To(), OneOrderNumber{"600000", "1", 1, "1", {}});
        },
        [&] { return sendTradeWTData(d, 9, To(), OrderNumbersDetail{}); },
        [&] { return sendTradeWTData(d, 9, To(), OrderChange{}); },
        [&] { return sendTradeWTData2(d, 8, To(), OrderEntry2{}); },
        // The transfer with a quantity is 8172 only, the one without 8170.
        [&] { return sendTradeWTData(d, 8172, To(), CreditTransfer{}); },
        [&] {
            CreditTransfer withQuantity;
            withQuantity.dfzhlb = 1;
            withQuantity.gpNum = 100;
            return sendTradeWTData(d, 8170, To(), withQuantity);
        },
    };
    for (const auto& send : sends) EXPECT_EQ(send(), 0);
    EXPECT_EQ(CallCount(), 0u);
    EXPECT_TRUE(sink->answers.empty());
}

TEST_F(OrderRequestsTest, RefusedInTheBackgroundAndWhileReconnectingExceptFundIndexOne) {
    data->setM_bbackground(true);
    EXPECT_EQ(sendTradeWTData(*data, 9, To(), kOrder), 0);
    ASSERT_EQ(sink->answers.size(), 1u);
    EXPECT_EQ(sink->answers[0]["ERR_CODE"].IntValue(), -101);
    data->setM_bbackground(false);

    data->m_breloginflag = true;
    EXPECT_EQ(sendTradeWTData(*data, 9, To(), kOrder), 0);
    ASSERT_EQ(sink->answers.size(), 2u);
    EXPECT_EQ(sink->answers[1]["ERR_CODE"].IntValue(), -102);
    EXPECT_EQ(CallCount(), 0u);

    // Fund orders and plans of index 1 pass a pending reconnection.
    EXPECT_GT(sendTradeWTData(*data, 1, To(), FundOrder{}), 0);
    EXPECT_GT(sendTradeWTData(*data, 1, To(), FundPlan{}), 0);
    EXPECT_EQ(sendTradeWTData(*data, 2, To(), FundOrder{}), 0);
    EXPECT_EQ(CallCount(), 2u);
    EXPECT_EQ(sink->answers.size(), 3u);
}

}  // namespace
