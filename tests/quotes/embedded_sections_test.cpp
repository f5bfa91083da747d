// The stock page's information sections take the heights their views ask
// for: a quote grid by its rows, a native view by its group, a web page by
// its own report, which also sizes the section's other views.
#include "embedded_views.h"

#include <gtest/gtest.h>

namespace {

using quotes::EmbeddedSections;

core::EZavSegDict Tab(std::shared_ptr<ui::View> view, bool native, bool grid) {
    core::EZavSegDict e;
    e.boemaction = native;
    e.bcfgflag = grid;
    e.poemview = std::move(view);
    return e;
}

class EmbeddedSectionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int g = 2; g <= 4; ++g) sections.group(g)->height = 100 * g;
    }
    int reloads = 0;
    EmbeddedSections sections{[this] { ++reloads; }, 30};
};

TEST_F(EmbeddedSectionsTest, GridRowsSetTheirSectionsHeight) {
    auto grid = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 10});
    auto stray = std::make_shared<ui::View>(ui::Rect{});
    sections.group(3)->entries = {Tab(stray, true, false), Tab(grid, false, true)};
    const struct {
        int rows;
        double height;
    } cases[] = {{0, 30}, {1, 30}, {2, 32}, {10, 9 * 30 + 2}};
    for (const auto& c : cases) {
        sections.ResizeTable(c.rows, grid.get());
        EXPECT_EQ(sections.group(3)->height, c.height) << c.rows;
    }
    EXPECT_EQ(sections.group(2)->height, 200);
    EXPECT_EQ(sections.group(4)->height, 400);
    // A view of no group (or a native view taken for a grid) changes no
    // height; the table still reloads.
    sections.ResizeTable(5, stray.get());
    EXPECT_EQ(sections.group(3)->height, 9 * 30 + 2);
    EXPECT_EQ(reloads, 5);
}

TEST_F(EmbeddedSectionsTest, NativeViewsTakeTheirGroupsHeight) {
    auto hidden = std::make_shared<ui::View>(ui::Rect{0, 5, 375, 40});
    hidden->setAlpha(0);
    auto shown = std::make_shared<ui::View>(ui::Rect{0, 5, 375, 40});
    auto second = std::make_shared<ui::View>(ui::Rect{0, 5, 375, 40});
    sections.group(2)->entries = {Tab(hidden, true, false), Tab(shown, true, false),
                                  Tab(second, true, false)};
    sections.ResizeOemViewHeight(2, 250);
    EXPECT_EQ(sections.group(2)->height, 250);
    EXPECT_EQ(shown->frame(), (ui::Rect{0, 5, 375, 250}));
    EXPECT_EQ(hidden->frame().size.height, 40);
    EXPECT_EQ(second->frame().size.height, 40);
    EXPECT_EQ(reloads, 1);
    // No shown native view in group 3: only the height and the reload.
    sections.ResizeOemViewHeight(3, 90);
    EXPECT_EQ(sections.group(3)->height, 90);
    EXPECT_EQ(reloads, 2);
    // No such group: nothing at all.
    for (int g : {0, 1, 5, -2}) sections.ResizeOemViewHeight(g, 10);
    EXPECT_EQ(reloads, 2);
}

TEST_F(EmbeddedSectionsTest, AWebPageSizesItsWholeSection) {
    auto web = std::make_shared<ui::View>(ui::Rect{0, 44, 375, 100});
    auto native = std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10});
    auto grid = std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10});
    auto other = std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10});
    sections.group(3)->web = web;
    sections.group(3)->entries = {Tab(native, true, false), Tab(grid, false, true),
                                  Tab(nullptr, true, false)};
    sections.group(4)->entries = {Tab(other, true, false)};
    sections.OnResize(web.get(), 500);
    const ui::Rect expected{0, 44, 375, 500};
    EXPECT_EQ(web->frame(), expected);
    EXPECT_EQ(native->frame(), expected);
    EXPECT_EQ(grid->frame(), expected);
    EXPECT_EQ(other->frame().size.height, 10);
    EXPECT_EQ(sections.group(3)->height, 500);
    EXPECT_EQ(sections.group(2)->height, 200);
    EXPECT_EQ(sections.group(4)->height, 400);
    // A web view of no section: only the reload.
    sections.OnResize(other.get(), 80);
    EXPECT_EQ(other->frame().size.height, 10);
    EXPECT_EQ(reloads, 2);
}

}  // namespace
