// Table views: cells only for the rows in view, reused by identifier,
// heights, sections with headers, selection by tap, scrolling to rows, and
// inserts, deletes and reloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ui/scroll_view.h"
#include "ui/table_view.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

// Rows named "s.r"; every 10th row is 88 points high. Counts what it was
// asked.
class Source : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<int> rows{1000};
    std::vector<IndexPath> asked;
    int made = 0;
    bool identifiers = true;
    // Each row's cell named after its row ("row.<r>"), as lists that
    // rebuild their cells do; taken back from the pool only when asked.
    bool rowIdentifiers = false;
    bool dequeue = true;
    std::vector<std::string> events;

    int numberOfSectionsInTableView(TableView&) override { return int(rows.size()); }
    int numberOfRowsInSection(TableView&, int s) override { return rows[size_t(s)]; }
    std::string titleForHeaderInSection(TableView&, int s) override {
        return rows.size() > 1 ? "Section " + std::to_string(s) : "";
    }
    TableViewCellPtr cellForRowAtIndexPath(TableView& table, IndexPath ip) override {
        asked.push_back(ip);
        const std::string id = !identifiers     ? ""
                               : rowIdentifiers ? "row." + std::to_string(ip.row)
                                                : "row";
        TableViewCellPtr cell =
            identifiers && dequeue ? table.dequeueReusableCellWithIdentifier(id) : nullptr;
        if (!cell) {
            cell = MakeView<TableViewCell>(id);
            ++made;
        }
        cell->textLabel().setText(std::to_string(ip.section) + "." + std::to_string(ip.row));
        return cell;
    }
    double heightForRowAtIndexPath(TableView&, IndexPath ip) override {
        return ip.row % 10 == 9 ? 88 : -1;
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath ip) override {
        events.push_back("select " + std::to_string(ip.section) + "." + std::to_string(ip.row));
    }
    void didDeselectRowAtIndexPath(TableView&, IndexPath ip) override {
        events.push_back("deselect " + std::to_string(ip.section) + "." + std::to_string(ip.row));
    }
};

struct TableViewScene {
    TestDriver driver;
    Source source;
    std::shared_ptr<TableView> table = MakeView<TableView>(Rect(0, 64, 375, 603));
    explicit TableViewScene(std::vector<int> rows = {1000}) {
        source.rows = std::move(rows);
        auto root = MakeView<View>();
        root->addSubview(table);
        table->setDelegate(&source);
        table->setDataSource(&source);
        driver.setRootView(root);
        driver.RunTurn();
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (TableViewCell* c : table->visibleCells()) out.push_back(c->textLabel().text());
        return out;
    }
};

TEST(TableViews, AskOnlyForVisibleRowsAndReuseCells) {
    TableViewScene s;
    // 603 points: rows 0-8 (44 each), 9 (88), 10-12 reach 616.
    EXPECT_EQ(s.source.asked.size(), 13u);
    EXPECT_EQ(s.source.asked.back(), (IndexPath{0, 12}));
    EXPECT_EQ(s.table->contentSize().height, 100 * (9 * 44 + 88));
    EXPECT_EQ(s.table->cellForRowAtIndexPath({0, 9})->frame(), Rect(0, 396, 375, 88));
    EXPECT_EQ(s.table->cellForRowAtIndexPath({0, 13}), nullptr);

    // Scrolling far asks only for the rows that come into view, with the
    // cells that left it.
    s.source.asked.clear();
    s.table->setContentOffset({0, 4840});  // ten rows take 484 points: row 100
    s.driver.RunTurn();
    EXPECT_EQ(s.source.asked.front(), (IndexPath{0, 100}));
    EXPECT_EQ(s.source.asked.size(), 13u);
    EXPECT_EQ(s.source.made, 13);  // no new cell: all came from the pool

    // One screen at a time to the end: never more cells than fit.
    for (double y = 0; y <= s.table->MaximumOffset().y; y += 603) {
        s.table->setContentOffset({0, y});
        s.driver.RunTurn();
        EXPECT_LE(s.table->visibleCells().size(), 15u);
    }
    EXPECT_LE(s.source.made, 15);
    // The cells shown are exactly those in view; the pool's wait hidden.
    size_t shown = 0;
    for (View* v : s.driver.FindByClass("TableViewCell")) shown += !v->isHidden();
    EXPECT_EQ(shown, s.table->visibleCells().size());
    EXPECT_LE(s.driver.FindByClass("TableViewCell").size(), 15u);
}

// Placing a row where it already is must not ask for another layout: a
// table that did so laid itself out on every turn of the loop, at rest and
// many times per scroll step.
TEST(TableViews, SettleAfterAScrollStepAndStayAtRest) {
    // Row heights of a screen's twentieth are rarely whole points: a frame
    // worked back from its centre must still count as the same place.
    for (const double rowHeight : {44.0, 33.35}) {
        TableViewScene s;
        s.table->setRowHeight(rowHeight);
        for (const double y : {0.0, 23.0, 4840.0}) {
            SCOPED_TRACE(testing::Message() << "row height " << rowHeight << ", offset " << y);
            s.table->setContentOffset({0, y});
            const int before = s.driver.passCount();
            s.driver.RunTurn();
            EXPECT_LE(s.driver.passCount() - before, 2);
            EXPECT_FALSE(s.table->needsLayout());
            for (TableViewCell* cell : s.table->visibleCells()) EXPECT_FALSE(cell->needsLayout());
            const int settled = s.driver.passCount();
            s.driver.RunTurn();
            EXPECT_EQ(s.driver.passCount(), settled);
        }
    }
}

TEST(TableViews, CellsWithoutAnIdentifierLeaveOnceOutOfView) {
    TableViewScene s;
    s.source.identifiers = false;
    for (double y = 0; y <= 100 * 603; y += 603) {
        s.table->setContentOffset({0, y});
        s.driver.RunTurn();
    }
    // New cells for every screen, but only those in view stay in the tree.
    EXPECT_GT(s.source.made, 500);
    EXPECT_LE(s.driver.FindByClass("TableViewCell").size(), 30u);
}

// A data source that never takes its cells back, or names each row's cell
// differently, leaves every reload's cells in the pool: the pool keeps only
// a bounded number, and the rest leave the table.
TEST(TableViews, ThePoolStaysBoundedWhenItsCellsAreNeverAskedFor) {
    struct Case {
        bool rowIdentifiers;
        bool dequeue;
        int madeAtMost;  // cells made over the reloads at rest
    } cases[] = {{false, false, 13 * 51}, {true, false, 13 * 51}, {true, true, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rowIdentifiers << c.dequeue);
        TableViewScene s;
        s.source.rowIdentifiers = c.rowIdentifiers;
        s.source.dequeue = c.dequeue;
        s.table->reloadData();
        s.driver.RunTurn();
        const int before = s.source.made;
        for (int i = 0; i < 50; ++i) {
            s.table->reloadData();
            s.driver.RunTurn();
        }
        EXPECT_LE(s.source.made - before, c.madeAtMost);
        EXPECT_EQ(s.Shown().front(), "0.0");
        EXPECT_LE(s.table->pooledCellCount(), 2 * s.table->visibleCells().size());
        EXPECT_LE(s.driver.FindByClass("TableViewCell").size(),
                  s.table->visibleCells().size() + s.table->pooledCellCount());
        // Scrolling still finds cells of the identifier in the pool.
        s.table->setContentOffset({0, 4840});
        s.driver.RunTurn();
        EXPECT_EQ(s.Shown().front(), "0.100");
    }
}

TEST(TableViews, SectionsHeadersAndRowsAtPoints) {
    TableViewScene s({2, 0, 3});
    EXPECT_EQ(s.table->rectForHeaderInSection(0), Rect(0, 0, 375, 22));
    EXPECT_EQ(s.table->rectForRowAtIndexPath({0, 1}), Rect(0, 66, 375, 44));
    EXPECT_EQ(s.table->rectForHeaderInSection(1), Rect(0, 110, 375, 22));
    EXPECT_EQ(s.table->rectForRowAtIndexPath({2, 0}), Rect(0, 154, 375, 44));
    EXPECT_EQ(s.table->contentSize().height, 154 + 3 * 44);
    EXPECT_EQ(s.table->indexPathForRowAtPoint({10, 70}), (IndexPath{0, 1}));
    EXPECT_EQ(s.table->indexPathForRowAtPoint({10, 120}), std::nullopt);  // a header
    EXPECT_EQ(s.table->indexPathForRowAtPoint({10, 290}), std::nullopt);  // past the end
    EXPECT_TRUE(s.driver.FindByText("Section 2"));
    EXPECT_EQ(s.Shown(), (std::vector<std::string>{"0.0", "0.1", "2.0", "2.1", "2.2"}));
}

TEST(TableViews, ADragKeepsScrollingWhenItsCellLeavesTheView) {
    TableViewScene s;
    // The finger starts on row 0 and pushes it far out of view.
    s.driver.TouchDown(1, {100, 80});
    for (int i = 1; i <= 10; ++i) {
        s.driver.AdvanceClock(16);
        s.driver.TouchMove(1, {100, 80 - 50.0 * i});
    }
    EXPECT_EQ(s.table->contentOffset().y, 500);
    EXPECT_EQ(s.table->cellForRowAtIndexPath({0, 0}), nullptr);
    s.driver.AdvanceClock(100);
    s.driver.TouchUp(1, {100, -420});
    EXPECT_FALSE(s.table->isTracking());
    EXPECT_FALSE(s.table->isDragging());
}

TEST(TableViews, TapsSelectRowsButDragsDoNot) {
    TableViewScene s;
    s.driver.Tap({100, 64 + 50});   // row 1
    s.driver.Tap({100, 64 + 140});  // row 3
    EXPECT_EQ(s.source.events,
              (std::vector<std::string>{"select 0.1", "deselect 0.1", "select 0.3"}));
    EXPECT_TRUE(s.table->cellForRowAtIndexPath({0, 3})->isSelected());
    EXPECT_FALSE(s.table->cellForRowAtIndexPath({0, 1})->isSelected());
    s.source.events.clear();
    s.driver.Drag({100, 400}, {100, 300});
    EXPECT_TRUE(s.source.events.empty());
    // A selected cell that leaves and comes back shows as selected; a
    // reused cell does not carry the selection to another row.
    s.table->setContentOffset({0, 2420});
    s.driver.RunTurn();
    for (TableViewCell* c : s.table->visibleCells()) EXPECT_FALSE(c->isSelected());
    s.table->setContentOffset({0, 0});
    s.driver.RunTurn();
    EXPECT_TRUE(s.table->cellForRowAtIndexPath({0, 3})->isSelected());
}

// A selected row stays readable on a light list and on a dark one (a black
// skin's white text): the selection's background keeps a contrast of at
// least 4.5:1 with the row's text, and differs from the list's background.
TEST(TableViews, ASelectedRowKeepsItsTextReadableOnLightAndDarkLists) {
    auto luminance = [](Color c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    };
    auto contrast = [&](Color a, Color b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    struct Case {
        const char* name;
        Color back, text;
        // The rows' own backgrounds (cell and content) in the list's
        // colour, or clear over the list.
        bool opaqueRows;
    };
    const Case cases[] = {
        {"white list, black text", Color::White(), Color::Black(), true},
        {"black skin, white text", Color::FromBytes(26, 27, 32), Color::White(), false},
        {"black skin, rows of their own", Color::FromBytes(26, 27, 32), Color::White(), true},
        {"dark grey list, light text", Color::FromBytes(60, 60, 66), Color::FromWhite(0.93), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableViewScene s;
        s.table->setBackgroundColor(c.back);
        for (TableViewCell* cell : s.table->visibleCells()) {
            const Color row = c.opaqueRows ? c.back : Color::Clear();
            cell->setBackgroundColor(row);
            cell->contentView().setBackgroundColor(row);
        }
        s.driver.Tap({100, 64 + 50});  // row 1
        ASSERT_TRUE(s.table->cellForRowAtIndexPath({0, 1})->isSelected());
        const Color selected = s.driver.Render().ColorAtPoint({360, 64 + 66});
        EXPECT_NE(selected, c.back);
        EXPECT_GE(contrast(selected, c.text), 4.5);
        // Deselected, the row's own background is back.
        s.table->deselectRowAtIndexPath({0, 1}, false);
        s.driver.RunTurn();
        EXPECT_EQ(s.driver.Render().ColorAtPoint({360, 64 + 66}), c.back);
    }
}

// A list that does not scroll itself, inside a page that scrolls (the
// stock page's news rows): a drag that starts on a row moves the page and
// taps nothing; a tap still selects.
TEST(TableViews, ADragOverAListThatDoesNotScrollMovesThePageAndSelectsNoRow) {
    TestDriver driver;
    Source source;
    source.rows = {20};
    auto page = MakeView<ScrollView>(Rect(0, 64, 375, 603));
    page->setContentSize({375, 2000});
    auto list = MakeView<TableView>(Rect(0, 0, 375, 880));
    list->setScrollEnabled(false);
    list->setDelegate(&source);
    list->setDataSource(&source);
    page->addSubview(list);
    auto root = MakeView<View>();
    root->addSubview(page);
    driver.setRootView(root);
    driver.RunTurn();
    driver.Drag({100, 64 + 400}, {100, 64 + 100});
    EXPECT_EQ(page->contentOffset().y, 300);
    EXPECT_TRUE(source.events.empty());
    for (TableViewCell* c : list->visibleCells()) EXPECT_FALSE(c->isHighlighted());
    driver.Tap({100, 64 + 20});  // row 8 (300 + 20 = 320 = 7 x 44 + 12)
    EXPECT_EQ(source.events, (std::vector<std::string>{"select 0.7"}));
}

TEST(TableViews, ScrollToRowPositions) {
    TableViewScene s;
    struct Case {
        TableViewScrollPosition position;
        IndexPath row;
        double offset;
    };
    // Row 20 spans 968..1012; the view is 603 high; the content 48400.
    const Case cases[] = {
        {TableViewScrollPosition::kTop, {0, 20}, 968},
        {TableViewScrollPosition::kMiddle, {0, 20}, 990 - 301.5},
        {TableViewScrollPosition::kBottom, {0, 20}, 1012 - 603},
        {TableViewScrollPosition::kNone, {0, 20}, 1012 - 603},
        {TableViewScrollPosition::kTop, {0, 999}, 48400 - 603},  // held at the end
        {TableViewScrollPosition::kTop, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        s.table->setContentOffset({0, 0});
        s.table->scrollToRowAtIndexPath(c.row, c.position, false);
        EXPECT_EQ(s.table->contentOffset().y, c.offset) << int(c.position) << " " << c.row.row;
    }
    s.table->selectRowAtIndexPath({0, 500}, true, TableViewScrollPosition::kTop);
    s.driver.AdvanceClock(400);
    EXPECT_EQ(s.table->indexPathsForVisibleRows().front(), (IndexPath{0, 500}));
    EXPECT_TRUE(s.table->cellForRowAtIndexPath({0, 500})->isSelected());
}

TEST(TableViews, InsertDeleteAndReloadAskAgainAndKeepTheSelectionOnItsRow) {
    TableViewScene s({20, 5});
    s.table->selectRowAtIndexPath({0, 5}, false, TableViewScrollPosition::kNone);
    s.source.rows[0] = 22;
    s.table->insertRowsAtIndexPaths({{0, 0}, {0, 7}}, TableViewRowAnimation::kAutomatic);
    EXPECT_EQ(s.table->indexPathForSelectedRow(), (IndexPath{0, 6}));
    s.source.rows[0] = 21;
    s.table->deleteRowsAtIndexPaths({{0, 2}}, TableViewRowAnimation::kFade);
    EXPECT_EQ(s.table->indexPathForSelectedRow(), (IndexPath{0, 5}));
    s.source.rows[0] = 20;
    s.table->deleteRowsAtIndexPaths({{0, 5}}, TableViewRowAnimation::kFade);
    EXPECT_EQ(s.table->indexPathForSelectedRow(), std::nullopt);
    EXPECT_EQ(s.table->numberOfRowsInSection(0), 20);
    s.driver.RunTurn();

    // Reloading one row asks for that row only.
    s.source.asked.clear();
    s.table->reloadRowsAtIndexPaths({{0, 2}}, TableViewRowAnimation::kNone);
    s.driver.RunTurn();
    EXPECT_EQ(s.source.asked, (std::vector<IndexPath>{{0, 2}}));

    s.table->selectRowAtIndexPath({1, 1}, false, TableViewScrollPosition::kNone);
    s.source.rows = {5};
    s.table->deleteSections({0}, TableViewRowAnimation::kNone);
    EXPECT_EQ(s.table->indexPathForSelectedRow(), (IndexPath{0, 1}));
    EXPECT_EQ(s.table->numberOfSections(), 1);
    s.driver.RunTurn();
    EXPECT_EQ(s.Shown(), (std::vector<std::string>{"0.0", "0.1", "0.2", "0.3", "0.4"}));
}

}  // namespace
