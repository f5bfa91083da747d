// Table views in editing mode (deleting through the control and its
// button, moving rows by their handles, checking several rows), section
// headers pinned at the top and pushed up by the next, and row separators.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ui/animation.h"
#include "ui/table_view.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

std::string Name(IndexPath ip) { return std::to_string(ip.section) + "." + std::to_string(ip.row); }

// A model of named rows in sections that edits follow; rows of section 0
// named "a0".."aN", section 1 "b0".. and so on.
class Model : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<std::vector<std::string>> rows;
    bool titled = false;
    int fixedRow = -1;  // a row of section 0 that can neither be edited nor moved
    std::vector<std::string> events;

    explicit Model(std::vector<int> counts) {
        for (size_t s = 0; s < counts.size(); ++s) {
            rows.emplace_back();
            for (int r = 0; r < counts[s]; ++r)
                rows.back().push_back(std::string(1, char('a' + s)) + std::to_string(r));
        }
    }
    int numberOfSectionsInTableView(TableView&) override { return int(rows.size()); }
    int numberOfRowsInSection(TableView&, int s) override { return int(rows[size_t(s)].size()); }
    std::string titleForHeaderInSection(TableView&, int s) override {
        return titled ? "Section " + std::to_string(s) : "";
    }
    TableViewCellPtr cellForRowAtIndexPath(TableView& table, IndexPath ip) override {
        TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = MakeView<TableViewCell>("row");
        cell->textLabel().setText(rows[size_t(ip.section)][size_t(ip.row)]);
        return cell;
    }
    bool canEditRowAtIndexPath(TableView&, IndexPath ip) override {
        return !(ip.section == 0 && ip.row == fixedRow);
    }
    bool canMoveRowAtIndexPath(TableView& t, IndexPath ip) override {
        return canEditRowAtIndexPath(t, ip);
    }
    void commitEditingStyle(TableView& table, TableViewCellEditingStyle, IndexPath ip) override {
        events.push_back("delete " + Name(ip));
        auto& section = rows[size_t(ip.section)];
        section.erase(section.begin() + ip.row);
        table.deleteRowsAtIndexPaths({ip}, TableViewRowAnimation::kAutomatic);
    }
    void moveRowAtIndexPath(TableView&, IndexPath from, IndexPath to) override {
        events.push_back("move " + Name(from) + " " + Name(to));
        auto& section = rows[size_t(from.section)];
        std::string row = section[size_t(from.row)];
        section.erase(section.begin() + from.row);
        section.insert(section.begin() + to.row, row);
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath ip) override {
        events.push_back("select " + Name(ip));
    }
    void didDeselectRowAtIndexPath(TableView&, IndexPath ip) override {
        events.push_back("deselect " + Name(ip));
    }
};

// The table fills (0, 64, 375, 603); rows are 44 points high.
struct TableEditingScene {
    TestDriver driver;
    Model model;
    std::shared_ptr<TableView> table;
    explicit TableEditingScene(std::vector<int> counts, Rect frame = Rect(0, 64, 375, 603), double scale = 2)
        : driver(kScreen47Inch, scale), model(std::move(counts)) {
        table = MakeView<TableView>(frame);
        auto root = MakeView<View>();
        root->addSubview(table);
        table->setDelegate(&model);
        table->setDataSource(&model);
        driver.setRootView(root);
        driver.RunTurn();
    }
    // The middle of a row on the screen, at a distance from its left.
    Point Row(int row, double x) {
        Rect r = table->rectForRowAtIndexPath({0, row});
        return table->convertPointToView({x, r.MidY()}, nullptr);
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (IndexPath ip : table->indexPathsForVisibleRows())
            out.push_back(table->cellForRowAtIndexPath(ip)->textLabel().text());
        return out;
    }
    double ScreenY(IndexPath ip) {
        TableViewCell* cell = table->cellForRowAtIndexPath(ip);
        return cell ? cell->convertPointToView({0, 0}, nullptr).y : -1;
    }
};

TEST(TableEditing, AnimatedEditingSlidesTheControlsInAndOut) {
    TableEditingScene s({3});
    animation::SetInterpolates(true);
    const double w = TableViewCell::kEditingControlWidth;
    TableViewCell* cell = s.table->cellForRowAtIndexPath({0, 1});
    ASSERT_NE(cell, nullptr);
    const View& content = cell->contentView();
    const double contentBefore = content.center().x;
    s.table->setEditing(true, true);
    View* control = nullptr;
    for (const auto& v : cell->subviews())
        if (v->className() == "TableEditingControl") control = v.get();
    ASSERT_NE(control, nullptr);
    // The model stands in its final place at once; what is drawn starts
    // with the control past the left edge and the content where it was.
    EXPECT_EQ(control->frame(), cell->editingControlRect());
    EXPECT_EQ(content.frame().x(), w);
    EXPECT_NEAR(animation::Presentation(*control).center.x, -w / 2, 1e-9);
    EXPECT_NEAR(animation::Presentation(content).center.x, contentBefore, 1e-9);
    s.driver.AdvanceClock(150);  // half way; the easing is symmetric
    EXPECT_NEAR(animation::Presentation(*control).center.x, 0, 1e-9);
    EXPECT_NEAR(animation::Presentation(content).center.x, (contentBefore + content.center().x) / 2,
                1e-9);
    s.driver.AdvanceClock(150);
    EXPECT_FALSE(animation::AnyRunning());
    EXPECT_EQ(animation::Presentation(*control).center, control->center());

    // Out of editing: the control slides out past the left edge and only
    // then leaves the cell.
    const size_t withControl = cell->subviews().size();
    s.table->setEditing(false, true);
    EXPECT_EQ(cell->editingControl(), TableViewCell::EditingControl::kNone);
    EXPECT_EQ(content.frame().x(), 0);
    ASSERT_EQ(cell->subviews().size(), withControl);
    s.driver.AdvanceClock(150);
    EXPECT_NEAR(animation::Presentation(*control).center.x, 0, 1e-9);
    s.driver.AdvanceClock(200);
    s.driver.RunTurn();
    EXPECT_EQ(cell->subviews().size(), withControl - 1);

    // Not animated: the controls stand in place at once.
    s.table->setEditing(true, false);
    s.driver.RunTurn();
    for (const auto& v : cell->subviews()) {
        if (v->className() == "TableEditingControl") {
            EXPECT_EQ(animation::Presentation(*v).center, cell->editingControlRect().Center());
        }
    }
    animation::SetInterpolates(false);
}

TEST(TableEditing, DeleteControlShowsTheButtonAndTheButtonCommits) {
    TableEditingScene s({6});
    s.model.fixedRow = 0;
    s.table->setEditing(true, false);
    s.driver.RunTurn();
    using Control = TableViewCell::EditingControl;
    EXPECT_EQ(s.table->cellForRowAtIndexPath({0, 0})->editingControl(), Control::kNone);
    EXPECT_EQ(s.table->cellForRowAtIndexPath({0, 2})->editingControl(), Control::kDelete);
    // The content makes room for the control.
    EXPECT_EQ(s.table->cellForRowAtIndexPath({0, 2})->contentView().frame().x(),
              TableViewCell::kEditingControlWidth);

    // A tap on the row's body does nothing; on the control it opens the
    // button; a tap anywhere else closes it without deleting.
    s.driver.Tap(s.Row(2, 200));
    EXPECT_FALSE(s.table->cellForRowAtIndexPath({0, 2})->isShowingDeleteConfirmation());
    s.driver.Tap(s.Row(2, 19));
    EXPECT_TRUE(s.table->cellForRowAtIndexPath({0, 2})->isShowingDeleteConfirmation());
    s.driver.Tap(s.Row(4, 19));
    EXPECT_FALSE(s.table->cellForRowAtIndexPath({0, 2})->isShowingDeleteConfirmation());
    EXPECT_FALSE(s.table->cellForRowAtIndexPath({0, 4})->isShowingDeleteConfirmation());
    // The row that cannot be edited has no control to tap.
    s.driver.Tap(s.Row(0, 19));
    EXPECT_FALSE(s.table->cellForRowAtIndexPath({0, 0})->isShowingDeleteConfirmation());
    EXPECT_TRUE(s.model.events.empty());

    // Control, then the button at the right: the delete of that row.
    s.driver.Tap(s.Row(3, 19));
    TableViewCell* confirming = s.table->cellForRowAtIndexPath({0, 3});
    s.driver.Tap(
        confirming->convertPointToView(confirming->deleteConfirmationRect().Center(), nullptr));
    EXPECT_EQ(s.model.events, (std::vector<std::string>{"delete 0.3"}));
    EXPECT_EQ(s.Shown(), (std::vector<std::string>{"a0", "a1", "a2", "a4", "a5"}));
    for (TableViewCell* cell : s.table->visibleCells())
        EXPECT_FALSE(cell->isShowingDeleteConfirmation());

    // Out of editing mode the controls go and taps select again.
    s.table->setEditing(false, false);
    s.driver.RunTurn();
    EXPECT_EQ(s.table->cellForRowAtIndexPath({0, 2})->editingControl(), Control::kNone);
    s.driver.Tap(s.Row(1, 19));
    EXPECT_EQ(s.model.events.back(), "select 0.1");
}

TEST(TableEditing, RowsMoveByTheirHandlesWhileTheOthersMakeRoom) {
    struct Case {
        int from;
        double by;  // how far the finger moves (points)
        std::vector<std::string> events;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {1, 100, {"move 0.1 0.3"}, {"a0", "a2", "a3", "a1", "a4", "a5", "a6", "a7"}},
        {5, -140, {"move 0.5 0.2"}, {"a0", "a1", "a5", "a2", "a3", "a4", "a6", "a7"}},
        {0, 10, {}, {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7"}},  // not past half
        {6, 5000, {"move 0.6 0.7"}, {"a0", "a1", "a2", "a3", "a4", "a5", "a7", "a6"}},  // held
        {2, -5000, {"move 0.2 0.0"}, {"a2", "a0", "a1", "a3", "a4", "a5", "a6", "a7"}},
    };
    for (const Case& c : cases) {
        TableEditingScene s({8});
        s.table->setEditing(true, false);
        s.driver.RunTurn();
        const Point handle = s.Row(c.from, 375 - TableViewCell::kReorderControlWidth / 2);
        const double top = s.ScreenY({0, c.from});
        s.driver.TouchDown(1, handle);
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            s.driver.AdvanceClock(16);
            s.driver.TouchMove(1, {handle.x, handle.y + c.by * i / steps});
        }
        s.driver.RunTurn();
        EXPECT_EQ(s.table->indexPathForReorderingRow(), (IndexPath{0, c.from}));
        // The content stays; the row follows the finger within its section.
        EXPECT_EQ(s.table->contentOffset().y, 0);
        const double followed = std::clamp(top + c.by, 64.0, 64.0 + 7 * 44);
        EXPECT_DOUBLE_EQ(s.ScreenY({0, c.from}), followed) << c.from << " " << c.by;
        if (c.from == 1 && c.by == 100) {
            // Rows 2 and 3 moved up into the room it left; row 4 stayed.
            EXPECT_EQ(s.ScreenY({0, 2}), 64 + 1 * 44);
            EXPECT_EQ(s.ScreenY({0, 3}), 64 + 2 * 44);
            EXPECT_EQ(s.ScreenY({0, 4}), 64 + 4 * 44);
        }
        s.driver.TouchUp(1, {handle.x, handle.y + c.by});
        s.driver.RunTurn();
        EXPECT_EQ(s.model.events, c.events) << c.from << " " << c.by;
        EXPECT_EQ(s.Shown(), c.order);
        EXPECT_EQ(s.table->indexPathForReorderingRow(), std::nullopt);
    }

    // Held near the bottom edge, the row scrolls the table on, frame by
    // frame, and goes where it is let go.
    {
        TableEditingScene s({40});
        s.table->setEditing(true, false);
        s.driver.RunTurn();
        const Point handle = s.Row(2, 375 - 10);
        const Point nearBottom{handle.x, 64 + 603 - 10};
        s.driver.TouchDown(1, handle);
        s.driver.AdvanceClock(16);
        s.driver.TouchMove(1, nearBottom);
        for (int i = 0; i < 30; ++i) s.driver.AdvanceClock(16);
        const double scrolled = s.table->contentOffset().y;
        EXPECT_GT(scrolled, 100);
        EXPECT_NEAR(s.ScreenY({0, 2}), 64 + 603 - 10 - 22, 1e-9);  // still under the finger
        // Away from the edge it stops.
        s.driver.TouchMove(1, {handle.x, 300});
        for (int i = 0; i < 10; ++i) s.driver.AdvanceClock(16);
        EXPECT_EQ(s.table->contentOffset().y, scrolled);
        s.driver.TouchUp(1, {handle.x, 300});
        s.driver.RunTurn();
        // Its middle, under the finger, has passed the middles of the rows
        // down to this one.
        const int to = int((300 - 64 + scrolled - 22) / 44);
        EXPECT_EQ(s.model.events, (std::vector<std::string>{"move 0.2 0." + std::to_string(to)}));
        EXPECT_EQ(s.model.rows[0][size_t(to)], "a2");
    }

    // A drag that starts on a row's body scrolls; out of editing mode the
    // handles are gone.
    TableEditingScene s({40});
    s.table->setEditing(true, false);
    s.driver.RunTurn();
    s.driver.Drag(s.Row(5, 200), s.Row(1, 200));
    EXPECT_GT(s.table->contentOffset().y, 100);
    EXPECT_TRUE(s.model.events.empty());
    s.table->setEditing(false, false);
    s.table->setContentOffset({0, 0});
    s.driver.RunTurn();
    EXPECT_FALSE(s.table->cellForRowAtIndexPath({0, 1})->showsReorderControl());
}

TEST(TableEditing, MultipleSelectionChecksRowsByTaps) {
    TableEditingScene s({10});
    s.table->setAllowsMultipleSelectionDuringEditing(true);
    s.table->setEditing(true, false);
    s.driver.RunTurn();
    EXPECT_EQ(s.table->cellForRowAtIndexPath({0, 1})->editingControl(),
              TableViewCell::EditingControl::kCheckmark);
    for (int row : {1, 3, 5, 3, 8}) s.driver.Tap(s.Row(row, 200));
    EXPECT_EQ(s.model.events, (std::vector<std::string>{"select 0.1", "select 0.3", "select 0.5",
                                                        "deselect 0.3", "select 0.8"}));
    EXPECT_EQ(s.table->indexPathsForSelectedRows(),
              (std::vector<IndexPath>{{0, 1}, {0, 5}, {0, 8}}));
    for (IndexPath ip : s.table->indexPathsForVisibleRows())
        EXPECT_EQ(s.table->cellForRowAtIndexPath(ip)->isSelected(),
                  ip.row == 1 || ip.row == 5 || ip.row == 8)
            << ip.row;
    // The checks follow their rows when one above goes, and a moved row
    // keeps its check.
    s.model.rows[0].erase(s.model.rows[0].begin());
    s.table->deleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::kNone);
    EXPECT_EQ(s.table->indexPathsForSelectedRows(),
              (std::vector<IndexPath>{{0, 0}, {0, 4}, {0, 7}}));
    s.driver.RunTurn();
    const Point handle = s.Row(0, 375 - 10);
    s.driver.Drag(handle, {handle.x, handle.y + 44 * 2 + 10});
    EXPECT_EQ(s.model.events.back(), "move 0.0 0.2");
    EXPECT_EQ(s.table->indexPathsForSelectedRows(),
              (std::vector<IndexPath>{{0, 2}, {0, 4}, {0, 7}}));
    // Leaving editing mode forgets the checks.
    s.table->setEditing(false, false);
    EXPECT_TRUE(s.table->indexPathsForSelectedRows().empty());
}

TEST(TableEditing, SectionHeadersPinUntilTheNextPushesThemUp) {
    TableEditingScene s({5, 5, 5});
    s.model.titled = true;
    s.table->reloadData();
    s.driver.RunTurn();
    // Each section: a 22-point header and 220 points of rows.
    auto headerY = [&](const std::string& title) {
        View* label = s.driver.FindByText(title);
        return label ? label->superview()->convertPointToView({0, 0}, nullptr).y : -1;
    };
    struct Case {
        double offset;
        double section0, section1;  // on the screen; -1: not shown
    };
    const Case cases[] = {
        {0, 64, 64 + 242},       {100, 64, 64 + 142},  // pinned at the top
        {230, 64 - 10, 64 + 12},                       // pushed up by the next
        {242, -1, 64},                                 // gone; the next one at the top
        {300, -1, 64},                                 // pinned
        {480, -1, 64 - 18},                            // section 1 ends at 484
    };
    for (const Case& c : cases) {
        s.table->setContentOffset({0, c.offset});
        s.driver.RunTurn();
        EXPECT_EQ(headerY("Section 0"), c.section0) << c.offset;
        EXPECT_EQ(headerY("Section 1"), c.section1) << c.offset;
    }
    // A tap on a pinned header does not select the row under it.
    s.table->setContentOffset({0, 300});
    s.driver.RunTurn();
    s.driver.Tap({200, 64 + 11});
    EXPECT_TRUE(s.model.events.empty());
    s.driver.Tap({200, 64 + 30});
    EXPECT_EQ(s.model.events, (std::vector<std::string>{"select 1.1"}));  // 242 + 22 + 44 < 330
    // The title stands at the header's inset, as set.
    View* title = s.driver.FindByText("Section 1");
    EXPECT_EQ(title->convertPointToView({0, 0}, nullptr).x, 15);
    s.table->setSectionHeaderInset({0, 40, 0, 0});
    s.driver.RunTurn();
    title = s.driver.FindByText("Section 1");
    EXPECT_EQ(title->convertPointToView({0, 0}, nullptr).x, 40);
}

TEST(TableEditing, SeparatorsAreHairlinesFromTheInset) {
    struct Case {
        double top;
        double scale;
        bool editing;
        TableViewSeparatorStyle style;
    };
    const Case cases[] = {
        {64, 2, false, TableViewSeparatorStyle::kSingleLine},
        {64.25, 3, false, TableViewSeparatorStyle::kSingleLine},
        {20.5, 1, true, TableViewSeparatorStyle::kSingleLine},
        {64, 2, false, TableViewSeparatorStyle::kNone},
    };
    for (const Case& c : cases) {
        TableEditingScene s({30}, Rect(0, c.top, 375, 300), c.scale);
        s.table->setSeparatorStyle(c.style);
        s.table->setEditing(c.editing, false);
        s.table->setContentOffset({0, 3.3});
        s.driver.RunTurn();
        auto rec = s.driver.Record();
        int lines = 0;
        for (const DrawCall* call : rec->CallsOf(DrawCall::Kind::kFillRect)) {
            if (call->state.fillColor != TableView::DefaultSeparatorColor()) continue;
            ++lines;
            const Rect r = call->rect;
            EXPECT_NEAR(r.height() * c.scale, 1, 1e-9);
            EXPECT_NEAR(r.MinY() * c.scale, std::round(r.MinY() * c.scale), 1e-6) << r.MinY();
            EXPECT_EQ(r.MinX(), 15 + (c.editing ? TableViewCell::kEditingControlWidth : 0));
            EXPECT_EQ(r.MaxX(), 375);
        }
        if (c.style == TableViewSeparatorStyle::kNone)
            EXPECT_EQ(lines, 0);
        else
            EXPECT_GE(lines, 300 / 44);
    }
}

}  // namespace

namespace {

// With selection during editing on, a tap on a row's body selects it while
// the table edits (the rows show no controls of the table's own); off, the
// same tap selects nothing.
TEST(TableEditing, SelectionDuringEditingSelectsByTap) {
    for (const bool allows : {false, true}) {
        TableEditingScene s({4});
        s.model.fixedRow = 0;
        s.table->setAllowsSelectionDuringEditing(allows);
        s.table->setEditing(true, false);
        s.driver.RunTurn();
        s.driver.Tap(s.Row(0, 200));
        s.driver.RunTurn();
        EXPECT_EQ(s.model.events, allows ? std::vector<std::string>{"select 0.0"}
                                         : std::vector<std::string>{})
            << allows;
    }
}

}  // namespace
