// Sending a confirmed order over the fake session manager: the request on
// the wire byte for byte, one order per double tap, a request the bridge
// refuses reported as a failure, and the answer read into the result.
#include <gtest/gtest.h>

#include "clock/clock.h"
#include "fake_session_mgr.h"
#include "order_placement_sender.h"
#include "session_call_param.h"
#include "trade_account_registry.h"

namespace {

using trade::order::OrderMarket;
using trade::order::OrderOutcome;
using trade::order::OrderPlacementSender;
using trade::order::OrderTicket;

const char kOrderSenderCatalogue[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root><Classification>
 <ITEM QsTag="Sample" QsId="88" QsJc="SMP" QsBs="S88" PtjySite="pt">
  <LoginMode><ITEM AccountType="8" HostType="0"/></LoginMode>
  <Branch><ITEM HostType="0" ID="b1" Name="One"/></Branch>
 </ITEM>
</Classification></Root>)";

class OrderPlacementSenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = clib::ClockInstall(&m_clock);
        m_core.SetSessionMgr(&m_sessions);
        m_sessions.SetInternetIP("10.1.2.3");
        ASSERT_TRUE(m_core.LoadTradeXMLText(kOrderSenderCatalogue));
        auto cb = std::make_shared<const SessionCallParam>(nullptr, platform::Operation1());
        auto info = trade::ZavDI50ClientInfo::Create();
        info->sessionid = int32_t(m_sessions.TCJYConnectSession(cb, "pt"));
        info->qsid = 88;
        info->inputsave.account = "1001";
        info->inputsave.hostType = 0;
        info->inputsave.accoutType = 8;
        info->inputsave.virtualbranchId = "b1";
        info->inputsave.setPassword("pw-1001");
        info->khh.account = "K1001";
        info->khh.wtfs = 32;
        info->mainzjzh.account = "F1001";
        ASSERT_TRUE(m_core.AddClient(*info));
        m_session = info->sessionid;
        m_sender = OrderPlacementSender::Create(m_core, m_sessions);
    }
    void TearDown() override { clib::ClockInstall(m_previous); }

    OrderTicket Ticket() const {
        OrderTicket t;
        t.flag = "0";
        t.price = "10.50";
        t.orderClass = "0";
        t.quantity = "200";
        t.code = "600100";
        t.priceWT = "0";
        t.nZHLB = 1;
        t.gddm = "A123";
        return t;
    }
    std::vector<FakeSessionMgr::Call> Orders() const {
        std::vector<FakeSessionMgr::Call> orders;
        for (const auto& c : m_sessions.Calls())
            if (c.op == "Call5xHCheck") orders.push_back(c);
        return orders;
    }
    platform::Dictionary Answer(const std::string& body) const {
        return platform::Dictionary{{"ERR_CODE", int64_t(0)}, {"KEY_DATA", body}};
    }

    clib::ManualClock m_clock{1'800'000'000'000};
    clib::IClock* m_previous = nullptr;
    FakeSessionMgr m_sessions;
    trade::TradeAccountRegistry m_core;
    int32_t m_session = -1;
    std::shared_ptr<OrderPlacementSender> m_sender;
    std::vector<OrderOutcome> m_outcomes;
};

TEST_F(OrderPlacementSenderTest, RequestsOnTheWireByteForByte) {
    struct {
        OrderMarket market;
        uint32_t function;
        const char* head;  // the common fields before the machine information
        const char* tail;  // after it: the order's own fields
    } cases[] = {
        {OrderMarket::kAShare, 202, "F120=1001&F134=pw-1001&F121=F1001&F125=1&F123=A123",
         "&F110=32&F130=0&F145=10.50&F133=0&F144=200&F140=600100&F166=0"},
        {OrderMarket::kHongKong, 1450, "F120=1001&F134=pw-1001&F121=F1001&F125=40&F123=A123",
         "&F110=N&F113=1&F130=0&F234=0&F140=600100&F166=0&F145=10.50&F144=200"},
        {OrderMarket::kBond, 202, "F120=1001&F134=pw-1001&F121=F1001&F125=1&F123=A123",
         "&F110=7&F130=0&F140=600100&F145=10.50&F133=0&F144=200&F166=0"},
    };
    for (const auto& c : cases) {
        OrderTicket t = Ticket();
        t.market = c.market;
        ASSERT_EQ(m_sender->Send(m_session, t,
                                 [this](const OrderOutcome& o) { m_outcomes.push_back(o); }),
                  OrderPlacementSender::SendResult::kSent);
        const FakeSessionMgr::Call call = Orders().back();
        EXPECT_EQ(call.name, std::to_string(c.function));
        EXPECT_EQ(call.sessionType, m_session);
        // The machine information carries the build date: compared apart.
        const size_t machine = call.body.find("&F1292=");
        ASSERT_NE(machine, std::string::npos);
        EXPECT_EQ(call.body.substr(0, machine), c.head);
        const size_t after = call.body.find('&', machine + 1);
        ASSERT_NE(after, std::string::npos);
        EXPECT_EQ(call.body.substr(after), c.tail);
        EXPECT_NE(call.body.find(";10.1.2.3;"), std::string::npos);
        ASSERT_TRUE(m_sessions.Answer(call.jobNumber, Answer("0|1|\r\nF146|wtbh|0|\r\nW1|\r\n")));
    }
    ASSERT_EQ(m_outcomes.size(), 3u);
}

TEST_F(OrderPlacementSenderTest, ADoubleTapSendsOnceAndTheAnswerFreesTheNext) {
    auto done = [this](const OrderOutcome& o) { m_outcomes.push_back(o); };
    EXPECT_EQ(m_sender->Send(m_session, Ticket(), done), OrderPlacementSender::SendResult::kSent);
    EXPECT_EQ(m_sender->Send(m_session, Ticket(), done), OrderPlacementSender::SendResult::kBusy);
    ASSERT_EQ(Orders().size(), 1u) << "sent at once, and once";
    ASSERT_TRUE(
        m_sessions.Answer(Orders()[0].jobNumber, Answer("0|1|\r\nF146|wtbh|0|\r\nW7|\r\n")));
    ASSERT_EQ(m_outcomes.size(), 1u);
    EXPECT_TRUE(m_outcomes[0].succeeded);
    EXPECT_EQ(m_outcomes[0].message, "委托编号:W7");
    EXPECT_EQ(m_sender->Send(m_session, Ticket(), done), OrderPlacementSender::SendResult::kSent);
    EXPECT_EQ(Orders().size(), 2u);
}

TEST_F(OrderPlacementSenderTest, FailuresAreReported) {
    auto done = [this](const OrderOutcome& o) { m_outcomes.push_back(o); };
    m_sessions.SetAccept(0);
    EXPECT_EQ(m_sender->Send(m_session, Ticket(), done), OrderPlacementSender::SendResult::kUnsent);
    ASSERT_EQ(m_outcomes.size(), 1u);
    EXPECT_EQ(m_outcomes[0].title, "下单失败");
    EXPECT_FALSE(m_sender->busy());

    m_sessions.SetAccept(1);
    EXPECT_EQ(m_sender->Send(m_session + 50, Ticket(), done),
              OrderPlacementSender::SendResult::kNoRequest)
        << "no account on that session";
    OrderTicket other = Ticket();
    other.market = OrderMarket::kOther;
    EXPECT_EQ(m_sender->Send(m_session, other, done), OrderPlacementSender::SendResult::kNoRequest);

    ASSERT_EQ(m_sender->Send(m_session, Ticket(), done), OrderPlacementSender::SendResult::kSent);
    ASSERT_TRUE(m_sessions.Answer(Orders().back().jobNumber, Answer("E|-51|可用资金不足")));
    ASSERT_EQ(m_outcomes.size(), 2u);
    EXPECT_FALSE(m_outcomes[1].succeeded);
    EXPECT_EQ(m_outcomes[1].title, "下单失败");
    EXPECT_EQ(m_outcomes[1].message, "可用资金不足");
}

}  // namespace
