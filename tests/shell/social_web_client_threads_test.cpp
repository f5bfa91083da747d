// The social services' web client over libcurl (the reference connection)
// and the social login's web steps against lighttpd on 127.0.0.1 over HTTPS
// with a throw-away certificate: bodies read whole however they arrive,
// failures, and the Weibo and WeChat user information flows answered by
// canned files.
#include <gtest/gtest.h>

#include <array>

#include "canned_https_server.h"
#include "curl_url_connection.h"
#include "fake_session_mgr.h"
#include "zav_social_login.h"

namespace {

using namespace shell;

TEST_F(CannedServer, BodiesAreReadWholeAndFailuresGiveNothing) {
    testsupport::CurlUrlConnection curl;
    CheckWebClient(curl);
}

class SocialWebClientThreadsHost : public SocialLoginHost {
public:
    SessionMgrProtocol* SessionMgr() override { return &fake; }
    std::shared_ptr<core::ZavUserInfo> UserInfo() override { return user; }
    int32_t SessionType() override { return 2; }
    void bindEvent(bool weibo, bool qq, bool weChat) override {
        bindEvents.push_back({weibo, qq, weChat});
    }
    void OnGetTokenResult(const platform::Value&, const platform::Value&) override {}
    void ShowAlert(const std::string&, const std::string&, const std::string&) override {}
    platform::Data AppIcon() override { return {}; }

    FakeSessionMgr fake;
    std::shared_ptr<core::ZavUserInfo> user = std::make_shared<core::ZavUserInfo>();
    std::vector<std::array<bool, 3>> bindEvents;
};

TEST_F(CannedServer, WeiboAndWeChatLoginsFetchTheirUsersFromTheWebServices) {
    Serve("/2/users/show.json",
          R"({"id":1001,"screen_name":"微博)" + std::string(100000, ' ') + R"(用户"})");
    Serve("/sns/oauth2/access_token", R"({"access_token":"AT-1","openid":"wx-open-1"})");
    Serve("/sns/userinfo", R"({"openid":"wx-open-1","nickname":"微信用户"})");
    SocialConfig config;
    config.weiboAppKey = "wbkey";
    config.weiboApiBase = m_base;
    config.weChatAppID = "wxid";
    config.weChatAppSecret = "secret";
    config.weChatApiBase = m_base;
    testsupport::CurlUrlConnection curl;
    UrlSocialWebClient web(curl, m_ca);
    RecordingSocialPlatform kit;
    SocialWebClientThreadsHost host;
    auto social = std::make_shared<ZavSocialLogin>(host, kit, web, config);

    social->bNeedLoginFromOpenPlatform = true;
    social->didReceiveWeiboResponse({true, 0, "tok", "1001"});
    ASSERT_TRUE(RunUntil([&] { return !host.fake.Calls().empty(); }));
    EXPECT_EQ(social->wbNickname, "微博" + std::string(100000, ' ') + "用户");
    EXPECT_EQ(host.fake.Calls()[0].name, "PUL.cget_zh_connect");
    EXPECT_EQ(host.fake.Calls()[0].sessionType, 2);

    social->onResp({false, 0, "code-1"});
    ASSERT_TRUE(RunUntil([&] { return !host.bindEvents.empty(); }));
    EXPECT_EQ(social->wxaccesstoken, "AT-1");
    EXPECT_EQ(social->wxopenid, "wx-open-1");
    EXPECT_EQ(social->wxNickname, "微信用户");
    EXPECT_EQ(host.bindEvents[0], (std::array<bool, 3>{false, false, true}));
}

}  // namespace
