// Social binding and sign-on end to end: the social login and the binding
// over the real session bridge, session manager and engine against the
// loopback server's social-account services on 127.0.0.1. A user logged in
// on the session binds a QQ account whose nickname GBK cannot carry whole;
// a later QQ login, on a connection without a login, finds that user and
// gets a sign-on token.
#include <gtest/gtest.h>

#include <array>

#include "bridge_rig.h"
#include "loopback/social_services.h"
#include "clock/clock.h"
#include "json/value_json.h"
#include "real_core.h"
#include "zav_social_binding.h"
#include "zav_social_login.h"

namespace {

using namespace shell;

class SocialMilestoneNoWeb : public SocialWebClient {
public:
    bool Get(const std::string&, Done) override { return false; }
};

// The application delegate and the root controller in one, over the bridge.
class Shell : public SocialLoginHost, public SocialBindingHost {
public:
    explicit Shell(SessionMgrProtocol& mgr) : m_mgr(mgr) {}
    SessionMgrProtocol* SessionMgr() override { return &m_mgr; }
    std::shared_ptr<core::ZavUserInfo> UserInfo() override { return user; }
    int32_t SessionType() override { return 0; }
    void bindEvent(bool weibo, bool qq, bool weChat) override {
        if (binding) binding->bindEvent(weibo, qq, weChat);
    }
    void OnGetTokenResult(const platform::Value& answer, const platform::Value&) override {
        tokens.push_back(answer);
    }
    void ShowAlert(const std::string& title, const std::string& message,
                   const std::string& button) override {
        alerts.push_back(title + "|" + message + "|" + button);
    }
    platform::Data AppIcon() override { return {}; }
    int64_t getLoginType() override { return 2; }
    TopPage TopPageOfSelectedTab() override { return TopPage::kOther; }
    bool TopPageFromTrade() override { return false; }
    void PopSelectedTabToRoot() override {}
    void PushBindOption(SocialKind) override {}
    void TellTopPage(const std::string&) override {}
    void ShowTopNavigationBar() override {}
    void OpenAccountDrawer() override {}

    SessionMgrProtocol& m_mgr;
    std::shared_ptr<core::ZavUserInfo> user = std::make_shared<core::ZavUserInfo>();
    std::shared_ptr<ZavSocialBinding> binding;
    std::vector<platform::Value> tokens;
    std::vector<std::string> alerts;
};

class SocialMilestone : public ::testing::Test {
protected:
    void SetUp() override {
        loopback::AddSocialServices(*core.server);
        ASSERT_TRUE(core.StartServer());
        ASSERT_TRUE(bridge->Init("3.07"));
        ASSERT_TRUE(bridge->ConnectSession(0, bridgetest::ConnectionTo(connection)));
        ASSERT_TRUE(RunUntil([&] { return !connection->connections.empty(); }));
        ASSERT_TRUE(connection->connections[0].IsNull());
    }
    void TearDown() override {
        bridge->HQQuit();
        platform::RunLoop::Main().RunDue();
    }
    bool RunUntil(const std::function<bool()>& done) {
        platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + 20000);
        return done();
    }
    // Opens the session 0 connection again: a connection without a login.
    void Reconnect() {
        bridge->HQQuit();
        platform::RunLoop::Main().RunDue();
        connection->connections.clear();
        ASSERT_TRUE(bridge->ConnectSession(0, bridgetest::ConnectionTo(connection)));
        ASSERT_TRUE(RunUntil([&] { return !connection->connections.empty(); }));
        ASSERT_TRUE(connection->connections[0].IsNull());
    }

    realcore::Core core;
    SessionMgr mgr{&core};
    std::shared_ptr<SessionMgrBridge> bridge = SessionMgrBridge::Create(&mgr);
    std::shared_ptr<bridgetest::Requester> connection = std::make_shared<bridgetest::Requester>();
};

TEST_F(SocialMilestone, BindAQQAccountThenLogInWithIt) {
    Shell shell(*bridge);
    RecordingSocialPlatform kit;
    kit.qqAccessToken = "qq-token";
    kit.qqOpenID = "QQ-OPEN-1";
    SocialMilestoneNoWeb web;
    auto social = std::make_shared<ZavSocialLogin>(shell, kit, web, SocialConfig());
    shell.binding = std::make_shared<ZavSocialBinding>(shell, *social);

    // The user logs in on the session.
    auto login = std::make_shared<bridgetest::Requester>();
    ASSERT_EQ(
        1, bridge->CallKwL("ACL.checkuser", bridgetest::PasswordLoginText("loopback", "loopback"),
                           0, bridgetest::AnswerTo(login)));
    ASSERT_TRUE(RunUntil([&] { return !login->answers.empty(); }));
    ASSERT_EQ(bridgetest::LoginAnswerZavid(login->answers[0]), "Zloopback");

    // Authorised without the login flag: the logged-in user binds it.
    social->tencentDidLogin();
    social->getUserInfoResponse({0, 0, "", platform::Dictionary{{"nickname", "企鹅😀"}}});
    ASSERT_TRUE(RunUntil([&] { return !shell.alerts.empty(); }));
    EXPECT_EQ(shell.alerts[0], "提示|bound|确定");

    // The server kept the nickname as GBK carried it.
    auto lister = std::make_shared<bridgetest::Requester>();
    ASSERT_EQ(1, bridge->CallKwL("PUL.cget_zh_connect", R"([{"ATYPE":"340","AID":"loopback"}])", 0,
                                 bridgetest::AnswerTo(lister)));
    ASSERT_TRUE(RunUntil([&] { return !lister->answers.empty(); }));
    const platform::Value table =
        platform::ReadJson(lister->answers[0]["KEY_DATA"].String()).value_or(platform::Value());
    ASSERT_EQ(table.Count(), 4u) << lister->answers[0].Description();
    EXPECT_EQ(table[3][2].String(), "QQ-OPEN-1");
    EXPECT_EQ(table[3][3].String(), "企鹅?");

    // A login with the same QQ account, from a connection without a login,
    // finds the user and signs on.
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    social->bNeedLoginFromOpenPlatform = true;
    social->tencentDidLogin();
    social->getUserInfoResponse({0, 0, "", platform::Dictionary{{"nickname", "企鹅"}}});
    ASSERT_TRUE(RunUntil([&] { return !shell.tokens.empty(); }));
    EXPECT_EQ(shell.user->m_uid, "loopback");
    const platform::Value answer =
        platform::ReadJson(shell.tokens[0]["KEY_DATA"].String()).value_or(platform::Value());
    ASSERT_EQ(answer.Count(), 4u) << shell.tokens[0].Description();
    EXPECT_EQ(answer[0][0].IntegerValue(), 0);
    EXPECT_EQ(answer[3][0].String().rfind("SSO-", 0), 0u);
    EXPECT_EQ(shell.alerts.size(), 1u);
}

}  // namespace
