// The social services' web client and the social login's web steps against
// lighttpd on 127.0.0.1 over HTTPS with a throw-away certificate: bodies
// read whole however they arrive, failures, and the Weibo and WeChat user
// information flows answered by canned files.
#include "social_web_client.h"

#include <gtest/gtest.h>

#include <array>

#include "clock/clock.h"
#include "fake_session_mgr.h"
#include "proxy_process.h"
#include "runloop/run_loop.h"
#include "temp_folder.h"
#include "zav_social_login.h"

namespace {

using namespace shell;

class CannedServer : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string lighttpd = proxytest::FindProgram("lighttpd");
        const std::string openssl = proxytest::FindProgram("openssl");
        ASSERT_FALSE(lighttpd.empty()) << "lighttpd is installed by scripts/setup.sh";
        ASSERT_FALSE(openssl.empty()) << "openssl is installed by scripts/setup.sh";
        const std::string dir = m_folder.Path();
        const std::string make = openssl +
                                 " req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
                                 " -addext subjectAltName=IP:127.0.0.1 -keyout " +
                                 dir + "/key.pem -out " + dir + "/cert.pem 2>/dev/null";
        ASSERT_EQ(std::system(make.c_str()), 0);
        m_port = proxytest::FreeLoopbackPort();
        const std::string conf = m_folder.Write("lighttpd.conf",
                                                "server.modules = (\"mod_openssl\")\n"
                                                "server.document-root = \"" +
                                                    dir +
                                                    "/www\"\n"
                                                    "server.bind = \"127.0.0.1\"\nserver.port = " +
                                                    std::to_string(m_port) +
                                                    "\n"
                                                    "server.errorlog = \"" +
                                                    dir +
                                                    "/error.log\"\n"
                                                    "ssl.engine = \"enable\"\nssl.pemfile = \"" +
                                                    dir +
                                                    "/cert.pem\"\n"
                                                    "ssl.privkey = \"" +
                                                    dir + "/key.pem\"\n");
        m_folder.Write("www/index.html", "index");
        ASSERT_TRUE(m_server.Start({lighttpd, "-D", "-f", conf}, m_port, m_folder / "out.log"));
        m_base = "https://127.0.0.1:" + std::to_string(m_port);
        m_ca = dir + "/cert.pem";
    }
    void Serve(const std::string& path, const std::string& body) {
        m_folder.Write("www" + path, body);
    }
    // Runs the main loop until the condition holds (bounded).
    bool RunUntil(const std::function<bool()>& done) {
        platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + 30000);
        return done();
    }

    TempFolder m_folder;
    proxytest::ProxyProcess m_server;
    uint16_t m_port = 0;
    std::string m_base, m_ca;
};

TEST_F(CannedServer, BodiesAreReadWholeAndFailuresGiveNothing) {
    CurlSocialWebClient web(m_ca);
    // A body far larger than one read: the nickname sits at its end.
    std::string big = R"({"pad":")" + std::string(300000, 'x') + R"(","screen_name":"末尾"})";
    Serve("/big.json", big);
    EXPECT_EQ(web.Fetch(m_base + "/big.json"), big);
    EXPECT_EQ(web.Fetch(m_base + "/missing.json"), std::nullopt);  // 404
    Serve("/huge.bin", std::string(CurlSocialWebClient::kMaxBody + 1, 'y'));
    EXPECT_EQ(web.Fetch(m_base + "/huge.bin"), std::nullopt);
    // Not trusted without the test root; not a web address at all.
    EXPECT_EQ(CurlSocialWebClient("/nonexistent-ca.pem").Fetch(m_base + "/big.json"), std::nullopt);
    EXPECT_EQ(web.Fetch("file:///etc/passwd"), std::nullopt);
    EXPECT_FALSE(web.Get("ftp://127.0.0.1/x", [](std::optional<std::string>) {}));
    // Plain HTTP is never spoken, not even to the same server.
    EXPECT_EQ(web.Fetch("http://127.0.0.1:" + std::to_string(m_port) + "/index.html"),
              std::nullopt);

    // Asynchronously: the answer arrives on the main loop.
    std::optional<std::optional<std::string>> got;
    ASSERT_TRUE(web.Get(m_base + "/index.html", [&](std::optional<std::string> b) { got = b; }));
    ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, std::optional<std::string>("index"));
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
    CurlSocialWebClient web(m_ca);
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
