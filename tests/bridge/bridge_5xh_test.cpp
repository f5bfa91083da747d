// The 5X-over-HTTP trade session through the bridge against the loopback
// server: it opens with the touch and the shake before any trade call, a
// server key signed by the trusted root opens it without any allowance, and
// a server key the engine cannot trust fails the connection.
#include <gtest/gtest.h>

#include <atomic>

#include "bridge_rig.h"
#include "clock/clock.h"
#include "real_core.h"

namespace {

using bridgetest::AnswerTo;
using bridgetest::ConnectionTo;
using bridgetest::Requester;

bool RunUntil(const std::function<bool()>& done) {
    platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + 20000);
    return done();
}

struct Trade5xh {
    explicit Trade5xh(const std::string& settings, const std::string& certRoot,
                      realcore::TradeKey tradeKey = realcore::TradeKey::kUnsigned)
        : core(settings, certRoot, tradeKey) {
        core.server5x->AddTrade(302, loopback::OpenAccess(), [this](const loopback::TradeCall& c) {
            ++trades;
            loopback::TradeResult r;
            r.text = "echo;" + c.text;
            return r;
        });
    }
    ~Trade5xh() {
        bridge->JYQuit(3);
        platform::RunLoop::Main().RunDue();
    }
    std::atomic<int> trades{0};
    realcore::Core core;
    SessionMgr mgr{&core};
    std::shared_ptr<SessionMgrBridge> bridge = SessionMgrBridge::Create(&mgr);
    std::shared_ptr<Requester> connection = std::make_shared<Requester>();
    std::shared_ptr<Requester> requester = std::make_shared<Requester>();
};

TEST(Bridge5xh, TheSessionTouchesAndShakesBeforeItsFirstTradeCall) {
    // No root certificate of the session's name, unsigned servers allowed.
    Trade5xh t("<Security AllowUnsignedServer=\"YES\"/>", "nocerts/");
    ASSERT_TRUE(t.core.StartServer());
    ASSERT_TRUE(t.bridge->Init("3.07"));
    ASSERT_TRUE(t.bridge->ConnectSession(3, ConnectionTo(t.connection), "102"));
    ASSERT_TRUE(RunUntil([&] { return !t.connection->connections.empty(); }));
    ASSERT_TRUE(t.connection->connections[0].IsNull())
        << t.connection->connections[0].Description();
    // The load request, the touch and the shake went out before the session
    // said it was up.
    EXPECT_EQ(3u, t.core.server5x->requests());
    ASSERT_EQ(1, t.bridge->Call5xHCheck(302, "acct=1", 3, AnswerTo(t.requester)));
    ASSERT_TRUE(RunUntil([&] { return !t.requester->answers.empty(); }));
    const platform::Value& a = t.requester->answers[0];
    EXPECT_EQ(0, a["ERR_TYPE"].IntValue()) << a.Description();
    EXPECT_NE(std::string::npos, a["KEY_DATA"].String().find("acct=1")) << a.Description();
}

TEST(Bridge5xh, AServerKeyTheEngineCannotTrustFailsTheConnection) {
    // The default: unsigned servers are not allowed.
    Trade5xh t("", "nocerts/");
    ASSERT_TRUE(t.core.StartServer());
    ASSERT_TRUE(t.bridge->Init("3.07"));
    ASSERT_TRUE(t.bridge->ConnectSession(3, ConnectionTo(t.connection), "102"));
    ASSERT_TRUE(RunUntil([&] { return !t.connection->connections.empty(); }));
    EXPECT_EQ("错误的服务器。", t.connection->connections[0].String())
        << t.connection->connections[0].Description();
    // The load request and the touch went out, the shake did not.
    EXPECT_EQ(2u, t.core.server5x->requests());
    EXPECT_EQ(0, t.trades.load());
}

TEST(Bridge5xh, TheServerKeyIsCheckedAgainstTheRootCertificateOfTheSessionsName) {
    // The root certificate "ZAV.pfx" is shipped and unsigned servers are not
    // allowed: only a key signed by that root opens the session.
    const struct {
        realcore::TradeKey key;
        bool opens;
    } cases[] = {
        {realcore::TradeKey::kSigned, true},
        {realcore::TradeKey::kMissigned, false},
        {realcore::TradeKey::kUnsigned, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        Trade5xh t("", "srv/", c.key);
        ASSERT_TRUE(t.core.StartServer());
        ASSERT_TRUE(t.bridge->Init("3.07"));
        ASSERT_TRUE(t.bridge->ConnectSession(3, ConnectionTo(t.connection), "102"));
        ASSERT_TRUE(RunUntil([&] { return !t.connection->connections.empty(); }));
        const platform::Value& answer = t.connection->connections[0];
        if (!c.opens) {
            EXPECT_EQ("错误的服务器。", answer.String()) << answer.Description();
            EXPECT_EQ(2u, t.core.server5x->requests());
            continue;
        }
        ASSERT_TRUE(answer.IsNull()) << answer.Description();
        ASSERT_EQ(1, t.bridge->Call5xHCheck(302, "acct=1", 3, AnswerTo(t.requester)));
        ASSERT_TRUE(RunUntil([&] { return !t.requester->answers.empty(); }));
        EXPECT_EQ(1, t.trades.load());
    }
}

}  // namespace
