// The quote list pages as the client's table makes them: route parameters
// set on the new page, the navigation bar, and each page's own router
// ("GGVIEW" to the stock page by key, "MULTIHQVIEW" to a further ranking
// list with the message's settings).
#include "quote_list_shells.h"

#include "../shell_screens/screen_fixture.h"
#include "index_strip_page.h"

namespace {

class QuoteListShellsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_screens.Register("ZavNewGGViewController", [this](const shell::ScreenRequest& r) {
            m_stockPages.push_back(r.params);
            return std::make_shared<ui::ViewController>();
        });
        quotes::RegisterQuoteListScreens(
            m_screens, m_locator,
            [this](std::shared_ptr<ui::ViewController> page) { m_pushed.push_back(page); });
    }
    shell::ScreenRegistry m_screens;
    std::vector<platform::Dictionary> m_stockPages;
    std::vector<std::shared_ptr<ui::ViewController>> m_pushed;
};

TEST_F(QuoteListShellsTest, RankingPageTakesItsRouteAndRoutesItsMessages) {
    EXPECT_TRUE(m_screens.IsRegistered(quotes::kIndexStripKey));
    shell::ScreenRequest request;
    request.key = quotes::kRankingListKey;
    request.params = {{"title", "涨幅榜"}, {"domain", 1},     {"colSetId", "HSGRID"},
                      {"target", 65537},   {"sortColumn", 6}, {"sortOn", true},
                      {"sortType", 2}};
    auto page = std::dynamic_pointer_cast<quotes::ZavEMGridController>(m_screens.Make(request));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->setDomain, 1);
    EXPECT_EQ(page->target, 1);  // the low 16 bits
    EXPECT_EQ(page->sortColID, 6u);
    EXPECT_TRUE(page->bsortflag);
    EXPECT_EQ(page->sortType, 2u);
    page->view();
    EXPECT_EQ(page->title(), "涨幅榜");
    EXPECT_NE(page->navigationItem().leftBarButtonItem, nullptr);
    EXPECT_NE(page->navigationItem().rightBarButtonItem, nullptr);

    const platform::Array secu{platform::Dictionary{{"ZQCODE", "600001"}}};
    page->OnPushVC({{"MSGTYPE", "GGVIEW"}, {"PARAM0", secu}, {"PARAM1", 0}});
    ASSERT_EQ(m_stockPages.size(), 1u);
    EXPECT_EQ(m_stockPages[0]["ShowGG"], platform::Value(secu));
    page->OnPushVC({{"MSGTYPE", "MULTIHQVIEW"},
                    {"PARAM0", "更多"},
                    {"PARAM1", 0},
                    {"PARAM2", "HSSCROLL"},
                    {"PARAM3", 1},
                    {"PARAM4", 14},
                    {"PARAM5", 1},
                    {"PARAM6", 1}});
    page->OnPushVC({{"MSGTYPE", "RefreshSart"}});
    ASSERT_EQ(m_pushed.size(), 2u);  // the stock page and the new list
    auto more = std::dynamic_pointer_cast<quotes::ZavEMGridController>(m_pushed[1]);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->title(), "更多");
    EXPECT_EQ(more->coltypeID, "HSSCROLL");
    EXPECT_EQ(more->sortColID, 14u);
    EXPECT_EQ(more->target, 1);
}

TEST_F(QuoteListShellsTest, CombinedPageTakesItsSecuritiesAndOpensOnlyStockPages) {
    shell::ScreenRequest request;
    request.key = quotes::kCombinedPageKey;
    request.params = {{"title", "组合"},
                      {"colSetId", "HSGRID"},
                      {"securities", platform::Array{platform::Dictionary{
                                         {"ZQCODE", "600001"}, {"ZQSETCODE", 1}, {"TARGET", 0}}}}};
    auto page = std::dynamic_pointer_cast<quotes::ZavEMCombHQController>(m_screens.Make(request));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->SecuArray().size(), 1u);
    EXPECT_EQ(page->coltypeID, "HSGRID");
    page->view();
    EXPECT_EQ(m_fake->Pending().size(), 1u);  // its quotes asked for on load
    page->OnPushVC({{"MSGTYPE", "MULTIHQVIEW"}});
    EXPECT_TRUE(m_pushed.empty());
    page->OnPushVC({{"MSGTYPE", "GGVIEW"}, {"PARAM0", platform::Array{}}});
    EXPECT_EQ(m_stockPages.size(), 1u);
}

}  // namespace
