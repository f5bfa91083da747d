// The swipeable cell in a table: a sideways drag opens it and its buttons
// report their index, short drags and taps close it without selecting the
// row, vertical drags still scroll the table, and one open cell at a time.
#include <gtest/gtest.h>

#include "ui/swipeable_cell.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

struct StockRows : TableViewDataSource, TableViewDelegate, SwipeableCellDelegate {
    TableView* table = nullptr;
    std::vector<std::string> events;
    int numberOfRowsInSection(TableView&, int) override { return 30; }
    TableViewCellPtr cellForRowAtIndexPath(TableView& t, IndexPath ip) override {
        auto cell = std::dynamic_pointer_cast<SwipeableTableViewCell>(
            t.dequeueReusableCellWithIdentifier("stock"));
        if (!cell) {
            cell = MakeView<SwipeableTableViewCell>("stock", TableViewCell::Style::kSubtitle);
            cell->setRightUtilityButtons({{"更多", Color::FromRgb(0.78, 0.78, 0.80)},
                                          {"删除", Color::FromRgb(1.0, 0.231, 0.188)}});
            cell->setDelegate(this);
            cell->setContainingTableView(&t);
        }
        cell->textLabel().setText("股票" + std::to_string(ip.row));
        cell->detailTextLabel().setText("60000" + std::to_string(ip.row));
        return cell;
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath ip) override {
        events.push_back("select " + std::to_string(ip.row));
    }
    void didTriggerRightUtilityButtonWithIndex(SwipeableTableViewCell& cell, int index) override {
        events.push_back("button " + std::to_string(index) + " of " + cell.textLabel().text());
    }
};

class SwipeableCellTest : public ::testing::Test {
protected:
    void SetUp() override {
        table = MakeView<TableView>(Rect(0, 0, 375, 667));
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        driver.setRootView(table);
        driver.RunTurn();
    }
    SwipeableTableViewCell& Cell(int row) {
        return dynamic_cast<SwipeableTableViewCell&>(*table->cellForRowAtIndexPath({0, row}));
    }
    void Swipe(int row, double dx) {
        const double y = table->rectForRowAtIndexPath({0, row}).MidY() - table->contentOffset().y;
        driver.Drag({300, y}, {300 + dx, y}, 6);
        driver.AdvanceClock(1000);
    }

    TestDriver driver;
    StockRows rows;
    std::shared_ptr<TableView> table;
};

TEST_F(SwipeableCellTest, SwipeOpensAndButtonsReportTheirIndex) {
    Swipe(2, -160);
    SwipeableTableViewCell& cell = Cell(2);
    ASSERT_TRUE(cell.isShowingButtons());
    Button* more = cell.rightButton(0);
    Button* remove = cell.rightButton(1);
    ASSERT_TRUE(more && remove);
    // Open by the buttons' width, the first button left of the second.
    EXPECT_DOUBLE_EQ(cell.contentOffset(), -(more->frame().width() + remove->frame().width()));
    EXPECT_LT(more->frame().x(), remove->frame().x());
    EXPECT_EQ(table->contentOffset().y, 0);  // the table did not move

    driver.Tap(*remove);
    EXPECT_EQ(rows.events, (std::vector<std::string>{"button 1 of 股票2"}));
    // The screen hides the buttons itself when it wants to.
    cell.hideUtilityButtonsAnimated(false);
    EXPECT_FALSE(cell.isShowingButtons());
    EXPECT_TRUE(cell.rightButton(0)->isHidden());
}

TEST_F(SwipeableCellTest, ShortSwipesAndTapsCloseWithoutSelecting) {
    Swipe(1, -40);  // less than half the buttons' width
    EXPECT_FALSE(Cell(1).isShowingButtons());
    EXPECT_TRUE(rows.events.empty());

    Swipe(1, -160);
    ASSERT_TRUE(Cell(1).isShowingButtons());
    driver.Tap({60, table->rectForRowAtIndexPath({0, 1}).MidY()});
    driver.AdvanceClock(1000);
    EXPECT_FALSE(Cell(1).isShowingButtons());
    EXPECT_TRUE(rows.events.empty());
    // Closed, a tap selects the row as in any table.
    driver.Tap({60, table->rectForRowAtIndexPath({0, 1}).MidY()});
    EXPECT_EQ(rows.events, (std::vector<std::string>{"select 1"}));
}

TEST_F(SwipeableCellTest, OneOpenCellAndVerticalDragsStayTheTables) {
    Swipe(0, -160);
    Swipe(3, -160);
    EXPECT_FALSE(Cell(0).isShowingButtons());
    EXPECT_TRUE(Cell(3).isShowingButtons());

    const double y = table->rectForRowAtIndexPath({0, 5}).MidY();
    driver.Drag({200, y}, {215, y - 200}, 8);
    driver.AdvanceClock(3000);
    EXPECT_GT(table->contentOffset().y, 100);
    EXPECT_TRUE(rows.events.empty());

    // A reused cell comes back closed.
    auto* open = static_cast<SwipeableTableViewCell*>(table->visibleCells().back());
    open->showRightUtilityButtonsAnimated(false);
    ASSERT_TRUE(open->isShowingButtons());
    table->scrollToRowAtIndexPath({0, 0}, TableViewScrollPosition::kTop, false);
    driver.RunTurn();
    // All the cells changed rows: the open one serves another row now.
    ASSERT_FALSE(open->isHidden());
    for (TableViewCell* c : table->visibleCells())
        EXPECT_FALSE(static_cast<SwipeableTableViewCell*>(c)->isShowingButtons())
            << c->textLabel().text();
}

}  // namespace
