// The layout grid page: rows and heights from tables of group
// configurations (a missing or zero column count among them), the buttons'
// places, presses and the tab pages they open on the host's navigation
// stack.
#include "layout_grid_page.h"

#include <cmath>
#include <optional>

#include "screen_fixture.h"
#include "size_set.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"

namespace {

using shell::ZavItemInfo;
using shell::ZavItemPtr;
using shell::ZavViewLayoutController;

ZavItemPtr Item(const std::string& templ, const std::string& id, const std::string& title,
                const std::string& runParam = "", const std::string& runTag = "") {
    auto item = std::make_shared<ZavItemInfo>();
    item->templateName = templ;
    item->itemID = id;
    item->title = title;
    item->preParam = runParam;
    item->runTag = runTag;
    item->image = "delete";
    return item;
}

// A group of n grid items, the item i opening the tool item "StockTool".
ZavItemPtr Group(const std::string& id, int n, const std::string& runParam = "") {
    ZavItemPtr group = Item("Grid", id, "分组" + id, runParam);
    for (int i = 0; i < n; ++i)
        group->childItems.push_back(
            Item("", id + std::to_string(i), "项目" + std::to_string(i), "", "StockTool"));
    return group;
}

class LayoutGridTest : public ScreenTest {
protected:
    double Height() const { return shell::SetSize("HomeData", "Height"); }
    double TitleHeight() const { return shell::SetSize("HomeData", "TitleHeight"); }

    void SetUp() override {
        ScreenTest::SetUp();
        m_fci.emplace();  // the layout file of the unpacked pack
    }

    std::optional<shell::FrameConfigInfo> m_fci;
};

TEST_F(LayoutGridTest, RowsAndHeightsFollowTheGroups) {
    const struct Case {
        const char* name;
        int items;
        const char* runParam;
        unsigned columns;
        int lines;
    } cases[] = {
        {"7 items, no RunParam", 7, "", 4, 2},
        {"ColNum 3, 6 items", 6, "ColNum:3", 3, 2},
        {"ColNum 5, 11 items", 11, "Other:1;ColNum:5", 5, 3},
        {"an entry of three parts is skipped", 5, "ColNum:3:9;ColNum:5;ColNum:2", 5, 1},
        {"RunParam without ColNum", 5, "Other:1", 4, 2},  // 0 columns: four instead
        {"ColNum 0", 3, "ColNum:0", 4, 1},
        {"negative ColNum", 3, "ColNum:-2", 4, 1},
        {"ColNum not a number", 9, "ColNum:many", 4, 3},
        {"no items", 0, "ColNum:3", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZavItemPtr page = Item("ViewLayout", "More", "更多");
        page->childItems.push_back(Group("G", c.items, c.runParam));
        page->childItems.push_back(Item("LocalURL", "Skipped", "跳过"));  // not a group
        ZavViewLayoutController controller(m_locator, *m_fci, page);
        ASSERT_EQ(controller.rows().size(), 2u);
        EXPECT_EQ(controller.rows()[0].type, 2u);
        EXPECT_EQ(controller.rows()[1].type, 0u);
        EXPECT_EQ(controller.rows()[1].colNum, c.columns);
        EXPECT_EQ(controller.rowHeight(controller.rows()[0]), TitleHeight());
        EXPECT_EQ(controller.rowHeight(controller.rows()[1]), c.lines * Height());

        shell::ZavLayoutGridCell cell("CellGrid", m_locator);
        cell.setCellInfo(controller.rows()[1]);
        ASSERT_EQ(cell.items().size(), size_t(c.items));
        for (int i = 0; i < c.items; ++i) {
            ui::View* button = cell.contentView().viewWithTag(10000 + i);
            ASSERT_NE(button, nullptr);
            double y = 0;  // each line starts a whole number of points lower
            for (int line = 0; line < i / int(c.columns); ++line) y = std::floor(y + Height());
            EXPECT_EQ(button->frame().origin.y, y);
            EXPECT_EQ(button->frame().size.width, 375.0 / c.columns);
        }
    }
    // A page without groups has no rows.
    ZavViewLayoutController empty(m_locator, *m_fci, Item("ViewLayout", "Empty", "空"));
    EXPECT_TRUE(empty.rows().empty());
    ZavViewLayoutController none(m_locator, *m_fci, nullptr);
    EXPECT_TRUE(none.rows().empty());
}

TEST_F(LayoutGridTest, ButtonsAdvanceByWholePointsAndDividersThinOnTheWidestPhones) {
    ZavItemPtr page = Item("ViewLayout", "More", "更多");
    page->childItems.push_back(Group("G", 7));
    ZavViewLayoutController controller(m_locator, *m_fci, page);
    shell::ZavLayoutGridCell cell("CellGrid", m_locator);
    cell.setCellInfo(controller.rows()[1]);
    const double xs[] = {0, 93, 186, 279, 0, 93, 186};
    for (int i = 0; i < 7; ++i) {
        ui::View* button = cell.contentView().viewWithTag(10000 + i);
        EXPECT_EQ(button->frame().origin.x, xs[i]) << i;
        EXPECT_EQ(button->frame().size.width, 93.75);
    }
    // The icon and the label inside a button.
    const double icon = shell::SetSize("HomeData", "IconX");
    ui::View* first = cell.contentView().viewWithTag(10000);
    ASSERT_EQ(first->subviews().size(), 2u);
    EXPECT_EQ(first->subviews()[0]->frame(),
              ui::Rect((93.75 - icon) * 0.5, shell::SetSize("HomeData", "Space"), icon, icon));
    auto* label = dynamic_cast<ui::Label*>(first->subviews()[1].get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "项目0");
    EXPECT_EQ(
        label->frame(),
        ui::Rect(0, Height() - shell::SetSize("HomeData", "Space2") - icon / 2, 93.75, icon / 2));
    // A reused cell keeps no buttons of its earlier group.
    ZavItemPtr small = Item("ViewLayout", "Small", "小");
    small->childItems.push_back(Group("S", 2));
    ZavViewLayoutController other(m_locator, *m_fci, small);
    cell.setCellInfo(other.rows()[1]);
    EXPECT_EQ(cell.contentView().subviews().size(), 2u);

    // The title row's closing line: 0.25 thick at 414 points, else 0.5.
    for (const auto& [width, thickness] : {std::pair{414.0, 0.25}, std::pair{375.0, 0.5}}) {
        platform::SetMainScreen({platform::InterfaceIdiom::kPhone, width, 736});
        ui::TableView table(ui::Rect(0, 0, width, 600));
        ui::TableViewCellPtr head = controller.cellForRowAtIndexPath(table, {0, 0});
        const auto& parts = head->contentView().subviews();
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(dynamic_cast<ui::Label&>(*parts[0]).text(), "分组G");
        EXPECT_EQ(parts[1]->frame(),
                  ui::Rect(0, TitleHeight() - thickness - 0.25, width, thickness));
    }
}

TEST_F(LayoutGridTest, PressedItemsOpenTheirToolItemsTabPage) {
    ZavItemPtr page = Item("ViewLayout", "More", "更多");
    ZavItemPtr group = Group("G", 4);
    group->childItems[1]->preParam = "FirstItem:2";
    group->childItems[2]->preParam = "FirstItem:9";
    group->childItems[3]->runTag = "NoSuchTool";
    page->childItems.push_back(group);
    auto controller = std::make_shared<ZavViewLayoutController>(m_locator, *m_fci, page);
    auto nav = std::make_shared<ui::NavigationController>(controller);
    controller->tabRootVC = controller;
    std::vector<platform::Dictionary> routed;
    controller->vcdelegate = [&](const platform::Dictionary& m) { routed.push_back(m); };
    struct Opened {
        std::string tool, initialTitle;
        bool hasRouter;
    };
    std::vector<Opened> opened;
    controller->makeTabPage = [&](const ZavItemPtr& tool, const std::string& initialTitle,
                                  const shell::PushVCHandler& router) {
        opened.push_back({tool->itemID, initialTitle, bool(router)});
        return std::make_shared<ui::ViewController>();
    };
    ui::ViewController::SetRootViewController(m_driver, nav);
    m_driver.RunTurn();

    // The buttons of the grid row, pressed by finger.
    ui::View* buttons[4];
    for (int i = 0; i < 4; ++i) {
        buttons[i] = m_driver.FindByTag(10000 + i);
        ASSERT_NE(buttons[i], nullptr) << i;
    }
    m_driver.Tap(*buttons[0]);
    m_driver.AdvanceClock(1000);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].tool, "StockTool");
    EXPECT_EQ(opened[0].initialTitle, "买入");  // no FirstItem: the first child
    EXPECT_TRUE(opened[0].hasRouter);
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->viewControllers()[1]->title(), m_fci->GetToolItem("StockTool")->title);
    nav->popViewControllerAnimated(false);
    m_driver.RunTurn();

    const std::pair<int, const char*> presses[] = {{1, "撤单"}, {2, ""}};
    for (const auto& [index, title] : presses) {
        controller->OnItemClick(std::make_shared<ZavItemInfo>(*group->childItems[size_t(index)]));
        EXPECT_EQ(opened.back().initialTitle, title) << index;
    }
    // An item naming no tool item opens nothing.
    const size_t before = opened.size();
    m_driver.Tap(*buttons[3]);
    EXPECT_EQ(opened.size(), before);
    // A press past the cell's items reports nothing.
    auto* cell = dynamic_cast<shell::ZavLayoutGridCell*>(buttons[0]->superview()->superview());
    ASSERT_NE(cell, nullptr);
    ui::View stray;
    stray.setTag(10004);
    cell->btnClick(stray);
    stray.setTag(9999);
    cell->btnClick(stray);
    EXPECT_EQ(opened.size(), before);
    EXPECT_TRUE(routed.empty());
}

}  // namespace
