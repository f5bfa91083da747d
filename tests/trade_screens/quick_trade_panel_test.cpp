// The stock page's trade panel over the bridge's stand-in: the security
// handed to both one-view forms (each sends its own queries), and the bar
// switching between the forms and the classic list pages.
#include <gtest/gtest.h>

#include "../trade/trade_request_fixture.h"
#include "classic_trade_web_view.h"
#include "gg_trade_controller.h"
#include "single_view_screen.h"
#include "zav_mrmc_view.h"

namespace {

class QuickTradePanelTest : public trade_test::TradeRequestTest {
protected:
    void SetUp() override {
        TradeRequestTest::SetUp();
        m_ui.Open();
    }
    void TearDown() override {
        m_panel.reset();
        m_ui.Close();
        TradeRequestTest::TearDown();
    }
    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        for (const auto& c : bridge.Calls()) out.push_back(c.name + " " + c.body);
        return out;
    }
    static bool Has(const std::vector<std::string>& sent, const std::string& function,
                    const std::string& text) {
        for (const std::string& s : sent)
            if (s.rfind(function + " ", 0) == 0 && s.find(text) != std::string::npos) return true;
        return false;
    }

    single_view_test::Screen m_ui;
    ui::TestDriver& m_driver = m_ui.driver;
    std::shared_ptr<trade::ZavGGTradeController> m_panel;
};

TEST_F(QuickTradePanelTest, BothFormsTakeTheSecurityAndTheBarSwitchesViews) {
    m_panel = std::make_shared<trade::ZavGGTradeController>(nullptr, data, &bridge);
    m_panel->SetGpInfo("600000");
    m_ui.root->view()->addSubview(m_panel->viewPtr());
    m_panel->view()->setFrame(m_ui.root->view()->bounds());
    m_driver.RunTurn();

    ASSERT_NE(nullptr, m_panel->form(1));
    ASSERT_NE(nullptr, m_panel->form(2));
    EXPECT_EQ(1, m_panel->form(1)->viewType());
    EXPECT_EQ(2, m_panel->form(2)->viewType());
    const std::vector<std::string> sent = Sent();
    // Each form asks for the security; the buy form for the funds, the sell
    // form for the positions.
    size_t quotes = 0;
    for (const std::string& s : sent) quotes += s.rfind("102 ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(2u, quotes);
    EXPECT_TRUE(Has(sent, "102", "F140=600000"));
    EXPECT_TRUE(Has(sent, "1124", "F140=600000"));
    EXPECT_TRUE(Has(sent, "1114", "F1207=P"));

    struct Case {
        int page;
        bool buy, sell, web;
    } cases[] = {
        {trade::ZavGGTradeController::kSell, false, true, false},
        {trade::ZavGGTradeController::kCancel, false, false, true},
        {trade::ZavGGTradeController::kPositions, false, false, true},
        {trade::ZavGGTradeController::kBuy, true, false, false},
    };
    for (const Case& c : cases) {
        m_panel->SelectPage(c.page);
        EXPECT_EQ(c.page, m_panel->bar()->selectedSegmentIndex());
        EXPECT_EQ(!c.buy, m_panel->form(1)->isHidden()) << c.page;
        EXPECT_EQ(!c.sell, m_panel->form(2)->isHidden()) << c.page;
        ASSERT_NE(nullptr, m_panel->web());
        EXPECT_EQ(!c.web, m_panel->web()->isHidden()) << c.page;
    }
    m_panel->SelectPage(7);
    EXPECT_EQ(trade::ZavGGTradeController::kBuy, m_panel->page()) << "no such view";
}

}  // namespace
