// The pop-over menu: where it opens against the screen's edges, its row
// sizes and colours, and what a choice or a tap outside does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "popover_view.h"
#include "ui/button.h"
#include "ui/text.h"
#include "widget_fixture.h"

namespace {

using quotes::PopoverView;

struct MenuScreen {
    MenuScreen() {
        anchor = ui::MakeView<ui::View>(ui::Rect{0, 0, 60, 30});
        screen.root().addSubview(anchor);
    }
    std::shared_ptr<PopoverView> Open(ui::Rect anchorFrame, std::vector<std::string> titles,
                                      double cellHeight = 0) {
        anchor->setFrame(anchorFrame);
        auto menu = ui::MakeView<PopoverView>();
        menu->menuTitles = std::move(titles);
        menu->cellHeight = cellHeight;
        menu->showFromView(*anchor, [this](int64_t i) { chosen.push_back(i); });
        screen.driver().RunTurn();
        return menu;
    }
    static double BoxWidth(const std::vector<std::string>& titles) {
        double widest = 0;
        for (const auto& t : titles)
            widest = std::max(widest, ui::MeasureText(t, ui::Font::SystemFont(14)).width);
        return std::min(widest + 80, 375.0 - 30);
    }

    WidgetScreen screen;  // 375 x 667
    std::shared_ptr<ui::View> anchor;
    std::vector<int64_t> chosen;
};

TEST(PopoverPlacement, OpensBelowOrAboveAndStaysOnScreen) {
    const std::vector<std::string> titles = {"A001", "B002", "C003"};
    const double BW = MenuScreen::BoxWidth(titles), H = 3 * 38;
    struct Case {
        const char* what;
        ui::Rect anchor;
        bool down;
        double x, y;
    } cases[] = {
        {"middle, room below", {150, 100, 60, 30}, true, 180 - BW / 2, 148},
        {"near the bottom", {150, 560, 60, 30}, false, 180 - BW / 2, 560 - 10 - H},
        // maxY + 10 + H + 8 equal to the screen height still fits below.
        {"exactly fitting below", {150, 667 - 18 - H - 30, 60, 30}, true, 180 - BW / 2, 667 - H},
        {"right edge", {340, 100, 30, 30}, true, 375 - 5 - BW, 148},
        {"left edge", {0, 100, 20, 30}, true, 5, 148},
    };
    for (const Case& c : cases) {
        MenuScreen s;
        auto menu = s.Open(c.anchor, titles);
        EXPECT_EQ(menu->isDown, c.down) << c.what;
        EXPECT_EQ(menu->arrowView().isDown, c.down) << c.what;
        ExpectRect(menu->frame(), {c.x, c.y, BW, H}, c.what);
        // The arrow stays over the anchor's centre.
        const ui::Rect arrow = menu->arrowView().frame();
        EXPECT_NEAR(menu->frame().x() + arrow.x() + 7, c.anchor.MidX(), 0.01) << c.what;
        EXPECT_NEAR(arrow.y(), c.down ? -8 : H, 0.01) << c.what;
        EXPECT_EQ(arrow.size, (ui::Size{15, 9})) << c.what;
    }
}

TEST(PopoverPlacement, LongTitlesAndLongMenus) {
    MenuScreen s;
    auto wide = s.Open({150, 100, 60, 30}, {std::string(60, 'W')});
    EXPECT_EQ(wide->frame().width(), 375 - 30);
    MenuScreen t;
    // Twenty rows do not scroll: the box reaches past the screen.
    auto tall = t.Open({150, 100, 60, 30}, std::vector<std::string>(20, "row"));
    EXPECT_EQ(tall->frame().height(), 20 * 38);
    EXPECT_FALSE(tall->isDown);
}

TEST(PopoverRows, SizesAndColours) {
    MenuScreen s;
    auto menu = s.Open({150, 100, 60, 30}, {"a", "b"}, 40);
    EXPECT_EQ(menu->frame().height(), 2 * 41);
    auto* row = static_cast<ui::Button*>(menu->tableView()->subviews()[1].get());
    EXPECT_EQ(row->frame().y(), 41);
    EXPECT_EQ(row->titleFont(), ui::Font::SystemFont(14));
    EXPECT_EQ(row->titleColorForState(ui::kControlStateNormal), ui::Color::Black());
    // The bottom strip of cellHeight is left to the screen under it.
    EXPECT_EQ(menu->backgroundView()->frame().height(), 667 - 40);
    EXPECT_EQ(menu->backgroundColor(), ui::Color::White());
    EXPECT_FALSE(menu->arrowView().bgColor.has_value());

    MenuScreen c;
    c.anchor->setFrame({150, 100, 60, 30});
    auto dark = ui::MakeView<PopoverView>();
    dark->menuTitles = {"x"};
    dark->bgColor = ui::Color::FromBytes(31, 87, 142);
    dark->lineColor = ui::Color::FromBytes(19, 71, 122);
    dark->tColor = ui::Color::White();
    dark->showFromView(*c.anchor, {});
    c.screen.driver().RunTurn();
    EXPECT_EQ(dark->backgroundColor(), *dark->bgColor);
    EXPECT_EQ(dark->tableView()->backgroundColor(), *dark->bgColor);
    EXPECT_EQ(dark->arrowView().bgColor, dark->bgColor);
    auto* cell = static_cast<ui::Button*>(dark->tableView()->subviews()[0].get());
    EXPECT_EQ(cell->titleColorForState(ui::kControlStateNormal), ui::Color::White());
    ASSERT_EQ(cell->subviews().size(), 1u);  // the line at the top of the row
    EXPECT_EQ(cell->subviews()[0]->frame().height(), 0.5);
    // The arrow is drawn as a filled triangle in the box colour.
    auto recording = c.screen.driver().Record();
    bool strokedSides = false;
    for (const ui::DrawCall* call : recording->CallsOf(ui::DrawCall::Kind::kStrokePath))
        strokedSides = strokedSides || call->state.strokeColor == *dark->bgColor;
    EXPECT_TRUE(strokedSides);
}

TEST(PopoverChoice, RowCallsTheBlockAfterTheFade) {
    MenuScreen s;
    auto menu = s.Open({150, 100, 60, 30}, {"a", "b", "c"});
    s.screen.driver().AdvanceClock(300);
    s.screen.driver().Tap(*menu->tableView()->subviews()[2]);
    EXPECT_TRUE(s.chosen.empty());  // still fading
    s.screen.driver().AdvanceClock(250);
    EXPECT_EQ(s.chosen, (std::vector<int64_t>{2}));
    EXPECT_EQ(menu->superview(), nullptr);
    EXPECT_EQ(s.screen.driver().FindByClass("PopoverBackground").size(), 0u);
}

TEST(PopoverChoice, TapOutsideClosesWithoutAChoice) {
    MenuScreen s;
    auto menu = s.Open({150, 100, 60, 30}, {"a", "b"});
    s.screen.driver().AdvanceClock(300);
    s.screen.driver().Tap({20, 600});
    s.screen.driver().AdvanceClock(250);
    EXPECT_TRUE(s.chosen.empty());
    EXPECT_EQ(menu->superview(), nullptr);
}

TEST(PopoverChoice, EscapeClosesWithoutAChoice) {
    MenuScreen s;
    auto menu = s.Open({150, 100, 60, 30}, {"a", "b"});
    s.screen.driver().AdvanceClock(300);
    EXPECT_TRUE(s.screen.driver().PressKey(ui::KeyCode::kEscape));
    s.screen.driver().AdvanceClock(250);
    EXPECT_TRUE(s.chosen.empty());
    EXPECT_EQ(menu->superview(), nullptr);
    EXPECT_FALSE(s.screen.driver().PressKey(ui::KeyCode::kEscape)) << "gone with the menu";
}

TEST(PopoverChoice, BlockIsKeptWhenReopenedWithoutOne) {
    MenuScreen s;
    auto menu = s.Open({150, 100, 60, 30}, {"a", "b"});
    menu->hide();
    s.screen.driver().AdvanceClock(250);
    menu->showFromView(*s.anchor, {});
    s.screen.driver().AdvanceClock(300);
    s.screen.driver().Tap(*menu->tableView()->subviews()[1]);
    s.screen.driver().AdvanceClock(250);
    EXPECT_EQ(s.chosen, (std::vector<int64_t>{1}));

    auto fresh = ui::MakeView<PopoverView>();
    fresh->menuTitles = {"a"};
    fresh->showFromView(*s.anchor, {});
    s.screen.driver().AdvanceClock(300);
    s.screen.driver().Tap(*fresh->tableView()->subviews()[0]);
    s.screen.driver().AdvanceClock(250);
    EXPECT_EQ(s.chosen, (std::vector<int64_t>{1}));  // a new menu without a block calls nothing
}

}  // namespace
