// The INET server's trade-service logins through a raw client: IX texts
// written by hand, the check-user and anonymous logins with their tokens,
// the multi-account steps with the session token and the cookie field, and
// requests that do not read. Also the server's own IX text reader and
// writer on the format's texts.
#include <gtest/gtest.h>

#include <mutex>

#include "loopback/ix_text_codec.h"
#include "ix_request.h"
#include "service_fixture.h"

using namespace rawclient;
namespace ixtext = loopback::ixtext;

namespace {

const char kKey[] = "IX-placeholder!";

// An answer's return number and its row's values by key or id.
struct Answer {
    int ret = -100;
    std::map<std::string, std::string> values;
};

Answer ReadAnswer(const std::string& text) {
    Answer a;
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    if (lines.size() < 3) return a;
    a.ret = atoi(lines[1].c_str());
    if (lines.size() < 4) return a;
    std::vector<std::string> tags, values;
    for (size_t p = 0, bar; (bar = lines[2].find('|', p)) != std::string::npos; p = bar + 1)
        tags.push_back(lines[2].substr(p, bar - p));
    for (size_t p = 0, bar; (bar = lines[3].find('|', p)) != std::string::npos; p = bar + 1)
        values.push_back(*ixtext::Unescape(lines[3].substr(p, bar - p)));
    for (size_t i = 0; i < tags.size() && i < values.size(); ++i) {
        const std::string tag = *ixtext::Unescape(tags[i]);
        const size_t c1 = tag.find(',');
        const size_t c2 = tag.find(',', c1 + 1);
        const std::string key = tag.substr(c1 + 1, c2 - c1 - 1);
        a.values[key.empty() ? tag.substr(0, c1) : key] = values[i];
    }
    return a;
}

class TradeLoginServices : public LoopbackServiceTest {
protected:
    void SetUp() override {
        StartServer();
        if (HasFatalFailure()) return;
        server_->accounts().Add("30001", "right-pw");
    }
    Answer Call(Socket& s, const std::string& name, const std::string& body) {
        auto packet = CallNamed(s, name, body);
        if (!packet) return Answer();
        return ReadAnswer(Text(packet->body));
    }
};

TEST_F(TradeLoginServices, CheckUserByPasswordThenByTokenOnAnyConnection) {
    Socket s(server_->port());
    Answer before = Call(s, "ACL.userinfo", Ix("ACL.userinfo", {{"InputZH", ""}}));
    EXPECT_EQ(-3, before.ret);

    struct Case {
        const char* name;
        std::string password;
        int ret;
    } cases[] = {
        {"wrong password", "wrong", -1}, {"no password", "", -1}, {"right", "right-pw", 0}};
    Answer ok;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::string>> fields = {{"InputZH", "30001"}};
        if (!c.password.empty()) fields.push_back({"InputMM", ixtext::Protect(c.password, kKey)});
        ok = Call(s, "ACL.checkuser", Ix("ACL.checkuser", fields));
        EXPECT_EQ(c.ret, ok.ret);
    }
    EXPECT_EQ("Z30001", ok.values["ZAVID"]);
    EXPECT_EQ("0001", ok.values["YYB"]);
    EXPECT_EQ("99", ok.values["QSID"]);
    EXPECT_EQ(32u, ok.values["Token"].size());
    EXPECT_EQ("30001",
              Call(s, "ACL.userinfo", Ix("ACL.userinfo", {{"InputZH", ""}})).values["InputZH"]);

    // A re-login on a new connection: the token serves once, for its account.
    Socket again(server_->port());
    const std::string token = ok.values["Token"];
    auto relogin = [&](const std::string& account, const std::string& t) {
        return Call(again, "ACL.checkuser",
                    Ix("ACL.checkuser", {{"InputZH", account}, {"Token", t}, {"LoginType", "2"}}));
    };
    EXPECT_EQ(-2, relogin("30002", token).ret) << "another account";
    Answer next = relogin("30001", token);
    EXPECT_EQ(0, next.ret);
    EXPECT_NE(token, next.values["Token"]);
    EXPECT_EQ(-2, relogin("30001", token).ret) << "a used token";
}

TEST_F(TradeLoginServices, HongKongQuoteLoginGivesTheRightAndATokenThatServesOnce) {
    Socket s(server_->port());
    auto hk = [&](std::vector<std::pair<std::string, std::string>> fields) {
        fields.push_back({"InputZHLB", "290"});
        fields.push_back({"SSOMode", "2"});
        return Call(s, "ACL.checkuser", Ix("ACL.checkuser", fields));
    };
    EXPECT_EQ(-1, hk({{"InputZH", "30001"}, {"PWD", ixtext::Protect("wrong", kKey)}}).ret);
    Answer ok = hk({{"InputZH", "30001"}, {"PWD", ixtext::Protect("right-pw", kKey)}});
    ASSERT_EQ(0, ok.ret);
    EXPECT_EQ("H", ok.values["RightEx"]);
    const std::string token = ok.values["Token"];
    EXPECT_EQ(32u, token.size());
    EXPECT_EQ(-2, hk({{"InputZH", "30002"}, {"Token", token}}).ret) << "another account";
    Answer again = hk({{"InputZH", "30001"}, {"Token", token}});
    EXPECT_EQ(0, again.ret);
    EXPECT_NE(token, again.values["Token"]);
    EXPECT_EQ(-2, hk({{"InputZH", "30001"}, {"Token", token}}).ret) << "a used token";
    // The quote login is no user login of the connection.
    EXPECT_EQ(-3, Call(s, "ACL.userinfo", Ix("ACL.userinfo", {{"InputZH", ""}})).ret);
}

// The server's hook after a user's login: told of each login that
// succeeded, with its connection, and of nothing else.
class TradeLoginHookTest : public LoopbackServiceTest {
protected:
    void SetUp() override {
        StartServer([this](loopback::InetServer& server) {
            server.SetUserLoginHook([this](uint64_t connection, const std::string& account) {
                std::lock_guard<std::mutex> lock(mu_);
                logins_.push_back({connection, account});
            });
        });
        if (HasFatalFailure()) return;
        server_->accounts().Add("30001", "right-pw");
    }
    std::vector<std::pair<uint64_t, std::string>> Logins() {
        std::lock_guard<std::mutex> lock(mu_);
        return logins_;
    }
    Answer Call(Socket& s, const std::vector<std::pair<std::string, std::string>>& fields) {
        auto packet = CallNamed(s, "ACL.checkuser", Ix("ACL.checkuser", fields));
        return packet ? ReadAnswer(Text(packet->body)) : Answer();
    }
    std::mutex mu_;
    std::vector<std::pair<uint64_t, std::string>> logins_;
};

TEST_F(TradeLoginHookTest, ToldOfEachSucceededUserLoginWithItsConnectionOnly) {
    Socket first(server_->port());
    EXPECT_EQ(0, Call(first, {{"LoginType", "99"}, {"OID", "device"}}).ret) << "device check";
    EXPECT_EQ(-1,
              Call(first, {{"InputZH", "30001"}, {"InputMM", ixtext::Protect("no", kKey)}}).ret);
    EXPECT_TRUE(Logins().empty());

    const Answer ok =
        Call(first, {{"InputZH", "30001"}, {"InputMM", ixtext::Protect("right-pw", kKey)}});
    ASSERT_EQ(0, ok.ret);
    ASSERT_EQ(1u, Logins().size());
    EXPECT_EQ("30001", Logins()[0].second);

    // By its token on another connection: told with that connection; the
    // spent token's refusal tells nothing.
    Socket second(server_->port());
    const std::string token = ok.values.at("Token");
    EXPECT_EQ(0, Call(second, {{"Token", token}, {"LoginType", "2"}}).ret);
    EXPECT_EQ(-2, Call(second, {{"Token", token}, {"LoginType", "2"}}).ret);
    const auto logins = Logins();
    ASSERT_EQ(2u, logins.size());
    EXPECT_EQ("30001", logins[1].second);
    EXPECT_NE(0u, logins[0].first);
    EXPECT_NE(logins[0].first, logins[1].first);
}

TEST_F(TradeLoginServices, AnonymousLoginGivesAGuestAndItsToken) {
    Socket s(server_->port());
    Answer first =
        Call(s, "ACL.anonymlogin", Ix("ACL.anonymlogin", {{"InputZH", ""}, {"LoginType", "99"}}));
    ASSERT_EQ(0, first.ret);
    EXPECT_EQ("Zguest1", first.values["ZAVID"]);
    Answer again =
        Call(s, "ACL.anonymlogin",
             Ix("ACL.anonymlogin", {{"Token", first.values["Token"]}, {"LoginType", "2"}}));
    EXPECT_EQ(0, again.ret);
    EXPECT_EQ("Zguest1", again.values["ZAVID"]);
    EXPECT_EQ(-1, Call(s, "ACL.anonymlogin", Ix("ACL.anonymlogin", {{"LoginType", "1"}})).ret);
}

// A guest's token serves the anonymous login only: a check-user login by
// it is refused, the connection stays without a user (no file uploads, no
// user's data), and a user's token does not make a guest either.
TEST_F(TradeLoginServices, GuestAndUserTokensServeTheirOwnLoginOnly) {
    Socket s(server_->port());
    const Answer guest = Call(s, "ACL.anonymlogin", Ix("ACL.anonymlogin", {{"LoginType", "99"}}));
    ASSERT_EQ(0, guest.ret);
    for (const char* type : {"2", "5"})
        EXPECT_EQ(-2, Call(s, "ACL.checkuser",
                           Ix("ACL.checkuser",
                              {{"Token", guest.values.at("Token")}, {"LoginType", type}}))
                          .ret)
            << type;
    EXPECT_EQ(-3, Call(s, "ACL.userinfo", Ix("ACL.userinfo", {{"InputZH", ""}})).ret);
    // The guest's token was not spent by the refusals.
    const Answer again =
        Call(s, "ACL.anonymlogin",
             Ix("ACL.anonymlogin", {{"Token", guest.values.at("Token")}, {"LoginType", "2"}}));
    EXPECT_EQ(0, again.ret);

    const Answer user = Call(s, "ACL.checkuser",
                             Ix("ACL.checkuser", {{"InputZH", "30001"},
                                                  {"InputMM", ixtext::Protect("right-pw", kKey)}}));
    ASSERT_EQ(0, user.ret);
    EXPECT_EQ(-2,
              Call(s, "ACL.anonymlogin",
                   Ix("ACL.anonymlogin", {{"Token", user.values.at("Token")}, {"LoginType", "2"}}))
                  .ret);
}

TEST_F(TradeLoginServices, MultiAccountStepsSessionTokenAndCookie) {
    Socket s(server_->port());
    const std::string pw = ixtext::Protect("right-pw", kKey);
    EXPECT_EQ(-1, Call(s, "ZAVJY:100",
                       Ix("100", {{"120", "30001"}, {"134", ixtext::Protect("nope", kKey)}}))
                      .ret);
    Answer login = Call(s, "ZAVJY:100", Ix("100", {{"120", "30001"}, {"134", pw}}));
    ASSERT_EQ(0, login.ret);
    EXPECT_EQ("30001", login.values["120"]);
    const std::string token = login.values["1248"];
    EXPECT_FALSE(token.empty());

    Answer cache = Call(s, "ZAVJY:112", Ix("112", {{"120", "30001"}, {"125", "9"}, {"134", pw}}));
    ASSERT_EQ(0, cache.ret);
    const std::string cookie = cache.values["1250"];
    EXPECT_EQ(16u, cookie.size());
    EXPECT_EQ("30001", Call(s, "ZAVJY:300", Ix("300", {{"1250", cookie}})).values["120"]);
    EXPECT_EQ(-3, Call(s, "ZAVJY:300", Ix("300", {{"1250", "x"}})).ret);

    auto relogin = [&](const std::string& t) {
        return Call(s, "ZAVJY:100", Ix("100", {{"120", "30001"}, {"1214", "1"}, {"1248", t}}));
    };
    EXPECT_EQ(0, relogin(token).ret);
    EXPECT_EQ(-2, relogin(token).ret) << "a session token serves once";

    EXPECT_EQ(0, Call(s, "ZAVJY:login", Ix("0", {{"user_id", "30001"}, {"password", pw}})).ret);
}

TEST_F(TradeLoginServices, RequestsThatDoNotReadAreRefusedNotCrashed) {
    Socket s(server_->port());
    for (const std::string& body :
         {std::string("garbage"), std::string("IX,SPEC=34,STRUCT=1\r\n0||0|||\r\n"),
          std::string("IX,SPEC=2834,STRUCT=1\r\n0,k|\r\nv|\r\n"),
          std::string("IX,SPEC=2834,STRUCT=1\r\n1,k|\r\nbad\\xscape|\r\n"), std::string()}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(-9, Call(s, "ACL.checkuser", body).ret);
    }
    // The connection still serves.
    EXPECT_EQ(-1, Call(s, "ACL.checkuser", Ix("ACL.checkuser", {{"InputZH", "x"}})).ret);
}

TEST(IxText, ReadsTheFormatsRequestAndEscapes) {
    // The format's request and answer fixtures (tests/data/ix).
    const auto req =
        ixtext::ParseRequest("IX,SPEC=530,STRUCT=1000\r\n101,name|102,qty|\r\nabc|5|\r\n");
    ASSERT_TRUE(req.has_value());
    EXPECT_EQ(530u, req->spec);
    EXPECT_EQ("1000", req->struct_name);
    ASSERT_EQ(2u, req->columns.size());
    EXPECT_EQ(102, req->columns[1].id);
    EXPECT_EQ("abc", req->ByKey(0, "NAME"));
    EXPECT_EQ("5", req->ById(0, 102));
    EXPECT_EQ(std::nullopt, req->ById(1, 102));
    EXPECT_FALSE(
        ixtext::ParseRequest("IX,SPEC=34,STRUCT=1000\r\n0||1|||\r\n101|102|\r\nabc|5|\r\n"))
        << "an answer is no request";

    const struct {
        std::string plain, escaped;
    } cases[] = {{"a|b", "a\\sb"}, {"c:\\d", "c:\\\\d"}, {std::string("\0\t\x0f", 3), "\\0\\t\\f"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.escaped, ixtext::Escape(c.plain));
        EXPECT_EQ(c.plain, ixtext::Unescape(c.escaped));
    }
    EXPECT_EQ(std::nullopt, ixtext::Unescape("x\\"));
    EXPECT_EQ(std::nullopt, ixtext::Unescape("\\z"));
    EXPECT_EQ("v", ixtext::Unprotect(ixtext::Protect("v", kKey), kKey));
    EXPECT_NE("v", ixtext::Unprotect(ixtext::Protect("v", kKey), "other key"));
    EXPECT_EQ(std::nullopt, ixtext::Unprotect("not*base64", kKey));
}

TEST(IxText, WritesAnswersWithFullFieldInfos) {
    EXPECT_EQ(
        "IX,SPEC=1570,STRUCT=9\r\n0||1|||\r\n1,A,A,10,2,0,0,0|7,,,10,2,0,0,1|\r\nx\\sy|c|\r\n",
        ixtext::WriteAnswer("9", 0, "", {{1, "A", "x|y", false}, {7, "", "c", true}}));
    EXPECT_EQ("IX,SPEC=1570,STRUCT=9\r\n-1|no\\sway|0|||\r\n\r\n",
              ixtext::WriteAnswer("9", -1, "no|way", {}));
}

}  // namespace
