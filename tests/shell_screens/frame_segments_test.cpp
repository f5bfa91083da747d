// The pages of the generated layout as the main frame shows them: every
// segment of every tab has its page, every column of the tab pages too
// (made through the client's table of screens, as the frame's own pages
// are), and the self-selected list's bar opens its editing page.
#include <algorithm>

#include "column_editor.h"
#include "device/main_screen.h"
#include "find_page.h"
#include "layout_grid_page.h"
#include "main_frame_fixture.h"
#include "page_frame.h"
#include "tab_strip.h"
#include "ui/navigation_controller.h"
#include "ui/segmented_control.h"

namespace frametest {
namespace {

using Texts = std::vector<std::string>;

// The screens of the quote and trade subsystems the layout's pages name.
const Texts kOtherScreens = {"EZavZXGController", "ZavZXGController", "VovUruroMenuViewController",
                             "ZavZXListViewController", "ZavZXMainPageViewController"};

class FrameSegmentsTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The quote zone pages, as the overview registers its maker.
        shell::TabPages().hqZone = [this](const shell::ZavItemPtr& item) {
            shell::ScreenRequest request;
            request.key = "ZavHQZoneViewController";
            request.item = item;
            auto page = std::make_shared<RecordedPage>(request);
            m_made.push_back(page);
            return page;
        };
    }
    void TearDown() override {
        FrameTest::TearDown();
        shell::TabPages() = {};
    }

    shell::ZavFrameViewController* FramePage(size_t tab) {
        return dynamic_cast<shell::ZavFrameViewController*>(frame()->tabPages()[tab].get());
    }
    // The screen a page was made as: its request's key for the pages of
    // other subsystems, else the shell's own.
    static std::string ScreenOf(const ui::ViewController* page) {
        if (auto* recorded = dynamic_cast<const RecordedPage*>(page)) return recorded->request.key;
        if (dynamic_cast<const shell::ZavTabViewController*>(page)) return "ZavTabViewController";
        if (page) return "shell page";
        return "";
    }
};

TEST_F(FrameSegmentsTest, EverySegmentOfEveryTabShowsItsPage) {
    LaunchToFrame(kOtherScreens);
    // Tab, segment titles and the screen of each segment.
    const struct {
        size_t tab;
        Texts segments;
        Texts screens;
    } tabs[] = {
        {0, {"市场", "排行"}, {"ZavTabViewController", "ZavTabViewController"}},
        {1, {"自选股", "自选资讯"}, {"EZavZXGController", "ZavTabViewController"}},
        {2,
         {"市场概览", "导航", "发现", "资讯"},
         {"ZavTabViewController", "shell page", "shell page", "ZavZXMainPageViewController"}},
        {3,
         {"普通交易", "融资融券", "期权交易", "期货交易", "港股通"},
         {"VovUruroMenuViewController", "VovUruroMenuViewController", "VovUruroMenuViewController",
          "VovUruroMenuViewController", "VovUruroMenuViewController"}},
    };
    for (const auto& t : tabs) {
        frame()->selectTabByIndex(t.tab);
        Settle();
        shell::ZavFrameViewController* page = FramePage(t.tab);
        ASSERT_NE(page, nullptr);
        SCOPED_TRACE(page->item()->title);
        ASSERT_NE(page->segmentedControl(), nullptr);
        Texts segments, screens;
        for (int i = 0; i < page->segmentedControl()->numberOfSegments(); ++i)
            segments.push_back(page->segmentedControl()->titleForSegmentAtIndex(i));
        for (const auto& sub : page->subPages()) {
            screens.push_back(ScreenOf(sub.vc.get()));
            // The page lies in the frame's pager, in its own slot.
            if (sub.vc) {
                EXPECT_EQ(sub.vc->view()->superview(), page->scrollView());
            }
        }
        EXPECT_EQ(segments, t.segments);
        EXPECT_EQ(screens, t.screens);
    }
    // The overview's grid and find pages are the shell's.
    EXPECT_NE(dynamic_cast<shell::ZavViewLayoutController*>(FramePage(2)->subPages()[1].vc.get()),
              nullptr);
    EXPECT_NE(
        dynamic_cast<shell::ZavFindMainPageViewController*>(FramePage(2)->subPages()[2].vc.get()),
        nullptr);
    // Each trade kind's menu is made for its item and host type.
    const Texts kinds = {"Trade.Stock", "Trade.Credit", "Trade.QQ", "Trade.QH", "Trade.GG"};
    const int hostTypes[] = {0, 1, 4, 2, 3};
    for (size_t i = 0; i < kinds.size(); ++i) {
        auto* menu = dynamic_cast<RecordedPage*>(FramePage(3)->subPages()[i].vc.get());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->request.item->itemID, kinds[i]);
        EXPECT_EQ(menu->request.params["hostType"].IntValue(), hostTypes[i]);
    }
}

// A desk window first opened small (the 320-point class) squeezes a tab's
// segments into the screen; grown to a larger class they take that class's
// width, as if the frame had been made there, and shrunk again the small
// one's.
TEST_F(FrameSegmentsTest, TheSegmentsTakeTheWidthOfTheScreenTheWindowIsResizedTo) {
    auto resize = [&](double w, double h) {
        platform::SetMainScreen({platform::InterfaceIdiom::kPhone, w, h});
        m_driver.SetScreen({w, h}, 2);
        Settle();
    };
    resize(320, 560);
    LaunchToFrame(kOtherScreens);
    frame()->selectTabByIndex(3);
    Settle();
    ui::SegmentedControl* segments = FramePage(3)->segmentedControl();
    ASSERT_NE(segments, nullptr);
    const double fitted = segments->sizeThatFits({0, 0}).width;
    const double small = segments->frame().width();
    EXPECT_EQ(small, std::min(fitted, 300.0));

    resize(375, 667);
    EXPECT_EQ(segments->frame().width(), std::min(fitted + 50, 355.0));
    EXPECT_GT(segments->frame().width(), small);
    resize(320, 560);
    EXPECT_EQ(segments->frame().width(), small);
    platform::SetMainScreen({});
}

TEST_F(FrameSegmentsTest, ColumnsOfTheTabPagesComeThroughTheClientsTable) {
    LaunchToFrame(kOtherScreens);
    const std::string app = platform::Folders::Caches() + "/home/webApp/app/";
    // Tab, segment, the columns' screens and their zone lists or pages.
    const struct {
        size_t tab, segment;
        Texts screens;
        Texts details;
        bool editor;
    } pages[] = {
        {0,
         0,
         {"ZavHQZoneViewController", "ZavHQZoneViewController", "ZavHQZoneViewController",
          "ZavHQZoneViewController"},
         {"hs_zs,hs_lzbk,hs_hgt,hs_sj_xgrl,hs_gg_zfb,hs_gg_dfb,hs_gg_hslb", "hs_hgt", "hs_sj_xgrl",
          "gg_sj_xgrl"},
         false},
        {0,
         1,
         {"ZavHQZoneViewController", "ZavHQZoneViewController", "ZavHQZoneViewController",
          "ZavHQZoneViewController"},
         {"sha_gg_zfb", "sha_gg_dfb", "sza_gg_zfb", "sza_gg_dfb"},
         true},
        {1,
         1,
         {"ZavZXListViewController", "ZavZXListViewController"},
         {app + "mainhtml/zxg/zxg_news.html", app + "mainhtml/zxg/zxg_notice.html"},
         false},
        {2,
         0,
         {"ZavHQZoneViewController", "ZavHQZoneViewController", "ZavHQZoneViewController",
          "ZavZXListViewController"},
         {"hs_zs,hs_lzbk,hs_gg_zfb,hs_gg_dfb", "gg_sj_xgrl", "hs_sj_xgrl", app + "blocks.html"},
         true},
    };
    for (const auto& p : pages) {
        frame()->selectTabByIndex(p.tab);
        Settle();
        auto* strip = dynamic_cast<shell::ZavTabViewController*>(
            FramePage(p.tab)->subPages()[p.segment].vc.get());
        ASSERT_NE(strip, nullptr);
        SCOPED_TRACE(FramePage(p.tab)->item()->childItems[p.segment]->title);
        Texts screens, details;
        for (size_t i = 0; i < strip->shownItems().size(); ++i) {
            strip->selectIndex(i);
            Settle();
            auto* column = dynamic_cast<RecordedPage*>(strip->GetSelectedVC().get());
            ASSERT_NE(column, nullptr) << i;
            screens.push_back(column->request.key);
            const shell::ScreenRequest& r = column->request;
            if (r.key == "ZavZXListViewController") {
                details.push_back(r.params["url"].StringValue());
                EXPECT_EQ(r.params["pageType"].IntValue(), 1);
            } else {
                std::string zones;
                for (const std::string& z : r.item&& r.item->zones ? *r.item->zones : Texts{})
                    zones += (zones.empty() ? "" : ",") + z;
                details.push_back(zones);
            }
        }
        EXPECT_EQ(screens, p.screens);
        EXPECT_EQ(details, p.details);
        // The column editor's entry is no column but the "more" button.
        EXPECT_EQ(strip->moreButton() != nullptr, p.editor);
    }
    // The "more" button opens the column editor over the rankings.
    frame()->selectTabByIndex(0);
    FramePage(0)->SelectSeg("HQList");
    Settle();
    auto* rankings =
        dynamic_cast<shell::ZavTabViewController*>(FramePage(0)->subPages()[1].vc.get());
    ASSERT_NE(rankings, nullptr);
    ASSERT_NE(rankings->moreButton(), nullptr);
    m_driver.Tap(*rankings->moreButton());
    Settle();
    EXPECT_NE(dynamic_cast<shell::EditViewController*>(currentTab()->topViewController()), nullptr);
    // The makers reach the frame's table: they go with it.
    m_client.reset();
    EXPECT_FALSE(shell::TabPages().find);
    EXPECT_FALSE(shell::TabPages().newsList);
    EXPECT_FALSE(shell::TabPages().makeZxg);
}

TEST_F(FrameSegmentsTest, SelfSelectedListIsSharedAndItsBarOpensTheEditingPage) {
    LaunchToFrame(kOtherScreens);
    frame()->selectTabByIndex(1);
    Settle();
    shell::ZavFrameViewController* page = FramePage(1);
    ASSERT_NE(page, nullptr);
    auto* list = dynamic_cast<RecordedPage*>(page->subPages()[0].vc.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->request.key, "EZavZXGController");
    EXPECT_EQ(list->request.item->itemID, "ZXGList");
    EXPECT_EQ(shell::TabPages().zxgvc.get(), list);
    EXPECT_TRUE(list->request.params["show4Col"].BoolValue());
    EXPECT_FALSE(list->request.params["hideZSView"].BoolValue());
    // The list's bar: the edit button and the search, on the right.
    ASSERT_TRUE(page->navigationItem().rightBarButtonItem);
    ui::View* right = page->navigationItem().rightBarButtonItem->customView.get();
    ASSERT_NE(right, nullptr);
    std::vector<ui::Button*> buttons;
    for (const auto& v : right->subviews())
        if (auto* b = dynamic_cast<ui::Button*>(v.get())) buttons.push_back(b);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_NE(buttons[0]->imageForState(ui::kControlStateNormal), nullptr);
    m_driver.Tap(*buttons[0]);
    Settle();
    auto nav = currentTab();
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    auto* editing = dynamic_cast<RecordedPage*>(nav->topViewController());
    ASSERT_NE(editing, nullptr);
    EXPECT_EQ(editing->request.key, "ZavZXGController");
}

}  // namespace
}  // namespace frametest
