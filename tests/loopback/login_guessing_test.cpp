// Guessing an account's password or SMS code: after five wrong tries in a
// row the account's logins are refused, unchecked, for 30 s with an answer
// that says so, then for twice as long after each further wrong try; a
// right one ends the streak. Every road that checks a password or a code
// for an account shares the one streak: the check-user logins, the Hong
// Kong quote login, the account check, the multi-account logins, the
// password change, the RPC login and the SMS code checks. The holds are
// checked at their exact edge on a manual clock.
#include <gtest/gtest.h>

#include <functional>

#include "clock/clock.h"
#include "iconv_text.h"
#include "loopback/login_throttle.h"
#include "loopback/one_account.h"
#include "loopback/sim_sms.h"
#include "ix_request.h"
#include "service_fixture.h"

using namespace rawclient;
using loopback::LoginThrottle;
using testsupport::Converted;
namespace ixtext = loopback::ixtext;

namespace {

const char kIxKeyOfGuesses[] = "IX-placeholder!";
const char kCode[] = "246810";
const char kWrongCode[] = "135791";

TEST(LoginThrottle, HoldsAfterFiveWrongTriesAndDoublesAtTheExactEdges) {
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    LoginThrottle throttle;
    for (int i = 1; i < LoginThrottle::kFreeWrong; ++i) {
        throttle.Note("alice", false);
        EXPECT_EQ(throttle.Held("alice"), 0) << i;
    }
    throttle.Note("alice", false);
    EXPECT_EQ(throttle.Held("alice"), 30000);
    EXPECT_EQ(throttle.Held("bob"), 0) << "another account's streak is its own";
    clock.Advance(30000 - 1);
    EXPECT_EQ(throttle.Held("alice"), 1);
    clock.Advance(1);
    EXPECT_EQ(throttle.Held("alice"), 0);
    // Each wrong try after a hold holds twice as long, up to the longest.
    int64_t hold = 30000;
    for (int i = 0; i < 10; ++i) {
        throttle.Note("alice", false);
        hold = std::min(hold * 2, LoginThrottle::kLongestHoldMs);
        EXPECT_EQ(throttle.Held("alice"), hold) << i;
        clock.Advance(hold);
    }
    EXPECT_EQ(hold, LoginThrottle::kLongestHoldMs);
    // A right try ends the streak: five more wrong ones before the next hold.
    throttle.Note("alice", true);
    EXPECT_EQ(throttle.size(), 0u);
    for (int i = 1; i < LoginThrottle::kFreeWrong; ++i) throttle.Note("alice", false);
    EXPECT_EQ(throttle.Held("alice"), 0);
    throttle.Note("alice", false);
    EXPECT_EQ(throttle.Held("alice"), 30000);
    EXPECT_EQ(loopback::LoginHeldText(29001), "密码或验证码错误次数过多,请30秒后再试");
    EXPECT_EQ(loopback::LoginHeldText(1), "密码或验证码错误次数过多,请1秒后再试");
}

// What a try was answered: its return number (or head code, or error code)
// and its message in UTF-8.
struct Outcome {
    int code = -100;
    std::string text;
};

// A road that checks an account's password or code: one try, right or
// wrong, on the connection.
struct Road {
    const char* name;
    std::function<Outcome(Socket& s, const std::string& account, bool right)> attempt;
    // A code road sends a code before its tries (every code is kCode).
    const char* purpose = nullptr;
};

class LoginGuessing : public LoopbackServiceTest {
protected:
    void SetUp() override {
        loopback::SetOneAccountCodeLog([](const std::string&) {});
        loopback::SetSmsCodeLog([](const std::string&) {});
        ASSERT_TRUE(loopback::SetFixedSmsCode(kCode));
        StartServer();
    }
    void TearDown() override {
        LoopbackServiceTest::TearDown();
        loopback::SetFixedSmsCode("");
        loopback::SetOneAccountCodeLog(nullptr);
        loopback::SetSmsCodeLog(nullptr);
    }

    std::optional<Packet> Named(Socket& s, const std::string& name, const std::string& body) {
        const Bytes option(name.c_str(), name.c_str() + name.size() + 1);
        EXPECT_TRUE(s.Send(Encode(p_.Request(9803, next_++, Of(body), 0, false, option))));
        return ReadPacket(s);
    }
    // An IX answer: the return number, and the message after its first "|"
    // (GB18030, as the client reads it).
    Outcome Ix(Socket& s, const std::string& name, const std::string& body) {
        const std::optional<Packet> p = Named(s, name, body);
        Outcome o;
        if (!p) return o;
        const std::string t = Text(p->body);
        const size_t line = t.find("\r\n");
        if (line == std::string::npos) return o;
        o.code = std::atoi(t.c_str() + line + 2);
        const size_t bar = t.find('|', line);
        if (bar != std::string::npos)
            o.text =
                Converted("UTF-8", "GB18030", t.substr(bar + 1, t.find('|', bar + 1) - bar - 1));
        return o;
    }
    // A JSON answer table's head: its code and message (GB18030).
    Outcome Json(Socket& s, const std::string& name, const std::string& body) {
        const std::optional<Packet> p = Named(s, name, body);
        Outcome o;
        if (!p) return o;
        const std::string t = Converted("UTF-8", "GB18030", Text(p->body));
        if (t.rfind("[[", 0) != 0) return o;
        o.code = std::atoi(t.c_str() + 2);
        const size_t open = t.find('"');
        if (open != std::string::npos)
            o.text = t.substr(open + 1, t.find('"', open + 1) - open - 1);
        return o;
    }
    static std::string Password(bool right) { return right ? "right-pw" : "wrong-pw"; }
    static std::string Protected(bool right) {
        return ixtext::Protect(Password(right), kIxKeyOfGuesses);
    }
    static std::string CodeOf(bool right) { return right ? kCode : kWrongCode; }

    Outcome SendCode(Socket& s, const std::string& phone, const std::string& purpose) {
        if (purpose == "SMS")
            return Json(s, "SMS:SendYZM", R"([{"phoneid":")" + phone + R"(","type":"1"}])");
        return Json(s, "PUL.new_yzm",
                    R"([{"PHONE":")" + phone + R"(","FUNCID":")" + purpose + R"("}])");
    }

    // Every road, each with an account of its own (mobile numbers, which the
    // code roads need).
    std::vector<Road> Roads() {
        std::vector<Road> roads = {
            {"check-user by password",
             [this](Socket& s, const std::string& a, bool right) {
                 return Ix(s, "ACL.checkuser",
                           ::Ix("ACL.checkuser", {{"InputZH", a}, {"InputMM", Protected(right)}}));
             }},
            {"check-user with the password as token",
             [this](Socket& s, const std::string& a, bool right) {
                 return Ix(s, "ACL.checkuser",
                           ::Ix("ACL.checkuser",
                                {{"InputZH", a}, {"Token", Password(right)}, {"LoginType", "1"}}));
             }},
            {"Hong Kong quote login",
             [this](Socket& s, const std::string& a, bool right) {
                 return Ix(s, "ACL.checkuser",
                           ::Ix("ACL.checkuser",
                                {{"InputZH", a}, {"PWD", Protected(right)}, {"InputZHLB", "290"}}));
             }},
            {"account check",
             [this](Socket& s, const std::string& a, bool right) {
                 const std::optional<Packet> p =
                     Named(s, "checkacc",
                           "{'BTYPE':1 ,'ATYPE':2,'AID':'" + a + "','SID':'','PSWD':'" +
                               Password(right) + "','RYYB':'','LYYB':''}");
                 Outcome o;
                 if (!p || p->body.size() < 6) return o;
                 const std::string t = Text(p->body).substr(4);
                 o.code = std::atoi(t.c_str() + 2);
                 const size_t quote = t.find('\'');
                 if (quote != std::string::npos) o.text = t.substr(quote + 1);
                 return o;
             }},
            {"multi-account login",
             [this](Socket& s, const std::string& a, bool right) {
                 return Ix(s, "ZAVJY:100", ::Ix("100", {{"120", a}, {"134", Protected(right)}}));
             }},
            {"multi-account cache data",
             [this](Socket& s, const std::string& a, bool right) {
                 return Ix(s, "ZAVJY:112",
                           ::Ix("112", {{"120", a}, {"125", "9"}, {"134", Protected(right)}}));
             }},
            {"one-step login",
             [this](Socket& s, const std::string& a, bool right) {
                 return Ix(s, "ZAVJY:login",
                           ::Ix("0", {{"user_id", a}, {"password", Protected(right)}}));
             }},
            {"RPC login",
             [this](Socket& s, const std::string& a, bool right) {
                 Bytes b(37, 0);
                 b[0] = 7;
                 const std::string pw = Password(right);
                 std::memcpy(b.data() + 4, a.data(), a.size());
                 std::memcpy(b.data() + 20, pw.data(), pw.size());
                 EXPECT_TRUE(s.Send(Encode(p_.Request(4563, next_++, b, 0, false, {}))));
                 const std::optional<Packet> p = ReadPacket(s);
                 Outcome o;
                 if (!p) return o;
                 if (p->function != 100) return Outcome{0, ""};
                 o.code = int32_t(Get32(p->body.data() + 6));
                 o.text = reinterpret_cast<const char*>(p->body.data()) + 12;
                 return o;
             }},
            {"password change of the account logged in",
             [this](Socket& s, const std::string& a, bool right) {
                 return Json(s, "PUL.change_password",
                             R"([{"BTYPE":"1","ATYPE":"340","AID":")" + a + R"(","OPWD":")" +
                                 Password(right) + R"(","NPWD":"right-pw","XGFS":"1"}])");
             }},
            {"check-user by SMS code",
             [this](Socket& s, const std::string& a, bool right) {
                 return Ix(s, "ACL.checkuser",
                           ::Ix("ACL.checkuser",
                                {{"InputZH", a}, {"Token", CodeOf(right)}, {"LoginType", "3"}}));
             },
             "PUL.login_by_yzm"},
            {"password reset by SMS code",
             [this](Socket& s, const std::string& a, bool right) {
                 return Json(s, "PUL.reset_password",
                             R"([{"ATYPE":"340","AID":")" + a + R"(","APASD":"right-pw","YZM":")" +
                                 CodeOf(right) + R"("}])");
             },
             "PUL.reset_password"},
            {"phone verification by SMS code",
             [this](Socket& s, const std::string& a, bool right) {
                 return Json(s, "PUL.register_account",
                             R"([{"BTYPE":"1","ATYPE":"340","AID":")" + a + R"(","YZM":")" +
                                 CodeOf(right) + R"(","AUTOLOGIN":"1"}])");
             },
             "PUL.register_account.1"},
            {"SMS code check of a phone",
             [this](Socket& s, const std::string& a, bool right) {
                 return Json(s, "SMS:CheckYZM",
                             R"([{"phoneid":")" + a + R"(","yzm":")" + CodeOf(right) + R"("}])");
             },
             "SMS"},
        };
        return roads;
    }

    static bool Held(const Outcome& o) {
        return o.code == loopback::kLoginHeldCode &&
               (o.text.find("秒后再试") != std::string::npos ||
                o.text.find("try again in") != std::string::npos);
    }

    clib::ManualClock clock_;
    clib::ScopedClock scoped_{&clock_};
};

// Repeated wrong passwords of one account were answered as fast as they
// came, and the right one was taken after them.
TEST_F(LoginGuessing, EveryRoadHoldsTheAccountAfterFiveWrongTriesUntilTheExactEdge) {
    int n = 0;
    for (const Road& road : Roads()) {
        SCOPED_TRACE(road.name);
        const std::string account = "1380000" + std::to_string(1000 + n++);
        server_->accounts().Add(account, "right-pw");
        Socket s(server_->port());
        // The password change is the logged-in account's own.
        ASSERT_EQ(UserLogin(s, account, "right-pw"), 0);
        if (road.purpose) {
            ASSERT_EQ(SendCode(s, account, road.purpose).code, 0);
        }
        for (int i = 1; i <= LoginThrottle::kFreeWrong; ++i) {
            const Outcome wrong = road.attempt(s, account, false);
            EXPECT_NE(wrong.code, 0) << i;
            EXPECT_FALSE(Held(wrong)) << i << ": " << wrong.text;
        }
        // Held: refused unchecked, the right one too, and the answer says so.
        for (int i = 0; i < 20; ++i) {
            const Outcome held = road.attempt(s, account, i % 2 == 0);
            EXPECT_TRUE(Held(held)) << held.code << " " << held.text;
            if (i == 0) {
                EXPECT_NE(held.text.find("30"), std::string::npos) << held.text;
            }
        }
        clock_.Advance(LoginThrottle::kFirstHoldMs - 1);
        EXPECT_TRUE(Held(road.attempt(s, account, true))) << "a tick before the edge";
        clock_.Advance(1);
        // A code road's code was used up by its wrong tries: a new one (no
        // sooner than a minute after the last).
        if (road.purpose) {
            const Outcome none = road.attempt(s, account, true);
            EXPECT_FALSE(Held(none)) << "at the edge";
            clock_.Advance(loopback::SmsCodes::kResendMs - LoginThrottle::kFirstHoldMs);
            ASSERT_EQ(SendCode(s, account, road.purpose).code, 0);
        }
        EXPECT_EQ(road.attempt(s, account, true).code, 0) << "taken again at the edge";
        clock_.Advance(1);
    }
}

// One streak per account whatever the road; a right try on any road ends
// it; tries for names that are no account keep nothing.
TEST_F(LoginGuessing, TheRoadsShareOneStreakThatARightTryEnds) {
    const std::string account = "13800009999";
    server_->accounts().Add(account, "right-pw");
    Socket s(server_->port());
    ASSERT_EQ(SendCode(s, account, "PUL.login_by_yzm").code, 0);
    const std::vector<Road> roads = Roads();
    auto road = [&roads](const std::string& name) -> const Road& {
        for (const Road& r : roads)
            if (name == r.name) return r;
        ADD_FAILURE() << name;
        return roads.front();
    };
    const char* wrong[] = {"account check", "RPC login", "multi-account login",
                           "Hong Kong quote login"};
    for (const char* name : wrong) EXPECT_NE(road(name).attempt(s, account, false).code, 0) << name;
    EXPECT_EQ(road("one-step login").attempt(s, account, true).code, 0) << "ends the streak";
    for (const char* name : wrong) EXPECT_NE(road(name).attempt(s, account, false).code, 0) << name;
    EXPECT_FALSE(Held(road("check-user by password").attempt(s, account, true)));
    for (const char* name : wrong) EXPECT_NE(road(name).attempt(s, account, false).code, 0) << name;
    // The fifth wrong try is a code.
    EXPECT_EQ(road("check-user by SMS code").attempt(s, account, false).code, -1);
    for (const Road& r : roads) {
        if (r.purpose == nullptr || std::string(r.purpose) == "PUL.login_by_yzm") {
            EXPECT_TRUE(Held(r.attempt(s, account, true))) << r.name;
        }
    }

    for (int i = 0; i < 100; ++i)
        EXPECT_NE(
            road("check-user by password").attempt(s, "nobody" + std::to_string(i), false).code, 0);
    EXPECT_EQ(server_->accounts().throttle()->size(), 1u) << "only the account's streak is kept";
}

}  // namespace
