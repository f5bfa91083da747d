// Social account binding of the root controller: the way a login without a
// bound user goes on, the binding request and its answers, the binding
// after login and the end of a successful login, against the fake session
// manager and a host that records what it was asked to show.
#include "zav_social_binding.h"

#include <gtest/gtest.h>

#include "fake_session_mgr.h"
#include "json/value_json.h"
#include "text/text_encoding.h"
#include "zav_social_login.h"

namespace {

using namespace shell;

class NoWeb : public SocialWebClient {
public:
    bool Get(const std::string&, Done) override { return false; }
};

class NoLoginHost : public SocialLoginHost {
public:
    SessionMgrProtocol* SessionMgr() override { return nullptr; }
    std::shared_ptr<core::ZavUserInfo> UserInfo() override { return nullptr; }
    int32_t SessionType() override { return 6; }
    void bindEvent(bool, bool, bool) override {}
    void OnGetTokenResult(const platform::Value&, const platform::Value&) override {}
    void ShowAlert(const std::string&, const std::string&, const std::string&) override {}
    platform::Data AppIcon() override { return {}; }
};

class Host : public SocialBindingHost {
public:
    SessionMgrProtocol* SessionMgr() override { return &fake; }
    int32_t SessionType() override { return 6; }
    int64_t getLoginType() override { return loginType; }
    TopPage TopPageOfSelectedTab() override { return top; }
    bool TopPageFromTrade() override { return fromTrade; }
    void PopSelectedTabToRoot() override { log.push_back("pop"); }
    void PushBindOption(SocialKind kind) override {
        log.push_back("bindOption " + std::to_string(int(kind)));
    }
    void TellTopPage(const std::string& operation) override { log.push_back("tell " + operation); }
    void ShowTopNavigationBar() override { log.push_back("bar"); }
    void OpenAccountDrawer() override { log.push_back("drawer"); }
    void ShowAlert(const std::string& title, const std::string& message,
                   const std::string& button) override {
        log.push_back("alert " + title + "|" + message + "|" + button);
    }

    FakeSessionMgr fake;
    int64_t loginType = 2;
    TopPage top = TopPage::kOther;
    bool fromTrade = false;
    std::vector<std::string> log;
};

class SocialBindingTest : public ::testing::Test {
protected:
    SocialBindingTest() {
        social->qqCurrentUserID = "qq-1";
        social->qqNickname = "企鹅";
        social->wbCurrentUserID = "wb-1";
        social->wbNickname = "微博";
        social->wxopenid = "wx-1";
        social->wxNickname = "微信";
    }
    platform::Value Answer(const std::string& keyData) {
        return platform::Value(platform::Dictionary{{"ERR_CODE", 0}, {"KEY_DATA", keyData}});
    }

    NoLoginHost loginHost;
    RecordingSocialPlatform kit;
    NoWeb web;
    std::shared_ptr<ZavSocialLogin> social =
        std::make_shared<ZavSocialLogin>(loginHost, kit, web, SocialConfig());
    Host host;
    std::shared_ptr<ZavSocialBinding> binding = std::make_shared<ZavSocialBinding>(host, *social);
};

TEST_F(SocialBindingTest, NoBoundUserWhileTheLoginScreenIsOnTopOpensTheBindOption) {
    host.top = TopPage::kMessageLogin;
    binding->bindEvent(false, true, false);
    EXPECT_EQ(host.log, (std::vector<std::string>{"pop", "bindOption 2"}));
    EXPECT_TRUE(host.fake.Calls().empty());
    // The first flag set wins; none set opens the screen for no service.
    host.log.clear();
    binding->bindEvent(true, true, true);
    binding->bindEvent(false, false, false);
    EXPECT_EQ(host.log, (std::vector<std::string>{"pop", "bindOption 1", "pop", "bindOption 0"}));
}

TEST_F(SocialBindingTest, NoBoundUserWhileLoggedInBindsTheSocialAccount) {
    binding->bindEvent(false, true, false);
    ASSERT_EQ(host.fake.Calls().size(), 1u);
    const FakeSessionMgr::Call& call = host.fake.Calls()[0];
    EXPECT_EQ(call.op, "CallKwLGBK");
    EXPECT_EQ(call.name, "PUL.connect_account");
    EXPECT_EQ(call.sessionType, 6);
    EXPECT_EQ(
        call.body,
        R"([{"BD_REALYYB":"","BD_LOGINYYB":"","BD_BTYPE":"300","BD_PSWD":"","BD_AID":"qq-1","OPT":"1","BD_ATYPE":"311","BD_QSID":"NORMAL","BD_SID":"企鹅"}])");

    // Not logged in: nothing at all.
    host.loginType = 1;
    binding->bindEvent(false, true, false);
    EXPECT_EQ(host.fake.Calls().size(), 1u);
    EXPECT_TRUE(host.log.empty());
}

TEST_F(SocialBindingTest, EachKindSendsItsIdNicknameAndTypeCode) {
    struct Case {
        bool weibo, qq, weChat;
        const char* id;
        const char* nickname;
        const char* type;
    } cases[] = {
        {true, false, false, "wb-1", "微博", "320"},
        {false, false, true, "wx-1", "微信", "310"},
        {true, true, false, "wb-1", "微博", "320"},
        {false, false, false, "", "", "0"},
    };
    for (const Case& c : cases) {
        Host local;
        auto b = std::make_shared<ZavSocialBinding>(local, *social);
        EXPECT_TRUE(b->bindWeiboOrQQ(c.weibo, c.qq, c.weChat));
        ASSERT_EQ(local.fake.Calls().size(), 1u);
        const platform::Value body = platform::ReadJson(local.fake.Calls()[0].body).value();
        ASSERT_EQ(body.Count(), 1u);
        EXPECT_EQ(body[0]["BD_AID"].String(), c.id);
        EXPECT_EQ(body[0]["BD_SID"].String(), c.nickname);
        EXPECT_EQ(body[0]["BD_ATYPE"].String(), c.type);
    }
}

TEST_F(SocialBindingTest, NicknamesGbkCannotCarryAreReplacedWholeCharacterByCharacter) {
    struct Case {
        std::string nickname;
        std::string sent;
    } cases[] = {
        {"小明😀", "小明?"},
        {"a\"b\\c", "a\"b\\c"},  // quoted by the JSON writer
        {"😀😀x", "??x"},
        {"üα", "üα"},                         // both in GBK
        {std::string("ab\xE5\xB0"), "ab??"},  // a character cut short
    };
    for (const Case& c : cases) {
        Host local;
        auto b = std::make_shared<ZavSocialBinding>(local, *social);
        social->wxNickname = c.nickname;
        EXPECT_TRUE(b->bindWeiboOrQQ(false, false, true));
        ASSERT_EQ(local.fake.Calls().size(), 1u);
        const std::string& body = local.fake.Calls()[0].body;
        const platform::Value json = platform::ReadJson(body).value_or(platform::Value());
        EXPECT_EQ(json[0]["BD_SID"].StringValue(), c.sent) << c.nickname;
        // The whole body converts to GBK and back unchanged.
        const platform::TextConversion gbk = platform::Utf8ToGbk(body);
        ASSERT_TRUE(gbk.complete) << c.nickname;
        EXPECT_EQ(platform::GbkToUtf8(gbk.text).text, body);
    }
}

TEST_F(SocialBindingTest, BindingAnswersShowTheServersMessageOrAFailure) {
    struct Case {
        std::string keyData;
        std::string alert;  // empty: nothing shown
    } cases[] = {
        {"", ""},
        {"nonsense", "alert 提示|操作失败|确定"},
        {R"([["0","a"],[],[]])", "alert 提示|操作失败|确定"},  // three elements
        {R"([[],[],[],[]])", "alert 提示|操作失败|确定"},      // an empty first element
        {R"([["0","绑定成功"],[],[],[]])", "alert 提示|绑定成功|确定"},
        {R"([["-1","已绑定其他账号","x"],[],[],[],[]])", "alert 提示|已绑定其他账号|确定"},
    };
    for (const Case& c : cases) {
        host.log.clear();
        binding->OnGetBindResult(Answer(c.keyData), platform::Value());
        if (c.alert.empty())
            EXPECT_TRUE(host.log.empty()) << c.keyData;
        else
            EXPECT_EQ(host.log, std::vector<std::string>{c.alert}) << c.keyData;
    }
    // The list of bound accounts on top reloads after a shown answer.
    host.log.clear();
    host.top = TopPage::kMoreBind;
    binding->OnGetBindResult(Answer(R"([["0","ok"],[],[],[]])"), platform::Value());
    EXPECT_EQ(host.log, (std::vector<std::string>{"alert 提示|ok|确定", "tell initBind"}));
}

TEST_F(SocialBindingTest, BindingAfterLoginSendsTheAccountAndOnlyLogsTheAnswer) {
    EXPECT_TRUE(binding->bindAfterLogin("A\"1"));
    ASSERT_EQ(host.fake.Calls().size(), 1u);
    const FakeSessionMgr::Call& call = host.fake.Calls()[0];
    EXPECT_EQ(call.op, "CallKwL");
    EXPECT_EQ(call.name, "PUL.connect_account");
    EXPECT_EQ(
        call.body,
        R"([{"BD_REALYYB":"9000","BD_LOGINYYB":"9000","BD_BTYPE":"300","BD_PSWD":"","BD_AID":"A\"1","OPT":"1","BD_ATYPE":"1009","BD_QSID":"NORMAL"}])");
    EXPECT_TRUE(host.fake.Answer(host.fake.Pending().at(0),
                                 platform::Dictionary{{"KEY_DATA", R"([["0","ok"]])"}}));
    EXPECT_TRUE(host.log.empty());
    // A refused request reports it.
    host.fake.SetAccept(0);
    EXPECT_FALSE(binding->bindAfterLogin("A2"));
}

TEST_F(SocialBindingTest, AfterLoginSuccessGoesToThePageOnTop) {
    struct Case {
        TopPage top;
        bool fromTrade;
        std::vector<std::string> log;
    } cases[] = {
        {TopPage::kNone, false, {}},
        {TopPage::kOther, false, {}},
        {TopPage::kMoreBind, false, {}},
        {TopPage::kMessageLogin, false, {"tell afterLoginSuccess"}},
        {TopPage::kMessageSignIn, true, {"tell afterLoginSuccess"}},
        {TopPage::kQuickRegister, true, {"bar", "tell successMessage"}},
        {TopPage::kQuickRegister, false, {"bar", "drawer"}},
        {TopPage::kBaseSignIn, true, {"bar", "tell successMessage"}},
        {TopPage::kBaseSignIn, false, {"bar", "drawer"}},
    };
    for (const Case& c : cases) {
        host.log.clear();
        host.top = c.top;
        host.fromTrade = c.fromTrade;
        binding->afterLoginSuccess();
        EXPECT_EQ(host.log, c.log) << int(c.top);
    }
}

}  // namespace
