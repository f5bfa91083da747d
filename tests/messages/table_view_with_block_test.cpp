// The call-back table: counts, cells, heights and taps come from the three
// call-backs, and a row is as high as the cell its call-back gives.
#include <gtest/gtest.h>

#include "table_view_with_block.h"
#include "ui/test_driver.h"
#include "ui/view_controller.h"

namespace {

using messages::TableViewWithBlock;

class TableViewWithBlockTest : public ::testing::Test {
protected:
    void Show(std::vector<double> heights) {
        m_heights = std::move(heights);
        m_table = std::make_shared<TableViewWithBlock>(ui::Rect(0, 0, 200, 300));
        m_table->initTableViewDataSourceAndDelegate(
            [this](ui::TableView&, int) { return int(m_heights.size()); },
            [this](ui::TableView&, ui::IndexPath path) -> ui::TableViewCellPtr {
                ++m_cellCalls;
                // A height of 0 stands for a row without a cell.
                if (m_heights[size_t(path.row)] == 0) return nullptr;
                auto cell = ui::MakeView<ui::TableViewCell>();
                cell->setFrame(ui::Rect(0, 0, 200, m_heights[size_t(path.row)]));
                return cell;
            },
            [this](ui::TableView&, ui::IndexPath path) { m_taps.push_back(path.row); });
        auto screen = std::make_shared<ui::ViewController>();
        screen->view()->addSubview(m_table);
        ui::ViewController::SetRootViewController(m_driver, screen);
        m_table->reloadData();
        m_driver.RunTurn();
    }
    void TearDown() override {
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
    }

    ui::TestDriver m_driver;
    std::shared_ptr<TableViewWithBlock> m_table;
    std::vector<double> m_heights;
    int m_cellCalls = 0;
    std::vector<int> m_taps;
};

TEST_F(TableViewWithBlockTest, RowsTakeTheHeightOfTheirCells) {
    Show({30, 0, 55});
    ASSERT_EQ(m_table->dataSource(), m_table.get());
    ASSERT_EQ(m_table->numberOfRowsInSection(0), 3);
    EXPECT_DOUBLE_EQ(m_table->rectForRowAtIndexPath({0, 0}).height(), 30);
    // No cell: a row of no height, and the next row right below the first.
    EXPECT_DOUBLE_EQ(m_table->rectForRowAtIndexPath({0, 1}).height(), 0);
    EXPECT_DOUBLE_EQ(m_table->rectForRowAtIndexPath({0, 2}).y(), 30);
    EXPECT_DOUBLE_EQ(m_table->rectForRowAtIndexPath({0, 2}).height(), 55);
    EXPECT_EQ(m_table->visibleCells().size(), 2u);
}

TEST_F(TableViewWithBlockTest, NoRowsAskNoCells) {
    Show({});
    EXPECT_EQ(m_table->numberOfRowsInSection(0), 0);
    EXPECT_EQ(m_cellCalls, 0);
    EXPECT_TRUE(m_table->visibleCells().empty());
}

TEST_F(TableViewWithBlockTest, ATapCallsTheSelectionOnceAndLeavesTheRowSelected) {
    Show({40, 40, 40});
    m_driver.Tap(ui::Point(100, 60));
    m_driver.RunTurn();
    EXPECT_EQ(m_taps, std::vector<int>{1});
    ASSERT_TRUE(m_table->indexPathForSelectedRow().has_value());
    EXPECT_EQ(m_table->indexPathForSelectedRow()->row, 1);
    // The call-backs can be replaced one by one.
    std::vector<int> others;
    m_table->setDidDeselectRowAtIndexPathBlock(
        [&others](ui::TableView&, ui::IndexPath path) { others.push_back(path.row); });
    m_driver.Tap(ui::Point(100, 100));
    m_driver.RunTurn();
    EXPECT_EQ(others, std::vector<int>{2});
    EXPECT_EQ(m_taps.size(), 1u);
}

}  // namespace
