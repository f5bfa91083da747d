// The 5X client ("CT_5X") through the engine's public interfaces against
// loopback trading servers started in this process: its trading client and
// the properties it answers for it, the load and heartbeat requests of the
// family, and the choice of a host among several instances by rule, by
// parallel connects and by the load probe (with and without entry-point
// balancing), refused and busy hosts included.
#include "trading_5x_testkit.h"
#include "wait_until.h"

namespace {

using tc5x::Instance;
using tc5x::Result;
using Trading5xClientTest = tc5x::Fixture;

TEST_F(Trading5xClientTest, ConnectsByRuleKeepsAliveAndAnswersForItsTradingClient) {
    Start({{"127.0.0.1", 1, 100}, {"127.0.0.2", 1, 100}}, "", "", true, 2);
    ASSERT_NE(client_->GetTcClient(), nullptr);
    EXPECT_EQ(client_->GetTcCliModel(), engine_->GetTradeModel());

    const Result open = Run("CTAJob_Open");
    ASSERT_EQ(open.type, 0u) << open.code << " " << open.text;
    EXPECT_EQ(open.mode, (DWORD)TASK_DIRECT_CONNECT);
    EXPECT_EQ(BoundAddress(), "127.0.0.2");  // the cluster's default host
    EXPECT_EQ(client_->GetHostID(), 2u);
    EXPECT_EQ(servers_[1]->Count(loopback::kTcLoad), 1u);

    const Result beat = Run("CTAJob_HeartBeat");
    EXPECT_EQ(beat.type, 0u) << beat.text;
    EXPECT_EQ(servers_[1]->Count(loopback::kTcHeartbeat), 1u);

    // The trading client's properties. A password is read like the
    // trading client hands it out: cut to the buffer's size less one and
    // ended with a NUL, the length that of the text; nothing is written
    // past the buffer, nor into a buffer of length 0.
    client_->_set("TXMM", "comm-secret");
    client_->_set("JYMM", "trade-secret");
    const struct {
        const char* name;
        DWORD capacity;
        const char* expected;
    } reads[] = {
        {"TXMM", 64, "comm-secret"},
        {"TXMM", 12, "comm-secret"},
        {"TXMM", 11, "comm-secre"},
        {"JYMM", 5, "trad"},
        {"JYMM", 1, ""},
        {"JYMM", 0, ""},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(std::string(r.name) + " in " + std::to_string(r.capacity));
        char buf[80];
        memset(buf, 'x', sizeof(buf));
        DWORD length = r.capacity;
        client_->_get(r.name, buf, &length);
        EXPECT_EQ(length, strlen(r.expected));
        if (r.capacity > 0) {
            EXPECT_STREQ(buf, r.expected);
        }
        EXPECT_EQ(buf[r.capacity], 'x');
    }
    DWORD value = 0;
    client_->_set("ClientType", (DWORD)99);
    client_->_get("ClientType", &value);
    EXPECT_EQ(value, client_->GetTcClient()->GetClientType());
    EXPECT_NE(value, 99u);
    client_->_set("State", (DWORD)TcStateOnline);
    client_->_get("State", &value);
    EXPECT_EQ(value, (DWORD)TcStateOnline);
    client_->_set("ClientVer", "6.03.2");
    client_->_get("ClientVer", &value);
    EXPECT_EQ(value, client_->GetTcClient()->GetClientVersion());

    EXPECT_EQ(Run("CTAJob_Close").type, 0u);
    EXPECT_TRUE(servers_[1]->server().WaitClosed(1, testsupport::kWaitBoundMillis));
}

TEST_F(Trading5xClientTest, WithoutTradingTheClientStillConnectsAndKeepsItsOwnProperties) {
    Start({{"127.0.0.1", 1, 100}}, "", "", false);
    EXPECT_EQ(client_->GetTcClient(), nullptr);
    EXPECT_EQ(Run("CTAJob_Open").type, 0u);
    // "TXMM" is no property of the base client: nothing is stored.
    client_->_set("TXMM", "comm-secret");
    char buf[32] = "unchanged";
    DWORD length = sizeof(buf);
    client_->_get("TXMM", buf, &length);
    EXPECT_STREQ(buf, "unchanged");
}

// Parallel connects: every host gets the loader request; a busy host is
// refused (10012) and the least loaded of the others is kept.
TEST_F(Trading5xClientTest, ParallelConnectsKeepTheLeastLoadedHost) {
    Start({{"127.0.0.1", 80, 100}, {"127.0.0.2", 5, 100, true}, {"127.0.0.3", 10, 100}},
          "Balance=\"YES\"", "");
    const Result open = Run("CTAJob_Open");
    ASSERT_EQ(open.type, 0u) << open.text;
    EXPECT_EQ(open.mode, (DWORD)TASK_PARALLEL_CONNECT);
    EXPECT_EQ(BoundAddress(), "127.0.0.3") << open.loader;
    EXPECT_EQ(client_->GetHostID(), 3u);
    for (auto& s : servers_) EXPECT_EQ(s->Count(loopback::kTcLoad), 1u);
}

// The load probe over plain sockets: 3000 without entry-point balancing
// (busy bit), 3010 with it (all ones refuse); the host with the best
// figures is connected.
TEST_F(Trading5xClientTest, LoadProbeChoosesAmongInstances) {
    struct Case {
        const char* settings;
        std::vector<Instance> hosts;
        const char* expected;
        uint16_t function;
    } cases[] = {
        {"<Balance UseMT=\"YES\" TimeLimit=\"3000\"/>",
         {{"127.0.0.1", 90, 100}, {"127.0.0.2", 1, 100, true}, {"127.0.0.3", 20, 100}},
         "127.0.0.3",
         loopback::kTcLoad},
        {"<Balance UseMT=\"YES\" ByEPID=\"YES\" TimeLimit=\"3000\"/>",
         {{"127.0.0.1", 1, 100, false, 0xFFFFFFFF}, {"127.0.0.2", 30, 100, false, 10}},
         "127.0.0.2",
         loopback::kTcBranchLoad},
    };
    for (const Case& k : cases) {
        Start(k.hosts, "Balance=\"YES\"", k.settings);
        const Result open = Run("CTAJob_Open");
        ASSERT_EQ(open.type, 0u) << open.text;
        EXPECT_EQ(open.mode, (DWORD)TASK_FIND_FASTEST);
        EXPECT_EQ(BoundAddress(), k.expected) << k.settings << " " << open.loader;
        uint64_t probes = 0;
        for (auto& s : servers_) probes += s->Count(k.function);
        EXPECT_GE(probes, k.hosts.size()) << k.settings;
        Stop();
    }
}

}  // namespace
