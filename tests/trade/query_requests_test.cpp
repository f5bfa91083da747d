// The query requests: paged queries and the margin lists, the counterpart
// account's queries, the login-type requests, the margin index lookups and
// which indexes each builder refuses.
#include "query_requests.h"

#include <functional>

#include "password_protection.h"
#include "trade_request_fixture.h"

namespace {

using namespace trade;
using trade_test::Secret;

class QueryRequestsTest : public trade_test::TradeRequestTest {
protected:
    void SetUp() override {
        TradeRequestTest::SetUp();
        data->inputSave.wtfs = "7";
        data->saveDate = {20261201, 20261215};
        Client().m_strdffzdm = "F1";
        EncryptDfjymm(data->inputSave, "dp");
    }
    void Broker(int16_t number, int32_t marginType = 0) {
        Client().m_nQsbs = number;
        data->inputSave.nbdzqtype = marginType;
    }
};

const PageRequest kSearch{1, 1000, 1000, ""};
const PageRequest kPage{1, 20, 0, "P"};
const std::string kPageFields = "F1286=P&F1287=1&F1288=20&F1289=0&";
const std::string kDates = "F126=20261201&F127=20261215&";

TEST_F(QueryRequestsTest, PagedQueriesWriteTheirFieldsAndPageUnderTheirFunction) {
    struct Case {
        const char* name;
        int16_t broker;
        int32_t marginType;
        int16_t index;
        PageRequest page;
        const char* function;
        std::string fields;
    };
    const Case cases[] = {
        {"holdings of the stock search", 0, 0, 6, kSearch, "1114",
         "F110=7&F1286=&F1287=1&F1288=1000&F1289=1000&"},
        {"margin securities of the stock search",
         0,
         0,
         8194,
         {1, 2000, 2000, ""},
         "3202",
         "F110=0&F1207=0&F1286=&F1287=1&F1288=2000&F1289=2000&"},
        {"list 7", 0, 0, 7, kPage, "506", "F1207=0&F110=0&" + kPageFields},
        {"list 12", 0, 0, 12, kPage, "508", "F1207=0&F110=0&" + kPageFields},
        {"orders by date", 0, 0, 37, kPage, "1156", "F110=7&" + kDates + kPageFields},
        {"fills by date", 0, 0, 38, kPage, "1116", "F110=7&" + kDates + kPageFields},
        {"risk flag", 0, 0, 123, {0, 0, 3, ""}, "140", "F110=0&F113=3&"},
        {"margin contracts carry the dates", 0, 0, 8128, kPage, "636",
         "F110=0&F1207=0&" + kDates + kPageFields},
        {"margin holdings carry none", 0, 0, 8120, kPage, "502", "F110=0&F1207=0&" + kPageFields},
        {"margin securities, broker 50", 50, 0, 8122, kPage, "644",
         "F110=0&F1207=0&F130=0&" + kPageFields},
        {"margin securities, broker 16 type 69", 16, 69, 8122, kPage, "600",
         "F110=0&F1207=0&F130=69&" + kPageFields},
        {"margin securities, broker 7", 7, 3, 8122, kPage, "624",
         "F110=0&F1207=0&F130=3&" + kPageFields},
        {"cash repayment list, broker 50", 50, 0, 8148, kPage, "3204",
         "F110=0&F1207=0&F130=75&" + kPageFields},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Broker(c.broker, c.marginType);
        const size_t before = CallCount();
        const int64_t job = sendTradeQueryData(*data, c.index, To(), c.page);
        ExpectSent(before, job, c.function, Header() + c.fields);
    }
}

TEST_F(QueryRequestsTest, PagedQueryRefusesIndexesWithoutFunctionAndTheCounterpartOnes) {
    Broker(16);
    for (int16_t index :
         {int16_t(5), int16_t(8123), int16_t(8148), int16_t(8150), int16_t(8170), int16_t(8195)}) {
        EXPECT_EQ(sendTradeQueryData(*data, index, To(), kPage), 0) << index;
    }
    EXPECT_EQ(CallCount(), 0u);
    EXPECT_TRUE(sink->answers.empty());
}

TEST_F(QueryRequestsTest, MarginIndexLookups) {
    EXPECT_EQ(getRZRQCXTag(8123), 0);
    EXPECT_EQ(getRZRQCXTag(9000), 0);
    EXPECT_EQ(getRZRQCXTag(8150), 3242);
    EXPECT_EQ(getRZRQCXTag(8194), 3202);
    for (int32_t index = 8100; index < 8200; ++index) {
        const bool dates = index == 8128 || index == 8129 || index == 8153 || index == 8154 ||
                           index == 8158 || index == 8180 || index == 8181 || index == 8188;
        EXPECT_EQ(checkRZRQLSTag(index), dates) << index;
    }
}

TEST_F(QueryRequestsTest, CounterpartAndSingleQueries) {
    struct Case {
        const char* name;
        int16_t broker;
        std::function<int64_t()> send;
        const char* function;
        std::string fields;
    };
    auto& d = *data;
    const PageRequest page{1, 20, 5, "P"};
    const PageRequest firstPage{1, 20, 0, "P"};
    const Case cases[] = {
        {"counterpart holdings", 0, [&] { return sendTradeQueryData(d, 8173, To(), page, "K1"); },
         "3240",
         "F110=0&F1207=0&F298=K1&F299=F1&F158=dp&F1286=P&F166=5&F130=74&F1287=1&F1288=20&"
         "F1289=0&"},
        {"counterpart holdings, broker 111", 111,
         [&] { return sendTradeQueryData(d, 8173, To(), page, "K1"); }, "3202",
         "F110=0&F1207=0&F298=K1&F299=F1&F158=dp&F1286=P&F166=5&F130=74&F1287=1&F1288=20&"
         "F1289=0&"},
        {"counterpart list, broker 2", 2,
         [&] { return sendTradeQueryData(d, 8150, To(), page, "K1"); }, "3202",
         "F110=0&F1207=0&F166=5&F130=74&F1286=P&F1287=1&F1288=20&F1289=0&"},
        {"counterpart list, first page", 0,
         [&] { return sendTradeQueryData(d, 8150, To(), firstPage, "K1"); }, "3242",
         "F110=0&F1207=0&F298=K1&F1286=P&F1287=1&F1288=20&F1289=0&"},
        {"counterpart list, later page", 0,
         [&] { return sendTradeQueryData(d, 8150, To(), page, "K1"); }, "3244",
         "F110=0&F1207=0&F298=&F1286=P&F1287=1&F1288=20&F1289=0&"},
        {"one security", 0, [&] { return sendTradeQueryData(d, 129, To(), "600000"); }, "1158",
         "F140=600000"},
        {"counterpart shareholders with password", 0,
         [&] { return sendTradeQueryData(d, 137, To(), "K1", Secret("kp")); }, "1122",
         "F110=0&F113=1&F299=F1&F298=K1&F158=kp&"},
        {"counterpart shareholders", 0,
         [&] { return sendTradeQueryData(d, 124, To(), "K1", Secret("kp")); }, "1122",
         "F110=0&F113=1&F298=K1&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Broker(c.broker);
        const size_t before = CallCount();
        const int64_t job = c.send();
        ExpectSent(before, job, c.function, Header() + c.fields);
    }
    const size_t before = CallCount();
    EXPECT_EQ(sendTradeQueryData(d, 8120, To(), page, "K1"), 0);
    EXPECT_EQ(sendTradeQueryData(d, 130, To(), "600000"), 0);
    EXPECT_EQ(sendTradeQueryData(d, 125, To(), "K1", Secret("kp")), 0);
    EXPECT_EQ(CallCount(), before);
}

TEST_F(QueryRequestsTest, LoginTypeRequests) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<int64_t()> send;
        const char* function;
        std::string fields;
        int sessionType;
    };
    auto& d = *data;
    const Case cases[] = {
        {"login", [] {}, [&] { return sendTradeQueryData(d, 1, To()); }, "100",
         "F123=880001&F1206=20&", 3},
        {"login with authentication",
         [&] {
             d.inputSave.authtype = 2;
             EncryptauthPass(d.inputSave, "ap");
         },
         [&] { return sendTradeQueryData(d, 1, To()); }, "100",
         "F123=880001&F1206=20&F1210=2&F1211=ap&", 3},
        {"shareholders", [] {}, [&] { return sendTradeQueryData(d, 2, To()); }, "1122",
         "F110=0&F361=1&", 3},
        {"bank accounts", [] {}, [&] { return sendTradeQueryData(d, 3, To()); }, "922",
         "F132=-1&F1108=-1&F110=0&", 3},
        {"login on the credit session", [] {}, [&] { return sendTradeQueryDataXy(d, true, To()); },
         "100", "F123=880001&F1206=20&", 4},
        {"login with an order method", [] {}, [&] { return sendLoginData(d, false, To(), 32); },
         "100", "F1206=32&", 3},
        {"shareholders with Hong Kong connect", [] {},
         [&] { return sendGdQueryData(d, 214, To(), true); }, "1122", "F110=0&F361=1&", 3},
        {"shareholders without", [] {}, [&] { return sendGdQueryData(d, 2, To(), false); }, "1122",
         "F110=0&", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.inputSave.authtype = 0;
        c.prepare();
        const size_t before = CallCount();
        const int64_t job = c.send();
        ExpectSent(before, job, c.function, LoginHeader() + c.fields, c.sessionType);
    }
    EXPECT_EQ(sendTradeQueryData(d, 4, To()), 0);
    EXPECT_EQ(sendGdQueryData(d, 3, To(), true), 0);
}

TEST_F(QueryRequestsTest, LoginKeepsTheReloginValuesAndPassesAPendingReconnection) {
    data->inputSave.accoutType = 2;
    data->m_breloginflag = true;
    EXPECT_GT(sendTradeQueryData(*data, 1, To()), 0);
    EXPECT_EQ(data->inputSave.reloginbranchid, "12");
    EXPECT_EQ(data->inputSave.nreloginaccoutType, 2);
    EXPECT_GT(sendTradeQueryDataXy(*data, false, To()), 0);
    EXPECT_GT(sendLoginData(*data, false, To(), 20), 0);
    EXPECT_TRUE(sink->answers.empty());
    // The other login-type requests wait for the reconnection.
    EXPECT_EQ(sendTradeQueryData(*data, 2, To()), 0);
    EXPECT_EQ(sendGdQueryData(*data, 2, To(), false), 0);
    ASSERT_EQ(sink->answers.size(), 2u);
    EXPECT_EQ(sink->answers[0]["ERR_CODE"].IntValue(), -102);
    EXPECT_EQ(CallCount(), 3u);
    // In the background every builder refuses.
    data->setM_bbackground(true);
    EXPECT_EQ(sendLoginData(*data, false, To(), 20), 0);
    EXPECT_EQ(sink->answers.back()["ERR_CODE"].IntValue(), -101);
}

}  // namespace
