// The account screens headless over the generated pack and the fake session
// manager, on the manual clock: the drawer's rows from the UI layout with
// the unread badge and the trade-lock switch, the login screen's checks,
// its debounced code request and its password login, and the registration
// screen's checks in their order and its answers.
#include <gtest/gtest.h>

#include <functional>

#include "account_center.h"
#include "account_file.h"
#include "account_screens.h"
#include "bind_option_screen.h"
#include "find_passwords_screen.h"
#include "phone_verify_screen.h"
#include "files/atomic_file.h"
#include "account_screen_fixture.h"
#include "message_login_screen.h"
#include "message_sign_in_screen.h"
#include "pack_paths.h"
#include "registry_trade_view.h"
#include "settings_page.h"
#include "trade_account_registry.h"
#include "ui/navigation_controller.h"
#include "user_info.h"

namespace {

using namespace account;

class AccountScreensTest : public accounttest::AccountScreenTest {
protected:
    void SetUp() override {
        frametest::FrameTest::SetUp();
        beforeShow = [this] { Register(); };
        LaunchToFrame();
    }
    void Register() {
        m_env.locator = m_delegate->locator();
        m_env.screens = &m_client->screens();
        shell::FrameConfigInfo* layout = m_delegate->fci();
        m_env.layout = [layout] { return layout; };
        m_env.pushViewControllerWithString = [this](const std::string& key) {
            m_keys.push_back(key);
        };
        m_env.showLeftViewController = [this](bool open) { m_drawerMoves.push_back(open); };
        m_env.rootIsWelcome = [] { return true; };
        m_env.loginFromClick = [](platform::Value param) {
            return AnswerRecord([](const platform::Value&, const platform::Value&) {},
                                std::move(param));
        };
        m_env.brokerSetting = [this](const std::string& key, IXTextEncoding) {
            return key == "VERIFY01" ? std::optional<std::string>(m_verify) : std::nullopt;
        };
        m_env.cacheSize = [] { return 3.0 * 1048576; };
        RegisterAccountScreens(m_client->screens(), m_env);
    }
    void LogIn() {
        AccountScreenTest::LogIn();
        m_delegate->locator()->GetZavUserInfo()->m_data.Set("nick_name",
                                                            platform::Value("小明\"的号"));
    }

    std::vector<std::string> m_keys;
    std::vector<bool> m_drawerMoves;
    std::string m_verify;
};

TEST_F(AccountScreensTest, DrawerShowsTheLayoutsRowsAndTheUserState) {
    auto* drawer = dynamic_cast<ZavAccountCenterViewController*>(frame()->drawer());
    ASSERT_NE(drawer, nullptr) << "the frame makes the drawer from the table of screens";
    frame()->showLeftViewController(true);
    Settle();
    EXPECT_TRUE(frame()->isDrawerOpen());
    ui::TableView& table = *drawer->tableView();
    // The generated layout: three sections of the GrzxCenter item.
    ASSERT_EQ(table.numberOfSections(), 3);
    EXPECT_EQ(table.numberOfRowsInSection(0), 5);
    EXPECT_EQ(drawer->RowItem({0, 2})->itemID, "XXZX");
    EXPECT_EQ(drawer->RowItem({1, 0})->itemID, "LockTrade");
    EXPECT_EQ(drawer->RowItem({9, 0}), nullptr);
    EXPECT_EQ(drawer->nameButton()->currentTitle(), "尚未登录");
    EXPECT_EQ(drawer->loginOutButton()->currentTitle(), "登录");
    EXPECT_FALSE(drawer->settingButton()->isHidden());
    EXPECT_TRUE(drawer->loadsUnreadMessages()) << "the message row was built";
    EXPECT_TRUE(CallsNamed("CMS:QueryMsgCount").empty()) << "nobody logged in";

    LogIn();
    frame()->showLeftViewController(true);
    Settle();
    EXPECT_EQ(drawer->nameButton()->currentTitle(), "小明\"的号");
    EXPECT_EQ(drawer->loginOutButton()->currentTitle(), "退出");
    ASSERT_EQ(CallsNamed("CMS:QueryMsgCount").size(), 1u);
}

TEST_F(AccountScreensTest, DrawerRowsOpenTheirScreensByLoginState) {
    auto drawer = std::make_shared<ZavAccountCenterViewController>(m_env, ui::Rect(0, 0, 312, 667));
    drawer->view();
    drawer->tableView()->layoutIfNeeded();
    ui::TableView& table = *drawer->tableView();
    // Not logged in: a row that needs a login opens the login screen (the
    // drawer closing first), the others their screens.
    drawer->didSelectRowAtIndexPath(table, {0, 0});  // GRZL
    drawer->didSelectRowAtIndexPath(table, {0, 1});  // ZHGL
    drawer->didSelectRowAtIndexPath(table, {2, 0});  // ZXKF
    drawer->btnIDClick();
    drawer->btnSettingClick();
    EXPECT_EQ(m_keys,
              (std::vector<std::string>{"ZavMessageLoginViewController",
                                        "ZavAccountManagerViewController", "KwLoginViewController",
                                        "ZavMessageLoginViewController", "SettingViewController"}));
    EXPECT_EQ(m_drawerMoves, (std::vector<bool>{false, false}));
    m_keys.clear();
    LogIn();
    drawer->didSelectRowAtIndexPath(table, {0, 0});
    drawer->didSelectRowAtIndexPath(table, {0, 1});
    drawer->didSelectRowAtIndexPath(table, {0, 2});
    drawer->btnIDClick();
    EXPECT_EQ(m_keys, (std::vector<std::string>{
                          "ZavUserInfoViewController", "ZavAccountManagerWithUserViewController",
                          "ZavMessageCenterExViewController", "ZavUserInfoViewController"}));
    // No trade view object: the lock row and the switch answer "请先登录交易",
    // the switch turns off again.
    drawer->didSelectRowAtIndexPath(table, {1, 0});
    EXPECT_EQ(AlertMessage(), "请先登录交易");
    DismissAlerts();
    ASSERT_NE(drawer->lockSwitch(), nullptr);
    drawer->lockSwitch()->setOn(true);
    drawer->switchAction();
    EXPECT_FALSE(drawer->lockSwitch()->isOn());
    DismissAlerts();
    drawer->didSelectRowAtIndexPath(table, {1, 1});
    EXPECT_EQ(AlertMessage(), "交易已经退出");
    DismissAlerts();
}

// A screen with the trade rows, as the user moves them: its row of a code
// chosen, its lock switch (the latest filling's) and the switch moved. The
// screen is a drawer or a settings page, whose table the second names.
struct TradeRowsScreen {
    template <class Screen>
    TradeRowsScreen(const char* name, Screen& screen, ui::TableView& table) : name(name) {
        choose = [&screen, &table](const std::string& code) {
            for (int s = 0; s < table.numberOfSections(); ++s)
                for (int r = 0; r < table.numberOfRowsInSection(s); ++r)
                    if (auto item = screen.RowItem({s, r}); item && item->itemID == code)
                        return screen.didSelectRowAtIndexPath(table, {s, r});
            ADD_FAILURE() << "no row " << code;
        };
        lockSwitch = [&screen] { return screen.lockSwitch(); };
        moveSwitch = [&screen] { screen.switchAction(); };
        refill = [&table] {
            table.reloadData();
            table.layoutIfNeeded();
        };
    }
    const char* name;
    std::function<void(const std::string& code)> choose;
    std::function<ui::Switch*()> lockSwitch;
    std::function<void()> moveSwitch;
    std::function<void()> refill;
};

// The saved trade accounts forgotten, counted.
struct CountedTradeAccounts : shell::TradeAccountsObject {
    void CleanAccount() override { ++cleaned; }
    int cleaned = 0;
};

// The trade rows of the drawer and of a settings page (the More tab's page
// of a layout that names them) over the trade core's registry, whatever
// logged its accounts in: both lock and quit them through the same calls,
// each message says what is true then, and a confirmed clearing forgets the
// saved accounts.
TEST_F(AccountScreensTest, DrawerAndSettingsPageTradeRowsActOnTheAccountsOfTheTradeCore) {
    trade::TradeAccountRegistry registry;
    auto saved = std::make_shared<CountedTradeAccounts>();
    shell::ZavServiceLocator& locator = *m_delegate->locator();
    locator.CenterSetObject(platform::Value(std::shared_ptr<platform::Object>(
                                std::make_shared<RegistryTradeView>(registry))),
                            shell::kTradeViewObjectKey);
    locator.CenterSetObject(platform::Value(std::shared_ptr<platform::Object>(saved)),
                            shell::kTradeAccountsObjectKey);

    auto drawer = std::make_shared<ZavAccountCenterViewController>(m_env, ui::Rect(0, 0, 312, 667));
    drawer->view();
    drawer->tableView()->layoutIfNeeded();
    auto item = [](const char* id, const char* title) {
        auto row = std::make_shared<shell::ZavItemInfo>();
        row->itemID = id;
        row->title = title;
        return row;
    };
    auto section = item("MoreTrade", "交易");
    section->childItems = {item("LockTrade", "交易锁定"), item("QuitTrade", "退出交易"),
                           item("ClearTradeAcc", "清除交易账号")};
    auto more = item("More", "更多");
    more->childItems = {section};
    auto settings = std::make_shared<shell::SettingViewController>(
        shell::FrameServices{&locator, m_delegate->fci(), nullptr}, more,
        shell::SettingViewController::Hooks{});
    settings->view()->setFrame(ui::Rect(0, 0, 375, 603));
    settings->table()->layoutIfNeeded();

    const TradeRowsScreen screens[] = {{"drawer", *drawer, *drawer->tableView()},
                                       {"settings page", *settings, *settings->table()}};
    for (const TradeRowsScreen& screen : screens) {
        SCOPED_TRACE(screen.name);
        // Nobody logged in: nothing to lock, and trading is quit already.
        screen.choose("LockTrade");
        EXPECT_EQ(AlertMessage(), "请先登录交易");
        EXPECT_FALSE(registry.IsTradeLocked());
        DismissAlerts();
        ASSERT_NE(screen.lockSwitch(), nullptr);
        screen.lockSwitch()->setOn(true);
        screen.moveSwitch();
        EXPECT_FALSE(screen.lockSwitch()->isOn());
        EXPECT_EQ(AlertMessage(), "请先登录交易");
        DismissAlerts();

        // Two accounts in the trade core (logged in by a gate or the manager).
        for (const char* account : {"10000001", "10000002"}) {
            auto info = trade::ZavDI50ClientInfo::Create();
            info->sessionid = account[7] == '1' ? 11 : 12;
            info->inputsave.account = account;
            ASSERT_TRUE(registry.AddClient(*info));
        }
        screen.choose("LockTrade");
        EXPECT_EQ(AlertMessage(), "交易已锁定");
        EXPECT_TRUE(registry.IsTradeLocked());
        EXPECT_TRUE(screen.lockSwitch()->isOn());
        DismissAlerts();
        // The switch, built again with its row, shows the lock; moved, it
        // stays on and the trade tab, where the user unlocks, comes up.
        screen.refill();
        ASSERT_NE(screen.lockSwitch(), nullptr);
        EXPECT_TRUE(screen.lockSwitch()->isOn());
        frame()->selectTabByIndex(0);
        Settle();
        screen.lockSwitch()->setOn(false);
        screen.moveSwitch();
        EXPECT_TRUE(screen.lockSwitch()->isOn());
        const auto& tabs = m_delegate->fci()->frameItems;
        ASSERT_GE(frame()->tabHost()->selectedTabIndex(), 0);
        EXPECT_EQ(tabs[size_t(frame()->tabHost()->selectedTabIndex())]->itemID, "Trade");

        screen.choose("QuitTrade");
        EXPECT_TRUE(registry.GetAllClientInfo().empty()) << "every account logged out";
        EXPECT_FALSE(registry.IsTradeLocked());
        EXPECT_FALSE(screen.lockSwitch()->isOn()) << "the lock ended with the login";
        EXPECT_EQ(AlertMessage(), "交易已经退出");
        DismissAlerts();
        screen.choose("LockTrade");
        EXPECT_EQ(AlertMessage(), "请先登录交易");
        DismissAlerts();

        // Clearing the saved accounts: cancelled, nothing; confirmed, once.
        const int cleanedBefore = saved->cleaned;
        for (int button : {0, 1}) {
            screen.choose("ClearTradeAcc");
            ui::AlertView* ask = ui::AlertView::Showing();
            ASSERT_NE(ask, nullptr);
            EXPECT_EQ(ask->message(), "是否清除所有本地保存交易账号");
            m_driver.Tap(*ask->buttonAtIndex(button));
            Settle();
            DismissAlerts();
        }
        EXPECT_EQ(saved->cleaned, cleanedBefore + 1);
    }
    locator.CenterRemoveObjectForKey(shell::kTradeViewObjectKey);
    locator.CenterRemoveObjectForKey(shell::kTradeAccountsObjectKey);
}

TEST_F(AccountScreensTest, UnreadBadgeFollowsTheCount) {
    LogIn();
    auto drawer = std::make_shared<ZavAccountCenterViewController>(m_env, ui::Rect(0, 0, 312, 667));
    drawer->view();
    drawer->tableView()->layoutIfNeeded();
    drawer->updateData();
    ASSERT_NE(drawer->unreadBadge(), nullptr);
    struct Case {
        const char* data;
        bool shown;
        double width;
        const char* text;
    } cases[] = {
        {"[[0,\"\"],[],[],[\"0\",\"10\"]]", true, 19, "10"},
        {"[[0,\"\"],[],[],[\"0\",11]]", true, 26, "11"},
        {"[[0,\"\"],[],[],[\"0\",\"100\"]]", true, 30, "99+"},
        {"[[0,\"\"],[],[],[\"0\",\"0\"]]", false, 0, ""},
        // Short or malformed answers keep the last count.
        {"[[0,\"\"],[],[],[\"0\",\"7\"]]", true, 19, "7"},
        {"[[0,\"\"],[],[]]", true, 19, "7"},
        {"[[0,\"\"],[],[],[\"0\"]]", true, 19, "7"},
        {"not json", true, 19, "7"},
    };
    for (const Case& c : cases) {
        drawer->updateData();
        std::vector<uint32_t> pending = m_fake->Pending();
        ASSERT_FALSE(pending.empty());
        m_fake->Answer(pending.back(), {{"ERR_CODE", "0"}, {"KEY_DATA", c.data}});
        m_driver.RunTurn();
        ui::Button* badge = drawer->unreadBadge();
        EXPECT_EQ(!badge->isHidden(), c.shown) << c.data;
        if (c.shown) {
            EXPECT_DOUBLE_EQ(badge->frame().width(), c.width) << c.data;
            EXPECT_EQ(badge->currentTitle(), c.text) << c.data;
        }
    }
}

TEST_F(AccountScreensTest, LoginChecksInputAndSendsOneDebouncedCodeRequest) {
    auto* login = Push(std::make_shared<ZavMessageLoginViewController>(m_env));
    ASSERT_NE(login->accountField(), nullptr);
    EXPECT_EQ(login->tableView()->numberOfRowsInSection(0), 12);
    // Password mode: an account of any length goes, empty fields do not.
    login->btnLoginClick();
    EXPECT_EQ(AlertMessage(), "请输入账号和密码");
    DismissAlerts();
    login->accountField()->setText("12");
    login->passwordField()->setText("p\"w");
    login->btnLoginClick();
    std::vector<FakeSessionMgr::Call> logins = CallsNamed("ACL.checkuser");
    ASSERT_FALSE(logins.empty());
    EXPECT_EQ(logins.back().op, "TPSerLogin");
    EXPECT_NE(logins.back().body.find("EncryptType"), std::string::npos);

    // Code mode: a wrong number or an empty code is refused alike.
    login->btnCodeSignInClick();
    Settle();
    ASSERT_NE(login->codeField(), nullptr);
    EXPECT_EQ(login->accountField()->text(), "12") << "the typed account stays";
    login->btnLoginClick();
    EXPECT_EQ(AlertMessage(), "手机号输入有误，请重新输入");
    DismissAlerts();
    login->accountField()->setText("13800000001");
    const size_t before = CallsNamed("ACL.checkuser").size();
    login->btnLoginClick();
    EXPECT_EQ(AlertMessage(), "手机号输入有误，请重新输入") << "empty code";
    DismissAlerts();
    EXPECT_EQ(CallsNamed("ACL.checkuser").size(), before);

    // Two taps within 0.2 s send one code request, on session 7 while nobody
    // is logged in; the button counts down from 180.
    login->getCodeClick();
    m_driver.AdvanceClock(100);
    login->getCodeClick();
    m_driver.AdvanceClock(199);
    EXPECT_TRUE(CallsNamed("PUL.new_yzm").empty());
    m_driver.AdvanceClock(1);
    std::vector<FakeSessionMgr::Call> codes = CallsNamed("PUL.new_yzm");
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].sessionType, 7);
    EXPECT_EQ(codes[0].body, "[{\"PHONE\":\"13800000001\",\"FUNCID\":\"PUL.login_by_yzm\"}]");
    EXPECT_FALSE(login->codeButton()->isEnabled());
    m_driver.AdvanceClock(1000);
    EXPECT_EQ(login->codeButton()->currentTitle(), "180秒");
}

TEST_F(AccountScreensTest, BindModeFormAndRegistrationByBrokerSetting) {
    auto* login = Push(std::make_shared<ZavMessageLoginViewController>(m_env));
    m_verify = "OTHER";
    login->btnSignInClick();
    Settle();
    EXPECT_EQ(currentTab()->topViewController(), login) << "another VERIFY01: 注册 does nothing";
    // "DOWN", and no form named at all, open the registration by SMS code.
    for (const char* verify : {"DOWN", ""}) {
        m_verify = verify;
        login->btnSignInClick();
        Settle();
        EXPECT_NE(dynamic_cast<ZavMessageSignInViewController*>(currentTab()->topViewController()),
                  nullptr)
            << verify;
        currentTab()->popViewControllerAnimated(false);
        Settle();
    }
    currentTab()->popToRootViewControllerAnimated(false);
    Settle();

    auto bind = std::make_shared<ZavMessageLoginViewController>(m_env);
    bind->bQQ = true;
    Push(bind);
    EXPECT_EQ(bind->tableView()->numberOfRowsInSection(0), 6);
    EXPECT_EQ(bind->title(), "已有账号");
    EXPECT_EQ(bind->loginButton()->currentTitle(), "绑  定");
}

TEST_F(AccountScreensTest, RegistrationChecksInOrderAndRemembersTheNewAccount) {
    auto* reg = Push(std::make_shared<ZavMessageSignInViewController>(m_env));
    ASSERT_NE(reg->phoneField(), nullptr);
    ASSERT_NE(reg->passwordAgainField(), nullptr);
    struct Case {
        const char* phone;
        const char* pw;
        const char* again;
        bool agreed;
        const char* message;
    } cases[] = {
        {"123", "", "", false, "密码有误，请重新输入"},
        {"123", "a", "b", false, "密码有误，请重新输入"},
        {"123", "a", "a", false, "手机号输入有误，请重新输入"},
        {"13800000005", "a", "a", false, "请先同意条款"},
    };
    for (const Case& c : cases) {
        reg->phoneField()->setText(c.phone);
        reg->passwordField()->setText(c.pw);
        reg->passwordAgainField()->setText(c.again);
        reg->checkButton()->setSelected(c.agreed);
        reg->btnSigninClick();
        EXPECT_EQ(AlertMessage(), c.message) << c.phone << "/" << c.pw << "/" << c.again;
        DismissAlerts();
    }
    EXPECT_TRUE(CallsNamed("PUL.register_account").empty());
    reg->checkButton()->setSelected(true);
    reg->btnSigninClick();
    std::vector<FakeSessionMgr::Call> sent = CallsNamed("PUL.register_account");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sessionType, 7) << "no token: the guest session";
    EXPECT_FALSE(reg->registerButton()->isEnabled());
    // A code request meanwhile does not drop the button's return.
    reg->getCodeClick();
    m_driver.AdvanceClock(ZavMessageSignInViewController::kRegisterRestMillis - 1);
    EXPECT_FALSE(reg->registerButton()->isEnabled());
    m_driver.AdvanceClock(1);
    EXPECT_TRUE(reg->registerButton()->isEnabled()) << "usable again after 5 s";

    // A refusal shows the service's own text; the form stays.
    m_fake->Answer(sent[0].jobNumber,
                   {{"ERR_CODE", "0"}, {"KEY_DATA", "[[-5,\"该手机号已注册\",0,\"\",0]]"}});
    m_driver.RunTurn();
    EXPECT_EQ(AlertMessage(), "该手机号已注册");
    DismissAlerts();
    EXPECT_EQ(currentTab()->topViewController(), reg);

    // A success with the account id in the status row remembers it.
    reg->btnSigninClick();
    sent = CallsNamed("PUL.register_account");
    ASSERT_EQ(sent.size(), 2u);
    m_fake->Answer(
        sent[1].jobNumber,
        {{"ERR_CODE", "0"}, {"KEY_DATA", "[[0,\"ok\",1,\"\",0,\"\",\"13800000005\"],[],[],[]]"}});
    Settle();
    EXPECT_EQ(platform::ReadWholeFile(shell::AccountFilePath()).value_or(""), "13800000005::");
    EXPECT_EQ(m_delegate->ctrlSetting()->bindphone, "13800000005");
    EXPECT_EQ(m_drawerMoves, (std::vector<bool>{true}));
}

}  // namespace

namespace {

using namespace account;

// The disclaimer beside the check box opens the web application's
// disclaimer page in a web page alert whose buttons only close it.
TEST_F(AccountScreensTest, DisclaimerOpensTheDisclaimerPageInAWebAlert) {
    std::vector<std::vector<std::string>> shown;
    m_env.showWebAlert = [&shown](const std::string& title, const std::string& page,
                                  const std::string& cancelTitle, const std::string& okTitle) {
        shown.push_back({title, page, cancelTitle, okTitle});
    };
    Push(std::make_shared<ZavMessageSignInViewController>(m_env));
    ui::View* rule = m_driver.FindByText("同意免责条款");
    ASSERT_NE(rule, nullptr);
    m_driver.Tap(*rule);
    Settle();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0][0], "免责条款");
    EXPECT_EQ(shown[0][1], core::CachesPath("home/webApp/app/mainhtml/mianze/mianze.html"));
    EXPECT_EQ(shown[0][2], "我知道了");
    EXPECT_EQ(shown[0][3], "取消");
    EXPECT_EQ(currentTab()->topViewController(), m_screen.get()) << "nothing is pushed";
}

TEST_F(AccountScreensTest, BindChoiceCarriesItsFlagToTheChosenScreen) {
    auto choice = std::make_shared<ZavBindOptionViewController>(m_env);
    choice->isWeiBo = true;
    Push(choice);
    EXPECT_EQ(choice->title(), "绑定");
    choice->didSelectRowAtIndexPath(*choice->tableView(), {0, 1});
    Settle();
    auto* reg = dynamic_cast<ZavMessageSignInViewController*>(currentTab()->topViewController());
    ASSERT_NE(reg, nullptr);
    EXPECT_TRUE(reg->bWeibo);
    EXPECT_FALSE(reg->bQQ || reg->bWx);
    EXPECT_EQ(reg->title(), "注册并绑定");
    EXPECT_EQ(reg->registerButton()->currentTitle(), "注册并绑定");
    currentTab()->popViewControllerAnimated(false);
    Settle();
    choice->didSelectRowAtIndexPath(*choice->tableView(), {0, 0});
    Settle();
    auto* login = dynamic_cast<ZavMessageLoginViewController*>(currentTab()->topViewController());
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->bWeibo && login->bindMode());
    // Back leaves the whole stack down to the tab's root.
    currentTab()->popViewControllerAnimated(false);
    Settle();
    choice->back();
    Settle();
    EXPECT_EQ(currentTab()->viewControllers().size(), 1u);
}

TEST_F(AccountScreensTest, TheSocialIconsSayThatNoPlatformKitIsHere) {
    std::vector<SocialKind> asked;
    m_env.startSocialLogin = [&asked](SocialKind kind) {
        asked.push_back(kind);
        return false;
    };
    auto* login = Push(std::make_shared<ZavMessageLoginViewController>(m_env));
    const struct {
        SocialKind kind;
        const char* said;
    } cases[] = {
        {SocialKind::kQQ, "本客户端未集成QQ的登录组件，无法使用QQ登录"},
        {SocialKind::kWeibo, "本客户端未集成新浪微博的登录组件，无法使用新浪微博登录"},
        {SocialKind::kWeChat, "本客户端未集成微信的登录组件，无法使用微信登录"},
    };
    for (const auto& c : cases) {
        login->btnSocialClick(c.kind);
        EXPECT_EQ(AlertMessage(), c.said);
        DismissAlerts();
    }
    EXPECT_EQ(asked.size(), 3u) << "the login flag is set all the same";
}

// Eleven full-width digits, U+FF11 U+FF13 U+FF18 U+FF10 ... U+FF17.
const std::string kFullWidthPhone =
    "\xef\xbc\x91\xef\xbc\x93\xef\xbc\x98\xef\xbc\x90\xef\xbc\x90\xef\xbc\x90"
    "\xef\xbc\x90\xef\xbc\x90\xef\xbc\x90\xef\xbc\x90\xef\xbc\x97";

// A mobile number is eleven ASCII digits; full-width digits are read as
// theirs; eleven characters of anything else are no number.
TEST(PhoneNumberCheck, ElevenDigitsFullWidthOnesReadAsAscii) {
    const struct {
        std::string typed;
        std::optional<std::string> number;
    } cases[] = {
        {"13800000007", "13800000007"},
        {kFullWidthPhone, "13800000007"},
        {"138" + kFullWidthPhone.substr(9), "13800000007"},  // mixed
        {"中文中文中文中文中文中", std::nullopt},            // eleven ideographs
        {"中文中12", std::nullopt},
        {"1380000000a", std::nullopt},
        {"abcdefghijk", std::nullopt},
        {"\xf0\x9f\x98\x80"
         "1380000000",
         std::nullopt},  // an emoji and ten digits
        {"138 0000 00", std::nullopt},
        {"1380000000\n", std::nullopt},
        {" 13800000007", std::nullopt},
        {"+8613800000007", std::nullopt},
        // Arabic-Indic digits are digits, but not a mobile number's.
        {"\xd9\xa1\xd9\xa3\xd9\xa8\xd9\xa0\xd9\xa0\xd9\xa0\xd9\xa0\xd9\xa0\xd9\xa0\xd9\xa0\xd9\xa7",
         std::nullopt},
        {"\xef\xbc", std::nullopt},  // a cut full-width digit
        {"1380000000", std::nullopt},
        {"138000000071", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(account::MobileNumber(c.typed), c.number) << c.typed;
}

TEST_F(AccountScreensTest, ThePhoneVerificationSendsElevenAsciiDigitsOnly) {
    auto verify = std::make_shared<ZavBaseSignInViewController>(m_env);
    Push(verify);
    ASSERT_NE(verify->phoneField(), nullptr);
    verify->codeField()->setText("123456");
    for (const char* typed :
         {"中文中12", "中文中文中文中文中文中", "138 0000 00", "1380000000\n"}) {
        verify->phoneField()->setText(typed);
        verify->btnSigninClick();
        EXPECT_EQ(AlertMessage(), kWrongPhoneText) << typed;
        DismissAlerts();
        verify->getCodeClick();
        m_driver.AdvanceClock(ZavBaseSignInViewController::kCodeDebounceMillis);
        EXPECT_EQ(AlertMessage(), kWrongPhoneText) << typed;
        DismissAlerts();
        EXPECT_TRUE(verify->codeButton()->isEnabled()) << typed;
    }
    EXPECT_TRUE(CallsNamed("PUL.register_account").empty());
    EXPECT_TRUE(CallsNamed("PUL.new_yzm").empty());
    // Full-width digits go as the ASCII ones, and the field shows them so.
    verify->phoneField()->setText(kFullWidthPhone);
    verify->getCodeClick();
    m_driver.AdvanceClock(ZavBaseSignInViewController::kCodeDebounceMillis);
    std::vector<FakeSessionMgr::Call> codes = CallsNamed("PUL.new_yzm");
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(BodyObject(codes[0].body)["PHONE"].String(), "13800000007");
    EXPECT_EQ(verify->phoneField()->text(), "13800000007");
    DismissAlerts();
    verify->phoneField()->setText(kFullWidthPhone);
    verify->btnSigninClick();
    std::vector<FakeSessionMgr::Call> sent = CallsNamed("PUL.register_account");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(BodyObject(sent[0].body)["AID"].String(), "13800000007");
}

// The login (code mode), the registration and the password recovery share
// the code request: a text that is no mobile number is refused with nothing
// sent and the button left usable; a request the bridge does not take
// starts no countdown either; full-width digits go as ASCII ones.
TEST_F(AccountScreensTest, ACodeRequestGoesOutWithAMobileNumberBeforeItsCountdown) {
    struct Form {
        const char* name;
        std::shared_ptr<AccountScreen> screen;
        std::function<ui::TextField*()> phone;
        std::function<ui::Button*()> button;
        std::function<void()> ask;
    };
    auto login = std::make_shared<ZavMessageLoginViewController>(m_env);
    auto reg = std::make_shared<ZavMessageSignInViewController>(m_env);
    auto recovery = std::make_shared<ZavFindPasswordsViewController>(m_env);
    const Form forms[] = {
        {"login", login, [=] { return login->accountField(); }, [=] { return login->codeButton(); },
         [=] { login->getCodeClick(); }},
        {"registration", reg, [=] { return reg->phoneField(); }, [=] { return reg->codeButton(); },
         [=] { reg->getCodeClick(); }},
        {"recovery", recovery, [=] { return recovery->phoneField(); },
         [=] { return recovery->codeButton(); }, [=] { recovery->getCodeClick(); }},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        Push(form.screen);
        if (form.screen == login) {
            login->btnCodeSignInClick();
            Settle();
        }
        ASSERT_NE(form.phone(), nullptr);
        ASSERT_NE(form.button(), nullptr);
        const size_t before = CallsNamed("PUL.new_yzm").size();
        for (const char* typed : {"中文中文中文中文中文中", "1380000000a", "138 0000 00"}) {
            form.phone()->setText(typed);
            form.ask();
            m_driver.AdvanceClock(ZavMessageLoginViewController::kCodeDebounceMillis);
            EXPECT_EQ(AlertMessage(), kWrongPhoneText) << typed;
            DismissAlerts();
            EXPECT_TRUE(form.button()->isEnabled()) << typed;
        }
        EXPECT_EQ(CallsNamed("PUL.new_yzm").size(), before);
        m_fake->SetAccept(0);
        form.phone()->setText("13800000007");
        form.ask();
        m_driver.AdvanceClock(ZavMessageLoginViewController::kCodeDebounceMillis);
        EXPECT_TRUE(form.button()->isEnabled()) << "the bridge took no request";
        m_fake->SetAccept(1);
        form.phone()->setText(kFullWidthPhone);
        form.ask();
        m_driver.AdvanceClock(ZavMessageLoginViewController::kCodeDebounceMillis);
        std::vector<FakeSessionMgr::Call> codes = CallsNamed("PUL.new_yzm");
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(BodyObject(codes.back().body)["PHONE"].String(), "13800000007");
        EXPECT_FALSE(form.button()->isEnabled());
        currentTab()->popToRootViewControllerAnimated(false);
        Settle();
    }
}

TEST_F(AccountScreensTest, PhoneVerificationSendsOnTheQuoteSessionAndLogsTheNumberIn) {
    int oks = 0;
    m_env.signInOK = [&oks] { ++oks; };
    auto verify = std::make_shared<ZavBaseSignInViewController>(m_env);
    verify->bRegisterFromTrade = true;
    Push(verify);
    ASSERT_NE(verify->phoneField(), nullptr);
    verify->getCodeClick();
    EXPECT_EQ(AlertMessage(), "手机号输入有误，请重新输入");
    DismissAlerts();
    EXPECT_TRUE(verify->codeButton()->isEnabled()) << "no countdown for a wrong number";
    verify->phoneField()->setText("13800000007");
    verify->codeField()->setText("123456");
    verify->getCodeClick();
    m_driver.AdvanceClock(ZavBaseSignInViewController::kCodeDebounceMillis);
    std::vector<FakeSessionMgr::Call> codes = CallsNamed("PUL.new_yzm");
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].sessionType, 0);
    EXPECT_NE(codes[0].body.find("PUL.register_account.1"), std::string::npos);
    DismissAlerts();
    // At a desk, Return in the code field is the 验证 button.
    m_driver.Tap(*verify->codeField());
    ASSERT_TRUE(verify->codeField()->isFirstResponder());
    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kReturn));
    std::vector<FakeSessionMgr::Call> sent = CallsNamed("PUL.register_account");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sessionType, 0);
    EXPECT_NE(sent[0].body.find("\"AUTOLOGIN\":\"1\""), std::string::npos);
    EXPECT_FALSE(verify->signInButton()->isEnabled());
    // While it waits, a second Return sends nothing.
    m_driver.PressKey(ui::KeyCode::kReturn);
    EXPECT_EQ(CallsNamed("PUL.register_account").size(), 1u);
    // A wrong code: the button is usable again.
    m_fake->Answer(sent[0].jobNumber,
                   {{"ERR_CODE", "0"}, {"KEY_DATA", "[[-1,\"验证码错误\",0,\"\",0]]"}});
    m_driver.RunTurn();
    EXPECT_EQ(AlertMessage(), "验证码错误，请重新输入");
    DismissAlerts();
    EXPECT_TRUE(verify->signInButton()->isEnabled());
    // Accepted for a new user: the token of the status row logs in by type 3.
    verify->btnSigninClick();
    sent = CallsNamed("PUL.register_account");
    ASSERT_EQ(sent.size(), 2u);
    m_fake->Answer(
        sent[1].jobNumber,
        {{"ERR_CODE", "0"}, {"KEY_DATA", "[[0,\"ok\",1,\"TOKEN-1\",0,\"\",\"13800000007\"]]"}});
    m_driver.RunTurn();
    std::vector<FakeSessionMgr::Call> logins = CallsNamed("ACL.checkuser");
    ASSERT_FALSE(logins.empty());
    EXPECT_NE(logins.back().body.find("TOKEN-1"), std::string::npos);
    EXPECT_NE(logins.back().body.find("13800000007"), std::string::npos);
    // The shell's after-login step ends it for the gate.
    verify->Perform("successMessage");
    EXPECT_EQ(oks, 1);
    DismissAlerts();
}

}  // namespace
