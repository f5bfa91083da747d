// Gesture recognisers driven through the test driver: pans, pinches and
// swipes, and how recognisers share touches (waiting for another to fail,
// recognising together, a scroll view's drag against a chart inside it,
// the views' touches cancelled when one wins).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ui/gesture.h"
#include "ui/scroll_view.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;
using State = GestureRecognizer::State;

const char* Name(State s) {
    switch (s) {
        case State::kPossible:
            return "possible";
        case State::kBegan:
            return "began";
        case State::kChanged:
            return "changed";
        case State::kEnded:
            return "ended";
        case State::kCancelled:
            return "cancelled";
        case State::kFailed:
            return "failed";
    }
    return "?";
}

// The touch calls a view hears, one word each.
class TouchLog : public View {
public:
    using View::View;
    void touchesBegan(const TouchSet&, const Event&) override { log.push_back("began"); }
    void touchesMoved(const TouchSet&, const Event&) override { log.push_back("moved"); }
    void touchesEnded(const TouchSet&, const Event&) override { log.push_back("ended"); }
    void touchesCancelled(const TouchSet&, const Event&) override { log.push_back("cancelled"); }
    std::vector<std::string> log;
};

// What recognisers' actions saw: "pan began", each change once.
struct Fired {
    std::vector<std::string> states;
    GestureRecognizer::Action Record(const std::string& who) {
        return [this, who](GestureRecognizer& g) {
            std::string line = who + " " + Name(g.state());
            if (g.state() != State::kChanged ||
                std::find(states.begin(), states.end(), line) == states.end())
                states.push_back(line);
        };
    }
};

struct Screen {
    TestDriver driver;
    ViewPtr root = MakeView<View>();
    std::shared_ptr<TouchLog> pad = MakeView<TouchLog>(Rect(100, 100, 100, 100));
    Screen() {
        pad->setMultipleTouchEnabled(true);
        root->addSubview(pad);
        driver.setRootView(root);
        driver.RunTurn();
    }
};

TEST(PanGesture, BeginsPastTheSlopAndReportsTranslationAndVelocity) {
    Screen s;
    Fired fired;
    Point translation, velocity, rootTranslation;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
        fired.Record("pan")(g);
        auto& p = static_cast<PanGestureRecognizer&>(g);
        translation = p.translationInView(g.view());
        rootTranslation = p.translationInView(nullptr);
        velocity = p.velocityInView(g.view());
    });
    s.pad->addGestureRecognizer(pan);

    // Within the slop it stays a possible pan, and the view keeps the touch.
    s.driver.Drag({150, 150}, {160, 150}, 2);
    EXPECT_TRUE(fired.states.empty());
    EXPECT_EQ(s.pad->log.back(), "ended");

    // 100 points right in 80 ms: 1250 points a second; the view hears the
    // touch cancelled when the pan takes it on the first move.
    s.pad->log.clear();
    s.driver.AdvanceClock(1000);
    s.driver.Drag({120, 150}, {220, 160}, 5);
    EXPECT_EQ(fired.states, (std::vector<std::string>{"pan began", "pan changed", "pan ended"}));
    EXPECT_EQ(translation, (Point{100, 10}));
    EXPECT_DOUBLE_EQ(velocity.x, 1250);
    EXPECT_DOUBLE_EQ(velocity.y, 125);
    EXPECT_EQ(s.pad->log, (std::vector<std::string>{"began", "cancelled"}));

    // Measured along the view's own axes: a view shown twice its size
    // moves half as far in its coordinates.
    s.pad->setTransform(AffineTransform::Scale(2, 2));
    s.driver.AdvanceClock(1000);
    s.driver.Drag({120, 150}, {220, 150}, 5);
    EXPECT_EQ(translation, (Point{50, 0}));
    EXPECT_EQ(rootTranslation, (Point{100, 0}));
    EXPECT_DOUBLE_EQ(velocity.x, 625);

    // Fingers that rest before they lift throw nothing.
    s.driver.AdvanceClock(1000);
    s.driver.TouchDown(1, {120, 150});
    s.driver.AdvanceClock(16);
    s.driver.TouchMove(1, {180, 150});
    s.driver.AdvanceClock(60);
    s.driver.TouchUp(1, {180, 150});
    EXPECT_EQ(velocity, (Point{0, 0}));
}

TEST(PanGesture, TranslationTakenInStepsAddsUpToTheDrag) {
    // A chart that scrolls by each step of the pan and sets the
    // translation back to nothing, in a view shown at twice its size.
    Screen s;
    s.pad->setTransform(AffineTransform::Scale(2, 2));
    Point total;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
        auto& p = static_cast<PanGestureRecognizer&>(g);
        const Point step = p.translationInView(g.view());
        total = {total.x + step.x, total.y + step.y};
        p.setTranslation({0, 0}, g.view());
    });
    s.pad->addGestureRecognizer(pan);
    s.driver.Drag({120, 150}, {200, 110}, 7);
    EXPECT_NEAR(total.x, 40, 1e-9);
    EXPECT_NEAR(total.y, -20, 1e-9);
}

TEST(PanGesture, NumberOfTouches) {
    struct Case {
        const char* what;
        int minTouches, maxTouches, fingers;
        bool pans;
    };
    const Case cases[] = {
        {"one finger, one allowed", 1, 1, 1, true},
        {"two fingers where one at most", 1, 1, 2, false},
        {"one finger where two needed", 2, 5, 1, false},
        {"two fingers where two needed", 2, 5, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        Fired fired;
        Point translation;
        auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
            fired.Record("pan")(g);
            translation = static_cast<PanGestureRecognizer&>(g).translationInView(nullptr);
        });
        pan->setMinimumNumberOfTouches(c.minTouches);
        pan->setMaximumNumberOfTouches(c.maxTouches);
        s.pad->addGestureRecognizer(pan);
        std::vector<TestDriver::Stroke> strokes = {{{120, 130}, {150, 130}},
                                                   {{120, 170}, {150, 170}}};
        strokes.resize(size_t(c.fingers));
        s.driver.MultiDrag(strokes);
        if (c.pans) {
            EXPECT_EQ(fired.states.back(), "pan ended");
            // The middle of the fingers went 30 points right.
            EXPECT_EQ(translation, (Point{30, 0}));
        } else {
            EXPECT_TRUE(fired.states.empty());
        }
    }
}

TEST(PinchGesture, ScaleVelocityAndCentre) {
    Screen s;
    Fired fired;
    double scale = 0, velocity = 0;
    Point center;
    auto pinch = std::make_shared<PinchGestureRecognizer>([&](GestureRecognizer& g) {
        fired.Record("pinch")(g);
        auto& p = static_cast<PinchGestureRecognizer&>(g);
        scale = p.scale();
        velocity = p.velocity();
        center = p.centerInView(g.view());
    });
    s.pad->addGestureRecognizer(pinch);

    // Apart from 50 to 100 points in 80 ms: twice the size, 12.5 a second.
    s.driver.Pinch({150, 150}, 50, 100, 5);
    EXPECT_EQ(fired.states,
              (std::vector<std::string>{"pinch began", "pinch changed", "pinch ended"}));
    EXPECT_DOUBLE_EQ(scale, 2);
    EXPECT_DOUBLE_EQ(velocity, 12.5);
    EXPECT_EQ(center, (Point{50, 50}));

    // Together, along a slanted line: the scale falls below one.
    fired.states.clear();
    s.driver.AdvanceClock(1000);
    s.driver.Pinch({150, 150}, 90, 30, 6, M_PI / 4);
    EXPECT_EQ(fired.states.back(), "pinch ended");
    EXPECT_NEAR(scale, 1.0 / 3, 1e-9);
    EXPECT_LT(velocity, 0);

    // A change of the fingers' distance within the slop is no pinch.
    fired.states.clear();
    s.driver.AdvanceClock(1000);
    s.driver.Pinch({150, 150}, 50, 60, 5);
    EXPECT_TRUE(fired.states.empty());
    EXPECT_EQ(pinch->state(), State::kPossible);
}

TEST(SwipeGesture, DirectionsDistanceAndTouches) {
    struct Case {
        const char* what;
        unsigned allowed;
        Point to;  // from (150,300)
        int fingers, required;
        unsigned recognized;  // 0: none
    };
    using D = SwipeGestureRecognizer;
    const Case cases[] = {
        {"right", D::kRight, {210, 305}, 1, 1, D::kRight},
        {"left", D::kLeft | D::kRight, {90, 300}, 1, 1, D::kLeft},
        {"up", D::kUp, {150, 240}, 1, 1, D::kUp},
        {"down", D::kDown | D::kUp, {155, 360}, 1, 1, D::kDown},
        {"a way not allowed", D::kRight, {90, 300}, 1, 1, 0},
        {"too short", D::kRight, {190, 300}, 1, 1, 0},
        {"slanted", D::kRight | D::kDown, {210, 360}, 1, 1, 0},
        {"one finger where two needed", D::kRight, {210, 300}, 1, 2, 0},
        {"two fingers", D::kRight, {210, 300}, 2, 2, D::kRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDriver driver;
        auto root = MakeView<View>();
        root->setMultipleTouchEnabled(true);
        driver.setRootView(root);
        driver.RunTurn();
        unsigned seen = 0;
        int calls = 0;
        auto swipe = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer& g) {
            ++calls;
            seen = static_cast<SwipeGestureRecognizer&>(g).recognizedDirection();
        });
        swipe->setDirection(c.allowed);
        swipe->setNumberOfTouchesRequired(c.required);
        driver.rootView()->addGestureRecognizer(swipe);
        std::vector<TestDriver::Stroke> strokes{{{150, 300}, c.to},
                                                {{150, 340}, {c.to.x, c.to.y + 40}}};
        strokes.resize(size_t(c.fingers));
        driver.MultiDrag(strokes, 4);
        EXPECT_EQ(seen, c.recognized);
        EXPECT_EQ(calls, c.recognized ? 1 : 0);
    }
}

TEST(SwipeGesture, TimeLimitCountsUpToItsExactEnd) {
    for (int64_t millis : {500, 501}) {
        SCOPED_TRACE(millis);
        TestDriver driver;
        driver.setRootView(MakeView<View>());
        driver.RunTurn();
        int swipes = 0;
        auto swipe =
            std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { ++swipes; });
        swipe->setMaximumDuration(0.5);
        swipe->setMinimumDistance(50);
        driver.rootView()->addGestureRecognizer(swipe);
        driver.TouchDown(1, {100, 300});
        driver.AdvanceClock(millis - 16);
        driver.TouchMove(1, {120, 300});
        driver.AdvanceClock(16);
        driver.TouchMove(1, {150, 300});
        driver.TouchUp(1, {150, 300});
        EXPECT_EQ(swipes, millis == 500 ? 1 : 0);
        EXPECT_EQ(swipe->state(), State::kPossible);  // ready for the next
    }
}

TEST(GestureArbitration, SingleTapWaitsForTheDoubleTapToFail) {
    Screen s;
    Fired fired;
    auto single = std::make_shared<TapGestureRecognizer>(fired.Record("single"));
    auto twice = std::make_shared<TapGestureRecognizer>(fired.Record("double"));
    twice->setNumberOfTapsRequired(2);
    single->requireGestureRecognizerToFail(twice);
    s.pad->addGestureRecognizer(single);
    s.pad->addGestureRecognizer(twice);

    // A double tap is only that: the single tap fails with it. The second
    // tap goes down exactly at the end of the series' time.
    s.driver.Tap({150, 150});
    s.driver.AdvanceClock(kMultiTapMillis);
    s.driver.Tap({152, 150});
    EXPECT_EQ(fired.states, std::vector<std::string>{"double ended"});
    EXPECT_EQ(s.pad->log.back(), "cancelled");
    s.driver.AdvanceClock(1000);
    EXPECT_EQ(fired.states, std::vector<std::string>{"double ended"});

    // A single tap fires once the second tap can no longer come.
    fired.states.clear();
    s.pad->log.clear();
    s.driver.Tap({150, 150});
    s.driver.AdvanceClock(kMultiTapMillis);
    EXPECT_TRUE(fired.states.empty());
    s.driver.AdvanceClock(1);
    EXPECT_EQ(fired.states, std::vector<std::string>{"single ended"});

    // A second tap far away ends the series: the double tap fails, the
    // first tap fires as it goes down and the second as it lifts.
    fired.states.clear();
    s.driver.AdvanceClock(1000);
    s.driver.Tap({110, 110});
    s.driver.AdvanceClock(100);
    s.driver.TouchDown(1, {190, 190});
    EXPECT_EQ(fired.states, std::vector<std::string>{"single ended"});
    s.driver.TouchUp(1, {190, 190});
    EXPECT_EQ(fired.states, (std::vector<std::string>{"single ended", "single ended"}));

    // The one waited for going away frees the waiting one.
    fired.states.clear();
    s.driver.AdvanceClock(1000);
    s.driver.Tap({150, 150});
    s.pad->removeGestureRecognizer(twice.get());
    twice.reset();
    EXPECT_EQ(fired.states, std::vector<std::string>{"single ended"});
}

TEST(GestureArbitration, AWaitingRecogniserWhoseViewIsGoneReportsNothing) {
    Screen s;
    std::vector<std::string> fired;
    auto single = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& g) {
        fired.push_back("single " + ToString(g.locationInView(g.view())));
    });
    auto twice = std::make_shared<TapGestureRecognizer>(nullptr);
    twice->setNumberOfTapsRequired(2);
    single->requireGestureRecognizerToFail(twice);
    s.pad->addGestureRecognizer(single);
    s.pad->addGestureRecognizer(twice);
    s.driver.Tap({150, 150});
    // The view goes while the tap waits; both recognisers live on.
    s.pad->removeFromSuperview();
    s.pad.reset();
    s.driver.AdvanceClock(kMultiTapMillis + 1);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(single->view(), nullptr);
}

TEST(GestureArbitration, RecognisingTogetherIsOptIn) {
    for (bool together : {false, true}) {
        SCOPED_TRACE(together);
        Screen s;
        Fired fired;
        auto pan = std::make_shared<PanGestureRecognizer>(fired.Record("pan"));
        double scale = 0;
        auto pinch = std::make_shared<PinchGestureRecognizer>([&](GestureRecognizer& g) {
            fired.Record("pinch")(g);
            scale = static_cast<PinchGestureRecognizer&>(g).scale();
        });
        if (together)
            pinch->setShouldRecognizeSimultaneouslyWith(
                [&](const GestureRecognizer&, const GestureRecognizer& other) {
                    return &other == pan.get();
                });
        s.pad->addGestureRecognizer(pan);
        s.pad->addGestureRecognizer(pinch);
        // The fingers spread and their middle moves right.
        s.driver.MultiDrag({{{130, 150}, {150, 150}}, {{170, 150}, {230, 150}}});
        if (together) {
            EXPECT_EQ(fired.states,
                      (std::vector<std::string>{"pan began", "pinch began", "pan changed",
                                                "pinch changed", "pan ended", "pinch ended"}));
            EXPECT_DOUBLE_EQ(scale, 2);
        } else {
            EXPECT_EQ(fired.states,
                      (std::vector<std::string>{"pan began", "pan changed", "pan ended"}));
            EXPECT_EQ(pinch->state(), State::kPossible);  // failed, and reset since
        }
    }
}

TEST(GestureArbitration, ChartInAScrollingPage) {
    struct Case {
        const char* what;
        std::function<void(TestDriver&)> gesture;
        std::vector<std::string> chart;
        bool pageScrolls;
    };
    const std::vector<Case> cases = {
        {"a sideways drag pans the chart",
         [](TestDriver& d) {
             d.Drag({100, 200}, {250, 210});
         },
         {"pan began", "pan changed", "pan ended"},
         false},
        {"an upward drag scrolls the page",
         [](TestDriver& d) {
             d.Drag({200, 280}, {195, 130});
         },
         {},
         true},
        {"a pinch zooms the chart, even along the page's axis",
         [](TestDriver& d) {
             d.Pinch({187, 200}, 40, 120, 8, M_PI / 2);
         },
         {"pinch began", "pinch changed", "pinch ended"},
         false},
    };
    for (bool waits : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (waits ? ", chart's pan waiting" : ""));
            TestDriver driver;
            auto page = MakeView<ScrollView>(Rect(0, 0, 375, 667));
            page->setContentSize({375, 2000});
            auto chart = MakeView<TouchLog>(Rect(20, 100, 335, 200));
            chart->setMultipleTouchEnabled(true);
            page->addSubview(chart);
            driver.setRootView(page);
            driver.RunTurn();
            Fired fired;
            auto pan = std::make_shared<PanGestureRecognizer>(fired.Record("pan"));
            auto pinch = std::make_shared<PinchGestureRecognizer>(fired.Record("pinch"));
            if (waits) pan->requireGestureRecognizerToFail(page->panGestureRecognizer());
            chart->addGestureRecognizer(pan);
            chart->addGestureRecognizer(pinch);

            c.gesture(driver);
            EXPECT_EQ(fired.states, c.chart);
            if (c.pageScrolls)
                EXPECT_GT(page->contentOffset().y, 100);
            else
                EXPECT_EQ(page->contentOffset(), (Point{0, 0}));
            EXPECT_FALSE(page->isDragging());
            // The chart heard of its touches until a recogniser took them.
            ASSERT_FALSE(chart->log.empty());
            EXPECT_EQ(chart->log.back(), "cancelled");
        }
    }
}

TEST(GestureArbitration, AChartPanRecognisingWithThePagesKeepsThePagesDrag) {
    // The chart's pan opts in to recognise together with the page's: an
    // upward drag scrolls the page and pans the chart too; without the
    // opt-in the page takes it alone.
    for (bool together : {false, true}) {
        SCOPED_TRACE(together);
        TestDriver driver;
        auto page = MakeView<ScrollView>(Rect(0, 0, 375, 667));
        page->setContentSize({375, 2000});
        auto chart = MakeView<TouchLog>(Rect(20, 100, 335, 200));
        page->addSubview(chart);
        driver.setRootView(page);
        driver.RunTurn();
        Fired fired;
        Point translation;
        auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
            fired.Record("pan")(g);
            translation = static_cast<PanGestureRecognizer&>(g).translationInView(nullptr);
        });
        if (together)
            pan->setShouldRecognizeSimultaneouslyWith(
                [&](const GestureRecognizer&, const GestureRecognizer& other) {
                    return &other == page->panGestureRecognizer().get();
                });
        chart->addGestureRecognizer(pan);

        driver.Drag({200, 280}, {195, 130});
        EXPECT_GT(page->contentOffset().y, 100);
        if (together) {
            ASSERT_GE(fired.states.size(), 3u);
            EXPECT_EQ(fired.states.front(), "pan began");
            EXPECT_EQ(fired.states.back(), "pan ended");
            EXPECT_NEAR(translation.y, -150, 1e-9);
        } else {
            EXPECT_TRUE(fired.states.empty());
        }
        // The chart's view itself lost the touch to the page either way.
        ASSERT_FALSE(chart->log.empty());
        EXPECT_EQ(chart->log.back(), "cancelled");
    }
}

TEST(GestureArbitration, AWinnerCancelsTheTouchesOfTheViewsItCovers) {
    for (bool cancels : {true, false}) {
        SCOPED_TRACE(cancels);
        TestDriver driver;
        auto root = MakeView<View>();
        auto panel = MakeView<View>(Rect(0, 300, 375, 200));
        auto left = MakeView<TouchLog>(Rect(10, 10, 100, 100));
        auto right = MakeView<TouchLog>(Rect(200, 10, 100, 100));
        panel->addSubview(left);
        panel->addSubview(right);
        root->addSubview(panel);
        driver.setRootView(root);
        driver.RunTurn();
        Fired fired;
        auto pan = std::make_shared<PanGestureRecognizer>(fired.Record("pan"));
        pan->setCancelsTouchesInView(cancels);
        panel->addGestureRecognizer(pan);

        // A finger on each; one moves 30 points, so their middle moves 15:
        // the pan begins, and the resting finger's view hears at once.
        driver.TouchesDown({{1, {50, 350}}, {2, {250, 350}}});
        driver.AdvanceClock(16);
        driver.TouchMove(1, {80, 350});
        EXPECT_EQ(fired.states, std::vector<std::string>{"pan began"});
        if (cancels) {
            EXPECT_EQ(left->log, (std::vector<std::string>{"began", "cancelled"}));
            EXPECT_EQ(right->log, (std::vector<std::string>{"began", "cancelled"}));
        }
        driver.TouchesUp({{1, {80, 350}}, {2, {250, 350}}});
        if (cancels) {
            EXPECT_EQ(left->log, (std::vector<std::string>{"began", "cancelled"}));
            EXPECT_EQ(right->log, (std::vector<std::string>{"began", "cancelled"}));
        } else {
            EXPECT_EQ(left->log, (std::vector<std::string>{"began", "moved", "ended"}));
            EXPECT_EQ(right->log, (std::vector<std::string>{"began", "ended"}));
        }
    }

    // A long press recognised by its timer takes the touch while the
    // finger rests.
    Screen s;
    auto press = std::make_shared<LongPressGestureRecognizer>(nullptr);
    s.pad->addGestureRecognizer(press);
    s.driver.TouchDown(1, {150, 150});
    s.driver.AdvanceClock(500);
    EXPECT_EQ(s.pad->log, (std::vector<std::string>{"began", "cancelled"}));
    s.driver.TouchUp(1, {150, 150});
    EXPECT_EQ(s.pad->log.size(), 2u);
}

}  // namespace
