// The social login and binding as the services attach them to the
// delegate: registration with the kits at launch, call-back URLs handed to
// the delegate reaching the kit of their scheme, the login screens' bind
// after a login sent through the locator, and the after-login step leading
// to the account drawer.
#include "shell_services_fixture.h"
#include "social_platform.h"

namespace shelltest {
namespace {

// No web request gets through; what was asked is kept.
class NoConnection : public platform::UrlConnection {
public:
    bool Get(const platform::UrlRequest& request, Done) override {
        asked.push_back(request.url);
        return false;
    }
    std::optional<std::string> Fetch(const platform::UrlRequest& request) override {
        asked.push_back(request.url);
        return std::nullopt;
    }
    std::vector<std::string> asked;
};

TEST_F(ShellServicesTest, SocialServicesRegisterTakeTheirUrlsAndBindAfterLogin) {
    shell::RecordingSocialPlatform kits;
    NoConnection web;
    shell::SocialConfig config;
    config.qqAppID = "1105";
    config.weChatAppID = "wxab";
    m_beforeLaunch = [&](shell::ShellServices& services) {
        services.AttachSocial(kits, web, config);
    };
    Launch(0);
    ASSERT_NE(m_services->social(), nullptr);
    EXPECT_EQ(kits.Count("RegisterQQ"), 1u);
    EXPECT_EQ(kits.Count("RegisterWeChat"), 1u);
    EXPECT_EQ(kits.Count("RegisterWeibo"), 0u);  // no app key set

    // The kit whose id ends the URL's scheme takes it; other URLs are left.
    const struct {
        const char* url;
        bool taken;
        const char* kit;
    } urls[] = {{"tencent1105://qzapp/mqzone/0", true, "QQ"},
                {"wxab://oauth?code=c1&state=s", true, "WeChat"},
                {"https://example.com/page", false, ""},
                {"wbunset://response", false, ""}};
    for (const auto& u : urls) {
        const size_t before = kits.Count("HandleOpenURL");
        EXPECT_EQ(m_delegate->openURL(u.url), u.taken) << u.url;
        EXPECT_EQ(kits.Count("HandleOpenURL"), before + (u.taken ? 1 : 0)) << u.url;
        if (u.taken) {
            EXPECT_EQ(kits.calls.back().first, u.kit) << u.url;
        }
    }

    // The login screens bind the logged-in account through the locator.
    ASSERT_NE(m_delegate->locator(), nullptr);
    m_delegate->locator()->bindAfterLogin(Value("30001"));
    const auto binds = CallsOf("CallKwL", "PUL.connect_account");
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_NE(binds[0].body.find("30001"), std::string::npos);

    // After a login on the quick registration screen (not from trading)
    // the account drawer opens.
    m_services->social()->frame.topPage = [] { return shell::TopPage::kQuickRegister; };
    const int drawers = m_drawers;
    m_services->afterLoginSuccess();
    EXPECT_EQ(m_drawers, drawers + 1);
    EXPECT_TRUE(web.asked.empty());
}

// The session manager keeps the login and the binding for their answers;
// answers that arrive once the services and the delegate are gone are
// dropped instead of reaching the hooks that were freed with them.
TEST_F(ShellServicesTest, SocialAnswersAfterTheServicesAreGoneAreDropped) {
    shell::RecordingSocialPlatform kits;
    NoConnection web;
    m_beforeLaunch = [&](shell::ShellServices& services) {
        services.AttachSocial(kits, web, shell::SocialConfig());
    };
    Launch(6);
    shell::SocialHooks* social = m_services->social();
    ASSERT_NE(social, nullptr);
    // A QQ login that asks whether the account is bound, and a binding.
    social->login().qqCurrentUserID = "qq-7";
    social->login().bNeedLoginFromOpenPlatform = true;
    social->login().getUserInfoResponse(shell::QQUserInfoResponse{});
    ASSERT_TRUE(social->binding().bindWeiboOrQQ(false, true, false));
    std::vector<FakeSessionMgr::Call> calls = CallsOf("CallKwL", "PUL.cget_zh_connect");
    const auto binds = CallsOf("CallKwLGBK", "PUL.connect_account");
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(binds.size(), 1u);
    calls.push_back(binds[0]);

    m_services.reset();
    m_delegate.reset();
    m_driver.RunTurn();
    const Dictionary answer{{"ERR_CODE", Value(0)},
                            {"ERR_INFO", Value("")},
                            {"KEY_DATA", Value(R"([["0","ok"],[],[],[]])")}};
    // Each answer reaches the object the manager kept, which drops it.
    for (const auto& call : calls) {
        EXPECT_TRUE(m_fake->Answer(call.jobNumber, answer)) << call.name;
    }
    m_driver.RunTurn();
}

}  // namespace
}  // namespace shelltest
