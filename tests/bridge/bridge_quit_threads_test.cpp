// Quitting and re-opening the quote session while the engine's completion
// thread delivers its answers and the server pushes: every request is
// answered exactly once (by its answer or by the quit), nothing reaches a
// quit session's call-backs, and the sanitizers see no race or stale
// memory.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "bridge_rig.h"
#include "clock/clock.h"
#include "loopback/push.h"
#include "real_core.h"

namespace {

using bridgetest::AnswerTo;
using bridgetest::ConnectionTo;
using bridgetest::PushReceiver;
using bridgetest::Requester;

bool QuitRunUntil(const std::function<bool()>& done) {
    platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + 20000);
    return done();
}

TEST(BridgeQuitRace, QuitAndReopenWhileAnswersAndPushesArrive) {
    realcore::Core core;
    ASSERT_TRUE(core.StartServer());
    SessionMgr mgr(&core);
    auto bridge = SessionMgrBridge::Create(&mgr);
    ASSERT_TRUE(bridge->Init("3.07"));
    auto requester = std::make_shared<Requester>();
    auto receiver = std::make_shared<PushReceiver>();
    bridge->SetHQNotify(PushNotifyParam(receiver));

    std::atomic<bool> stop{false};
    std::thread pusher([&] {
        loopback::PushMessage message;
        message.type = 105;
        message.payload = {'p', 'u', 's', 'h'};
        while (!stop.load()) {
            core.server->Push(message);
            // Paced, so that the pushes mix with the answers instead of
            // burying them.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    size_t nAccepted = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        auto connection = std::make_shared<Requester>();
        ASSERT_TRUE(bridge->ConnectSession(0, ConnectionTo(connection)));
        ASSERT_TRUE(QuitRunUntil([&] { return !connection->connections.empty(); }));
        for (int i = 0; i < 6; ++i)
            nAccepted +=
                (size_t)bridge->CallKwL("echo", "x" + std::to_string(i), 0, AnswerTo(requester));
        // Let some answers in, then quit with others on their way.
        QuitRunUntil([&] { return requester->answers.size() + 3 >= nAccepted; });
        bridge->HQQuit();
        EXPECT_EQ(0u, bridge->PendingJobs());
        EXPECT_EQ(nAccepted, requester->answers.size());
        const size_t nHeard = connection->connections.size();
        platform::RunLoop::Main().RunDue();
        EXPECT_EQ(nHeard, connection->connections.size()) << "a quit session stays silent";
    }
    stop = true;
    pusher.join();
    platform::RunLoop::Main().RunDue();
    EXPECT_EQ(nAccepted, requester->answers.size()) << "each request answered once";
}

}  // namespace
