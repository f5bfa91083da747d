// The user's hand: what it counts as seen (shown, on the screen, not
// covered), that its taps reach only what a user could touch, and its
// bounded waits.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ui/button.h"
#include "ui/label.h"
#include "ui/scroll_view.h"
#include "ui/test_driver.h"
#include "ui/user_hand.h"

namespace {

using namespace ui;

struct HandScene {
    TestDriver driver{kScreen47Inch, 2};
    Hand hand{driver, [this](int64_t millis) { driver.AdvanceClock(millis); }};
    std::shared_ptr<View> root = MakeView<View>();
    std::shared_ptr<Button> button = MakeView<Button>(Rect(100, 100, 80, 40));
    int taps = 0;
    HandScene() {
        button->setTitle("买入", kControlStateNormal);
        button->addTarget([this](Button&) { ++taps; }, kControlEventTouchUpInside);
        root->addSubview(button);
        driver.setRootView(root);
        driver.RunTurn();
    }
};

TEST(UserHand, SeesOnlyWhatShowsUncoveredOnTheScreen) {
    struct Case {
        const char* what;
        std::function<void(HandScene&)> change;
        bool seen;
    };
    const Case cases[] = {
        {"shown", [](HandScene&) {}, true},
        {"hidden", [](HandScene& s) { s.button->setHidden(true); }, false},
        {"transparent", [](HandScene& s) { s.button->setAlpha(0); }, false},
        {"an ancestor hidden",
         [](HandScene& s) {
             auto holder = MakeView<View>(Rect(0, 0, 375, 667));
             s.root->addSubview(holder);
             holder->addSubview(s.button);
             holder->setHidden(true);
         },
         false},
        {"off the screen", [](HandScene& s) { s.button->setFrame(Rect(400, 100, 80, 40)); }, false},
        {"below the screen's bottom",
         [](HandScene& s) { s.button->setFrame(Rect(100, 700, 80, 40)); }, false},
        {"half off the screen: its shown half counts",
         [](HandScene& s) { s.button->setFrame(Rect(335, 100, 80, 40)); }, true},
        {"covered by a touchable view on top",
         [](HandScene& s) { s.root->addSubview(MakeView<View>(Rect(0, 0, 375, 667))); }, false},
        {"under a label that takes no touches",
         [](HandScene& s) {
             auto label = MakeView<Label>(Rect(100, 100, 80, 40));
             label->setUserInteractionEnabled(false);
             s.root->addSubview(label);
         },
         true},
        {"out of its clipping holder",
         [](HandScene& s) {
             auto holder = MakeView<View>(Rect(0, 0, 375, 90));
             holder->setClipsToBounds(true);
             s.root->addSubview(holder);
             holder->addSubview(s.button);
         },
         false},
        {"not in the host's tree", [](HandScene& s) { s.button->removeFromSuperview(); }, false},
    };
    for (const Case& c : cases) {
        HandScene s;
        c.change(s);
        s.driver.RunTurn();
        EXPECT_EQ(s.hand.IsVisible(*s.button), c.seen) << c.what;
        EXPECT_EQ(s.hand.Tap(*s.button), c.seen) << c.what;
        EXPECT_EQ(s.taps, c.seen ? 1 : 0) << c.what << ": a tap reaches only what shows";
        EXPECT_EQ(s.hand.FindVisibleText("买入") == s.button.get(), c.seen) << c.what;
    }
}

TEST(UserHand, FindsTheVisibleOneOfTwoTextsAndTapsPointsOnlyWhereNothingCovers) {
    HandScene s;
    auto hiddenTwin = MakeView<Button>(Rect(10, 10, 80, 40));
    hiddenTwin->setTitle("买入", kControlStateNormal);
    hiddenTwin->setHidden(true);
    s.root->addSubview(hiddenTwin);
    auto cover = MakeView<View>(Rect(160, 100, 20, 40));  // the button's right end
    s.root->addSubview(cover);
    s.driver.RunTurn();
    EXPECT_EQ(s.hand.FindVisibleText("买入"), s.button.get());
    EXPECT_EQ(s.hand.FindVisibleClassWithText("Button", "买入"), s.button.get());
    EXPECT_FALSE(s.hand.TapAt(*s.button, {70, 20})) << "under the cover";
    EXPECT_EQ(s.taps, 0);
    EXPECT_TRUE(s.hand.TapAt(*s.button, {20, 20}));
    EXPECT_EQ(s.taps, 1);
}

TEST(UserHand, WaitsUntilDoneOrExactlyTheBoundOrGivenUp) {
    HandScene s;
    const int64_t start = clib::ClockMonotonicMillis();
    EXPECT_FALSE(s.hand.WaitUntil([] { return false; }, 100));
    EXPECT_EQ(clib::ClockMonotonicMillis() - start, 100);
    const int64_t due = clib::ClockMonotonicMillis() + 60;
    EXPECT_TRUE(s.hand.WaitUntil([&] { return clib::ClockMonotonicMillis() >= due; }, 100));
    EXPECT_EQ(clib::ClockMonotonicMillis(), due);
    // Given up after 40 ms: the wait ends there, unmet, and from then on
    // every wait, whatever it waits for.
    const int64_t quit = clib::ClockMonotonicMillis() + 40;
    s.hand.setGiveUp([&] { return clib::ClockMonotonicMillis() >= quit; });
    EXPECT_FALSE(s.hand.WaitUntil([] { return false; }, 100));
    EXPECT_EQ(clib::ClockMonotonicMillis(), quit);
    EXPECT_FALSE(s.hand.WaitUntil([] { return true; }, 100));
}

// A drag throws what it moves unless the finger rests before it lifts; a
// resting drag leaves the content exactly where the finger took it.
TEST(UserHand, ADragThatRestsBeforeLiftingThrowsNothing) {
    for (const int64_t rest : {0, 100}) {
        SCOPED_TRACE(rest);
        HandScene s;
        auto page = MakeView<ScrollView>(Rect(0, 0, 375, 667));
        page->setContentSize({375, 5000});
        s.root->addSubview(page);
        s.driver.RunTurn();
        s.hand.Drag({100, 500}, {100, 200}, 8, rest);
        EXPECT_EQ(page->contentOffset().y, 300);
        EXPECT_EQ(page->isDecelerating(), rest == 0);
    }
}

}  // namespace
