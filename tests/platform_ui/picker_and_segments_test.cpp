// Segmented controls and list pickers: taps and drags pick, code sets
// without reporting, and wheels settle on whole rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/picker_view.h"
#include "ui/segmented_control.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

TEST(SegmentedControls, TapsSelectAndReportChangesOnly) {
    TestDriver driver;
    auto root = MakeView<View>();
    auto seg = MakeView<SegmentedControl>(std::vector<std::string>{"Day", "Week", "Month"});
    seg->setFrame(Rect(10, 100, 300, 30));
    root->addSubview(seg);
    driver.setRootView(root);
    driver.RunTurn();
    std::vector<int> changes;
    seg->onValueChanged = [&](SegmentedControl& s) { changes.push_back(s.selectedSegmentIndex()); };
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    driver.Tap({160, 115});           // Week
    driver.Tap({160, 115});           // again: no change
    seg->setSelectedSegmentIndex(2);  // from code: not reported
    driver.Tap({20, 115});            // Day
    EXPECT_EQ(changes, (std::vector<int>{1, 0}));
    // A disabled segment cannot be tapped.
    seg->setEnabled(false, 2);
    driver.Tap({300, 115});
    EXPECT_EQ(seg->selectedSegmentIndex(), 0);
    // Inserting before the selection keeps the same segment selected.
    seg->insertSegmentWithTitle("Hour", 0);
    EXPECT_EQ(seg->selectedSegmentIndex(), 1);
    EXPECT_EQ(seg->titleForSegmentAtIndex(1), "Day");
    seg->removeSegmentAtIndex(1);
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    EXPECT_EQ(seg->numberOfSegments(), 3);
}

// Segments share the width equally; where a long title would be cramped
// in its share but every title fits the control, the widths follow the
// titles with equal room beside each, and no title is cut.
TEST(SegmentedControls, ALongTitleTakesTheWidthItNeedsWhereAllFit) {
    auto seg = MakeView<SegmentedControl>(
        std::vector<std::string>{"Overview of markets", "Map", "Top", "News"});
    const Size fitted = seg->sizeThatFits(Size());
    std::vector<double> text;
    double total = 0;
    for (const auto& v : seg->subviews()) {
        text.push_back(v->sizeThatFits(Size()).width);
        total += text.back();
    }
    ASSERT_EQ(text.size(), 4u);
    auto widths = [&](double width) {
        seg->setFrame(Rect(0, 0, width, 29));
        seg->layoutIfNeeded();
        std::vector<double> out;
        for (const auto& v : seg->subviews()) out.push_back(v->frame().width());
        return out;
    };
    // Wide enough for equal segments: equal.
    for (double w : widths(fitted.width)) EXPECT_DOUBLE_EQ(w, fitted.width / 4);
    // Narrower, down to 8 points beside each title: the long title keeps
    // its width, the room beside the titles is shared equally.
    for (double narrow : {total + 4 * 16.0, total + 4 * 8.0}) {
        SCOPED_TRACE(narrow);
        ASSERT_LT(narrow, fitted.width);
        const std::vector<double> cut = widths(narrow);
        double x = 0;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(cut[i], text[i] + (narrow - total) / 4) << i;
            EXPECT_DOUBLE_EQ(seg->subviews()[i]->frame().x(), x) << i;
            x += cut[i];
        }
        EXPECT_DOUBLE_EQ(x, narrow);
    }
    // Too narrow for all the titles: equal again (every title is cut alike).
    for (double w : widths(total + 4 * 8.0 - 1)) EXPECT_DOUBLE_EQ(w, (total + 31) / 4);
}

// Two wheels: 12 months and 31 days.
class Dates : public PickerViewDataSource, public PickerViewDelegate {
public:
    std::vector<std::string> picks;
    int numberOfComponentsInPickerView(PickerView&) override { return 2; }
    int numberOfRowsInComponent(PickerView&, int c) override { return c == 0 ? 12 : 31; }
    std::string titleForRow(PickerView&, int row, int c) override {
        return (c == 0 ? "M" : "D") + std::to_string(row + 1);
    }
    void didSelectRow(PickerView&, int row, int c) override {
        picks.push_back(std::to_string(c) + ":" + std::to_string(row));
    }
};

TEST(ListPickers, DraggedWheelsSettleOnWholeRowsAndReportThem) {
    TestDriver driver;
    Dates dates;
    auto root = MakeView<View>();
    auto picker = MakeView<PickerView>(Rect(0, 451, 375, 216));
    root->addSubview(picker);
    picker->setDataSource(&dates);
    picker->setDelegate(&dates);
    driver.setRootView(root);
    driver.RunTurn();
    ASSERT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    // The middle band shows row 0 of each wheel: it lies at 451 + 90.
    EXPECT_EQ(picker->wheel(0)->contentOffset().y, -90);

    picker->selectRow(5, 1, false);
    EXPECT_EQ(picker->selectedRowInComponent(1), 5);
    EXPECT_TRUE(dates.picks.empty());

    // Dragging the day wheel up by 2.6 rows and resting: it settles on 8.
    ScrollView* days = picker->wheel(1);
    driver.TouchDown(1, {280, 600});
    for (int i = 1; i <= 4; ++i) {
        driver.AdvanceClock(16);
        driver.TouchMove(1, {280, 600 - 36 * 2.6 * i / 4});
    }
    driver.AdvanceClock(100);
    driver.TouchUp(1, {280, 600 - 36 * 2.6});
    driver.AdvanceClock(400);
    EXPECT_EQ(days->contentOffset().y, 8 * 36 - 90);
    EXPECT_EQ(dates.picks, (std::vector<std::string>{"1:8"}));

    // A flick past the end springs back to the last row.
    dates.picks.clear();
    driver.Drag({100, 640}, {100, 460}, 2);
    for (int i = 0; i < 300 && (picker->wheel(0)->isDecelerating() ||
                                picker->wheel(0)->contentOffset().y != 11 * 36 - 90);
         ++i)
        driver.AdvanceClock(16);
    EXPECT_EQ(picker->selectedRowInComponent(0), 11);
    EXPECT_EQ(dates.picks, (std::vector<std::string>{"0:11"}));
    EXPECT_TRUE(driver.FindByText("M12"));
}

}  // namespace
