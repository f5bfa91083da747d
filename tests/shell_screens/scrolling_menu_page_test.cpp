// The scrolling menu page: the sub-pages made and dropped around the
// selection with their appear events, the title bar and More button, the
// pager's notices, and the guards for missing sub-pages and indexes past
// the titles.
#include "scrolling_menu_page.h"

#include <algorithm>
#include <cmath>

#include "page_style.h"
#include "screen_fixture.h"

namespace {

using shell::ZavScrollBaseCell;
using shell::ZavScrollBaseViewController;

using Log = std::vector<std::string>;

class SubPage : public ui::ViewController, public shell::ZavTimerOwner {
public:
    SubPage(size_t index, Log& log) : m_index(std::to_string(index)), m_log(log) {}
    void viewDidAppear(bool animated) override {
        m_log.push_back(m_index + " appear " + Flag(animated));
    }
    void viewDidDisappear(bool animated) override {
        m_log.push_back(m_index + " disappear " + Flag(animated));
    }
    void stopTimer() override { m_log.push_back(m_index + " stop"); }

private:
    static std::string Flag(bool b) { return b ? "YES" : "NO"; }
    std::string m_index;
    Log& m_log;
};

struct Source : shell::ZavScrollBaseVCDataSource, shell::ZavScrollBaseVCDelegate {
    Log log;
    std::vector<size_t> made;
    size_t missing = size_t(-1);  // the index with no sub-page
    std::shared_ptr<ZavScrollBaseCell> scrollBaseVC(ZavScrollBaseViewController&,
                                                    size_t index) override {
        made.push_back(index);
        if (index == missing) return nullptr;
        auto cell = std::make_shared<ZavScrollBaseCell>();
        cell->cellVC = std::make_shared<SubPage>(index, log);
        return cell;
    }
    void OnZavScrollBaseVCTabChange(ZavScrollBaseViewController&, size_t index) override {
        log.push_back("change " + std::to_string(index));
    }
    void OnZavScrollBaseVCTabTouchit(ZavScrollBaseViewController&, size_t index) override {
        log.push_back("again " + std::to_string(index));
    }
    void OnZavScrollBaseVCBtnMoreClick(ZavScrollBaseViewController&) override {
        log.push_back("more");
    }
};

std::vector<std::string> MenuTitles(size_t n) {
    static const char* const kNames[] = {"要闻", "直播", "研报", "公告", "数据", "专题"};
    return std::vector<std::string>(kNames, kNames + n);
}

class ScrollingMenuTest : public ScreenTest {
protected:
    std::shared_ptr<ZavScrollBaseViewController> Make(size_t titles, bool more = true) {
        auto page = std::make_shared<ZavScrollBaseViewController>(&m_locator, MenuTitles(titles));
        page->haveMoreBtn = more;
        page->zavScrollBaseVCDataSource = &m_source;
        page->zavScrollBaseVCDelegate = &m_source;
        return page;
    }
    void Show(const std::shared_ptr<ZavScrollBaseViewController>& page) {
        ui::ViewController::SetRootViewController(m_driver, page);
        m_driver.AdvanceClock(1000);
        m_source.log.clear();
        m_source.made.clear();
    }
    // Which records hold a sub-page.
    static std::string Made(const ZavScrollBaseViewController& page) {
        std::string s;
        for (const auto& cell : page.cells()) s += cell->isDestory ? '-' : 'x';
        return s;
    }

    Source m_source;
};

TEST_F(ScrollingMenuTest, LayoutMakesTheFirstTwoSubPages) {
    const double height = shell::SetSize("SCSCROLL", "Height");
    const double moreWidth = std::floor(shell::SetSize("SCSCROLL", "MoreBtnWidth"));
    const struct Case {
        size_t titles;
        bool more;
        const char* made;
        Log events;
    } cases[] = {
        {1, true, "x", {"0 appear NO"}},
        {2, false, "xx", {"0 appear NO", "1 disappear NO"}},
        {5, true, "xx---", {"0 appear NO", "1 disappear NO"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles);
        auto page = Make(c.titles, c.more);
        EXPECT_EQ(page->GetSelectedVC(), nullptr);  // before the first layout
        page->view();
        EXPECT_EQ(Made(*page), c.made);
        EXPECT_EQ(m_source.log, c.events);
        EXPECT_EQ(page->selectedIndex(), 0u);
        ASSERT_NE(page->GetSelectedVC(), nullptr);
        const double menuWidth = 375 - (c.more ? moreWidth : 0);
        EXPECT_EQ(page->menuView()->frame(), ui::Rect(0, 0, menuWidth, height));
        EXPECT_EQ(page->moreButton() != nullptr, c.more);
        if (c.more) {
            EXPECT_EQ(page->moreButton()->frame(), ui::Rect(menuWidth, 0, moreWidth, height));
        }
        EXPECT_EQ(page->pager()->frame(), ui::Rect(0, height, 375, 667 - height - 114));
        EXPECT_EQ(page->pager()->contentSize().width, 375.0 * double(c.titles));
        EXPECT_EQ(page->GetSelectedVC()->view()->frame(), ui::Rect(0, 0, 375, 667 - height - 114));
        m_source.log.clear();
    }

    // No titles: no title bar, no pager.
    auto empty = Make(0);
    empty->view();
    EXPECT_EQ(empty->menuView(), nullptr);
    EXPECT_EQ(empty->pager(), nullptr);
    EXPECT_EQ(empty->GetSelectedVC(), nullptr);
}

TEST_F(ScrollingMenuTest, SelectingKeepsOnlyTheSelectedPageAndItsNeighbours) {
    auto page = Make(5);
    Show(page);
    page->selectIndex(4);
    EXPECT_EQ(Made(*page), "---xx");
    EXPECT_EQ(m_source.made, (std::vector<size_t>{3, 4}));
    EXPECT_EQ(m_source.log,
              (Log{"0 disappear YES", "0 stop", "1 stop", "4 appear YES", "change 4"}));
    // 0.3 s later every made sub-page learns whether it shows.
    m_source.log.clear();
    m_driver.AdvanceClock(299);
    EXPECT_TRUE(m_source.log.empty());
    m_driver.AdvanceClock(1);
    EXPECT_EQ(m_source.log, (Log{"3 disappear NO", "4 appear NO"}));

    // The selected index again, or one past the titles: nothing.
    m_source.log.clear();
    page->selectIndex(4);
    page->selectIndex(5);
    page->selectIndex(size_t(-1));
    m_driver.AdvanceClock(1000);
    EXPECT_TRUE(m_source.log.empty());
    EXPECT_EQ(page->selectedIndex(), 4u);

    // Back to 2: 3 and 4 stay, 1 is made.
    page->selectIndex(2);
    EXPECT_EQ(Made(*page), "-xxx-");

    // A new layout starts over at 0 in the same pager.
    ui::ScrollView* pager = page->pager();
    page->layoutByTitles();
    EXPECT_EQ(page->pager(), pager);
    EXPECT_EQ(pager->contentOffset(), ui::Point(0, 0));
    EXPECT_EQ(Made(*page), "xx---");
    EXPECT_EQ(page->selectedIndex(), 0u);
    // Only the new sub-pages are in the pager.
    EXPECT_EQ(
        std::count_if(pager->subviews().begin(), pager->subviews().end(),
                      [](const ui::ViewPtr& v) { return v->className() == "ControllerView"; }),
        2);
}

TEST_F(ScrollingMenuTest, AMissingSubPageStaysAPlaceholder) {
    m_source.missing = 1;
    auto page = Make(3);
    Show(page);
    EXPECT_EQ(Made(*page), "x--");
    page->selectIndex(1);
    EXPECT_EQ(page->GetSelectedVC(), nullptr);
    EXPECT_EQ(Made(*page), "x-x");
    EXPECT_EQ(m_source.log.back(), "change 1");
    page->selectIndex(2);
    EXPECT_NE(page->GetSelectedVC(), nullptr);
}

TEST_F(ScrollingMenuTest, TitlesAndTheMoreButtonByFinger) {
    auto page = Make(4);
    Show(page);
    shell::MenuView* menu = page->menuView();
    m_driver.Tap(*menu->buttons()[2]);
    EXPECT_EQ(page->selectedIndex(), 2u);
    EXPECT_EQ(page->pager()->contentOffset().x, 2 * 375.0);
    EXPECT_TRUE(menu->buttons()[2]->isSelected());
    EXPECT_EQ(m_source.log.back(), "change 2");
    m_driver.Tap(*menu->buttons()[2]);
    EXPECT_EQ(m_source.log.back(), "again 2");
    m_driver.Tap(*page->moreButton());
    EXPECT_EQ(m_source.log.back(), "more");

    m_source.log.clear();
    page->selectTitle("没有");
    EXPECT_TRUE(m_source.log.empty());
    page->selectTitle("公告");
    EXPECT_EQ(page->selectedIndex(), 3u);
    EXPECT_EQ(m_source.log.back(), "change 3");
}

TEST_F(ScrollingMenuTest, ASwipeTurnsThePageAndTheTitleBarFollows) {
    auto page = Make(4);
    Show(page);
    const ui::Rect pager = page->pager()->frame();
    const double y = pager.origin.y + pager.size.height / 2;
    m_driver.Drag({300, y}, {40, y}, 8);
    m_driver.AdvanceClock(2000);
    EXPECT_EQ(page->pager()->contentOffset().x, 375.0);
    EXPECT_EQ(page->selectedIndex(), 1u);
    EXPECT_TRUE(page->menuView()->buttons()[1]->isSelected());
    EXPECT_NE(std::find(m_source.log.begin(), m_source.log.end(), "change 1"), m_source.log.end());

    // The end of a drag marks titles: on the last page (3, 2) only, on a
    // middle page (n, n + 1) then (n, n - 1).
    auto marks = [&] {
        std::string s;
        for (const auto& b : page->menuView()->buttons()) s += b->isSelected() ? 'x' : '-';
        return s;
    };
    page->menuView()->buttons()[0]->setSelected(true);
    page->pager()->setContentOffset({3 * 375.0, 0});
    page->scrollViewDidEndDragging(*page->pager(), false);
    EXPECT_EQ(marks(), "xx-x");  // 0 and 1 untouched
    page->pager()->setContentOffset({375.0, 0});
    page->scrollViewDidEndDragging(*page->pager(), false);
    EXPECT_EQ(marks(), "-x-x");
    page->pager()->setContentOffset({-20, 0});  // past the start: nothing
    page->scrollViewDidEndDragging(*page->pager(), false);
    EXPECT_EQ(marks(), "-x-x");
}

TEST_F(ScrollingMenuTest, TheMoreButtonsImageFollowsTheScreenWidth) {
    for (const auto& [width, name] : {std::pair{320.0, "more40"}, std::pair{375.0, "more"}}) {
        platform::SetMainScreen({platform::InterfaceIdiom::kPhone, width, 568});
        auto page = Make(2);
        page->view();
        ui::ImagePtr image = page->moreButton()->backgroundImageForState(ui::kControlStateNormal);
        ASSERT_NE(image, nullptr) << width;
        EXPECT_NE(image->name().find(std::string("/") + name + ".png"), std::string::npos)
            << image->name();
    }
}

}  // namespace
