// The slider: a drag moves the value with the finger and reports every
// change, both ends clamp, code sets it silently, and the thumb stands where
// the value says.
#include <gtest/gtest.h>

#include <vector>

#include "ui/slider.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

TEST(Sliders, DragsFollowTheFingerAndClampAtTheEnds) {
    TestDriver driver;
    auto root = MakeView<View>();
    auto slider = MakeView<Slider>(Rect(100, 100, 120, 20));
    slider->setMaximumValue(100);
    root->addSubview(slider);
    driver.setRootView(root);
    driver.RunTurn();
    std::vector<double> reported;
    slider->onValueChanged = [&](Slider& s) { reported.push_back(s.value()); };

    // The track runs from 10 to 110 in the slider: one point is one unit.
    driver.Drag({110, 110}, {147.9, 110}, 4);
    EXPECT_NEAR(slider->value(), 37.9, 1e-9);
    EXPECT_GE(reported.size(), 2u);
    for (size_t i = 1; i < reported.size(); ++i) EXPECT_GT(reported[i], reported[i - 1]);
    driver.AdvanceClock(400);
    driver.Drag({148, 110}, {400, 110});
    EXPECT_EQ(slider->value(), 100);
    driver.AdvanceClock(400);
    driver.Drag({210, 110}, {0, 110});
    EXPECT_EQ(slider->value(), 0);

    reported.clear();
    slider->setValue(250);
    EXPECT_EQ(slider->value(), 100);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(slider->ThumbCentreX(), 110);
    slider->setValue(50);
    EXPECT_EQ(slider->ThumbCentreX(), 60);
}

}  // namespace
