// Touches: delivery to the view under the finger, tap counts, multi-touch,
// recognisers and buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "runloop/run_loop.h"
#include "ui/button.h"
#include "ui/gesture.h"
#include "ui/scroll_view.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

// Logs every touch call as "began 1 (x,y)" with the tap count and the
// position in the view.
class TouchLog : public View {
public:
    using View::View;
    void touchesBegan(const TouchSet& t, const Event& e) override { Log("began", t, e); }
    void touchesMoved(const TouchSet& t, const Event& e) override { Log("moved", t, e); }
    void touchesEnded(const TouchSet& t, const Event& e) override { Log("ended", t, e); }
    void touchesCancelled(const TouchSet& t, const Event& e) override { Log("cancelled", t, e); }
    std::vector<std::string> log;

private:
    void Log(const char* what, const TouchSet& touches, const Event& event) {
        std::string line = std::string(what) + " n=" + std::to_string(touches.size()) +
                           " all=" + std::to_string(event.allTouches().size()) +
                           " taps=" + std::to_string(touches.front()->tapCount()) + " " +
                           ToString(touches.front()->locationInView(this));
        log.push_back(line);
    }
};

struct TouchScene {
    TestDriver driver{kScreen47Inch, 2};
    std::shared_ptr<View> root = MakeView<View>();
    std::shared_ptr<TouchLog> pad = MakeView<TouchLog>(Rect(100, 100, 100, 100));
    TouchScene() {
        root->addSubview(pad);
        driver.setRootView(root);
        driver.RunTurn();
    }
};

TEST(Touches, PhasesPositionsAndTapCounts) {
    TouchScene s;
    s.driver.Tap({110, 120});
    s.driver.AdvanceClock(100);
    s.driver.Tap({112, 121});  // close in place and time: the second tap
    s.driver.AdvanceClock(1000);
    s.driver.Tap({112, 121});  // too late: a new series
    s.driver.AdvanceClock(100);
    s.driver.Tap({180, 180});  // too far: a new series
    EXPECT_EQ(s.pad->log, (std::vector<std::string>{
                              "began n=1 all=1 taps=1 (10,20)", "ended n=1 all=1 taps=1 (10,20)",
                              "began n=1 all=1 taps=2 (12,21)", "ended n=1 all=1 taps=2 (12,21)",
                              "began n=1 all=1 taps=1 (12,21)", "ended n=1 all=1 taps=1 (12,21)",
                              "began n=1 all=1 taps=1 (80,80)", "ended n=1 all=1 taps=1 (80,80)"}));
    // A drag keeps going to the view it began in, outside it too, and is
    // no tap that a next touch continues.
    s.pad->log.clear();
    s.driver.Drag({150, 150}, {300, 150}, 2);
    s.driver.AdvanceClock(50);
    s.driver.Tap({300, 150});  // lands on the root: nothing for the pad
    EXPECT_EQ(s.pad->log,
              (std::vector<std::string>{
                  "began n=1 all=1 taps=1 (50,50)", "moved n=1 all=1 taps=1 (125,50)",
                  "moved n=1 all=1 taps=1 (200,50)", "ended n=1 all=1 taps=1 (200,50)"}));
}

TEST(Touches, MultiTouchOnlyWhereSwitchedOn) {
    TouchScene s;
    // Without the switch a view gets the first finger only.
    s.driver.Pinch({150, 150}, 20, 60, 1);
    EXPECT_EQ(s.pad->log, (std::vector<std::string>{"began n=1 all=1 taps=1 (40,50)",
                                                    "moved n=1 all=1 taps=1 (20,50)",
                                                    "ended n=1 all=1 taps=1 (20,50)"}));
    s.pad->log.clear();
    s.pad->setMultipleTouchEnabled(true);
    s.driver.AdvanceClock(1000);
    s.driver.Pinch({150, 150}, 20, 60, 1);
    EXPECT_EQ(s.pad->log, (std::vector<std::string>{"began n=2 all=2 taps=1 (40,50)",
                                                    "moved n=2 all=2 taps=1 (20,50)",
                                                    "ended n=2 all=2 taps=1 (20,50)"}));
}

TEST(Touches, ATransformedViewGetsPositionsInItsOwnCoordinates) {
    TouchScene s;
    s.pad->setTransform(AffineTransform::Rotation(M_PI / 2).Concat(AffineTransform::Scale(2, 2)));
    // Shown 200 x 200 around (150,150): the top-left shown corner is its
    // bottom-left (0,100) in its own coordinates.
    s.driver.Tap({52, 52});
    ASSERT_EQ(s.pad->log.size(), 2u);
    EXPECT_EQ(s.pad->log[0], "began n=1 all=1 taps=1 (1,99)");
}

TEST(Gestures, TapsDoubleTapsAndLongPresses) {
    TouchScene s;
    std::vector<std::string> fired;
    auto single = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& g) {
        fired.push_back("tap " + ToString(g.locationInView(g.view())));
    });
    auto twice = std::make_shared<TapGestureRecognizer>(
        [&](GestureRecognizer&) { fired.push_back("double"); });
    twice->setNumberOfTapsRequired(2);
    auto press = std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& g) {
        fired.push_back(g.state() == GestureRecognizer::State::kBegan ? "press began"
                                                                      : "press ended");
    });
    s.pad->addGestureRecognizer(single);
    s.pad->addGestureRecognizer(twice);
    s.pad->addGestureRecognizer(press);

    s.driver.DoubleTap({150, 150});
    EXPECT_EQ(fired, (std::vector<std::string>{"tap (50,50)", "double"}));
    // A recognised tap takes the touch from the view: cancelled, not ended.
    EXPECT_EQ(s.pad->log.back(), "cancelled n=1 all=1 taps=2 (50,50)");

    fired.clear();
    s.driver.AdvanceClock(1000);
    s.driver.LongPress({150, 150}, 499);
    EXPECT_EQ(fired, std::vector<std::string>{"tap (50,50)"});  // released before the half second
    fired.clear();
    s.driver.AdvanceClock(1000);
    // The long press wins: the tap recogniser fails.
    s.driver.LongPress({150, 150}, 500);
    EXPECT_EQ(fired, (std::vector<std::string>{"press began", "press ended"}));

    // A finger that moves is no tap.
    fired.clear();
    s.driver.AdvanceClock(1000);
    s.driver.Drag({150, 150}, {170, 150}, 2);
    EXPECT_EQ(fired, std::vector<std::string>{});
}

TEST(Buttons, TargetActionHighlightAndPerStateLooks) {
    TouchScene s;
    auto button = MakeView<Button>(Rect(10, 300, 100, 40));
    button->setTitle("买入", kControlStateNormal);
    button->setTitle("按下", kControlStateHighlighted);
    button->setTitleColor(Color::Red(), kControlStateNormal);
    s.root->addSubview(button);
    std::vector<std::string> events;
    button->addTarget([&](Button& b) { events.push_back("down " + b.currentTitle()); },
                      kControlEventTouchDown);
    int up = button->addTarget([&](Button& b) { events.push_back("up " + b.currentTitle()); },
                               kControlEventTouchUpInside);
    button->addTarget([&](Button&) { events.push_back("outside"); }, kControlEventTouchUpOutside);

    s.driver.Tap(*button);
    EXPECT_EQ(events, (std::vector<std::string>{"down 按下", "up 买入"}));
    // Leaving by more than the tracking slop lifts outside.
    events.clear();
    s.driver.Drag({60, 320}, {60, 320 + 20 + Button::kTrackingSlop + 5}, 3);
    EXPECT_EQ(events, (std::vector<std::string>{"down 按下", "outside"}));
    EXPECT_FALSE(button->isHighlighted());
    // Disabled buttons fire nothing; states fall back to normal.
    button->removeTarget(up);
    button->setEnabled(false);
    events.clear();
    s.driver.Tap(*button);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(button->titleForState(kControlStateDisabled), "买入");
    EXPECT_EQ(button->titleForState(kControlStateHighlighted | kControlStateSelected), "按下");
    EXPECT_EQ(button->titleColorForState(kControlStateSelected), Color::Red());
    // The title is drawn in the state's colour.
    auto rec = s.driver.Record();
    auto texts = rec->CallsOf(DrawCall::Kind::kText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "买入");
    EXPECT_EQ(texts[0]->state.textColor, Color::Red());
}

TEST(Buttons, AnActionMayRemoveTheButton) {
    TouchScene s;
    auto button = MakeView<Button>(Rect(10, 300, 100, 40));
    s.root->addSubview(button);
    std::weak_ptr<View> weak = button;
    int fired = 0;
    button->addTarget(
        [&](Button& b) {
            ++fired;
            b.removeFromSuperview();
        },
        kControlEventTouchUpInside);
    Point middle = TestDriver::CenterOf(*button);
    button.reset();
    s.driver.Tap(middle);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(weak.expired());
}

// Logs its touch calls into a list it does not own, so that the list can
// be read after the view is gone.
class OutsideLog : public View {
public:
    OutsideLog(const Rect& frame, std::vector<std::string>& log) : View(frame), m_log(log) {}
    void touchesBegan(const TouchSet&, const Event&) override { m_log.push_back("began"); }
    void touchesMoved(const TouchSet&, const Event&) override { m_log.push_back("moved"); }
    void touchesEnded(const TouchSet&, const Event&) override { m_log.push_back("ended"); }
    void touchesCancelled(const TouchSet&, const Event&) override { m_log.push_back("cancelled"); }

private:
    std::vector<std::string>& m_log;
};

TEST(Touches, AViewLeavingTheTreeHasItsTouchesCancelled) {
    struct Case {
        const char* what;
        bool freed;
        // Takes the panel (holding the touched view) out of the scene.
        std::function<void(TestDriver&, View& root, ViewPtr& panel)> remove;
    };
    const Case cases[] = {
        {"removed and freed", true,
         [](TestDriver&, View&, ViewPtr& panel) {
             panel->removeFromSuperview();
             panel.reset();
         }},
        {"moved to another tree", false,
         [](TestDriver&, View&, ViewPtr& panel) { MakeView<View>()->addSubview(panel); }},
        {"the root replaced", false,
         [](TestDriver& d, View&, ViewPtr& panel) {
             d.setRootView(MakeView<View>());
             panel.reset();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDriver driver;
        auto root = MakeView<View>();
        std::vector<std::string> log;
        ViewPtr panel = MakeView<View>(Rect(0, 0, 300, 300));
        auto pad = MakeView<OutsideLog>(Rect(50, 50, 100, 100), log);
        std::weak_ptr<View> weakPad = pad;
        panel->addSubview(pad);
        pad.reset();
        root->addSubview(panel);
        driver.setRootView(root);
        driver.RunTurn();
        int taps = 0;
        auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; });
        root->addGestureRecognizer(tap);

        driver.TouchDown(7, {100, 100});
        c.remove(driver, *root, panel);
        EXPECT_EQ(log, (std::vector<std::string>{"began", "cancelled"}));
        // The finger goes on and lifts: nothing hears of it (the view may
        // be gone), and the recogniser above saw the touch end.
        driver.TouchMove(7, {105, 100});
        driver.TouchUp(7, {105, 100});
        EXPECT_EQ(log.size(), 2u);
        EXPECT_EQ(taps, 0);
        EXPECT_EQ(weakPad.expired(), c.freed);
        // The next touch is an ordinary one.
        driver.setRootView(root);
        driver.Tap({5, 5});
        EXPECT_EQ(taps, 1);
    }
}

TEST(Touches, AViewMovedWithinTheTreeKeepsItsTouch) {
    TouchScene s;
    auto other = MakeView<View>(Rect(0, 400, 300, 200));
    s.root->addSubview(other);
    s.driver.TouchDown(1, {150, 150});
    other->addSubview(s.pad);
    s.driver.TouchMove(1, {152, 150});
    s.driver.TouchUp(1, {152, 150});
    ASSERT_EQ(s.pad->log.size(), 3u);
    EXPECT_EQ(s.pad->log[2].substr(0, 5), "ended");
}

TEST(Touches, AScrollViewThatLostItsContentMidDragTakesTheNextDrag) {
    TestDriver driver;
    auto root = MakeView<View>();
    auto scroll = MakeView<ScrollView>(Rect(0, 0, 300, 300));
    scroll->setContentSize({300, 1000});
    auto row = MakeView<View>(Rect(0, 0, 300, 100));  // hands its touches on
    scroll->addSubview(row);
    root->addSubview(scroll);
    driver.setRootView(root);
    driver.RunTurn();
    driver.TouchDown(1, {150, 50});
    driver.TouchMove(1, {150, 30});
    ASSERT_TRUE(scroll->isDragging());
    row->removeFromSuperview();
    row.reset();
    EXPECT_FALSE(scroll->isTracking());
    driver.TouchMove(1, {150, 10});
    driver.TouchUp(1, {150, 10});
    scroll->setContentOffset({0, 0});
    driver.Drag({150, 250}, {150, 150}, 5);
    EXPECT_GT(scroll->contentOffset().y, 90);
}

TEST(Touches, AnAlertClosedUnderTheFingerIsNotReadAgain) {
    TouchScene s;
    // A button shown over the screen and taken away while pressed, as an
    // alert closing on a timer is.
    auto card = MakeView<View>(Rect(50, 200, 200, 100));
    auto button = MakeView<Button>(Rect(0, 50, 200, 50));
    std::vector<std::string> events;
    button->addTarget([&](Button&) { events.push_back("cancel"); }, kControlEventTouchCancel);
    button->addTarget([&](Button&) { events.push_back("up"); },
                      kControlEventTouchUpInside | kControlEventTouchUpOutside);
    card->addSubview(button);
    button.reset();
    s.root->addSubview(card);
    s.driver.RunTurn();
    s.driver.TouchDown(1, {150, 270});
    platform::RunLoop::Main().PostDelayed(100, [&] {
        card->removeFromSuperview();
        card.reset();
    });
    s.driver.AdvanceClock(100);
    EXPECT_EQ(card, nullptr);
    s.driver.TouchMove(1, {150, 280});
    s.driver.TouchUp(1, {150, 280});
    EXPECT_EQ(events, std::vector<std::string>{"cancel"});
}

// A button on scrolling content: a tap presses it; a drag past the slop
// scrolls, and the button hears that its touch was cancelled.
TEST(Buttons, ADragOnAButtonInAScrollViewScrolls) {
    struct Case {
        const char* what;
        Point to;            // from the button's middle (150, 150)
        double offsetY;      // the content's offset after the drag
        const char* events;  // what the button fired
    };
    const Case cases[] = {
        {"a tap that wobbles within the slop presses", {154, 143}, 0, "down up-inside"},
        {"a 50-point drag scrolls by 50", {150, 100}, 50, "down cancel"},
        {"a drag along the content's only axis scrolls", {140, 80}, 70, "down cancel"},
        {"a drag across it stays the button's", {200, 150}, 0, "down up-inside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDriver driver;
        auto root = MakeView<View>();
        auto scroll = MakeView<ScrollView>(Rect(0, 0, 300, 400));
        scroll->setContentSize({300, 2000});
        auto button = MakeView<Button>(Rect(100, 130, 100, 40));
        std::string events;
        auto log = [&](const char* what) {
            return [&events, what](Button&) {
                events += events.empty() ? what : std::string(" ") + what;
            };
        };
        button->addTarget(log("down"), kControlEventTouchDown);
        button->addTarget(log("up-inside"), kControlEventTouchUpInside);
        button->addTarget(log("up-outside"), kControlEventTouchUpOutside);
        button->addTarget(log("cancel"), kControlEventTouchCancel);
        scroll->addSubview(button);
        root->addSubview(scroll);
        driver.setRootView(root);
        driver.RunTurn();
        driver.TouchDown(1, {150, 150});
        for (int i = 1; i <= 10; ++i) {
            driver.AdvanceClock(16);
            driver.TouchMove(1, {Lerp(150, c.to.x, i / 10.0), Lerp(150, c.to.y, i / 10.0)});
        }
        driver.AdvanceClock(100);  // rests before lifting: no throw
        driver.TouchUp(1, c.to);
        driver.RunTurn();
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(scroll->contentOffset(), (Point{0, c.offsetY}));
        EXPECT_FALSE(button->isHighlighted());
    }
}

}  // namespace
