// The new-share calendar page and its screen: the request each showing
// sends, the four sections with their titles, rows and empty texts on the
// A-share and the Hong Kong calendar, the header buttons and the screen's
// routing to the trade web pages; and the calendar's days over a month of
// the loopback market's issues, laid on the exchanges' trading days.
#include <gtest/gtest.h>

#include "../shell_screens/screen_fixture.h"
#include "loopback/market_model.h"
#include "new_share_calendar_fixture.h"
#include "new_share_calendar_shell.h"
#include "screen_registry.h"
#include "trading_days.h"
#include "ui/label.h"
#include "zav_vc_protocol.h"

namespace {

constexpr int32_t kToday = 20261215;

struct RecordingRouter : shell::ZavVCProtocol {
    std::vector<platform::Value> messages;
    void OnPushVC(const platform::Value& message) override { messages.push_back(message); }
};

class NewShareCalendarTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        quotes::RegisterNewShareCalendar(m_screens, m_locator);
    }

    std::shared_ptr<quotes::ZavNewStockViewController> Open(bool hk) {
        shell::ScreenRequest request;
        request.key = quotes::kNewShareCalendarKey;
        request.params = {{"init2", hk ? 1 : 0}};
        request.vcdelegate = m_router;
        auto page =
            std::dynamic_pointer_cast<quotes::ZavNewStockViewController>(m_screens.Make(request));
        if (!page) return nullptr;
        page->view()->setFrame(ui::Rect(0, 0, 375, 603));
        page->viewWillAppear(false);
        return page;
    }

    std::vector<FakeSessionMgr::Call> Requests() const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.op == "CallRedirectJob" && c.name == "4659") out.push_back(c);
        return out;
    }

    // Answers the last pending request with the bytes.
    void AnswerWith(const platform::Data& bytes, int errorCode = 0) {
        const auto pending = m_fake->Pending();
        ASSERT_FALSE(pending.empty());
        ASSERT_TRUE(m_fake->Answer(pending.back(), {{"ERR_CODE", errorCode}, {"KEY_DATA", bytes}}));
    }

    // The texts of a record or empty row, labels in order.
    static std::vector<std::string> RowTexts(quotes::EZavNewStockViewController& page, int section,
                                             int row) {
        auto cell = page.cellForRowAtIndexPath(*page.tableView(), {section, row});
        std::vector<std::string> out;
        if (!cell) return out;
        if (cell->reuseIdentifier() == "ZavNewStockOfTodayTableViewCellNormal")
            return {cell->textLabel().text()};
        for (int tag = row == 0 ? 901 : 909; tag <= (row == 0 ? 904 : 913); ++tag)
            if (auto* label = dynamic_cast<ui::Label*>(cell->viewWithTag(tag)))
                out.push_back(label->text());
        return out;
    }

    shell::ScreenRegistry m_screens;
    std::shared_ptr<RecordingRouter> m_router = std::make_shared<RecordingRouter>();
};

TEST_F(NewShareCalendarTest, EachShowingRequestsTheCalendarOfItsMarket) {
    auto a = Open(false);
    auto hk = Open(true);
    ASSERT_TRUE(a && hk);
    const auto r = Requests();
    ASSERT_EQ(2u, r.size());
    EXPECT_EQ(0, r[0].sessionType);
    EXPECT_EQ(std::string("\x33\x12\x00", 3) + std::string(13, '\0'), r[0].body);
    EXPECT_EQ(std::string("\x33\x12\x01", 3) + std::string(13, '\0'), r[1].body);
    a->viewWillAppear(false);
    EXPECT_EQ(3u, Requests().size());
    // Before any answer the table has no sections.
    EXPECT_EQ(0, a->numberOfSectionsInTableView(*a->tableView()));
}

TEST_F(NewShareCalendarTest, SectionsShowRowsOrTheirEmptyText) {
    auto page = Open(false);
    ASSERT_TRUE(page);
    CalendarIssue p;
    p.dateA = kToday;
    p.dateB = 20261224;
    CalendarIssue zero = p;  // no earnings ratio, no limit
    zero.pe = 0;
    zero.limit = 0;
    zero.price = 0;
    CalendarIssue later = p;
    later.code = "301005";
    later.name = "样本新股05";
    later.dateA = 20261217;
    later.price = 0;
    later.dateB = 0;
    AnswerWith(CalendarAnswer(kToday, {p, zero, later}));
    ASSERT_EQ(4, page->numberOfSectionsInTableView(*page->tableView()));
    EXPECT_EQ(3, page->numberOfRowsInSection(*page->tableView(), 0));
    EXPECT_EQ(2, page->numberOfRowsInSection(*page->tableView(), 1));
    EXPECT_EQ((std::vector<std::string>{"申购代码", "发行价", "市盈率", "申购上限"}),
              RowTexts(*page, 0, 0));
    EXPECT_EQ((std::vector<std::string>{"样本新股01", "787001", "10.50", "22.40", "1.50万股"}),
              RowTexts(*page, 0, 1));
    EXPECT_EQ((std::vector<std::string>{"样本新股01", "787001", "0.00", "--", "--"}),
              RowTexts(*page, 0, 2));
    EXPECT_EQ((std::vector<std::string>{"申购代码", "发行价", "市盈率", "上市日期"}),
              RowTexts(*page, 1, 0));
    EXPECT_EQ((std::vector<std::string>{"今日无新股中签"}), RowTexts(*page, 1, 1));
    EXPECT_EQ((std::vector<std::string>{"今日无新股上市"}), RowTexts(*page, 2, 1));
    // An upcoming issue without a price shows "--" for it.
    EXPECT_EQ((std::vector<std::string>{"样本新股05", "301005", "--", "22.40", "20261217"}),
              RowTexts(*page, 3, 1));

    // An error keeps the calendar, an empty answer keeps it too.
    page->viewWillAppear(false);
    AnswerWith(platform::Data{}, 0);
    page->viewWillAppear(false);
    AnswerWith(CalendarAnswer(kToday, {}), -1);
    EXPECT_EQ(3, page->numberOfRowsInSection(*page->tableView(), 0));
    // A count of 0 empties every section.
    page->viewWillAppear(false);
    AnswerWith(CalendarAnswer(kToday, {}));
    EXPECT_EQ((std::vector<std::string>{"今日无即将发行股票"}), RowTexts(*page, 3, 1));
}

TEST_F(NewShareCalendarTest, HongKongCalendarOrdersAndFormatsItsSections) {
    auto page = Open(true);
    ASSERT_TRUE(page);
    CalendarIssue p;
    p.market = 31;
    p.dateA = 20261214;
    p.dateC = 20261217;
    p.dateB = 20261222;
    p.price = 3.2f;
    p.upper = 3.6f;
    p.limit = 3636.3f;
    p.subscription = 9105;
    CalendarIssue listed = p;
    listed.code = "09101";
    listed.dateA = 20261201;
    listed.dateC = 20261204;
    listed.dateB = kToday;
    AnswerWith(CalendarAnswer(kToday, {p, listed}));
    EXPECT_EQ((std::vector<std::string>{"申购代码", "招股价", "入场费", "上市日期"}),
              RowTexts(*page, 0, 0));
    EXPECT_EQ((std::vector<std::string>{"样本新股01", "009105", "3.2~3.6", "3636.3", "20261222"}),
              RowTexts(*page, 0, 1));
    EXPECT_EQ((std::vector<std::string>{"样本新股01", "09101", "3.2~3.6", "3636.3", "20261201"}),
              RowTexts(*page, 1, 1));
    EXPECT_EQ((std::vector<std::string>{"暂无即将发行新股"}), RowTexts(*page, 2, 1));
    EXPECT_EQ((std::vector<std::string>{"暂无相关数据"}), RowTexts(*page, 3, 1));
}

TEST_F(NewShareCalendarTest, HeaderButtonsOpenTheTradePagesThroughTheFramesGate) {
    auto page = Open(false);
    auto hk = Open(true);
    ASSERT_TRUE(page && hk);
    AnswerWith(CalendarAnswer(kToday, {}));
    m_fake->Answer(m_fake->Pending().front(), {{"ERR_CODE", 0}, {"KEY_DATA", platform::Data{}}});
    // Only the A-share calendar's first two headers carry the buttons.
    auto header0 = page->viewForHeaderInSection(*page->tableView(), 0);
    auto header2 = page->viewForHeaderInSection(*page->tableView(), 2);
    auto hkHeader = hk->viewForHeaderInSection(*hk->tableView(), 0);
    EXPECT_EQ(4u, header0->subviews().size());
    EXPECT_EQ(1u, header2->subviews().size());
    EXPECT_EQ(1u, hkHeader->subviews().size());

    // A tap on the right part of a header bar.
    auto root = ui::MakeView<ui::View>(ui::Rect(0, 0, 375, 667));
    header0->setFrame(ui::Rect(0, 100, 375, header0->frame().height()));
    root->addSubview(header0);
    m_driver.setRootView(root);
    m_driver.RunTurn();
    m_driver.Tap(ui::Point(360, 100 + header0->frame().height() / 2));
    m_driver.RunTurn();
    page->OnZqcx();
    page->OnPushVC({{"MSGTYPE", "OTHER"}});
    ASSERT_EQ(2u, m_router->messages.size());
    EXPECT_EQ("JyURL", m_router->messages[0]["MSGTYPE"].StringValue());
    EXPECT_EQ("jyhtml/works/xgsg/xgsg.html", m_router->messages[0]["PARAM0"].StringValue());
    EXPECT_EQ("新股申购", m_router->messages[0]["PARAM1"].StringValue());
    EXPECT_EQ("jyhtml/works/xgsg/xgzqcx.html", m_router->messages[1]["PARAM0"].StringValue());
    EXPECT_EQ("中签查询", m_router->messages[1]["PARAM1"].StringValue());
    EXPECT_EQ("新股日历", page->title());
    EXPECT_NE(nullptr, page->navigationItem().leftBarButtonItem);
}

TEST_F(NewShareCalendarTest, LayoutRunParameterReplacesThePage) {
    shell::FrameConfigInfo layout;
    std::string page, title;
    EXPECT_FALSE(quotes::NewShareTradePage("XGSGVIEW", &layout, page, title));
    EXPECT_TRUE(quotes::NewShareTradePage("XGRL_XGSG", &layout, page, title));
    EXPECT_EQ("jyhtml/works/xgsg/xgsg.html", page);
    auto item = std::make_shared<shell::ZavItemInfo>();
    item->itemID = "XGRL_XGSG";
    item->preParam = "jyhtml/other/subscribe.html";
    layout.openItems.push_back(item);
    auto empty = std::make_shared<shell::ZavItemInfo>();
    empty->itemID = "XGRL_ZQCX";
    layout.openItems.push_back(empty);
    EXPECT_TRUE(quotes::NewShareTradePage("XGRL_XGSG", &layout, page, title));
    EXPECT_EQ("jyhtml/other/subscribe.html", page);
    EXPECT_TRUE(quotes::NewShareTradePage("XGRL_ZQCX", &layout, page, title));
    EXPECT_EQ("jyhtml/works/xgsg/xgzqcx.html", page);
}

// The loopback market's calendar of a day as the client sorts it.
quotes::NewShareCalendar LoopbackDay(uint32_t day, bool hk) {
    std::vector<CalendarIssue> issues;
    for (const loopback::NewShare& n : loopback::ShareCalendar(day, hk)) {
        CalendarIssue i;
        i.market = int16_t(n.market);
        i.code = n.code;
        i.name = platform::Gb18030ToUtf8(n.name_gbk).text;
        i.dateA = int32_t(n.date);
        i.dateB = int32_t(n.list_date);
        i.dateC = int32_t(n.result_date);
        i.price = n.price;
        i.pe = n.pe;
        i.limit = n.max_shares;
        i.upper = n.upper_price;
        i.subscription = int32_t(n.subscribe_code);
        issues.push_back(i);
    }
    return quotes::ReadNewShareCalendar(CalendarAnswer(int32_t(day), issues), hk);
}

TEST(NewShareCalendarDays, DaysOfAMonthWithHolidaysAndHalfDays) {
    // Subscriptions, ballots, listings and issues to come on chosen days.
    const struct {
        uint32_t day;
        bool hk;
        tools::DayKind kind;
        size_t purchase, ballot, listed, coming;
    } cases[] = {
        {20261215, false, tools::DayKind::kFullDay, 1, 1, 1, 3},
        {20261219, false, tools::DayKind::kClosed, 0, 0, 0, 3},   // Saturday
        {20261225, false, tools::DayKind::kFullDay, 1, 1, 1, 3},  // open in Shanghai
        {20270101, false, tools::DayKind::kClosed, 0, 0, 0, 3},   // New Year
        {20261215, true, tools::DayKind::kFullDay, 4, 0, 1, 6},
        {20261224, true, tools::DayKind::kHalfDay, 4, 0, 1, 6},  // Christmas Eve
        {20261225, true, tools::DayKind::kClosed, 3, 0, 0, 7},   // Christmas
        {20261227, true, tools::DayKind::kClosed, 3, 0, 0, 7},   // Sunday
        {20261228, true, tools::DayKind::kFullDay, 4, 0, 1, 6},
        {20261231, true, tools::DayKind::kHalfDay, 4, 0, 1, 6},  // New Year's Eve
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.day) + (c.hk ? " HK" : " A"));
        EXPECT_EQ(c.kind, tools::TradingDayKind(c.hk, c.day));
        const quotes::NewShareCalendar cal = LoopbackDay(c.day, c.hk);
        EXPECT_EQ(c.purchase, cal.purchaseToday.size());
        EXPECT_EQ(c.ballot, cal.ballot.size());
        EXPECT_EQ(c.listed, cal.forthComming.size());
        EXPECT_EQ(c.coming, cal.jjfxarr.size());
    }
    // Every day of December: an A-share trading day has one subscription,
    // one ballot and one listing, a closed day none; the codes are the
    // subscription's six digits.
    for (uint32_t day = 20261201; day <= 20261231; ++day) {
        SCOPED_TRACE(day);
        const quotes::NewShareCalendar cal = LoopbackDay(day, false);
        const size_t today = tools::IsTradingDay(false, day) ? 1 : 0;
        EXPECT_EQ(today, cal.purchaseToday.size());
        EXPECT_EQ(today, cal.ballot.size());
        EXPECT_EQ(today, cal.forthComming.size());
        for (const auto& p : cal.purchaseToday) EXPECT_EQ(6u, p.stockCode.size());
    }
}

}  // namespace
