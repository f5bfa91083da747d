// The stock page's information list and its detail page: the row texts and
// file paths of items, the text request's bytes and the reading of its
// answer cut at every length; on the fake session manager a tapped row
// sends one text request and its answer opens the detail page with the
// security's name and code, while error and empty answers open nothing;
// the detail page shows its title and text, takes late changes and leaves
// on its back button.
#include "info_list.h"

#include <cstring>

#include "../shell_screens/screen_fixture.h"
#include "device/device_info.h"
#include "info_detail_page.h"
#include "text/text_encoding.h"
#include "ui/navigation_controller.h"
#include "ui/pass_tally.h"

namespace {

using platform::Data;
using quotes::EZavGgXxdlView;
using quotes::XxdlInfo;

Data TextAnswer(const std::string& utf8, uint32_t length_extra = 0) {
    const std::string gb = platform::Utf8ToGb18030(utf8).text;
    Data d(8 + gb.size() + 1, 0);
    const uint32_t n = uint32_t(gb.size()) + length_extra;
    for (int i = 0; i < 4; ++i) d[4 + size_t(i)] = uint8_t(n >> (8 * i));
    std::memcpy(d.data() + 8, gb.data(), gb.size());
    return d;
}

XxdlInfo Item(int32_t ymd, int32_t hms, std::string title, std::string url) {
    XxdlInfo x;
    x.time_ymd = ymd;
    x.time_hms = hms;
    x.title = std::move(title);
    x.info_url = std::move(url);
    return x;
}

TEST(InfoListRecords, TimeTextsAndFilePaths) {
    const struct {
        int32_t ymd, hms;
        const char* text;
    } cases[] = {
        {20160825, 93015, "08-25  09:30"},
        {20161231, 150000, "12-31  15:00"},
        {20260101, 0, "01-01  00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(quotes::InfoTimeText(c.ymd, c.hms), c.text) << c.ymd;
    EXPECT_EQ(quotes::InfoFilePath(Item(20160825, 0, "", "a/b.txt")),
              "infoshop/files/201608/a/b.txt");
}

TEST(InfoListRecords, TextRequestCarriesThePathCutTo99Bytes) {
    const Data d = quotes::InfoTextRequest("infoshop/files/201608/x.txt");
    ASSERT_EQ(d.size(), 114u);
    const uint8_t head[] = {0x17, 0x12, 4, 0, 0, 0, 0, 0, 0, 0, 0x30, 0x75, 0, 0};
    EXPECT_EQ(0, std::memcmp(d.data(), head, sizeof head));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.data()) + 14),
              "infoshop/files/201608/x.txt");

    for (size_t length : {size_t(98), size_t(99), size_t(100), size_t(150)}) {
        const Data r = quotes::InfoTextRequest(std::string(length, 'p'));
        const std::string kept(reinterpret_cast<const char*>(r.data()) + 14);
        EXPECT_EQ(kept.size(), std::min<size_t>(length, 99)) << length;
        EXPECT_EQ(r[113], 0) << length;
    }
}

TEST(InfoListRecords, AnswerTextIsReadOnlyWhenWhole) {
    const Data whole = TextAnswer("样本公告全文");
    EXPECT_EQ(quotes::ReadInfoTextAnswer(whole), "样本公告全文");
    // Every cut: no text past the end, never a partial read.
    for (size_t n = 0; n < whole.size(); ++n) {
        const Data cut(whole.begin(), whole.begin() + long(n));
        const std::string text = quotes::ReadInfoTextAnswer(cut);
        EXPECT_TRUE(text.empty() || n >= whole.size() - 1) << n;
    }
    EXPECT_EQ(quotes::ReadInfoTextAnswer(TextAnswer("")), "");
    EXPECT_EQ(quotes::ReadInfoTextAnswer(TextAnswer("abc", 100)), "");
    Data huge = TextAnswer("abc");
    huge[7] = 0xFF;  // a length near 4 GiB must not wrap the bound
    EXPECT_EQ(quotes::ReadInfoTextAnswer(huge), "");
}

class InfoListTest : public ScreenTest {
protected:
    std::shared_ptr<EZavGgXxdlView> MakeList() {
        auto list = std::make_shared<EZavGgXxdlView>(ui::Rect{0, 0, 375, 300}, m_locator);
        list->Name = "样本股份";
        list->Code = "600100";
        list->showZxinfoDetail = [this](const std::string& title, const std::string& text) {
            opened.emplace_back(title, text);
        };
        return list;
    }
    std::vector<FakeSessionMgr::Call> TextCalls() const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.op == "CallRedirectJob" && c.name == "4631") out.push_back(c);
        return out;
    }
    std::vector<std::pair<std::string, std::string>> opened;
};

TEST_F(InfoListTest, RowsShowTitleAndTimeAndATapOpensTheText) {
    auto list = MakeList();
    auto host = std::make_shared<ui::ViewController>();
    host->view()->addSubview(list);
    ui::ViewController::SetRootViewController(m_driver, host);
    EXPECT_EQ(list->numberOfRowsInSection(*list, 0), 0);

    list->setXxdlInfoArray(
        std::vector<XxdlInfo>{Item(20261214, 93000, "样本公告 600100 1", "info/600100/1.txt"),
                              Item(20261213, 150000, std::string(200, 'W'), "info/600100/2.txt")});
    list->reloadData();
    m_driver.RunTurn();
    ASSERT_EQ(list->visibleCells().size(), 2u);
    auto* title = dynamic_cast<ui::Label*>(list->visibleCells()[0]->viewWithTag(11003));
    auto* time = dynamic_cast<ui::Label*>(list->visibleCells()[0]->viewWithTag(11004));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(title->text(), "样本公告 600100 1");
    EXPECT_EQ(time->text(), "12-14  09:30");
    // A title too wide for one line takes the two-line height.
    auto* longTitle = dynamic_cast<ui::Label*>(list->visibleCells()[1]->viewWithTag(11003));
    ASSERT_NE(longTitle, nullptr);
    const auto sizes = m_locator.GetPosInfo();
    EXPECT_EQ(title->frame().size.height, int(sizes->GGNews_FontHeight1()));
    EXPECT_EQ(longTitle->frame().size.height, int(sizes->GGNews_FontHeight2()));

    m_driver.Tap(*list->visibleCells()[0]);
    m_driver.RunTurn();
    ASSERT_EQ(TextCalls().size(), 1u);
    const auto call = TextCalls()[0];
    EXPECT_EQ(call.sessionType, 0);
    EXPECT_EQ(call.cacheOptions, "");
    const Data expected = quotes::InfoTextRequest("infoshop/files/202612/info/600100/1.txt");
    EXPECT_EQ(call.body, std::string(reinterpret_cast<const char*>(expected.data()), 114));
    EXPECT_TRUE(opened.empty());

    ASSERT_TRUE(m_fake->Answer(
        call.jobNumber, {{"ERR_CODE", 0}, {"KEY_DATA", platform::Value(TextAnswer("全文"))}}));
    m_driver.RunTurn();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, "样本股份 600100");
    EXPECT_EQ(opened[0].second, "全文");
}

// A window made narrower (or wider) lays the rows out again at its new
// width: the time stays inside the row at its right edge and the title
// within the edges.
TEST_F(InfoListTest, RowsFollowTheWindowsWidth) {
    platform::SetMainScreen({platform::InterfaceIdiom::kPhone, 375, 667});
    auto list = MakeList();
    auto host = std::make_shared<ui::ViewController>();
    host->view()->addSubview(list);
    ui::ViewController::SetRootViewController(m_driver, host);
    list->setXxdlInfoArray(std::vector<XxdlInfo>{Item(20261214, 93000, "样本公告", "a.txt")});
    list->reloadData();
    m_driver.RunTurn();
    const double edge = m_locator.GetPosInfo()->GGNews_Edge();
    for (double width : {300.0, 414.0}) {
        platform::SetMainScreen({platform::InterfaceIdiom::kPhone, width, 667});
        list->setFrame({0, 0, width, 300});
        m_driver.RunTurn();
        ASSERT_EQ(list->visibleCells().size(), 1u) << width;
        ui::View* cell = list->visibleCells()[0];
        const ui::View* title = cell->viewWithTag(EZavGgXxdlView::kTitleTag);
        const ui::View* time = cell->viewWithTag(EZavGgXxdlView::kTimeTag);
        ASSERT_NE(title, nullptr);
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->frame().MaxX(), width - edge) << width;
        EXPECT_EQ(title->frame().MaxX(), int(width - 2 * edge) + edge) << width;
    }
    platform::SetMainScreen({});
}

TEST_F(InfoListTest, FailedOrEmptyAnswersOpenNothingAndAZeroLengthOpensEmpty) {
    auto list = MakeList();
    list->setXxdlInfoArray(std::vector<XxdlInfo>{Item(20261214, 93000, "t", "u")});
    const struct {
        platform::Dictionary answer;
        bool opens;
    } cases[] = {
        {{{"ERR_CODE", 3}, {"KEY_DATA", platform::Value(TextAnswer("x"))}}, false},
        {{{"ERR_CODE", 0}, {"KEY_DATA", platform::Value(Data{})}}, false},
        {{{"ERR_CODE", 0}}, false},
        {{{"ERR_CODE", 0}, {"KEY_DATA", platform::Value(TextAnswer(""))}}, true},
    };
    for (const auto& c : cases) {
        opened.clear();
        list->didSelectRowAtIndexPath(*list, {0, 0});
        ASSERT_TRUE(m_fake->Answer(TextCalls().back().jobNumber, c.answer));
        m_driver.RunTurn();
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(opened[0].second, "");
        }
    }
    // Without an opener the answer is dropped; after the list went too.
    list->showZxinfoDetail = nullptr;
    list->didSelectRowAtIndexPath(*list, {0, 0});
    const uint32_t job = TextCalls().back().jobNumber;
    list.reset();
    EXPECT_TRUE(
        m_fake->Answer(job, {{"ERR_CODE", 0}, {"KEY_DATA", platform::Value(TextAnswer("x"))}}));
    m_driver.RunTurn();
}

TEST_F(InfoListTest, DetailPageShowsTitleAndTextAndGoesBack) {
    for (const char* version : {"7.0", "16.4"}) {
        SCOPED_TRACE(version);
        platform::SetSystemVersion(version);
        auto root = std::make_shared<ui::ViewController>();
        auto nav = std::make_shared<ui::NavigationController>(root);
        ui::ViewController::SetRootViewController(m_driver, nav);
        auto page = std::make_shared<quotes::EZavZxinfoDetailController>(m_locator);
        page->SetNavTitle("样本股份 600100");
        page->SetDetail("");
        nav->pushViewController(page, false);
        m_driver.RunTurn();
        ASSERT_NE(page->textView(), nullptr);
        EXPECT_EQ(page->titleLabel()->text(), "样本股份 600100");
        EXPECT_EQ(page->textView()->text(), "");
        EXPECT_FALSE(page->textView()->isEditable());
        const double cut = std::string(version) == "7.0" ? 44 : 64;
        // The page's height when its view loaded (the whole screen), less the bars.
        EXPECT_EQ(page->textView()->frame().size.height, ui::kScreen47Inch.height - cut);

        page->SetNavTitle("另一标题");
        page->SetDetail("第一行\n第二行");
        EXPECT_EQ(page->titleLabel()->text(), "另一标题");
        EXPECT_EQ(page->textView()->text(), "第一行\n第二行");
        // Shown, the page lays out and draws no more until something changes.
        const ui::RestReport rest = ui::RunPassesToRest();
        EXPECT_TRUE(rest.atRest) << rest.Describe();
        page->Back();
        m_driver.AdvanceClock(1000);
        EXPECT_EQ(nav->topViewController(), root.get());
    }
    platform::SetSystemVersion("");
}

}  // namespace
