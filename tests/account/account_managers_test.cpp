// The trade account managers headless over the generated pack, the fake
// session manager and a fake trade core: the records' equality and the
// bound-account answer, the binding bodies with hostile values, the three
// variants' sections, rows and buttons, and the actions by row state with
// the lock, the log-outs, the binding of a new login and the phone check.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "account_manager_screen.h"
#include "account_screens.h"
#include "json/value_json.h"
#include "main_frame_fixture.h"
#include "phone_verify_screen.h"
#include "quick_register_screen.h"
#include "ui/alert_view.h"
#include "ui/navigation_controller.h"
#include "user_info.h"
#include "zav_util.h"

namespace {

using namespace account;

bool SameKeys(const TradeAccountKeys& a, const TradeAccountKeys& b) {
    return a.qsid == b.qsid && a.account == b.account && a.hostType == b.hostType &&
           a.accountType == b.accountType && a.branchId == b.branchId;
}

// A trade core of fake accounts: the logged-in list in order (the first of
// a host type is its active account), the history, the lock and what the
// managers asked for.
class FakeTradeAccounts : public TradeAccountsPort {
public:
    std::optional<platform::Dictionary> history;
    std::vector<TradeAccountKeys> clients;
    std::map<int32_t, LoggedInTradeClient> sessions;
    bool locked = false;
    bool deleteFails = false;
    std::vector<std::string> log;
    std::vector<std::optional<TradeLoginPreset>> logins;
    TradeLoginHooks loginHooks;
    TradeUnlockHooks unlockHooks;

    std::optional<platform::Dictionary> History() const override { return history; }
    bool IsAccountActive(const TradeAccountKeys& k) const override {
        for (const TradeAccountKeys& c : clients)
            if (c.hostType == k.hostType) return SameKeys(c, k);
        return false;
    }
    bool IsAccountLogined(const TradeAccountKeys& k) const override {
        return std::any_of(clients.begin(), clients.end(),
                           [&](const TradeAccountKeys& c) { return SameKeys(c, k); });
    }
    bool IsTradeLocked() const override { return locked; }
    void LockTrade() override {
        log.push_back("lock");
        locked = true;
    }
    bool HasMainClient() const override { return !clients.empty(); }
    std::optional<LoggedInTradeClient> GetClientInfo(int32_t id) const override {
        auto it = sessions.find(id);
        if (it == sessions.end()) return std::nullopt;
        return it->second;
    }
    bool SetActiveClientInfo(const TradeAccountKeys& k) override {
        log.push_back("active " + k.account);
        auto it = std::find_if(clients.begin(), clients.end(),
                               [&](const TradeAccountKeys& c) { return SameKeys(c, k); });
        if (it == clients.end()) return false;
        std::rotate(clients.begin(), it, it + 1);
        return true;
    }
    bool QuitClient(const TradeAccountKeys& k) override {
        log.push_back("quit " + k.account);
        auto it = std::find_if(clients.begin(), clients.end(),
                               [&](const TradeAccountKeys& c) { return SameKeys(c, k); });
        if (it == clients.end()) return false;
        clients.erase(it);
        if (clients.empty()) locked = false;
        return true;
    }
    bool QuitAllClient() override {
        log.push_back("quit all");
        clients.clear();
        locked = false;
        return true;
    }
    bool DelHistAccountInfo(const TradeAccountKeys& k) override {
        log.push_back("delete " + k.account);
        if (deleteFails || !history) return false;
        platform::Value* list = history->Find(std::to_string(k.hostType));
        if (list == nullptr) return false;
        platform::Array kept;
        for (const platform::Value& e : list->Elements())
            if (e["account"].StringValue() != k.account) kept.push_back(e);
        *list = platform::Value(std::move(kept));
        return true;
    }
    std::optional<std::string> BrokerTag(uint64_t qsid) const override {
        if (qsid == 1) return "示范证券";
        return std::nullopt;
    }
    void PresentLogin(const std::optional<TradeLoginPreset>& preset,
                      TradeLoginHooks hooks) override {
        logins.push_back(preset);
        loginHooks = std::move(hooks);
    }
    void DismissLogin() override { log.push_back("dismiss login"); }
    void PresentUnlock(ui::ViewController&, TradeUnlockHooks hooks) override {
        log.push_back("unlock");
        unlockHooks = std::move(hooks);
    }
    void DismissUnlock(ui::ViewController&) override { log.push_back("dismiss unlock"); }
};

platform::Value Entry(const std::string& account, int hostType, const std::string& branch) {
    return platform::Value(platform::Dictionary{{"qsid", "1"},
                                                {"account", account},
                                                {"accouttype", "0"},
                                                {"hosttype", std::to_string(hostType)},
                                                {"virtualbranchid", branch},
                                                {"khh", "K" + account}});
}

TradeAccountKeys Keys(const std::string& account, int hostType = 0,
                      const std::string& branch = "B1") {
    return {1, account, hostType, 0, branch};
}

// ---- Records ----------------------------------------------------------------

TEST(TradeAccountRecord, EqualityIgnoresBrokerAndCustomerNumberAndNeedsAccountAndBranch) {
    const ZavAccountInfoStruct base{"1", "A1", "1", "B1", "0", "K1"};
    struct Case {
        const char* what;
        ZavAccountInfoStruct other;
        bool equal;
    };
    const Case cases[] = {
        {"other broker and customer", {"9", "A1", "1", "B1", "0", "K9"}, true},
        {"account type 01 reads as 1", {"1", "A1", "01", "B1", "0", "K1"}, true},
        {"other account", {"1", "A2", "1", "B1", "0", "K1"}, false},
        {"other account type", {"1", "A1", "8", "B1", "0", "K1"}, false},
        {"other host type", {"1", "A1", "1", "B1", "1", "K1"}, false},
        {"other branch", {"1", "A1", "1", "B2", "0", "K1"}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isStructEqual(base, c.other), c.equal) << c.what;
    const ZavAccountInfoStruct noAccount{"1", "", "1", "B1", "0", ""};
    const ZavAccountInfoStruct noBranch{"1", "A1", "1", "", "0", ""};
    EXPECT_FALSE(isStructEqual(noAccount, noAccount));
    EXPECT_FALSE(isStructEqual(noBranch, noBranch));
}

TEST(TradeAccountRecord, BadgesFollowTheTradeCoresHostTypes) {
    const std::pair<int, const char*> cases[] = {{0, "普通"}, {1, "信用"}, {2, "期货"},
                                                 {3, "港股"}, {4, ""},     {-1, ""}};
    for (auto [host, text] : cases) EXPECT_EQ(HostTypeBadge(host), text) << host;
}

TEST(TradeAccountRecord, HistoryGivesHostTypeZeroThenOneAndNoOthers) {
    platform::Dictionary h{
        {"1", platform::Array{Entry("C1", 1, "B1")}},
        {"0", platform::Array{Entry("T2", 0, "B1"), Entry("T1", 0, "B1")}},
        {"2", platform::Array{Entry("F1", 2, "B1")}},
        {"3", platform::Array{Entry("H1", 3, "B1")}},
    };
    std::vector<ZavAccountInfoStruct> records = RecordsFromHistory(h, false);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].account, "T2");
    EXPECT_EQ(records[1].account, "T1");
    EXPECT_EQ(records[2].account, "C1");
    EXPECT_EQ(records[0].khh, "") << "without the user no customer number";
    EXPECT_EQ(RecordsFromHistory(h, true)[0].khh, "KT2");
    EXPECT_TRUE(RecordsFromHistory(std::nullopt, true).empty());
}

std::string BoundRow(const std::string& type, const std::string& khh, const std::string& id,
                     const std::string& branch) {
    platform::Array row{platform::Value("1"), platform::Value(type),   platform::Value(khh),
                        platform::Value(id),  platform::Value(branch), platform::Value(""),
                        platform::Value(""),  platform::Value(""),     platform::Value("")};
    return platform::WriteJson(platform::Value(row)).value_or("");
}

std::string BoundAnswer(const std::vector<std::string>& rows) {
    std::string text = R"([["0","ok"],["ID"],["1"])";
    for (const std::string& r : rows) text += "," + r;
    return text + "]";
}

TEST(TradeAccountRecord, BoundAnswerReadsTradeRowsUntilAShortRow) {
    const std::string id = R"({"QSID":"1","DLZH":"T1","ZHLB":"0","JYLX":"0"})";
    const std::string answer = BoundAnswer(
        {BoundRow("1009", "KT1", id, "B1"), BoundRow("310", "wx", "nick", ""),
         BoundRow("1008", "KT2", R"({"QSID":"1","DLZH":"T2","ZHLB":"8","JYLX":"1"})", "B2"),
         R"(["1","1009","short"])", BoundRow("1009", "KT3", id, "B3")});
    auto records = BoundTradeAccounts(platform::Dictionary{{"KEY_DATA", answer}});
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), 2u)
        << "the social row is passed over; reading stops at the short row";
    EXPECT_EQ((*records)[0].account, "T1");
    EXPECT_EQ((*records)[0].khh, "KT1");
    EXPECT_EQ((*records)[0].branchID, "B1");
    EXPECT_EQ((*records)[1].accountType, "8");
    EXPECT_EQ((*records)[1].hostType, "1");
    EXPECT_FALSE(BoundTradeAccounts(platform::Dictionary{{"KEY_DATA", "{}"}}).has_value());
    EXPECT_TRUE(BoundTradeAccounts(platform::Dictionary{{"KEY_DATA", BoundAnswer({})}})->empty());
}

TEST(TradeAccountRecord, BindingBodyKeepsHostileValuesInsideTheirStrings) {
    TradeBinding b{"1", "A\",\"OPT\":\"0", "8", "0", "B\\1", "K}]", "示范\"证券"};
    std::optional<std::string> body = TradeBindingBody(b, true);
    ASSERT_TRUE(body.has_value());
    std::optional<platform::Value> read = platform::ReadJson(*body);
    ASSERT_TRUE(read && read->IsArray() && read->Count() == 1);
    const platform::Value& o = read->Elements()[0];
    EXPECT_EQ(o.Dict().Size(), 9u);
    EXPECT_EQ(o["OPT"].StringValue(), "1");
    EXPECT_EQ(o["BD_ATYPE"].StringValue(), "1008");
    EXPECT_EQ(o["BD_LOGINYYB"].StringValue(), "B\\1");
    EXPECT_EQ(o["BD_AID"].StringValue(), "K}]");
    EXPECT_EQ(o["BD_QSID"].StringValue(), "示范\"证券");
    ASSERT_TRUE(o["BD_SID"].IsDictionary()) << "the identity goes as an object";
    EXPECT_EQ(o["BD_SID"]["DLZH"].StringValue(), "A\",\"OPT\":\"0");

    std::optional<platform::Value> unbind = platform::ReadJson(*TradeBindingBody(b, false));
    const platform::Value& u = unbind->Elements()[0];
    EXPECT_EQ(u["OPT"].StringValue(), "0");
    EXPECT_EQ(u.Dict().Find("BD_SID"), nullptr);
    b.khh = std::string("\xff", 1);
    EXPECT_FALSE(TradeBindingBody(b, true).has_value());
}

// ---- Screens ----------------------------------------------------------------

class AccountManagersTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        m_trade = std::make_shared<FakeTradeAccounts>();
        m_trade->history = platform::Dictionary{
            {"0", platform::Array{Entry("T1", 0, "B1"), Entry("T2", 0, "B1")}},
            {"1", platform::Array{Entry("C1", 1, "B1")}},
        };
        beforeShow = [this] {
            m_env.locator = m_delegate->locator();
            m_env.screens = &m_client->screens();
            m_env.brokerSetting = [this](const std::string& key, IXTextEncoding) {
                if (key == "VERIFY02") return std::optional<std::string>("UP");
                return key == "VERIFY01" ? std::optional<std::string>(m_verify) : std::nullopt;
            };
            // The registry's own opener stands for the frame's hand-over.
            m_env.signInOK = [this] { ++m_frameSignInOKs; };
            RegisterAccountScreens(m_client->screens(), m_env);
            RegisterAccountManagers(m_client->screens(), m_env, m_trade);
        };
        LaunchToFrame();
        core::ZavUserInfo& user = *m_delegate->locator()->GetZavUserInfo();
        user.m_uid = "13800000009";
        user.m_token = "t";
        m_delegate->ctrlSetting()->bindphone = "13800000009";
    }
    void TearDown() override {
        while (ui::AlertView* alert = ui::AlertView::Showing())
            alert->dismissWithClickedButtonIndex(0, false);
        m_screen.reset();
        FrameTest::TearDown();
    }
    ZavAccountManagerScreen* Open(ManagerVariant v) {
        m_screen = std::make_shared<ZavAccountManagerScreen>(m_env, v, m_trade);
        m_screen->setHidesBottomBarWhenPushed(true);
        currentTab()->pushViewController(m_screen, false);
        Settle();
        return m_screen.get();
    }
    std::vector<FakeSessionMgr::Call> CallsNamed(const std::string& name) const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.name == name) out.push_back(c);
        return out;
    }
    // Answers the last bound-account query.
    void AnswerBound(const std::vector<std::string>& rows) {
        auto sent = CallsNamed("PUL.cget_zh_connect");
        ASSERT_FALSE(sent.empty());
        m_fake->Answer(sent.back().jobNumber, {{"ERR_CODE", "0"}, {"KEY_DATA", BoundAnswer(rows)}});
        Settle();
    }
    ui::TableView& Table() { return *m_screen->tableView(); }
    ZavAccountManagerTableViewCell* Row(int section, int row) {
        Table().layoutIfNeeded();
        return dynamic_cast<ZavAccountManagerTableViewCell*>(
            Table().cellForRowAtIndexPath({section, row}));
    }
    std::string Text(int section, int row) {
        Table().layoutIfNeeded();
        ui::TableViewCell* cell = Table().cellForRowAtIndexPath({section, row});
        return cell ? cell->textLabel().text() : std::string();
    }
    std::string AlertMessage() const {
        ui::AlertView* alert = ui::AlertView::Showing();
        return alert ? alert->message() : std::string();
    }
    // Taps the button of the alert shown.
    void TapAlert(int index) {
        Settle();
        ui::AlertView* alert = ui::AlertView::Showing();
        ASSERT_NE(alert, nullptr);
        ASSERT_NE(alert->buttonAtIndex(index), nullptr);
        alert->buttonAtIndex(index)->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
        Settle();
    }
    static std::string T1Id() { return R"({"QSID":"1","DLZH":"T1","ZHLB":"0","JYLX":"0"})"; }

    AccountEnv m_env;
    std::string m_verify;
    int m_frameSignInOKs = 0;
    std::shared_ptr<FakeTradeAccounts> m_trade;
    std::shared_ptr<ZavAccountManagerScreen> m_screen;
};

TEST_F(AccountManagersTest, VariantsDifferAsTheirTableSays) {
    struct Case {
        ManagerVariant variant;
        bool hidePUL;
        std::vector<ManagerSection> sections;
        const char* title;
        const char* addRow;
        bool bindIconShown;
    };
    using S = ManagerSection;
    const Case cases[] = {
        {ManagerVariant::kWithUser,
         false,
         {S::kUser, S::kBound, S::kLocal, S::kActions},
         "账户管理",
         "添加新账号",
         true},
        {ManagerVariant::kLimitUser,
         false,
         {S::kUser, S::kLocal, S::kActions},
         "账户管理",
         "添加新账号",
         true},
        {ManagerVariant::kWithoutUser,
         false,
         {S::kUser, S::kLocal, S::kActions},
         "账号管理",
         "添加新帐户",
         true},
        {ManagerVariant::kWithoutUser,
         true,
         {S::kLocal, S::kActions},
         "账号管理",
         "添加新帐户",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(TraitsOf(c.variant).className) + (c.hidePUL ? " hidden" : ""));
        m_delegate->ctrlSetting()->bHidePUL = c.hidePUL;
        ZavAccountManagerScreen* s = Open(c.variant);
        // The manager with the user lists local accounts once the bindings
        // are known.
        if (c.variant == ManagerVariant::kWithUser) {
            EXPECT_EQ(Table().numberOfRowsInSection(2), 1) << "only the add row until the answer";
            AnswerBound({});
        }
        EXPECT_EQ(s->title(), c.title);
        EXPECT_EQ(s->Sections(), c.sections);
        const int local =
            int(std::find(c.sections.begin(), c.sections.end(), S::kLocal) - c.sections.begin());
        // The bound query has not answered: the local list is the history.
        ASSERT_EQ(Table().numberOfRowsInSection(local), 4);
        EXPECT_EQ(Row(local, 0)->idLabel()->text(), "T1");
        EXPECT_EQ(Row(local, 2)->idLabel()->text(), "C1");
        EXPECT_EQ(Row(local, 2)->accountType()->currentTitle(), "信用");
        EXPECT_EQ(Row(local, 0)->qsLabel()->text(), "示范证券");
        const bool limit = c.variant == ManagerVariant::kLimitUser;
        EXPECT_EQ(!Row(local, 0)->bind()->isHidden() &&
                      (limit ? Row(local, 0)->bind()->backgroundImageForState(0) != nullptr : true),
                  c.bindIconShown && !limit)
            << "the limited manager's icon shows nothing";
        Table().layoutIfNeeded();
        ui::TableViewCell* add = Table().cellForRowAtIndexPath({local, 3});
        ASSERT_NE(add, nullptr);
        bool found = false;
        for (const auto& v : add->contentView().subviews())
            if (auto* l = dynamic_cast<ui::Label*>(v.get())) found = found || l->text() == c.addRow;
        EXPECT_TRUE(found) << c.addRow;
        const int actions = int(c.sections.size()) - 1;
        EXPECT_EQ(Text(actions, 0), "锁定交易");
        EXPECT_EQ(Text(actions, 1), "退出所有登录交易账号");
        currentTab()->popToRootViewControllerAnimated(false);
        Settle();
    }
}

TEST_F(AccountManagersTest, RowsShowTheirStateAndTheButtonsThatFit) {
    // T2 active, C1 logged in behind nothing of its host type... make C1
    // logged in but not active by logging another host-1 account first.
    m_trade->clients = {Keys("T2"), Keys("X9", 1), Keys("C1", 1)};
    ZavAccountManagerScreen* s = Open(ManagerVariant::kWithoutUser);
    (void)s;
    struct Case {
        int row;
        bool check;
        const char* first;
        bool grey;
    };
    const Case cases[] = {
        {0, false, "登陆", true}, {1, true, "退出", false}, {2, false, "退出", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ZavAccountManagerTableViewCell* cell = Row(1, c.row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(!cell->currentOnLine()->isHidden(), c.check);
        cell->showRightUtilityButtonsAnimated(false);
        ASSERT_NE(cell->rightButton(0), nullptr);
        EXPECT_EQ(cell->rightButton(0)->currentTitle(), c.first);
        EXPECT_EQ(cell->rightButton(1)->currentTitle(), "删除");
        EXPECT_EQ(
            cell->idLabel()->textColor() == ZavAccountManagerTableViewCell::NotLoggedInColor(),
            c.grey);
        cell->hideUtilityButtonsAnimated(false);
    }
    // Logged in now: the reused rows lose the grey and gain the check mark.
    m_trade->clients = {Keys("T1")};
    Table().reloadData();
    EXPECT_NE(Row(1, 0)->idLabel()->textColor(),
              ZavAccountManagerTableViewCell::NotLoggedInColor());
    EXPECT_FALSE(Row(1, 0)->currentOnLine()->isHidden());
    EXPECT_TRUE(Row(1, 1)->currentOnLine()->isHidden());
}

// The managers are light screens whatever the skin: in the black skin of a
// first start every row of every variant lies white between the light grey
// bands, and each of its texts is dark enough to read there (logged-in and
// logged-out accounts, the user row, the add and action rows).
TEST_F(AccountManagersTest, RowsStayWhiteWithReadableTextsInTheBlackSkin) {
    ASSERT_NE(core::ZavUtil::GetSkinScheme(), 0) << "a first start shows the black skin";
    m_trade->clients = {Keys("T2")};
    auto lightness = [](ui::Color c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; };
    for (ManagerVariant variant :
         {ManagerVariant::kWithUser, ManagerVariant::kLimitUser, ManagerVariant::kWithoutUser}) {
        SCOPED_TRACE(TraitsOf(variant).className);
        Open(variant);
        if (variant == ManagerVariant::kWithUser) AnswerBound({});
        EXPECT_EQ(Table().backgroundColor(), ui::Color::FromBytes(239, 239, 244));
        Table().layoutIfNeeded();
        int texts = 0;
        for (int section = 0; section < Table().numberOfSections(); ++section)
            for (int row = 0; row < Table().numberOfRowsInSection(section); ++row) {
                SCOPED_TRACE(testing::Message() << "row " << section << "." << row);
                ui::TableViewCell* cell = Table().cellForRowAtIndexPath({section, row});
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->backgroundColor(), ui::Color::White());
                if (!cell->contentView().backgroundColor().IsClear()) {
                    EXPECT_EQ(cell->contentView().backgroundColor(), ui::Color::White());
                }
                std::vector<ui::Label*> labels;
                std::vector<ui::View*> open = {&cell->contentView()};
                while (!open.empty()) {
                    ui::View* v = open.back();
                    open.pop_back();
                    if (auto* label = dynamic_cast<ui::Label*>(v)) labels.push_back(label);
                    for (const ui::ViewPtr& sub : v->subviews()) open.push_back(sub.get());
                }
                for (ui::Label* label : labels) {
                    if (label->text().empty() || label->isHidden()) continue;
                    ++texts;
                    EXPECT_LT(lightness(label->textColor()), 0.75) << label->text();
                }
            }
        EXPECT_GE(texts, 6);
        currentTab()->popToRootViewControllerAnimated(false);
        Settle();
    }
}

// On the narrowest screen a row's broker name and account show whole when
// they fit beside the badge and the bind icon, descenders included; a name
// that cannot fit ends in an ellipsis before the badge, which never runs
// under the icon.
TEST_F(AccountManagersTest, RowTextsTakeTheWidthTheyNeedUpToTheBindIcon) {
    struct Case {
        const char* broker;
        const char* account;
        bool whole;
    } cases[] = {{"Sample Securities", "10000002", true},
                 {"示范证券深圳分公司", "8800123456789012345678", true},
                 {"示范证券股份有限公司深圳福田营业部", "10000002", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.broker);
        ZavAccountManagerTableViewCell cell("AccountCell", 320, 50, nullptr);
        ZavAccountInfoStruct record;
        record.qsid = "1";
        record.account = c.account;
        record.hostType = "1";
        cell.Fill(record, c.broker, AccountRowState::kActive, ui::Color::Black(),
                  ui::Color::Black());
        const ui::Rect qs = cell.qsLabel()->frame();
        const ui::Rect id = cell.idLabel()->frame();
        const ui::Rect badge = cell.accountType()->frame();
        const double bind = cell.bind()->frame().x();
        const ui::Size broker = cell.qsLabel()->sizeThatFits({0, 0});
        const ui::Size account = cell.idLabel()->sizeThatFits({0, 0});
        EXPECT_GE(id.width(), account.width);
        EXPECT_EQ(qs.width() >= broker.width, c.whole);
        // Tall enough for the descenders of a Latin name ("Sample").
        EXPECT_GE(qs.height(), broker.height);
        EXPECT_GE(id.height(), account.height);
        EXPECT_LE(qs.MaxX(), badge.x());
        EXPECT_LT(badge.MaxX(), bind);
        EXPECT_LT(id.MaxX(), bind);
    }
}

TEST_F(AccountManagersTest, TapsActByTheAccountsStateAtTheTap) {
    m_trade->clients = {Keys("T1"), Keys("T2")};
    ZavAccountManagerScreen* s = Open(ManagerVariant::kLimitUser);
    s->didSelectRowAtIndexPath(Table(), {1, 0});  // active: nothing
    EXPECT_TRUE(m_trade->log.empty());
    s->didSelectRowAtIndexPath(Table(), {1, 1});  // logged in: made active
    EXPECT_EQ(m_trade->log, (std::vector<std::string>{"active T2"}));
    EXPECT_FALSE(Row(1, 1)->currentOnLine()->isHidden()) << "the table was reloaded";
    s->didSelectRowAtIndexPath(Table(), {1, 2});  // not logged in: its login
    ASSERT_EQ(m_trade->logins.size(), 1u);
    ASSERT_TRUE(m_trade->logins[0].has_value());
    EXPECT_TRUE(SameKeys(m_trade->logins[0]->keys, Keys("C1", 1)));
    s->didSelectRowAtIndexPath(Table(), {1, 3});  // the add row: a new account
    ASSERT_EQ(m_trade->logins.size(), 2u);
    EXPECT_FALSE(m_trade->logins[1].has_value());
    s->didSelectRowAtIndexPath(Table(), {0, 0});  // the limited user row: nothing
    EXPECT_EQ(currentTab()->topViewController(), s);

    // Lock, then every account action opens the unlock over the dimmed screen.
    m_trade->log.clear();
    s->didSelectRowAtIndexPath(Table(), {2, 0});
    EXPECT_EQ(AlertMessage(), "交易已锁定");
    TapAlert(0);
    EXPECT_EQ(Text(2, 0), "解锁交易");
    s->didSelectRowAtIndexPath(Table(), {1, 2});
    Row(1, 0)->showRightUtilityButtonsAnimated(false);
    s->didTriggerRightUtilityButtonWithIndex(*Row(1, 0), 1);
    EXPECT_EQ(m_trade->log, (std::vector<std::string>{"lock", "unlock", "unlock"}));
    ASSERT_NE(s->maskView(), nullptr);
    EXPECT_DOUBLE_EQ(s->maskView()->alpha(), 0.5);
    // Over the whole screen, the navigation's bar included.
    ui::View* screen = s->view()->rootView();
    EXPECT_EQ(s->maskView()->superview(), screen);
    EXPECT_EQ(s->maskView()->frame(), screen->bounds());
    EXPECT_EQ(s->maskView()->tag(), ZavAccountManagerScreen::kMaskTag);
    m_trade->locked = false;
    m_trade->unlockHooks.onLockOK();
    Settle();
    EXPECT_DOUBLE_EQ(s->maskView()->alpha(), 0);
    EXPECT_EQ(m_trade->log.back(), "dismiss unlock");
    EXPECT_EQ(Text(2, 0), "锁定交易");

    // Log all out: only the confirmation's second button acts.
    s->didSelectRowAtIndexPath(Table(), {2, 1});
    EXPECT_EQ(AlertMessage(), "确定退出所有交易账号?");
    TapAlert(0);
    EXPECT_EQ(m_trade->clients.size(), 2u);
    s->didSelectRowAtIndexPath(Table(), {2, 1});
    TapAlert(1);
    EXPECT_TRUE(m_trade->clients.empty());
    // Locking with nobody logged in asks for a login first.
    s->didSelectRowAtIndexPath(Table(), {2, 0});
    EXPECT_EQ(AlertMessage(), "请先登录交易!");
    EXPECT_FALSE(m_trade->locked);
}

TEST_F(AccountManagersTest, UtilityButtonsLogOutLogInAndDeleteAndAFailedDeleteKeepsTheAccount) {
    m_trade->clients = {Keys("T1")};
    ZavAccountManagerScreen* s = Open(ManagerVariant::kWithoutUser);
    s->didTriggerRightUtilityButtonWithIndex(*Row(1, 1), 0);  // T2 not logged in: login
    ASSERT_EQ(m_trade->logins.size(), 1u);
    EXPECT_TRUE(SameKeys(m_trade->logins[0]->keys, Keys("T2")));
    s->didTriggerRightUtilityButtonWithIndex(*Row(1, 0), 0);  // T1: log out
    EXPECT_EQ(m_trade->log, (std::vector<std::string>{"quit T1"}));

    m_trade->clients = {Keys("T1")};
    m_trade->log.clear();
    m_trade->deleteFails = true;
    Table().reloadData();
    s->didTriggerRightUtilityButtonWithIndex(*Row(1, 0), 1);
    EXPECT_EQ(m_trade->log, (std::vector<std::string>{"delete T1"}))
        << "a failed delete does not log the account out";
    EXPECT_EQ(m_trade->clients.size(), 1u);
    EXPECT_EQ(s->localRecords().size(), 3u);

    m_trade->deleteFails = false;
    m_trade->log.clear();
    s->didTriggerRightUtilityButtonWithIndex(*Row(1, 0), 1);
    EXPECT_EQ(m_trade->log, (std::vector<std::string>{"delete T1", "quit T1"}));
    ASSERT_EQ(s->localRecords().size(), 2u);
    EXPECT_EQ(Row(1, 0)->idLabel()->text(), "T2");
}

TEST_F(AccountManagersTest, WithUserMergesTheBoundAccountsAndBindsAndUnbinds) {
    m_trade->clients = {Keys("T2")};
    ZavAccountManagerScreen* s = Open(ManagerVariant::kWithUser);
    auto queries = CallsNamed("PUL.cget_zh_connect");
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_NE(queries[0].body.find("\"AID\":\"13800000009\""), std::string::npos);
    EXPECT_EQ(Table().numberOfRowsInSection(1), 1) << "only the add row until the answer";
    // T1 is bound (another broker: still the same account), B9 is bound and
    // not in the history.
    AnswerBound(
        {BoundRow("1009", "KT1", R"({"QSID":"7","DLZH":"T1","ZHLB":"0","JYLX":"0"})", "B1"),
         BoundRow("1009", "KB9", R"({"QSID":"1","DLZH":"B9","ZHLB":"0","JYLX":"0"})", "B1")});
    ASSERT_EQ(s->boundRecords().size(), 2u);
    ASSERT_EQ(s->unboundRecords().size(), 2u);
    EXPECT_EQ(s->unboundRecords()[0].account, "T2");
    EXPECT_EQ(Table().numberOfRowsInSection(1), 3);
    EXPECT_EQ(Table().numberOfRowsInSection(2), 3);
    EXPECT_EQ(Row(1, 0)->bind()->tag(), 10000);
    EXPECT_EQ(Row(2, 0)->bind()->tag(), 20000);
    Row(1, 0)->showRightUtilityButtonsAnimated(false);
    EXPECT_EQ(Row(1, 0)->rightButton(1)->currentTitle(), "解绑");

    // A local account not logged in cannot be bound.
    Row(2, 1)->bind()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
    EXPECT_EQ(AlertMessage(), "请先登录该交易账号");
    ui::AlertView::Showing()->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(CallsNamed("PUL.connect_account").empty());
    // The logged-in one is bound.
    Row(2, 0)->bind()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
    auto binds = CallsNamed("PUL.connect_account");
    ASSERT_EQ(binds.size(), 1u);
    auto body = platform::ReadJson(binds[0].body);
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ((*body).Elements()[0]["OPT"].StringValue(), "1");
    EXPECT_EQ((*body).Elements()[0]["BD_SID"]["DLZH"].StringValue(), "T2");
    EXPECT_EQ((*body).Elements()[0]["BD_QSID"].StringValue(), "示范证券");

    // A refused binding shows the server's text and keeps the lists.
    m_fake->Answer(binds[0].jobNumber, {{"ERR_CODE", "-3"}, {"ERR_INFO", "已绑定其他用户"}});
    Settle();
    EXPECT_EQ(s->boundRecords().size(), 2u);
    EXPECT_EQ(CallsNamed("PUL.cget_zh_connect").size(), 1u);

    // Unbinding by the icon goes without a question; success re-queries.
    Row(1, 1)->bind()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
    binds = CallsNamed("PUL.connect_account");
    ASSERT_EQ(binds.size(), 2u);
    body = platform::ReadJson(binds[1].body);
    EXPECT_EQ((*body).Elements()[0]["OPT"].StringValue(), "0");
    EXPECT_EQ((*body).Elements()[0]["BD_AID"].StringValue(), "KB9");
    m_fake->Answer(binds[1].jobNumber, {{"ERR_CODE", "0"}, {"KEY_DATA", BoundAnswer({})}});
    Settle();
    EXPECT_EQ(CallsNamed("PUL.cget_zh_connect").size(), 2u);
    AnswerBound({});
    EXPECT_TRUE(s->boundRecords().empty());
    EXPECT_EQ(s->unboundRecords().size(), 4u) << "the bound account stays listed as local";
}

TEST_F(AccountManagersTest, ALoginFromTheBoundAddRowIsBoundEvenAfterACancel) {
    ZavAccountManagerScreen* s = Open(ManagerVariant::kWithUser);
    AnswerBound({});
    s->didSelectRowAtIndexPath(Table(), {1, 0});  // "添加新关联账号"
    EXPECT_TRUE(s->loginToBind());
    m_trade->loginHooks.onLoginQuit();
    EXPECT_TRUE(s->loginToBind()) << "a cancelled login keeps the wish";
    s->didSelectRowAtIndexPath(Table(), {2, 2});  // C1's own login
    m_trade->sessions[5] = {1, "C1", 0, 1, "B1", "KC1"};
    m_trade->clients = {Keys("C1", 1)};
    m_trade->loginHooks.onLoginOK(5);
    EXPECT_FALSE(s->loginToBind());
    auto binds = CallsNamed("PUL.connect_account");
    ASSERT_EQ(binds.size(), 1u);
    auto body = platform::ReadJson(binds[0].body);
    EXPECT_EQ((*body).Elements()[0]["BD_AID"].StringValue(), "KC1");
    EXPECT_EQ((*body).Elements()[0]["BD_SID"]["JYLX"].StringValue(), "1");
    // The next login is not bound, only the bindings asked again.
    const size_t queries = CallsNamed("PUL.cget_zh_connect").size();
    m_trade->loginHooks.onLoginOK(5);
    EXPECT_EQ(CallsNamed("PUL.connect_account").size(), 1u);
    EXPECT_EQ(CallsNamed("PUL.cget_zh_connect").size(), queries + 1);
}

TEST_F(AccountManagersTest, PhoneCheckComesFirstByTheBrokerSetting) {
    m_delegate->ctrlSetting()->bindphone.clear();
    m_trade->clients = {Keys("T1")};
    m_trade->locked = true;
    ZavAccountManagerScreen* s = Open(ManagerVariant::kWithoutUser);
    m_verify = "OTHER";
    s->didSelectRowAtIndexPath(Table(), {1, 0});
    EXPECT_TRUE(m_trade->log.empty()) << "an unknown value ends the action";
    m_verify = "DOWN";
    s->didSelectRowAtIndexPath(Table(), {1, 0});  // active and locked: verification first
    Settle();
    auto* verify = dynamic_cast<ZavBaseSignInViewController*>(currentTab()->topViewController());
    ASSERT_NE(verify, nullptr);
    EXPECT_TRUE(verify->bRegisterFromTrade);
    EXPECT_TRUE(m_trade->log.empty());
    // The verified phone brings the user back to the manager, not to the
    // frame's hand-over; so does the one-key way the verification links
    // to, and the one-key screen the setting "UP" opens.
    verify->successMessage();
    Settle();
    EXPECT_EQ(currentTab()->topViewController(), s);
    for (const bool fromVerification : {true, false}) {
        SCOPED_TRACE(fromVerification ? "one-key from the verification" : "one-key by \"UP\"");
        m_verify = fromVerification ? "DOWN" : "UP";
        s->didSelectRowAtIndexPath(Table(), {1, 0});
        Settle();
        if (fromVerification) {
            auto* again =
                dynamic_cast<ZavBaseSignInViewController*>(currentTab()->topViewController());
            ASSERT_NE(again, nullptr);
            again->btnQuickRegisterClick();
            Settle();
        }
        auto* oneKey =
            dynamic_cast<ZavQuickRegisterViewController*>(currentTab()->topViewController());
        ASSERT_NE(oneKey, nullptr);
        EXPECT_TRUE(oneKey->bFromTrade);
        oneKey->successMessage();
        Settle();
        EXPECT_EQ(currentTab()->topViewController(), s);
    }
    EXPECT_EQ(m_frameSignInOKs, 0);
    EXPECT_TRUE(m_trade->log.empty());
    m_verify = "DOWN";
    // The swiped row's login goes without the check in this manager.
    m_trade->locked = false;
    s->didTriggerRightUtilityButtonWithIndex(*Row(1, 1), 0);
    EXPECT_EQ(m_trade->logins.size(), 1u);
}

}  // namespace
