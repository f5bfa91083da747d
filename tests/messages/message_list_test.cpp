// The message list over the fake session manager: pages of 20 replacing and
// extending the list across its end, a tapped message's read mark and
// content, edit-mode marks and deletes, and the answers the server refuses:
// a refused page, read mark or delete leaves the list as it was.
#include <cstdio>

#include "../shell_screens/screen_fixture.h"
#include "json/value_json.h"
#include "ui/alert_view.h"
#include "ui/navigation_controller.h"
#include "zav_message_center_table_view_controller.h"
#include "zav_message_content_cell.h"

namespace {

using messages::ZavMessageCenterTableViewController;

// A "CMS.1022" answer: count records numbered from first, a day apart and
// older as the number grows, the next page at nextPos.
std::string PageText(int first, int count, int nextPos, bool read = false) {
    std::string text = "[[0,\"\",\"\",\"\"," + std::to_string(nextPos) + "],[\"h\"],[\"h\"]";
    for (int i = first; i < first + count; ++i) {
        char time[32];
        std::snprintf(time, sizeof time, "2025-%02d-%02d 10:00:00", 12 - i / 28, 28 - i % 28);
        text += ",[\"m" + std::to_string(i) + "\",\"消息" + std::to_string(i) + "\",\"摘要\",\"" +
                time + "\",\"\",\"1\",\"\",\"" + (read ? "1" : "0") + "\"]";
    }
    return text + "]";
}

class MessageListTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_locator.statusBarNotice = [this](std::string_view t) { m_notices.emplace_back(t); };
    }
    std::shared_ptr<ZavMessageCenterTableViewController> Show(int category) {
        auto list = std::make_shared<ZavMessageCenterTableViewController>();
        list->setAppdelegate(&m_locator);
        list->setCategoryID(category);
        list->setPushDetailCallBack(
            [this](const platform::Dictionary& d) { m_opened.push_back(d); });
        m_nav = std::make_shared<ui::NavigationController>(list);
        ui::ViewController::SetRootViewController(m_driver, m_nav);
        m_driver.RunTurn();
        return list;
    }
    std::vector<FakeSessionMgr::Call> Sent(const std::string& name) const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.name == name) out.push_back(c);
        return out;
    }
    void AnswerLast(const std::string& name, platform::Dictionary answer) {
        const auto sent = Sent(name);
        ASSERT_FALSE(sent.empty()) << name;
        ASSERT_TRUE(m_fake->Answer(sent.back().jobNumber, answer));
        m_driver.RunTurn();
    }
    void AnswerPage(const std::string& text) {
        AnswerLast("CMS.1022", {{"ERR_CODE", 0}, {"KEY_DATA", text}});
    }
    static std::string Ids(const ZavMessageCenterTableViewController& list) {
        std::string out;
        for (const auto& r : list.records()) out += r.messageID + " ";
        return out;
    }
    platform::Value LastBody(const std::string& name) const {
        return platform::ReadJson(Sent(name).back().body).value_or(platform::Value());
    }
    void ScrollToEnd(ZavMessageCenterTableViewController& list) {
        ui::TableView& t = *list.table();
        t.setContentOffset(ui::Point(0, t.contentSize().height - t.bounds().height()));
        m_driver.RunTurn();
    }

    std::shared_ptr<ui::NavigationController> m_nav;
    std::vector<std::string> m_notices;
    std::vector<platform::Dictionary> m_opened;
};

TEST_F(MessageListTest, PagesOfTwentyAcrossTheEnd) {
    auto list = Show(2);
    ASSERT_EQ(Sent("CMS.1022").size(), 1u);
    EXPECT_EQ(m_fake->Calls().front().op, "CallKwL");
    platform::Value body = LastBody("CMS.1022");
    EXPECT_EQ(body[size_t(0)]["pos"].StringValue(), "0");
    EXPECT_EQ(body[size_t(0)]["count"].StringValue(), "20");
    EXPECT_EQ(body[size_t(0)]["category"].StringValue(), "2");
    // No rows until the first answer.
    EXPECT_EQ(list->table()->numberOfRowsInSection(0), 0);

    AnswerPage(PageText(0, 20, 20));
    EXPECT_EQ(list->table()->numberOfRowsInSection(0), 20);
    EXPECT_FALSE(list->activity()->isAnimating());
    EXPECT_FALSE(list->loadMoreFooter()->isHidden());

    // The end of the list asks for the next page from the first answer's
    // position, once while it is waiting.
    ScrollToEnd(*list);
    ScrollToEnd(*list);
    ASSERT_EQ(Sent("CMS.1022").size(), 2u);
    EXPECT_EQ(LastBody("CMS.1022")[size_t(0)]["pos"].StringValue(), "20");
    EXPECT_TRUE(list->footerRefreshing());
    // A short last page ends the footer's loading but keeps it shown.
    AnswerPage(PageText(20, 5, 25));
    EXPECT_EQ(list->records().size(), 25u);
    EXPECT_FALSE(list->footerRefreshing());
    EXPECT_FALSE(list->loadMoreFooter()->isHidden());
    ScrollToEnd(*list);
    ASSERT_EQ(Sent("CMS.1022").size(), 3u);
    EXPECT_EQ(LastBody("CMS.1022")[size_t(0)]["pos"].StringValue(), "25");
    AnswerPage("");
    EXPECT_EQ(list->records().size(), 25u);
    // Newest first across pages.
    EXPECT_EQ(list->records().front().messageID, "m0");
    EXPECT_EQ(list->records().back().messageID, "m24");

    // Pulling down asks for the first page again; its answer replaces the list.
    list->loadData();
    AnswerPage(PageText(100, 3, 3));
    EXPECT_EQ(Ids(*list), "m100 m101 m102 ");
    EXPECT_TRUE(list->loadMoreFooter()->isHidden());
}

TEST_F(MessageListTest, AnEmptyFirstPageShowsTheEmptyRow) {
    auto list = Show(1);
    AnswerPage("");
    ASSERT_EQ(list->table()->numberOfRowsInSection(0), 1);
    m_driver.RunTurn();
    EXPECT_NE(m_driver.FindByText(messages::kEmptyListText), nullptr);
    EXPECT_TRUE(list->loadMoreFooter()->isHidden());
    // Tapping it does nothing.
    list->didSelectRowAtIndexPath(*list->table(), {0, 0});
    EXPECT_TRUE(Sent("CMS:ClientPMContent").empty());
}

TEST_F(MessageListTest, FailedPagesKeepTheRowsShown) {
    auto list = Show(1);
    AnswerPage(PageText(0, 20, 20));
    const std::string before = Ids(*list);
    const platform::Dictionary failures[] = {
        {{"ERR_CODE", -3}, {"ERR_INFO", "服务忙"}},
        {{"ERR_CODE", 0}, {"KEY_DATA", "[[0],[],[]]"}},
        {{"ERR_CODE", 0}, {"KEY_DATA", "{oops"}},
    };
    for (const platform::Dictionary& failure : failures) {
        list->loadData();
        AnswerLast("CMS.1022", failure);
        EXPECT_EQ(Ids(*list), before);
        EXPECT_FALSE(list->headerRefreshing());
        ScrollToEnd(*list);
        AnswerLast("CMS.1022", failure);
        EXPECT_EQ(Ids(*list), before);
        EXPECT_FALSE(list->footerRefreshing());
        list->table()->setContentOffset(ui::Point(0, 0));
    }
    EXPECT_EQ(m_notices, (std::vector<std::string>{"服务忙", "服务忙"}));
}

TEST_F(MessageListTest, ATappedMessageIsMarkedReadAndOpensWithItsContent) {
    auto list = Show(2);
    AnswerPage(PageText(0, 3, 3));
    m_driver.RunTurn();
    ui::View* row = m_driver.FindByText("消息1");
    ASSERT_NE(row, nullptr);
    m_driver.Tap(*row);
    m_driver.RunTurn();
    EXPECT_TRUE(list->records()[1].isRead);
    ASSERT_EQ(Sent("CMS:SetReadFlag").size(), 1u);
    EXPECT_EQ(LastBody("CMS:SetReadFlag")[size_t(0)]["msg_id"].StringValue(), "m1");
    ASSERT_EQ(Sent("CMS:ClientPMContent").size(), 1u);
    EXPECT_EQ(LastBody("CMS:ClientPMContent")[size_t(0)]["msgid"].StringValue(), "m1");
    EXPECT_TRUE(m_opened.empty());

    // Content answers: unreadable ones alert, short tables do nothing.
    struct Content {
        std::string data;
        bool alert;
        bool opens;
    } contents[] = {
        {"", false, false},
        {"nonsense", true, false},
        {"[[0],[],[]]", false, false},
        {"[[0],[],[],[1,2,3]]", true, false},
        {"[[0],[],[],[\"0\",\"题\",\"签\",\"摘\",\"甲\",\"\",\"乙\",\"\",\"2025-12-28 10:00:00\"]]",
         false, true},
    };
    for (const Content& c : contents) {
        m_opened.clear();
        m_driver.Tap(*row);
        AnswerLast("CMS:ClientPMContent", {{"ERR_CODE", 0}, {"KEY_DATA", c.data}});
        EXPECT_EQ(ui::AlertView::Showing() != nullptr, c.alert) << c.data;
        while (ui::AlertView* alert = ui::AlertView::Showing()) {
            alert->dismissWithClickedButtonIndex(0, false);
            m_driver.RunTurn();
        }
        ASSERT_EQ(m_opened.size(), c.opens ? 1u : 0u) << c.data;
    }
    EXPECT_EQ(m_opened[0]["messageID"].StringValue(), "m1");
    EXPECT_EQ(m_opened[0]["content"].StringValue(), "甲\n\n乙");
    EXPECT_EQ(m_opened[0]["imageURL"].Count(), 0u);
}

TEST_F(MessageListTest, ARefusedReadMarkLeavesTheMessageUnread) {
    auto list = Show(2);
    AnswerPage(PageText(0, 3, 3));
    list->didSelectRowAtIndexPath(*list->table(), {0, 2});
    EXPECT_TRUE(list->records()[2].isRead);
    AnswerLast("CMS:SetReadFlag", {{"ERR_CODE", -1}, {"ERR_INFO", "标记失败"}});
    EXPECT_FALSE(list->records()[2].isRead);
    EXPECT_EQ(m_notices, std::vector<std::string>{"标记失败"});
    // An accepted one keeps it read.
    list->didSelectRowAtIndexPath(*list->table(), {0, 2});
    AnswerLast("CMS:SetReadFlag", {{"ERR_CODE", 0}, {"KEY_DATA", ""}});
    EXPECT_TRUE(list->records()[2].isRead);
}

TEST_F(MessageListTest, MarksAndDeletesInThePrivateCategory) {
    auto list = Show(3);
    AnswerPage(PageText(0, 4, 4));
    list->setEditing(true, false);
    m_driver.RunTurn();
    for (int row : {2, 0}) list->didSelectRowAtIndexPath(*list->table(), {0, row});
    EXPECT_EQ(list->selectedIDs(), (std::vector<std::string>{"m2", "m0"}));
    EXPECT_TRUE(Sent("CMS:ClientPMContent").empty());

    // Select-all twice leaves nothing marked.
    list->SelectAllCell();
    EXPECT_EQ(list->selectedIDs().size(), 4u);
    list->SelectAllCell();
    EXPECT_TRUE(list->selectedIDs().empty());
    for (const auto& r : list->records()) EXPECT_FALSE(r.isSelected);

    // Nothing marked: an empty array is sent and nothing removed.
    list->DeleteCell(false);
    EXPECT_EQ(Sent("CMS:ClientDelMsg").back().body, "[]");
    EXPECT_EQ(list->records().size(), 4u);

    for (int row : {3, 1}) list->didSelectRowAtIndexPath(*list->table(), {0, row});
    list->DeleteCell(false);
    platform::Value body = LastBody("CMS:ClientDelMsg");
    ASSERT_EQ(body.Count(), 2u);
    EXPECT_EQ(body[size_t(0)]["msg_id"].StringValue(), "m3");
    EXPECT_EQ(body[size_t(1)]["msg_id"].StringValue(), "m1");
    EXPECT_EQ(Ids(*list), "m0 m2 ");
    // The server refuses: the two come back in their places.
    AnswerLast("CMS:ClientDelMsg", {{"ERR_CODE", -2}, {"ERR_INFO", "删除失败"}});
    EXPECT_EQ(Ids(*list), "m0 m1 m2 m3 ");
    EXPECT_EQ(m_notices, std::vector<std::string>{"删除失败"});

    // Deleting all, accepted: the list is empty and shows the empty row.
    list->DeleteCell(true);
    EXPECT_EQ(LastBody("CMS:ClientDelMsg").Count(), 4u);
    AnswerLast("CMS:ClientDelMsg", {{"ERR_CODE", 0}, {"KEY_DATA", ""}});
    EXPECT_TRUE(list->records().empty());
    EXPECT_EQ(list->table()->numberOfRowsInSection(0), 1);
}

TEST_F(MessageListTest, OtherCategoriesDoNotMarkInEditMode) {
    auto list = Show(1);
    AnswerPage(PageText(0, 2, 2));
    list->setEditing(true, false);
    list->didSelectRowAtIndexPath(*list->table(), {0, 0});
    EXPECT_TRUE(list->selectedIDs().empty());
    EXPECT_FALSE(list->canEditRowAtIndexPath(*list->table(), {0, 0}));
}

}  // namespace
