// Touches: delivery to the view under the finger, tap counts, multi-touch,
// recognisers and buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ui/button.h"
#include "ui/gesture.h"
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

struct Scene {
    TestDriver driver{kScreen47Inch, 2};
    std::shared_ptr<View> root = MakeView<View>();
    std::shared_ptr<TouchLog> pad = MakeView<TouchLog>(Rect(100, 100, 100, 100));
    Scene() {
        root->addSubview(pad);
        driver.setRootView(root);
        driver.RunTurn();
    }
};

TEST(Touches, PhasesPositionsAndTapCounts) {
    Scene s;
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
    Scene s;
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
    Scene s;
    s.pad->setTransform(AffineTransform::Rotation(M_PI / 2).Concat(AffineTransform::Scale(2, 2)));
    // Shown 200 x 200 around (150,150): the top-left shown corner is its
    // bottom-left (0,100) in its own coordinates.
    s.driver.Tap({52, 52});
    ASSERT_EQ(s.pad->log.size(), 2u);
    EXPECT_EQ(s.pad->log[0], "began n=1 all=1 taps=1 (1,99)");
}

TEST(Gestures, TapsDoubleTapsAndLongPresses) {
    Scene s;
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
    Scene s;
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
    Scene s;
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

}  // namespace
