// The INET server's social-account services through a raw client: binding
// a social account, finding the user bound to it and listing a user's
// bindings, sign-on tokens and the check-user login they serve, unbinding,
// and requests that do not read; and the server's own reader of the
// request bodies.
#include <gtest/gtest.h>

#include <cstdlib>

#include "loopback/one_account.h"
#include "loopback/social_services.h"
#include "service_fixture.h"
#include "wait_until.h"

using namespace rawclient;

namespace {

class SocialServices : public LoopbackServiceTest {
protected:
    // The social services over the built-in ones (the logins and their
    // single sign-on service).
    void SetUp() override {
        StartServer([](loopback::InetServer& s) { loopback::AddSocialServices(s); });
    }
    std::string Call(Socket& s, const std::string& name, const std::string& body) {
        auto packet = CallNamed(s, name, body);
        return packet ? Text(packet->body) : std::string();
    }
};

const char kHead[] =
    R"(["ID","ATYPE","AID","SID","R1","R2","R3","R4","R5"],["1","1","1","1","1","1","1","1","1"])";

// The answer table of a status alone.
std::string Status(const std::string& code, const std::string& message) {
    return "[[\"" + code + "\",\"" + message + "\"]," + kHead + "]";
}

// The token of a sign-on answer ([head, ["token"], [{}], [token]]); empty
// for a refusal.
std::string SignOnToken(const std::string& answer) {
    const std::string prefix = R"([[0,"",1,"",0],["token"],[{}],[")";
    if (answer.rfind(prefix, 0) != 0) return {};
    return answer.substr(prefix.size(), answer.find('"', prefix.size()) - prefix.size());
}

TEST_F(SocialServices, BindFindSignOnAndUnbind) {
    Socket user(server_->port());
    ASSERT_EQ(UserLogin(user, "loopback", "loopback"), 0);
    // The social login's connection has no login of its own.
    Socket social(server_->port());
    const std::string lookup =
        R"([{"BTYPE":"300","ATYPE":"311","AID":"qq-7","REALYYB":"9000","LOGINYYB":"9000","QSID":"NORMAL"}])";
    const std::string sso = R"([{"ZAVID":"qq-7","YYB":"9000","ZHLB":"311","SSOMode":"2"}])";
    EXPECT_EQ(Call(social, "PUL.cget_zh_connect", lookup), Status("0", ""));
    EXPECT_EQ(Call(social, "SSO:applysso", sso), R"([[-1,"no bound user",0,"",0]])");

    const std::string bind =
        R"([{"BD_REALYYB":"","BD_LOGINYYB":"","BD_BTYPE":"300","BD_PSWD":"","BD_AID":"qq-7","OPT":"1","BD_ATYPE":"311","BD_QSID":"NORMAL","BD_SID":"Pen \"Q\""}])";
    EXPECT_EQ(Call(user, "PUL.connect_account", bind),
              std::string("[[\"0\",\"bound\"],") + kHead +
                  R"(,["1","311","qq-7","Pen \"Q\"","","","","",""]])");
    EXPECT_EQ(
        Call(social, "PUL.cget_zh_connect", lookup),
        std::string("[[\"0\",\"\"],") + kHead + R"(,["1","340","loopback","","","","","",""]])");
    EXPECT_EQ(Call(user, "PUL.cget_zh_connect", R"([{"ATYPE":"340","AID":"loopback"}])"),
              std::string("[[\"0\",\"\"],") + kHead +
                  R"(,["1","311","qq-7","Pen \"Q\"","","","","",""]])");

    const std::string token = SignOnToken(Call(social, "SSO:applysso", sso));
    EXPECT_EQ(token.rfind("SSO-", 0), 0u) << token;
    EXPECT_EQ(token.size(), 28u);

    const std::string unbind = R"([{"BD_AID":"qq-7","OPT":"0","BD_ATYPE":"311"}])";
    EXPECT_EQ(Call(user, "PUL.connect_account", unbind), Status("0", "unbound"));
    EXPECT_EQ(Call(user, "PUL.connect_account", unbind), Status("-2", "not bound"));
    EXPECT_EQ(Call(social, "SSO:applysso", sso), R"([[-1,"no bound user",0,"",0]])");
}

TEST_F(SocialServices, TradeAccountsBindWithTheirIdentityAndBranch) {
    Socket s(server_->port());
    ASSERT_EQ(UserLogin(s, "loopback", "loopback"), 0);
    const std::string bind =
        R"([{"BD_REALYYB":"9000","BD_LOGINYYB":"0101","BD_BTYPE":"0","BD_PSWD":"","BD_AID":"loopback","OPT":"1","BD_ATYPE":"1009","BD_SID":{"QSID":"1","DLZH":"loopback","ZHLB":"0","JYLX":"0"},"BD_QSID":"LB"}])";
    const std::string row =
        R"(["1","1009","loopback","{\"QSID\":\"1\",\"DLZH\":\"loopback\",\"ZHLB\":\"0\",\"JYLX\":\"0\"}","0101","","","",""])";
    EXPECT_EQ(Call(s, "PUL.connect_account", bind),
              std::string("[[\"0\",\"bound\"],") + kHead + "," + row + "]");
    EXPECT_EQ(Call(s, "PUL.cget_zh_connect", R"([{"ATYPE":"340","AID":"loopback"}])"),
              std::string("[[\"0\",\"\"],") + kHead + "," + row + "]");
    // A trade binding without its identity object or branch is refused.
    for (
        const char* body :
        {R"([{"BD_LOGINYYB":"0101","BD_AID":"k2","OPT":"1","BD_ATYPE":"1009","BD_SID":"x"}])",
         R"([{"BD_LOGINYYB":"","BD_AID":"k2","OPT":"1","BD_ATYPE":"1008","BD_SID":{"DLZH":"k2"}}])"})
        EXPECT_EQ(Call(s, "PUL.connect_account", body).rfind("[[\"-9\"", 0), 0u) << body;
    EXPECT_EQ(
        Call(
            s, "PUL.connect_account",
            R"([{"BD_LOGINYYB":"0101","BD_AID":"loopback","OPT":"0","BD_ATYPE":"1009","BD_QSID":"LB"}])"),
        Status("0", "unbound"));
}

// A trade account's number is no secret and its binding carries no proof
// of the trade login: the binding serves no sign-on, with or without a
// login, and whose it is is told to its holder alone (another user finds
// none, a caller without a login is told to log in).
TEST_F(SocialServices, TradeAccountBindingsServeNoSignOnAndAreToldOnlyToTheirHolder) {
    server_->accounts().Add("alice", "pw-a");
    server_->accounts().Add("bob", "pw-b");
    Socket nobody(server_->port()), guest(server_->port()), alice(server_->port()),
        bob(server_->port());
    ASSERT_EQ(GuestLogin(guest), 0);
    ASSERT_EQ(UserLogin(alice, "alice", "pw-a"), 0);
    ASSERT_EQ(UserLogin(bob, "bob", "pw-b"), 0);
    for (const char* type : {"1008", "1009"}) {
        SCOPED_TRACE(type);
        const std::string account = std::string("KHH-alice-") + type;
        const std::string bind =
            R"([{"BD_LOGINYYB":"0101","BD_AID":")" + account + R"(","OPT":"1","BD_ATYPE":")" +
            type + R"(","BD_SID":{"QSID":"1","DLZH":"alice","ZHLB":"8","JYLX":"0"}}])";
        ASSERT_EQ(Call(alice, "PUL.connect_account", bind).rfind("[[\"0\",\"bound\"]", 0), 0u);

        const std::string sso = R"([{"ZHLB":")" + std::string(type) + R"(","ZAVID":")" + account +
                                R"(","YYB":"9000","SSOMode":"2"}])";
        for (Socket* s : {&nobody, &guest, &bob, &alice})
            EXPECT_EQ(SignOnToken(Call(*s, "SSO:applysso", sso)), "");

        const std::string lookup = R"([{"BTYPE":"300","ATYPE":")" + std::string(type) +
                                   R"(","AID":")" + account + R"("}])";
        EXPECT_EQ(Call(nobody, "PUL.cget_zh_connect", lookup), Status("-3", "请先登录"));
        EXPECT_EQ(Call(guest, "PUL.cget_zh_connect", lookup), Status("-3", "请先登录"));
        EXPECT_EQ(Call(bob, "PUL.cget_zh_connect", lookup), Status("0", ""));
        EXPECT_EQ(
            Call(alice, "PUL.cget_zh_connect", lookup),
            std::string("[[\"0\",\"\"],") + kHead + R"(,["1","340","alice","","","","","",""]])");
    }
}

// Bindings are the logged-in user's own: without a login nothing is bound,
// unbound or listed, and a user neither takes, undoes nor lists another
// user's bindings, nor signs on with a social account bound to another.
TEST_F(SocialServices, BindingsBelongToTheUserLoggedInOnTheConnection) {
    server_->accounts().Add("alice", "pw-a");
    server_->accounts().Add("bob", "pw-b");
    Socket nobody(server_->port()), alice(server_->port()), bob(server_->port());
    ASSERT_EQ(UserLogin(alice, "alice", "pw-a"), 0);
    ASSERT_EQ(UserLogin(bob, "bob", "pw-b"), 0);
    const std::string bind = R"([{"BD_AID":"wx-1","OPT":"1","BD_ATYPE":"310","BD_SID":"A"}])";
    const std::string unbind = R"([{"BD_AID":"wx-1","OPT":"0","BD_ATYPE":"310"}])";
    const std::string sso = R"([{"ZAVID":"wx-1","YYB":"9000","ZHLB":"310","SSOMode":"2"}])";
    const std::string notLoggedIn = Status("-3", "请先登录");

    EXPECT_EQ(Call(nobody, "PUL.connect_account", bind), notLoggedIn);
    EXPECT_EQ(Call(nobody, "SSO:applysso", sso), R"([[-1,"no bound user",0,"",0]])")
        << "the refused binding was not made";
    ASSERT_EQ(Call(alice, "PUL.connect_account", bind).rfind("[[\"0\",\"bound\"]", 0), 0u);

    struct Case {
        const char* what;
        Socket& on;
        std::string name, body, answer;
    } cases[] = {
        {"unbind without a login", nobody, "PUL.connect_account", unbind, notLoggedIn},
        {"list without a login", nobody, "PUL.cget_zh_connect",
         R"([{"ATYPE":"340","AID":"alice"}])", notLoggedIn},
        {"another user's binding", bob, "PUL.connect_account", bind,
         Status("-4", "bound to another user")},
        {"another user's unbinding", bob, "PUL.connect_account", unbind, Status("-2", "not bound")},
        {"another user's list", bob, "PUL.cget_zh_connect", R"([{"ATYPE":"340","AID":"alice"}])",
         Status("-1", "账号不符")},
        {"another user's list by ZAVID", bob, "PUL.cget_zh_connect",
         R"([{"ATYPE":"340","AID":"Zalice"}])", Status("-1", "账号不符")},
        {"bob's own list", bob, "PUL.cget_zh_connect", R"([{"ATYPE":"340","AID":"bob"}])",
         Status("0", "")},
        {"sign-on for another user's social account", bob, "SSO:applysso", sso,
         R"([[-1,"not the account logged in",0,"",0]])"},
        {"sign-on for another account", bob, "SSO:applysso", R"([{"ZAVID":"alice","ZHLB":"340"}])",
         R"([[-1,"not the account logged in",0,"",0]])"},
        {"sign-on for an account without a login", nobody, "SSO:applysso",
         R"([{"ZAVID":"alice","ZHLB":"340"}])", R"([[-3,"not logged in",0,"",0]])"},
    };
    for (const Case& c : cases) EXPECT_EQ(Call(c.on, c.name, c.body), c.answer) << c.what;
    // Alice's binding is whole: still hers, and signing on gives her token.
    EXPECT_NE(Call(alice, "PUL.cget_zh_connect", R"([{"ATYPE":"340","AID":"Zalice"}])")
                  .find(R"(["1","310","wx-1","A")"),
              std::string::npos);
    EXPECT_EQ(SignOnToken(Call(alice, "SSO:applysso", sso)).size(), 32u);
}

// A check-user login by token: one IX row of "LoginType" and "Token".
std::string SocialCheckUserText(const std::string& loginType, const std::string& token) {
    return "IX,SPEC=2834,STRUCT=ACL.checkuser\r\n1,LoginType|2,Token|\r\n" + loginType + "|" +
           token + "|\r\n";
}

// The return number of a check-user answer: the start of its second line;
// -100 for no answer.
int SocialCheckUserReturn(const std::string& answer) {
    const size_t line = answer.find("\r\n");
    return line == std::string::npos ? -100 : std::atoi(answer.c_str() + line + 2);
}

TEST_F(SocialServices, SignOnTokenLogsTheBoundUserInOnce) {
    Socket user(server_->port());
    ASSERT_EQ(UserLogin(user, "loopback", "loopback"), 0);
    const std::string bind = R"([{"BD_AID":"wx-9","OPT":"1","BD_ATYPE":"310","BD_SID":"Wei"}])";
    ASSERT_EQ(Call(user, "PUL.connect_account", bind).rfind("[[\"0\",", 0), 0u);
    // Asked on a connection without a login, as the social login asks.
    Socket social(server_->port());
    const std::string token = SignOnToken(Call(
        social, "SSO:applysso", R"([{"ZAVID":"wx-9","YYB":"9000","ZHLB":"310","SSOMode":"2"}])"));
    ASSERT_EQ(token.size(), 28u);

    // On another connection (the client's server session), as the social
    // login sends it: the token names the bound user.
    Socket login(server_->port());
    auto checkUser = [&](const std::string& type, const std::string& t) {
        auto packet = CallNamed(login, "ACL.checkuser", SocialCheckUserText(type, t));
        return packet ? Text(packet->body) : std::string();
    };
    EXPECT_EQ(SocialCheckUserReturn(checkUser("2", token)), -2)
        << "a sign-on token is not a remembered token";
    const std::string ok = checkUser("5", token);
    EXPECT_EQ(SocialCheckUserReturn(ok), 0) << ok;
    EXPECT_NE(ok.find("Zloopback"), std::string::npos) << ok;
    EXPECT_EQ(SocialCheckUserReturn(checkUser("5", token)), -2) << "a spent token";
    EXPECT_EQ(SocialCheckUserReturn(checkUser("5", "SSO-000000000000000000000000")), -2);
}

// A sign-on token lives no longer than the connection it was given on:
// connections that asked and closed leave nothing in the server's table,
// and such a token logs no one in.
TEST_F(SocialServices, SignOnTokensGoWithTheConnectionsTheyWereGivenOn) {
    Socket user(server_->port());
    ASSERT_EQ(UserLogin(user, "loopback", "loopback"), 0);
    ASSERT_EQ(Call(user, "PUL.connect_account",
                   R"([{"BD_AID":"wx-5","OPT":"1","BD_ATYPE":"310","BD_SID":"Wei"}])")
                  .rfind("[[\"0\",", 0),
              0u);
    const std::string sso = R"([{"ZAVID":"wx-5","YYB":"9000","ZHLB":"310","SSOMode":"2"}])";
    const uint64_t closed = server_->server().closed();
    std::string token;
    for (int i = 0; i < 20; ++i) {
        Socket social(server_->port());
        token = SignOnToken(Call(social, "SSO:applysso", sso));
        ASSERT_EQ(token.size(), 28u);
    }
    ASSERT_TRUE(server_->server().WaitClosed(closed + 20, 10000));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return server_->sign_on_tokens().entries() == 0; }));
    Socket login(server_->port());
    auto packet = CallNamed(login, "ACL.checkuser", SocialCheckUserText("5", token));
    EXPECT_EQ(SocialCheckUserReturn(packet ? Text(packet->body) : std::string()), -2);

    // One connection asking again and again holds a few.
    Socket greedy(server_->port());
    for (int i = 0; i < 50; ++i) SignOnToken(Call(greedy, "SSO:applysso", sso));
    EXPECT_EQ(server_->sign_on_tokens().size(), loopback::SignOnTokens::kPerConnection);
}

// The registration that binds a social account: the new account's
// registration on a connection, then its sign-on token there (type 340 with
// the new account), which the token login takes once on the server session.
TEST_F(SocialServices, ARegistrationGetsItsSignOnTokenOnItsConnection) {
    std::string code;
    loopback::SetOneAccountCodeLog(
        [&code](const std::string& line) { code = line.substr(line.rfind(' ') + 1); });
    Socket guest(server_->port());
    const std::string phone = "13900001111";
    Call(guest, "PUL.new_yzm",
         R"([{"PHONE":")" + phone + R"(","FUNCID":"PUL.register_account.0"}])");
    loopback::SetOneAccountCodeLog({});
    ASSERT_EQ(code.size(), 6u);
    const std::string sso = R"([{"ZAVID":")" + phone + R"(","YYB":"9000","ZHLB":"340"}])";
    Socket other(server_->port());
    EXPECT_EQ(Call(other, "SSO:applysso", sso), R"([[-3,"not logged in",0,"",0]])");
    const std::string registered =
        Call(guest, "PUL.register_account",
             R"([{"BTYPE":"300","ATYPE":"340","AID":")" + phone + R"(","APASD":"secret1","YZM":")" +
                 code + R"(","MACHINEID":"m","AUTOLOGIN":"0"}])");
    ASSERT_EQ(registered.rfind("[[0,", 0), 0u) << registered;
    EXPECT_EQ(SignOnToken(Call(guest, "SSO:applysso",
                               R"([{"ZAVID":"13900002222","YYB":"9000","ZHLB":"340"}])")),
              "")
        << "another account";
    const std::string token = SignOnToken(Call(guest, "SSO:applysso", sso));
    ASSERT_EQ(token.size(), 32u);
    EXPECT_EQ(Call(other, "SSO:applysso", sso), R"([[-3,"not logged in",0,"",0]])");
    // A user's login stays its connection's when it registers a number.
    ASSERT_EQ(UserLogin(other, "loopback", "loopback"), 0);
    code.clear();
    loopback::SetOneAccountCodeLog(
        [&code](const std::string& line) { code = line.substr(line.rfind(' ') + 1); });
    Call(other, "PUL.new_yzm", R"([{"PHONE":"13900003333","FUNCID":"PUL.register_account.0"}])");
    loopback::SetOneAccountCodeLog({});
    ASSERT_EQ(
        Call(other, "PUL.register_account",
             R"([{"AID":"13900003333","APASD":"secret3","YZM":")" + code + R"(","AUTOLOGIN":"0"}])")
            .rfind("[[0,", 0),
        0u);
    EXPECT_EQ(Call(other, "SSO:applysso", R"([{"ZAVID":"13900003333","ZHLB":"340"}])"),
              R"([[-1,"not the account logged in",0,"",0]])");

    Socket session(server_->port());
    auto checkUser = [&](const std::string& t) {
        auto packet = CallNamed(session, "ACL.checkuser", SocialCheckUserText("2", t));
        return packet ? Text(packet->body) : std::string();
    };
    const std::string ok = checkUser(token);
    EXPECT_EQ(SocialCheckUserReturn(ok), 0) << ok;
    EXPECT_NE(ok.find("Z" + phone), std::string::npos) << ok;
    EXPECT_EQ(SocialCheckUserReturn(checkUser(token)), -2) << "a spent token";
}

TEST_F(SocialServices, RequestsThatDoNotReadAnswerTheirStatus) {
    Socket s(server_->port());
    ASSERT_EQ(UserLogin(s, "loopback", "loopback"), 0);
    for (const char* body : {"", "x", "[]", "[{}", R"([{"BD_AID":1}])", R"({"BD_AID":"a"})",
                             R"([{"BD_AID":"a","OPT":"1"}])", R"([{"BD_AID":"a"},{}])"}) {
        EXPECT_EQ(Call(s, "PUL.connect_account", body).rfind("[[\"-9\",", 0), 0u) << body;
    }
}

TEST(SocialRequestReader, ReadsOneArrayOfOneObjectOfTexts) {
    struct Case {
        const char* text;
        bool reads;
        std::vector<std::pair<std::string, std::string>> members;
    } cases[] = {
        {R"([{"a":"1","b":""}])", true, {{"a", "1"}, {"b", ""}}},
        {" [ { \"a\" : \"x\\\"y\\\\z\\/\" } ] ", true, {{"a", "x\"y\\z/"}}},
        {R"([{"n":"\u4e2d"}])", true, {{"n", "\\u4e2d"}}},
        {"[{}]", true, {}},
        {R"([{"s":{"A":"1","B":"x\"}"},"t":"2"}])",
         true,
         {{"s", R"({"A":"1","B":"x\"}"})"}, {"t", "2"}}},
        {R"([{"s":{"A":{"B":"1"}}}])", false, {}},
        {R"([{"s":{"A":"1"])", false, {}},
        {R"([{"a":"1",}])", false, {}},
        {R"([{"a":1}])", false, {}},
        {R"([{"a":"1"}]x)", false, {}},
        {"[{\"a\":\"line\nbreak\"}]", false, {}},
        {R"([{"a":"\q"}])", false, {}},
        {R"([{"a":"\u12"}])", false, {}},
        {R"([{"a":"open)", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> members;
        EXPECT_EQ(loopback::ReadSocialRequest(c.text, &members), c.reads) << c.text;
        if (c.reads) {
            EXPECT_EQ(members, c.members) << c.text;
        }
    }
}

}  // namespace
