// Placing a confirmed order over the fake session manager: the overlay
// while it waits, the result alerts with the server's text or the order
// number, the success hook and the refreshed preparation, the broker's
// refusal of bond orders, a refused bridge call, one order per double tap
// and the overlay's time limit.
#include <gtest/gtest.h>

#include "../shell_screens/screen_fixture.h"
#include "frame_theme.h"
#include "order_placement_flow.h"
#include "session_call_param.h"
#include "trade_account_registry.h"

namespace {

const char kPlacementCatalogue[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root><Classification>
 <ITEM QsTag="Sample" QsId="999" QsJc="SMP" QsBs="S999" PtjySite="pt">
  <LoginMode><ITEM AccountType="8" HostType="0"/></LoginMode>
  <Branch><ITEM HostType="0" ID="b1" Name="One"/></Branch>
 </ITEM>
</Classification></Root>)";

class OrderFormPlacementTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ui::ViewController::SetRootViewController(m_driver, std::make_shared<ui::ViewController>());
        m_driver.RunTurn();
        m_core.SetSessionMgr(m_fake.get());
        ASSERT_TRUE(m_core.LoadTradeXMLText(kPlacementCatalogue));
        auto cb = std::make_shared<const SessionCallParam>(nullptr, platform::Operation1());
        auto info = trade::ZavDI50ClientInfo::Create();
        info->sessionid = int32_t(m_fake->TCJYConnectSession(cb, "pt"));
        info->qsid = m_broker;
        info->inputsave.account = "1001";
        info->inputsave.setPassword("pw");
        info->khh.account = "K1001";
        ASSERT_TRUE(m_core.AddClient(*info));
        m_flow = std::make_unique<trade::OrderPlacementFlow>(m_core, *m_fake, &m_locator);
        m_flow->sessionId = info->sessionid;
        m_flow->AgreementSucceed = [this] { m_calls.push_back("hook"); };
        m_flow->rerunPreparation = [this] { m_calls.push_back("prepare"); };
        m_data.code = "600100";
        m_data.gddm = "A123";
        m_data.nZHLB = 1;
        m_data.quantityToSend = "100";
    }
    void TearDown() override {
        m_flow.reset();
        ScreenTest::TearDown();
    }
    std::vector<FakeSessionMgr::Call> Orders() const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.op == "Call5xHCheck") out.push_back(c);
        return out;
    }
    bool AnswerLast(int64_t err, const std::string& info, const std::string& body) {
        return m_fake->Answer(
            Orders().back().jobNumber,
            platform::Dictionary{{"ERR_CODE", err}, {"ERR_INFO", info}, {"KEY_DATA", body}});
    }
    static std::string F(const std::string& text) { return shell::DisplayText(text); }

    uint64_t m_broker = 88;
    trade::TradeAccountRegistry m_core;
    std::unique_ptr<trade::OrderPlacementFlow> m_flow;
    trade::OrderFormData m_data;
    std::vector<std::string> m_calls;
};

TEST_F(OrderFormPlacementTest, ResultsOfAnOrder) {
    struct {
        int64_t err;
        const char* info;
        const char* body;
        const char* title;
        const char* message;
        std::vector<std::string> calls;
    } cases[] = {
        {0,
         "",
         "0|1|\r\nF146|wtbh|0|F149|r|0|\r\nW88|ok|\r\n",
         "下单成功",
         "委托编号:W88",
         {"hook", "prepare"}},
        {0, "", "E|-51|可用资金不足", "下单失败", "可用资金不足", {}},
        {-2, "会话已断开", "", "下单失败", "会话已断开", {}},
    };
    for (const auto& c : cases) {
        m_calls.clear();
        m_flow->SendAShare(m_data, "0", "10.50", "0");
        ASSERT_NE(m_flow->overlay(), nullptr) << "the overlay while it waits";
        EXPECT_EQ(Orders().back().name, "202");
        ASSERT_TRUE(AnswerLast(c.err, c.info, c.body));
        EXPECT_EQ(m_flow->overlay(), nullptr);
        ASSERT_NE(m_flow->resultAlert(), nullptr);
        EXPECT_EQ(m_flow->resultAlert()->TitleMessage, F(c.title)) << c.message;
        EXPECT_EQ(m_flow->resultAlert()->detailmeassage, F(c.message));
        EXPECT_EQ(m_calls, c.calls) << c.message;
        m_flow->resultAlert()->ZavAlertHide();
        m_driver.AdvanceClock(500);
        m_driver.RunTurn();
    }
}

TEST_F(OrderFormPlacementTest, HongKongAndQuickModeResults) {
    m_flow->SendHongKong(m_data, "0", "3.25");
    EXPECT_EQ(Orders().back().name, "1450");
    ASSERT_TRUE(AnswerLast(0, "", "0|1|\r\nF146|wtbh|0|\r\nH1|\r\n"));
    EXPECT_EQ(m_calls, (std::vector<std::string>{"hook"})) << "no preparation after Hong Kong";

    m_calls.clear();
    m_flow->qtype_h = 1;
    m_flow->SendAShare(m_data, "0", "10.50", "0");
    ASSERT_TRUE(AnswerLast(0, "", "0|1|\r\nF146|wtbh|0|\r\nW2|\r\n"));
    ASSERT_NE(m_flow->risingPanel(), nullptr);
    EXPECT_EQ(m_flow->risingPanel()->MainMessage, F("委托编号:W2"));
    EXPECT_EQ(m_calls, (std::vector<std::string>{"prepare"})) << "quick mode: no hook";
}

TEST_F(OrderFormPlacementTest, ADoubleTapSendsOnceAndTheOverlayHasItsLimit) {
    m_flow->SendAShare(m_data, "0", "10.50", "0");
    m_flow->SendAShare(m_data, "0", "10.50", "0");
    EXPECT_EQ(Orders().size(), 1u);
    m_driver.AdvanceClock(30'000);
    m_driver.RunTurn();
    EXPECT_EQ(m_flow->overlay(), nullptr) << "gone after 30 seconds without an answer";
    m_flow->SendAShare(m_data, "0", "10.50", "0");
    EXPECT_EQ(Orders().size(), 2u);
}

TEST_F(OrderFormPlacementTest, ARefusedBridgeCallIsReported) {
    m_fake->SetAccept(0);
    m_flow->SendAShare(m_data, "0", "10.50", "0");
    EXPECT_EQ(m_flow->overlay(), nullptr);
    ASSERT_NE(m_flow->resultAlert(), nullptr);
    EXPECT_EQ(m_flow->resultAlert()->TitleMessage, F("下单失败"));
    EXPECT_FALSE(m_flow->busy());
}

TEST_F(OrderFormPlacementTest, BondOrdersScaleAndBroker999RefusesThem) {
    m_flow->scaleShanghai = 1;
    m_data.exchangeNameCode = 1;
    m_data.quantityToSend = "12";
    m_flow->SendBond(m_data, "0", "101.20", "2");
    ASSERT_EQ(Orders().size(), 1u);
    EXPECT_NE(Orders().back().body.find("&F144=120&"), std::string::npos) << Orders().back().body;
    ASSERT_TRUE(AnswerLast(0, "", "0|1|\r\nF146|wtbh|0|\r\nB1|\r\n"));

    auto client = m_core.GetClientInfo(m_flow->sessionId);
    client->qsid = 999;
    m_flow->SendBond(m_data, "0", "101.20", "2");
    EXPECT_EQ(Orders().size(), 1u) << "nothing sent";
    ASSERT_NE(m_flow->resultAlert(), nullptr);
    EXPECT_EQ(m_flow->resultAlert()->TitleMessage, F("通知"));
    EXPECT_EQ(m_flow->resultAlert()->detailmeassage, F("暂不支持此类型交易"));
    EXPECT_EQ(m_flow->overlay(), nullptr);
}

TEST_F(OrderFormPlacementTest, RiskPromptWhenRiskInformationArrives) {
    m_data.riskInfo = {{"ZAV_ID_XT_CHECKRISKFLAG", "1"}, {"ZAV_ID_RETINFO", "风险\\r\\n提示"}};
    m_flow->ShowRiskPrompt(m_data);
    ASSERT_NE(m_flow->riskPrompt(), nullptr);
    EXPECT_EQ(m_flow->riskPrompt()->message(), F("风险提示"));
    EXPECT_EQ(m_flow->riskPrompt()->numberOfButtons(), 2);
    EXPECT_EQ(m_data.fxAlertInfo, "风险提示");
}

}  // namespace
