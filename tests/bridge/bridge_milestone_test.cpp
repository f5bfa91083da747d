// The bridge end to end on the main run loop: the real engine session
// manager and engine against the loopback server's INET side on 127.0.0.1.
// The quote session connects, answers a named-service call and a redirect,
// receives pushes, loses its connection and reconnects; the second quote
// session is kicked out.
#include <gtest/gtest.h>

#include "bridge_rig.h"
#include "clock/clock.h"
#include "loopback/push.h"
#include "real_core.h"
#include "zavsession.h"

namespace {

using bridgetest::AnswerTo;
using bridgetest::ConnectionTo;
using bridgetest::PushReceiver;
using bridgetest::Requester;
using platform::Value;

class BridgeMilestone : public ::testing::Test {
protected:
    void SetUp() override {
        core.server->AddRedirect(4650, loopback::OpenAccess(), [](const loopback::RedirectCall& c) {
            loopback::ServiceResult r;
            loopback::Bytes body = {0x00, 0x01, 0x02};
            body.insert(body.end(), c.body.begin(), c.body.end());
            r.fragments.push_back(loopback::Fragment{{}, body});
            return r;
        });
        ASSERT_TRUE(core.StartServer());
        ASSERT_TRUE(bridge->Init("3.07"));
    }
    void TearDown() override {
        bridge->HQQuit();
        bridge->HQ2Quit();
        platform::RunLoop::Main().RunDue();
    }
    // Runs the main loop until the condition holds, 20 s at most.
    bool RunUntil(const std::function<bool()>& done) {
        platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + 20000);
        return done();
    }

    realcore::Core core;
    SessionMgr mgr{&core};
    std::shared_ptr<SessionMgrBridge> bridge = SessionMgrBridge::Create(&mgr);
    std::shared_ptr<Requester> connection = std::make_shared<Requester>();
    std::shared_ptr<Requester> requester = std::make_shared<Requester>();
};

TEST_F(BridgeMilestone, QuoteSessionAnswersPushesAndSurvivesADroppedConnection) {
    ASSERT_TRUE(bridge->ConnectSession(0, ConnectionTo(connection)));
    ASSERT_TRUE(RunUntil([&] { return !connection->connections.empty(); }));
    ASSERT_TRUE(connection->connections[0].IsNull()) << connection->connections[0].Description();
    EXPECT_EQ(1, mgr.HasLoggedIn(0)) << "logged in as the guest";

    // A named-service call (its body in GBK) and a redirect.
    const std::thread::id mainThread = std::this_thread::get_id();
    ASSERT_EQ(1, bridge->CallKwLGBK("echo", "行情", 0, AnswerTo(requester, Value("kwl"))));
    ASSERT_EQ(1, bridge->CallRedirectJob(4650, 1, 0, platform::Data{'r', 'q'}, 0,
                                         AnswerTo(requester, Value("redirect"))));
    ASSERT_TRUE(RunUntil([&] { return requester->answers.size() == 2; }));
    EXPECT_EQ(mainThread, std::this_thread::get_id());
    EXPECT_EQ(0u, bridge->PendingJobs());
    for (size_t i = 0; i < 2; ++i) {
        const Value& a = requester->answers[i];
        SCOPED_TRACE(a.Description());
        EXPECT_EQ(0, a["ERR_TYPE"].IntValue());
        EXPECT_EQ(0, a["ERR_CODE"].IntValue());
        EXPECT_EQ("未知错误", a["ERR_INFO"].String());
        if (requester->params[i].String() == "kwl") {
            EXPECT_EQ("行情", a["KEY_DATA"].String());
        } else {
            EXPECT_EQ((platform::Data{0, 1, 2, 'r', 'q'}), a["KEY_DATA"].Bytes());
        }
    }

    // Pushes of a message (103) and of named-service data (105).
    auto receiver = std::make_shared<PushReceiver>();
    bridge->SetHQNotify(PushNotifyParam(receiver, Value("hq")));
    loopback::PushMessage message;
    message.type = 103;
    message.payload = loopback::MessagePayload("hello");
    core.server->Push(message);
    loopback::PushMessage kwl;
    kwl.type = 105;
    const std::string data = "\xD0\xD0\xC7\xE9:42";  // 行情:42, no terminator
    kwl.payload.assign(data.begin(), data.end());
    core.server->Push(kwl);
    ASSERT_TRUE(RunUntil([&] { return receiver->pushes.size() == 2; }));
    EXPECT_EQ(103, receiver->pushes[0]["PUSH_TYPE"].IntValue());
    EXPECT_EQ("", receiver->pushes[0]["PUSH_DATA"].String());  // a message carries no data
    EXPECT_EQ(105, receiver->pushes[1]["PUSH_TYPE"].IntValue());
    EXPECT_EQ("行情:42", receiver->pushes[1]["PUSH_DATA"].String()) << "the last byte is kept";
    EXPECT_EQ("hq", receiver->params[1].String());

    // The server drops the connection and turns new ones away: the
    // session's reconnects fail and the call-back hears the error text.
    core.server->server().SetFault(loopback::Fault::kCloseOnAccept);
    core.server->server().EndAll();
    ASSERT_TRUE(RunUntil([&] { return connection->connections.size() >= 2; }));
    EXPECT_TRUE(connection->connections[1].IsString()) << connection->connections[1].Description();
    EXPECT_FALSE(connection->connections[1].String().empty());
    // The server takes connections again: activated, the session reconnects.
    // Once the session has given up (dormant) and the server takes
    // connections again, activation reconnects it.
    ASSERT_TRUE(RunUntil([&] { return mgr.GetSession(0)->GetState() == SS_DORMANT; }));
    core.server->server().SetFault(loopback::Fault::kNone);
    bridge->ActivationSession(0);
    ASSERT_TRUE(RunUntil([&] { return connection->connections.size() >= 3; }))
        << connection->connections.back().Description();
    EXPECT_TRUE(connection->connections.back().IsNull());
    // And the session serves again.
    ASSERT_EQ(1, bridge->CallKwL("echo", "again", 0, AnswerTo(requester)));
    ASSERT_TRUE(RunUntil([&] { return requester->answers.size() == 3; }));
    EXPECT_EQ("again", requester->answers[2]["KEY_DATA"].String());
}

TEST_F(BridgeMilestone, TheSecondQuoteSessionHearsItsKickOut) {
    ASSERT_TRUE(bridge->ConnectSession(1, ConnectionTo(connection), "200"));
    ASSERT_TRUE(RunUntil([&] { return !connection->connections.empty(); }));
    ASSERT_TRUE(connection->connections[0].IsNull()) << connection->connections[0].Description();
    loopback::PushMessage kick;
    kick.type = 102;
    const uint8_t address[16] = {127, 0, 0, 1};
    kick.payload = loopback::KickOutPayload("ap7", address, 0);
    core.server->Push(kick);
    ASSERT_TRUE(RunUntil([&] {
        for (const Value& v : connection->connections)
            if (v.String() == "E_PKickout") return true;
        return false;
    }));
}

TEST_F(BridgeMilestone, QuitWhilePendingAnswersOnceAndTheTypeOpensAfresh) {
    core.server->server().SetAnswerDelay(300);
    ASSERT_TRUE(bridge->ConnectSession(0, ConnectionTo(connection)));
    ASSERT_TRUE(RunUntil([&] { return !connection->connections.empty(); }));
    ASSERT_EQ(1, bridge->CallKwL("echo", "slow", 0, AnswerTo(requester)));
    bridge->HQQuit();
    ASSERT_EQ(1u, requester->answers.size());
    EXPECT_EQ(100, requester->answers[0]["ERR_TYPE"].IntValue());
    core.server->server().SetAnswerDelay(0);

    auto again = std::make_shared<Requester>();
    ASSERT_TRUE(bridge->ConnectSession(0, ConnectionTo(again)));
    ASSERT_TRUE(RunUntil([&] { return !again->connections.empty(); }));
    ASSERT_EQ(1, bridge->CallKwL("echo", "fresh", 0, AnswerTo(requester)));
    ASSERT_TRUE(RunUntil([&] { return requester->answers.size() == 2; }));
    EXPECT_EQ("fresh", requester->answers[1]["KEY_DATA"].String());
    EXPECT_EQ(1u, connection->connections.size()) << "the old call-back hears nothing more";
}

TEST_F(BridgeMilestone, ARequestCutOffByADisconnectIsAnsweredOnce) {
    ASSERT_TRUE(bridge->ConnectSession(0, ConnectionTo(connection)));
    ASSERT_TRUE(RunUntil([&] { return !connection->connections.empty(); }));
    core.server->server().SetAnswerDelay(500);
    ASSERT_EQ(1, bridge->CallKwL("echo", "cut", 0, AnswerTo(requester)));
    bridge->DisConnectSession(0);
    ASSERT_TRUE(RunUntil([&] { return !requester->answers.empty(); }));
    EXPECT_NE(0, requester->answers[0]["ERR_TYPE"].IntValue())
        << requester->answers[0].Description();
    EXPECT_EQ(0u, bridge->PendingJobs());
}

}  // namespace
