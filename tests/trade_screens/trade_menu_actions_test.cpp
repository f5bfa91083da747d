// The trade menu's actions: the gates in their order (phone binding, lock,
// login, then the risk prompt), the table of menu codes with what each
// opens and with which host type, the entries' types, and the tool items.
#include "trade_menu_actions.h"

#include "trade_home_screen.h"
#include "trade_menu_fixture.h"
#include "trade_menu_screen.h"
#include "transfer_tabs_screen.h"
#include "ui/alert_view.h"
#include "zav_vc_protocol.h"

namespace {

using namespace trademenutest;
using shell::HandOverScreen;

class TradeMenuActionsTest : public TradeMenuTest {
protected:
    std::shared_ptr<ui::NavigationController> Show(uint64_t host) {
        m_menu = std::make_shared<trade::TradeMenuScreen>(
            Services(), Item("Trade.Stock", "T", "普通交易"), host);
        m_menu->setTabRootVC(m_menu);
        return m_nav = ShowInNavigation(m_menu);
    }
    // The screen the last action pushed; nullptr when nothing was pushed.
    ui::ViewController* Opened() {
        ui::ViewController* top = Top(*m_nav);
        return top == m_menu.get() ? nullptr : top;
    }
    void Back() {
        m_nav->popToRootViewControllerAnimated(false);
        m_driver.RunTurn();
    }

    std::shared_ptr<trade::TradeMenuScreen> m_menu;
    std::shared_ptr<ui::NavigationController> m_nav;
};

TEST_F(TradeMenuActionsTest, GatesActInTheirOrderAndEndTheRequest) {
    Show(1);
    struct Case {
        const char* what;
        std::string phone, demand;
        bool locked, loggedIn;
        std::optional<HandOverScreen> shown;
    };
    const Case cases[] = {
        {"unbound phone, UP", "", "UP", true, true, HandOverScreen::kQuickRegister},
        {"unbound phone, DOWN", "", "DOWN", false, false, HandOverScreen::kBaseSignIn},
        {"unbound phone, other value: stops silently", "", "X", false, true, std::nullopt},
        {"locked with an account", "1", "UP", true, true, HandOverScreen::kUnlock},
        {"no account of the host type", "1", "", false, false, HandOverScreen::kTradeLogin},
    };
    for (const Case& c : cases) {
        m_host.phone = c.phone;
        m_host.demand = c.demand;
        m_host.shown.clear();
        m_registry.QuitAllClient();
        if (c.loggedIn) AddAccount(1);
        AddAccount(0);  // an account of another host type never counts
        if (c.locked) m_registry.LockTrade();
        m_menu->OnTradeMenu(9999, "撤单", "jyhtml/works/cd.html", 0);
        EXPECT_EQ(Opened(), nullptr) << c.what;
        if (c.shown) {
            ASSERT_EQ(m_host.shown.size(), 1u) << c.what;
            EXPECT_EQ(m_host.shown[0].first, *c.shown) << c.what;
            EXPECT_EQ(m_host.shown[0].second, 1u) << c.what << ": the menu's host type";
        } else {
            EXPECT_TRUE(m_host.shown.empty()) << c.what;
        }
        if (c.locked) {
            m_registry.QuitAllClient();
            AddAccount(0);
            m_registry.FlushTradeLockTime();
        }
    }
    EXPECT_TRUE(m_made.empty());

    // Past every gate the page opens on the menu's host type, whatever the
    // caller passed.
    m_registry.QuitAllClient();
    AddAccount(1);
    ASSERT_FALSE(m_registry.IsTradeLocked());
    m_menu->OnTradeMenu(9999, "撤单", "jyhtml/works/cd.html", 3);
    ASSERT_NE(Opened(), nullptr);
    ASSERT_EQ(m_made.size(), 1u);
    EXPECT_EQ(m_made[0].params["url"].StringValue(), "jyhtml/works/cd.html");
    EXPECT_EQ(m_made[0].params["hostType"].IntegerValue(), 1);
    EXPECT_EQ(m_made[0].params["title"].StringValue(), "撤单");
    EXPECT_TRUE(m_made[0].params["pushed"].BoolValue());
}

// The entry tapped while a gate holds the way does not open when the gate's
// screen has done its work (the phone verified, the login or the unlock
// done): the user is back on the menu and taps again. After the phone's
// verification the next tap meets the login; after the login or the
// unlock it opens.
TEST_F(TradeMenuActionsTest, AfterTheGatesScreenTheEntryOpensOnTheNextTap) {
    Show(0);
    struct Case {
        const char* what;
        bool locked, verified;
        void (*done)(shell::TradeHandOver&);
        std::optional<HandOverScreen> nextTap;  // nothing: the entry opens
    } cases[] = {
        {"login", false, true, [](shell::TradeHandOver& g) { g.OnLoginOK(0); }, std::nullopt},
        {"unlock", true, true, [](shell::TradeHandOver& g) { g.OnLockOK(); }, std::nullopt},
        {"phone verified", false, false, [](shell::TradeHandOver& g) { g.OnSignInOK(); },
         HandOverScreen::kTradeLogin},
    };
    auto tap = [this] {
        m_menu->OnTradeItemClick(Item("", "CC", "持仓", "JyURL", "jyhtml/works/cc.html"));
    };
    for (const Case& c : cases) {
        Back();
        m_made.clear();
        m_registry.QuitAllClient();
        m_host.shown.clear();
        m_host.phone = c.verified ? "13800000000" : "";
        m_host.demand = "DOWN";
        if (c.locked) {
            AddAccount(0);
            m_registry.LockTrade();
        }
        tap();
        ASSERT_EQ(m_host.shown.size(), 1u) << c.what;
        // The screen does its work: verified, logged in or unlocked.
        m_host.phone = "13800000000";
        if (c.verified && !c.locked) AddAccount(0);
        m_registry.FlushTradeLockTime();
        if (c.locked) m_registry.UnLock("");
        c.done(m_gate);
        m_driver.AdvanceClock(1000);
        EXPECT_EQ(Opened(), nullptr) << c.what;
        EXPECT_TRUE(m_made.empty()) << c.what;
        ASSERT_EQ(m_host.shown.size(), 1u) << c.what;

        tap();
        if (c.nextTap) {
            ASSERT_EQ(m_host.shown.size(), 2u) << c.what;
            EXPECT_EQ(m_host.shown[1].first, *c.nextTap) << c.what;
            EXPECT_EQ(Opened(), nullptr) << c.what;
        } else {
            EXPECT_EQ(m_host.shown.size(), 1u) << c.what;
            ASSERT_NE(Opened(), nullptr) << c.what;
            ASSERT_EQ(m_made.size(), 1u) << c.what;
            EXPECT_EQ(m_made[0].params["url"].StringValue(), "jyhtml/works/cc.html") << c.what;
        }
    }
}

TEST_F(TradeMenuActionsTest, RiskPromptIsShownOncePerAccountAndLeadsToTheAssessment) {
    Show(0);
    trade::ClientInfoRef account = AddAccount(0, trade::kFxcpNotRated);
    m_menu->OnTradeMenu(0, "银行余额", "TM_YHYE", 0);
    EXPECT_EQ(Opened(), nullptr);
    EXPECT_TRUE(m_factory.empty());
    ASSERT_NE(m_menu->riskPrompt(), nullptr);
    EXPECT_EQ(m_menu->riskPrompt()->tag(), trade::TradeMenuScreen::kRiskNotRatedTag);
    EXPECT_NE(m_menu->riskPrompt()->message().find("尚未进行风险承受能力等级测评"),
              std::string::npos);
    EXPECT_EQ(account->fxcpflag, trade::kFxcpShown);

    // "Later" does nothing; "start" opens the assessment page.
    m_menu->alertViewClickedButtonAtIndex(*m_menu->riskPrompt(), 0);
    EXPECT_EQ(Opened(), nullptr);
    m_menu->alertViewClickedButtonAtIndex(*m_menu->riskPrompt(), 1);
    ASSERT_NE(Opened(), nullptr);
    ASSERT_EQ(m_made.size(), 1u);
    EXPECT_EQ(m_made[0].params["url"].StringValue(), trade::TradeMenuScreen::kRiskAssessmentPage);
    EXPECT_EQ(m_made[0].params["title"].StringValue(), "风险评测");
    Back();

    // The second request opens normally.
    m_menu->OnTradeMenu(0, "银行余额", "TM_YHYE", 0);
    ASSERT_NE(Opened(), nullptr);
    EXPECT_EQ(Opened()->title(), "factory:TM_YHYE");

    // An expired rating has its own message; a tool item is not held up.
    m_registry.QuitAllClient();
    account = AddAccount(0, trade::kFxcpExpired);
    Back();
    m_menu->OnTradeItemClick(Item("", "Tools", "工具", "Tool", "PwdTool"));
    EXPECT_NE(dynamic_cast<trade::TradeToolScreen*>(Opened()), nullptr);
    EXPECT_EQ(account->fxcpflag, trade::kFxcpExpired);
    Back();
    m_menu->OnTradeItemClick(Item("", "N", "修改密码", "Native", "TM_XGMM"));
    EXPECT_EQ(Opened(), nullptr);
    ASSERT_NE(m_menu->riskPrompt(), nullptr);
    EXPECT_EQ(m_menu->riskPrompt()->tag(), trade::TradeMenuScreen::kRiskExpiredTag);
}

TEST_F(TradeMenuActionsTest, MenuCodesOpenFactoryScreensWithTheirParameters) {
    Show(0);
    AddAccount(0);
    AddAccount(1);
    struct Case {
        int type;
        const char* name;
        const char* param;
        std::optional<FactoryCall> call;  // nothing: the factory is not asked
    };
    const Case cases[] = {
        {0, "修改密码", "TM_XGMM",
         FactoryCall{"修改密码", "TM_XGMM", 0, Dictionary{{"MMType", "JY"}}}},
        {9998, "资金密码", "TM_XGZJMM",
         FactoryCall{"资金密码", "TM_XGMM", 0, Dictionary{{"MMType", "ZJ"}}}},
        {0, "银行余额", "TM_YHYE", FactoryCall{"银行余额", "TM_YHYE", 0, std::nullopt}},
        {0, "新功能", "TM_OTHER", FactoryCall{"新功能", "TM_OTHER", 0, std::nullopt}},
        {7, "资金归集", "TM_ZJGJ", FactoryCall{"资金归集", "TM_ZJGJ", 0, std::nullopt}},
        {0, "600001,样本一号,,1000.00,12.5", "XYMQHK",
         FactoryCall{"", "TM_MQHK", 0,
                     Dictionary{{"code", "600001"},
                                {"name", "样本一号"},
                                {"kyzj", "1000.00"},
                                {"interest", "12.5"}}}},
        {0, "600001,样本一号,H1,1000.00,12.5", "XYXQHQ",
         FactoryCall{"", "TM_XQHQ", 0,
                     Dictionary{{"code", "600001"},
                                {"name", "样本一号"},
                                {"hybh", "H1"},
                                {"kyzj", "1000.00"},
                                {"interest", "12.5"}}}},
        {0, "600001,样本一号,H1,1000.00", "XYMQHQ", std::nullopt},
        {0, "a,b,c,d,e,f", "XYXJHK", std::nullopt},
        {5, "未知", "TM_YHYE", std::nullopt},
    };
    for (const Case& c : cases) {
        m_factory.clear();
        m_menu->OnTradeMenu(c.type, c.name, c.param, 0);
        if (!c.call) {
            EXPECT_TRUE(m_factory.empty()) << c.param;
            EXPECT_EQ(Opened(), nullptr) << c.param;
            continue;
        }
        ASSERT_EQ(m_factory.size(), 1u) << c.param;
        EXPECT_EQ(m_factory[0].name, c.call->name) << c.param;
        EXPECT_EQ(m_factory[0].code, c.call->code) << c.param;
        EXPECT_EQ(m_factory[0].hostType, 0u) << c.param;
        EXPECT_EQ(m_factory[0].extra, c.call->extra) << c.param;
        ASSERT_NE(Opened(), nullptr) << c.param;
        EXPECT_EQ(Opened()->title(), "factory:" + c.call->code) << c.param;
        Back();
    }
    // A code the factory makes nothing for pushes nothing.
    m_menu->OnTradeMenu(0, "无", "TM_NONE", 0);
    EXPECT_EQ(Opened(), nullptr);
}

TEST_F(TradeMenuActionsTest, ContainerAndPageCodesFollowTheMenusHostType) {
    struct Case {
        uint64_t host;
        const char* name;
        const char* code;
        Dictionary params;  // what the container is made with
    };
    const Case cases[] = {
        {1,
         "600001",
         "TM_GGTRADE_SELL",
         {{"hostType", 1},
          {"buysellflag", 1},
          {"title", "担保品卖出"},
          {"stockType", 6},
          {"zqcode", "600001"}}},
        {0,
         "600001",
         "TM_GGTRADE_SELL",
         {{"hostType", 0}, {"buysellflag", 1}, {"title", "卖出"}, {"zqcode", "600001"}}},
        {0,
         "600001",
         "TM_GGTRADE_BUY",
         {{"hostType", 0}, {"buysellflag", 0}, {"title", "买入"}, {"zqcode", "600001"}}},
        {0,
         "融资买入",
         "TM_RZMR",
         {{"hostType", 1}, {"buysellflag", 0}, {"title", "融资买入"}, {"stockType", 5}}},
        {0,
         "融券卖出",
         "TM_RQMC",
         {{"hostType", 1}, {"buysellflag", 1}, {"title", "融券卖出"}, {"stockType", 5}}},
        {0,
         "担保品买入",
         "TM_DBPMR",
         {{"hostType", 1}, {"buysellflag", 0}, {"title", "担保品买入"}, {"stockType", 6}}},
        {3,
         "港股通买入",
         "GGTMR",
         {{"hostType", 3}, {"buysellflag", 0}, {"title", "港股通买入"}, {"stockType", 7}}},
        {1,
         "卖出",
         "sell",
         {{"hostType", 1}, {"buysellflag", 1}, {"title", "卖出"}, {"stockType", 6}}},
        {0, "买入", "buy", {{"hostType", 0}, {"buysellflag", 0}, {"title", "买入"}}},
    };
    for (const Case& c : cases) {
        Show(c.host);
        m_registry.QuitAllClient();
        AddAccount(int32_t(c.host));
        m_made.clear();
        m_menu->OnTradeMenu(0, c.name, c.code, 4);
        ASSERT_EQ(m_made.size(), 1u) << c.code << " on " << c.host;
        EXPECT_EQ(m_made[0].key, trade::kBuySellContainerKey);
        for (const auto& [key, value] : c.params)
            EXPECT_EQ(m_made[0].params[key], value) << c.code << " on " << c.host << ": " << key;
        EXPECT_EQ(m_made[0].params.Size(), c.params.Size()) << c.code << " on " << c.host;
        EXPECT_NE(Opened(), nullptr);
    }

    // Menu id 4 opens "jyhtml/" followed by the parameter.
    m_made.clear();
    Back();
    m_menu->OnTradeMenu(4, "当日成交", "works/drcj.html", 0);
    ASSERT_EQ(m_made.size(), 1u);
    EXPECT_EQ(m_made[0].params["url"].StringValue(), "jyhtml/works/drcj.html");

    // The transfer codes open the transfer tabs titled with the name.
    for (const char* code : {"TM_YZZZ", "TM_Y2ZZZ", "TM_DYHYZZZ"}) {
        Back();
        m_menu->OnTradeMenu(0, "银证转账", code, 0);
        auto* tabs = dynamic_cast<trade::TransferTabsScreen*>(Opened());
        ASSERT_NE(tabs, nullptr) << code;
        EXPECT_EQ(tabs->title(), "银证转账");
        EXPECT_EQ(tabs->dyhFlag(), std::string(code) == "TM_DYHYZZZ" ? 1u : 0u);
        EXPECT_EQ(tabs->hostType(), 0u) << "the host type of the last menu shown";
    }
}

// A page that routes messages, as the frame that holds a trade menu does.
class RoutingRoot : public ui::ViewController, public shell::ZavVCProtocol {
public:
    void OnPushVC(const platform::Value& message) override { messages.push_back(message); }
    std::vector<platform::Value> messages;
};

TEST_F(TradeMenuActionsTest, OptionBoardEntryAsksTheRootsRouterWithoutAGate) {
    Show(4);
    const ZavItemPtr board = Item("", "OptionBoard", "样本指数ETF期权", "Native", "TXQQVIEW",
                                  "ZQDM:510901;ZQSETCODE:1;DATE:-1");
    // A menu of its own (no router above it) opens nothing.
    m_menu->OnTradeItemClick(board);
    EXPECT_EQ(Opened(), nullptr);
    auto root = std::make_shared<RoutingRoot>();
    m_menu->setTabRootVC(root);
    m_menu->OnTradeItemClick(board);
    ASSERT_EQ(root->messages.size(), 1u);
    EXPECT_EQ(root->messages[0], platform::Value(Dictionary{{"MSGTYPE", "TXQQVIEW"},
                                                            {"PARAM0", "样本指数ETF期权"},
                                                            {"PARAM1", "510901"},
                                                            {"PARAM2", 1},
                                                            {"PARAM3", -1}}));
    // A quote screen: no account is logged in, and no gate stood before it.
    EXPECT_TRUE(m_host.shown.empty());
    EXPECT_TRUE(m_made.empty());
}

TEST_F(TradeMenuActionsTest, EntryTypesAndToolItems) {
    Show(1);
    // A news entry opens without any gate (no account is logged in).
    m_menu->OnTradeItemClick(Item("", "News", "交易公告", "NetURL", "https://example.com/n"));
    ASSERT_NE(Opened(), nullptr);
    EXPECT_TRUE(Opened()->hidesBottomBarWhenPushed());
    ASSERT_EQ(m_made.size(), 1u);
    EXPECT_EQ(m_made[0].key, trade::kNewsListScreenKey);
    EXPECT_EQ(m_made[0].params, (Dictionary{{"MSGTYPE", "ZavOpenWebViewController"},
                                            {"PARAM0", "交易公告"},
                                            {"PARAM1", "https://example.com/n"}}));
    Back();
    // Unknown types do nothing; a tool item stops at the login gate.
    m_menu->OnTradeItemClick(Item("", "X", "其他", "Function", "1"));
    m_menu->OnTradeItemClick(Item("", "Home", "信用主页", "Tool", "CreditTool"));
    EXPECT_EQ(Opened(), nullptr);
    ASSERT_EQ(m_host.shown.size(), 1u);
    EXPECT_EQ(m_host.shown[0].first, HandOverScreen::kTradeLogin);

    // The trade home of a tool item opens on the tab its "Funid" names.
    AddAccount(1);
    struct Case {
        const char* runParam;
        const char* itemID;
        const char* tabID;  // the tab selected first, nullptr for none
        uint32_t stockType;
    };
    for (const Case& c :
         {Case{"Funid:TM_RQMC", "Home", "Credit.sell", 5},
          Case{"Funid:TM_DBPMR", "Home", "Credit.buy", 6},
          Case{"", "Credit.sell", "Credit.sell", 6}, Case{"Funid:TM_OTHER", "Home", nullptr, 6}}) {
        m_menu->OnTradeItemClick(Item("", c.itemID, "信用主页", "Tool", "CreditTool", c.runParam));
        auto* home = dynamic_cast<trade::TradeHomeScreen*>(Opened());
        ASSERT_NE(home, nullptr) << c.runParam;
        EXPECT_EQ(home->hostType(), 1u);
        EXPECT_EQ(home->stockType(), c.stockType) << c.runParam;
        std::string title;
        for (const auto& item : m_layout->creditTool)
            if (c.tabID && item->itemID == c.tabID) title = item->title;
        EXPECT_EQ(home->initItemTitle(), title) << c.runParam;
        Back();
    }

    // Without a root page nothing is pushed.
    m_menu->setTabRootVC({});
    m_menu->OnTradeMenu(0, "银行余额", "TM_YHYE", 0);
    EXPECT_EQ(m_nav->viewControllers().size(), 1u);
}

}  // namespace
