// Animations on the test clock: headless final values at once, completion
// at the exact end, in-between values when interpolating.
#include <gtest/gtest.h>

#include "ui/animation.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

struct Scene {
    TestDriver driver{kScreen47Inch, 1};
    ViewPtr root = MakeView<View>();
    ViewPtr box = MakeView<View>(Rect(0, 0, 100, 100));
    std::vector<bool> done;
    Scene() {
        box->setBackgroundColor(Color::Red());
        root->addSubview(box);
        driver.setRootView(root);
        driver.RunTurn();
    }
    void Move(double seconds, Rect to, double alpha) {
        View::animate(
            seconds,
            [&] {
                box->setFrame(to);
                box->setAlpha(alpha);
            },
            [this](bool finished) { done.push_back(finished); });
    }
};

TEST(Animations, HeadlessFinalValuesAtOnceAndCompletionAtTheEnd) {
    Scene s;
    s.Move(0.3, Rect(200, 0, 100, 100), 0.25);
    EXPECT_EQ(s.box->frame(), Rect(200, 0, 100, 100));
    EXPECT_EQ(s.box->alpha(), 0.25);
    auto rec = s.driver.Record();
    EXPECT_EQ(rec->calls().front().rect, Rect(200, 0, 100, 100));
    s.driver.AdvanceClock(299);
    EXPECT_TRUE(s.done.empty());
    s.driver.AdvanceClock(1);
    EXPECT_EQ(s.done, std::vector<bool>{true});
    // A zero duration completes on the next turn.
    s.Move(0, Rect(0, 0, 100, 100), 1);
    s.driver.RunTurn();
    EXPECT_EQ(s.done, (std::vector<bool>{true, true}));
}

TEST(Animations, InterpolatedValuesAndInterruptions) {
    Scene s;
    animation::SetInterpolates(true);
    s.Move(0.2, Rect(200, 0, 100, 100), 0);
    s.driver.AdvanceClock(100);  // half way; the easing is symmetric
    PresentationValues half = animation::Presentation(*s.box);
    EXPECT_NEAR(half.center.x, 150, 1e-9);
    EXPECT_NEAR(half.alpha, 0.5, 1e-9);
    EXPECT_TRUE(animation::AnyRunning());
    auto rec = s.driver.Record();
    EXPECT_EQ(rec->calls().front().rect, Rect(100, 0, 100, 100));
    EXPECT_NEAR(rec->calls().front().state.alpha, 0.5, 1e-9);
    // The model has its final values all along.
    EXPECT_EQ(s.box->frame(), Rect(200, 0, 100, 100));

    // A new animation of the same values cuts the first one short.
    s.Move(0.2, Rect(0, 0, 100, 100), 1);
    s.driver.AdvanceClock(100);
    EXPECT_EQ(s.done, std::vector<bool>{false});
    s.driver.AdvanceClock(100);
    EXPECT_EQ(s.done, (std::vector<bool>{false, true}));
    EXPECT_FALSE(animation::AnyRunning());
    EXPECT_EQ(animation::Presentation(*s.box).center, s.box->center());

    // A view that goes away mid-animation leaves nothing behind.
    s.Move(0.2, Rect(50, 0, 100, 100), 1);
    s.box->removeFromSuperview();
    s.box.reset();
    s.driver.AdvanceClock(200);
    EXPECT_EQ(s.done.back(), false);
    animation::SetInterpolates(false);
}

}  // namespace
