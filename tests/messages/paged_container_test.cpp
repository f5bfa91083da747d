// The paged container over the fake session manager: pages made only when
// their tab comes into view or is tapped, at most four detached pages kept
// (the longest detached dropped first, a dropped tab made anew, a kept one
// shown as the same page), the current and selected tab while paging, and
// the edit controls that exist only for the private-message list.
#include "../shell_screens/screen_fixture.h"
#include "ui/navigation_controller.h"
#include "zav_message_center_table_view_controller.h"
#include "zav_notice_table_view_controller.h"
#include "zt_view_controller.h"

namespace {

using messages::ZavMessageCenterTableViewController;
using messages::ZTViewController;
using Kind = ZTViewController::PageKind;

class PagedContainerTest : public ScreenTest {
protected:
    // Tabs of categories 1 to 6, tab 2 the private messages (3), tab 5 the
    // notice list.
    std::shared_ptr<ZTViewController> Show() {
        auto container = std::make_shared<ZTViewController>(0);
        container->setAppdelegate(&m_locator);
        container->menuTitles = {"A", "B", "私信", "D", "E", "通告"};
        container->titleDic = {{"A", "1"}, {"B", "2"}, {"私信", "3"}, {"D", "4"}, {"E", "5"}};
        m_nav = std::make_shared<ui::NavigationController>(container);
        ui::ViewController::SetRootViewController(m_driver, m_nav);
        m_driver.RunTurn();
        container->loadVC({Kind::kMessageList, Kind::kMessageList, Kind::kMessageList,
                           Kind::kMessageList, Kind::kMessageList, Kind::kNoticeList},
                          container->menuTitles);
        m_driver.RunTurn();
        return container;
    }
    void PageTo(ZTViewController& c, double pages) {
        const double w = c.view()->bounds().width();
        c.detailScrollView()->setContentOffset(ui::Point(pages * w, 0));
        m_driver.RunTurn();
    }
    static int Category(const std::shared_ptr<ui::ViewController>& page) {
        auto* list = dynamic_cast<ZavMessageCenterTableViewController*>(page.get());
        return list ? list->categoryID() : -1;
    }

    std::shared_ptr<ui::NavigationController> m_nav;
};

TEST_F(PagedContainerTest, PagesAreMadeWhenShownAndAtMostFourAreKept) {
    auto c = Show();
    // The first layout makes the first tab's page only.
    EXPECT_EQ(c->pagesMade(), 1u);
    ASSERT_NE(c->DisplayedAt(0), nullptr);
    EXPECT_EQ(Category(c->DisplayedAt(0)), 1);
    EXPECT_EQ(c->DisplayedAt(1), nullptr);

    std::vector<std::shared_ptr<ui::ViewController>> made{c->DisplayedAt(0)};
    for (int tab = 1; tab < 6; ++tab) {
        PageTo(*c, tab);
        ASSERT_NE(c->DisplayedAt(tab), nullptr) << tab;
        made.push_back(c->DisplayedAt(tab));
        // Only the page in view stays attached.
        EXPECT_EQ(c->DisplayedAt(tab - 1), nullptr) << tab;
        EXPECT_LE(c->controllerCache().size(), 4u);
    }
    EXPECT_EQ(c->pagesMade(), 6u);
    EXPECT_NE(dynamic_cast<messages::ZavNoticeTableViewController*>(made[5].get()), nullptr);
    // Five pages were detached: the first went first and was dropped.
    EXPECT_EQ(c->controllerCache().size(), 4u);
    EXPECT_EQ(c->controllerCache().Find(0), nullptr);
    EXPECT_EQ(c->controllerCache().Find(1), made[1]);
    EXPECT_EQ(c->controllerCache().Find(4), made[4]);

    // A kept page comes back as the same page, with its category.
    PageTo(*c, 3);
    EXPECT_EQ(c->DisplayedAt(3), made[3]);
    EXPECT_EQ(c->pagesMade(), 6u);
    // A dropped one is made anew by tapping its title.
    c->MenuViewDelegateWithIndex(*c->menuView(), 0);
    m_driver.RunTurn();
    ASSERT_NE(c->DisplayedAt(0), nullptr);
    EXPECT_NE(c->DisplayedAt(0), made[0]);
    EXPECT_EQ(Category(c->DisplayedAt(0)), 1);
    EXPECT_EQ(c->pagesMade(), 7u);
    EXPECT_EQ(c->selectedIndex(), 0);
}

TEST_F(PagedContainerTest, BetweenTwoPagesTheNearerIsSelected) {
    auto c = Show();
    PageTo(*c, 1.6);
    EXPECT_EQ(c->selectedIndex(), 1);
    // Tabs 1 and 2 both show; the selected page is the one mostly in view.
    ASSERT_NE(c->DisplayedAt(1), nullptr);
    ASSERT_NE(c->DisplayedAt(2), nullptr);
    EXPECT_EQ(c->selectedViewConTroller(), c->DisplayedAt(2).get());
    // The private list is selected: its edit button shows.
    EXPECT_FALSE(c->rightButton()->isHidden());
}

TEST_F(PagedContainerTest, EditControlsFollowThePrivateList) {
    auto c = Show();
    EXPECT_TRUE(c->rightButton()->isHidden());
    c->MenuViewDelegateWithIndex(*c->menuView(), 2);
    m_driver.RunTurn();
    auto privates =
        std::dynamic_pointer_cast<ZavMessageCenterTableViewController>(c->DisplayedAt(2));
    ASSERT_NE(privates, nullptr);
    // Two private messages arrive.
    const auto calls = m_fake->Calls();
    ASSERT_FALSE(calls.empty());
    ASSERT_TRUE(m_fake->Answer(
        calls.back().jobNumber,
        {{"ERR_CODE", 0},
         {"KEY_DATA",
          "[[0,\"\",\"\",\"\",2],[\"h\"],[\"h\"],"
          "[\"p1\",\"私信一\",\"摘要\",\"2025-12-02 10:00:00\",\"\",\"3\",\"\",\"0\"],"
          "[\"p2\",\"私信二\",\"摘要\",\"2025-12-01 10:00:00\",\"\",\"3\",\"\",\"0\"]]"}}));
    m_driver.RunTurn();
    ASSERT_EQ(privates->records().size(), 2u);
    EXPECT_FALSE(c->rightButton()->isHidden());
    EXPECT_TRUE(c->footView()->isHidden());

    c->btnEditPressed();
    EXPECT_TRUE(c->rightButton()->isSelected());
    EXPECT_FALSE(c->footView()->isHidden());
    EXPECT_TRUE(privates->isEditing());
    const double full = c->controllerFrames()[2].height();
    EXPECT_DOUBLE_EQ(privates->table()->frame().height(), full - 44);

    // Another tab hides both and keeps the button's state; the kept page
    // shows them again.
    c->MenuViewDelegateWithIndex(*c->menuView(), 0);
    m_driver.RunTurn();
    EXPECT_TRUE(c->rightButton()->isHidden());
    EXPECT_TRUE(c->footView()->isHidden());
    EXPECT_TRUE(c->rightButton()->isSelected());
    c->MenuViewDelegateWithIndex(*c->menuView(), 2);
    m_driver.RunTurn();
    EXPECT_EQ(c->DisplayedAt(2), privates);
    EXPECT_FALSE(c->rightButton()->isHidden());
    EXPECT_FALSE(c->footView()->isHidden());

    // Select all, then delete: one delete request, edit mode off, the table
    // back to its page's height.
    c->btnAllDeleteClick();
    EXPECT_EQ(privates->selectedIDs().size(), 2u);
    c->btnDeleteClick();
    size_t deletes = 0;
    for (const auto& call : m_fake->Calls()) deletes += call.name == "CMS:ClientDelMsg";
    EXPECT_EQ(deletes, 1u);
    EXPECT_FALSE(privates->isEditing());
    EXPECT_FALSE(c->rightButton()->isSelected());
    EXPECT_TRUE(c->footView()->isHidden());
    EXPECT_DOUBLE_EQ(privates->table()->frame().height(), full);
}

TEST_F(PagedContainerTest, WithoutAPrivateListTheEditControlsActOnNothing) {
    auto c = Show();
    auto first = std::dynamic_pointer_cast<ZavMessageCenterTableViewController>(c->DisplayedAt(0));
    ASSERT_NE(first, nullptr);
    c->btnEditPressed();
    EXPECT_TRUE(c->rightButton()->isSelected());
    EXPECT_FALSE(first->isEditing());
    c->btnDeleteClick();
    for (const auto& call : m_fake->Calls()) EXPECT_NE(call.name, "CMS:ClientDelMsg");
}

TEST_F(PagedContainerTest, ThePagesDoNotKeepTheContainerAlive) {
    std::weak_ptr<ZTViewController> gone;
    {
        auto c = Show();
        PageTo(*c, 2);
        gone = c;
        ui::ViewController::ClearRootViewController(m_driver);
        m_nav.reset();
        m_driver.RunTurn();
    }
    EXPECT_TRUE(gone.expired());
}

}  // namespace
