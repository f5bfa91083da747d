// The navigation bar kit: the bar's status strip and background picture by
// the process-wide index, the bar button model's pictures and insets, and
// the navigation item operations.
#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "frame_theme.h"
#include "nav_bar_kit.h"
#include "ui/recording_context.h"

namespace {

using shell::ZavNavbar;
using shell::ZavNavBarButtonItem;

class NavBarKitTest : public FrameScreenTest {
protected:
    void TearDown() override {
        ZavNavbar::setBackgroundImage(0);
        FrameScreenTest::TearDown();
    }
    std::shared_ptr<ZavNavbar> ShowBar() {
        auto host = std::make_shared<ui::ViewController>();
        ui::ViewController::SetRootViewController(m_driver, host);
        auto bar = ui::MakeView<ZavNavbar>();
        bar->setFrame(ui::Rect(0, 0, 375, 64));
        host->view()->addSubview(bar);
        return bar;
    }
    static std::string PictureDrawnBy(ui::TestDriver& driver) {
        auto record = driver.Record();
        for (const ui::DrawCall* call : record->CallsOf(ui::DrawCall::Kind::kImage))
            if (call->imageName.find("nav_bg_image") != std::string::npos) return call->imageName;
        return {};
    }
};

TEST_F(NavBarKitTest, StatusStripAndPictureFollowTheBackgroundIndex) {
    auto bar = ShowBar();
    m_driver.RunTurn();
    // Without colours or style: a black strip above the bar, style 1.
    ui::View* strip = bar->statusStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->tag(), shell::kNavbarStatusStripTag);
    // The band above the bar's 44 points, under the status bar.
    EXPECT_EQ(strip->frame(), ui::Rect(0, 0, 375, 20));
    EXPECT_EQ(strip->backgroundColor(), ui::Color::Black());
    EXPECT_EQ(bar->appliedBarStyle(), 1);
    EXPECT_NE(PictureDrawnBy(m_driver).find("nav_bg_image_0"), std::string::npos);

    // A colour set after the strip exists shows from the next layout on.
    bar->setStateBarColor0(ui::Color::Red());
    bar->setStateBarColor1(ui::Color::Blue());
    EXPECT_EQ(strip->backgroundColor(), ui::Color::Black());
    bar->setCusBarStyele(0);
    m_driver.RunTurn();
    EXPECT_EQ(strip->backgroundColor(), ui::Color::Red());
    EXPECT_EQ(bar->appliedBarStyle(), 0);

    ZavNavbar::setBackgroundImage(1);
    bar->setNeedsLayout();
    bar->setNeedsDisplay();
    m_driver.RunTurn();
    EXPECT_EQ(strip->backgroundColor(), ui::Color::Blue());
    EXPECT_NE(PictureDrawnBy(m_driver).find("nav_bg_image_1"), std::string::npos);
}

TEST_F(NavBarKitTest, ButtonItemPicturesAndInsetsByType) {
    const struct {
        int32_t type;
        const char *normal, *pressed;
        double leftInset;
    } cases[] = {{0, "bar_button_item", "bar_button_item_s", 0},
                 {1, "back_bar_button", "back_bar_button_s", 5},
                 {7, nullptr, nullptr, 0}};
    for (const auto& c : cases) {
        ZavNavBarButtonItem item(c.type);
        const auto& button = *item.button();
        EXPECT_EQ(button.frame(), ui::Rect(0, 0, 52, 44));
        EXPECT_EQ(button.titleFont(), ui::Font::SystemFont(12));
        EXPECT_EQ(button.titleColorForState(ui::kControlStateHighlighted),
                  ui::Color::FromWhite(0.7));
        auto normal = button.backgroundImageForState(ui::kControlStateNormal);
        auto pressed = button.backgroundImageForState(ui::kControlStateSelected);
        if (c.normal == nullptr) {
            EXPECT_EQ(normal, nullptr);
            continue;
        }
        ASSERT_NE(normal, nullptr) << c.type;
        EXPECT_NE(normal->name().find(c.normal), std::string::npos);
        EXPECT_NE(pressed->name().find(c.pressed), std::string::npos);
        EXPECT_EQ(item.contentInset().left, c.leftInset);
        // Switched on, the pressed picture shows in every state.
        item.setHighlightedWhileSwitch(true);
        EXPECT_EQ(button.backgroundImageForState(ui::kControlStateNormal), pressed);
    }
}

TEST_F(NavBarKitTest, NavigationItemOperations) {
    ui::NavigationItem item;
    shell::navitem::setNewTitle(item, "行情Quotes");
    auto* label = dynamic_cast<ui::Label*>(item.titleView.get());
    ASSERT_NE(label, nullptr);
    // At least 20 points high, and high enough for its whole line.
    EXPECT_EQ(label->frame().width(), 0);
    EXPECT_GE(label->frame().height(), 20);
    EXPECT_GE(label->frame().height(), label->sizeThatFits({}).height);
    EXPECT_EQ(label->tag(), shell::kNavTitleLabelTag);
    EXPECT_EQ(label->textAlignment(), ui::TextAlignment::kCenter);
    // The top bar's title colour, never the bar's own.
    EXPECT_EQ(label->textColor(), shell::SchemeColor("TOPBAR", "TxtColor"));
    EXPECT_NE(label->textColor(), shell::SchemeColor("TOPBAR", "BackColor"));
    label->setFrame(ui::Rect(0, 0, 120, 20));
    shell::navitem::setNewTitle(item, "Again");
    EXPECT_EQ(item.titleView->frame().width(), 120);

    int taps = 0;
    shell::navitem::setBackItem(item, [&] { ++taps; });
    auto* back = dynamic_cast<ui::Button*>(item.leftBarButtonItem->customView.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->frame().size, (ui::Size{52, 44}));
    EXPECT_EQ(back->titleForState(ui::kControlStateNormal), "");
    EXPECT_NE(
        back->backgroundImageForState(ui::kControlStateNormal)->name().find("back_bar_button"),
        std::string::npos);
    back->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);

    int first = 0, second = 0;
    shell::navitem::setRightItemWithTitles(
        item, [&] { ++first; }, "A", "B");
    ui::View* panel = item.rightBarButtonItem->customView.get();
    ASSERT_EQ(panel->subviews().size(), 2u);
    EXPECT_EQ(panel->frame().size, (ui::Size{74, 44}));
    EXPECT_EQ(panel->subviews()[1]->frame(), ui::Rect(33, 0, 37, 44));
    shell::navitem::setRightItemImg(
        item, [&] { ++first; }, [&] { ++second; }, "a", "b");
    panel = item.rightBarButtonItem->customView.get();
    EXPECT_EQ(panel->subviews()[1]->frame(), ui::Rect(55, 5, 25, 25));
    static_cast<ui::Button&>(*panel->subviews()[1])
        .sendActionsForControlEvents(ui::kControlEventTouchUpInside);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
}

}  // namespace
