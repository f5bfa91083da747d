// Price reminders over the fake session manager: the request bodies, the
// refresh chain (subscriptions, then alerts), which codes count as having a
// reminder (threshold sums near zero do not), the cancel with its alert
// deletions, error answers shown as notices and malformed answers; and the
// reminder screen's row.
#include "price_reminders.h"

#include "../shell_screens/screen_fixture.h"
#include "alert_answers.h"
#include "price_reminder_screen.h"
#include "screen_registry.h"

namespace {

using quotes::PriceReminders;

using alertanswers::Alerts;
using alertanswers::Text;

constexpr char kSubscribed[] =
    R"({"Content":[["id","stock_code","set_code","stock_name"],["1","600001","1","样本"],)"
    R"(["2","000002","0","别的"],["x","600009"]]})";

class PriceRemindersTest : public ScreenTest {
protected:
    std::vector<FakeSessionMgr::Call> Calls(const std::string& name) const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.name == name) out.push_back(c);
        return out;
    }
    uint32_t Last(const std::string& name) const { return Calls(name).back().jobNumber; }
    // One refresh with these answers.
    void Refresh(PriceReminders& r, const platform::Dictionary& subscriptions,
                 const platform::Dictionary& alerts) {
        r.getRemindStatus();
        ASSERT_TRUE(m_fake->Answer(Last(quotes::kSubscriptionListService), subscriptions));
        ASSERT_TRUE(m_fake->Answer(Last(quotes::kAlertListService), alerts));
    }
};

TEST_F(PriceRemindersTest, RequestBodiesAreJsonWithNamesEscaped) {
    EXPECT_EQ(quotes::SubscriptionListBody(), R"([{"r_account":"","flag":"-1"}])");
    EXPECT_EQ(quotes::SubscriptionCancelBody("600001", 1, "样本\"股份"),
              R"([{"r_account":"","stock_code":"600001","set_code":1,)"
              R"("stock_name":"样本\"股份","sub_flag":"0","unsub_flag":"3"}])");
}

TEST_F(PriceRemindersTest, ReminderFromSubscriptionsOrThresholdsThatAreNotZero) {
    struct Case {
        const char* what;
        std::string subscriptions;
        std::vector<std::vector<std::string>> alerts;
        bool reminder;
        size_t ids;
    };
    const Case cases[] = {
        {"subscribed only", kSubscribed, {}, true, 0},
        {"thresholds all 0", "", {{"600001", "a1", "0", "0", "0", "0"}}, false, 1},
        {"sum 0.000005", "", {{"600001", "a1", "0.000005", "0", "0", "0"}}, false, 1},
        {"sum 0.00002", "", {{"600001", "a1", "0.00002", "0", "0", "0"}}, true, 1},
        {"single 0.00001", "", {{"600001", "a1", "0.00001", "0", "0", "0"}}, false, 1},
        {"opposites", "", {{"600001", "a1", "5", "-5", "0", "0"}}, false, 1},
        {"other code", "", {{"600002", "a9", "12", "0", "0", "0"}}, false, 0},
        {"two alerts",
         "",
         {{"600001", "a1", "11", "0", "0", "0"}, {"600001", "a2", "0", "0", "0", "0"}},
         true,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PriceReminders r(m_locator, "600001", 1, "样本股份");
        int reloads = 0;
        r.reloadMenu = [&] { ++reloads; };
        Refresh(r, Text(c.subscriptions), Text(Alerts(c.alerts)));
        EXPECT_EQ(r.HasReminder(), c.reminder);
        EXPECT_EQ(r.RowTitle(), c.reminder ? "取消提醒" : "添加提醒");
        EXPECT_EQ(r.idArray().size(), c.ids);
        EXPECT_EQ(reloads, 2);
    }
}

TEST_F(PriceRemindersTest, SubscriptionRowsTakeTheCodeFromTheSecondOnAndErrorsShowANotice) {
    PriceReminders r(m_locator, "600001", 1, "样本股份");
    Refresh(r, Text(kSubscribed), Text("", 1));
    EXPECT_EQ(r.remindArray(), (std::vector<std::string>{"600001", "000002"}));
    // A list of its head alone, a malformed text and an error: no code, and
    // the alert list is asked all the same.
    for (const auto& answer : {Text(R"({"Content":[["id","code","set","name"]]})"), Text("[1,2"),
                               Text("", 7, "服务忙")}) {
        const size_t before = Calls(quotes::kAlertListService).size();
        Refresh(r, answer, Text("", 1));
        EXPECT_TRUE(r.remindArray().empty());
        EXPECT_EQ(Calls(quotes::kAlertListService).size(), before + 1);
    }
}

// The alert settings read the code's flag from the subscription list: its
// first row of five or more values, the flag a number sent as text. A
// number beyond an int is no flag (converting it would be undefined).
TEST(SubscriptionFlags, TheCodesFirstWholeRowAndAFlagThatFitsAnInt) {
    const struct {
        const char* text;
        int flag;
    } flags[] = {{"3", 3},     {"2.7", 2},        {" 1", 1},
                 {"x", 0},     {"", 0},           {"1e99", 0},
                 {"-1e99", 0}, {"4294967297", 0}, {"-2147483648", -2147483647 - 1}};
    for (const auto& f : flags) {
        EXPECT_EQ(quotes::SubscriptionFlag(f.text), f.flag) << f.text;
        const platform::Array rows = quotes::SubscriptionRows(
            std::string(R"({"Content":[["h"],["1","600001","1","x"],["2","600001","1","x",")") +
            f.text + R"("],["3","600001","1","x","2"]]})");
        EXPECT_EQ(quotes::SubscriptionFlagOf(rows, "600001"), f.flag) << f.text;
        EXPECT_EQ(quotes::SubscriptionFlagOf(rows, "600002"), std::nullopt);
    }
}

TEST_F(PriceRemindersTest, CancelSendsTheUnsubscribeAndDeletesEveryAlertOfTheCode) {
    PriceReminders r(m_locator, "600001", 1, "样本股份");
    std::vector<std::string> opened;
    r.openSettings = [&](const std::string& code, const std::string& name, int32_t setcode) {
        opened.push_back(code + "/" + name + "/" + std::to_string(setcode));
    };
    // No reminder: the settings screen opens, nothing is sent.
    r.buttonRemind();
    EXPECT_EQ(opened, std::vector<std::string>{"600001/样本股份/1"});
    EXPECT_TRUE(Calls(quotes::kSubscriptionService).empty());

    Refresh(
        r, Text(kSubscribed),
        Text(Alerts({{"600001", "a1", "0", "0", "0", "0"}, {"600001", "a2", "9", "0", "0", "0"}})));
    r.buttonRemind();
    const auto cancel = Calls(quotes::kSubscriptionService);
    ASSERT_EQ(cancel.size(), 1u);
    EXPECT_EQ(cancel[0].op, "CallKwLGBK");
    EXPECT_NE(cancel[0].body.find(R"("unsub_flag":"3")"), std::string::npos);
    const auto deletes = Calls(quotes::kAlertDeleteService);
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_NE(deletes[0].body.find("a1"), std::string::npos);
    EXPECT_NE(deletes[1].body.find("a2"), std::string::npos);
    // The cancel's answer starts a refresh, error or not.
    const size_t before = Calls(quotes::kSubscriptionListService).size();
    ASSERT_TRUE(m_fake->Answer(Last(quotes::kSubscriptionService), Text("", 5, "失败")));
    EXPECT_EQ(Calls(quotes::kSubscriptionListService).size(), before + 1);
}

TEST_F(PriceRemindersTest, TheScreensRowFollowsTheState) {
    shell::ScreenRegistry screens;
    quotes::RegisterPriceReminderScreen(screens, m_locator);
    shell::ScreenRequest request;
    request.key = quotes::kPriceReminderScreenKey;
    request.params = {{"ZQCODE", "600001"}, {"ZQNAME", "样本股份"}, {"ZQSETCODE", 1}};
    auto screen =
        std::dynamic_pointer_cast<quotes::ZavPriceReminderController>(screens.Make(request));
    ASSERT_TRUE(screen);
    ui::ViewController::SetRootViewController(m_driver, screen);
    m_driver.RunTurn();
    EXPECT_EQ(screen->row().currentTitle(), "添加提醒");
    // The row shows the pack's bell, struck through once there is a
    // reminder; the screen's back button is the skin's.
    const ui::ImagePtr bell = screen->row().imageForState(ui::kControlStateNormal);
    ASSERT_TRUE(bell);
    EXPECT_NE(bell->name().find("/remind.png"), std::string::npos);
    ASSERT_TRUE(screen->navigationItem().leftBarButtonItem);
    EXPECT_TRUE(screen->navigationItem().leftBarButtonItem->customView);
    ASSERT_TRUE(m_fake->Answer(Last(quotes::kSubscriptionListService), Text(kSubscribed)));
    EXPECT_EQ(screen->row().currentTitle(), "取消提醒");
    const ui::ImagePtr struck = screen->row().imageForState(ui::kControlStateNormal);
    ASSERT_TRUE(struck);
    EXPECT_NE(struck->name().find("disable_remind"), std::string::npos);
    m_driver.Tap(screen->row());
    EXPECT_EQ(Calls(quotes::kSubscriptionService).size(), 1u);
}

}  // namespace
