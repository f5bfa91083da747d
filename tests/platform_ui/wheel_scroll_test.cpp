// The wheel and the touchpad: each reaches the scroll view under the
// pointer that can move that way, glides or runs on on the clock and comes
// to rest exactly at the edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/scroll_view.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

class Motion : public ScrollViewDelegate {
public:
    std::vector<std::string> log;
    void scrollViewWillBeginDecelerating(ScrollView&) override { log.push_back("decelerate"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { log.push_back("rest"); }
};

// A page scrolling up and down (content 2000 tall, so it rests at most at
// 1333) with a strip scrolling sideways at y 100-300 (content 1000 wide)
// and a list scrolling up and down at y 400-600 (content 400 tall).
struct Page {
    TestDriver driver;
    Motion motion;
    std::shared_ptr<ScrollView> page = MakeView<ScrollView>(Rect(0, 0, 375, 667));
    std::shared_ptr<ScrollView> strip = MakeView<ScrollView>(Rect(0, 100, 375, 200));
    std::shared_ptr<ScrollView> list = MakeView<ScrollView>(Rect(0, 400, 375, 200));
    Page() {
        page->setContentSize({375, 2000});
        strip->setContentSize({1000, 200});
        list->setContentSize({375, 400});
        page->setDelegate(&motion);
        page->addSubview(strip);
        page->addSubview(list);
        auto root = MakeView<View>();
        root->addSubview(page);
        driver.setRootView(root);
        driver.RunTurn();
    }
    static constexpr Point kOverStrip{100, 200};
    static constexpr Point kOverList{100, 500};
    static constexpr Point kOverPage{100, 350};
};

TEST(Wheel, AStepReachesTheScrollViewUnderThePointerThatMovesThatWay) {
    struct Case {
        const char* name;
        Point at;
        Point delta;
        Point page, strip, list;
    };
    const std::vector<Case> cases = {
        {"down over the page", Page::kOverPage, {0, 40}, {0, 40}, {}, {}},
        {"down over the sideways strip", Page::kOverStrip, {0, 40}, {0, 40}, {}, {}},
        {"sideways over the strip", Page::kOverStrip, {40, 0}, {}, {40, 0}, {}},
        {"down over the list", Page::kOverList, {0, 40}, {}, {}, {0, 40}},
        {"up over the list at its top", Page::kOverList, {0, -40}, {}, {}, {}},
        {"sideways over the page", Page::kOverPage, {40, 0}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page p;
        p.driver.WheelStep(c.at, c.delta);
        p.driver.AdvanceClock(ScrollView::kWheelGlideMillis);
        EXPECT_EQ(p.page->contentOffset(), c.page);
        EXPECT_EQ(p.strip->contentOffset(), c.strip);
        EXPECT_EQ(p.list->contentOffset(), c.list);
    }
    // A list at its end hands further steps to the page around it.
    Page p;
    p.list->setContentOffset({0, 200});
    p.driver.WheelStep(Page::kOverList, {0, 40});
    p.driver.AdvanceClock(ScrollView::kWheelGlideMillis);
    EXPECT_EQ(p.list->contentOffset(), (Point{0, 200}));
    EXPECT_EQ(p.page->contentOffset(), (Point{0, 40}));
}

TEST(Wheel, StepsGlideAndAddUpAndStopExactlyAtTheEdge) {
    Page p;
    p.driver.WheelStep(Page::kOverPage, {0, 40});
    p.driver.AdvanceClock(16);
    const double early = p.page->contentOffset().y;
    p.driver.AdvanceClock(ScrollView::kWheelGlideMillis / 2 - 16);
    const double half = p.page->contentOffset().y;
    // Easing out: more than half the way in the first half.
    EXPECT_GT(early, 0);
    EXPECT_GT(half, 20);
    EXPECT_LT(half, 40);
    // A second step on the way aims 40 further than the first.
    p.driver.WheelStep(Page::kOverPage, {0, 40});
    p.driver.AdvanceClock(ScrollView::kWheelGlideMillis + 16);
    EXPECT_EQ(p.page->contentOffset(), (Point{0, 80}));
    EXPECT_FALSE(p.page->isDecelerating());
    EXPECT_EQ(p.motion.log, (std::vector<std::string>{"decelerate", "rest"}));

    p.page->setContentOffset({0, 1320});
    p.driver.WheelStep(Page::kOverPage, {0, 40});
    p.driver.WheelStep(Page::kOverPage, {0, 40});
    p.driver.AdvanceClock(ScrollView::kWheelGlideMillis + 16);
    EXPECT_EQ(p.page->contentOffset(), (Point{0, 1333}));
    p.driver.WheelStep(Page::kOverPage, {0, -2000});
    p.driver.AdvanceClock(ScrollView::kWheelGlideMillis + 16);
    EXPECT_EQ(p.page->contentOffset(), (Point{0, 0}));
}

TEST(Touchpad, AStrokeMovesWithTheFingersThenRunsOnAndSlowsToRest) {
    Page p;
    p.driver.Wheel(Page::kOverPage, {}, WheelPhase::kBegan);
    for (int i = 0; i < 5; ++i) {
        p.driver.AdvanceClock(16);
        p.driver.Wheel(Page::kOverPage, {0, 10}, WheelPhase::kMoved);
        EXPECT_EQ(p.page->contentOffset(), (Point{0, 10.0 * (i + 1)}));  // at once
    }
    p.driver.Wheel(Page::kOverPage, {}, WheelPhase::kEnded);
    EXPECT_TRUE(p.page->isDecelerating());
    std::vector<double> path;
    for (int i = 0; i < 200 && p.page->isDecelerating(); ++i) {
        p.driver.AdvanceClock(16);
        path.push_back(p.page->contentOffset().y);
    }
    ASSERT_FALSE(p.page->isDecelerating());
    // It ran on at 10 points a 16 ms, slowing all the way.
    ASSERT_GT(path.size(), 10u);
    EXPECT_GT(path.back(), 150);
    for (size_t i = 2; i < path.size(); ++i)
        EXPECT_LE(path[i] - path[i - 1], path[i - 1] - path[i - 2] + 1e-9);
    EXPECT_EQ(p.motion.log, (std::vector<std::string>{"decelerate", "rest"}));

    // Fingers that rested before lifting throw nothing.
    Page q;
    q.driver.TouchpadStroke(Page::kOverPage, {{0, 10}, {0, 10}, {0, 10}});
    const Point thrown = q.page->contentOffset();
    EXPECT_TRUE(q.page->isDecelerating());
    Page r;
    r.driver.Wheel(Page::kOverPage, {}, WheelPhase::kBegan);
    r.driver.Wheel(Page::kOverPage, {0, 10}, WheelPhase::kMoved);
    r.driver.AdvanceClock(16);
    r.driver.Wheel(Page::kOverPage, {0, 10}, WheelPhase::kMoved);
    r.driver.AdvanceClock(100);
    r.driver.Wheel(Page::kOverPage, {}, WheelPhase::kEnded);
    EXPECT_FALSE(r.page->isDecelerating());
    EXPECT_EQ(r.page->contentOffset(), (Point{0, 20}));
    EXPECT_EQ(thrown, (Point{0, 30}));
}

TEST(Touchpad, AFastStrokeStopsExactlyAtTheEdgeAndNeverPastIt) {
    Page p;
    p.page->setContentOffset({0, 1200});
    p.driver.TouchpadStroke(Page::kOverPage, {{0, 30}, {0, 30}, {0, 30}});
    double highest = 0;
    for (int i = 0; i < 200 && p.page->isDecelerating(); ++i) {
        p.driver.AdvanceClock(16);
        highest = std::max(highest, p.page->contentOffset().y);
    }
    EXPECT_EQ(p.page->contentOffset(), (Point{0, 1333}));
    EXPECT_EQ(highest, 1333);
    // The fingers moving on past the edge move nothing.
    p.driver.TouchpadStroke(Page::kOverPage, {{0, 30}});
    EXPECT_EQ(p.page->contentOffset(), (Point{0, 1333}));
}

TEST(Touchpad, AStrokeStaysWithTheViewItsFirstMoveScrolled) {
    Page p;
    // Sideways over the strip: the strip's stroke, even where it turns
    // downwards and runs into the strip's end.
    p.driver.TouchpadStroke(Page::kOverStrip, {{30, 0}, {0, 30}, {700, 0}, {0, 30}});
    p.driver.AdvanceClock(3000);
    EXPECT_EQ(p.strip->contentOffset(), (Point{625, 0}));
    EXPECT_EQ(p.page->contentOffset(), (Point{0, 0}));
    // A finger on moving content stops it.
    p.driver.TouchpadStroke(Page::kOverPage, {{0, 40}, {0, 40}});
    ASSERT_TRUE(p.page->isDecelerating());
    p.driver.TouchDown(1, {100, 640});  // below the list, wherever it moved
    EXPECT_FALSE(p.page->isDecelerating());
    p.driver.TouchUp(1, {100, 640});
}

}  // namespace
