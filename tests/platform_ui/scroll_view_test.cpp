// Scroll views: dragging, paging, bouncing back past the edges, flicks
// slowing down on the clock seam, and the delegate's events.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ui/pass_tally.h"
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

struct ScrollScene {
    TestDriver driver;
    EventLog events;
    std::shared_ptr<ScrollView> scroll = MakeView<ScrollView>(Rect(0, 100, 300, 200));
    explicit ScrollScene(Size content) {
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
        ScrollScene s({1500, 200});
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
    ScrollScene s({300, 1000});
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
    ScrollScene small({300, 200});
    small.DragAndRest({150, 250}, {150, 150}, 10);
    EXPECT_EQ(small.scroll->contentOffset(), (Point{0, 0}));
    EXPECT_TRUE(small.events.log.empty());
}

TEST(ScrollViews, AFlickRunsOnAndSlowsDownOnTheClock) {
    ScrollScene s({300, 100000});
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
    ScrollScene shortContent({300, 400});
    shortContent.driver.Drag({150, 290}, {150, 190}, 2);
    shortContent.Settle();
    EXPECT_EQ(shortContent.scroll->contentOffset(), (Point{0, 200}));
}

TEST(ScrollViews, AnimatedOffsetsAndScrollingARectIntoView) {
    ScrollScene s({300, 1000});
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

// A horizontal strip (pages side by side) inside a vertical list: each
// drag moves the one that scrolls the way the drag started.
TEST(ScrollViews, NestedScrollViewsHandDragsOnByDirection) {
    struct Case {
        const char* what;
        Point to;  // from (150, 300), over 4 steps of 16 ms: a flick
        bool innerMoves, outerMoves;
    };
    const Case cases[] = {
        {"a sideways flick moves the strip", {60, 310}, true, false},
        {"an upward flick moves the list", {150, 200}, false, true},
        {"a mostly upward diagonal moves the list only", {120, 210}, false, true},
        {"a mostly sideways diagonal moves the strip only", {70, 250}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDriver driver;
        auto root = MakeView<View>();
        auto outer = MakeView<ScrollView>(Rect(0, 0, 300, 600));
        outer->setContentSize({300, 3000});
        auto inner = MakeView<ScrollView>(Rect(0, 200, 300, 200));
        inner->setContentSize({1500, 200});
        inner->addSubview(MakeView<View>(Rect(0, 0, 1500, 200)));  // content
        outer->addSubview(inner);
        root->addSubview(outer);
        driver.setRootView(root);
        driver.RunTurn();
        driver.Drag({150, 300}, c.to, 4);
        for (int i = 0; i < 300 && (inner->isDecelerating() || outer->isDecelerating()); ++i)
            driver.AdvanceClock(16);
        EXPECT_EQ(inner->contentOffset().y, 0);
        EXPECT_EQ(outer->contentOffset().x, 0);
        EXPECT_EQ(inner->contentOffset().x > 0, c.innerMoves) << inner->contentOffset().x;
        EXPECT_EQ(outer->contentOffset().y > 0, c.outerMoves) << outer->contentOffset().y;
        EXPECT_FALSE(inner->isTracking());
        EXPECT_FALSE(outer->isTracking());
    }
}

TEST(ScrollViews, DirectionalLockKeepsADragOnItsAxis) {
    struct Case {
        bool lock;
        Point to;  // from (150, 250)
        Point offset;
    };
    const Case cases[] = {
        {false, {140, 150}, {10, 100}},  // free: both ways
        {true, {140, 150}, {0, 100}},    // locked upward
        {true, {50, 240}, {100, 0}},     // locked sideways
        {true, {100, 200}, {50, 50}},    // diagonal: not locked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.to) + (c.lock ? " locked" : " free"));
        ScrollScene s({3000, 3000});
        s.scroll->setDirectionalLockEnabled(c.lock);
        s.scroll->setContentOffset({0, 0});
        s.DragAndRest({150, 250}, c.to, 10);
        EXPECT_EQ(s.scroll->contentOffset(), c.offset);
    }
}

TEST(ScrollViews, ContentWaitsForTheSlopAndThenFollowsTheWholeWay) {
    ScrollScene s({300, 1000});
    s.driver.TouchDown(1, {150, 250});
    s.driver.TouchMove(1, {150, 242});
    EXPECT_EQ(s.scroll->contentOffset(), (Point{0, 0}));
    EXPECT_FALSE(s.scroll->isDragging());
    s.driver.TouchMove(1, {150, 238});
    EXPECT_EQ(s.scroll->contentOffset(), (Point{0, 12}));
    EXPECT_EQ(s.events.log, std::vector<std::string>{"beginDrag"});
    s.driver.AdvanceClock(100);
    s.driver.TouchUp(1, {150, 238});
}

// The indicators: bars at the right and bottom edges as long as the share
// of the content in view, shown while the content moves and fading out
// once it rests.
TEST(ScrollViews, IndicatorsShowWhileScrollingAndFadeAfter) {
    ScrollScene s({600, 800});  // a 300 x 200 window on it: both axes scroll
    auto bars = [&] {
        std::vector<std::pair<Rect, double>> out;  // rectangle, alpha
        auto rec = s.driver.Record();
        for (const DrawCall* call : rec->CallsOf(DrawCall::Kind::kFillRect))
            if (call->state.fillColor.r == 0 && call->state.fillColor.a > 0)
                out.push_back({call->userRect, call->state.fillColor.a});
        return out;
    };
    EXPECT_TRUE(bars().empty());                // not before anything moved
    s.DragAndRest({150, 250}, {100, 150}, 10);  // by (50, 100)
    auto shown = bars();
    ASSERT_EQ(shown.size(), 2u);
    // Drawn in the view's bounds, which start at the offset (50, 100): the
    // vertical bar beside the right edge, a quarter of its track long and a
    // sixth of the way down; the horizontal one above the bottom edge.
    const double t = ScrollView::kIndicatorThickness, in = ScrollView::kIndicatorInset;
    const double vTrack = 200 - 2 * in - (in + t), hTrack = 300 - 2 * in - (in + t);
    Rect v(50 + 300 - in - t, 100 + in + (vTrack - vTrack / 4) * (100.0 / 600), t, vTrack / 4);
    Rect h(50 + in + (hTrack - hTrack / 2) * (50.0 / 300), 100 + 200 - in - t, hTrack / 2, t);
    EXPECT_EQ(shown[0].first, v.Inset(0.5, 0.5));
    EXPECT_EQ(shown[1].first, h.Inset(0.5, 0.5));
    EXPECT_DOUBLE_EQ(shown[0].second, ScrollView::IndicatorColor().a);
    // They hold, then fade on the clock and are gone.
    s.driver.AdvanceClock(ScrollView::kIndicatorHoldMillis - 100);
    EXPECT_DOUBLE_EQ(bars().at(0).second, ScrollView::IndicatorColor().a);
    s.driver.AdvanceClock(100 + ScrollView::kIndicatorFadeMillis / 2);
    EXPECT_NEAR(bars().at(0).second, ScrollView::IndicatorColor().a / 2, 0.03);
    // The fade asks for its own frames.
    int passes = s.driver.passCount();
    s.driver.AdvanceClock(16);
    EXPECT_GT(s.driver.passCount(), passes);
    s.driver.AdvanceClock(ScrollView::kIndicatorFadeMillis);
    EXPECT_TRUE(bars().empty());

    // Pulled past the top, the bar shrinks; switched off, there is none.
    s.scroll->setShowsHorizontalScrollIndicator(false);
    s.driver.TouchDown(1, {150, 100});
    for (double y = 110; y <= 220; y += 10)  // 100 to the top, 20 (10 shown) past it
        s.driver.TouchMove(1, {150, y});
    auto pulled = bars();
    ASSERT_EQ(pulled.size(), 1u);
    EXPECT_NEAR(pulled[0].first.height(), (200 - 2 * in) / 4 - 10 - 1, 1e-9);
    EXPECT_NEAR(pulled[0].first.MinY(), -10 + in + 0.5, 1e-9);
    s.driver.TouchUp(1, {150, 220});
    s.Settle();
    s.scroll->setShowsVerticalScrollIndicator(false);
    s.scroll->flashScrollIndicators();
    EXPECT_TRUE(bars().empty());
    s.scroll->setShowsVerticalScrollIndicator(true);
    EXPECT_EQ(bars().size(), 1u);  // flashed
}

// A block of text that scrolls: its layout sets the content size from its
// width, as text views do.
class FittedText : public ScrollView {
public:
    using ScrollView::ScrollView;
    std::string className() const override { return "FittedText"; }
    void layoutSubviews() override {
        ++layouts;
        setContentSize({bounds().width(), 3 * bounds().height()});
    }
    int layouts = 0;
};

// A content size or inset set again unchanged posts no layout, so a view
// that sets them from its own layout comes to rest; a changed one lays the
// view out again.
TEST(ScrollViews, AnUnchangedContentSizeOrInsetPostsNoLayout) {
    TestDriver driver;
    auto root = MakeView<View>();
    auto text = MakeView<FittedText>(Rect(0, 0, 300, 200));
    root->addSubview(text);
    driver.setRootView(root);
    driver.RunTurn();
    const RestReport rest = RunPassesToRest();
    EXPECT_TRUE(rest.atRest) << rest.Describe();
    // The first layout sets the content size, which lays it out once more.
    EXPECT_EQ(text->layouts, 2);
    const int passes = driver.passCount();
    driver.AdvanceClock(1000);
    EXPECT_EQ(driver.passCount(), passes);
    EXPECT_EQ(text->contentSize(), (Size{300, 600}));

    struct Case {
        const char* what;
        std::function<void()> set;
        int layouts;
    };
    const Case cases[] = {
        {"the same size",
         [&] {
             text->setContentSize({300, 600});
         },
         0},
        {"the same inset", [&] { text->setContentInset({}); }, 0},
        {"a new inset",
         [&] {
             text->setContentInset({10, 0, 10, 0});
         },
         1},
        // A new height lays the view out; the new content size it sets
        // lays it out once more, and that one sets it unchanged.
        {"a new frame", [&] { text->setFrame(Rect(0, 0, 300, 250)); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = text->layouts;
        c.set();
        EXPECT_EQ(text->needsLayout(), c.layouts > 0);
        driver.RunTurn();
        EXPECT_EQ(text->layouts, before + c.layouts);
        EXPECT_TRUE(RunPassesToRest().atRest);
    }
    EXPECT_EQ(text->contentSize(), (Size{300, 750}));
}

}  // namespace
