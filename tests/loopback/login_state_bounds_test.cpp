// What the logins and the one-key registration keep does not grow with the
// requests: the tokens of each login (users', guests', Hong Kong quote
// logins', session tokens, cookies) are kept per connection and owner and
// expire a grace time after their connection closed (a client logs in with
// its token again on its next connection within it), and serial numbers
// go with their connection. Checked by the server's own tables after many
// requests on closed connections, times on a manual clock.
#include <gtest/gtest.h>

#include <functional>

#include "clock/clock.h"
#include "loopback/login_tokens.h"
#include "loopback/one_key.h"
#include "ix_request.h"
#include "service_fixture.h"

using namespace rawclient;
using loopback::LoginTokens;
using loopback::TradeLoginCounts;
namespace ixtext = loopback::ixtext;

namespace {

const char kIxKeyOfBounds[] = "IX-placeholder!";
constexpr int64_t kUserGraceMs = 24 * 3600 * 1000LL;
constexpr int64_t kGuestGraceMs = 30 * 60 * 1000LL;

TEST(LoginTokens, KeptPerConnectionAndOwnerAndExpireAfterTheirConnectionClosed) {
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    LoginTokens tokens(1000);
    // A connection keeps its newest four.
    std::vector<std::string> given;
    for (int i = 0; i < 6; ++i) given.push_back(tokens.Issue("alice", 7));
    EXPECT_EQ(tokens.size(), LoginTokens::kPerConnection);
    EXPECT_FALSE(tokens.Find(given[1]));
    EXPECT_EQ(tokens.Find(given[5]), "alice");
    EXPECT_EQ(given[5].size(), 32u);
    // An owner keeps its newest sixteen, whatever the connections.
    for (uint64_t c = 100; c < 120; ++c) tokens.Issue("bob", c);
    EXPECT_EQ(tokens.size(), LoginTokens::kPerConnection + LoginTokens::kPerOwner);
    // Open connections keep theirs; a closed one's last the grace time.
    clock.Advance(5000);
    EXPECT_EQ(tokens.Find(given[5]), "alice");
    tokens.Closed(7);
    clock.Advance(1000 - 1);
    EXPECT_EQ(tokens.Find(given[5]), "alice") << "a tick before the edge";
    tokens.Spend(given[4]);
    EXPECT_FALSE(tokens.Find(given[4])) << "spent";
    clock.Advance(1);
    EXPECT_FALSE(tokens.Find(given[5])) << "at the edge";
    EXPECT_EQ(tokens.size(), LoginTokens::kPerOwner);
    for (uint64_t c = 100; c < 120; ++c) tokens.Closed(c);
    clock.Advance(1000);
    EXPECT_EQ(tokens.size(), 0u);
    // A token handed out on no connection expires after the grace time.
    const std::string loose = tokens.Issue("carol", 0);
    clock.Advance(999);
    EXPECT_TRUE(tokens.Find(loose));
    clock.Advance(1);
    EXPECT_EQ(tokens.size(), 0u);
}

// A login of one kind, on the connection, for the account: succeeds.
struct LoginKind {
    const char* name;
    std::function<void(Socket&)> login;
    size_t TradeLoginCounts::*table;
    int64_t grace_ms;
};

class LoginStateBounds : public LoopbackServiceTest {
protected:
    void SetUp() override {
        StartServer([this](loopback::InetServer& server) {
            loopback::AddOneKeyServices(server, bindings_);
            // The clock moves by hours: the probe connection stays.
            loopback::Limits limits;
            limits.idle_timeout_ms = 0;
            server.server().SetLimits(limits);
        });
        if (HasFatalFailure()) return;
        server_->accounts().Add("30001", "right-pw");
        probe_ = std::make_unique<Socket>(server_->port());
    }
    // The value of a key of an IX answer's row; empty when the answer was
    // refused.
    std::string Field(Socket& s, const std::string& name, const std::string& body,
                      const std::string& key) {
        const std::optional<Packet> p = CallNamed(s, name, body);
        if (ReturnNumber(p) != 0) return "";
        const std::string t = Text(p->body);
        std::vector<std::string> lines;
        for (size_t at = 0, end; (end = t.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(t.substr(at, end - at));
        if (lines.size() < 4) return "";
        auto cells = [](const std::string& line) {
            std::vector<std::string> out;
            for (size_t at = 0, bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1)
                out.push_back(line.substr(at, bar - at));
            return out;
        };
        const std::vector<std::string> tags = cells(lines[2]), values = cells(lines[3]);
        for (size_t i = 0; i < tags.size() && i < values.size(); ++i) {
            // "id,key[,...]"
            const size_t c1 = tags[i].find(',');
            const size_t c2 = tags[i].find(',', c1 + 1);
            if (c1 != std::string::npos && tags[i].substr(c1 + 1, c2 - c1 - 1) == key)
                return values[i];
        }
        return "";
    }
    std::string UserToken(Socket& s) {
        return Field(
            s, "ACL.checkuser",
            Ix("ACL.checkuser",
               {{"InputZH", "30001"}, {"InputMM", ixtext::Protect("right-pw", kIxKeyOfBounds)}}),
            "Token");
    }
    std::string GuestToken(Socket& s) {
        return Field(s, "ACL.anonymlogin", Ix("ACL.anonymlogin", {{"LoginType", "99"}}), "Token");
    }
    std::vector<LoginKind> Kinds() {
        const std::string pw = ixtext::Protect("right-pw", kIxKeyOfBounds);
        return {
            {"user login", [this](Socket& s) { EXPECT_FALSE(UserToken(s).empty()); },
             &TradeLoginCounts::tokens, kUserGraceMs},
            {"guest login", [this](Socket& s) { EXPECT_FALSE(GuestToken(s).empty()); },
             &TradeLoginCounts::guest_tokens, kGuestGraceMs},
            {"Hong Kong quote login",
             [this](Socket& s) { EXPECT_EQ(HongKongQuoteLogin(s, "30001", "right-pw"), 0); },
             &TradeLoginCounts::hong_kong_tokens, kUserGraceMs},
            {"multi-account login",
             [this, pw](Socket& s) {
                 EXPECT_EQ(ReturnNumber(CallNamed(s, "ZAVJY:100",
                                                  Ix("100", {{"120", "30001"}, {"134", pw}}))),
                           0);
             },
             &TradeLoginCounts::session_tokens, kUserGraceMs},
            {"multi-account cache data",
             [this, pw](Socket& s) {
                 EXPECT_EQ(
                     ReturnNumber(CallNamed(
                         s, "ZAVJY:112", Ix("112", {{"120", "30001"}, {"125", "9"}, {"134", pw}}))),
                     0);
             },
             &TradeLoginCounts::cookies, kUserGraceMs},
        };
    }
    // Waits until the server has closed `n` connections in all and run their
    // close hooks: those run at the end of the loop turn that closed them,
    // before the server reads a later request (an echo on the probe).
    void Closed(uint64_t n) {
        ASSERT_TRUE(server_->server().WaitClosed(n, 10000));
        if (!probe_) probe_ = std::make_unique<Socket>(server_->port());
        ASSERT_TRUE(CallNamed(*probe_, "echo", "settled").has_value());
    }
    std::unique_ptr<Socket> probe_;

    clib::ManualClock clock_;
    clib::ScopedClock scoped_{&clock_};
    std::shared_ptr<loopback::OneKeyBindings> bindings_ =
        std::make_shared<loopback::OneKeyBindings>();
};

// Two hundred thousand guest logins on one connection were all kept, and
// nothing a closed connection had was ever freed.
TEST_F(LoginStateBounds, EachLoginsTokensStayFewOnOneConnectionAndGoAfterItsClose) {
    constexpr int kConnections = 20;
    constexpr int kRequests = 200;
    uint64_t closed = 0;
    for (const LoginKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        {
            Socket s(server_->port());
            for (int i = 0; i < kRequests; ++i) kind.login(s);
            EXPECT_LE(server_->login_counts().*kind.table, LoginTokens::kPerConnection);
        }
        for (int c = 0; c < kConnections; ++c) {
            Socket s(server_->port());
            kind.login(s);
        }
        Closed(closed += kConnections + 1);
        // The user's tokens are one owner's: its newest sixteen.
        EXPECT_LE(server_->login_counts().*kind.table, std::string(kind.name) == "guest login"
                                                           ? size_t(kConnections + 4)
                                                           : LoginTokens::kPerOwner);
        clock_.Advance(kind.grace_ms - 1);
        EXPECT_GT(server_->login_counts().*kind.table, 0u) << "a tick before the edge";
        clock_.Advance(1);
        EXPECT_EQ(server_->login_counts().*kind.table, 0u) << "at the edge";
    }
    EXPECT_EQ(server_->login_counts().tokens + server_->login_counts().guest_tokens, 0u);
}

// The client logs in with its token again when its connection was lost:
// the token serves on the next connection within the grace time, once.
TEST_F(LoginStateBounds, ATokenServesTheNextConnectionWithinTheGraceTime) {
    auto relogin = [this](Socket& s, const std::string& token) {
        return Field(
            s, "ACL.checkuser",
            Ix("ACL.checkuser", {{"InputZH", "30001"}, {"Token", token}, {"LoginType", "2"}}),
            "Token");
    };
    std::string token;
    {
        Socket first(server_->port());
        token = UserToken(first);
        ASSERT_FALSE(token.empty());
    }
    Closed(1);
    clock_.Advance(kUserGraceMs - 1);
    Socket second(server_->port());
    const std::string next = relogin(second, token);
    ASSERT_FALSE(next.empty()) << "taken a tick before the edge";
    EXPECT_TRUE(relogin(second, token).empty()) << "once";
    EXPECT_EQ(server_->login_counts().tokens, 1u);
    {
        Socket third(server_->port());
        EXPECT_EQ(Field(third, "ACL.anonymlogin",
                        Ix("ACL.anonymlogin", {{"Token", next}, {"LoginType", "2"}}), "Token"),
                  "")
            << "a user's token is no guest's";
    }
    Closed(2);
    std::string guest;
    {
        Socket s(server_->port());
        guest = GuestToken(s);
    }
    Closed(3);
    clock_.Advance(kGuestGraceMs);
    Socket late(server_->port());
    EXPECT_EQ(Field(late, "ACL.anonymlogin",
                    Ix("ACL.anonymlogin", {{"Token", guest}, {"LoginType", "2"}}), "Token"),
              "")
        << "a guest's token at its edge";
}

// Serial numbers of the one-key registration go with the connection that
// asked for them; one connection keeps its newest four.
TEST_F(LoginStateBounds, SerialNumbersGoWithTheirConnection) {
    constexpr int kConnections = 50;
    for (int c = 0; c < kConnections; ++c) {
        {
            Socket s(server_->port());
            for (int i = 0; i < 10; ++i) CallNamed(s, "PUL.apply_sn", "[{}]");
            EXPECT_EQ(bindings_->size(), loopback::OneKeyBindings::kPerConnection);
        }
        Closed(c + 1);
    }
    EXPECT_EQ(bindings_->size(), 0u);
    // Those asked for on no connection expire.
    bindings_->Apply();
    clock_.Advance(loopback::OneKeyBindings::kValidMillis);
    EXPECT_EQ(bindings_->size(), 0u);
}

}  // namespace
