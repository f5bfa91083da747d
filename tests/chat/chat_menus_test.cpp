// The chat's drop-down menu (rows, heights, the row reported for a tap,
// the spacer included).
#include "chat_test_folders.h"
#include "kw_drop_down_menu_view.h"
#include "ui/test_driver.h"

namespace {

struct Chosen : chat::KwDropDownMenuDelegate {
    std::vector<int64_t> rows;
    void GotoChatPageWithPerson(int64_t row) override { rows.push_back(row); }
};

class ChatMenus : public chattest::ChatFolders {
protected:
    void SetUp() override {
        ChatFolders::SetUp();
        m_root = std::make_shared<ui::View>();
        m_root->setFrame(ui::Rect{{0, 0}, ui::kScreen47Inch});
        m_driver.setRootView(m_root);
    }
    ui::TestDriver m_driver;
    std::shared_ptr<ui::View> m_root;
};

TEST_F(ChatMenus, TheMenuOffersServiceAndAdviserAndReportsTheRowTapped) {
    auto menu = std::make_shared<chat::KwDropDownMenuView>(ui::Rect{{140, 64}, {100, 90}}, nullptr);
    Chosen chosen;
    menu->setDelegate(&chosen);
    m_root->addSubview(menu);
    m_driver.RunTurn();
    EXPECT_DOUBLE_EQ(menu->cellHeight(), 40);
    ASSERT_NE(m_driver.FindByText("客服"), nullptr);
    ASSERT_NE(m_driver.FindByText("投顾"), nullptr);
    // Spacer 10 points, then two rows of 40.
    for (const auto& [y, row] :
         {std::pair{64 + 5.0, 0}, std::pair{64 + 30.0, 1}, std::pair{64 + 70.0, 2}}) {
        m_driver.Tap({190, y});
        m_driver.AdvanceClock(300);
        ASSERT_FALSE(chosen.rows.empty());
        EXPECT_EQ(chosen.rows.back(), row) << y;
    }
    EXPECT_EQ(chosen.rows.size(), 3u);
}

}  // namespace
