// The real-time Hong Kong quote login headless over the fake session
// manager on the manual clock: the manager's connection and its retry 5.0 s
// after a failure (not a moment sooner), the token login and its answers
// with and without the right "H", the stored account file (owner-only,
// emptied after a refusal), and the login screen's faces.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "files/atomic_file.h"
#include "frame_theme.h"
#include "gg_login_screen.h"
#include "loopback/ix_text_codec.h"
#include "main_frame_fixture.h"
#include "pack_paths.h"
#include "plist/property_list.h"
#include "ui/alert_view.h"
#include "ui/navigation_controller.h"

namespace {

using namespace account;

// A "checkuser" answer text: return number, error text, rights and token.
platform::Dictionary CheckUser(int returnNo, const std::string& err, const std::string& rights,
                               const std::string& token, int64_t errCode = 0) {
    std::vector<loopback::ixtext::AnswerField> row{{1, "RightEx", rights, false}};
    if (!token.empty()) row.push_back({2, "Token", token, false});
    const std::string text = loopback::ixtext::WriteAnswer("ACL.checkuser", returnNo, err, row);
    return {{"ERR_CODE", errCode}, {"ERR_INFO", errCode ? "net" : ""}, {"KEY_DATA", text}};
}

class HKQuoteLoginTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        LaunchToFrame();
        m_options.locator = m_delegate->locator();
        m_options.alert = [this](const std::string& message) { m_alerts.push_back(message); };
        m_options.vendorId = [] { return std::string("VENDOR-1"); };
        m_options.versionText = [] { return std::string("1.02"); };
        m_options.buildDate = [] { return std::string("2026-12-16"); };
        m_fake->SetInternetIP("10.9.8.7");
    }
    void TearDown() override {
        while (ui::AlertView* alert = ui::AlertView::Showing())
            alert->dismissWithClickedButtonIndex(0, false);
        m_screen.reset();
        m_manager.reset();
        FrameTest::TearDown();
    }
    void Store(const std::string& token, const std::string& account) {
        const std::string path = core::CachesPath(Level2ConnectMgr::kAccountFile);
        platform::MakeFolders(path.substr(0, path.rfind('/')));
        ASSERT_TRUE(platform::WritePropertyListFile(
            path, platform::Value(platform::Dictionary{{"token", token}, {"inputzh", account}})));
    }
    platform::Dictionary Stored() const {
        auto v = platform::ReadPropertyListFile(core::CachesPath(Level2ConnectMgr::kAccountFile));
        return v && v->IsDictionary() ? v->Dict() : platform::Dictionary();
    }
    std::shared_ptr<Level2ConnectMgr> Make() {
        m_manager = std::make_shared<Level2ConnectMgr>(m_options);
        m_manager->initialize();
        return m_manager;
    }
    std::vector<FakeSessionMgr::Call> Calls(const std::string& op, int sessionType) const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if ((c.op == op || c.name == op) && c.sessionType == sessionType) out.push_back(c);
        return out;
    }

    Level2ConnectMgr::Options m_options;
    std::vector<std::string> m_alerts;
    std::shared_ptr<Level2ConnectMgr> m_manager;
    std::shared_ptr<GGLoginViewController> m_screen;
};

TEST_F(HKQuoteLoginTest, WithoutATokenNothingConnectsUntilAsked) {
    auto m = Make();
    EXPECT_TRUE(m->NeedConnect());
    EXPECT_TRUE(Calls("ConnectSession", 1).empty());
    m->ConnectLevel2Host();
    ASSERT_EQ(Calls("ConnectSession", 1).size(), 1u);
    EXPECT_EQ(Calls("ConnectSession", 1)[0].name, "200");
    EXPECT_FALSE(m->NeedConnect());
    m_fake->Connection(1, platform::Value());
    EXPECT_TRUE(m->isConnected());
    EXPECT_TRUE(m->NeedManualLogin());
    EXPECT_TRUE(Calls("ACL.checkuser", 1).empty()) << "no token: the user logs in";
}

TEST_F(HKQuoteLoginTest, StoredTokenConnectsLogsInAndARetryFollowsAFailureAfterFiveSeconds) {
    Store("tok-1", "hk01");
    m_delegate->locator()->SetGgL2Hqflag(true);
    auto m = Make();
    ASSERT_EQ(Calls("ConnectSession", 1).size(), 1u) << "a stored token connects at once";
    // A failed attempt: flag cleared, notice, and the next attempt at 5.0 s.
    m_fake->Connection(1, platform::Value("E_Timeout"));
    EXPECT_FALSE(m_delegate->locator()->GetGgL2Hqflag());
    EXPECT_FALSE(m->isConnected());
    EXPECT_TRUE(m->isConnecting());
    m_driver.AdvanceClock(Level2ConnectMgr::kReconnectMillis - 1);
    EXPECT_EQ(Calls("ConnectSession", 1).size(), 1u);
    m_driver.AdvanceClock(1);
    ASSERT_EQ(Calls("ConnectSession", 1).size(), 2u);
    EXPECT_EQ(m->connectTimes(), 2u);

    // Connected: the token login goes on session 1 with the stored values.
    m_fake->Connection(1, platform::Value());
    auto sent = Calls("ACL.checkuser", 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(m->isTokenLogining());
    EXPECT_NE(sent[0].body.find("hk01"), std::string::npos);
    EXPECT_NE(sent[0].body.find("tok-1"), std::string::npos);
    EXPECT_NE(sent[0].body.find("290"), std::string::npos);
    EXPECT_NE(sent[0].body.find("10.9.8.7"), std::string::npos) << "the address filled in";
    EXPECT_EQ(sent[0].body.find("wwipreplaceflag"), std::string::npos);

    // Rights with H among others: logged in; an answer without a token
    // keeps the stored one.
    m_fake->Answer(sent[0].jobNumber, CheckUser(0, "", "AHK", ""));
    EXPECT_TRUE(m->isTokenLogined());
    EXPECT_FALSE(m->isTokenLogining());
    EXPECT_TRUE(m_delegate->locator()->GetGgL2Hqflag());
    EXPECT_EQ(m->token(), "tok-1");
    struct stat st {};
    ASSERT_EQ(::stat(core::CachesPath(Level2ConnectMgr::kAccountFile).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the token's file is the owner's alone";

    // A dropped connection clears the flag until the next login.
    m_fake->Connection(1, platform::Value("E_PKickout"));
    EXPECT_FALSE(m_delegate->locator()->GetGgL2Hqflag());
    EXPECT_FALSE(m->isTokenLogined());
    EXPECT_FALSE(m->isConnecting()) << "a drop of an established connection";
}

TEST_F(HKQuoteLoginTest, RefusalsEraseTheStoredAccountATransportErrorKeepsIt) {
    struct Case {
        const char* what;
        platform::Dictionary answer;
        bool erased;
        const char* alert;
    };
    const Case cases[] = {
        {"no right H", CheckUser(0, "", "AB", "new"), true, "此账号没有实时港股权限"},
        {"empty rights", CheckUser(0, "", "", ""), true, "此账号没有实时港股权限"},
        {"refused", CheckUser(-3, "token expired", "", ""), true, "实时港股登陆失败:token expired"},
        {"transport", CheckUser(0, "", "H", "x", -1), false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store("tok-1", "hk01");
        m_alerts.clear();
        auto m = Make();
        m->OnLevel2Connected(platform::Value());
        EXPECT_TRUE(m->isTokenLogining());
        m->OnTokenLogin(platform::Value(c.answer), platform::Value());
        EXPECT_FALSE(m->isTokenLogining());
        EXPECT_FALSE(m->isTokenLogined());
        const platform::Dictionary stored = Stored();
        EXPECT_EQ(stored["token"].StringValue(), c.erased ? "" : "tok-1");
        EXPECT_EQ(stored["inputzh"].StringValue(), c.erased ? "" : "hk01");
        ASSERT_TRUE(stored.Find("token") != nullptr) << "written whole";
        EXPECT_EQ(m_alerts,
                  c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
        m_manager.reset();
    }
}

// The bands around the fields and the logged-in panel take the skin's
// colour: none stays light in the black skin.
TEST_F(HKQuoteLoginTest, BandsTakeTheSkinsColour) {
    auto m = Make();
    AccountEnv env;
    env.locator = m_delegate->locator();
    std::vector<ui::Color> bands;
    for (uint32_t scheme : {0u, 1u}) {
        SCOPED_TRACE(scheme);
        m_delegate->locator()->ChangeScheme(int32_t(scheme));
        core::ZavUtil::SetSkinScheme(scheme);
        m_screen = std::make_shared<GGLoginViewController>(env, m);
        currentTab()->pushViewController(m_screen, false);
        Settle();
        const ui::Color band = shell::SchemeColor("Setting", "BackColor");
        bands.push_back(band);
        EXPECT_EQ(m_screen->tableView()->backgroundColor(), band);
        EXPECT_EQ(m_screen->loggedInPanel()->backgroundColor(), band);
        EXPECT_EQ(m_screen->tableView()->separatorColor(),
                  shell::SchemeColor("Default", "DivideColor"));
        ui::TableViewCell* top = m_screen->tableView()->cellForRowAtIndexPath({0, 0});
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->backgroundColor(), band);
        currentTab()->popToRootViewControllerAnimated(false);
        Settle();
    }
    EXPECT_NE(bands[0], bands[1]);
    m_delegate->locator()->ChangeScheme(0);
    core::ZavUtil::SetSkinScheme(0);
}

TEST_F(HKQuoteLoginTest, ScreenConnectsTakesAPasswordLoginAndLogsOut) {
    auto m = Make();
    AccountEnv env;
    env.locator = m_delegate->locator();
    m_screen = std::make_shared<GGLoginViewController>(env, m);
    currentTab()->pushViewController(m_screen, false);
    Settle();
    ASSERT_EQ(Calls("ConnectSession", 1).size(), 1u) << "the screen makes the manager connect";
    EXPECT_EQ(m_screen->loginButton()->currentTitle(), "正在连接主站，请稍后...");
    EXPECT_FALSE(m_screen->loginButton()->isEnabled());
    m_fake->Connection(1, platform::Value());
    m_driver.AdvanceClock(GGLoginViewController::kRefreshMillis);
    EXPECT_EQ(m_screen->loginButton()->currentTitle(), "登录");
    EXPECT_TRUE(m_screen->loginButton()->isEnabled());

    // An empty password sends nothing; a one-character one goes unchecked,
    // protected in the dataset.
    m_screen->accountField()->setText("hk02");
    m_screen->ggLogin();
    EXPECT_TRUE(Calls("ACL.checkuser", 1).empty());
    m_screen->passwordField()->setText("p");
    m_screen->ggLogin();
    auto sent = Calls("ACL.checkuser", 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("PWD"), std::string::npos);
    EXPECT_EQ(sent[0].body.find("|p|"), std::string::npos) << "the password is not in the clear";

    m_fake->Answer(sent[0].jobNumber, CheckUser(0, "", "H", "tok-9"));
    Settle();
    EXPECT_TRUE(m_delegate->locator()->GetGgL2Hqflag());
    EXPECT_FALSE(m_screen->loggedInPanel()->isHidden());
    EXPECT_EQ(m_screen->accountLabel()->text(), "当前登陆账号:hk02");
    EXPECT_EQ(Stored()["token"].StringValue(), "tok-9");
    EXPECT_EQ(Stored()["inputzh"].StringValue(), "hk02");

    // Log out: the file emptied, the session quit and connected again.
    while (ui::AlertView* alert = ui::AlertView::Showing())
        alert->dismissWithClickedButtonIndex(0, false);
    m_screen->quitButton()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
    EXPECT_EQ(Stored()["token"].StringValue(), "");
    EXPECT_EQ(Stored()["inputzh"].StringValue(), "");
    EXPECT_EQ(Calls("Quit", 1).size(), 1u);
    EXPECT_EQ(Calls("ConnectSession", 1).size(), 2u);
    EXPECT_TRUE(m_screen->loggedInPanel()->isHidden());
    EXPECT_EQ(m_screen->loginButton()->currentTitle(), "正在连接主站，请稍后...");
    currentTab()->popToRootViewControllerAnimated(false);
    Settle();
}

}  // namespace
