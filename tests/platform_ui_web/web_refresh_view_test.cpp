// A web page under a pull-to-refresh header, in the real engine: a pull
// down from the page's top refreshes once past the threshold and holds
// the header until refreshing ends; a page scrolled down, or a drag up,
// scrolls the page and leaves the header alone.
#include <gtest/gtest.h>

#include "temp_folder.h"
#include "ui/test_driver.h"
#include "ui/web/web_refresh_view.h"

namespace {

using ui::PullRefreshView;
using ui::WebView;

constexpr int kRefreshBound = 30000;  // ms; every wait ends on an event well before

struct LoadCounter : ui::WebViewDelegate {
    int finished = 0;
    void webViewDidFinishLoad(WebView&) override { ++finished; }
};

class WebRefreshViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        WebView::SetAllowedHosts({});
        web = std::make_shared<WebView>();
        web->setDelegate(&loads);
        refresh = std::make_shared<ui::WebRefreshView>(ui::Rect{0, 60, 320, 400}, web,
                                                       "whiteArrow.png", ui::Color::Black(),
                                                       ui::ActivityIndicatorStyle::kGray);
        refresh->setRefreshAction([this] { ++refreshes; });
        auto root = std::make_shared<ui::View>(ui::Rect{{0, 0}, driver.screenSize()});
        driver.setRootView(root);
        root->addSubview(refresh);
        driver.RunTurn();
        web->loadHTMLString("<html><body style='margin:0;height:3000px'>tall</body></html>",
                            "file://" + folder.Path() + "/");
        ASSERT_TRUE(
            WebView::ProcessEventsUntil([&] { return loads.finished == 1; }, kRefreshBound));
    }
    void TearDown() override { web->setDelegate(nullptr); }

    // A finger down on the page at y (root), moved by a distance (down when
    // positive) in ten steps, rested and lifted; then the header settles.
    void Pull(double y, double distance) {
        driver.TouchDown(1, {160, y});
        for (int i = 1; i <= 10; ++i) {
            driver.AdvanceClock(16);
            driver.TouchMove(1, {160, y + distance * i / 10});
        }
        driver.AdvanceClock(100);
        driver.TouchUp(1, {160, y + distance});
        for (int i = 0; i < 25; ++i) driver.AdvanceClock(16);
    }
    // Waits until the engine reports the page's scroll position meeting
    // the condition.
    bool WaitForScroll(const std::function<bool(double)>& condition, int millis = kRefreshBound) {
        return WebView::ProcessEventsUntil([&] { return condition(web->pageScrollOffset().y); },
                                           millis);
    }

    ui::TestDriver driver{ui::kScreen4Inch, 2};
    TempFolder folder;
    LoadCounter loads;
    std::shared_ptr<WebView> web;
    std::shared_ptr<ui::WebRefreshView> refresh;
    int refreshes = 0;
};

TEST_F(WebRefreshViewTest, APullFromThePageTopRefreshesOncePastTheThreshold) {
    const PullRefreshView& header = refresh->header();
    Pull(150, 100);  // the header comes 50 points down: short of the threshold
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(header.state(), PullRefreshView::State::kNormal);
    EXPECT_EQ(refresh->contentOffset().y, 0);

    Pull(150, 200);  // 100 points down
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(refresh->isRefreshing());
    EXPECT_EQ(header.state(), PullRefreshView::State::kLoading);
    EXPECT_TRUE(header.indicator().isAnimating());
    EXPECT_EQ(refresh->contentOffset().y, -PullRefreshView::kThreshold);  // held in view

    Pull(150, 200);  // while refreshing: no second refresh
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(refresh->contentOffset().y, -PullRefreshView::kThreshold);

    refresh->endRefreshing();
    driver.AdvanceClock(400);
    EXPECT_FALSE(refresh->isRefreshing());
    EXPECT_EQ(header.state(), PullRefreshView::State::kNormal);
    EXPECT_FALSE(header.indicator().isAnimating());
    EXPECT_EQ(refresh->contentOffset().y, 0);
    // The page itself never moved.
    EXPECT_EQ(web->pageScrollOffset().y, 0);
}

TEST_F(WebRefreshViewTest, APageScrolledDownScrollsBackInsteadOfPulling) {
    web->evaluateJavaScript("window.scrollTo(0, 400)");
    // The position is in points: the page is drawn at two pixels a point.
    ASSERT_TRUE(WaitForScroll([](double y) { return y > 0; }));
    EXPECT_NEAR(web->pageScrollOffset().y, 400, 1);

    // The page may let a whole gesture go by on a busy machine (its frames
    // lag behind the touches): drag again until it scrolls.
    bool moved = false;
    for (int waited = 0; !moved && waited < kRefreshBound; waited += 2000) {
        Pull(150, 200);
        EXPECT_EQ(refresh->contentOffset().y, 0);
        moved = WaitForScroll([](double y) { return y < 400; }, 2000);
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(refresh->header().state(), PullRefreshView::State::kNormal);
}

TEST_F(WebRefreshViewTest, ADragUpAtTheTopScrollsThePageAndNeverBaresBelowIt) {
    bool moved = false;
    for (int waited = 0; !moved && waited < kRefreshBound; waited += 2000) {
        Pull(400, -200);
        EXPECT_EQ(refresh->contentOffset().y, 0);
        moved = WaitForScroll([](double y) { return y > 0; }, 2000);
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(WebRefreshViewTest, SwitchedOffTheHeaderHidesAndEveryDragIsThePages) {
    refresh->setRefreshEnabled(false);
    EXPECT_TRUE(refresh->header().isHidden());
    Pull(150, 200);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(refresh->contentOffset().y, 0);
}

}  // namespace
