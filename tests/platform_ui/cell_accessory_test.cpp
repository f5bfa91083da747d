// Row marks: the chevron or check mark sits at the right end of its row
// whatever the row's width, the texts stop short of it, a new mark replaces
// the old one, and a tap on the mark still chooses the row.
#include <gtest/gtest.h>

#include <vector>

#include "ui/cell_accessory.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

class MarkedRows : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<CellAccessoryType> marks{CellAccessoryType::kDisclosureIndicator,
                                         CellAccessoryType::kCheckmark, CellAccessoryType::kNone};
    std::vector<int> chosen;

    int numberOfRowsInSection(TableView&, int) override { return int(marks.size()); }
    TableViewCellPtr cellForRowAtIndexPath(TableView& table, IndexPath ip) override {
        TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = MakeView<TableViewCell>("row");
        cell->textLabel().setText("row");
        cell->detailTextLabel().setText("detail");
        SetCellAccessory(*cell, marks[size_t(ip.row)]);
        return cell;
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath ip) override { chosen.push_back(ip.row); }
};

TEST(CellAccessories, MarkSitsAtTheRightEndAndTheDetailStopsShortOfIt) {
    TestDriver driver;
    auto table = MakeView<TableView>(Rect(0, 0, 375, 400));
    MarkedRows rows;
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    driver.setRootView(table);
    table->reloadData();
    driver.RunTurn();

    const CellAccessoryType expected[] = {CellAccessoryType::kDisclosureIndicator,
                                          CellAccessoryType::kCheckmark, CellAccessoryType::kNone};
    for (int r = 0; r < 3; ++r) {
        TableViewCell* cell = table->cellForRowAtIndexPath({0, r});
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(CellAccessoryOf(*cell), expected[r]) << r;
        const Rect detail = cell->detailTextLabel().frame();
        View* mark = cell->contentView().viewWithTag(CellAccessoryView::kTag);
        if (expected[r] == CellAccessoryType::kNone) {
            EXPECT_EQ(mark, nullptr);
            EXPECT_DOUBLE_EQ(detail.x() + detail.width(), 375 - 15);
            continue;
        }
        ASSERT_NE(mark, nullptr);
        const Rect m = mark->frame();
        EXPECT_DOUBLE_EQ(m.x() + m.width(), 375) << r;
        EXPECT_LE(detail.x() + detail.width(), m.x()) << r;
    }

    // A reused cell filled with another mark holds only the new one; a tap
    // on the mark chooses its row.
    rows.marks = {CellAccessoryType::kCheckmark, CellAccessoryType::kNone,
                  CellAccessoryType::kDisclosureIndicator};
    table->reloadData();
    driver.RunTurn();
    TableViewCell* first = table->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(first, nullptr);
    int marks = 0;
    for (const ViewPtr& sub : first->contentView().subviews())
        marks += sub->tag() == CellAccessoryView::kTag;
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(CellAccessoryOf(*first), CellAccessoryType::kCheckmark);
    EXPECT_EQ(CellAccessoryOf(*table->cellForRowAtIndexPath({0, 1})), CellAccessoryType::kNone);
    driver.Tap(*first->contentView().viewWithTag(CellAccessoryView::kTag));
    EXPECT_EQ(rows.chosen, std::vector<int>{0});
}

}  // namespace
