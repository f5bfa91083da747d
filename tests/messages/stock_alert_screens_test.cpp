// The stock alert and subscription screens over the fake session manager:
// the answer readers and request bodies, the list of securities with
// alerts built from a mixed pair of answers, the news-column subscriptions
// and the subscription settings' switches.
#include "../shell_screens/screen_fixture.h"
#include "alert_screens.h"
#include "frame_theme.h"
#include "value_json.h"
#include "price_reminders.h"
#include "screen_registry.h"
#include "stock_alert_answers.h"
#include "ui/navigation_controller.h"
#include "ui/switch_view.h"
#include "zav_more_bind_table_view_cell.h"
#include "zav_stock_remind_list_view_controller.h"
#include "zav_subscribe_and_notification_view_controller.h"
#include "zav_subscribe_zx_view_controller.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

platform::Dictionary AlertAnswer(const std::string& text, int err = 0,
                                 const std::string& info = "") {
    return {{"ERR_CODE", err}, {"ERR_INFO", info}, {"KEY_DATA", text}};
}

// An alert query answer: rows of code, market, id, the four thresholds and
// the name.
std::string AlertText(const Rows& rows) {
    std::string t = "IX,SPEC=546,STRUCT=5103\r\n0||" + std::to_string(rows.size()) +
                    "|||\r\n1001,code|1002,market|1010,id|1003,up|1004,down|1005,gain|1006,"
                    "loss|1011,name|\r\n";
    for (const auto& r : rows) {
        for (const auto& v : r) t += v + "|";
        t += "\r\n";
    }
    return t;
}

TEST(StockAlertAnswers, AlertRowsAreReadUnlessTheAnswerFailed) {
    const std::string two = AlertText({{"600001", "1", "u-1", "12.5", "0", "0", "0", "甲"},
                                       {"600001", "1", "u-2", "0", "0", "0", "0", "甲"}});
    struct Case {
        const char* what;
        platform::Dictionary answer;
        size_t rows;
    };
    platform::Dictionary conErr = AlertAnswer(two);
    conErr.Set("CON_ERR", 1);
    const Case cases[] = {
        {"good", AlertAnswer(two), 2},
        {"error code", AlertAnswer(two, -1, "x"), 0},
        {"connection error", conErr, 0},
        {"empty", AlertAnswer(""), 0},
        {"garbage", AlertAnswer("not a dataset"), 0},
        {"return number", AlertAnswer("IX,SPEC=546,STRUCT=5103\r\n-3|bad|0|||\r\n1001,code|\r\n"),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(messages::ReadStockAlerts(c.answer).size(), c.rows);
    }
    const auto rows = messages::ReadStockAlerts(AlertAnswer(two));
    // A reader of one security takes the first row of its code.
    const auto first = messages::FindStockAlert(rows, "600001");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, "u-1");
    EXPECT_EQ(first->name, "甲");
    EXPECT_EQ(first->setcode, "1");
    EXPECT_FALSE(messages::FindStockAlert(rows, "600002"));

    struct Sum {
        const char *rise, *fall, *gain, *loss;
        bool set;
    };
    const Sum sums[] = {{"0", "0", "0", "0", false},
                        {"0.000001", "0", "0", "0", false},
                        {"0", "0", "0.5", "0", true},
                        {"abc", "", "0", "0", false},
                        {"3", "0", "0", "-3", false}};
    for (const Sum& s : sums) {
        SCOPED_TRACE(std::string(s.rise) + "/" + s.gain + "/" + s.loss);
        EXPECT_EQ(
            messages::StockAlertHasThreshold({"c", "1", s.rise, s.fall, s.gain, s.loss, "", ""}),
            s.set);
    }
}

TEST(StockAlertAnswers, SubscriptionRowsFlagsAndMasks) {
    bool unreadable = false;
    auto rows = messages::ReadStockSubscriptions(
        AlertAnswer(R"({"Content":[["h"],["1","600001","1","甲","3"],["2","000002","0","乙"]]})"),
        &unreadable);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(unreadable);
    EXPECT_EQ(messages::StockSubscriptionFlag(rows[0]), 3);
    // Four elements: listed, but no flag.
    EXPECT_EQ(messages::StockSubscriptionFlag(rows[1]), -1);
    // A flag beyond an int is none.
    EXPECT_EQ(messages::StockSubscriptionFlag({"1", "600001", "1", "甲", "1e99"}), 0);
    struct Case {
        const char* what;
        platform::Dictionary answer;
        bool unreadable;
    };
    const Case none[] = {
        {"error", AlertAnswer(R"({"Content":[["h"],["1","2","3","4"]]})", 5), false},
        {"empty", AlertAnswer(""), false},
        {"an array", AlertAnswer(R"([1,2])"), true},
        {"not json", AlertAnswer("{x"), true},
        {"header only", AlertAnswer(R"({"Content":[["h"]]})"), false},
        {"no content", AlertAnswer(R"({"Other":[]})"), false}};
    for (const Case& c : none) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(messages::ReadStockSubscriptions(c.answer, &unreadable).empty());
        EXPECT_EQ(unreadable, c.unreadable);
    }
    struct Mask {
        std::optional<bool> notices, news;
        int sub, unsub;
    };
    const Mask masks[] = {{true, false, 1, 2},        {true, true, 3, 0},
                          {false, true, 2, 1},        {false, false, 0, 3},
                          {std::nullopt, true, 2, 0}, {std::nullopt, std::nullopt, 0, 0}};
    for (const Mask& m : masks) {
        const auto got = messages::MasksFromSwitches(m.notices, m.news);
        EXPECT_EQ(got.subscribe, m.sub);
        EXPECT_EQ(got.unsubscribe, m.unsub);
    }
}

TEST(StockAlertAnswers, ColumnBodiesAndAnswers) {
    EXPECT_EQ(
        messages::ColumnListBody(),
        R"([{"begin_pos":"0","page_size":"500","status_filter":"2","col_from":"101","simple_info":"0"}])");
    EXPECT_EQ(messages::SubscribedColumnsBody(), R"([{"r_account":"","col_from":"101"}])");
    EXPECT_EQ(
        messages::ColumnSubscribeBody("c7", true, 201),
        R"([{"r_account":"","col_id":"c7","col_from":"101","subscribe":"1","comment":"","seq":"201"}])");
    // An id with a quote stays one text in one object.
    const auto odd = messages::ColumnSubscribeBody(R"(a","subscribe":"1)", false, 0);
    ASSERT_TRUE(odd);
    const auto parsed = platform::ReadJson(*odd);
    ASSERT_TRUE(parsed && parsed->IsArray());
    EXPECT_EQ(parsed->Elements()[0].Dict()["col_id"].StringValue(), R"(a","subscribe":"1)");
    EXPECT_EQ(parsed->Elements()[0].Dict()["subscribe"].StringValue(), "0");

    using NK = messages::NewsColumnAnswer::Kind;
    struct ColumnCase {
        const char* text;
        NK kind;
        size_t rows;
    };
    const ColumnCase columns[] = {
        {"", NK::kEmpty, 0},
        {"[1]", NK::kNotObject, 0},
        {R"({"Content":[["h"]]})", NK::kUnreadable, 0},
        {R"({"Content":[["h"],["0","A","a","","","","","",""],["0","B","b"]]})", NK::kRows, 1},
    };
    for (const ColumnCase& c : columns) {
        SCOPED_TRACE(c.text);
        const auto got = messages::ReadNewsColumns(c.text);
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ(got.rows.size(), c.rows);
    }
    using SK = messages::ColumnSubscriptionAnswer::Kind;
    struct SubCase {
        const char* text;
        SK kind;
        size_t rows;
    };
    const SubCase subs[] = {
        {"", SK::kEmpty, 0},
        {R"([0,0])", SK::kUnreadable, 0},
        {R"({"a":1})", SK::kUnreadable, 0},
        {R"([0,0,[]])", SK::kNoTable, 0},
        {R"([0,0,[["h"],["0","a","101","","1","",""],["0","b","101"]]])", SK::kRows, 1},
    };
    for (const SubCase& c : subs) {
        SCOPED_TRACE(c.text);
        const auto got = messages::ReadColumnSubscriptions(c.text);
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ(got.rows.size(), c.rows);
    }
}

class AlertScreensTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        messages::RegisterAlertScreens(m_screens, m_locator);
        m_screens.Register("ZavStockNotificationDetailViewController",
                           [this](const shell::ScreenRequest& r) {
                               m_opened.push_back(r.params);
                               auto vc = std::make_shared<ui::ViewController>();
                               vc->setTitle("settings");
                               return vc;
                           });
        m_locator.statusBarNotice = [this](std::string_view t) { m_notices.emplace_back(t); };
    }
    template <class T>
    std::shared_ptr<T> Show(const char* key) {
        shell::ScreenRequest request;
        request.key = key;
        auto screen = std::dynamic_pointer_cast<T>(m_screens.Make(request));
        auto root = std::make_shared<ui::ViewController>();
        m_nav = std::make_shared<ui::NavigationController>(root);
        ui::ViewController::SetRootViewController(m_driver, m_nav);
        m_driver.RunTurn();
        m_nav->pushViewController(screen, false);
        m_driver.RunTurn();
        return screen;
    }
    std::vector<FakeSessionMgr::Call> Calls(const std::string& name) const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.name == name) out.push_back(c);
        return out;
    }
    uint32_t Last(const std::string& name) const { return Calls(name).back().jobNumber; }
    void Reply(const std::string& name, const platform::Dictionary& answer) {
        ASSERT_TRUE(m_fake->Answer(Last(name), answer));
        m_driver.RunTurn();
    }

    shell::ScreenRegistry m_screens;
    std::shared_ptr<ui::NavigationController> m_nav;
    std::vector<platform::Dictionary> m_opened;
    std::vector<std::string> m_notices;
};

TEST_F(AlertScreensTest, BindCellLaysItsLabelsOutFromTheHeight) {
    struct Case {
        double height, upY, downY, labelHeight;
    };
    const Case cases[] = {{50, 5, 25, 20}, {40, 0, 20, 20}, {44, 0, 22, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        messages::ZavMoreBindTableViewCell cell(ui::TableViewCell::Style::kDefault, "x", 375,
                                                c.height);
        EXPECT_EQ(cell.labelUp().frame(), ui::Rect(20, c.upY, 100, c.labelHeight));
        EXPECT_EQ(cell.labelDown().frame(), ui::Rect(20, c.downY, 100, c.labelHeight));
        EXPECT_EQ(cell.labelTail().frame(), ui::Rect(375 - 180, 0, 140, c.height));
        EXPECT_EQ(cell.labelDown().text(), "未关联");
        EXPECT_EQ(cell.labelTail().text(), "点击关联");
    }
}

TEST_F(AlertScreensTest, ListMergesAlertsAndSubscriptionsOncePerCode) {
    auto list = Show<messages::ZavStockRemindListViewController>(messages::kStockRemindListKey);
    ASSERT_TRUE(list);
    ASSERT_EQ(Calls(quotes::kAlertListService).size(), 1u);
    ASSERT_EQ(Calls(quotes::kSubscriptionListService).size(), 1u);
    // Alerts: a set one, an all-zero one, one without a name, a second row
    // of the first code.
    Reply(quotes::kAlertListService,
          AlertAnswer(AlertText({{"600001", "1", "a1", "12", "0", "0", "0", "甲"},
                                 {"600003", "1", "a3", "0", "0", "0", "0", "丙"},
                                 {"600004", "1", "a4", "9", "0", "0", "0", ""},
                                 {"600001", "1", "a5", "0", "0", "2", "0", "甲"}})));
    // Subscriptions: the first code again, the all-zero one, a short row.
    Reply(
        quotes::kSubscriptionListService,
        AlertAnswer(R"({"Content":[["h"],["1","600001","1","甲","1"],["2","600003","1","丙","2"],)"
                    R"(["3","000009","0"]]})"));
    EXPECT_EQ(list->codes(), (std::vector<std::string>{"600001", "600003"}));
    EXPECT_EQ(list->names(), (std::vector<std::string>{"甲", "丙"}));
    m_driver.RunTurn();
    EXPECT_NE(m_driver.FindByText("丙"), nullptr);
    EXPECT_NE(m_driver.FindByText("600003"), nullptr);
    EXPECT_NE(m_driver.FindByText("已设置提醒"), nullptr);

    // A row opens the security's settings.
    m_driver.Tap(*m_driver.FindByText("丙"));
    m_driver.RunTurn();
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0]["stockCode"].StringValue(), "600003");
    EXPECT_EQ(m_opened[0]["stockName"].StringValue(), "丙");
    EXPECT_EQ(m_opened[0]["setCode"].StringValue(), "1");
}

TEST_F(AlertScreensTest, ListWithBothAnswersFailingIsEmptyAndSaysSo) {
    auto list = Show<messages::ZavStockRemindListViewController>(messages::kStockRemindListKey);
    Reply(quotes::kAlertListService, AlertAnswer("", -1, "无权限"));
    Reply(quotes::kSubscriptionListService, AlertAnswer("", -2, "服务忙"));
    EXPECT_EQ(m_notices, (std::vector<std::string>{"无权限", "服务忙"}));
    EXPECT_TRUE(list->codes().empty());
    EXPECT_EQ(list->numberOfRowsInSection(*list->tableView(), 0), 1);
    m_driver.RunTurn();
    ui::View* empty = m_driver.FindByText("还未设置个股提醒");
    ASSERT_NE(empty, nullptr);
    m_driver.Tap(*empty);
    m_driver.RunTurn();
    EXPECT_TRUE(m_opened.empty());
    // Coming back asks again and the old rows are gone before the answers.
    list->viewDidAppear(false);
    EXPECT_EQ(Calls(quotes::kAlertListService).size(), 2u);
}

TEST_F(AlertScreensTest, ColumnSubscriptionsListPlainColumnsSubscribedFirst) {
    auto page = Show<messages::ZavSubscribeZXViewController>(messages::kColumnSubscriptionsKey);
    ASSERT_TRUE(page);
    ASSERT_EQ(Calls(messages::kColumnListService).size(), 1u);
    EXPECT_EQ(Calls(messages::kColumnListService)[0].body, messages::ColumnListBody());
    Reply(messages::kColumnListService,
          AlertAnswer(
              R"({"Content":[["h"],["0","要闻","A","","","","","",""],)"
              R"(["0","自选","Z","","","","","","zxg"],["0","公司","B","","","","","",""],)"
              R"(["0","持仓","C2","","","","","","cc"],["0","市场","C","","","","","",""]]})"));
    ASSERT_EQ(Calls(messages::kSubscribedColumnsService).size(), 1u);
    // C subscribed; a row of another source and one of an unknown column
    // change nothing.
    Reply(messages::kSubscribedColumnsService,
          AlertAnswer(R"([0,0,[["h"],["0","C","101","","1","",""],["0","A","102","","1","",""],)"
                      R"(["0","Q","101","","1","",""]]])"));
    EXPECT_EQ(page->columnIds(), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(m_driver.FindByText("自选"), nullptr);
    auto* second = dynamic_cast<ui::Switch*>(page->tableView()->viewWithTag(100001));
    auto* first = dynamic_cast<ui::Switch*>(page->tableView()->viewWithTag(100000));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isOn());
    EXPECT_FALSE(second->isOn());
    // Turning on the second row joins A with seq 201.
    m_driver.Tap(*second);
    m_driver.RunTurn();
    ASSERT_EQ(Calls(messages::kColumnSubscribeService).size(), 1u);
    EXPECT_EQ(Calls(messages::kColumnSubscribeService)[0].body,
              messages::ColumnSubscribeBody("A", true, 201));
    // A refusal is shown; the switch stays as the user set it.
    Reply(messages::kColumnSubscribeService, AlertAnswer("", -1, "稍后再试"));
    EXPECT_EQ(m_notices, std::vector<std::string>{"稍后再试"});
    EXPECT_TRUE(page->Subscribed("A"));
}

// The subscription pages and the alert list take the skin's settings-page
// colours: in the black skin no page, row or title stays light.
TEST_F(AlertScreensTest, PagesAndRowsTakeTheSkinsSettingsColours) {
    std::vector<ui::Color> backs;
    for (int scheme : {0, 1}) {
        SetSkin(scheme);
        const ui::Color back = shell::SchemeColor("Setting", "BackColor");
        const ui::Color row = shell::SchemeColor("Setting", "BackColor1");
        const ui::Color text = shell::SchemeColor("Setting", "TxtColor");
        backs.push_back(back);
        for (const char* key : {messages::kSubscriptionSettingsKey,
                                messages::kColumnSubscriptionsKey, messages::kStockRemindListKey}) {
            SCOPED_TRACE(std::string(key) + " in scheme " + std::to_string(scheme));
            auto page = Show<ui::ViewController>(key);
            ASSERT_TRUE(page);
            if (key == std::string(messages::kColumnSubscriptionsKey)) {
                Reply(messages::kColumnListService,
                      AlertAnswer(R"({"Content":[["h"],["0","要闻","A","","","","","",""]]})"));
                Reply(messages::kSubscribedColumnsService, AlertAnswer(R"([0,0,[["h"]]])"));
            }
            if (key == std::string(messages::kStockRemindListKey)) {
                Reply(
                    quotes::kAlertListService,
                    AlertAnswer(AlertText({{"600001", "1", "u-1", "12.5", "0", "0", "0", "甲"}})));
                Reply(quotes::kSubscriptionListService, AlertAnswer(""));
            }
            m_driver.RunTurn();
            EXPECT_EQ(page->view()->backgroundColor(), back);
            const std::vector<ui::View*> tables = m_driver.FindByClass("TableView");
            ASSERT_FALSE(tables.empty());
            auto* table = dynamic_cast<ui::TableView*>(tables.front());
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table->backgroundColor(), back);
            table->layoutIfNeeded();
            ASSERT_FALSE(table->visibleCells().empty());
            for (ui::TableViewCell* cell : table->visibleCells()) {
                EXPECT_EQ(cell->backgroundColor(), row);
                if (!cell->textLabel().text().empty()) {
                    EXPECT_EQ(cell->textLabel().textColor(), text);
                }
            }
        }
    }
    EXPECT_NE(backs[0], backs[1]);
}

TEST_F(AlertScreensTest, SettingsSwitchesFollowTheSpecialColumnsAndLeadOn) {
    auto page = Show<messages::ZavSubscribeAndNotificatioViewController>(
        messages::kSubscriptionSettingsKey);
    ASSERT_TRUE(page);
    auto toggle = [&](int tag) {
        return dynamic_cast<ui::Switch*>(page->tableView()->viewWithTag(tag));
    };
    Reply(messages::kColumnListService,
          AlertAnswer(R"({"Content":[["h"],["0","自选","Z","","","","","","zxg"],)"
                      R"(["0","持仓","C","","","","","","cc"]]})"));
    Reply(
        messages::kSubscribedColumnsService,
        AlertAnswer(R"([0,0,[["h"],["0","Z","101","","1","",""],["0","C","102","","1","",""]]])"));
    ASSERT_TRUE(toggle(messages::kSelfStockNewsTag) && toggle(messages::kHeldStockNewsTag));
    EXPECT_TRUE(toggle(messages::kSelfStockNewsTag)->isOn());
    EXPECT_FALSE(toggle(messages::kHeldStockNewsTag)->isOn());
    struct Case {
        int tag;
        bool on;
        std::string column;
        int seq;
    };
    const Case cases[] = {{messages::kHeldStockNewsTag, false, "C", 101},
                          {messages::kSelfStockNewsTag, true, "Z", 100},
                          {messages::kTradeReportTag, true, "", 0}};
    for (const Case& c : cases) {
        page->switchAction(c.tag, c.on);
        EXPECT_EQ(Calls(messages::kColumnSubscribeService).back().body,
                  messages::ColumnSubscribeBody(c.column, c.on, c.seq));
    }
    // The alert row leads to the list; back leaves for the root.
    m_driver.Tap(*m_driver.FindByText("个股提醒"));
    m_driver.RunTurn();
    ASSERT_EQ(m_nav->viewControllers().size(), 3u);
    EXPECT_NE(std::dynamic_pointer_cast<messages::ZavStockRemindListViewController>(
                  m_nav->viewControllers().back()),
              nullptr);
    m_nav->popViewControllerAnimated(false);
    m_driver.RunTurn();
    page->back();
    m_driver.RunTurn();
    EXPECT_EQ(m_nav->viewControllers().size(), 1u);
}

}  // namespace
