// The on/off switch: a tap flips it and reports, code sets it silently, and
// the knob and the track's colour show the value.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ui/switch_view.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

TEST(Switches, TapsFlipAndReportCodeSetsSilently) {
    TestDriver driver;
    auto root = MakeView<View>();
    auto toggle = MakeView<Switch>(Rect(300, 100, 50, 39));
    root->addSubview(toggle);
    driver.setRootView(root);
    driver.RunTurn();
    std::vector<bool> reported;
    toggle->onValueChanged = [&](Switch& s) { reported.push_back(s.isOn()); };
    EXPECT_FALSE(toggle->isOn());
    driver.Tap(*toggle);
    driver.AdvanceClock(400);  // past a double tap's window
    driver.Tap(*toggle);
    toggle->setOn(true);
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(toggle->sizeThatFits({}), Size(51, 31));
}

TEST(Switches, TheKnobSitsRightAndTheTrackIsTintedWhenOn) {
    TestDriver driver;
    auto root = MakeView<View>();
    auto toggle = MakeView<Switch>(Rect(0, 0, 51, 31));
    toggle->setOnTintColor(Color::FromRgb(0, 0, 1));
    root->addSubview(toggle);
    driver.setRootView(root);
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        toggle->setOn(on);
        driver.RunTurn();
        auto rec = driver.Record();
        bool tinted = false;
        double knobMid = -1, trackMid = -1;
        for (const DrawCall& c : rec->calls()) {
            if (c.kind != DrawCall::Kind::kFillPath) continue;
            const Rect box = c.path.Bounds();
            if (c.state.fillColor == Color::FromRgb(0, 0, 1)) tinted = true;
            // The knob: the one round fill as high as it is wide; the
            // track the widest fill.
            const double mid = box.x() + box.width() / 2;
            if (std::abs(box.width() - box.height()) < 0.5)
                knobMid = mid;
            else
                trackMid = mid;
        }
        EXPECT_EQ(tinted, on);
        ASSERT_GE(knobMid, 0);
        ASSERT_GE(trackMid, 0);
        EXPECT_EQ(knobMid > trackMid, on) << knobMid << " " << trackMid;
    }
}

}  // namespace
