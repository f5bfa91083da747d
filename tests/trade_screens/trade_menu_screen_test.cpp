// The trade menu's rows, cells and groups: how a layout item becomes grid,
// list, group and spacer rows, the heights they take, the grid's copies of
// its entries, and the collapsible groups' unit views and heads.
#include "trade_menu_screen.h"

#include <cmath>

#include "frame_theme.h"
#include "page_style.h"
#include "trade_menu_fixture.h"
#include "ui/button.h"
#include "ui/label.h"

namespace {

using namespace trademenutest;
using Kind = trade::MenuCellInfo::Kind;

std::vector<ZavItemPtr> Entries(size_t n, const std::string& templ = "") {
    std::vector<ZavItemPtr> entries;
    for (size_t i = 0; i < n; ++i)
        entries.push_back(Item(templ, "E" + std::to_string(i), "项目" + std::to_string(i), "JyURL",
                               "jyhtml/p" + std::to_string(i) + ".html"));
    return entries;
}

class TradeMenuScreenTest : public TradeMenuTest {
protected:
    std::shared_ptr<trade::TradeMenuScreen> Menu(ZavItemPtr item, uint64_t host = 0) {
        auto menu = std::make_shared<trade::TradeMenuScreen>(Services(), std::move(item), host);
        menu->setTabRootVC(menu);
        return menu;
    }
    static std::vector<uint64_t> Kinds(const trade::TradeMenuScreen& menu) {
        std::vector<uint64_t> kinds;
        for (const auto& row : menu.rows()) kinds.push_back(row.type);
        return kinds;
    }
};

TEST_F(TradeMenuScreenTest, RowsFollowTheChildrenTemplatesAndRunParams) {
    struct Case {
        const char* what;
        std::vector<ZavItemPtr> children;
        std::vector<uint64_t> kinds;
        uint64_t gridColumns;  // of the first row, when it is a grid
    };
    const Case cases[] = {
        {"grid with ColNum 3",
         {Item("Grid", "G", "", "", "", "ColNum:3", Entries(7))},
         {Kind::kGrid},
         3},
        {"grid without RunParam",
         {Item("Grid", "G", "", "", "", "", Entries(7))},
         {Kind::kGrid},
         4},
        {"grid with other keys",
         {Item("Grid", "G", "", "", "", "a:1;b:2", Entries(2))},
         {Kind::kGrid},
         4},
        {"grid with a column count of 0",
         {Item("Grid", "G", "", "", "", "ColNum:0", Entries(2))},
         {Kind::kGrid},
         4},
        {"titled list",
         {Item("ListView", "L", "组", "", "", "ShowTitle:1", Entries(2))},
         {Kind::kGroupTitle, Kind::kList, Kind::kList},
         0},
        {"untitled list",
         {Item("ListView", "L", "组", "", "", "ShowTitle:0", Entries(1))},
         {Kind::kList, Kind::kSpacer},
         0},
        {"list without the key",
         {Item("ListView", "L", "组", "", "", "", Entries(1))},
         {Kind::kList, Kind::kSpacer},
         0},
        {"negative ShowTitle",
         {Item("ListView", "L", "组", "", "", "ShowTitle:-1", Entries(1))},
         {Kind::kList},
         0},
        {"other templates skipped", {Item("Banner", "B", ""), Item("ViewLayout", "V", "")}, {}, 0},
        {"groups start folded",
         {Item("ListView", "L", "", "", "", "",
               {Item("ChildGridView", "C1", "查询", "", "", "", Entries(2)), Entries(1)[0]})},
         {Kind::kHead, Kind::kList, Kind::kSpacer},
         0},
    };
    for (const Case& c : cases) {
        auto menu = Menu(Item("Trade.Stock", "Trade.Stock", "", "", "", "", c.children));
        EXPECT_EQ(Kinds(*menu), c.kinds) << c.what;
        if (!c.kinds.empty() && c.kinds[0] == Kind::kGrid) {
            EXPECT_EQ(menu->rows()[0].colNum, c.gridColumns) << c.what;
        }
    }
}

TEST_F(TradeMenuScreenTest, HeightsAndDividersFollowTheSizeSet) {
    auto menu = Menu(Item("Trade.Stock", "T", "", "", "", "",
                          {Item("Grid", "G", "", "", "", "ColNum:3", Entries(7)),
                           Item("ListView", "L", "", "", "", "", Entries(1))}));
    ShowInNavigation(menu);
    ui::TableView& table = *menu->table();
    const double gridH = shell::SetSize("TradeGrid", "Height");
    EXPECT_DOUBLE_EQ(menu->heightForRowAtIndexPath(table, {0, 0}), 3 * gridH)
        << "7 entries, 3 a line";
    EXPECT_DOUBLE_EQ(menu->heightForRowAtIndexPath(table, {0, 1}),
                     shell::SetSize("TradeHome", "Height"));
    EXPECT_DOUBLE_EQ(menu->heightForRowAtIndexPath(table, {0, 2}),
                     shell::SetSize("TradeHome", "Space"));
    EXPECT_DOUBLE_EQ(trade::TradeMenuScreen::DividerLine(414), 0.25);
    EXPECT_DOUBLE_EQ(trade::TradeMenuScreen::DividerLine(414.6), 0.25);
    EXPECT_DOUBLE_EQ(trade::TradeMenuScreen::DividerLine(375), 0.5);
}

TEST_F(TradeMenuScreenTest, GridHandsOnCopiesWithoutTemplateWhileListRowsKeepTheItem) {
    ZavItemPtr nested = Item("ViewLayout", "Nested", "更多", "JyURL", "jyhtml/more.html", "k:v",
                             {Item("Grid", "G2", "", "", "", "", Entries(1))});
    auto menu = Menu(Item("Trade.Stock", "T", "", "", "", "",
                          {Item("Grid", "G", "", "", "", "", {nested}),
                           Item("ListView", "L", "", "", "", "", {nested})}));
    AddAccount(0);
    auto nav = ShowInNavigation(menu);
    auto* grid = dynamic_cast<trade::MenuGridCell*>(menu->table()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->entries().size(), 1u);
    const ZavItemPtr& copy = grid->entries()[0];
    EXPECT_NE(copy.get(), nested.get());
    EXPECT_EQ(copy->templateName, "");
    EXPECT_EQ(copy->itemID, "Nested");
    EXPECT_EQ(copy->preParam, "k:v");
    EXPECT_TRUE(copy->childItems.empty());

    // Tapped in the grid it acts by its type: a trade page.
    ui::View* button = grid->contentView().viewWithTag(trade::kTradeEntryTagBase);
    ASSERT_NE(button, nullptr);
    m_driver.Tap(*button);
    ASSERT_NE(Top(*nav), nullptr);
    EXPECT_EQ(Top(*nav)->title(), "更多") << "the page is titled with the entry";
    EXPECT_EQ(MadeKeys(), std::vector<std::string>{trade::kTradeWebPageScreenKey});
    nav->popViewControllerAnimated(false);
    m_driver.RunTurn();

    // Selected as a list row it opens a nested menu.
    menu->didSelectRowAtIndexPath(*menu->table(), {0, 1});
    auto* pushed = dynamic_cast<trade::TradeMenuScreen*>(Top(*nav));
    ASSERT_NE(pushed, nullptr);
    EXPECT_TRUE(pushed->ispushedVC());
    EXPECT_EQ(pushed->tabRootVC().get(), pushed);
    EXPECT_EQ(pushed->rows().size(), 1u);
}

TEST_F(TradeMenuScreenTest, GroupHeadsOpenAndCloseTheirUnitRow) {
    auto menu = Menu(Item("Trade.Stock", "T", "", "", "", "",
                          {Item("ListView", "L", "", "", "", "ShowTitle:1",
                                {Item("ChildGridView", "C1", "查询", "", "", "", Entries(5)),
                                 Item("ChildGridView", "C2", "资金", "", "", "", Entries(2))})}));
    ShowInNavigation(menu);
    ui::TableView& table = *menu->table();
    ASSERT_EQ(Kinds(*menu), (std::vector<uint64_t>{Kind::kGroupTitle, Kind::kHead, Kind::kHead}));
    trade::MenuUnitView* unit = menu->unitView("C1");
    ASSERT_NE(unit, nullptr);

    menu->didSelectRowAtIndexPath(table, {0, 1});
    EXPECT_EQ(Kinds(*menu),
              (std::vector<uint64_t>{Kind::kGroupTitle, Kind::kHead, Kind::kUnit, Kind::kHead}));
    EXPECT_EQ(table.numberOfRowsInSection(0), 4);
    EXPECT_DOUBLE_EQ(menu->heightForRowAtIndexPath(table, {0, 2}), unit->GetViewHight());
    m_driver.RunTurn();
    auto* head = dynamic_cast<trade::MenuUnitHeadCell*>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->isOpen());
    ASSERT_NE(table.cellForRowAtIndexPath({0, 2}), nullptr);
    EXPECT_EQ(unit->superview(), &table.cellForRowAtIndexPath({0, 2})->contentView());

    // A second group opens beside the first.
    menu->didSelectRowAtIndexPath(table, {0, 3});
    EXPECT_EQ(Kinds(*menu), (std::vector<uint64_t>{Kind::kGroupTitle, Kind::kHead, Kind::kUnit,
                                                   Kind::kHead, Kind::kUnit}));
    // Closing removes exactly its row; reopening shows the same unit view.
    menu->didSelectRowAtIndexPath(table, {0, 1});
    EXPECT_EQ(Kinds(*menu),
              (std::vector<uint64_t>{Kind::kGroupTitle, Kind::kHead, Kind::kHead, Kind::kUnit}));
    menu->didSelectRowAtIndexPath(table, {0, 1});
    m_driver.RunTurn();
    EXPECT_EQ(menu->unitView("C1"), unit);
    EXPECT_EQ(unit->superview(), &table.cellForRowAtIndexPath({0, 2})->contentView());
}

TEST_F(TradeMenuScreenTest, UnitViewLinesAreAsHighAsTheirTallestTitle) {
    // Five entries, three a line: two lines, every button of a line as high
    // as the line, each label centred in its button.
    std::vector<ZavItemPtr> entries = Entries(5);
    entries[1]->title = "一个很长很长很长很长很长很长很长很长很长很长的标题";
    trade::MenuUnitView unit(ui::Rect(0, 0, shell::MainScreenWidth(), 0), &m_locator,
                             Item("ChildGridView", "C", "", "", "", "", entries));
    ASSERT_EQ(unit.columns(), 3u);
    ASSERT_EQ(unit.lineHeights().size(), 2u);
    EXPECT_GT(unit.lineHeights()[0], unit.lineHeights()[1]) << "the long title wraps";
    const uint64_t first = uint64_t(double(unit.lineHeights()[0]) + 20);
    EXPECT_DOUBLE_EQ(unit.GetViewHight(),
                     double(uint64_t(double(unit.lineHeights()[1]) + 20 + double(first))));
    const double width = shell::MainScreenWidth() / 3;
    for (int i = 0; i < 5; ++i) {
        ui::View* button = unit.viewWithTag(trade::kTradeEntryTagBase + i);
        ASSERT_NE(button, nullptr) << i;
        const double lineH = double(unit.lineHeights()[size_t(i / 3)]) + 20;
        EXPECT_DOUBLE_EQ(button->frame().size.height, lineH) << i;
        const double xs[] = {0, std::floor(width), std::floor(std::floor(width) + width)};
        EXPECT_DOUBLE_EQ(button->frame().origin.x, xs[i % 3]) << i;
        ASSERT_EQ(button->subviews().size(), 1u);
        const ui::Rect label = button->subviews()[0]->frame();
        EXPECT_NEAR(label.origin.y, (lineH - label.size.height) / 2, 1e-9) << i;
    }
    EXPECT_DOUBLE_EQ(unit.viewWithTag(trade::kTradeEntryTagBase + 3)->frame().origin.y,
                     double(first));

    struct Case {
        const char* runParam;
        uint64_t columns;
    };
    for (const Case& c :
         {Case{"ColNum:2", 2}, Case{"ColNum:2:9", 3}, Case{"ColNum:2:9;ColNum:4", 4},
          Case{"ColNum:-1", 3}, Case{"ColNum:x", 3}}) {
        trade::MenuUnitView other(ui::Rect(), &m_locator,
                                  Item("ChildGridView", "C", "", "", "", c.runParam, Entries(5)));
        EXPECT_EQ(other.columns(), c.columns) << c.runParam;
    }
}

TEST_F(TradeMenuScreenTest, UnitTapHandsTheGroupsOwnChildAndHeadArrowTurns) {
    struct Recorder : trade::TradeUnitDelegate {
        void OnTradeItemClick(const ZavItemPtr& item) override { tapped.push_back(item); }
        std::vector<ZavItemPtr> tapped;
    } recorder;
    std::vector<ZavItemPtr> entries = Entries(2, "ViewLayout");
    entries[0]->childItems = Entries(1);
    auto unit = std::make_shared<trade::MenuUnitView>(
        ui::Rect(0, 0, 375, 0), &m_locator, Item("ChildGridView", "C", "", "", "", "", entries));
    unit->setUnitDelgate(&recorder);
    unit->btnClick(trade::kTradeEntryTagBase);
    unit->btnClick(trade::kTradeEntryTagBase + 7);  // no such entry
    ASSERT_EQ(recorder.tapped.size(), 1u);
    EXPECT_EQ(recorder.tapped[0].get(), entries[0].get()) << "the item itself, template and all";

    trade::MenuUnitHeadCell head("CellHead", &m_locator);
    EXPECT_FALSE(head.isOpen());
    EXPECT_EQ(head.arrow()->transform(),
              ui::AffineTransform::Rotation(trade::MenuUnitHeadCell::kClosedAngle));
    head.setIsOpen(true);
    EXPECT_TRUE(head.arrow()->transform().IsIdentity());
    head.setIsOpen(false);
    EXPECT_EQ(head.arrow()->transform(),
              ui::AffineTransform::Rotation(trade::MenuUnitHeadCell::kClosedAngle));
}

}  // namespace
