// The pop-tip bubble: where it opens against the screen's edges with its
// pointer on the anchor, and which taps close it.
#include <gtest/gtest.h>

#include "pop_tip_view.h"
#include "ui/button.h"
#include "widget_fixture.h"

namespace {

using quotes::PopTipView;

struct PopTipScreen {
    PopTipScreen() {
        anchor = ui::MakeView<ui::View>(ui::Rect{0, 0, 40, 40});
        screen.root().addSubview(anchor);
        content = ui::MakeView<ui::View>(ui::Rect{0, 0, 100, 80});
        button = ui::MakeView<ui::Button>(ui::Rect{0, 0, 100, 40});
        button->addTarget([this](ui::Button&) { ++pressed; }, ui::kControlEventTouchUpInside);
        content->addSubview(button);
        tip = ui::MakeView<PopTipView>(content);
        tip->dismissedByUser = [this](PopTipView&) { ++dismissed; };
    }
    void Open(ui::Rect anchorFrame) {
        anchor->setFrame(anchorFrame);
        tip->presentPointingAtView(*anchor, true);
        screen.driver().AdvanceClock(300);
        screen.driver().RunTurn();
    }
    void Settle() {
        screen.driver().AdvanceClock(300);
        screen.driver().RunTurn();
    }

    WidgetScreen screen;  // 375 x 667
    std::shared_ptr<ui::View> anchor, content;
    std::shared_ptr<ui::Button> button;
    std::shared_ptr<PopTipView> tip;
    int pressed = 0, dismissed = 0;
};

TEST(PopTipPlacement, BelowOrAboveTheAnchorAndOnTheScreen) {
    constexpr double P = PopTipView::kPointerHeight;
    struct Case {
        const char* what;
        ui::Rect anchor;
        bool up;
        double x, boxY;
    } cases[] = {
        {"middle, room below", {150, 100, 40, 40}, true, 120, 140 + P},
        {"near the bottom", {150, 600, 40, 40}, false, 120, 600 - P - 80},
        {"right edge", {330, 20, 40, 40}, true, 375 - 5 - 100, 60 + P},
        {"left edge", {0, 20, 20, 40}, true, 5, 60 + P},
    };
    for (const Case& c : cases) {
        PopTipScreen s;
        s.Open(c.anchor);
        EXPECT_EQ(s.tip->pointsUp(), c.up) << c.what;
        EXPECT_EQ(s.tip->pointer().isDown, c.up) << c.what;
        const ui::Rect box = s.content->convertRectToView(s.content->bounds(), nullptr);
        ExpectRect(box, {c.x, c.boxY, 100, 80}, c.what);
        // The pointer touches the anchor and lies over it.
        const ui::Rect pointer =
            s.tip->pointer().convertRectToView(s.tip->pointer().bounds(), nullptr);
        EXPECT_NEAR(c.up ? pointer.MinY() : pointer.MaxY(),
                    c.up ? c.anchor.MaxY() : c.anchor.MinY(), 0.01)
            << c.what;
        EXPECT_GE(pointer.MidX(), c.anchor.MinX()) << c.what;
        EXPECT_LE(pointer.MidX(), c.anchor.MaxX()) << c.what;
        EXPECT_EQ(s.tip->alpha(), 1.0) << c.what;
    }
}

TEST(PopTipTaps, InsideStaysOpenOutsideClosesAndTellsTheOwner) {
    PopTipScreen s;
    s.Open({150, 100, 40, 40});
    s.screen.driver().Tap(*s.button);
    s.Settle();
    EXPECT_EQ(s.pressed, 1);
    EXPECT_TRUE(s.tip->isShown());
    // A tap on the bubble outside its content's buttons keeps it too.
    const ui::Rect box = s.content->convertRectToView(s.content->bounds(), nullptr);
    s.screen.driver().Tap(ui::Point{box.MidX(), box.MaxY() - 5});
    s.Settle();
    EXPECT_TRUE(s.tip->isShown());

    s.screen.driver().Tap(ui::Point{20, 500});
    s.Settle();
    EXPECT_FALSE(s.tip->isShown());
    EXPECT_EQ(s.dismissed, 1);
    EXPECT_TRUE(s.screen.driver().FindByClass("PopTipView").empty());
    EXPECT_TRUE(s.screen.driver().FindByClass("PopTipBackground").empty());

    // Closed by its owner: no word of the user; opened again, it works.
    s.Open({150, 100, 40, 40});
    s.tip->dismissAnimated(true);
    s.Settle();
    EXPECT_FALSE(s.tip->isShown());
    EXPECT_EQ(s.dismissed, 1);
    s.Open({150, 100, 40, 40});
    EXPECT_EQ(s.screen.driver().FindByClass("PopTipView").size(), 1u);
    s.tip->dismissAnimated(false);
    EXPECT_TRUE(s.screen.driver().FindByClass("PopTipView").empty());
}

}  // namespace
