// The segment cell: its colours by check state and style, the font that
// fits its width, the sizes it reports, its taps and request numbers, and
// the font sizes by screen class.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "efxt_check_view.h"
#include "ui/test_driver.h"
#include "widgets_fixture.h"

using namespace charts;
using namespace widgetstest;

namespace {

class Owner : public CheckViewDelegate {
public:
    std::vector<std::pair<int32_t, int32_t>> clicks;
    void OnClick(int32_t index, int32_t reqid) override { clicks.emplace_back(index, reqid); }
};

// 23 bytes: 27.6 points wide at 12 points in the fixed measurer.
const std::string kTitle = "ABCDEFGHIJKLMNOPQRSTUVW";

TEST(CheckView, ColoursFollowStateAndStyle) {
    struct Case {
        bool vert;
        int32_t sel;
        const char* text;
        const char* back;
    } cases[] = {
        {false, 0, "HQ_FXTZQSEG_TXTCOLOR", "HQ_FXTZQSEG_BACKCOLOR"},
        {false, 1, "HQ_FXTZQSEG_SELTXTCOLOR", "HQ_FXTZQSEG_BACKCOLOR_SEL"},
        {true, 0, "HQ_FXTZQSEG_TXTCOLOR2", "HQ_FXTZQSEG_BACKCOLOR2"},
        {true, 1, "HQ_FXTZQSEG_SELTXTCOLOR2", "HQ_FXTZQSEG_BACKCOLOR_SEL2"},
    };
    for (const Case& c : cases) {
        // Built in the state, and moved into it from the other one.
        auto built = EFxtCheckView::initWithParam({0, 0, 54, 30}, "日K", c.sel, 6, 0,
                                                  widgetstest::TestColourData(), c.vert);
        auto moved = EFxtCheckView::initWithParam({0, 0, 54, 30}, "日K", !c.sel, 6, 0,
                                                  widgetstest::TestColourData(), c.vert);
        EXPECT_EQ(moved->setCheck(c.sel), 1);
        for (EFxtCheckView* cell : {built.get(), moved.get()}) {
            EXPECT_EQ(cell->getCheck(), c.sel);
            EXPECT_EQ(cell->checkLabel()->textColor().ToArgb(), EntryColour(c.text).ToArgb())
                << c.text;
            EXPECT_EQ(cell->backgroundColor().ToArgb(), EntryColour(c.back).ToArgb()) << c.back;
        }
    }
    // The label fills the cell, centred, tag 10, clear.
    auto cell =
        EFxtCheckView::initWithParam({3, 4, 54, 30}, "日K", 0, 6, 0, widgetstest::TestColourData(), false);
    ui::Label* label = cell->checkLabel();
    EXPECT_EQ(cell->viewWithTag(EFxtCheckView::kLabelTag), label);
    EXPECT_EQ(label->frame(), ui::Rect(0, 0, 54, 30));
    EXPECT_EQ(label->textAlignment(), ui::TextAlignment::kCenter);
    EXPECT_EQ(label->backgroundColor().a, 0);

    // No colour data: the colours stay unset whatever the state.
    auto bare = EFxtCheckView::initWithParam({0, 0, 54, 30}, "日K", 1, 6, 0, nullptr, false);
    bare->setCheck(0);
    EXPECT_EQ(bare->backgroundColor().a, 0);
    EXPECT_EQ(bare->checkLabel()->textColor().ToArgb(), ui::Color::Black().ToArgb());
}

TEST(CheckView, FontShrinksToFitTheWidthAndSizesAreReported) {
    ScopedScreen screen(platform::InterfaceIdiom::kPhone, 375, 667);
    ScopedFixedMeasurer measurer;
    // The title measures 2.3 points a point of font size: 29.9 at 13,
    // 27.6 at 12, 25.3 at 11, 23 at 10, 20.7 at 9; the room is the width
    // less 2.
    struct Case {
        double width, font;
    } cases[] = {{32, 13}, {200, 13}, {31, 12}, {28, 11}, {25, 10},
                 {23, 9},  {22, 8},   {0, 8},   {-5, 8}};
    for (const Case& c : cases) {
        auto cell =
            EFxtCheckView::initWithParam({0, 0, 10, 30}, kTitle, 0, 0, 0, widgetstest::TestColourData(), false);
        cell->setFrame({0, 0, c.width, 30});
        EXPECT_EQ(cell->checkLabel()->font().pointSize, c.font) << c.width;
        if (c.width >= 0) {
            EXPECT_EQ(cell->checkLabel()->frame().width(), c.width);
        }
    }

    auto cell =
        EFxtCheckView::initWithParam({0, 10, 60, 40}, kTitle, 0, 0, 0, widgetstest::TestColourData(), false);
    // Base font 12: 27.6 + 15 and 15 + 15.
    EXPECT_EQ(cell->GetTotalSize(), 42);
    EXPECT_EQ(cell->GetLabelTextHeight(), 30);
    // (40 - 15) / 2, truncated.
    EXPECT_EQ(cell->GetLabelTop(), 12);
    // The sizes are measured in the base font, not the fitted one.
    cell->setFrame({0, 0, 5, 40});
    EXPECT_EQ(cell->GetTotalSize(), 42);
}

TEST(CheckView, FontSizesByScreenClass) {
    struct Case {
        platform::InterfaceIdiom idiom;
        double w, h;
        double base, set14;
    } cases[] = {
        {platform::InterfaceIdiom::kPhone, 414, 736, 14, 16},
        {platform::InterfaceIdiom::kPhone, 375, 667, 12, 14},
        {platform::InterfaceIdiom::kPad, 768, 1024, 12, 14},
    };
    for (const Case& c : cases) {
        ScopedScreen screen(c.idiom, c.w, c.h);
        auto cell = EFxtCheckView::initWithParam({0, 0, 54, 30}, "日K", 0, 0, 0, nullptr, false);
        EXPECT_EQ(cell->checkLabel()->font().pointSize, c.base) << c.h;
        cell->SetFontSize(14);
        EXPECT_EQ(cell->checkLabel()->font().pointSize, c.set14) << c.h;
    }
}

TEST(CheckView, TapsAndRequestNumbersReachTheOwner) {
    ui::TestDriver driver({375, 667}, 1);
    auto root = ui::MakeView<ui::View>(ui::Rect{0, 0, 375, 667});
    driver.setRootView(root);
    Owner owner;
    auto cell =
        EFxtCheckView::initWithParam({10, 10, 54, 30}, "周K", 0, 7, 3, widgetstest::TestColourData(), false);
    cell->setDelegate(&owner);
    root->addSubview(cell);
    driver.RunTurn();

    // An unchecked cell becomes checked on a tap but keeps its colours
    // until its owner recolours it; a checked one reports again.
    driver.Tap(*cell);
    EXPECT_EQ(cell->getCheck(), 1);
    EXPECT_EQ(cell->backgroundColor().ToArgb(), EntryColour("HQ_FXTZQSEG_BACKCOLOR").ToArgb());
    driver.Tap(*cell);
    const std::vector<std::pair<int32_t, int32_t>> twice = {{7, 3}, {7, 3}};
    EXPECT_EQ(owner.clicks, twice);

    // A touch that goes down on the cell and lifts off it is no tap.
    driver.Drag({20, 20}, {300, 400});
    EXPECT_EQ(owner.clicks.size(), 2u);

    // A new request number is shown and reported; the same one is not.
    owner.clicks.clear();
    cell->UpdateInfo(3, "不报");
    EXPECT_TRUE(owner.clicks.empty());
    EXPECT_EQ(cell->GetTitle(), "周K");
    cell->UpdateInfo(9, "月K");
    EXPECT_EQ(cell->GetTitle(), "月K");
    ASSERT_EQ(owner.clicks.size(), 1u);
    EXPECT_EQ(owner.clicks[0], std::make_pair(7, 9));
    EXPECT_EQ(cell->reqid(), 9);

    // Without an owner a tap only checks the cell.
    cell->setDelegate(nullptr);
    cell->setCheck(0);
    driver.Tap(*cell);
    EXPECT_EQ(cell->getCheck(), 1);
    EXPECT_EQ(owner.clicks.size(), 1u);
}

TEST(CheckView, TitlesWithAndWithoutDisplayConversion) {
    auto cell = EFxtCheckView::initWithParam({0, 0, 54, 30}, "分时", 0, 0, 0, nullptr, false);
    EXPECT_EQ(cell->GetTitle(), "分时");
    EXPECT_EQ(cell->setWindowText("多日"), 1);
    EXPECT_EQ(cell->GetTitle(), "多日");
    cell->SetTitle("5M");
    EXPECT_EQ(cell->GetTitle(), "5M");
    EXPECT_EQ(cell->accessibilityText(), "5M");
    EXPECT_EQ(cell->setTextColor(ui::Color::Red()), 1);
    EXPECT_EQ(cell->checkLabel()->textColor().ToArgb(), ui::Color::Red().ToArgb());
}

}  // namespace
