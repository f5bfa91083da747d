// The column menu: styles, the placing of its titles, selection by tap,
// title and index, the marker and the title colours following the pager,
// and its colours taken from the skin's colour sets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "column_menu.h"
#include "frame_fixture.h"
#include "frame_theme.h"
#include "view_helpers.h"

namespace {

using shell::MenuView;
using shell::MenuViewBtn;

// Records what the menu tells its delegate, and which title was selected
// when it did.
class RecordingMenuDelegate : public shell::MenuViewDelegate {
public:
    void MenuViewDelegateWithIndex(MenuView& menu, int32_t index) override {
        events.push_back("choose " + std::to_string(index));
        selectedAtChoice = menu.selectedBtn() ? menu.selectedBtn()->tag() : -1;
    }
    void ClickSelectedDelegateWithIndex(MenuView&, int32_t index) override {
        events.push_back("again " + std::to_string(index));
    }
    std::vector<std::string> events;
    int selectedAtChoice = -2;
};

class ColumnMenuTest : public FrameScreenTest {
protected:
    std::shared_ptr<MenuView> Show(int32_t style, const std::vector<std::string>& titles,
                                   bool dividers, bool autoLayout, double width = 375) {
        auto host = std::make_shared<ui::ViewController>();
        ui::ViewController::SetRootViewController(m_driver, host);
        auto menu = ui::MakeView<MenuView>(style, titles, dividers);
        menu->setBAutoLayout(autoLayout);
        menu->setFrame(ui::Rect(0, 0, width, 36));
        menu->setDelegate(m_delegate);
        host->view()->addSubview(menu);
        m_driver.RunTurn();
        return menu;
    }
    // The natural width of a title in the menu's title font.
    static double TitleWidth(const MenuView& menu, size_t i) {
        const MenuViewBtn& b = *menu.buttons()[i];
        return shell::sizeWithfont(b.titleForState(ui::kControlStateNormal), b.titleFont()).width;
    }

    std::shared_ptr<RecordingMenuDelegate> m_delegate = std::make_shared<RecordingMenuDelegate>();
};

TEST_F(ColumnMenuTest, StylesOutsideOneToThreeAreStyleZero) {
    const struct {
        int32_t asked, got;
    } cases[] = {{4, 0}, {-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(MenuView(c.asked, {"A"}, false).style(), c.got) << c.asked;
}

TEST_F(ColumnMenuTest, PlacesTitlesWithGapsOrSpreadsThem) {
    const std::vector<std::string> titles = {"Alpha", "Bo", "Cee"};
    auto menu = Show(1, titles, false, false);
    const auto& b = menu->buttons();
    ASSERT_EQ(b.size(), 3u);
    ASSERT_LT(menu->calcWidth(), 375);
    EXPECT_DOUBLE_EQ(b[0]->frame().x(), 8);
    EXPECT_DOUBLE_EQ(b[1]->frame().x(), b[0]->frame().x() + b[0]->frame().width() + 8);
    EXPECT_DOUBLE_EQ(menu->MenuScrollView()->contentSize().width,
                     b[2]->frame().x() + b[2]->frame().width() + 8);
    EXPECT_EQ(b[0]->frame().height(), 34);

    // Spread: the gaps become (width - natural width) / (n + 1).
    auto spread = Show(1, titles, false, true);
    const double extra = (375 - spread->calcWidth()) / 4;
    const auto& s = spread->buttons();
    EXPECT_NEAR(s[0]->frame().x(), extra, 1e-9);
    EXPECT_NEAR(s[1]->frame().x(), s[0]->frame().x() + s[0]->frame().width() + extra, 1e-9);

    // With dividers the buttons touch, each widened by the extra width, and
    // every button but the last carries a divider at its right edge.
    auto divided = Show(1, titles, true, true);
    const double extra2 = (375 - divided->calcWidth()) / 4;
    const auto& d = divided->buttons();
    EXPECT_NEAR(d[1]->frame().width(), TitleWidth(*divided, 1) + 24 + extra2, 1e-9);
    EXPECT_NEAR(d[1]->frame().x(), d[0]->frame().x() + d[0]->frame().width(), 1e-9);
    ASSERT_NE(d[0]->middleLine(), nullptr);
    EXPECT_EQ(d[2]->middleLine(), nullptr);
    m_driver.RunTurn();
    const ui::Rect line = d[0]->middleLine()->frame();
    EXPECT_DOUBLE_EQ(line.x() + line.width(), d[0]->bounds().width());
    EXPECT_EQ(line.y(), 10);
    EXPECT_EQ(line.width(), 1);
    // The first layout selects the first title.
    EXPECT_EQ(divided->selectedBtn(), d[0].get());
}

TEST_F(ColumnMenuTest, TapsChooseTitlesAndTheSelectedOneOnlyReportsAgain) {
    auto menu = Show(1, {"One", "Two", "Three"}, false, false);
    const double font = shell::SetSize("SCSCROLL", "Font");
    const double font2 = shell::SetSize("SCSCROLL", "Font2");
    m_driver.Tap(*menu->buttons()[0]);
    EXPECT_EQ(m_delegate->events, std::vector<std::string>{"again 0"});

    m_driver.Tap(*menu->buttons()[2]);
    m_driver.AdvanceClock(400);
    EXPECT_EQ(m_delegate->events.back(), "choose 2");
    // Told before the old title was cleared.
    EXPECT_EQ(m_delegate->selectedAtChoice, 0);
    EXPECT_EQ(menu->selectedBtn(), menu->buttons()[2].get());
    EXPECT_EQ(menu->selecteIndex(), 2u);
    EXPECT_EQ(menu->buttons()[2]->fontSize(), font2);
    EXPECT_EQ(menu->buttons()[0]->fontSize(), font);
    EXPECT_FALSE(menu->buttons()[0]->isSelected());
    // The underline moved under the chosen title.
    EXPECT_DOUBLE_EQ(menu->floodView()->frame().x(), menu->buttons()[2]->frame().x());
    EXPECT_DOUBLE_EQ(menu->floodView()->frame().width(), menu->buttons()[2]->frame().width());
}

TEST_F(ColumnMenuTest, HostSelectionsIgnoreWhatNoTitleCarries) {
    auto menu = Show(1, {"One", "Two", "Three"}, false, false);
    ASSERT_NE(menu->floodView(), nullptr);
    menu->setSelecteIndex(3);  // the marker's index
    menu->setSelecteIndex(99);
    menu->setSelectedIndex("Four");
    EXPECT_TRUE(m_delegate->events.empty());
    EXPECT_EQ(menu->selecteIndex(), 0u);

    menu->setSelectedIndex("Two");
    EXPECT_EQ(m_delegate->events, std::vector<std::string>{"choose 1"});
    EXPECT_EQ(menu->selecteIndex(), 1u);
    menu->setSelecteIndex(1);
    EXPECT_EQ(m_delegate->events.back(), "again 1");
}

TEST_F(ColumnMenuTest, TapAfterTheDelegateIsGoneStillSelects) {
    auto menu = Show(1, {"One", "Two"}, false, false);
    m_delegate.reset();
    m_driver.Tap(*menu->buttons()[1]);
    EXPECT_EQ(menu->selecteIndex(), 1u);
}

TEST_F(ColumnMenuTest, UnderlineFollowsThePagerBetweenTitles) {
    auto menu =
        Show(1, {"First column", "Second column", "Third column", "Fourth column", "Fifth column"},
             false, false);
    ASSERT_GT(menu->MenuScrollView()->contentSize().width, 375);
    const auto& b = menu->buttons();
    const ui::Rect before = menu->floodView()->frame();

    // Exactly on a page: ignored.
    menu->SelectedBtnMoveToCenterWithIndexMoving(2, 2.0);
    EXPECT_EQ(menu->floodView()->frame(), before);
    EXPECT_EQ(menu->selectedBtn(), b[0].get());

    menu->SelectedBtnMoveToCenterWithIndexMoving(2, 2.4);
    const ui::Rect c = b[2]->frame(), n = b[3]->frame();
    EXPECT_NEAR(menu->floodView()->frame().x(), c.x() + 0.4 * (c.width() + 8), 1e-9);
    EXPECT_NEAR(menu->floodView()->frame().width(), c.width() + 0.4 * (n.width() - c.width()),
                1e-9);
    EXPECT_EQ(menu->selectedBtn(), b[2].get());
    menu->SelectedBtnMoveToCenterWithIndexMoving(2, 2.6);
    EXPECT_EQ(menu->selectedBtn(), b[3].get());
    // Following the pager tells the delegate nothing.
    EXPECT_TRUE(m_delegate->events.empty());

    // Coming to rest settles the marker on the nearest title.
    menu->SelectedBtnMoveToCenterWithIndex(3, 3.0);
    m_driver.AdvanceClock(400);
    EXPECT_DOUBLE_EQ(menu->floodView()->frame().x(), b[3]->frame().x());
    EXPECT_EQ(menu->selecteIndex(), 3u);
}

TEST_F(ColumnMenuTest, StyleZeroBlendsColoursAndScalesTheNeighbours) {
    auto menu = Show(0, {"One", "Two", "Three"}, false, false);
    const auto& b = menu->buttons();
    menu->SelectedBtnMoveToCenterWithIndexMoving(1, 1.25);
    EXPECT_NEAR(b[1]->transform().a, 1.15 - 0.15 * 0.25, 1e-9);
    EXPECT_NEAR(b[2]->transform().a, 1.15 - 0.15 * 0.75, 1e-9);
    const ui::Color normal = menu->kNomalColor(), selected = menu->kSelectedColor();
    const ui::Color c = b[1]->titlecolor();
    EXPECT_NEAR(c.r, normal.r + 0.75 * (selected.r - normal.r), 1e-9);
    EXPECT_NEAR(c.g, normal.g + 0.75 * (selected.g - normal.g), 1e-9);
    EXPECT_EQ(b[1]->titleColorForState(ui::kControlStateNormal), c);
}

TEST_F(ColumnMenuTest, ColoursComeFromTheSkinColourSets) {
    for (int scheme : {0, 1}) {
        SetScheme(scheme);
        MenuView menu(1, {"One"}, false);
        const auto& set = core::ZavColorSet::sharedInstance();
        EXPECT_EQ(menu.kNomalColor(), shell::ToUiColor(set.GetColor("SCSCROLL", "BtnTxtColor")));
        EXPECT_EQ(menu.kSelectedColor(),
                  shell::ToUiColor(set.GetColor("SCSCROLL", "BtnTxtColor_Sel", uint64_t(scheme))));
        EXPECT_EQ(menu.kUnderLineColorFlood(),
                  shell::ToUiColor(set.GetColor("SCSCROLL", "UnderlineColor", uint64_t(scheme))));
    }
    SetScheme(0);
    const ui::Color white = MenuView(1, {"One"}, false).kViewBackgroundColor();
    SetScheme(1);
    EXPECT_NE(MenuView(1, {"One"}, false).kViewBackgroundColor(), white);
}

TEST_F(ColumnMenuTest, EndOfScrollNoticeScrollsTheTitleIntoView) {
    auto menu = Show(1,
                     {"First column", "Second column", "Third column", "Fourth column",
                      "Fifth column", "Sixth column"},
                     false, false);
    menu->SelectedBtnMoveToCenterWithIndexMoving(0, 0.5);
    platform::Dictionary info;
    info.Set("index", 5);
    platform::NotificationCenter::Default().Post(menu->ScrollFinishedNoticeName(), {},
                                                 platform::Value(std::move(info)));
    m_driver.AdvanceClock(400);
    const ui::ScrollView& strip = *menu->MenuScrollView();
    // The strip scrolled to its end and no further.
    EXPECT_DOUBLE_EQ(strip.contentOffset().x, strip.contentSize().width - 375);
}

}  // namespace
