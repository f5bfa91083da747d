// The column editor on a navigation stack: grid heights, edit mode, the
// minimum of shown columns, removing and adding back columns (also two
// removals in quick succession), reordering by long press and drag, and
// the two lists handed back when the user leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "column_editor.h"
#include "frame_theme.h"
#include "frame_fixture.h"
#include "ui/navigation_controller.h"

namespace {

using shell::EditViewController;
using Titles = std::vector<std::string>;

class ColumnEditorTest : public FrameScreenTest {
protected:
    // Pushes an editor with the lists onto a navigation stack, as the
    // router does.
    std::shared_ptr<EditViewController> Open(Titles shown, std::optional<Titles> hidden,
                                             int32_t minimum = 0) {
        auto editor = std::make_shared<EditViewController>(m_locator);
        editor->setShowItemsList(std::move(shown));
        editor->setHideItemsList(std::move(hidden));
        editor->setRetainItemsNum(minimum);
        editor->setSortCompleteCallBack([this](const Titles& s, const Titles& h) {
            ++m_completions;
            m_shown = s;
            m_hidden = h;
        });
        m_nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        ui::ViewController::SetRootViewController(m_driver, m_nav);
        m_driver.RunTurn();
        m_nav->pushViewController(editor, false);
        m_driver.AdvanceClock(500);
        return editor;
    }
    static Titles TitlesOf(ui::View* grid, int base) {
        Titles titles(grid->subviews().size());
        for (const auto& tile : grid->subviews()) {
            const size_t i = size_t(tile->tag() - base);
            if (i < titles.size()) titles[i] = static_cast<ui::Button&>(*tile).currentTitle();
        }
        return titles;
    }
    ui::View* Tile(EditViewController& e, int tag) {
        ui::View* grid = tag >= shell::kHiddenTileTag ? e.hiddenGrid() : e.shownGrid();
        for (const auto& tile : grid->subviews())
            if (tile->tag() == tag) return tile.get();
        return nullptr;
    }
    // Runs both stages of a removal or add-back and the table's reload.
    void Settle() {
        for (int i = 0; i < 4; ++i) m_driver.AdvanceClock(300);
    }

    std::shared_ptr<ui::NavigationController> m_nav;
    int m_completions = 0;
    Titles m_shown, m_hidden;
};

TEST_F(ColumnEditorTest, GridHeightsFollowTheListSizes) {
    const struct {
        size_t shown, hidden;
        double shownHeight, hiddenHeight;
    } cases[] = {{4, 0, 60, 0}, {5, 5, 110, 100}, {0, 4, 10, 50}};
    for (const auto& c : cases) {
        Titles shown, hidden;
        for (size_t i = 0; i < c.shown; ++i) shown.push_back("S" + std::to_string(i));
        for (size_t i = 0; i < c.hidden; ++i) hidden.push_back("H" + std::to_string(i));
        auto editor = Open(shown, hidden);
        EXPECT_EQ(editor->shownGridHeight(), c.shownHeight) << c.shown;
        EXPECT_EQ(editor->hiddenGridHeight(), c.hiddenHeight) << c.hidden;
        ASSERT_NE(editor->shownGrid(), nullptr);
        EXPECT_EQ(TitlesOf(editor->shownGrid(), shell::kShownTileTag), shown);
        EXPECT_EQ(TitlesOf(editor->hiddenGrid(), shell::kHiddenTileTag), hidden);
    }
}

TEST_F(ColumnEditorTest, TilesSitInFourColumnsOfTheScreenWidth) {
    auto editor = Open({"A", "B", "C", "D", "E"}, std::nullopt);
    const double w = (375.0 - 50) / 4;
    const struct {
        int tag;
        double x, y;
    } cases[] = {
        {100, 10, 10}, {101, 10 + w + 10, 10}, {103, 10 + 3 * (w + 10), 10}, {104, 10, 60}};
    for (const auto& c : cases) {
        ui::View* tile = Tile(*editor, c.tag);
        ASSERT_NE(tile, nullptr) << c.tag;
        EXPECT_EQ(tile->frame(), ui::Rect(c.x, c.y, w, 35)) << c.tag;
    }
    EXPECT_TRUE(editor->workingHidden().empty());
}

TEST_F(ColumnEditorTest, MinimumKeepsColumnsAndShowsTheAlert) {
    auto editor = Open({"A", "B", "C", "D"}, Titles{"E"}, 4);
    // Outside edit mode a tap on a tile already meets the minimum test.
    m_driver.Tap(*Tile(*editor, 101));
    ui::AlertView* alert = ui::AlertView::Showing();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "删除失败，请至少保留4个栏目!");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    alert->dismissWithClickedButtonIndex(0, false);
    m_driver.AdvanceClock(1000);

    m_driver.Tap(*editor->editButton());
    ui::View* badge = Tile(*editor, 102)->viewWithTag(shell::kDeleteBadgeTag);
    editor->deleteAlbum(*badge);
    Settle();
    EXPECT_NE(ui::AlertView::Showing(), nullptr);
    EXPECT_EQ(editor->workingShown(), (Titles{"A", "B", "C", "D"}));
    EXPECT_EQ(editor->workingHidden(), Titles{"E"});
}

TEST_F(ColumnEditorTest, RemovedColumnsGoToTheEndAndAddedBackOnesToo) {
    auto editor = Open({"A", "B", "C", "D", "E"}, Titles{"X"});
    // Outside edit mode a tap removes nothing.
    m_driver.Tap(*Tile(*editor, 101));
    Settle();
    EXPECT_EQ(editor->workingShown().size(), 5u);

    m_driver.Tap(*editor->editButton());
    EXPECT_TRUE(editor->isEditing());
    EXPECT_EQ(editor->editButton()->currentTitle(), "完成");
    EXPECT_FALSE(Tile(*editor, 100)->viewWithTag(shell::kDeleteBadgeTag)->isHidden());

    const ui::Point slotOfB = Tile(*editor, 101)->center();
    m_driver.Tap(*Tile(*editor, 101));
    // The later tiles slide at once; the lists change when the slide ends.
    EXPECT_EQ(Tile(*editor, 101)->center(), slotOfB);
    EXPECT_EQ(static_cast<ui::Button*>(Tile(*editor, 101))->currentTitle(), "C");
    Settle();
    EXPECT_EQ(editor->workingShown(), (Titles{"A", "C", "D", "E"}));
    EXPECT_EQ(editor->workingHidden(), (Titles{"X", "B"}));
    EXPECT_EQ(TitlesOf(editor->hiddenGrid(), shell::kHiddenTileTag), (Titles{"X", "B"}));
    EXPECT_EQ(editor->shownGridHeight(), 60);

    // Adding back: to the end of the shown list, with its badge showing in
    // edit mode.
    m_driver.Tap(*Tile(*editor, 200));
    Settle();
    EXPECT_EQ(editor->workingShown(), (Titles{"A", "C", "D", "E", "X"}));
    EXPECT_EQ(editor->workingHidden(), Titles{"B"});
    EXPECT_EQ(TitlesOf(editor->shownGrid(), shell::kShownTileTag), editor->workingShown());
    EXPECT_FALSE(Tile(*editor, 104)->viewWithTag(shell::kDeleteBadgeTag)->isHidden());
    EXPECT_EQ(Tile(*editor, 104)->frame(), editor->TileFrame(4));

    // Removing the last tile moves no other.
    const ui::Point a = Tile(*editor, 100)->center();
    m_driver.Tap(*Tile(*editor, 104));
    Settle();
    EXPECT_EQ(Tile(*editor, 100)->center(), a);
    EXPECT_EQ(editor->workingShown(), (Titles{"A", "C", "D", "E"}));
}

TEST_F(ColumnEditorTest, TwoQuickRemovalsEachRemoveTheirOwnColumn) {
    auto editor = Open({"A", "B", "C", "D", "E"}, Titles{});
    m_driver.Tap(*editor->editButton());
    m_driver.Tap(*Tile(*editor, 102));  // C
    m_driver.Tap(*Tile(*editor, 100));  // A, before C's list change has run
    Settle();
    EXPECT_EQ(editor->workingShown(), (Titles{"B", "D", "E"}));
    EXPECT_EQ(editor->workingHidden(), (Titles{"C", "A"}));
    EXPECT_EQ(TitlesOf(editor->shownGrid(), shell::kShownTileTag), (Titles{"B", "D", "E"}));
    EXPECT_EQ(TitlesOf(editor->hiddenGrid(), shell::kHiddenTileTag), (Titles{"C", "A"}));
}

TEST_F(ColumnEditorTest, ARemovalEndingAfterTheEditorHasGoneChangesNothing) {
    std::weak_ptr<EditViewController> weak;
    {
        auto editor = Open({"A", "B", "C"}, Titles{});
        weak = editor;
        m_driver.Tap(*editor->editButton());
        m_driver.Tap(*Tile(*editor, 100));
        editor->back();
    }
    m_driver.AdvanceClock(500);
    m_nav.reset();
    ui::ViewController::ClearRootViewController(m_driver);
    Settle();
    EXPECT_TRUE(weak.expired());
    // The lists went back as they were when the user left.
    EXPECT_EQ(m_shown, (Titles{"A", "B", "C"}));
}

TEST_F(ColumnEditorTest, QuickRemovalsStopAtTheMinimum) {
    auto editor = Open({"A", "B", "C", "D", "E"}, Titles{}, 4);
    m_driver.Tap(*editor->editButton());
    m_driver.Tap(*Tile(*editor, 100));
    m_driver.Tap(*Tile(*editor, 100));  // would leave three
    EXPECT_NE(ui::AlertView::Showing(), nullptr);
    ui::AlertView::Showing()->dismissWithClickedButtonIndex(0, false);
    Settle();
    EXPECT_EQ(editor->workingShown(), (Titles{"B", "C", "D", "E"}));
}

TEST_F(ColumnEditorTest, LongPressAndDragReordersTheShownColumns) {
    auto editor = Open({"T0", "T1", "T2", "T3", "T4", "T5", "T6"}, Titles{"H"});
    EXPECT_FALSE(editor->isEditing());
    ui::View* dragged = Tile(*editor, 105);
    const ui::Point slot2 = Tile(*editor, 102)->center();
    m_driver.HoldAndDrag(ui::TestDriver::CenterOf(*dragged),
                         ui::TestDriver::CenterOf(*Tile(*editor, 102)), 600);
    // The long press switched edit mode on.
    EXPECT_TRUE(editor->isEditing());
    EXPECT_FALSE(Tile(*editor, 100)->viewWithTag(shell::kDeleteBadgeTag)->isHidden());
    EXPECT_EQ(editor->workingShown(), (Titles{"T0", "T1", "T5", "T2", "T3", "T4", "T6"}));
    m_driver.AdvanceClock(300);
    // Released, the tile settles in slot 2 and the tags follow the order.
    EXPECT_EQ(dragged->tag(), 102);
    EXPECT_EQ(dragged->center(), slot2);
    EXPECT_EQ(dragged->transform(), ui::AffineTransform::Identity());
    EXPECT_EQ(TitlesOf(editor->shownGrid(), shell::kShownTileTag), editor->workingShown());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Tile(*editor, 100 + i)->center(), editor->TileFrame(i).Center()) << i;

    // The lists go back to the caller when the user leaves.
    ui::View* back = m_nav->navigationBar().leftCustomView();
    ASSERT_NE(back, nullptr);
    m_driver.Tap(*back);
    m_driver.AdvanceClock(500);
    EXPECT_EQ(m_completions, 1);
    EXPECT_EQ(m_shown, editor->workingShown());
    EXPECT_EQ(m_hidden, Titles{"H"});
    EXPECT_EQ(m_nav->viewControllers().size(), 1u);
}

TEST_F(ColumnEditorTest, LeavingWithoutChangesHandsBackTheSameLists) {
    auto editor = Open({"A", "B"}, std::nullopt);
    EXPECT_TRUE(editor->workingHidden().empty());
    editor->back();
    EXPECT_EQ(m_completions, 1);
    EXPECT_EQ(m_shown, (Titles{"A", "B"}));
    EXPECT_TRUE(m_hidden.empty());
    // The caller's list is untouched.
    EXPECT_EQ(editor->showItemsList(), (Titles{"A", "B"}));
}

TEST_F(ColumnEditorTest, TakesItsColoursFromTheSkin) {
    for (int scheme : {0, 1}) {
        SetScheme(scheme);
        auto editor = Open({"A"}, Titles{"B"});
        const auto colours = m_locator.GetColorInfo();
        ASSERT_TRUE(colours->table_BackColor().has_value());
        EXPECT_EQ(editor->view()->backgroundColor(), shell::ToUiColor(*colours->table_BackColor()));
        EXPECT_EQ(editor->backButton()->backgroundColor(),
                  shell::ToUiColor(colours->stateBar_Color().value_or(core::Colour::Clear())));
        const ui::Color hidden = Tile(*editor, 200)->backgroundColor();
        EXPECT_EQ(hidden, scheme == 0 ? ui::Color::FromBytes(213, 234, 255)
                                      : ui::Color::FromBytes(29, 49, 69));
        auto header = editor->viewForHeaderInSection(*editor->table(), 0);
        EXPECT_EQ(header->backgroundColor(), scheme == 0
                                                 ? ui::Color::FromBytes(241, 245, 249)
                                                 : shell::SchemeColor("SCSCROLL", "BtnbackColor"));
        // The edit button reads in the top bar's text colour, so it shows on
        // the white skin's light bar too; the back picture keeps to its
        // 20-point room whatever the skin picture's size.
        const ui::Color barText = shell::SchemeColor("TOPBAR", "TxtColor");
        EXPECT_EQ(editor->editButton()->titleColorForState(ui::kControlStateNormal), barText);
        EXPECT_EQ(editor->editButton()->titleColorForState(ui::kControlStateSelected), barText);
        if (scheme == 0) {
            EXPECT_NE(barText, ui::Color::White());
        }
        const ui::Rect back = editor->backButton()->imageRect();
        EXPECT_GT(back.width(), 0);
        EXPECT_LE(back.width(), 20);
        EXPECT_LE(back.height(), 20);
        EXPECT_GE(back.MinY(), 10);
        EXPECT_LE(back.MaxX(), 20);
        // The header texts and titles show unchanged.
        auto record = m_driver.Record();
        const auto texts = record->Texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "栏目配置"), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "长按拖动调整排序"), texts.end());
    }
}

}  // namespace
