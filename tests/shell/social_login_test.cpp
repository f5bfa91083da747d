// Social login: registration and call-back URLs, the services' login
// results, the bound-user look-up with its single sign-on request, and
// sharing, against the fake session manager, the recording kit and a web
// client that answers from a table.
#include "zav_social_login.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "defaults/user_defaults.h"
#include "fake_session_mgr.h"
#include "json/value_json.h"
#include "temp_folder.h"

namespace {

using namespace shell;

// Answers GET requests from a table by path (the query is recorded).
class TableWebClient : public SocialWebClient {
public:
    bool Get(const std::string& url, Done done) override {
        urls.push_back(url);
        if (!starts) return false;
        const std::string path = url.substr(0, url.find('?'));
        auto it = answers.find(path);
        done(it == answers.end() ? std::nullopt : std::optional<std::string>(it->second));
        return true;
    }
    std::map<std::string, std::string> answers;
    std::vector<std::string> urls;
    bool starts = true;
};

class LoginTestHost : public SocialLoginHost {
public:
    SessionMgrProtocol* SessionMgr() override { return &fake; }
    std::shared_ptr<core::ZavUserInfo> UserInfo() override { return user; }
    int32_t SessionType() override { return sessionType; }
    void bindEvent(bool weibo, bool qq, bool weChat) override {
        bindEvents.push_back({weibo, qq, weChat});
    }
    void OnGetTokenResult(const platform::Value& answer, const platform::Value&) override {
        tokenAnswers.push_back(answer);
    }
    void ShowAlert(const std::string& title, const std::string& message,
                   const std::string& button) override {
        alerts.push_back(title + "|" + message + "|" + button);
    }
    platform::Data AppIcon() override { return {'i', 'c', 'o', 'n'}; }

    FakeSessionMgr fake;
    std::shared_ptr<core::ZavUserInfo> user = std::make_shared<core::ZavUserInfo>();
    int32_t sessionType = 6;
    std::vector<std::array<bool, 3>> bindEvents;
    std::vector<platform::Value> tokenAnswers;
    std::vector<std::string> alerts;
};

SocialConfig Configured() {
    SocialConfig c;
    c.weiboAppKey = "wb1234";
    c.qqAppID = "tencent5678";
    c.qqRedirectURI = "https://example.invalid/qq";
    c.weChatAppID = "wx9abc";
    c.weChatAppSecret = "0123456789abcdef0123456789abcdef";
    c.weiboApiBase = "https://weibo.test";
    c.weChatApiBase = "https://wechat.test";
    return c;
}

platform::Dictionary Answer(const std::string& keyData) {
    return platform::Dictionary{{"ERR_CODE", 0}, {"ERR_INFO", ""}, {"KEY_DATA", keyData}};
}

std::string Row(int type, const std::string& id, size_t entries = 9) {
    std::string row = "[\"r\"," + std::to_string(type) + ",\"" + id + "\"";
    for (size_t i = 3; i < entries; ++i) row += ",\"x\"";
    return row + "]";
}

class SocialLoginTest : public ::testing::Test {
protected:
    std::shared_ptr<ZavSocialLogin> Make(SocialConfig config = Configured()) {
        return std::make_shared<ZavSocialLogin>(host, kit, web, std::move(config));
    }
    // The one request sent, its body read as JSON.
    platform::Value OnlyBody(const char* service) {
        const auto& calls = host.fake.Calls();
        EXPECT_EQ(calls.size(), 1u);
        if (calls.empty()) return {};
        EXPECT_EQ(calls[0].name, service);
        return platform::ReadJson(calls[0].body).value_or(platform::Value());
    }

    LoginTestHost host;
    RecordingSocialPlatform kit;
    TableWebClient web;
};

TEST_F(SocialLoginTest, RegistersOnceWithTheConfiguredIdsAndRoutesUrlsByScheme) {
    auto social = Make();
    social->initTencentSinaData();
    social->initTencentSinaData();
    EXPECT_EQ(kit.Count("RegisterQQ"), 1u);  // the login object is made once
    EXPECT_EQ(kit.Count("RegisterWeChat"), 2u);
    EXPECT_EQ(kit.Count("RegisterWeibo"), 2u);
    EXPECT_EQ(kit.calls[0].first, "tencent5678");
    EXPECT_EQ(kit.calls[0].second, "https://example.invalid/qq");
    EXPECT_EQ(social->qqPermissions,
              (std::vector<std::string>{"get_user_info", "get_simple_userinfo", "add_share"}));

    struct Case {
        const char* url;
        bool handled;
        const char* service;
    } cases[] = {
        {"wb1234://response?x=1", true, "Weibo"},
        {"tencent5678://qzapp/mqzone/0", true, "QQ"},
        {"wx9abc://oauth?code=c", true, "WeChat"},
        {"https://wb1234.example/", false, nullptr},  // the id is not the scheme's end
        {"other://wb1234", false, nullptr},
        {"no-scheme", false, nullptr},
    };
    for (const Case& c : cases) {
        kit.calls.clear();
        EXPECT_EQ(social->handleOpenURL(c.url), c.handled) << c.url;
        if (c.service) {
            ASSERT_EQ(kit.calls.size(), 1u) << c.url;
            EXPECT_EQ(kit.calls[0].first, c.service);
        } else {
            EXPECT_TRUE(kit.calls.empty()) << c.url;
        }
    }
}

TEST(SocialConfigTest, SettingsWithEmptyDefaultsAndHttpsAddressesOnly) {
    TempFolder folder;
    platform::UserDefaults defaults(folder.Path() + "/defaults.plist");
    SocialConfig none = SocialConfig::FromDefaults(defaults);
    EXPECT_FALSE(none.WeiboConfigured() || none.QQConfigured() || none.WeChatConfigured());
    EXPECT_TRUE(none.weChatAppSecret.empty());

    defaults.Set("SocialWeiboAppKey", "wb");
    defaults.Set("SocialWeiboApiBase", "https://api.weibo.test//");
    defaults.Set("SocialQQAppID", "qq");
    defaults.Set("SocialWeChatAppID", "wx");
    defaults.Set("SocialWeChatAppSecret", "s");
    defaults.Set("SocialWeChatApiBase", "http://api.wechat.test");  // not HTTPS
    SocialConfig set = SocialConfig::FromDefaults(defaults);
    EXPECT_EQ(set.weiboApiBase, "https://api.weibo.test");
    EXPECT_TRUE(set.WeiboConfigured());
    EXPECT_TRUE(set.QQConfigured());
    EXPECT_FALSE(set.WeChatConfigured());
    defaults.Set("SocialWeChatApiBase", 42);  // not a text
    EXPECT_TRUE(SocialConfig::FromDefaults(defaults).weChatApiBase.empty());
}

TEST_F(SocialLoginTest, AnUnconfiguredClientRegistersNothingAndRefusesEveryUrl) {
    auto social = Make(SocialConfig());
    social->initTencentSinaData();
    EXPECT_TRUE(kit.calls.empty());
    EXPECT_FALSE(social->handleOpenURL("wb://x"));
    EXPECT_FALSE(social->handleOpenURL(":"));
    EXPECT_TRUE(kit.calls.empty());
    // A WeChat authorisation cannot be exchanged without the deployment's ids.
    social->onResp({false, 0, "code"});
    EXPECT_TRUE(web.urls.empty());
}

TEST_F(SocialLoginTest, WeiboLoginFetchesTheNicknameThenLooksUpTheBoundUser) {
    auto social = Make();
    web.answers["https://weibo.test/2/users/show.json"] = R"({"screen_name":"微博用户"})";
    // Failed or other responses change nothing.
    social->didReceiveWeiboResponse({true, -1, "t", "u"});
    social->didReceiveWeiboResponse({false, 0, "t", "u"});
    EXPECT_TRUE(social->wbtoken.empty());

    // An empty user id keeps the token and sends nothing.
    social->didReceiveWeiboResponse({true, 0, "tok", ""});
    EXPECT_EQ(social->wbtoken, "tok");
    EXPECT_TRUE(web.urls.empty());

    social->bNeedLoginFromOpenPlatform = true;
    social->didReceiveWeiboResponse({true, 0, "a&b", "1001"});
    ASSERT_EQ(web.urls.size(), 1u);
    EXPECT_EQ(web.urls[0], "https://weibo.test/2/users/show.json?access_token=a%26b&uid=1001");
    EXPECT_EQ(social->wbNickname, "微博用户");
    EXPECT_FALSE(social->bNeedLoginFromOpenPlatform);
    OnlyBody("PUL.cget_zh_connect");
    EXPECT_EQ(host.fake.Calls()[0].body,
              R"([{"BTYPE":"300","ATYPE":"320","AID":"1001","REALYYB":"9000","LOGINYYB":"9000"}])");
    EXPECT_EQ(host.fake.Calls()[0].sessionType, 7);  // session 6 and no token
    EXPECT_TRUE(host.bindEvents.empty());
}

TEST_F(SocialLoginTest, WeiboUserInformationThatFailsOrIsNotJson) {
    auto social = Make();
    social->bNeedLoginFromOpenPlatform = true;
    // No data: the flag stays set and nothing is sent.
    social->didReceiveWeiboResponse({true, 0, "tok", "1001"});
    EXPECT_TRUE(social->bNeedLoginFromOpenPlatform);
    EXPECT_TRUE(host.fake.Calls().empty());
    // Not JSON: the nickname stays, the flow goes on (no login: bindEvent).
    social->bNeedLoginFromOpenPlatform = false;
    social->wbNickname = "old";
    web.answers["https://weibo.test/2/users/show.json"] = "<html>";
    social->didReceiveWeiboResponse({true, 0, "tok", "1001"});
    EXPECT_EQ(social->wbNickname, "old");
    ASSERT_EQ(host.bindEvents.size(), 1u);
    EXPECT_EQ(host.bindEvents[0], (std::array<bool, 3>{true, false, false}));
    // A request that cannot start sends the look-up at once.
    web.starts = false;
    social->didReceiveWeiboResponse({true, 0, "tok", "1002"});
    EXPECT_EQ(OnlyBody("PUL.cget_zh_connect")[0]["AID"].String(), "1002");
}

TEST_F(SocialLoginTest, QQLoginAndItsUserInformation) {
    auto social = Make();
    // No token, or no open id: nothing.
    social->tencentDidLogin();
    kit.qqAccessToken = "qtok";
    social->tencentDidLogin();
    EXPECT_EQ(kit.Count("QQGetUserInfo"), 0u);

    kit.qqOpenID = "OPEN\"ID";
    social->tencentDidLogin();
    EXPECT_EQ(social->qqCurrentUserID, "OPEN\"ID");
    EXPECT_EQ(kit.Count("QQGetUserInfo"), 1u);
    EXPECT_TRUE(host.fake.Calls().empty());

    // A failed answer shows the alert and keeps the flag.
    social->bNeedLoginFromOpenPlatform = true;
    social->getUserInfoResponse({100030, 0, "denied", platform::Dictionary{{"msg", "no right"}}});
    ASSERT_EQ(host.alerts.size(), 1u);
    EXPECT_EQ(host.alerts[0], "操作失败|errorMsg:denied\nno right|我知道啦");
    EXPECT_TRUE(social->bNeedLoginFromOpenPlatform);

    social->getUserInfoResponse({0, 0, "", platform::Dictionary{{"nickname", "企鹅"}}});
    EXPECT_EQ(social->qqNickname, "企鹅");
    EXPECT_FALSE(social->bNeedLoginFromOpenPlatform);
    // The open id's quote stays inside its JSON string.
    EXPECT_EQ(
        host.fake.Calls()[0].body,
        R"([{"BTYPE":"300","ATYPE":"311","AID":"OPEN\"ID","REALYYB":"9000","LOGINYYB":"9000","QSID":"NORMAL"}])");

    // A user-information request that cannot start sends the look-up at once.
    kit.qqUserInfoStarts = false;
    social->tencentDidLogin();
    EXPECT_EQ(host.fake.Calls().size(), 2u);
}

TEST_F(SocialLoginTest, BindingAnswersOfEveryShape) {
    kit.qqOpenID = "qq-open";
    const std::string head = R"(["0","ok"],["f"],["i"],)";
    struct Case {
        std::string keyData;
        bool bindEvent;   // no bound user found
        std::string uid;  // set when a row of type 340 was found
    } cases[] = {
        {"", false, ""},
        {"not json", false, ""},
        {R"({"a":1})", false, ""},
        {R"([["0","ok"],["f"],["i"]])", false, ""},       // three entries
        {"[" + head + Row(311, "x", 8) + "]", true, ""},  // a short fourth row
        {"[" + head + Row(311, "x") + "]", true, ""},     // no client account
        {"[" + head + "7]", true, ""},                    // a row that is no array
        {"[" + head + Row(311, "x") + "," + Row(340, "U-55") + "]", false, "U-55"},
        {"[" + head + Row(311, "x") + "," + Row(340, "U-9", 8) + "]", true, ""},
        {"[" + head + "[\"r\",\"340\",\"U-7\",1,2,3,4,5,6]]", false, "U-7"},  // type as text
    };
    for (const Case& c : cases) {
        LoginTestHost local;
        auto social = std::make_shared<ZavSocialLogin>(local, kit, web, Configured());
        social->OnGetQQBindResult(platform::Value(Answer(c.keyData)), platform::Value());
        EXPECT_EQ(local.bindEvents.size(), c.bindEvent ? 1u : 0u) << c.keyData;
        if (c.bindEvent) {
            EXPECT_EQ(local.bindEvents[0], (std::array<bool, 3>{false, true, false}));
        }
        EXPECT_EQ(local.user->m_uid, c.uid) << c.keyData;
        if (c.uid.empty()) {
            EXPECT_TRUE(local.fake.Calls().empty()) << c.keyData;
            continue;
        }
        ASSERT_EQ(local.fake.Calls().size(), 1u) << c.keyData;
        EXPECT_EQ(local.fake.Calls()[0].name, "SSO:applysso");
        EXPECT_EQ(
            local.fake.Calls()[0].body,
            R"([{"ZAVID":"qq-open","YYB":"9000","ZHLB":"311","SSOMode":"2","SysSource":"","TimeOut":"","Reserve":""}])");
        // The token answer reaches the application delegate.
        const platform::Dictionary token = Answer("[[\"0\"],[],[],[\"T\"]]");
        EXPECT_TRUE(local.fake.Answer(local.fake.Pending().at(0), token));
        ASSERT_EQ(local.tokenAnswers.size(), 1u);
        EXPECT_EQ(local.tokenAnswers[0]["KEY_DATA"].String(), token["KEY_DATA"].String());
    }
}

TEST_F(SocialLoginTest, SessionTypeOfTheLookUps) {
    struct Case {
        int32_t configured;
        const char* token;
        int expected;
    } cases[] = {{6, "", 7}, {6, "tok", 6}, {0, "", 0}, {2, "", 2}};
    for (const Case& c : cases) {
        LoginTestHost local;
        local.sessionType = c.configured;
        local.user->m_token = c.token;
        auto social = std::make_shared<ZavSocialLogin>(local, kit, web, Configured());
        social->wbCurrentUserID = "w";
        web.starts = false;
        social->didReceiveWeiboResponse({true, 0, "t", "w"});
        social->OnGetWeiboBindResult(
            platform::Value(Answer(R"([[0],[0],[0],["r",340,"U",1,2,3,4,5,6]])")),
            platform::Value());
        ASSERT_EQ(local.fake.Calls().size(), 2u);
        EXPECT_EQ(local.fake.Calls()[0].sessionType, c.expected);
        EXPECT_EQ(local.fake.Calls()[1].sessionType, c.expected);
        EXPECT_NE(local.fake.Calls()[1].body.find("\"ZHLB\":\"320\""), std::string::npos);
    }
}

TEST_F(SocialLoginTest, WeChatTokenExchangeThenUserInformation) {
    auto social = Make();
    web.answers["https://wechat.test/sns/oauth2/access_token"] =
        R"({"access_token":"AT","openid":"wx-open","expires_in":7200})";
    web.answers["https://wechat.test/sns/userinfo"] = R"({"nickname":"微信用户"})";
    social->onResp({false, -2, "c"});  // cancelled: ignored
    EXPECT_TRUE(web.urls.empty());
    social->onResp({false, 0, "c d"});
    ASSERT_EQ(web.urls.size(), 2u);
    EXPECT_EQ(web.urls[0],
              "https://wechat.test/sns/oauth2/access_token?appid=wx9abc&secret="
              "0123456789abcdef0123456789abcdef&code=c%20d&grant_type=authorization_code");
    EXPECT_EQ(web.urls[1], "https://wechat.test/sns/userinfo?access_token=AT&openid=wx-open");
    EXPECT_EQ(social->wxaccesstoken, "AT");
    EXPECT_EQ(social->wxNickname, "微信用户");
    ASSERT_EQ(host.bindEvents.size(), 1u);
    EXPECT_EQ(host.bindEvents[0], (std::array<bool, 3>{false, false, true}));

    // A token answer that is not JSON, or without an open id, stops there.
    for (const char* answer : {"oops", R"({"access_token":"AT2"})"}) {
        web.urls.clear();
        social->wxopenid.clear();
        web.answers["https://wechat.test/sns/oauth2/access_token"] = answer;
        social->getAccessTokenWithCode("c");
        EXPECT_EQ(web.urls.size(), 1u) << answer;
    }
    // A share response shows its notice and exchanges nothing.
    web.urls.clear();
    social->onResp({true, 0, ""});
    EXPECT_TRUE(web.urls.empty());
    EXPECT_EQ(host.alerts.back(), "提示|分享成功|OK");
}

TEST_F(SocialLoginTest, SharesCarryTheSceneTheTextsAndTheThumbnail) {
    auto social = Make();
    EXPECT_TRUE(
        social->sendLinkContent(std::string(""), std::nullopt, "https://page", std::nullopt));
    social->changeScene(1);
    EXPECT_TRUE(social->sendImageContent(std::string("t"), std::string("d"), {1, 2}, {3}));
    EXPECT_TRUE(social->sendTextContent("hello"));
    EXPECT_TRUE(social->sendLinkContent(std::string("T"), std::string(""), "u", platform::Data{9}));
    ASSERT_EQ(kit.shares.size(), 4u);
    const SocialShare& link = kit.shares[0];
    EXPECT_EQ(link.kind, SocialShare::Kind::kLink);
    EXPECT_EQ(link.scene, 0);
    EXPECT_FALSE(link.hasTitle);
    EXPECT_FALSE(link.hasDescription);
    EXPECT_TRUE(link.appIconThumbnail);
    EXPECT_EQ(link.thumbnail, (platform::Data{'i', 'c', 'o', 'n'}));
    EXPECT_EQ(kit.shares[1].scene, 1);
    EXPECT_EQ(kit.shares[1].image, (platform::Data{1, 2}));
    EXPECT_TRUE(kit.shares[1].hasTitle && kit.shares[1].hasDescription);
    EXPECT_EQ(kit.shares[2].kind, SocialShare::Kind::kText);
    EXPECT_EQ(kit.shares[2].scene, 1);  // the scene stays until changed
    EXPECT_EQ(kit.shares[3].scene, 1);
    EXPECT_FALSE(kit.shares[3].appIconThumbnail);
    EXPECT_FALSE(kit.shares[3].hasDescription);
}

}  // namespace
