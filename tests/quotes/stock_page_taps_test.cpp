// The stock page's chart taps and shortcuts through the test driver on the
// fake session manager: a tap on the intraday or K-line chart tells the
// router to leave quick trade, closes the minute-period list and opens the
// page controller's full-screen chart of the security; the tick panel's
// "more" opens the full tick screen; the chart-full layout's header height;
// the jump back to the intraday chart; the values the controller reads.
#include <gtest/gtest.h>

#include "../shell_screens/screen_fixture.h"
#include "position_info.h"
#include "stock_page_view.h"

namespace {

using quotes::EZavGgMainView;

// The controller's side: what it was asked to open.
class RecordingController : public quotes::GGControllerProtocol {
public:
    void OnInnerZstSingleClick(const platform::Dictionary& security, bool fiveDays) override {
        calls.push_back("zst " + security["ZQCODE"].StringValue() + (fiveDays ? " 5" : " 1"));
    }
    void OnInnerFxtSingleClick(const platform::Dictionary& security, int32_t period) override {
        calls.push_back("fxt " + security["ZQCODE"].StringValue() + " " + std::to_string(period));
    }
    void OnInnerTickSingleClick(const platform::Dictionary& security) override {
        calls.push_back("tick " + security["ZQCODE"].StringValue());
    }
    std::vector<std::string> calls;
};

class StockPageTapsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        page = std::make_shared<EZavGgMainView>(ui::Rect{0, 0, 375, 600}, "600100", "样本股份", 1,
                                                0, m_locator);
        page->vcdelegate = [this](const platform::Dictionary& m) {
            messages.push_back(m["MSGTYPE"].StringValue());
        };
        page->ggCtrlPro = &controller;
        m_driver.setRootView(page);
        m_driver.RunTurn();
    }
    // A tap on a view, then the time for a second tap to be ruled out.
    void TapOn(const ui::View& view) {
        m_driver.Tap(view);
        m_driver.AdvanceClock(400);
    }
    size_t Requests(uint16_t job) const {
        size_t n = 0;
        for (const auto& c : m_fake->Calls())
            n += c.op == "CallRedirectJob" && c.name == std::to_string(job);
        return n;
    }
    RecordingController controller;
    std::shared_ptr<EZavGgMainView> page;
    std::vector<std::string> messages;
};

TEST_F(StockPageTapsTest, ChartTapsOpenTheControllersFullScreenCharts) {
    page->isOpened = true;
    TapOn(*page->zst());
    EXPECT_EQ(controller.calls, std::vector<std::string>{"zst 600100 1"});
    EXPECT_EQ(messages, std::vector<std::string>{"QUIT_SDJY"});
    EXPECT_FALSE(page->isOpened);

    page->ShowZst(true);
    TapOn(*page->zst());
    EXPECT_EQ(controller.calls.back(), "zst 600100 5");

    page->ShowFxt(5);
    m_driver.RunTurn();
    page->isOpened = true;
    TapOn(*page->fxt());
    EXPECT_EQ(controller.calls.back(), "fxt 600100 5");
    EXPECT_FALSE(page->isOpened);
    EXPECT_EQ(messages.size(), 3u);

    // Double taps only close the minute list.
    page->isOpened = true;
    page->OnFxtDoubleClick();
    EXPECT_FALSE(page->isOpened);
    page->isOpened = true;
    page->OnZstDoubleClick();
    EXPECT_FALSE(page->isOpened);
    EXPECT_EQ(controller.calls.size(), 3u);
    EXPECT_EQ(messages.size(), 3u);

    // Without a controller a tap only tells the router.
    page->ggCtrlPro = nullptr;
    page->OnFxtSingleClick();
    EXPECT_EQ(controller.calls.size(), 3u);
    EXPECT_EQ(messages.size(), 4u);
}

TEST_F(StockPageTapsTest, TickMoreOpensTheFullTickScreenAfterTheNotice) {
    page->OnClickPkTick(999);
    EXPECT_EQ(messages, std::vector<std::string>{"QUIT_SDJY"});
    EXPECT_EQ(controller.calls, std::vector<std::string>{"tick 600100"});
}

TEST_F(StockPageTapsTest, ChartFullLayoutKeepsTheHeadersUpperLines) {
    core::PositionInfo& p = *m_core.posInfo;
    p.setGGHQ2_SpaceTop(10);
    p.setGGHQ2_FontNameHeight(20);
    p.setGGHQ2_FontNumHeight(25);
    p.setGGHQ2_Space1(5);
    p.setGGHQ2_Space2(8);
    page->OnFxtSingleClick2();
    EXPECT_TRUE(page->m_bvertfullmode);
    EXPECT_EQ(page->m_gghqheight, 118);
    // The page table lays its top row out again on the next turn.
    m_driver.RunTurn();
    EXPECT_EQ(page->zst()->frame().origin.y, 118);
    EXPECT_EQ(messages, std::vector<std::string>{"QUIT_SDJY"});
}

TEST_F(StockPageTapsTest, BackToTheIntradayChartAndTheControllersReads) {
    EXPECT_EQ(page->GetZstFlag(), 1);
    page->ShowFxt(4);
    EXPECT_EQ(page->GetZstFlag(), 0);
    const size_t minutes = Requests(4653);
    page->RedirectToZst();
    EXPECT_EQ(page->zst()->alpha(), 1);
    EXPECT_EQ(page->fxt()->alpha(), 0);
    EXPECT_EQ(Requests(4653), minutes + 1);
    EXPECT_EQ(page->GetZstFlag(), 1);
    // Already on today's intraday chart: nothing more is asked.
    page->RedirectToZst();
    EXPECT_EQ(Requests(4653), minutes + 1);
    page->ShowZst(true);
    EXPECT_EQ(page->GetZstFlag(), 0);

    page->m_sinHqInfo.closeP = 9.5f;
    page->m_sinHqInfo.xsflag = 3;
    page->m_sinHqInfo.ActiveCapital = 1200;
    EXPECT_FLOAT_EQ(page->GetCloseP(), 9.5f);
    EXPECT_EQ(page->GetXsflag(), 3);
    EXPECT_FLOAT_EQ(page->GetActiveCapital(), 1200);

    // The router handed over reaches the header's messages too.
    std::vector<std::string> routed;
    page->setVcdelegatex(
        [&](const platform::Dictionary& m) { routed.push_back(m["MSGTYPE"].StringValue()); });
    page->OnNotifySDJy();
    EXPECT_EQ(routed, std::vector<std::string>{"QUIT_SDJY"});
}

}  // namespace
