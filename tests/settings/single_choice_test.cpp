// The single-choice lists opened from the settings tab: each opens with the
// current value marked, a tap on another row moves the mark and applies the
// choice to the running client (rise/fall colours, traditional display and
// the list's own texts, the skin), and a tap on the marked row does nothing.
#include "colour_info.h"
#include "sel_table_view_controller.h"
#include "settings_fixture.h"
#include "ui/cell_accessory.h"
#include "zav_util.h"

namespace settingstest {
namespace {

using settings::SelTableViewController;

class SingleChoiceTest : public SettingsTest {
protected:
    SelTableViewController* Open(const std::string& rowTitle) {
        OpenFromMoreTab(rowTitle);
        return TopAs<SelTableViewController>();
    }
    // The rows' texts and the marked row as the user sees them.
    std::vector<std::string> Rows(SelTableViewController& list) {
        std::vector<std::string> rows;
        for (int r = 0; r < list.table()->numberOfRowsInSection(0); ++r) {
            ui::TableViewCell* cell = list.table()->cellForRowAtIndexPath({0, r});
            if (!cell) continue;
            const bool marked = ui::CellAccessoryOf(*cell) == ui::CellAccessoryType::kCheckmark;
            rows.push_back(cell->textLabel().text() + (marked ? " ✓" : ""));
        }
        return rows;
    }
    int RiseFall() { return locator().GetColorInfo()->breverse_redgreen(); }
    // The skin as the frame switches it (0 white, 1 black).
    void SetSkin(uint32_t scheme) {
        frame()->changeScheme(scheme);
        Settle();
    }
};

TEST_F(SingleChoiceTest, RiseFallColoursAreMarkedAndChosen) {
    SelTableViewController* list = Open("涨跌颜色");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), "涨跌颜色");
    EXPECT_EQ(list->type(), 1000u);
    EXPECT_EQ(Rows(*list), (std::vector<std::string>{"涨红跌绿 ✓", "涨绿跌红"}));
    TapText("涨绿跌红");
    EXPECT_EQ(RiseFall(), 1);
    EXPECT_EQ(Rows(*list), (std::vector<std::string>{"涨红跌绿", "涨绿跌红 ✓"}));
    // The list stays open; the settings page shows the new value on return.
    EXPECT_EQ(TopAs<SelTableViewController>(), list);
    Back();
    EXPECT_NE(m_driver.FindByText("涨绿跌红"), nullptr);
    // Opened again: the current value is marked.
    list = Open("涨跌颜色");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Rows(*list), (std::vector<std::string>{"涨红跌绿", "涨绿跌红 ✓"}));
}

TEST_F(SingleChoiceTest, TheMarkedRowAnswersNothing) {
    SelTableViewController* list = Open("涨跌颜色");
    ASSERT_NE(list, nullptr);
    int told = 0;
    list->setChoice([&told](uint64_t, uint64_t) { ++told; });
    TapText("涨红跌绿");
    EXPECT_EQ(told, 0);
    // With no row marked the first tap marks and reports.
    list->setSelected(SelTableViewController::kNotFound);
    list->table()->reloadData();
    Settle();
    TapText("涨红跌绿");
    EXPECT_EQ(told, 1);
    EXPECT_EQ(Rows(*list), (std::vector<std::string>{"涨红跌绿 ✓", "涨绿跌红"}));
}

TEST_F(SingleChoiceTest, TraditionalDisplayConvertsTheListAtOnce) {
    SelTableViewController* list = Open("语言设置");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Rows(*list), (std::vector<std::string>{"简体 ✓", "繁体"}));
    TapText("繁体");
    EXPECT_TRUE(core::ZavUtil::GetFTFlag());
    EXPECT_EQ(list->title(), "語言設置");
    EXPECT_EQ(Rows(*list), (std::vector<std::string>{"簡體", "繁體 ✓"}));
    TapText("簡體");
    EXPECT_FALSE(core::ZavUtil::GetFTFlag());
    EXPECT_EQ(list->title(), "语言设置");
}

TEST_F(SingleChoiceTest, SkinChoiceSwitchesTheClientsSkin) {
    SetSkin(0);
    SelTableViewController* list = Open("换肤设置");
    ASSERT_NE(list, nullptr);
    // White now: "圣洁白" is marked.
    EXPECT_EQ(Rows(*list), (std::vector<std::string>{"经典黑", "圣洁白 ✓"}));
    const ui::Color white = list->backButton()->backgroundColor();
    TapText("经典黑");
    EXPECT_EQ(core::ZavUtil::GetSkinScheme(), 1u);
    EXPECT_EQ(locator().GetColorStyle(), 1);
    EXPECT_EQ(Rows(*list), (std::vector<std::string>{"经典黑 ✓", "圣洁白"}));
    // The open list's back button takes the black skin's bar colour.
    EXPECT_FALSE(list->backButton()->backgroundColor() == white);
    TapText("圣洁白");
    EXPECT_EQ(core::ZavUtil::GetSkinScheme(), 0u);
    EXPECT_TRUE(list->backButton()->backgroundColor() == white);
}

}  // namespace
}  // namespace settingstest
