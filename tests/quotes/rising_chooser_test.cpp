// The rising chooser: its grid and icon bodies at the screen classes, its
// buttons and their reports, the drop-down row, and sliding up and down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "popover_view.h"
#include "widget_fixture.h"
#include "zav_rising_view.h"

namespace {

using quotes::ListItem;
using quotes::ZavRisingView;

std::vector<quotes::ListItemPtr> Rows(int n) {
    std::vector<quotes::ListItemPtr> rows;
    for (int i = 0; i < n; ++i) rows.push_back(ListItem::Make("名" + std::to_string(i), "值"));
    return rows;
}

class Recorder : public quotes::ZavRisingViewDelegate {
public:
    bool respondsToClickedIndex() const override { return true; }
    bool respondsToDragSelect() const override { return true; }
    void clickedButtonAtIndex(ZavRisingView& panel, int i) override {
        events.push_back("index:" + std::to_string(i));
        // The panel is already going down when the delegate hears.
        wasHiding = panel.frame().y() >= quotes::MainScreenSize().height;
    }
    void dragSelect(ZavRisingView&, const std::string& choice) override {
        events.push_back("drag:" + choice);
    }
    std::vector<std::string> events;
    bool wasHiding = false;
};

TEST(RisingLayout, FiveRowGridOnA4InchScreen) {
    WidgetScreen screen(ui::kScreen4Inch);
    auto panel = ZavRisingView::WithTips("买入", "取消", Rows(5));
    EXPECT_EQ(panel->ViewHeight1, 44 + 3 * 23 + 4 * 10);
    ExpectRect(panel->frame(), {0, 568, 320, 153}, "below the screen");
    panel->ZavRisingShow();
    screen.driver().AdvanceClock(200);
    ExpectRect(panel->frame(), {0, 568 - 153, 320, 153}, "risen");
    auto rows = screen.driver().FindByClass("RowLabel");
    ASSERT_EQ(rows.size(), 5u);
    ExpectRect(rows[0]->frame(), {20, 20, 320, 23}, "row 0");
    ExpectRect(rows[1]->frame(), {170, 20, 320, 23}, "row 1");
    ExpectRect(rows[4]->frame(), {20, 66, 320, 23}, "row 4");
    EXPECT_EQ(static_cast<quotes::RowLabel*>(rows[0])->attributedText().PlainText(), "名0     值");
    ExpectRect(panel->quitBtn->frame(), {0, 109, 160, 44}, "cancel");
    ExpectRect(panel->sureBtn->frame(), {160, 109, 160, 44}, "confirm");
    EXPECT_EQ(panel->sureBtn->titleFont(), ui::Font::BoldSystemFont(18));
}

TEST(RisingLayout, IconAndMessageAtEachScreenClass) {
    for (ui::Size size : {ui::kScreen4Inch, ui::kScreen47Inch, ui::kScreen55Inch}) {
        WidgetScreen screen(size);
        const double f = quotes::PopupScaleFactor();
        auto panel = ZavRisingView::WithMessage("确认", "", "委托已提交", nullptr);
        EXPECT_NEAR(panel->ViewHeight, 180 * f, 1e-9);
        panel->ZavRisingShow();
        screen.driver().AdvanceClock(200);
        ExpectRect(panel->frame(), {0, size.height - 180 * f, size.width, 180 * f}, "panel");
        const double top = 32 * f;  // (180 - 44 - 39 - 10 - 23) / 2 at base scale
        auto icons = screen.driver().FindByClass("ImageView");
        ASSERT_FALSE(icons.empty());
        ExpectRect(icons.back()->frame(), {(size.width - 39 * f) / 2, top, 39 * f, 39 * f}, "icon");
        auto* message = screen.driver().FindByText("委托已提交");
        ASSERT_NE(message, nullptr);
        ExpectRect(message->frame(), {0, top + 49 * f, size.width, 69 * f}, "message");
        // One text: one full-width button.
        EXPECT_EQ(panel->quitBtn, nullptr);
        ExpectRect(panel->sureBtn->frame(), {0, 180 * f - 44 * f, size.width, 44 * f}, "button");
    }
    WidgetScreen mid(ui::kScreen47Inch);
    EXPECT_NEAR(ZavRisingView::WithMessage("确认", "", "m", nullptr)->ViewHeight, 211.37, 0.01);
}

TEST(RisingButtons, ReportsAfterStartingToHide) {
    using V = std::vector<std::string>;
    struct Case {
        std::string sure, quit;
        bool pressSure;
        V expected;
    } cases[] = {
        {"买入", "取消", true, V{"index:1"}},
        {"买入", "取消", false, V{"index:0"}},
        {"确认", "", true, V{"index:0"}},  // a lone button reports 0
    };
    for (const Case& c : cases) {
        WidgetScreen screen;
        Recorder recorder;
        auto panel = ZavRisingView::WithTips(c.sure, c.quit, Rows(2));
        panel->delegate = &recorder;
        panel->ZavRisingShow();
        screen.driver().AdvanceClock(200);
        screen.driver().Tap(c.pressSure ? *panel->sureBtn : *panel->quitBtn);
        EXPECT_EQ(recorder.events, c.expected) << c.sure << c.quit;
        EXPECT_TRUE(recorder.wasHiding);
        screen.driver().AdvanceClock(200);
        EXPECT_EQ(panel->superview(), nullptr);
        EXPECT_EQ(screen.driver().FindByClass("RisingBackdrop").size(), 0u);
    }
}

// A tap on the dimmed area closes the panel without a report to the
// delegate; its asker hears that it went unanswered, once.
TEST(RisingShowing, DimmedAreaClosesWithoutReport) {
    WidgetScreen screen;
    auto under = ui::MakeView<ui::Button>(ui::Rect{0, 0, 375, 60});
    screen.root().addSubview(under);
    Recorder recorder;
    auto panel = ZavRisingView::WithTips("买入", "取消", Rows(4));
    panel->delegate = &recorder;
    int unanswered = 0;
    panel->closedUnanswered = [&] { ++unanswered; };
    panel->ZavRisingShow();
    screen.driver().AdvanceClock(200);
    EXPECT_FALSE(under->isUserInteractionEnabled());
    ASSERT_NE(panel->backgroundView(), nullptr);
    EXPECT_EQ(panel->backgroundView()->backgroundColor(), ui::Color::FromWhite(0.1, 0.5));
    screen.driver().Tap({100, 30});
    screen.driver().Tap({100, 30});
    screen.driver().AdvanceClock(200);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(unanswered, 1);
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_TRUE(under->isUserInteractionEnabled());
}

TEST(RisingShowing, AtADeskReturnConfirmsAndEscapeClosesWithoutReport) {
    for (const bool confirm : {true, false}) {
        WidgetScreen screen;
        Recorder recorder;
        auto panel = ZavRisingView::WithTips("买入", "取消", Rows(2));
        panel->delegate = &recorder;
        int unanswered = 0;
        panel->closedUnanswered = [&] { ++unanswered; };
        panel->ZavRisingShow();
        screen.driver().AdvanceClock(200);
        EXPECT_TRUE(
            screen.driver().PressKey(confirm ? ui::KeyCode::kReturn : ui::KeyCode::kEscape));
        screen.driver().AdvanceClock(200);
        EXPECT_EQ(panel->superview(), nullptr) << confirm;
        EXPECT_EQ(recorder.events,
                  confirm ? std::vector<std::string>{"index:1"} : std::vector<std::string>{})
            << confirm;
        EXPECT_EQ(unanswered, confirm ? 0 : 1);
    }
}

TEST(RisingShowing, EmptyRowListRisesToNothing) {
    WidgetScreen screen;
    auto panel = ZavRisingView::WithTips("买入", "取消", {});
    EXPECT_EQ(panel->ViewHeight1, 0);
    EXPECT_EQ(panel->frame(), ui::Rect{});
    panel->ZavRisingShow();
    screen.driver().AdvanceClock(200);
    EXPECT_EQ(panel->frame().height(), 0);
    screen.driver().Tap({100, 300});
    screen.driver().AdvanceClock(200);
    EXPECT_EQ(panel->superview(), nullptr);
}

TEST(RisingDropDown, ShareholderChoiceRewritesTheRow) {
    WidgetScreen screen;
    Recorder recorder;
    auto holder = ListItem::Make("股东", "A100");
    holder->isdrag = true;
    holder->GDDM = {"A100", "B200"};
    auto panel = ZavRisingView::WithTips("买入", "取消", {ListItem::Make("证券", "样例"), holder});
    panel->delegate = &recorder;
    panel->ZavRisingShow();
    screen.driver().AdvanceClock(200);
    auto* label = static_cast<quotes::RowLabel*>(screen.driver().FindByClass("RowLabel")[1]);
    // The right-column row reaches past the screen's edge: tap its left part.
    screen.driver().Tap(label->convertPointToView({30, label->bounds().height() / 2}, nullptr));
    screen.driver().AdvanceClock(300);
    auto menus = screen.driver().FindByClass("PopoverView");
    ASSERT_EQ(menus.size(), 1u);
    auto* menu = static_cast<quotes::PopoverView*>(menus[0]);
    EXPECT_EQ(menu->bgColor, ui::Color::FromBytes(31, 87, 142));
    EXPECT_EQ(menu->tColor, ui::Color::White());
    screen.driver().Tap(*menu->tableView()->subviews()[1]);
    screen.driver().AdvanceClock(250);
    EXPECT_EQ(holder->contents, "B200");
    EXPECT_EQ(label->attributedText().PlainText(), "股东     B200");
    EXPECT_TRUE(label->isUnderlined());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"drag:B200"}));
    EXPECT_NE(panel->superview(), nullptr);
}

}  // namespace
