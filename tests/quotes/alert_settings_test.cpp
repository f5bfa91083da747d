// The alert settings screen over the fake session manager: the three
// queries of an appearance, the heading's price and change, the alert and
// subscription answers put into the rows, the save (store, or deletes when
// every threshold is off, and the subscription change) and the screen
// without notifications allowed; and end to end against the loopback
// server: an alert set on the screen is stored, found by the stock page's
// reminders and shown again, then switched off and deleted.
#include "alert_settings_screen.h"

#include <limits>

#include "../shell_screens/screen_fixture.h"
#include "alert_answers.h"
#include "market_client_rig.h"
#include "milestone_locator.h"
#include "colour_info.h"
#include "page_style.h"
#include "price_reminders.h"
#include "ui/navigation_controller.h"
#include "ui/switch_view.h"
#include "ui/text_field.h"

namespace {

using quotes::ZavStockNotificationDetailViewController;

class AlertSettingsTest : public ScreenTest {
protected:
    std::shared_ptr<ZavStockNotificationDetailViewController> Open(bool allowed = true) {
        auto screen = std::make_shared<ZavStockNotificationDetailViewController>(m_locator);
        screen->setStockCode("600001");
        screen->setStockName("样本股份");
        screen->setSetCode("1");
        screen->notificationsAllowed = [allowed] { return allowed; };
        ui::ViewController::SetRootViewController(m_driver, screen);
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
    template <class T>
    T* Tagged(ZavStockNotificationDetailViewController& screen, int tag) {
        return dynamic_cast<T*>(screen.tableView()->viewWithTag(tag));
    }
};

TEST_F(AlertSettingsTest, AppearingAsksForTheAlertThePriceAndTheSubscriptions) {
    auto screen = Open();
    std::vector<std::string> order;
    for (const auto& c : m_fake->Calls()) order.push_back(c.op + " " + c.name);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], std::string("CallKwL ") + quotes::kAlertListService);
    EXPECT_EQ(order[1], "GetCombHQ 4651");
    EXPECT_EQ(order[2], std::string("CallKwL ") + quotes::kSubscriptionListService);
    EXPECT_EQ(m_fake->Calls()[1].sessionType, 0);
    EXPECT_EQ(screen->numberOfSectionsInTableView(*screen->tableView()), 4);
    EXPECT_EQ(screen->numberOfRowsInSection(*screen->tableView(), 1), 4);
    EXPECT_EQ(screen->title(), "个股订阅详情");
}

TEST_F(AlertSettingsTest, HeadingShowsThePriceAndTheChangeFromTheClose) {
    auto screen = Open();
    struct Case {
        double close, now;
        int decimals;
        const char *price, *change;
    };
    // The server's numbers are taken as they come: a close beyond any
    // integer is still a close, and what is not a finite number shows
    // "--".
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {{10, 11, 2, "11.00", "10.00%"}, {10, 9.5, 3, "9.500", "-5.00%"},
                          {0.85, 0.9, 2, "0.90", "--"},   {1e19, 11, 2, "11.00", "-100.00%"},
                          {-1e19, 11, 2, "11.00", "--"},  {nan, 11, 2, "11.00", "--"},
                          {inf, 11, 2, "11.00", "--"},    {10, nan, 2, "--", "--"},
                          {10, -inf, 2, "--", "--"},      {0, 1.2, 2, "1.20", "--"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        screen->priceDecimals = [&](const std::string&, const std::string&) { return c.decimals; };
        platform::Array head{platform::Value("ZQSETCODE"), platform::Value("ZQCODE"),
                             platform::Value("ZQNAME"), platform::Value("CLOSE"),
                             platform::Value("NOW")};
        platform::Array row{platform::Value(1), platform::Value("600001"), platform::Value("x"),
                            platform::Value(c.close), platform::Value(c.now)};
        screen->OnGetCombHQ(
            {{"ERR_CODE", 0},
             {"KEY_DATA", platform::Array{platform::Value(head), platform::Value(row)}}});
        EXPECT_EQ(screen->newPrice(), c.price);
        EXPECT_EQ(screen->marketChange(), c.change);
        m_driver.RunTurn();
        EXPECT_NE(m_driver.FindByText(c.change), nullptr);
    }
    // A short answer changes nothing; an error shows its text.
    screen->OnGetCombHQ({{"ERR_CODE", 0}, {"KEY_DATA", platform::Array{}}});
    EXPECT_EQ(screen->newPrice(), "1.20");
}

// A rise is shown in the rise colour of the table, which already follows the
// user's red/green reversal: with the reversal on it is the fall colour of
// the normal order, not swapped a second time.
TEST_F(AlertSettingsTest, RiseTakesTheTablesRiseColourWithOrWithoutTheReversal) {
    std::vector<ui::Color> rises;
    for (int32_t reversed : {0, 1}) {
        SCOPED_TRACE(reversed);
        m_core.reverse_redgreen(reversed);
        auto screen = Open();
        screen->priceDecimals = [](const std::string&, const std::string&) { return 2; };
        platform::Array head{platform::Value("ZQSETCODE"), platform::Value("ZQCODE"),
                             platform::Value("ZQNAME"), platform::Value("CLOSE"),
                             platform::Value("NOW")};
        platform::Array row{platform::Value(1), platform::Value("600001"), platform::Value("x"),
                            platform::Value(10.0), platform::Value(11.0)};
        screen->OnGetCombHQ(
            {{"ERR_CODE", 0},
             {"KEY_DATA", platform::Array{platform::Value(head), platform::Value(row)}}});
        m_driver.RunTurn();
        auto* change = dynamic_cast<ui::Label*>(m_driver.FindByText("10.00%"));
        ASSERT_NE(change, nullptr);
        rises.push_back(change->textColor());
        EXPECT_EQ(change->textColor(),
                  shell::TableColour(m_locator.GetColorInfo().get(),
                                     core::ColourProperty::hq_up_Color, ui::Color::Clear()));
    }
    EXPECT_NE(rises[0], rises[1]);
    m_core.reverse_redgreen(0);
}

TEST_F(AlertSettingsTest, AnswersFillTheRowsAndAReloadPutsTheStoredValuesBack) {
    auto screen = Open();
    ASSERT_TRUE(m_fake->Answer(
        Last(quotes::kAlertListService),
        alertanswers::Text(alertanswers::Alerts({{"000002", "a0", "5", "0", "0", "0"},
                                                 {"600001", "a1", "12.5", "0", "3", "0"},
                                                 {"600001", "a2", "99", "0", "0", "0"}}))));
    m_driver.RunTurn();
    // The first row of the code only.
    EXPECT_EQ(screen->idArray(), std::vector<std::string>{"a1"});
    const bool on[4] = {true, false, true, false};
    const char* values[4] = {"12.5", "", "3", ""};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        auto* toggle = Tagged<ui::Switch>(*screen, quotes::kAlertSwitchTag + k);
        auto* field = Tagged<ui::TextField>(*screen, quotes::kAlertFieldTag + k);
        ASSERT_TRUE(toggle && field);
        EXPECT_EQ(toggle->isOn(), on[k]);
        EXPECT_EQ(field->text(), values[k]);
    }
    // Typed over, then another answer: the stored value comes back.
    Tagged<ui::TextField>(*screen, quotes::kAlertFieldTag)->setText("1");
    ASSERT_TRUE(
        m_fake->Answer(Last(quotes::kSubscriptionListService),
                       alertanswers::Text(R"({"Content":[["h"],["1","600001","1","x","2"]]})")));
    m_driver.RunTurn();
    EXPECT_EQ(Tagged<ui::TextField>(*screen, quotes::kAlertFieldTag)->text(), "12.5");
    EXPECT_FALSE(Tagged<ui::Switch>(*screen, quotes::kNoticeSwitchTag)->isOn());
    EXPECT_TRUE(Tagged<ui::Switch>(*screen, quotes::kNewsSwitchTag)->isOn());
}

// Whether the rows may still be filled anew, putting the stored state back
// over what was typed: until the screen has appeared (its queries go then)
// and each query is answered. An error answers its query too, and a query
// that did not go out is awaited by no one.
TEST_F(AlertSettingsTest, TellsWhetherTheAppearancesAnswersAreStillToCome) {
    EXPECT_TRUE(ZavStockNotificationDetailViewController(m_locator).awaitingAnswers())
        << "not appeared yet";
    auto screen = Open();
    EXPECT_TRUE(screen->awaitingAnswers());
    ASSERT_TRUE(m_fake->Answer(Last(quotes::kAlertListService),
                               {{"ERR_CODE", -1}, {"ERR_INFO", "未登录"}}));
    ASSERT_TRUE(m_fake->Answer(Last(quotes::kSubscriptionListService),
                               alertanswers::Text(R"({"Content":[["h"]]})")));
    m_driver.RunTurn();
    EXPECT_TRUE(screen->awaitingAnswers()) << "the price is still to come";
    ASSERT_TRUE(m_fake->Answer(Last("4651"), {{"ERR_CODE", 0}, {"KEY_DATA", platform::Array{}}}));
    m_driver.RunTurn();
    EXPECT_FALSE(screen->awaitingAnswers());
    m_fake->SetAccept(0);
    EXPECT_FALSE(Open()->awaitingAnswers());
}

TEST_F(AlertSettingsTest, SavingStoresTheAlertOrDeletesItAndChangesTheSubscriptions) {
    {
        // Only the day-rise row on, with 0.5: a store with "0" elsewhere;
        // news on and notices off.
        auto screen = Open();
        Tagged<ui::Switch>(*screen, quotes::kAlertSwitchTag + 2)->setOn(true);
        Tagged<ui::TextField>(*screen, quotes::kAlertFieldTag + 2)->setText("0.5");
        Tagged<ui::Switch>(*screen, quotes::kNewsSwitchTag)->setOn(true);
        screen->back();
        const auto store = Calls(quotes::kAlertStoreService);
        ASSERT_EQ(store.size(), 1u);
        EXPECT_EQ(store[0].body, quotes::AlertDataset("5100", {{quotes::kAlertFieldUser, ""},
                                                               {quotes::kAlertFieldCode, "600001"},
                                                               {quotes::kAlertFieldMarket, "1"},
                                                               {quotes::kAlertFieldRise, "0"},
                                                               {quotes::kAlertFieldFall, "0"},
                                                               {quotes::kAlertFieldGain, "0.5"},
                                                               {quotes::kAlertFieldLoss, "0"}}));
        EXPECT_TRUE(Calls(quotes::kAlertDeleteService).empty());
        const auto change = Calls(quotes::kSubscriptionService);
        ASSERT_EQ(change.size(), 1u);
        EXPECT_EQ(change[0].op, "CallKwLGBK");
        EXPECT_EQ(change[0].body, quotes::SubscriptionChangeBody("600001", "1", "样本股份", 2, 1));
    }
    {
        // Every row off with one alert known: one delete, no store; the
        // subscription change still goes. A row switched on with an empty
        // value is refused first, not taken as off.
        auto screen = Open();
        ASSERT_TRUE(m_fake->Answer(
            Last(quotes::kAlertListService),
            alertanswers::Text(alertanswers::Alerts({{"600001", "a7", "9", "0", "0", "0"}}))));
        m_driver.RunTurn();
        Tagged<ui::Switch>(*screen, quotes::kAlertSwitchTag)->setOn(false);
        Tagged<ui::Switch>(*screen, quotes::kAlertSwitchTag + 1)->setOn(true);
        const size_t stores = Calls(quotes::kAlertStoreService).size();
        const size_t changes = Calls(quotes::kSubscriptionService).size();
        screen->back();
        EXPECT_TRUE(Calls(quotes::kAlertDeleteService).empty());
        EXPECT_EQ(Calls(quotes::kSubscriptionService).size(), changes);
        EXPECT_FALSE(screen->problem(1).empty());
        Tagged<ui::Switch>(*screen, quotes::kAlertSwitchTag + 1)->setOn(false);
        screen->back();
        EXPECT_EQ(Calls(quotes::kAlertStoreService).size(), stores);
        const auto deletes = Calls(quotes::kAlertDeleteService);
        ASSERT_EQ(deletes.size(), 1u);
        EXPECT_EQ(deletes[0].body, quotes::AlertDataset("5106", {{quotes::kAlertFieldId, "a7"}}));
        EXPECT_EQ(Calls(quotes::kSubscriptionService).size(), 2u);
    }
    EXPECT_TRUE(quotes::AlertThresholdSet("0.00002"));
    EXPECT_FALSE(quotes::AlertThresholdSet("0.000005"));
    EXPECT_FALSE(quotes::AlertThresholdSet("abc"));
    EXPECT_TRUE(quotes::AlertThresholdSet("-3x"));
    // The alert list's market code as the settings take it: whole, in range.
    for (const auto& [text, code] :
         std::vector<std::pair<const char*, int32_t>>{{"1", 1},
                                                      {"0", 0},
                                                      {"71.9", 71},
                                                      {"abc", 0},
                                                      {"", 0},
                                                      {"1e20", INT32_MAX},
                                                      {"-1e20", INT32_MIN}})
        EXPECT_EQ(quotes::AlertMarketCode(text), code) << text;
}

TEST_F(AlertSettingsTest, ValuesThatCannotBeAlertsAreRefusedOnTheirField) {
    struct Case {
        int row;
        const char* text;
        int decimals;
        bool good;
    };
    const Case cases[] = {
        {0, "12.5", 2, true},   {0, "12.505", 3, true}, {1, "0.01", 2, true},
        {2, "0.5", 2, true},    {3, "100", 2, true},    {0, "", 2, false},
        {0, "abc", 2, false},   {0, "12a", 2, false},   {0, "-3", 2, false},
        {0, "0", 2, false},     {0, "1e3", 2, false},   {0, "12.505", 2, false},
        {0, "1.2.3", 2, false}, {1, ".", 2, false},     {1, "100001", 2, false},
        {2, "", 2, false},      {2, "101", 2, false},   {3, "0", 2, false},
        {3, "5%", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " '" + c.text + "'");
        EXPECT_EQ(quotes::AlertValueProblem(c.row, c.text, c.decimals).empty(), c.good);
    }

    // On the screen: a switched-on row with a bad value keeps the screen,
    // sends nothing and shows the message on the field; a row switched off
    // is not checked.
    auto screen = Open();
    std::vector<std::string> notices;
    m_locator.statusBarNotice = [&](std::string_view t) { notices.emplace_back(t); };
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    ui::ViewController::SetRootViewController(m_driver, nav);
    nav->pushViewController(screen, false);
    m_driver.RunTurn();
    Tagged<ui::Switch>(*screen, quotes::kAlertSwitchTag)->setOn(true);
    Tagged<ui::TextField>(*screen, quotes::kAlertFieldTag)->setText("abc");
    Tagged<ui::TextField>(*screen, quotes::kAlertFieldTag + 2)->setText("500");
    const size_t calls = m_fake->Calls().size();
    screen->back();
    m_driver.RunTurn();
    EXPECT_EQ(m_fake->Calls().size(), calls);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_FALSE(screen->problem(0).empty());
    EXPECT_TRUE(screen->problem(2).empty());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], screen->problem(0));
    EXPECT_NE(m_driver.FindByText(screen->problem(0)), nullptr);
    EXPECT_EQ(Tagged<ui::TextField>(*screen, quotes::kAlertFieldTag)->text(), "abc");
    // Mended: the save goes, and the message goes with it.
    const std::string message = screen->problem(0);
    Tagged<ui::TextField>(*screen, quotes::kAlertFieldTag)->setText("13");
    screen->back();
    EXPECT_EQ(Calls(quotes::kAlertStoreService).size(), 1u);
    EXPECT_TRUE(screen->problem(0).empty());
    m_driver.RunTurn();
    EXPECT_EQ(m_driver.FindByText(message), nullptr);
}

// The save as a user at a desk makes it: a value typed, its switch turned
// on, then Escape (the back button). The screen waits for the server and
// leaves once the save is taken; a save the server refuses, or one that
// cannot go out at all (no session to carry it), keeps the screen and its
// values under an alert that says why. Escape closes that alert and the
// screen stays; the alert's other button leaves without saving.
TEST_F(AlertSettingsTest, TheScreenLeavesOnceSavedAndAFailedSaveSaysSoAndStays) {
    struct Case {
        const char* name;
        bool sent;
        const char* refusal;  // the store's answer: "" taken, else refused
        const char* says;     // what the alert's message holds
    };
    const Case cases[] = {
        {"taken", true, "", ""},
        {"refused by the server", true, "存储失败", "存储失败"},
        {"not sent", false, "", "提醒未能发出"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_fake->SetAccept(1);
        auto screen = Open();
        auto nav =
            std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        ui::ViewController::SetRootViewController(m_driver, nav);
        nav->pushViewController(screen, false);
        m_driver.RunTurn();
        auto* field = Tagged<ui::TextField>(*screen, quotes::kAlertFieldTag);
        m_driver.Tap(*field);
        m_driver.TypeText("40.5");
        m_driver.Tap(*Tagged<ui::Switch>(*screen, quotes::kAlertSwitchTag));
        ASSERT_TRUE(Tagged<ui::Switch>(*screen, quotes::kAlertSwitchTag)->isOn());
        const size_t stores = Calls(quotes::kAlertStoreService).size();
        m_fake->SetAccept(c.sent ? 1 : 0);
        // Escape leaves the field, then presses the back button.
        for (int i = 0; i < 2 && Calls(quotes::kAlertStoreService).size() == stores; ++i)
            m_driver.PressKey(ui::KeyCode::kEscape);
        m_driver.RunTurn();
        ASSERT_EQ(Calls(quotes::kAlertStoreService).size(), stores + 1);
        EXPECT_NE(Calls(quotes::kAlertStoreService).back().body.find("40.5"), std::string::npos);
        if (c.sent) {
            // Still there while the server has not answered; a second press
            // sends nothing more.
            EXPECT_EQ(nav->viewControllers().size(), 2u);
            m_driver.PressKey(ui::KeyCode::kEscape);
            EXPECT_EQ(Calls(quotes::kAlertStoreService).size(), stores + 1);
            ASSERT_TRUE(m_fake->Answer(Last(quotes::kAlertStoreService),
                                       alertanswers::Text("", *c.refusal ? -1 : 0, c.refusal)));
            ASSERT_TRUE(m_fake->Answer(Last(quotes::kSubscriptionService), alertanswers::Text("")));
            m_driver.RunTurn();
        }
        m_driver.AdvanceClock(1000);
        if (!*c.says) {
            EXPECT_EQ(ui::AlertView::Showing(), nullptr);
            EXPECT_EQ(nav->viewControllers().size(), 1u);
            continue;
        }
        ui::AlertView* alert = ui::AlertView::Showing();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert, screen->saveFailure());
        EXPECT_NE(alert->message().find(c.says), std::string::npos) << alert->message();
        EXPECT_EQ(nav->viewControllers().size(), 2u);
        EXPECT_EQ(field->text(), "40.5");
        EXPECT_TRUE(Tagged<ui::Switch>(*screen, quotes::kAlertSwitchTag)->isOn());
        // Escape closes the alert; the screen and its values stay.
        m_driver.PressKey(ui::KeyCode::kEscape);
        m_driver.AdvanceClock(1000);
        EXPECT_EQ(ui::AlertView::Showing(), nullptr);
        EXPECT_EQ(nav->viewControllers().size(), 2u);
        EXPECT_EQ(field->text(), "40.5");
        // Back again: tried again, refused again; leaving without saving.
        m_driver.PressKey(ui::KeyCode::kEscape);
        if (c.sent) {
            ASSERT_TRUE(m_fake->Answer(Last(quotes::kAlertStoreService),
                                       alertanswers::Text("", -1, c.refusal)));
            ASSERT_TRUE(m_fake->Answer(Last(quotes::kSubscriptionService), alertanswers::Text("")));
        }
        m_driver.AdvanceClock(1000);
        EXPECT_EQ(Calls(quotes::kAlertStoreService).size(), stores + 2);
        alert = ui::AlertView::Showing();
        ASSERT_NE(alert, nullptr);
        // The stack alone holds the screen now: it goes as it leaves, while
        // its alert still fades out.
        screen.reset();
        m_driver.Tap(*alert->buttonAtIndex(alert->firstOtherButtonIndex()));
        m_driver.AdvanceClock(1000);
        EXPECT_EQ(nav->viewControllers().size(), 1u);
        EXPECT_EQ(ui::AlertView::Showing(), nullptr);
    }
    m_fake->SetAccept(1);
}

TEST_F(AlertSettingsTest, WithoutNotificationsItOnlyExplainsAndSendsNothing) {
    auto screen = Open(false);
    EXPECT_TRUE(m_fake->Calls().empty());
    EXPECT_EQ(screen->numberOfSectionsInTableView(*screen->tableView()), 1);
    EXPECT_EQ(screen->heightForRowAtIndexPath(*screen->tableView(), {0, 0}), 88);
    EXPECT_EQ(Tagged<ui::Switch>(*screen, quotes::kAlertSwitchTag), nullptr);
    screen->back();
    EXPECT_TRUE(m_fake->Calls().empty());
}

class AlertSettingsMilestone : public ScreenTest {};

TEST_F(AlertSettingsMilestone, AnAlertSetHereIsStoredFoundAndDeleted) {
    auto market = marketrig::ConnectMarket(m_root.Path());
    ASSERT_TRUE(market);
    marketrig::Client& client = *market->client;
    // The rig connects the quote session alone, where the user logs in, and
    // the loopback server serves the user's message services there.
    m_settings.sessionType = 0;
    ASSERT_TRUE(client.LogIn("loopback", "loopback"));
    milestone::BridgeLocator locator(m_core, m_settings, *client.bridge);
    auto open = [&] {
        auto screen = std::make_shared<ZavStockNotificationDetailViewController>(locator);
        screen->setStockCode("600001");
        screen->setStockName("样本股份");
        screen->setSetCode("1");
        ui::ViewController::SetRootViewController(m_driver, screen);
        m_driver.RunTurn();
        return screen;
    };
    auto toggle = [](ZavStockNotificationDetailViewController& s, int tag) {
        return dynamic_cast<ui::Switch*>(s.tableView()->viewWithTag(tag));
    };

    // Set: the price rising to 12.5, and the notices.
    auto screen = open();
    ASSERT_TRUE(marketrig::Client::RunUntil([&] { return !screen->newPrice().empty(); }));
    EXPECT_NE(screen->marketChange(), "");
    toggle(*screen, quotes::kAlertSwitchTag)->setOn(true);
    dynamic_cast<ui::TextField*>(screen->tableView()->viewWithTag(quotes::kAlertFieldTag))
        ->setText("12.5");
    toggle(*screen, quotes::kNoticeSwitchTag)->setOn(true);
    screen->back();

    // The stock page's reminders find it (a refresh is done when both of
    // its answers came).
    quotes::PriceReminders reminders(locator, "600001", 1, "样本股份");
    int reloads = 0;
    reminders.reloadMenu = [&] { ++reloads; };
    auto refresh = [&] {
        const int before = reloads;
        reminders.getRemindStatus();
        return marketrig::Client::RunUntil([&] { return reloads >= before + 2; });
    };
    ASSERT_TRUE(refresh());
    EXPECT_TRUE(reminders.HasReminder());
    EXPECT_EQ(reminders.idArray().size(), 1u);

    // Shown again when the screen opens next.
    screen = open();
    ASSERT_TRUE(marketrig::Client::RunUntil([&] {
        auto* t = toggle(*screen, quotes::kAlertSwitchTag);
        auto* n = toggle(*screen, quotes::kNoticeSwitchTag);
        return t && t->isOn() && n && n->isOn() && !screen->idArray().empty();
    }));
    EXPECT_EQ(dynamic_cast<ui::TextField*>(screen->tableView()->viewWithTag(quotes::kAlertFieldTag))
                  ->text(),
              "12.5");

    // Everything off: the alert is deleted and the subscription cancelled.
    toggle(*screen, quotes::kAlertSwitchTag)->setOn(false);
    toggle(*screen, quotes::kNoticeSwitchTag)->setOn(false);
    screen->back();
    screen.reset();
    // The save's requests went before the refresh on the same connection.
    ASSERT_TRUE(refresh());
    EXPECT_FALSE(reminders.HasReminder());
    EXPECT_TRUE(reminders.idArray().empty());
    client.Close();
}

}  // namespace
