// Grid views: cells only for what shows, reused while scrolling both ways,
// the header row pinned on top and the first column frozen at the left,
// taps on cells after scrolling, hairline separators and reloading one row
// or one cell.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ui/grid_view.h"
#include "ui/scroll_view.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

// Cells named "r.c", header cells "Hc"; the first column 100 points wide,
// the others 80. Counts what it was asked and made.
class Source : public GridViewDataSource, public GridViewDelegate {
public:
    int rows = 1000;
    int columns = 12;
    int made = 0;
    bool identifiers = true;
    // Each row's cells under an identifier of their own ("cell7").
    bool rowIdentifiers = false;
    // Whether cells are taken back from the pool before new ones are made.
    bool dequeue = true;
    std::vector<GridIndex> asked;
    std::vector<std::string> events;

    int numberOfRowsInGridView(GridView&) override { return rows; }
    int numberOfColumnsInGridView(GridView&) override { return columns; }
    double widthForColumn(GridView&, int column) override { return column == 0 ? 100 : -1; }
    GridViewCellPtr cellForIndex(GridView& grid, GridIndex i) override {
        asked.push_back(i);
        const std::string id = !identifiers     ? ""
                               : rowIdentifiers ? "cell" + std::to_string(i.row)
                                                : "cell";
        GridViewCellPtr cell =
            identifiers && dequeue ? grid.dequeueReusableCellWithIdentifier(id) : nullptr;
        if (!cell) {
            cell = MakeView<GridViewCell>(id);
            ++made;
        }
        cell->textLabel().setText(std::to_string(i.row) + "." + std::to_string(i.column));
        return cell;
    }
    GridViewCellPtr headerCellForColumn(GridView& grid, int column) override {
        GridViewCellPtr cell = grid.dequeueReusableCellWithIdentifier("head");
        if (!cell) cell = MakeView<GridViewCell>("head");
        cell->textLabel().setText("H" + std::to_string(column));
        return cell;
    }
    void didSelectRow(GridView&, int row, int column) override {
        events.push_back("select " + std::to_string(row) + "." + std::to_string(column));
    }
    void didDeselectRow(GridView&, int row) override {
        events.push_back("deselect " + std::to_string(row));
    }
    void didTapHeaderForColumn(GridView&, int column) override {
        events.push_back("header " + std::to_string(column));
    }
};

// A 375 x 600 grid at (0, 64): a 30-point header and 20 rows of 40 points
// below it would fill 830 points; 600 show the header and 15 rows.
struct GridScene {
    TestDriver driver;
    Source source;
    std::shared_ptr<GridView> grid;
    explicit GridScene(Rect frame = Rect(0, 64, 375, 600), double scale = 2)
        : driver(kScreen47Inch, scale) {
        grid = MakeView<GridView>(frame);
        grid->setRowHeight(40);
        auto root = MakeView<View>();
        root->addSubview(grid);
        grid->setDelegate(&source);
        grid->setDataSource(&source);
        driver.setRootView(root);
        driver.RunTurn();
    }
    // Where a cell in view stands on the screen.
    Rect OnScreen(GridIndex i) {
        GridViewCell* cell = grid->cellAtIndex(i);
        EXPECT_TRUE(cell) << i.row << "." << i.column;
        return cell ? cell->convertRectToView(cell->bounds(), nullptr) : Rect();
    }
    void ScrollTo(Point offset) {
        grid->setContentOffset(offset);
        driver.RunTurn();
    }
};

TEST(GridViews, CellsExistOnlyInViewAndAreReusedWhileScrollingBothWays) {
    GridScene s;
    // 600 points: the header and rows 0-14; 375 points: column 0 (100) and
    // columns 1-4 (80 each, the last cut).
    const size_t inView = 16 * 5;
    EXPECT_EQ(s.grid->visibleCellCount(), inView);
    EXPECT_EQ(s.grid->contentSize(), (Size{100 + 11 * 80, 30 + 1000 * 40}));
    EXPECT_TRUE(s.grid->cellAtIndex({14, 4}));
    EXPECT_FALSE(s.grid->cellAtIndex({15, 0}));
    EXPECT_FALSE(s.grid->cellAtIndex({0, 5}));

    // Down through all 1,000 rows, sideways a little at every step: never
    // more cells than one row and one column more than fit.
    const size_t bound = 17 * 6;
    for (double y = 0, x = 0; y <= s.grid->MaximumOffset().y;
         y += 137, x = std::fmod(x + 53, 600)) {
        s.ScrollTo({x, y});
        ASSERT_LE(s.grid->visibleCellCount(), bound) << x << "," << y;
    }
    EXPECT_LE(s.source.made, int(bound));
    // The cells shown are exactly those in view; the pooled ones wait hidden.
    size_t shown = 0;
    for (View* v : s.driver.FindByClass("GridViewCell")) shown += !v->isHidden();
    EXPECT_EQ(shown, s.grid->visibleCellCount());
    EXPECT_LE(s.driver.FindByClass("GridViewCell").size(), bound + 2 * 6);

    // Cells made without an identifier are not kept once they leave.
    s.source.identifiers = false;
    s.grid->reloadData();
    for (double y = 0; y <= 4000; y += 400) s.ScrollTo({0, y});
    EXPECT_LE(s.driver.FindByClass("GridViewCell").size(), 2 * (bound + 2 * 6));
    s.source.identifiers = true;

    // At the end: the last row shows, its cells in the right places.
    s.ScrollTo(s.grid->MaximumOffset());
    EXPECT_TRUE(s.grid->cellAtIndex({999, 11}));
    EXPECT_EQ(s.OnScreen({999, 11}).MaxY(), 664);
    EXPECT_EQ(s.OnScreen({999, 11}).MaxX(), 375);
}

// A data source that never takes its cells back, or names each row's cells
// differently, leaves every reload's cells in the pool: the pool keeps only
// a bounded number, and the rest leave the grid.
TEST(GridViews, ThePoolStaysBoundedWhenItsCellsAreNeverAskedFor) {
    struct Case {
        bool rowIdentifiers;
        bool dequeue;
        int madeAtMost;  // cells made over the reloads at rest
    } cases[] = {{false, false, 75 * 50}, {true, false, 75 * 50}, {true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rowIdentifiers << c.dequeue);
        GridScene s;
        s.source.rowIdentifiers = c.rowIdentifiers;
        s.source.dequeue = c.dequeue;
        s.grid->reloadData();
        s.driver.RunTurn();
        const int before = s.source.made;
        for (int i = 0; i < 50; ++i) {
            s.grid->reloadData();
            s.driver.RunTurn();
        }
        EXPECT_LE(s.source.made - before, c.madeAtMost);
        ASSERT_TRUE(s.grid->cellAtIndex({0, 0}));
        EXPECT_EQ(s.grid->cellAtIndex({0, 0})->textLabel().text(), "0.0");
        // The grid's cells: those in view and at most twice as many waiting
        // (the header cells are taken back by the source every time).
        const size_t inView = s.grid->visibleCellCount();
        EXPECT_LE(s.grid->pooledCellCount(), 2 * inView);
        EXPECT_LE(s.driver.FindByClass("GridViewCell").size(), 3 * inView);
        // Scrolling on shows the rows coming in, made or taken back.
        s.ScrollTo({0, 400});
        ASSERT_TRUE(s.grid->cellAtIndex({10, 1}));
        EXPECT_EQ(s.grid->cellAtIndex({10, 1})->textLabel().text(), "10.1");
        EXPECT_LE(s.source.made - before, c.madeAtMost + 10 * 5);
    }
}

TEST(GridViews, HeaderRowAndFrozenColumnStayPutWhileTheRestScrolls) {
    GridScene s;
    struct Case {
        Point offset;
    };
    const Case cases[] = {{{0, 400}}, {{250, 0}}, {{317, 1234}}, {{0, 0}}};
    for (const Case& c : cases) {
        s.ScrollTo(c.offset);
        const int row = int(std::floor(c.offset.y / 40)) + 2;
        const int column = c.offset.x < 80 ? 2 : 1 + int(c.offset.x / 80) + 1;
        // The corner cell never moves.
        EXPECT_EQ(s.OnScreen({GridIndex::kHeaderRow, 0}), Rect(0, 64, 100, 30));
        // Header cells stay on top, moving only sideways.
        EXPECT_EQ(s.OnScreen({GridIndex::kHeaderRow, column}),
                  Rect(100 + (column - 1) * 80 - c.offset.x, 64, 80, 30));
        // Frozen cells stay at the left, moving only up and down.
        EXPECT_EQ(s.OnScreen({row, 0}), Rect(0, 64 + 30 + row * 40 - c.offset.y, 100, 40));
        // The others move both ways.
        EXPECT_EQ(s.OnScreen({row, column}), Rect(100 + (column - 1) * 80 - c.offset.x,
                                                  64 + 30 + row * 40 - c.offset.y, 80, 40));
        EXPECT_EQ(s.grid->visibleRectForIndex({row, 0}),
                  s.OnScreen({row, 0}).Offset(c.offset.x, c.offset.y - 64));
    }

    // What is drawn agrees: after a real drag up and a sideways drag the
    // header texts are drawn in the header strip and the name column's at
    // the left; scrolled-under cells are clipped away from the pinned parts.
    s.ScrollTo({0, 0});
    s.driver.Drag({200, 500}, {200, 200}, 10);
    s.driver.AdvanceClock(3000);
    s.driver.Drag({300, 400}, {100, 400}, 10);
    s.driver.AdvanceClock(3000);
    const Point o = s.grid->contentOffset();
    EXPECT_GT(o.y, 250);
    EXPECT_GT(o.x, 150);
    auto rec = s.driver.Record();
    bool sawCorner = false, sawName = false;
    for (const DrawCall* call : rec->CallsOf(DrawCall::Kind::kText)) {
        if (call->text == "H0") {
            sawCorner = true;
            EXPECT_NEAR(call->rect.MidY(), 64 + 15, 0.5);
            EXPECT_LT(call->rect.MinX(), 100);
        }
        if (call->text.ends_with(".0")) {
            sawName = true;
            EXPECT_LT(call->rect.MinX(), 100);
        }
        if (call->text.size() > 1 && call->text[0] == 'H' && call->text != "H0") {
            EXPECT_NEAR(call->rect.MidY(), 64 + 15, 0.5);
        }
    }
    EXPECT_TRUE(sawCorner);
    EXPECT_TRUE(sawName);
}

TEST(GridViews, DragsLockToTheirAxis) {
    GridScene s;
    s.driver.Drag({200, 500}, {190, 300}, 10);
    s.driver.AdvanceClock(3000);
    EXPECT_EQ(s.grid->contentOffset().x, 0);
    EXPECT_GT(s.grid->contentOffset().y, 100);
    const double y = s.grid->contentOffset().y;
    s.driver.Drag({300, 400}, {100, 410}, 10);
    s.driver.AdvanceClock(3000);
    EXPECT_EQ(s.grid->contentOffset().y, y);
    EXPECT_GT(s.grid->contentOffset().x, 100);
}

TEST(GridViews, TapsAfterScrollingReachTheCellUnderTheFinger) {
    GridScene s;
    s.ScrollTo({170, 800});  // row 20 at the top of the rows, column 3 cut at the left
    struct Case {
        Point at;  // on the screen
        std::string event;
    };
    const Case cases[] = {
        {{50, 64 + 30 + 5}, "select 20.0"},    // frozen column
        {{105, 64 + 30 + 45}, "select 21.3"},  // 100 + 170 + 5 = 275: column 3
        {{370, 664 - 1}, "select 34.6"},       // 545: column 6; row 20 + 569 / 40
        {{50, 64 + 10}, "header 0"},           // corner
        {{200, 64 + 10}, "header 4"},          // 370: column 4
    };
    for (const Case& c : cases) {
        s.source.events.clear();
        s.driver.Tap(c.at);
        ASSERT_FALSE(s.source.events.empty()) << c.event;
        EXPECT_EQ(s.source.events.back(), c.event);
        EXPECT_EQ(s.grid->indexAtPoint(s.grid->convertPointFromView(c.at, nullptr)).has_value(),
                  true);
    }
    // The last row tapped stays selected in every cell of its row; the
    // header taps changed nothing.
    EXPECT_EQ(s.grid->selectedRow(), 34);
    for (GridViewCell* cell : s.grid->visibleCells()) {
        const Rect r = cell->convertRectToView(cell->bounds(), nullptr);
        const bool row34 =
            std::abs(r.MinY() - (64 + 30 + 34 * 40 - 800)) < 0.5 && r.MinY() >= 64 + 30;
        EXPECT_EQ(cell->isSelected(), row34) << ToString(r);
    }
    s.source.events.clear();
    s.driver.Tap({50, 64 + 30 + 5});
    EXPECT_EQ(s.source.events, (std::vector<std::string>{"deselect 34", "select 20.0"}));
    // Past the last row: nothing.
    s.source.rows = 3;
    s.grid->reloadData();
    s.driver.RunTurn();
    s.source.events.clear();
    s.driver.Tap({200, 400});
    EXPECT_TRUE(s.source.events.empty());
}

// A grid that does not scroll itself, inside a page that does: a drag that
// starts on a cell moves the page and selects nothing; a tap still does.
TEST(GridViews, ADragOverAGridThatDoesNotScrollMovesThePageAndSelectsNoRow) {
    TestDriver driver;
    Source source;
    source.rows = 10;
    auto page = MakeView<ScrollView>(Rect(0, 64, 375, 600));
    page->setContentSize({375, 2000});
    auto grid = MakeView<GridView>(Rect(0, 0, 375, 430));
    grid->setRowHeight(40);
    grid->setScrollEnabled(false);
    grid->setDelegate(&source);
    grid->setDataSource(&source);
    page->addSubview(grid);
    auto root = MakeView<View>();
    root->addSubview(page);
    driver.setRootView(root);
    driver.RunTurn();
    driver.Drag({50, 64 + 300}, {50, 64 + 100});
    EXPECT_EQ(page->contentOffset().y, 200);
    EXPECT_TRUE(source.events.empty());
    driver.Tap({50, 64 + 20});  // 220 - 30 = 190: row 4
    EXPECT_EQ(source.events, (std::vector<std::string>{"select 4.0"}));
}

TEST(GridViews, SeparatorsAreOneDevicePixelOnWholePixels) {
    struct Case {
        double top;
        double scale;
        double rowHeight;
    };
    const Case cases[] = {{64, 2, 40}, {64.3, 2, 40}, {20, 3, 33.3}, {0.5, 1, 25.25}};
    for (const Case& c : cases) {
        GridScene s(Rect(0, c.top, 375, 300), c.scale);
        s.grid->setRowHeight(c.rowHeight);
        s.ScrollTo({0, 7.7});
        auto rec = s.driver.Record();
        int lines = 0;
        for (const DrawCall* call : rec->CallsOf(DrawCall::Kind::kFillRect)) {
            if (call->state.fillColor != GridView::DefaultSeparatorColor()) continue;
            ++lines;
            const Rect r = call->rect;
            EXPECT_NEAR(r.height() * c.scale, 1, 1e-9) << c.scale;
            EXPECT_NEAR(r.MinY() * c.scale, std::round(r.MinY() * c.scale), 1e-6) << r.MinY();
            // None over the header row.
            EXPECT_GE(r.MaxY(), c.top + 30 - 1e-9);
            EXPECT_LE(r.MaxY(), c.top + 300 + 1e-9);
        }
        // The header's and one under each row in view.
        EXPECT_GE(lines, int((300 - 30) / c.rowHeight));
    }
}

TEST(GridViews, ReloadingARowOrACellAsksOnlyForThose) {
    GridScene s;
    s.source.asked.clear();
    s.grid->reloadRow(3);
    s.driver.RunTurn();
    EXPECT_EQ(s.source.asked, (std::vector<GridIndex>{{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}));
    s.source.asked.clear();
    s.grid->reloadCell({5, 2});
    s.grid->reloadCell({500, 2});  // not in view: nothing to ask
    s.driver.RunTurn();
    EXPECT_EQ(s.source.asked, (std::vector<GridIndex>{{5, 2}}));
    // A reloaded cell of the selected row shows the selection.
    s.grid->selectRow(5);
    s.grid->reloadCell({5, 2});
    s.driver.RunTurn();
    EXPECT_TRUE(s.grid->cellAtIndex({5, 2})->isSelected());
    // Fewer rows: the selection past the end goes, the offset comes back.
    s.ScrollTo({0, 2000});
    s.source.rows = 4;
    s.grid->reloadData();
    s.driver.RunTurn();
    EXPECT_EQ(s.grid->selectedRow(), std::nullopt);
    EXPECT_EQ(s.grid->contentOffset(), (Point{0, 0}));
    EXPECT_EQ(s.grid->visibleCellCount(), 5u * 5u);
}

}  // namespace
