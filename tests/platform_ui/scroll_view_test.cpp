// Scroll views: dragging, paging, bouncing back past the edges, flicks
// slowing down on the clock seam, and the delegate's events.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ui/scroll_view.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

class EventLog : public ScrollViewDelegate {
public:
    void scrollViewWillBeginDragging(ScrollView&) override { log.push_back("beginDrag"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        log.push_back(decelerate ? "endDrag decelerate" : "endDrag");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { log.push_back("beginDecel"); }
    void scrollViewDidEndDecelerating(ScrollView& v) override {
        log.push_back("endDecel " + ToString(v.contentOffset()));
    }
    void scrollViewDidEndScrollingAnimation(ScrollView& v) override {
        log.push_back("endAnimation " + ToString(v.contentOffset()));
    }
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    std::vector<std::string> log;
    int scrolls = 0;
};

struct Scene {
    TestDriver driver;
    EventLog events;
    std::shared_ptr<ScrollView> scroll = MakeView<ScrollView>(Rect(0, 100, 300, 200));
    explicit Scene(Size content) {
        auto root = MakeView<View>();
        root->addSubview(scroll);
        scroll->setContentSize(content);
        scroll->setDelegate(&events);
        driver.setRootView(root);
        driver.RunTurn();
    }
    // Drags in steps of 16 ms and rests 100 ms before lifting: no throw.
    void DragAndRest(Point from, Point to, int steps) {
        driver.TouchDown(1, from);
        for (int i = 1; i <= steps; ++i) {
            driver.AdvanceClock(16);
            double t = double(i) / steps;
            driver.TouchMove(1, {Lerp(from.x, to.x, t), Lerp(from.y, to.y, t)});
        }
        driver.AdvanceClock(100);
        driver.TouchUp(1, to);
        driver.RunTurn();
    }
    void Settle() {
        for (int i = 0; i < 400 && scroll->isDecelerating(); ++i) driver.AdvanceClock(16);
    }
};

TEST(ScrollViews, PagingStopsOnPages) {
    struct Case {
        const char* what;
        double fromX, toX;
        int steps;  // of 16 ms: few steps are a flick
        double startPage;
        double page;  // where it comes to rest
    };
    const Case cases[] = {
        {"slow, short of the middle: back", 250, 150, 40, 0, 0},
        {"slow, past the middle: next page", 250, 50, 40, 0, 1},
        {"flick, short: next page", 250, 190, 4, 0, 1},
        {"flick backward", 50, 110, 4, 2, 1},
        {"a long fast flick turns one page only", 290, 10, 3, 1, 2},
        {"past the last page: springs back", 250, 50, 40, 4, 4},
        {"before the first page: springs back", 50, 250, 40, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s({1500, 200});
        s.scroll->setPagingEnabled(true);
        s.scroll->setContentOffset({c.startPage * 300, 0});
        s.events.log.clear();
        s.driver.Drag({c.fromX, 200}, {c.toX, 200}, c.steps);
        EXPECT_TRUE(s.scroll->isDecelerating());
        s.Settle();
        EXPECT_EQ(s.scroll->contentOffset(), (Point{c.page * 300, 0}));
        std::string end = "endDecel " + ToString(Point{c.page * 300, 0});
        EXPECT_EQ(s.events.log,
                  (std::vector<std::string>{"beginDrag", "endDrag decelerate", "beginDecel", end}));
    }
}

TEST(ScrollViews, DraggingFollowsTheFingerAndHalvesPastTheEdge) {
    Scene s({300, 1000});
    s.DragAndRest({150, 250}, {150, 150}, 10);  // up by 100
    EXPECT_EQ(s.scroll->contentOffset(), (Point{0, 100}));
    EXPECT_EQ(s.events.log, (std::vector<std::string>{"beginDrag", "endDrag"}));
    EXPECT_FALSE(s.scroll->isDecelerating());
    // 200 points down: 100 to the top edge, and the next 100 count half.
    s.events.log.clear();
    s.driver.TouchDown(1, {150, 100});
    s.driver.AdvanceClock(16);
    s.driver.TouchMove(1, {150, 200});
    s.driver.AdvanceClock(16);
    s.driver.TouchMove(1, {150, 300});
    EXPECT_EQ(s.scroll->contentOffset(), (Point{0, -50}));
    s.driver.AdvanceClock(100);
    s.driver.TouchUp(1, {150, 300});
    EXPECT_TRUE(s.scroll->isDecelerating());  // springs back
    s.Settle();
    EXPECT_EQ(s.scroll->contentOffset(), (Point{0, 0}));
    EXPECT_EQ(s.events.log, (std::vector<std::string>{"beginDrag", "endDrag decelerate",
                                                      "beginDecel", "endDecel (0,0)"}));

    // Without bouncing it stops at the edge.
    s.scroll->setBounces(false);
    s.DragAndRest({150, 110}, {150, 290}, 10);
    EXPECT_EQ(s.scroll->contentOffset(), (Point{0, 0}));
    // Content no larger than the view does not move unless told to bounce.
    Scene small({300, 200});
    small.DragAndRest({150, 250}, {150, 150}, 10);
    EXPECT_EQ(small.scroll->contentOffset(), (Point{0, 0}));
    EXPECT_TRUE(small.events.log.empty());
}

TEST(ScrollViews, AFlickRunsOnAndSlowsDownOnTheClock) {
    Scene s({300, 100000});
    s.driver.Drag({150, 290}, {150, 190}, 4);  // 100 points in 64 ms
    double lifted = s.scroll->contentOffset().y;
    EXPECT_TRUE(s.scroll->isDecelerating());
    s.driver.AdvanceClock(100);
    double early = s.scroll->contentOffset().y;
    s.driver.AdvanceClock(100);
    double later = s.scroll->contentOffset().y;
    EXPECT_GT(early, lifted);
    EXPECT_LT(later - early, early - lifted);  // slower each stretch
    s.Settle();
    // Thrown at about 1.56 points a millisecond, it runs on near v / rate.
    double run = s.scroll->contentOffset().y - lifted;
    EXPECT_NEAR(run, 1.5625 / -std::log(ScrollView::kDeceleration), 20);
    // A touch stops running content where it is.
    s.driver.Drag({150, 290}, {150, 190}, 4);
    s.driver.AdvanceClock(50);
    s.driver.TouchDown(1, {150, 200});
    double held = s.scroll->contentOffset().y;
    s.driver.AdvanceClock(500);
    EXPECT_EQ(s.scroll->contentOffset().y, held);
    EXPECT_FALSE(s.scroll->isDecelerating());
    s.driver.TouchUp(1, {150, 200});

    // A flick toward the end stops at the end.
    Scene shortContent({300, 400});
    shortContent.driver.Drag({150, 290}, {150, 190}, 2);
    shortContent.Settle();
    EXPECT_EQ(shortContent.scroll->contentOffset(), (Point{0, 200}));
}

TEST(ScrollViews, AnimatedOffsetsAndScrollingARectIntoView) {
    Scene s({300, 1000});
    s.scroll->setContentOffset({0, 300}, true);
    EXPECT_EQ(s.scroll->contentOffset(), (Point{0, 0}));
    s.driver.AdvanceClock(150);
    EXPECT_GT(s.scroll->contentOffset().y, 150);  // eases out
    s.driver.AdvanceClock(200);
    EXPECT_EQ(s.events.log, (std::vector<std::string>{"endAnimation (0,300)"}));
    s.scroll->scrollRectToVisible(Rect(0, 600, 10, 50), false);
    EXPECT_EQ(s.scroll->contentOffset(), (Point{0, 450}));
    s.scroll->scrollRectToVisible(Rect(0, 100, 10, 50), false);
    EXPECT_EQ(s.scroll->contentOffset(), (Point{0, 100}));
    s.scroll->scrollRectToVisible(Rect(0, 990, 10, 50), false);  // clamped to the end
    EXPECT_EQ(s.scroll->contentOffset(), (Point{0, 800}));
}

}  // namespace
