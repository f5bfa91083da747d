// The trade login and unlock pop-ups driven through the toolkit's test
// driver over the fake session manager: a login typed and tapped through to
// a registered account, the code row after a failure, and the unlock with
// its wrong-password limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "device/main_screen.h"
#include "fake_session_mgr.h"
#include "files/folders.h"
#include "plist/property_list.h"
#include "screen_registry.h"
#include "temp_folder.h"
#include "trade_account_registry.h"
#include "login_picker.h"
#include "trade_login_screen.h"
#include "trade_display_settings.h"
#include "trade_login_screens.h"
#include "trade_unlock_screen.h"
#include "ui/alert_view.h"
#include "ui/navigation_controller.h"
#include "ui/test_driver.h"
#include "ui/url_opener.h"

namespace {

using platform::Dictionary;
using platform::Value;

const char kScreensCatalogue[] = R"(<Root><Classification>
 <ITEM QsTag="Sample" QsId="88" QsJc="SMP" PtjySite="pt" XyjySite="xy">
  <LoginMode><ITEM AccountType="8" Prompt="资金账号" HostType="0,1"/>
   <ITEM AccountType="9" Prompt="客户号" HostType="0"/></LoginMode>
  <Branch><ITEM HostType="0" ID="12" Name="第一营业部"/><ITEM HostType="0" ID="13" Name="第二营业部"/>
   <ITEM HostType="1" ID="21" Name="信用营业部"/></Branch>
 </ITEM></Classification></Root>)";

std::string Answer(const std::vector<int>& fields,
                   const std::vector<std::vector<std::string>>& rows) {
    std::string out = "0|" + std::to_string(rows.size()) + "|\r\n";
    for (int f : fields) out += "F" + std::to_string(f) + "|f|0|";
    out += "\r\n";
    for (const auto& row : rows) {
        for (const auto& v : row) out += v + "|";
        out += "\r\n";
    }
    return out;
}

class TradeLoginScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_core.LoadTradeXMLText(kScreensCatalogue));
        m_core.SetSessionMgr(&m_sessions);
        m_core.LoadHistAccountInfoFile(m_folder.Path() + "/h.plist");
        trade::TradeScreenHooks hooks;
        hooks.onLoginOK = [this](int32_t host) { m_loggedIn.push_back(host); };
        hooks.onLoginQuit = [this] { ++m_loginQuits; };
        hooks.onLockOK = [this] { ++m_lockOK; };
        hooks.onLockQuit = [this] { ++m_lockQuits; };
        hooks.loginTips = [this] { return m_tips; };
        trade::RegisterTradeLoginScreens(m_screens, m_sessions, m_core, hooks);
    }
    // Alerts keep themselves until closed: close every one the test left.
    void TearDown() override { CloseAlerts(); }
    // The user's tap on the alert's one button.
    void CloseAlerts() {
        for (int i = 0; i < 20 && ui::AlertView::Showing() != nullptr; ++i) {
            ui::AlertView::Showing()->dismissWithClickedButtonIndex(0, false);
            m_driver.AdvanceClock(500);
            m_driver.RunTurn();
        }
    }
    template <class Screen>
    std::shared_ptr<Screen> Open(const char* key, Dictionary params = {}) {
        shell::ScreenRequest request;
        request.key = key;
        request.params = std::move(params);
        auto screen = std::dynamic_pointer_cast<Screen>(m_screens.Make(request));
        EXPECT_TRUE(screen);
        if (screen) ui::ViewController::SetRootViewController(m_driver, screen);
        m_driver.RunTurn();
        return screen;
    }
    // The login as the client shows it: a pop-up over the page of a tab's
    // navigation stack.
    std::shared_ptr<trade::TradeLoginScreen> OpenPopUp(Dictionary params = {}) {
        shell::ScreenRequest request;
        request.key = trade::kTradeLoginScreenKey;
        request.params = std::move(params);
        auto screen = std::dynamic_pointer_cast<trade::TradeLoginScreen>(m_screens.Make(request));
        EXPECT_TRUE(screen);
        m_page = std::make_shared<ui::ViewController>();
        ui::ViewController::SetRootViewController(
            m_driver, std::make_shared<ui::NavigationController>(m_page));
        m_driver.RunTurn();
        if (screen) m_page->presentPopupViewController(screen, 1);
        Settle();
        return screen;
    }
    // Lets a pop-up's slide in or out run its course.
    void Settle() {
        m_driver.AdvanceClock(500);
        m_driver.RunTurn();
    }
    void Type(ui::View& field, const std::string& text) {
        m_driver.Tap(field);
        m_driver.RunTurn();
        m_driver.TypeText(text);
        m_driver.RunTurn();
    }
    void AnswerLast(const Value& answer) {
        ASSERT_FALSE(m_sessions.Pending().empty());
        ASSERT_TRUE(m_sessions.Answer(m_sessions.Pending().back(), answer.Dict()));
        m_driver.RunTurn();
    }

    ui::TestDriver m_driver;
    TempFolder m_folder;
    FakeSessionMgr m_sessions;
    trade::TradeAccountRegistry m_core;
    shell::ScreenRegistry m_screens;
    std::vector<int32_t> m_loggedIn;
    int m_loginQuits = 0, m_lockOK = 0, m_lockQuits = 0;
    std::vector<std::string> m_tips;
    std::shared_ptr<ui::ViewController> m_page;
};

TEST_F(TradeLoginScreensTest, LoginTypedAndTappedRegistersTheAccount) {
    auto screen = OpenPopUp({{"selectHostType", 0}});
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->login().selectAccountType, 8u);
    EXPECT_EQ(screen->login().selectBranchID, "12");
    // The pickers list the broker's choices of the host type.
    m_driver.Tap(*screen->branchButton());
    Settle();
    ASSERT_TRUE(screen->picker());
    EXPECT_EQ(screen->picker()->items(), (std::vector<std::string>{"第一营业部", "第二营业部"}));
    ASSERT_NE(m_driver.FindByText("第二营业部"), nullptr);
    m_driver.Tap(*m_driver.FindByText("第二营业部"));
    Settle();
    EXPECT_FALSE(screen->picker());
    m_driver.Tap(*screen->accountTypeButton());
    Settle();
    ASSERT_TRUE(screen->picker());
    m_driver.Tap(*screen->picker()->cancelButton());
    Settle();
    EXPECT_EQ(screen->login().selectAccountType, 8u) << "cancel keeps the choice";
    m_driver.Tap(*screen->accountTypeButton());
    Settle();
    ASSERT_TRUE(screen->picker());
    m_driver.Tap(*m_driver.FindByText("客户号"));
    Settle();
    EXPECT_EQ(screen->login().selectBranchID, "13");
    EXPECT_EQ(screen->login().selectAccountType, 9u);
    EXPECT_TRUE(screen->codeField()->isHidden()) << "no code before a failure";

    // The credit segment has its own modes and branches.
    screen->hostSwitch()->setSelectedSegmentIndex(1);
    screen->hostSwitch()->onValueChanged(*screen->hostSwitch());
    EXPECT_EQ(screen->login().selectHostType, 1u);
    EXPECT_EQ(screen->login().selectBranchID, "21");
    screen->SelectHostType(0);

    Type(*screen->accountField(), "1001");
    Type(*screen->passwordField(), "123456");
    m_driver.Tap(*screen->loginButton());
    m_driver.RunTurn();
    EXPECT_FALSE(screen->loginButton()->isEnabled()) << "disabled while the login runs";
    const int session = screen->login().WorkRecord()->sessionid;
    ASSERT_TRUE(m_sessions.Connection(session, Value()));
    AnswerLast(Value(Dictionary{
        {"ERR_CODE", 0},
        {"KEY_DATA",
         Answer({120, 1212, 110, 125}, {{"K1", "12", "32", "9"}, {"F1", "12", "32", "8"}})}}));
    AnswerLast(Value(Dictionary{{"ERR_CODE", 0}, {"KEY_DATA", Answer({123, 125}, {{"A1", "0"}})}}));
    EXPECT_EQ(m_loggedIn, std::vector<int32_t>{0});
    EXPECT_TRUE(screen->loginButton()->isEnabled());
    EXPECT_EQ(screen->passwordField()->text(), "");
    trade::TradeCoreView view(m_core);
    ASSERT_TRUE(view.GetActiveClientInfo(0));
    EXPECT_EQ(view.GetActiveClientInfo(0)->account, "1001");
    EXPECT_EQ(view.GetCurrentQSID(), 88);
}

TEST_F(TradeLoginScreensTest, SavedAccountsLoginOpensWithItsAccountFilledIn) {
    // The multi-account manager opens the login of a saved account.
    auto screen = Open<trade::TradeLoginScreen>(trade::kTradeLoginScreenKey,
                                                {{"selectHostType", 0}, {"user", "300123"}});
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->accountField()->text(), "300123") << "still there once shown";
    auto fresh =
        Open<trade::TradeLoginScreen>(trade::kTradeLoginScreenKey, {{"selectHostType", 0}});
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->accountField()->text(), "");
}

TEST_F(TradeLoginScreensTest, FailureShowsTheCodeRowAndARefusalRestoresTheForm) {
    auto screen = Open<trade::TradeLoginScreen>(trade::kTradeLoginScreenKey);
    ASSERT_TRUE(screen);
    Type(*screen->accountField(), "1001");
    Type(*screen->passwordField(), "999999");
    m_driver.Tap(*screen->loginButton());
    m_driver.RunTurn();
    ASSERT_TRUE(m_sessions.Connection(screen->login().WorkRecord()->sessionid, Value()));
    AnswerLast(Value(Dictionary{{"ERR_CODE", -1}, {"ERR_INFO", "密码错误"}}));
    ASSERT_NE(ui::AlertView::Showing(), nullptr);
    EXPECT_EQ(ui::AlertView::Showing()->message(), "密码错误");
    CloseAlerts();
    EXPECT_FALSE(screen->codeField()->isHidden());
    EXPECT_FALSE(screen->codeButton()->isHidden());
    EXPECT_EQ(screen->codeButton()->currentTitle().size(), 4u);
    EXPECT_TRUE(screen->loginButton()->isEnabled());

    m_sessions.SetAccept(0);
    Type(*screen->codeField(), screen->codeButton()->currentTitle());
    m_driver.Tap(*screen->loginButton());
    m_driver.RunTurn();
    EXPECT_TRUE(screen->loginButton()->isEnabled()) << "a refused session gives the form back";
}

TEST_F(TradeLoginScreensTest, UnlockWithTheLimitOfWrongPasswords) {
    auto info = trade::ZavDI50ClientInfo::Create();
    info->sessionid = 2000;
    info->inputsave.account = "1001";
    info->inputsave.setPassword("123456");
    ASSERT_TRUE(m_core.AddClient(*info));
    m_core.SetUnlockAttemptLimit(2);
    m_core.LockTrade();

    auto screen = Open<trade::TradeUnlockScreen>(trade::kTradeUnlockScreenKey);
    ASSERT_TRUE(screen);
    Type(*screen->passwordField(), "654321");
    m_driver.Tap(*screen->unlockButton());
    m_driver.RunTurn();
    EXPECT_EQ(screen->lastAlert(), "交易密码错误，请重新输入");
    EXPECT_EQ(screen->passwordField()->text(), "");
    EXPECT_TRUE(m_core.IsTradeLocked());
    CloseAlerts();

    Type(*screen->passwordField(), "123456");
    m_driver.Tap(*screen->unlockButton());
    m_driver.RunTurn();
    EXPECT_EQ(m_lockOK, 1);
    EXPECT_FALSE(m_core.IsTradeLocked());

    m_core.LockTrade();
    for (const char* wrong : {"1", "2"}) {
        Type(*screen->passwordField(), wrong);
        m_driver.Tap(*screen->unlockButton());
        m_driver.RunTurn();
        CloseAlerts();
    }
    EXPECT_EQ(m_lockQuits, 1);
    EXPECT_TRUE(m_core.GetAllClientInfo().empty()) << "every account logged out";
    EXPECT_FALSE(m_core.IsTradeLocked());

    // At a desk Return is the unlock button and Escape the close button.
    ASSERT_TRUE(m_core.AddClient(*info));
    m_core.LockTrade();
    Type(*screen->passwordField(), "123456");
    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kReturn));
    EXPECT_EQ(m_lockOK, 2);
    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kEscape));
    EXPECT_EQ(m_lockQuits, 2);
}

TEST_F(TradeLoginScreensTest, PickerBoxShowsAtMostFourRows) {
    struct {
        size_t items;
        double height;
    } cases[] = {{0, 88}, {3, 220}, {6, 264}};
    for (const auto& c : cases) {
        std::vector<std::string> items(c.items, "x");
        auto picker = std::make_shared<trade::LoginPicker>("营业部选择", items, 3);
        std::vector<int64_t> chosen;
        picker->onSelect = [&](trade::LoginPicker&, int64_t row) { chosen.push_back(row); };
        ui::ViewController::SetRootViewController(m_driver, picker);
        m_driver.RunTurn();
        EXPECT_DOUBLE_EQ(picker->box()->frame().height(), c.height) << c.items;
        m_driver.Tap(*picker->cancelButton());
        m_driver.RunTurn();
        EXPECT_EQ(chosen, std::vector<int64_t>{-1});
    }
}

TEST_F(TradeLoginScreensTest, FormStaysCentredPushedOrPresented) {
    shell::ScreenRequest request;
    request.key = trade::kTradeLoginScreenKey;
    request.params = {{"selectHostType", 0}};

    // Pushed: the form stands centred across the screen.
    auto pushed = std::dynamic_pointer_cast<trade::TradeLoginScreen>(m_screens.Make(request));
    ASSERT_TRUE(pushed);
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    ui::ViewController::SetRootViewController(m_driver, nav);
    m_driver.RunTurn();
    nav->pushViewController(pushed, false);
    m_driver.AdvanceClock(500);
    m_driver.RunTurn();
    const double width = pushed->view()->bounds().width();
    const double card = pushed->box()->frame().width();
    ASSERT_GT(width, card);
    EXPECT_DOUBLE_EQ(pushed->box()->frame().x(), (width - card) / 2);
    // So does the unlock form.
    shell::ScreenRequest unlockRequest;
    unlockRequest.key = trade::kTradeUnlockScreenKey;
    auto unlock =
        std::dynamic_pointer_cast<trade::TradeUnlockScreen>(m_screens.Make(unlockRequest));
    ASSERT_TRUE(unlock);
    nav->pushViewController(unlock, false);
    m_driver.AdvanceClock(500);
    m_driver.RunTurn();
    ASSERT_NE(unlock->box(), nullptr);
    EXPECT_DOUBLE_EQ(unlock->box()->frame().x(), (unlock->view()->bounds().width() - 300) / 2);

    // Presented: a change of the form's height (the code row after a failed
    // login) keeps it where the presenter centred it.
    auto host = std::make_shared<ui::ViewController>();
    ui::ViewController::SetRootViewController(m_driver, host);
    m_driver.RunTurn();
    auto popup = std::dynamic_pointer_cast<trade::TradeLoginScreen>(m_screens.Make(request));
    ASSERT_TRUE(popup);
    host->presentPopupViewController(popup, 0);
    m_driver.AdvanceClock(1000);
    m_driver.RunTurn();
    const ui::Point centre = popup->view()->center();
    EXPECT_NEAR(centre.x, host->view()->bounds().width() / 2, 1);
    EXPECT_NEAR(centre.y, host->view()->bounds().height() / 2, 1);
    const double height = popup->view()->frame().height();
    popup->login().m_bCheckYZM = true;
    popup->CodeRowChanged();
    EXPECT_GT(popup->view()->frame().height(), height);
    EXPECT_DOUBLE_EQ(popup->view()->center().x, centre.x);
    EXPECT_DOUBLE_EQ(popup->view()->center().y, centre.y);

    // Presented from a page of a navigation stack (the trade tab's gate):
    // still a pop-up, the whole card centred on the screen (over the
    // navigation's bar too), header and all.
    auto page = std::make_shared<ui::ViewController>();
    auto stack = std::make_shared<ui::NavigationController>(page);
    ui::ViewController::SetRootViewController(m_driver, stack);
    m_driver.RunTurn();
    for (const char* key : {trade::kTradeLoginScreenKey, trade::kTradeUnlockScreenKey}) {
        SCOPED_TRACE(key);
        shell::ScreenRequest gateRequest;
        gateRequest.key = key;
        auto gate = m_screens.Make(gateRequest);
        ASSERT_TRUE(gate);
        page->presentPopupViewController(gate, 1);
        m_driver.AdvanceClock(1000);
        m_driver.RunTurn();
        ASSERT_NE(gate->navigationController(), nullptr);
        const ui::Rect shown = gate->view()->frame();
        EXPECT_NEAR(shown.MidY(), m_driver.screenSize().height / 2, 1);
        ui::View* card = key == trade::kTradeLoginScreenKey
                             ? std::dynamic_pointer_cast<trade::TradeLoginScreen>(gate)->box()
                             : std::dynamic_pointer_cast<trade::TradeUnlockScreen>(gate)->box();
        EXPECT_EQ(card->frame(), ui::Rect({0, 0}, shown.size));
        page->dismissPopupViewControllerWithAnimationType(1);
        m_driver.AdvanceClock(1000);
        m_driver.RunTurn();
    }
}

const char kTwoBrokersCatalogue[] = R"(<Root><Classification>
 <ITEM QsTag="Sample" QsId="88" QsJc="SMP" PtjySite="pt" XyjySite="xy">
  <LoginMode><ITEM AccountType="8" Prompt="资金账号" HostType="0,1"/></LoginMode>
  <Branch><ITEM HostType="0" ID="12" Name="第一营业部"/><ITEM HostType="1" ID="21" Name="信用营业部"/></Branch>
 </ITEM>
 <ITEM QsTag="Harbour" QsId="89" QsJc="HBR" PtjySite="pt">
  <LoginMode><ITEM AccountType="9" Prompt="客户号" HostType="0"/></LoginMode>
  <Branch><ITEM HostType="0" ID="31" Name="港口营业部"/></Branch>
 </ITEM></Classification></Root>)";

// A login history entry as the trade core writes it, with a key of a kind
// no entry should carry: the screen reads the account only.
Value LoginHistoryEntry(const std::string& qsid, const std::string& account,
                        const std::string& host) {
    return Value(Dictionary{{"qsid", qsid},
                            {"account", account},
                            {"accouttype", "8"},
                            {"hosttype", host},
                            {"virtualbranchid", "12"},
                            {"khh", account},
                            {"password", "history-secret"}});
}

TEST_F(TradeLoginScreensTest, HistoryAndBrokerPickersListTheHistoryAndTheCatalogue) {
    ASSERT_TRUE(m_core.LoadTradeXMLText(kTwoBrokersCatalogue));
    const std::string history = m_folder.Path() + "/history.plist";
    ASSERT_TRUE(platform::WritePropertyListFile(
        history, Value(Dictionary{{"0", platform::Array{LoginHistoryEntry("88", "1002", "0"),
                                                        LoginHistoryEntry("88", "1001", "0")}},
                                  {"1", platform::Array{LoginHistoryEntry("88", "5001", "1")}}})));
    m_core.LoadHistAccountInfoFile(history);

    auto screen = OpenPopUp({{"selectHostType", 0}});
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->accountField()->text(), "1002") << "the latest account of the host type";

    // The history picker: the accounts of the host type, latest first.
    Type(*screen->passwordField(), "123456");
    m_driver.Tap(*screen->historyButton());
    Settle();
    ASSERT_TRUE(screen->picker());
    EXPECT_EQ(screen->picker()->type(), 2u);
    EXPECT_EQ(screen->picker()->items(), (std::vector<std::string>{"1002", "1001"}));
    EXPECT_NE(m_driver.FindByText("历史账号选择"), nullptr);
    EXPECT_EQ(m_driver.FindByText("history-secret"), nullptr);
    m_driver.Tap(*m_driver.FindByText("1001"));
    Settle();
    EXPECT_FALSE(screen->picker());
    EXPECT_EQ(screen->accountField()->text(), "1001");
    EXPECT_EQ(screen->passwordField()->text(), "") << "another account: the password goes";

    // Another host type fills its own account; one without history empties it.
    screen->hostSwitch()->setSelectedSegmentIndex(1);
    screen->hostSwitch()->onValueChanged(*screen->hostSwitch());
    EXPECT_EQ(screen->accountField()->text(), "5001");
    m_driver.Tap(*screen->historyButton());
    Settle();
    ASSERT_TRUE(screen->picker());
    EXPECT_EQ(screen->picker()->items(), std::vector<std::string>{"5001"});
    m_driver.Tap(*screen->picker()->cancelButton());
    Settle();
    EXPECT_EQ(screen->accountField()->text(), "5001") << "cancel changes nothing";
    screen->SelectHostType(2);
    EXPECT_EQ(screen->accountField()->text(), "");
    screen->SelectHostType(0);

    // The broker picker: every broker of the catalogue. A choice takes the
    // broker's first account type and branch and keeps the typed account.
    ASSERT_FALSE(screen->brokerButton()->isHidden()) << "two brokers: the broker row";
    Type(*screen->accountField(), "9");
    const std::string typed = screen->accountField()->text();
    m_driver.Tap(*screen->brokerButton());
    Settle();
    ASSERT_TRUE(screen->picker());
    EXPECT_EQ(screen->picker()->type(), 4u);
    EXPECT_EQ(screen->picker()->items(), (std::vector<std::string>{"Sample", "Harbour"}));
    m_driver.Tap(*m_driver.FindByText("Harbour"));
    Settle();
    EXPECT_EQ(screen->login().selectQsid, 89u);
    EXPECT_EQ(screen->login().selectAccountType, 9u);
    EXPECT_EQ(screen->login().selectBranchID, "31");
    EXPECT_EQ(screen->accountField()->text(), typed);
    EXPECT_EQ(screen->brokerLabel()->text(), "Harbour");
    EXPECT_EQ(screen->branchLabel()->text(), "港口营业部");
    EXPECT_EQ(screen->accountTypeLabel()->text(), "客户号");

    // One broker: no broker row.
    ASSERT_TRUE(m_core.LoadTradeXMLText(kScreensCatalogue));
    auto single =
        Open<trade::TradeLoginScreen>(trade::kTradeLoginScreenKey, {{"selectHostType", 0}});
    ASSERT_TRUE(single);
    EXPECT_TRUE(single->brokerButton()->isHidden());
}

// A one-broker catalogue with the given login modes (account type, host
// types) and branches (host type, id).
std::string OneBrokerCatalogue(const std::vector<std::pair<int, std::string>>& modes,
                               const std::vector<std::pair<int, std::string>>& branches) {
    std::string xml =
        R"(<Root><Classification><ITEM QsTag="Sample" QsId="88" PtjySite="pt" XyjySite="xy"><LoginMode>)";
    for (const auto& [type, hosts] : modes)
        xml += "<ITEM AccountType=\"" + std::to_string(type) + "\" Prompt=\"P" +
               std::to_string(type) + "\" HostType=\"" + hosts + "\"/>";
    xml += "</LoginMode><Branch>";
    for (const auto& [host, id] : branches)
        xml += "<ITEM HostType=\"" + std::to_string(host) + "\" ID=\"" + id + "\" Name=\"B" + id +
               "\"/>";
    return xml + "</Branch></ITEM></Classification></Root>";
}

TEST_F(TradeLoginScreensTest, RowsAndTheAccountRowsTitleFollowTheBrokerAndTheSettings) {
    using Row = trade::LoginRow;
    const std::vector<std::pair<int, std::string>> twoModes{{8, "0,1"}, {9, "0"}};
    const std::vector<std::pair<int, std::string>> twoNormalBranches{
        {0, "12"}, {0, "13"}, {1, "21"}};
    const std::string plain = "账        号";
    const struct {
        const char* name;
        std::string catalogue;
        bool hideAccountType;
        int hostType;
        std::vector<Row> rows;
        std::string accountTitle;
        std::string branchId;  // the branch sent at login
    } cases[] = {
        {"two branches of the ordinary trade",
         OneBrokerCatalogue(twoModes, twoNormalBranches),
         false,
         0,
         {Row::kAccountType, Row::kBranch, Row::kAccount, Row::kPassword},
         plain,
         "12"},
        // The branch row counts the ordinary trade's branches whatever host
        // type is chosen; its label shows the chosen host type's branch.
        {"credit chosen, two ordinary branches",
         OneBrokerCatalogue(twoModes, twoNormalBranches),
         false,
         1,
         {Row::kAccountType, Row::kBranch, Row::kAccount, Row::kPassword},
         plain,
         "21"},
        {"credit chosen, one ordinary branch",
         OneBrokerCatalogue(twoModes, {{0, "12"}, {1, "21"}, {1, "22"}}),
         false,
         1,
         {Row::kAccountType, Row::kAccount, Row::kPassword},
         plain,
         "21"},
        {"no branch of the host type",
         OneBrokerCatalogue(twoModes, {{1, "21"}, {1, "22"}}),
         false,
         0,
         {Row::kAccountType, Row::kAccount, Row::kPassword},
         plain,
         ""},
        // The account-type row hidden: a single login mode names the account.
        {"hidden, customer number only",
         OneBrokerCatalogue({{9, "0,1"}}, twoNormalBranches),
         true,
         0,
         {Row::kBranch, Row::kAccount, Row::kPassword},
         "客  户  号",
         "12"},
        {"hidden, fund account only",
         OneBrokerCatalogue({{8, "0"}}, {}),
         true,
         0,
         {Row::kAccount, Row::kPassword},
         "资金账号",
         ""},
        {"hidden, another account type",
         OneBrokerCatalogue({{3, "0"}}, {}),
         true,
         0,
         {Row::kAccount, Row::kPassword},
         plain,
         ""},
        {"hidden, two login modes",
         OneBrokerCatalogue(twoModes, {}),
         true,
         0,
         {Row::kAccount, Row::kPassword},
         plain,
         ""},
        {"shown, single customer-number mode",
         OneBrokerCatalogue({{9, "0"}}, {}),
         false,
         0,
         {Row::kAccountType, Row::kAccount, Row::kPassword},
         plain,
         ""},
        {"two brokers",
         kTwoBrokersCatalogue,
         false,
         0,
         {Row::kBroker, Row::kAccountType, Row::kAccount, Row::kPassword},
         plain,
         "12"},
    };
    const std::string allTitles[] = {"选择券商", "账号类型", "营  业  部",
                                     "",         "交易密码", "验  证  码"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_core.LoadTradeXMLText(c.catalogue));
        m_core.isHideLoginZHLB = c.hideAccountType;
        auto screen = Open<trade::TradeLoginScreen>(trade::kTradeLoginScreenKey,
                                                    {{"selectHostType", c.hostType}});
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->rows(), c.rows);
        EXPECT_EQ(screen->rowTitle(Row::kAccount)->text(), c.accountTitle);
        EXPECT_EQ(screen->login().selectBranchID, c.branchId);
        if (c.branchId.empty()) {
            EXPECT_EQ(screen->branchLabel()->text(), "");
        }
        // Each row shown has its title in the left third and lies below the
        // one before; the rows not shown leave nothing on the form.
        double lastY = -1;
        for (size_t i = 0; i < trade::kLoginRowCount; ++i) {
            const Row row = Row(i);
            ui::Label* title = screen->rowTitle(row);
            const bool shown = std::find(c.rows.begin(), c.rows.end(), row) != c.rows.end();
            EXPECT_EQ(title->isHidden(), !shown) << i;
            if (!shown) continue;
            if (row != Row::kAccount) {
                EXPECT_EQ(title->text(), allTitles[i]);
            }
            EXPECT_GT(title->frame().y(), lastY);
            EXPECT_LE(title->frame().MaxX(), screen->box()->frame().width() / 3);
            lastY = title->frame().y();
        }
        EXPECT_EQ(screen->brokerButton()->isHidden(), c.rows.front() != Row::kBroker);
        EXPECT_EQ(screen->branchButton()->isHidden(),
                  std::find(c.rows.begin(), c.rows.end(), Row::kBranch) == c.rows.end());
        EXPECT_EQ(screen->accountTypeButton()->isHidden(), c.hideAccountType);
    }
    m_core.isHideLoginZHLB = false;
}

TEST_F(TradeLoginScreensTest, PickingABrokerRetitlesTheAccountRowAndAFailureAddsTheCodeRow) {
    ASSERT_TRUE(m_core.LoadTradeXMLText(kTwoBrokersCatalogue));
    m_core.isHideLoginZHLB = true;
    auto screen =
        Open<trade::TradeLoginScreen>(trade::kTradeLoginScreenKey, {{"selectHostType", 0}});
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->rowTitle(trade::LoginRow::kAccount)->text(), "资金账号");
    m_driver.Tap(*screen->brokerButton());
    m_driver.RunTurn();
    ASSERT_TRUE(screen->picker());
    m_driver.Tap(*m_driver.FindByText("Harbour"));
    m_driver.RunTurn();
    EXPECT_EQ(screen->rowTitle(trade::LoginRow::kAccount)->text(), "客  户  号");
    EXPECT_NE(m_driver.FindByText("客  户  号"), nullptr);

    screen->login().m_bCheckYZM = true;
    screen->CodeRowChanged();
    EXPECT_EQ(screen->rows().back(), trade::LoginRow::kCode);
    EXPECT_FALSE(screen->rowTitle(trade::LoginRow::kCode)->isHidden());
    EXPECT_GT(screen->codeField()->frame().y(), screen->passwordField()->frame().y());
    m_core.isHideLoginZHLB = false;
}

TEST_F(TradeLoginScreensTest, CardFitsEachScreenClassWithThinnerHairlinesOnTheWidest) {
    const platform::MainScreen before = platform::GetMainScreen();
    for (const auto& [width, thickness] : {std::pair{414.0, 0.25}, {375.0, 0.5}, {320.0, 0.5}}) {
        SCOPED_TRACE(width);
        platform::MainScreen screenClass = before;
        screenClass.width = width;
        platform::SetMainScreen(screenClass);
        auto screen = Open<trade::TradeLoginScreen>(trade::kTradeLoginScreenKey);
        ASSERT_TRUE(screen);
        // The card keeps a side margin of the size set's edge (10 points
        // without a pack); every control of a row lies inside it.
        const double card = screen->box()->frame().width();
        EXPECT_DOUBLE_EQ(card, width - 20);
        for (trade::LoginRow row : screen->rows())
            EXPECT_DOUBLE_EQ(screen->rowLine(row)->frame().height(), thickness);
        for (ui::View* control : std::vector<ui::View*>{
                 screen->accountField(), screen->passwordField(), screen->historyButton(),
                 screen->accountTypeLabel(), screen->branchLabel(), screen->closeButton(),
                 screen->loginButton(), screen->hostSwitch()}) {
            EXPECT_GE(control->frame().x(), 0);
            EXPECT_LE(control->frame().MaxX(), card);
        }
    }
    platform::SetMainScreen(before);
}

// The login pop-up shown in a large window that is then made small (400 by
// 700 pixels: the 320-point class) and large again: the card keeps its
// margins at each size, whole, its close button and every row inside it.
TEST_F(TradeLoginScreensTest, APopUpLoginLaysItselfOutAgainAsTheWindowChangesSize) {
    const platform::MainScreen before = platform::GetMainScreen();
    platform::MainScreen large = before;
    large.width = 414;
    platform::SetMainScreen(large);
    m_driver.SetScreen(ui::kScreen55Inch, 2);
    auto screen = OpenPopUp({{"selectHostType", 0}});
    ASSERT_TRUE(screen);
    for (const ui::Size size : {ui::Size{320, 560}, ui::kScreen55Inch, ui::kScreen4Inch}) {
        SCOPED_TRACE(size.width);
        m_driver.SetScreen(size, 2);
        Settle();
        const ui::Rect card = screen->view()->convertRectToView(screen->view()->bounds(), nullptr);
        EXPECT_DOUBLE_EQ(card.width(), size.width - 20);
        EXPECT_NEAR(card.Center().x, size.width / 2, 0.5);
        EXPECT_DOUBLE_EQ(screen->box()->frame().width(), card.width());
        for (ui::View* control : std::vector<ui::View*>{
                 screen->accountField(), screen->passwordField(), screen->historyButton(),
                 screen->accountTypeLabel(), screen->branchLabel(), screen->closeButton(),
                 screen->loginButton(), screen->hostSwitch()}) {
            const ui::Rect shown = control->convertRectToView(control->bounds(), nullptr);
            EXPECT_GE(shown.x(), card.x());
            EXPECT_LE(shown.MaxX(), card.MaxX() + 0.01);
        }
    }
    platform::SetMainScreen(before);
}

TEST_F(TradeLoginScreensTest, TipButtonCallsOnlyAPlainNumberOnceConfirmed) {
    std::vector<std::string> opened;
    ui::UrlHandler before = ui::SetUrlHandler([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    const struct {
        std::vector<std::string> tips;
        const char* dialled;  // nullptr: no button
    } cases[] = {
        {{"客服热线", "000-0000-0000"}, "tel:000-0000-0000"},
        {{"客服热线", "+86-000-1234", "more"}, "tel:+86-000-1234"},
        {{"客服热线"}, nullptr},
        {{"客服热线", ""}, nullptr},
        {{"客服热线", "000;ext=1"}, nullptr},
        {{"客服热线", "tel:000"}, nullptr},
        {{"客服热线", "000 0000"}, nullptr},
        {{"客服热线", "+-"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tips.size() > 1 ? c.tips[1] : "one entry");
        m_tips = c.tips;
        opened.clear();
        auto screen = Open<trade::TradeLoginScreen>(trade::kTradeLoginScreenKey);
        ASSERT_TRUE(screen);
        if (c.dialled == nullptr) {
            EXPECT_TRUE(screen->tipButton()->isHidden());
            screen->OnButtonTel();
            m_driver.RunTurn();
            EXPECT_EQ(ui::AlertView::Showing(), nullptr);
            EXPECT_TRUE(opened.empty());
            continue;
        }
        ASSERT_FALSE(screen->tipButton()->isHidden());
        EXPECT_EQ(screen->tipButton()->currentTitle(), c.tips[0] + " " + c.tips[1]);
        // Cancel places no call; the second button does.
        for (int button : {0, 1}) {
            m_driver.Tap(*screen->tipButton());
            m_driver.AdvanceClock(500);
            m_driver.RunTurn();
            ui::AlertView* alert = ui::AlertView::Showing();
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->message(), c.tips[1]);
            m_driver.Tap(*alert->buttonAtIndex(button));
            m_driver.AdvanceClock(500);
            m_driver.RunTurn();
            EXPECT_EQ(opened.size(), size_t(button));
        }
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], c.dialled);
    }
    ui::SetUrlHandler(std::move(before));
}

TEST_F(TradeLoginScreensTest, KeypadTypesAtTheCaretAndDeletesBackOnlyWhatItMay) {
    auto screen = Open<trade::TradeLoginScreen>(trade::kTradeLoginScreenKey);
    ASSERT_TRUE(screen);
    ui::TextField* field = screen->accountField();
    field->setText("");
    using Range = ui::TextField::Range;
    const struct {
        const char* name;
        std::string text;
        Range selection;
        int key;  // a digit, or -1 for the delete key
        std::string after;
        size_t caret;
    } cases[] = {
        {"digit at the end", "12", {2, 0}, 3, "123", 3},
        {"digit at the caret", "1289", {2, 0}, 3, "12389", 3},
        {"digit over a selection", "1289", {1, 2}, 0, "109", 2},
        {"delete in an empty field", "", {0, 0}, -1, "", 0},
        {"delete with the caret at the start", "123", {0, 0}, -1, "123", 0},
        {"delete a selection from the start", "12345", {0, 2}, -1, "345", 0},
        {"delete exactly the selection", "12345", {1, 3}, -1, "15", 1},
        {"delete before the caret", "12345", {3, 0}, -1, "1245", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(c.text);
        m_driver.Tap(*field);
        m_driver.RunTurn();
        ASSERT_TRUE(field->isFirstResponder());
        field->setSelectedRange(c.selection);
        ASSERT_EQ(screen->keypad()->target(), field);
        if (c.key < 0)
            screen->numberKeyboardBackspace(field);
        else
            screen->numberKeyboardInput(field, c.key);
        EXPECT_EQ(field->text(), c.after);
        EXPECT_EQ(field->selectedRange(), (Range{c.caret, 0}));
    }
    // The hide key ends editing.
    screen->changeKeyboardType(field);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(screen->keypad()->target(), nullptr);
}

TEST_F(TradeLoginScreensTest, FormSlidesClearOfTheKeypadAndBack) {
    auto host = std::make_shared<ui::ViewController>();
    ui::ViewController::SetRootViewController(m_driver, host);
    m_driver.RunTurn();
    shell::ScreenRequest request;
    request.key = trade::kTradeLoginScreenKey;
    auto popup = std::dynamic_pointer_cast<trade::TradeLoginScreen>(m_screens.Make(request));
    ASSERT_TRUE(popup);
    host->presentPopupViewController(popup, 0);
    m_driver.AdvanceClock(1000);
    m_driver.RunTurn();
    ui::View* root = popup->view()->rootView();
    ASSERT_NE(root, nullptr);
    auto inRoot = [&] { return popup->view()->convertRectToView(popup->view()->bounds(), root); };
    const ui::Rect rest = inRoot();
    const double keypadTop = root->bounds().height() - quotes::NumericKeyboard::kHeight;
    const double expected = std::max(0.0, rest.MaxY() - keypadTop + 5);

    m_driver.Tap(*popup->passwordField());
    m_driver.AdvanceClock(1000);
    m_driver.RunTurn();
    ASSERT_TRUE(popup->passwordField()->isFirstResponder());
    EXPECT_EQ(popup->keypad()->target(), popup->passwordField());
    EXPECT_DOUBLE_EQ(popup->slide(), expected);
    EXPECT_DOUBLE_EQ(inRoot().y(), rest.y() - expected);
    // Another field keeps the form where it is; the hide key brings it back.
    m_driver.Tap(*popup->accountField());
    m_driver.AdvanceClock(1000);
    m_driver.RunTurn();
    EXPECT_DOUBLE_EQ(inRoot().y(), rest.y() - expected);
    popup->changeKeyboardType(popup->accountField());
    m_driver.AdvanceClock(1000);
    m_driver.RunTurn();
    EXPECT_DOUBLE_EQ(popup->slide(), 0);
    EXPECT_DOUBLE_EQ(inRoot().y(), rest.y());
}

TEST_F(TradeLoginScreensTest, AtADeskThePickersGoByKeysAndTheFormByEscapeAndReturn) {
    auto screen = OpenPopUp({{"selectHostType", 0}});
    ASSERT_TRUE(screen);
    // The picker lies over the screen on the dark cover, not cut to the card.
    m_driver.Tap(*screen->accountTypeButton());
    Settle();
    ASSERT_TRUE(screen->picker());
    ASSERT_NE(screen->mask(), nullptr);
    EXPECT_DOUBLE_EQ(screen->mask()->alpha(), 0.5);
    ui::View* box = screen->picker()->box();
    const ui::Rect shown = box->convertRectToView(box->bounds(), nullptr);
    const ui::Rect whole({0, 0}, m_driver.screenSize());
    EXPECT_TRUE(whole.Contains(shown)) << "within the screen";
    EXPECT_NEAR(shown.MidY(), whole.MidY(), 1);
    // Keys under it do not reach the form: Return logs nobody in.
    m_driver.PressKey(ui::KeyCode::kReturn);
    EXPECT_TRUE(m_sessions.Pending().empty());
    m_driver.PressKey(ui::KeyCode::kDown);
    m_driver.PressKey(ui::KeyCode::kDown);
    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kReturn));
    Settle();
    EXPECT_FALSE(screen->picker());
    EXPECT_EQ(screen->login().selectAccountType, 9u);
    m_driver.AdvanceClock(600);
    EXPECT_EQ(screen->mask(), nullptr) << "the cover faded out";
    // The window goes on working: the next picker opens and takes a tap.
    m_driver.Tap(*screen->branchButton());
    Settle();
    ASSERT_TRUE(screen->picker());
    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kEscape)) << "the picker's cancel";
    Settle();
    EXPECT_FALSE(screen->picker());
    EXPECT_EQ(screen->login().selectBranchID, "12");
    EXPECT_EQ(m_loginQuits, 0) << "the form stays";
    m_driver.Tap(*screen->branchButton());
    Settle();
    ASSERT_NE(m_driver.FindByText("第二营业部"), nullptr);
    m_driver.Tap(*m_driver.FindByText("第二营业部"));
    Settle();
    EXPECT_EQ(screen->login().selectBranchID, "13");

    // The fields leave Escape and Return to the form: its close and login
    // buttons.
    Type(*screen->accountField(), "10000001");
    Type(*screen->passwordField(), "135790");
    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kReturn));
    EXPECT_FALSE(screen->loginButton()->isEnabled()) << "the login runs";
    EXPECT_EQ(screen->login().m_userText, "10000001");
    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kEscape));
    EXPECT_EQ(m_loginQuits, 1);
}

TEST_F(TradeLoginScreensTest, PasswordKeyboardFollowsTheTradeDisplaySettings) {
    platform::Folders::SetRoot(m_folder.Path());
    for (int64_t keyboardType : {0, 1, 2}) {
        SCOPED_TRACE(keyboardType);
        const std::string path = trade::VovUruroConfig_V2::PathForBroker(0);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(platform::WritePropertyListFile(
            path, Value(Dictionary{{"nJYXGMM_KeyboardType", keyboardType}})));
        trade::VovUruroConfig_V2::ResetSharedForTesting();
        auto screen = Open<trade::TradeLoginScreen>(trade::kTradeLoginScreenKey);
        ASSERT_TRUE(screen);
        const bool numeric = keyboardType < 1;
        EXPECT_EQ(screen->passwordField()->inputView() == screen->keypad(), numeric);
        EXPECT_EQ(screen->passwordField()->keyboardType(),
                  numeric ? ui::KeyboardType::kNumberPad : ui::KeyboardType::kDefault);
        // The account and code fields keep the keypad.
        EXPECT_EQ(screen->accountField()->inputView(), screen->keypad());
        EXPECT_EQ(screen->codeField()->inputView(), screen->keypad());
        // The desk's keyboard types what the field's keypad has: digits on
        // the keypad, letters too on the system keyboard.
        Type(*screen->accountField(), "ab12");
        EXPECT_EQ(screen->accountField()->text(), "12");
        Type(*screen->passwordField(), "ab12");
        EXPECT_EQ(screen->passwordField()->text(), numeric ? "12" : "ab12");
    }
    trade::VovUruroConfig_V2::ResetSharedForTesting();
    platform::Folders::SetRoot("");
}

}  // namespace
