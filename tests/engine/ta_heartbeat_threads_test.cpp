// Peer heartbeats and zombie removal: the rules at their exact edges, and a
// connected peer on a clock the test moves (heartbeat at 30.0 s and not at
// 29.9 s, one heartbeat job at a time, the mark cleared by an answer, by a
// lost answer's time-out and by a heartbeat that could not be built, the
// zombie closed at 64000 ms and not at 63999 ms after the last byte received,
// however many heartbeats went out unanswered meanwhile), all on monotonic
// time whatever the wall clock does.
#include <gtest/gtest.h>

#include "clock/clock.h"
#include "ta_connect_kit.h"

using namespace connectkit;

namespace {

TEST(TAHeartBeatRules, EdgesOfHeartBeatAndZombie) {
    TAENGINESETTINGS s;
    memset(&s, 0, sizeof(s));
    s.nHeartBeatTimeSpan = 30;
    s.bOnIdle = 1;
    const INT64 t0 = 1700000000000LL;
    // idleMs: since the last byte either way; silentMs: since the last byte
    // received (never less than idleMs).
    const struct {
        BYTE onIdle, justNoQueue, inetDebug;
        INT64 idleMs, silentMs, sinceHeartBeatSec;
        LONG outstanding;
        BOOL due, zombie;
    } kCases[] = {
        {1, 0, 0, 29900, 29900, 100, 0, FALSE, FALSE},
        {1, 0, 0, 30000, 30000, 0, 0, TRUE, FALSE},
        {1, 1, 0, 30000, 30000, 0, 1, FALSE, FALSE},  // a request waits for its answer
        {1, 1, 0, 30000, 30000, 0, 0, TRUE, FALSE},
        {1, 0, 0, 63999, 63999, 0, 0, TRUE, FALSE},
        {1, 0, 0, 64000, 64000, 0, 0, TRUE, TRUE},
        // Heartbeats went out unanswered: sending does not keep a peer alive.
        {1, 0, 0, 4000, 63999, 0, 0, FALSE, FALSE},
        {1, 0, 0, 4000, 64000, 0, 0, FALSE, TRUE},
        {1, 0, 1, 900000, 900000, 0, 0, TRUE, FALSE},  // never a zombie while debugging
        {0, 0, 0, 100, 100, 30, 0, TRUE, FALSE},       // heartbeats by time, whatever the traffic
        {0, 0, 0, 40000, 40000, 29, 0, FALSE, FALSE},
    };
    for (const auto& c : kCases) {
        s.bOnIdle = c.onIdle;
        s.bJustNoQueue = c.justNoQueue;
        s.bInetDebug = c.inetDebug;
        BOOL bDue = 2, bZombie = 2;
        TAHeartBeatRules(s, 1, t0, t0 - c.idleMs, t0 - c.silentMs, t0 / 1000 - c.sinceHeartBeatSec,
                         c.outstanding, &bDue, &bZombie);
        EXPECT_EQ(bDue, c.due) << c.idleMs << " " << c.sinceHeartBeatSec;
        EXPECT_EQ(bZombie, c.zombie) << c.silentMs;
    }
}

class TAHeartBeatTest : public testing::Test {
protected:
    void Start(bool answerHeartBeat) {
        host = std::make_unique<Host>("127.0.0.1", "10 100 50", 0, answerHeartBeat);
        ASSERT_TRUE(host->started);
        engine = std::make_unique<Engine>(EngineConfig({{"127.0.0.1", host->server.port()}}, false,
                                                       "<HeartBeat TimeSpan=\"30\"/>"));
        ASSERT_TRUE(engine->started);
        client = engine->NewClient();
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(ConnectDirect(*engine, client));
        CSkepPeer* p = client->GetPeer(nullptr);
        peer = dynamic_cast<CTAPeer*>(p);
        ASSERT_NE(peer, nullptr);
    }
    void TearDown() override {
        CTestClient::s_nNoHeartBeatRequest = 0;
        if (peer != nullptr) peer->Release();
        if (client != nullptr) client->Release();
        engine.reset();
        host.reset();
    }
    // Moves the clock to nMillis after the peer's last activity.
    void SilentFor(INT64 nMillis) {
        clock.Advance(peer->GetLastActivity() + nMillis - clock.MonotonicMillis());
    }
    // Waits until the peer has counted the send that just reached the
    // server: it lands on the I/O thread after the bytes are out, and a
    // clock moved before that would stamp the send later than it went.
    bool SendCounted() {
        const INT64 tmNow = clock.MonotonicMillis();
        return WaitUntil([&] { return peer->GetLastActivity() == tmNow; });
    }
    // 63999 ms after the last byte received the peer stays; at 64000 ms it
    // is closed and the close notice takes the client back to not connected.
    void ExpectZombieEdge() {
        const INT64 tmHeard = peer->GetLastReceive();
        clock.Advance(tmHeard + 63999 - clock.MonotonicMillis());
        peer->OnHeartBeatTimer();
        EXPECT_EQ(peer->GetState(), (DWORD)SKEP_PEER_CONNECTED);
        clock.Advance(1);
        peer->OnHeartBeatTimer();
        EXPECT_NE(peer->GetState(), (DWORD)SKEP_PEER_CONNECTED);
        EXPECT_TRUE(host->server.WaitClosed(1, testsupport::kWaitBoundMillis));
        CTAOriginJob* pClosed = CompletedOf(*engine, "CTAJob_Closed");
        ASSERT_NE(pClosed, nullptr);
        pClosed->Release();
        EXPECT_EQ(client->GetConnState(), (DWORD)TACLIENT_IDLE);
    }
    uint64_t HeartBeatsAtServer() const { return host->server.requests() - 1; }  // less the loader

    clib::ManualClock clock;
    clib::ScopedClock scoped{&clock};
    std::unique_ptr<Host> host;
    std::unique_ptr<Engine> engine;
    CTAClient* client = nullptr;
    CTAPeer* peer = nullptr;
};

TEST_F(TAHeartBeatTest, HeartBeatAtThirtySecondsOneAtATime) {
    Start(true);
    const int nAnswers = CTestClient::s_nHeartBeatAnswers.load();
    SilentFor(29900);
    peer->OnHeartBeatTimer();
    EXPECT_EQ(peer->GetHeartBeatInFlight(), 0);
    EXPECT_EQ(HeartBeatsAtServer(), 0u);
    SilentFor(30000);
    peer->OnHeartBeatTimer();
    peer->OnHeartBeatTimer();
    EXPECT_EQ(peer->GetLastHeartBeat(), clock.MonotonicMillis() / 1000);
    ASSERT_TRUE(host->server.WaitRequests(2, testsupport::kWaitBoundMillis));
    EXPECT_TRUE(WaitUntil([&] { return peer->GetHeartBeatInFlight() == 0; }));
    EXPECT_EQ(HeartBeatsAtServer(), 1u);
    // The client hears the answer on the I/O thread, after the peer has
    // cleared its mark.
    EXPECT_TRUE(WaitUntil([&] { return CTestClient::s_nHeartBeatAnswers.load() >= nAnswers + 1; }));
    EXPECT_EQ(CTestClient::s_nHeartBeatAnswers.load(), nAnswers + 1);
    EXPECT_EQ(client->GetConnState(), (DWORD)TACLIENT_CONNECTED);
}

// A heartbeat whose answer never comes ends by its time-out, and the next
// heartbeat goes out.
TEST_F(TAHeartBeatTest, LostAnswerDoesNotStopHeartBeats) {
    Start(false);
    SilentFor(30000);
    peer->OnHeartBeatTimer();
    ASSERT_TRUE(host->server.WaitRequests(2, testsupport::kWaitBoundMillis));
    ASSERT_TRUE(SendCounted());
    EXPECT_EQ(peer->GetHeartBeatInFlight(), 1);
    clock.Advance(16000);  // past the job time-out (15000)
    EXPECT_TRUE(WaitUntil([&] { return peer->GetHeartBeatInFlight() == 0; }));
    SilentFor(30000);
    peer->OnHeartBeatTimer();
    EXPECT_TRUE(host->server.WaitRequests(3, testsupport::kWaitBoundMillis));
}

// A heartbeat that cannot be built clears the mark, and a peer silent for
// 64000 ms is closed while one silent for 63999 ms stays.
TEST_F(TAHeartBeatTest, UnbuiltHeartBeatAndZombieEdge) {
    Start(true);
    CTestClient::s_nNoHeartBeatRequest = 1;
    SilentFor(30000);
    peer->OnHeartBeatTimer();
    EXPECT_TRUE(WaitUntil([&] { return peer->GetHeartBeatInFlight() == 0; }));
    EXPECT_EQ(HeartBeatsAtServer(), 0u);
    ExpectZombieEdge();
}

// A server that keeps the connection open and answers nothing: the
// heartbeats sent at 30 s and 60 s do not keep it alive, and the peer is
// closed 64000 ms after the last byte it received, not a millisecond before.
TEST_F(TAHeartBeatTest, UnansweredHeartBeatsDoNotHoldOffTheZombieRule) {
    Start(false);
    const INT64 tmHeard = peer->GetLastReceive();
    ASSERT_EQ(tmHeard, peer->GetLastActivity());
    auto at = [&](INT64 nMillis) { clock.Advance(tmHeard + nMillis - clock.MonotonicMillis()); };
    for (INT64 nSent : {30000, 60000}) {
        SCOPED_TRACE(nSent);
        at(nSent);
        peer->OnHeartBeatTimer();
        ASSERT_TRUE(host->server.WaitRequests(nSent / 30000 + 1, testsupport::kWaitBoundMillis));
        // The heartbeat went out at this instant and counts as activity.
        ASSERT_TRUE(SendCounted());
        EXPECT_EQ(peer->GetLastReceive(), tmHeard);
        if (nSent == 30000) {
            at(46000);  // past the first job's time-out: the next heartbeat may go
            ASSERT_TRUE(WaitUntil([&] { return peer->GetHeartBeatInFlight() == 0; }));
        }
    }
    ExpectZombieEdge();
}

// The wall clock set ten minutes on (by the user or a time service) is no
// silence: a live peer is neither closed as a zombie nor sent a heartbeat,
// and with the wall clock then set an hour back the zombie rule still ends
// a silent peer at its edge. A link dropped on such a jump loses the
// requests in flight on it.
TEST_F(TAHeartBeatTest, SettingTheWallClockIsNoSilence) {
    Start(true);
    clock.SetWall(clock.WallMillis() + 10 * 60 * 1000);
    peer->OnHeartBeatTimer();
    EXPECT_EQ(peer->GetState(), (DWORD)SKEP_PEER_CONNECTED);
    EXPECT_EQ(peer->GetHeartBeatInFlight(), 0);
    EXPECT_EQ(HeartBeatsAtServer(), 0u);
    clock.SetWall(clock.WallMillis() - 70 * 60 * 1000);
    CTestClient::s_nNoHeartBeatRequest = 1;
    ExpectZombieEdge();
}

}  // namespace
