// The notice list over the fake session manager: ten notices a request, the
// position moving by ten across the end of the list, an empty first answer,
// refused and unreadable answers that keep the rows shown, and the title
// and back button only when pushed as a screen of its own.
#include "../shell_screens/screen_fixture.h"
#include "json/value_json.h"
#include "screen_registry.h"
#include "ui/navigation_controller.h"
#include "zav_message_content_cell.h"
#include "message_screens.h"
#include "zav_notice_table_view_controller.h"

namespace {

using messages::ZavNoticeTableViewController;

std::string Notices(int first, int count) {
    std::string text = "[[0,\"\",0,\"\",0],[\"id\"],[{}]";
    for (int i = first; i < first + count; ++i) {
        char time[32];
        std::snprintf(time, sizeof time, "2025-11-%02d 08:00:00", 28 - i);
        text += ",[\"n" + std::to_string(i) + "\",\"src\",\"通告" + std::to_string(i) +
                "\",\"正文\",\"" + time + "\",\"\",\"1\"]";
    }
    return text + "]";
}

class NoticeListTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_locator.statusBarNotice = [this](std::string_view t) { m_notices.emplace_back(t); };
        messages::RegisterMessageScreens(m_screens, m_locator);
        m_screens.Register("ZavMessageDetailViewController", [this](const shell::ScreenRequest& r) {
            m_details.push_back(r.params);
            return std::make_shared<ui::ViewController>();
        });
    }
    std::shared_ptr<ZavNoticeTableViewController> Show(bool fromPush) {
        shell::ScreenRequest request;
        request.key = ZavNoticeTableViewController::kClassName;
        request.params.Set("bFromPush", fromPush);
        auto list =
            std::dynamic_pointer_cast<ZavNoticeTableViewController>(m_screens.Make(request));
        m_nav = std::make_shared<ui::NavigationController>(list);
        ui::ViewController::SetRootViewController(m_driver, m_nav);
        m_driver.RunTurn();
        return list;
    }
    std::vector<FakeSessionMgr::Call> Sent() const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.name == "NOTICE:QueryNotice") out.push_back(c);
        return out;
    }
    void Answer(platform::Dictionary answer) {
        ASSERT_FALSE(Sent().empty());
        ASSERT_TRUE(m_fake->Answer(Sent().back().jobNumber, answer));
        m_driver.RunTurn();
    }
    void AnswerText(const std::string& text) { Answer({{"ERR_CODE", 0}, {"KEY_DATA", text}}); }
    std::string LastPos() const {
        return platform::ReadJson(Sent().back().body)
            .value_or(platform::Value())[size_t(0)]["@POS"]
            .StringValue();
    }
    void ScrollToEnd(ZavNoticeTableViewController& list) {
        ui::TableView& t = *list.table();
        t.setContentOffset(ui::Point(0, t.contentSize().height - t.bounds().height()));
        m_driver.RunTurn();
    }

    shell::ScreenRegistry m_screens;
    std::shared_ptr<ui::NavigationController> m_nav;
    std::vector<std::string> m_notices;
    std::vector<platform::Dictionary> m_details;
};

TEST_F(NoticeListTest, TenAtATimeAcrossTheEnd) {
    auto list = Show(true);
    EXPECT_EQ(list->title(), "通告中心");
    EXPECT_TRUE(list->navigationItem().leftBarButtonItem);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].op, "CallKwL");
    EXPECT_EQ(Sent()[0].sessionType, 0);
    const platform::Value body = *platform::ReadJson(Sent()[0].body);
    EXPECT_EQ(body[size_t(0)]["@POS"].StringValue(), "0");
    EXPECT_EQ(body[size_t(0)]["@COUNT"].StringValue(), "10");
    EXPECT_EQ(list->table()->numberOfRowsInSection(0), 0);

    AnswerText(Notices(0, 10));
    EXPECT_EQ(list->pos(), 10);
    EXPECT_FALSE(list->loadMoreFooter()->isHidden());
    ScrollToEnd(*list);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(LastPos(), "10");
    // A data row of six items is skipped.
    std::string last = Notices(10, 3);
    last.insert(last.size() - 1, ",[\"short\",\"\",\"\",\"\",\"\",\"\"]");
    AnswerText(last);
    EXPECT_EQ(list->notices().size(), 13u);
    EXPECT_EQ(list->pos(), 20);
    EXPECT_EQ(list->notices().front().messageID, "n0");
    EXPECT_EQ(list->notices().back().messageID, "n12");
    EXPECT_FALSE(list->footerRefreshing());

    // A tapped notice opens in the detail page with its texts.
    list->table()->setContentOffset(ui::Point(0, 0));
    m_driver.RunTurn();
    ui::View* row = m_driver.FindByText("通告1");
    ASSERT_NE(row, nullptr);
    m_driver.Tap(*row);
    m_driver.RunTurn();
    ASSERT_EQ(m_details.size(), 1u);
    EXPECT_EQ(m_details[0]["messageID"].StringValue(), "n1");
    EXPECT_EQ(m_details[0]["content"].StringValue(), "正文");
    EXPECT_EQ(m_details[0]["date_and_sign"].StringValue(), "2025-11-27 08:00:00");
    EXPECT_EQ(m_nav->viewControllers().size(), 2u);
}

TEST_F(NoticeListTest, FewNoticesAndAnEmptyAnswer) {
    auto list = Show(false);
    EXPECT_FALSE(list->navigationItem().leftBarButtonItem);
    AnswerText(Notices(0, 3));
    EXPECT_EQ(list->table()->numberOfRowsInSection(0), 3);
    EXPECT_TRUE(list->loadMoreFooter()->isHidden());
    EXPECT_EQ(list->pos(), 10);

    // An empty answer adds nothing and takes nothing away; the position
    // still moves on.
    list->FetchGongGao();
    AnswerText("");
    EXPECT_EQ(list->notices().size(), 3u);
    EXPECT_EQ(list->pos(), 10);
}

TEST_F(NoticeListTest, AnEmptyFirstAnswerShowsTheEmptyRow) {
    auto list = Show(false);
    AnswerText("");
    EXPECT_EQ(list->table()->numberOfRowsInSection(0), 1);
    m_driver.RunTurn();
    EXPECT_NE(m_driver.FindByText(messages::kEmptyListText), nullptr);
    EXPECT_TRUE(list->loadMoreFooter()->isHidden());
}

TEST_F(NoticeListTest, RefusedAndUnreadableAnswersKeepTheRows) {
    auto list = Show(true);
    AnswerText(Notices(0, 10));
    const platform::Dictionary failures[] = {
        {{"ERR_CODE", -1}, {"ERR_INFO", "通告服务忙"}},
        {{"ERR_CODE", 0}, {"KEY_DATA", "[[0,0,0,0,0],[],[]]"}},
        {{"ERR_CODE", 0}, {"KEY_DATA", "]["}},
    };
    for (const platform::Dictionary& failure : failures) {
        list->FetchGongGao();
        Answer(failure);
        EXPECT_EQ(list->notices().size(), 10u);
        EXPECT_EQ(list->pos(), 0);
        EXPECT_FALSE(list->headerRefreshing());
    }
    EXPECT_EQ(m_notices, std::vector<std::string>{"通告服务忙"});
    EXPECT_FALSE(list->activity()->isAnimating());
}

}  // namespace
