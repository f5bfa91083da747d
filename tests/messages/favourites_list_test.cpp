// The favourites list over the fake session manager: pages of 20 newest
// first with the footer shown only after a full first page, the empty-list
// row, marking and deleting in one call, and what a tapped favourite opens
// by its kind.
#include <string>
#include <vector>

#include "../shell_screens/screen_fixture.h"
#include "date/calendar.h"
#include "date_utils.h"
#include "favourite_calls.h"
#include "pushed_screen.h"
#include "screen_registry.h"
#include "ui/navigation_controller.h"
#include "zav_my_favorite_table_view_controller.h"
#include "zav_zx_detail_view_controller.h"

namespace {

using messages::ZavMyFavoriteTableViewController;

platform::Dictionary ListAnswer(const std::string& keyData, int code = 0,
                                const std::string& info = "") {
    return {{"ERR_CODE", int64_t(code)}, {"ERR_INFO", info}, {"KEY_DATA", keyData}};
}

// A query answer of favourites first..first+count-1; favourite n was added
// at minute n of 2026-01-02, kind 1 unless `kind` says otherwise.
std::string FavouritePage(int first, int count, const char* kind = "1") {
    std::string text = "[[0],[],[]";
    for (int n = first; n < first + count; ++n) {
        char time[32];
        std::snprintf(time, sizeof time, "2026-01-02 %02d:%02d:00", n / 60, n % 60);
        text += ",[\"" + std::to_string(100 + n) + "\",\"zav\",\"" + kind + "\",\"http://a/" +
                std::to_string(n) + "\",\"" + time + "\",\"T" + std::to_string(n) +
                "\",\"A\",\"\"]";
    }
    return text + "]";
}

class FavouritesListTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_locator.statusBarNotice = [this](std::string_view text) { m_notices.emplace_back(text); };
        m_core.zavuserinfo->m_zavid = "zav-1";
        m_screens.onRequest = [this](const shell::ScreenRequest& r) { m_requests.push_back(r); };
        for (const char* key : {messages::kNewsDetailScreenKey,
                                messages::kMessageDetailExtendScreenKey, "ZavNewGGViewController"})
            m_screens.Register(key, [](const shell::ScreenRequest&) {
                return std::make_shared<ui::ViewController>();
            });
        messages::RegisterFavouritesScreen(m_screens, m_locator);
    }
    std::shared_ptr<ZavMyFavoriteTableViewController> Show() {
        shell::ScreenRequest r;
        r.key = messages::kFavouritesScreenKey;
        auto page = std::dynamic_pointer_cast<ZavMyFavoriteTableViewController>(m_screens.Make(r));
        m_requests.clear();
        m_nav = ShowPushed(m_driver, page);
        return page;
    }
    void AnswerLast(const platform::Dictionary& answer) {
        ASSERT_FALSE(m_fake->Pending().empty());
        ASSERT_TRUE(m_fake->Answer(m_fake->Pending().back(), answer));
        m_driver.RunTurn();
    }
    const FakeSessionMgr::Call& LastCall() const { return m_fake->Calls().back(); }

    shell::ScreenRegistry m_screens;
    std::vector<shell::ScreenRequest> m_requests;
    std::shared_ptr<ui::NavigationController> m_nav;
    std::vector<std::string> m_notices;
};

TEST_F(FavouritesListTest, PagesOfTwentyNewestFirstWithTheFooterAfterAFullPage) {
    auto page = Show();
    EXPECT_EQ(LastCall().name, "ZXG.CLOUD_COLLECT_QUERY");
    EXPECT_EQ(LastCall().op, "CallKwLGBK");
    EXPECT_EQ(LastCall().body, R"([{"ZAVID":"zav-1","Pos":"0","Count":"20"}])");
    AnswerLast(ListAnswer(FavouritePage(5, 20)));
    ASSERT_EQ(page->records().size(), 20u);
    EXPECT_EQ(page->records().front().title, "T24");
    EXPECT_EQ(page->records().back().title, "T5");
    EXPECT_TRUE(page->footerShown());
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 20);

    page->loadOldData();
    EXPECT_EQ(LastCall().body, R"([{"ZAVID":"zav-1","Pos":"20","Count":"20"}])");
    AnswerLast(ListAnswer(FavouritePage(0, 5)));
    ASSERT_EQ(page->records().size(), 25u);
    EXPECT_EQ(page->records().back().title, "T0");
    EXPECT_TRUE(page->footerShown());
    page->loadOldData();
    EXPECT_EQ(LastCall().body, R"([{"ZAVID":"zav-1","Pos":"40","Count":"20"}])");

    // An error or an unusable page keeps the rows.
    AnswerLast(ListAnswer("", -1, "failed"));
    EXPECT_EQ(m_notices.back(), "failed");
    page->loadOldData();
    AnswerLast(ListAnswer("[[0]]"));
    EXPECT_EQ(page->records().size(), 25u);
    // A new first page replaces them.
    page->loadData();
    AnswerLast(ListAnswer(FavouritePage(0, 3)));
    EXPECT_EQ(page->records().size(), 3u);
    EXPECT_FALSE(page->footerShown());
}

TEST_F(FavouritesListTest, NoFavouritesShowTheEmptyRowAndNoFooter) {
    auto page = Show();
    AnswerLast(ListAnswer(FavouritePage(0, 0)));
    EXPECT_TRUE(page->records().empty());
    EXPECT_FALSE(page->footerShown());
    ASSERT_EQ(page->tableView()->numberOfRowsInSection(0), 1);
    ui::TableViewCell* cell = page->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "NoMessageCell");
    EXPECT_DOUBLE_EQ(page->tableView()->rectForRowAtIndexPath({0, 0}).size.height,
                     page->tableView()->frame().size.height);
}

TEST_F(FavouritesListTest, MarkedFavouritesAreDeletedInOneCallAndEditModeEnds) {
    auto page = Show();
    AnswerLast(ListAnswer(FavouritePage(0, 4)));
    const double browsing = page->tableView()->frame().size.height;
    page->btnEditPressed();
    EXPECT_TRUE(page->editing());
    EXPECT_FALSE(page->footView()->isHidden());
    EXPECT_DOUBLE_EQ(page->tableView()->frame().size.height, browsing - 44);
    // Rows 2 then 0: T1 (record 101) then T3 (record 103).
    page->didSelectRowAtIndexPath(*page->tableView(), {0, 2});
    page->didSelectRowAtIndexPath(*page->tableView(), {0, 0});
    EXPECT_TRUE(m_requests.empty());
    m_driver.Tap(*page->deleteButton());
    EXPECT_EQ(LastCall().name, "ZXG.CLOUD_COLLECT_DELETE");
    EXPECT_EQ(LastCall().op, "CallKwL");
    EXPECT_EQ(LastCall().body, R"([{"CollectID":"101,103"}])");
    ASSERT_EQ(page->records().size(), 2u);
    EXPECT_FALSE(page->editing());
    EXPECT_TRUE(page->footView()->isHidden());
    EXPECT_DOUBLE_EQ(page->tableView()->frame().size.height, browsing);
    // A failed delete is told; the rows stay removed.
    AnswerLast(ListAnswer("", -2, "not deleted"));
    EXPECT_EQ(m_notices.back(), "not deleted");
    EXPECT_EQ(page->records().size(), 2u);

    // Nothing marked: an empty "CollectID", nothing removed.
    page->btnEditPressed();
    page->btnDeleteClick();
    EXPECT_EQ(LastCall().body, R"([{"CollectID":""}])");
    EXPECT_EQ(page->records().size(), 2u);

    // Select-all marks every row in list order; a second tap clears them.
    page->btnEditPressed();
    page->btnAllDeleteClick();
    page->btnAllDeleteClick();
    page->btnAllDeleteClick();
    page->btnDeleteClick();
    EXPECT_EQ(LastCall().body, R"([{"CollectID":"102,100"}])");
    EXPECT_TRUE(page->records().empty());
}

TEST_F(FavouritesListTest, AFavouriteOpensByItsKind) {
    auto page = Show();
    AnswerLast(ListAnswer(FavouritePage(0, 1, "1")));
    page->didSelectRowAtIndexPath(*page->tableView(), {0, 0});
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].key, "ZavZXDetailViewController");
    EXPECT_EQ(m_requests[0].params["url"].String(), "http://a/0");
    EXPECT_EQ(m_requests[0].params["shareUrl"].String(), "http://a/0");
    EXPECT_EQ(m_requests[0].params["title"].String(), "T0");
    EXPECT_EQ(m_requests[0].params["time"].String(), "2026-01-02 00:00:00");

    // A message opens only once its content came.
    page->loadData();
    AnswerLast(ListAnswer(FavouritePage(0, 1, "2")));
    m_requests.clear();
    page->didSelectRowAtIndexPath(*page->tableView(), {0, 0});
    EXPECT_TRUE(m_requests.empty());
    EXPECT_EQ(LastCall().name, "CMS:ClientPMContent");
    EXPECT_EQ(LastCall().body, R"([{"msgid":"http://a/0"}])");
    AnswerLast(ListAnswer(R"([[0],[],[],["m","Title","Sig","Abs","Part1","",""]])"));
    EXPECT_TRUE(m_requests.empty());  // a row of seven items opens nothing
    page->didSelectRowAtIndexPath(*page->tableView(), {0, 0});
    AnswerLast(ListAnswer(
        R"([[0],[],[],["m","Title","Sig","Abs","Part1","[\"a.png\",\"b.png\"]","Part2","","2026-01-02 08:00"]])"));
    ASSERT_EQ(m_requests.size(), 1u);
    const platform::Dictionary& p = m_requests[0].params;
    EXPECT_EQ(m_requests[0].key, "ZavMessageDetailExtendViewController");
    EXPECT_EQ(p["title"].String(), "Title");
    EXPECT_EQ(p["abstract"].String(), "Abs");
    EXPECT_EQ(p["messageID"].String(), "http://a/0");
    EXPECT_EQ(p["date_and_sign"].String(), "2026-01-02 08:00 Sig");
    EXPECT_EQ(p["content"].String(), "Part1\n\nPart2");
    ASSERT_EQ(p["imageURL"].Count(), 2u);
    EXPECT_EQ(p["imageURL"][1].String(), "b.png");

    // Any other kind opens nothing.
    page->loadData();
    AnswerLast(ListAnswer(FavouritePage(0, 1, "7")));
    m_requests.clear();
    const size_t calls = m_fake->Calls().size();
    page->didSelectRowAtIndexPath(*page->tableView(), {0, 0});
    EXPECT_TRUE(m_requests.empty());
    EXPECT_EQ(m_fake->Calls().size(), calls);

    // An article asking for a security opens its stock page.
    page->OnPushVC(platform::Value(platform::Dictionary{
        {"MSGTYPE", "GGVIEW"}, {"PARAM0", platform::Array{platform::Value("1")}}}));
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].key, "ZavNewGGViewController");
}

TEST(FavouriteTimes, TodayShowsTheHourOtherDaysTheDateUnreadableTheText) {
    messages::FavouriteRow row;
    row.time = shell::Date::now().stringWithFormat("yyyy-MM-dd") + " 07:05:00";
    const double now = platform::DateNow();
    EXPECT_EQ(messages::ShownTime(messages::RecordOfFavourite(row), now), "07:05");
    row.time = "2020-03-04 07:05:00";
    EXPECT_EQ(messages::ShownTime(messages::RecordOfFavourite(row), now), "03-04");
    row.time = "2020/03/04 07:05";
    EXPECT_EQ(messages::ShownTime(messages::RecordOfFavourite(row), now), "2020/03/04 07:05");
}

}  // namespace
