// The quote grid through the test driver: columns of the pack's column
// sets, sorting by header taps, sideways scrolling under a fixed name
// column, cells reused across a long list, colours as drawn, pulls for the
// previous and the next page, and the embedded grid's more row.
#include <cmath>
#include <set>

#include "log/system_log.h"
#include "multi_hq_xml_util.h"
#include "quote_grid_fixture.h"
#include "ui/recording_context.h"

namespace {

using quotes::EZavGridView;
using quotes::EZavGridViewCell;
using ui::GridIndex;

TEST_F(QuoteGridTest, ColumnsOfThePacksColumnSets) {
    auto util = m_locator.GetMultiHqXmlUtil();
    ASSERT_TRUE(util);
    for (const char* set : {"HSSCROLL", "ZavHsZS", "OtherDyna", "HK"}) {
        auto grid = MakeGrid(3);
        grid->header = util->getColArrayWithID(set);
        grid->colWidth.clear();
        for (int32_t w : util->getColWidthArrayWithID(set)) grid->colWidth.push_back(w);
        ASSERT_GE(grid->header.size(), 3u) << set;
        grid->Flush();
        m_driver.RunTurn();
        const ui::GridView& table = grid->table();
        ASSERT_EQ(table.numberOfColumns(), int(grid->header.size())) << set;
        for (int c = 0; c < table.numberOfColumns(); ++c)
            EXPECT_DOUBLE_EQ(table.rectForIndex({0, c}).width(), grid->colWidth[size_t(c)]) << set;
        // Every title in view, the fixed column's included.
        EXPECT_EQ(Cell(*grid, GridIndex::kHeaderRow, 0)->nameLabel()->text(), "名称") << set;
        for (int c = 1; c < table.numberOfColumns(); ++c) {
            if (!Cell(*grid, GridIndex::kHeaderRow, c)) continue;
            EXPECT_EQ(ValueText(*grid, GridIndex::kHeaderRow, c - 1), grid->header[size_t(c)])
                << set;
        }
        grid->removeFromSuperview();
    }
}

TEST_F(QuoteGridTest, MissingWidthsAndTextsShowEmpty) {
    auto grid = MakeGrid(2);
    grid->colWidth.clear();
    grid->Flush();
    m_driver.RunTurn();
    EXPECT_EQ(grid->table().numberOfColumns(), 1);  // the fixed column only, 100 wide
    EXPECT_DOUBLE_EQ(grid->table().rectForIndex({0, 0}).width(), 100);
    grid->colWidth = {90, 0};  // a hidden last column leaves none
    grid->Flush();
    m_driver.RunTurn();
    EXPECT_EQ(grid->table().numberOfColumns(), 1);
    EXPECT_DOUBLE_EQ(grid->table().rectForIndex({0, 0}).width(), 90);

    // More columns than texts: the missing ones are empty, also after a
    // refresh shortens a row that had them.
    grid->colWidth = {100, 60, 60, 60};
    grid->header = {"名称", "最新", "涨幅", "涨跌", "成交量"};
    grid->Flush();
    m_driver.RunTurn();
    EXPECT_EQ(ValueText(*grid, 0, 2), "0.12");
    grid->rows[0].values.resize(1);
    grid->Flush();
    m_driver.RunTurn();
    EXPECT_EQ(ValueText(*grid, 0, 0), InventedRow(1).values[0]);
    EXPECT_EQ(ValueText(*grid, 0, 1), "");
    EXPECT_EQ(ValueText(*grid, 0, 2), "");
    // No rows, or only the header: no rows and no more row.
    grid->rows.clear();
    grid->Flush();
    m_driver.RunTurn();
    EXPECT_EQ(grid->table().numberOfRows(), 0);
}

TEST_F(QuoteGridTest, HeaderTapsCycleTheSortAndReportIt) {
    auto grid = MakeGrid(5, EZavGridView::Kind::kPaged, [](EZavGridView& g) {
        g.setSortcol(2);
        g.setSorttype(quotes::kSortDescending);
    });
    // The header took the grid's state when first shown: "涨幅" is marked;
    // a sort column set afterwards only waits in the grid.
    grid->setSortcol(3);
    grid->Flush();
    m_driver.RunTurn();
    EXPECT_EQ(ValueText(*grid, GridIndex::kHeaderRow, 1), "涨幅↓");
    EXPECT_EQ(ValueText(*grid, GridIndex::kHeaderRow, 0), "最新");

    auto tapTitle = [&](int c) {
        m_driver.Tap(*Cell(*grid, GridIndex::kHeaderRow, c + 1));
        m_driver.RunTurn();
    };
    for (int i = 0; i < 5; ++i) tapTitle(2);  // "涨跌", not the sorted column
    tapTitle(0);
    const std::vector<GridOwner::Sort> expected = {{3, 1}, {3, 2}, {3, 0}, {3, 1}, {3, 2}, {1, 1}};
    EXPECT_EQ(m_owner.sorts, expected);
    // The marks moved; the grid's own state waits for the owner.
    EXPECT_EQ(ValueText(*grid, GridIndex::kHeaderRow, 0), "最新↓");
    EXPECT_EQ(ValueText(*grid, GridIndex::kHeaderRow, 1), "涨幅");
    EXPECT_EQ(ValueText(*grid, GridIndex::kHeaderRow, 2), "涨跌");
    EXPECT_EQ(grid->sortcol(), 3u);
    EXPECT_EQ(grid->sorttype(), unsigned(quotes::kSortDescending));
    // The mark is drawn in the arrow colour, the title in the title colour.
    auto colours = m_locator.GetColorInfo();
    auto record = m_driver.Record();
    bool markSeen = false;
    for (const ui::DrawCall* call : record->CallsOf(ui::DrawCall::Kind::kText))
        if (call->text == "↓") {
            markSeen = true;
            EXPECT_EQ(call->state.textColor,
                      quotes::GridColour(colours->SCGridHead_ArrowColor(), ui::Color::Black()));
        }
    EXPECT_TRUE(markSeen);

    // Taps on the fixed column's title sort nothing; the owner setting
    // ascending turns the mark.
    m_driver.Tap(*Cell(*grid, GridIndex::kHeaderRow, 0));
    m_driver.RunTurn();
    EXPECT_EQ(m_owner.sorts.size(), expected.size());
    grid->setSorttype(quotes::kSortAscending);
    m_driver.RunTurn();
    EXPECT_EQ(ValueText(*grid, GridIndex::kHeaderRow, 0), "最新↑");
    grid->setSorttype(quotes::kSortNone);
    m_driver.RunTurn();
    EXPECT_EQ(ValueText(*grid, GridIndex::kHeaderRow, 0), "最新");
}

TEST_F(QuoteGridTest, RowTapsReportRowAndColumn) {
    auto grid = MakeGrid(5);
    m_driver.Tap(*Cell(*grid, 2, 0));  // the fixed column of data row 3
    m_driver.Tap(*Cell(*grid, 0, 3));  // value column 2 of data row 1
    const std::vector<GridOwner::Tap> expected = {{3, 0}, {1, 3}};
    EXPECT_EQ(m_owner.taps, expected);
    // No row stays highlighted.
    EXPECT_FALSE(grid->table().selectedRow().has_value());
}

TEST_F(QuoteGridTest, SidewaysScrollingKeepsTheNameColumn) {
    auto grid = MakeGrid(20);
    EZavGridViewCell* name = Cell(*grid, 1, 0);
    ASSERT_TRUE(name);
    const ui::Point nameAt = ui::TestDriver::CenterOf(*name->nameLabel());

    platform::LogCapture log;
    m_driver.Drag({330, 200}, {130, 202}, 8);
    m_driver.AdvanceClock(3000);
    const double moved = grid->table().contentOffset().x;
    ASSERT_GT(moved, 100);
    EXPECT_TRUE(log.Contains("scrollViewDidScroll x="));
    EXPECT_EQ(grid->table().contentOffset().y, 0);  // locked to the sideways axis

    // The name stays; every value in view and its title moved by the
    // scrolled amount.
    const double left = grid->frame().x();
    auto expectMoved = [&](int row) {
        EXPECT_EQ(ui::TestDriver::CenterOf(*Cell(*grid, row, 0)->nameLabel()).x, nameAt.x) << row;
        int shown = 0;
        for (int c = 1; c < grid->table().numberOfColumns(); ++c) {
            EZavGridViewCell* value = Cell(*grid, row, c);
            EZavGridViewCell* title = Cell(*grid, GridIndex::kHeaderRow, c);
            if (!value) continue;
            ++shown;
            ASSERT_TRUE(title) << c;
            const double x = left + grid->table().rectForIndex({row, c}).MidX() - moved;
            EXPECT_NEAR(ui::TestDriver::CenterOf(*value).x, x, 0.01) << row << " " << c;
            EXPECT_NEAR(ui::TestDriver::CenterOf(*title).x, x, 0.01) << c;
        }
        EXPECT_GE(shown, 3) << row;
    };
    expectMoved(1);
    expectMoved(5);
    // A row scrolled into view afterwards shows the same offset.
    grid->setContentOffset({moved, 600});
    m_driver.RunTurn();
    ASSERT_TRUE(Cell(*grid, 15, 0));
    expectMoved(15);
}

TEST_F(QuoteGridTest, ScrollingAThousandRowsReusesCells) {
    auto grid = MakeGrid(1000);
    const size_t inView = grid->table().visibleCellCount();
    ASSERT_GT(inView, 10u);
    std::set<const ui::GridViewCell*> cells;
    const double rowHeight = grid->table().rowHeight();
    const double end = grid->table().contentSize().height - grid->table().bounds().height();
    for (double y = 0; y <= end + rowHeight; y += rowHeight * 3) {
        grid->setContentOffset({0, std::min(y, end)});
        m_driver.RunTurn();
        for (const ui::GridViewCell* c : grid->table().visibleCells()) cells.insert(c);
    }
    // A screen's worth of cells and a few rows' spare, not a cell a row.
    EXPECT_LT(cells.size(), inView * 2);
    // The last rows show their own texts after all that reuse.
    EXPECT_EQ(Cell(*grid, 999, 0)->nameLabel()->text(), "样本1000");
    EXPECT_EQ(Cell(*grid, 999, 0)->codeLabel()->text(), "601900");
    EXPECT_EQ(ValueText(*grid, 999, 1), "+" + InventedRow(1000).values[1]);
}

// The text colours drawn for the change column of a rising, a falling and
// an unchanged row.
struct DrawnColours {
    ui::Color rising, falling, unchanged;
};

DrawnColours ChangeColours(ui::TestDriver& driver) {
    auto record = driver.Record();
    DrawnColours out{ui::Color::Clear(), ui::Color::Clear(), ui::Color::Clear()};
    for (const ui::DrawCall* call : record->CallsOf(ui::DrawCall::Kind::kText)) {
        if (call->text == "+1.14%") out.rising = call->state.textColor;   // row 1
        if (call->text == "-2.73%") out.falling = call->state.textColor;  // row 1 + 1
        if (call->text == "0.00%") out.unchanged = call->state.textColor;
    }
    return out;
}

TEST_F(QuoteGridTest, RiseAndFallColoursInTheWhiteSkinAndReversed) {
    auto grid = MakeGrid(6);
    grid->style = 1;
    grid->Flush();
    m_driver.RunTurn();
    auto colours = m_locator.GetColorInfo();
    const ui::Color up = quotes::GridColour(colours->GetUpDownColor("SCGrid_UpDownColor", 0), {});
    const ui::Color down = quotes::GridColour(colours->GetUpDownColor("SCGrid_UpDownColor", 1), {});
    const ui::Color level = quotes::GridColour(colours->Default_Level(), {});
    ASSERT_NE(up, down);
    ASSERT_NE(up, level);
    // A "+" before the rising change; the others as the owner wrote them.
    EXPECT_EQ(ValueText(*grid, 0, 1), "+1.14%");
    EXPECT_EQ(ValueText(*grid, 1, 1), "-2.73%");
    EXPECT_EQ(ValueText(*grid, 2, 1), "0.00%");
    DrawnColours white = ChangeColours(m_driver);
    EXPECT_EQ(white.rising, up);
    EXPECT_EQ(white.falling, down);
    EXPECT_EQ(white.unchanged, level);
    // The latest price of style 1 keeps the unchanged colour.
    EXPECT_EQ(Cell(*grid, 0, 1)->valueLabel()->textColor(), level);

    // Red and green exchanged: the same rows swap their colours.
    m_locator.reverse_redgreen(1);
    grid->Flush();
    m_driver.RunTurn();
    DrawnColours reversed = ChangeColours(m_driver);
    EXPECT_EQ(reversed.rising, down);
    EXPECT_EQ(reversed.falling, up);
    EXPECT_EQ(reversed.unchanged, level);
    m_locator.reverse_redgreen(0);
}

TEST_F(QuoteGridTest, NewAndReusedCellsColourAlike) {
    // Style 2 colours the price by the change; a cell taken from the pool
    // for another row must colour it by that row's change, as a new one.
    auto grid = MakeGrid(300);
    grid->header = {"名称", "现价", "领涨股", "涨幅"};
    grid->colWidth = {100, 80, 80, 80};
    grid->style = 2;
    grid->Flush();
    m_driver.RunTurn();
    auto colours = m_locator.GetColorInfo();
    const ui::Color up = quotes::GridColour(colours->GetUpDownColor("SCGrid_UpDownColor", 0), {});
    const ui::Color down = quotes::GridColour(colours->GetUpDownColor("SCGrid_UpDownColor", 1), {});
    const ui::Color led = quotes::GridColour(colours->SCGrid_LedColor(), {});
    auto priceColour = [&](int row) { return Cell(*grid, row, 1)->valueLabel()->textColor(); };
    EXPECT_EQ(priceColour(0), up);    // row 1 rises
    EXPECT_EQ(priceColour(1), down);  // row 2 falls
    EXPECT_EQ(Cell(*grid, 0, 2)->valueLabel()->textColor(), led);
    for (double y : {4000.0, 8000.0, 0.0}) {
        grid->setContentOffset({0, y});
        m_driver.RunTurn();
    }
    const ui::Color level = quotes::GridColour(colours->Default_Level(), {});
    auto expected = [&](int row) { return row % 3 == 0 ? up : row % 3 == 1 ? down : level; };
    for (int row : {0, 1, 2}) EXPECT_EQ(priceColour(row), expected(row)) << row;
    grid->setContentOffset({0, 8000});
    m_driver.RunTurn();
    const int first = int(8000 / grid->table().rowHeight()) + 1;
    for (int row = first; row < first + 5; ++row) EXPECT_EQ(priceColour(row), expected(row)) << row;
}

TEST_F(QuoteGridTest, PullsAskForThePreviousAndTheNextPage) {
    auto grid = MakeGrid(8);
    ui::PullRefreshView* top = grid->headerPullView();
    ui::PullRefreshView* bottom = grid->footerPullView();
    ASSERT_TRUE(top && bottom);
    EXPECT_EQ(top->captionLabel().text(), "总计 20(条)");
    EXPECT_EQ(bottom->captionLabel().text(), "第 1 页");

    // Past the top: the previous page; a second pull while loading asks
    // for nothing more.
    m_driver.Drag({200, 200}, {200, 420}, 10);
    ASSERT_EQ(m_owner.pulls, std::vector<bool>{false});
    EXPECT_TRUE(grid->isLoading());
    EXPECT_EQ(top->state(), ui::PullRefreshView::State::kLoading);
    m_driver.AdvanceClock(1000);
    m_driver.Drag({200, 200}, {200, 420}, 10);
    EXPECT_EQ(m_owner.pulls.size(), 1u);
    grid->doneHeadLoadingTableViewData();
    m_driver.AdvanceClock(1000);
    EXPECT_FALSE(grid->isLoading());
    EXPECT_EQ(top->state(), ui::PullRefreshView::State::kNormal);

    // Past the bottom: the next page, with a new caption read on request.
    m_owner.footerCaption = "第 2 页";
    grid->RefreshDataSource();
    EXPECT_EQ(bottom->captionLabel().text(), "第 2 页");
    m_driver.Drag({200, 500}, {200, 150}, 10);
    EXPECT_EQ(m_owner.pulls, (std::vector<bool>{false, true}));
    grid->doneFooterLoadingTableViewData();
    m_driver.AdvanceClock(1000);
    EXPECT_FALSE(grid->isLoading());

    // After Flush with more rows the pull-up view sits below the new last row.
    for (int i = 9; i <= 30; ++i) grid->rows.push_back(InventedRow(i));
    grid->Flush();
    m_driver.RunTurn();
    EXPECT_DOUBLE_EQ(bottom->frame().y(), grid->table().contentSize().height);
}

TEST_F(QuoteGridTest, OwnerWithoutCaptionsShowsEmptyCaptions) {
    struct Silent : quotes::EZavGridViewProtocol {
    } silent;
    auto grid = std::make_shared<EZavGridView>(ui::Rect{0, 0, 375, 600}, m_locator, false,
                                               EZavGridView::Kind::kPullDownOnly);
    grid->gridDelegate = &silent;
    grid->RefreshDataSource();
    ASSERT_TRUE(grid->headerPullView());
    EXPECT_EQ(grid->footerPullView(), nullptr);
    EXPECT_EQ(grid->headerPullView()->captionLabel().text(), "");
}

TEST_F(QuoteGridTest, TableHeightsAndTheTabBarsPoints) {
    auto sizes = m_locator.GetPosInfo();
    const double row = sizes->SCGrid_Height();
    auto paged = std::make_shared<EZavGridView>(ui::Rect{0, 0, 375, 600}, m_locator, true);
    EXPECT_DOUBLE_EQ(paged->table().frame().height(), std::trunc(600 - (2 * row - 4)) + 50);
    // The next frame change gives the tab bar's points up.
    paged->setFrame({0, 0, 375, 500});
    paged->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(paged->table().frame().height(), std::trunc(500 - (2 * row - 4)));
    EXPECT_DOUBLE_EQ(paged->table().frame().width(), 375);
}

TEST_F(QuoteGridTest, EmbeddedGridEndsWithTheMoreRow) {
    auto grid = MakeGrid(4, EZavGridView::Kind::kEmbedded);
    EXPECT_TRUE(grid->bcfgflag());
    EXPECT_EQ(grid->table().headerHeight(), 0);
    EXPECT_EQ(grid->headerPullView(), nullptr);
    EXPECT_EQ(grid->tableRowCount(), 4);
    EXPECT_EQ(grid->moreRow(), nullptr);

    grid->m_bmoreflag = true;
    grid->Flush();
    m_driver.RunTurn();
    EXPECT_EQ(grid->tableRowCount(), 5);
    ui::View* more = grid->moreRow();
    ASSERT_TRUE(more);
    EXPECT_TRUE(m_driver.FindByText("查看更多"));
    m_driver.Tap(*more);
    m_driver.Tap(*Cell(*grid, 3, 0));
    const std::vector<GridOwner::Tap> expected = {{5, 0}, {4, 0}};
    EXPECT_EQ(m_owner.taps, expected);
    // No rows: no more row either.
    grid->rows.clear();
    grid->Flush();
    m_driver.RunTurn();
    EXPECT_EQ(grid->tableRowCount(), 0);
    EXPECT_EQ(grid->moreRow(), nullptr);
}

}  // namespace
