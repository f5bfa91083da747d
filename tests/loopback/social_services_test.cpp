// The INET server's social-account services through a raw client: binding
// a social account, finding the user bound to it and listing a user's
// bindings, sign-on tokens and the check-user login they serve, unbinding,
// and requests that do not read; and the server's own reader of the
// request bodies.
#include <gtest/gtest.h>

#include <cstdlib>

#include "loopback/social_services.h"
#include "service_fixture.h"

using namespace rawclient;

namespace {

class SocialServices : public LoopbackServiceTest {
protected:
    // The social services over the built-in ones (they answer the same
    // binding and sign-on names with the social answer tables).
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

TEST_F(SocialServices, BindFindSignOnAndUnbind) {
    Socket s(server_->port());
    const std::string lookup =
        R"([{"BTYPE":"300","ATYPE":"311","AID":"qq-7","REALYYB":"9000","LOGINYYB":"9000","QSID":"NORMAL"}])";
    EXPECT_EQ(Call(s, "PUL.cget_zh_connect", lookup), std::string("[[\"0\",\"\"],") + kHead + "]");
    EXPECT_EQ(Call(s, "SSO:applysso", R"([{"ZAVID":"qq-7","YYB":"9000","ZHLB":"311"}])"),
              std::string("[[\"-1\",\"no bound user\"],") + kHead + "]");

    const std::string bind =
        R"([{"BD_REALYYB":"","BD_LOGINYYB":"","BD_BTYPE":"300","BD_PSWD":"","BD_AID":"qq-7","OPT":"1","BD_ATYPE":"311","BD_QSID":"NORMAL","BD_SID":"Pen \"Q\""}])";
    EXPECT_EQ(Call(s, "PUL.connect_account", bind),
              std::string("[[\"0\",\"bound\"],") + kHead +
                  R"(,["1","311","qq-7","Pen \"Q\"","","","","",""]])");
    EXPECT_EQ(
        Call(s, "PUL.cget_zh_connect", lookup),
        std::string("[[\"0\",\"\"],") + kHead + R"(,["1","340","loopback","","","","","",""]])");
    EXPECT_EQ(Call(s, "PUL.cget_zh_connect", R"([{"ATYPE":"340","AID":"loopback"}])"),
              std::string("[[\"0\",\"\"],") + kHead +
                  R"(,["1","311","qq-7","Pen \"Q\"","","","","",""]])");

    const std::string token =
        Call(s, "SSO:applysso", R"([{"ZAVID":"qq-7","YYB":"9000","ZHLB":"311","SSOMode":"2"}])");
    const std::string prefix = std::string("[[\"0\",\"\"],") + kHead + ",[\"SSO-";
    ASSERT_EQ(token.rfind(prefix, 0), 0u) << token;
    EXPECT_NE(token.find("\"loopback\""), std::string::npos);

    const std::string unbind = R"([{"BD_AID":"qq-7","OPT":"0","BD_ATYPE":"311"}])";
    EXPECT_EQ(Call(s, "PUL.connect_account", unbind),
              std::string("[[\"0\",\"unbound\"],") + kHead + "]");
    EXPECT_EQ(Call(s, "PUL.connect_account", unbind),
              std::string("[[\"-2\",\"not bound\"],") + kHead + "]");
}

TEST_F(SocialServices, TradeAccountsBindWithTheirIdentityAndBranch) {
    Socket s(server_->port());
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
        std::string("[[\"0\",\"unbound\"],") + kHead + "]");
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

// The sign-on token of a bound social account's answer (its first column).
std::string SocialSignOnToken(const std::string& answer) {
    const size_t at = answer.find("[\"SSO-");
    if (at == std::string::npos) return {};
    return answer.substr(at + 2, answer.find('"', at + 2) - at - 2);
}

TEST_F(SocialServices, SignOnTokenLogsTheBoundUserInOnce) {
    Socket s(server_->port());
    const std::string bind = R"([{"BD_AID":"wx-9","OPT":"1","BD_ATYPE":"310","BD_SID":"Wei"}])";
    ASSERT_EQ(Call(s, "PUL.connect_account", bind).rfind("[[\"0\",", 0), 0u);
    const std::string token = SocialSignOnToken(
        Call(s, "SSO:applysso", R"([{"ZAVID":"wx-9","YYB":"9000","ZHLB":"310","SSOMode":"2"}])"));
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

TEST_F(SocialServices, RequestsThatDoNotReadAnswerTheirStatus) {
    Socket s(server_->port());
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
