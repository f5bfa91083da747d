// PLEX sockets against loopback peers: the model's start and stop, blocking
// connect, send and receive with their minimum and capacity rules, time-outs
// and cancels that must not leave an operation running on the caller's
// buffer, and a shutdown while callers are blocked.
#include <gtest/gtest.h>

#include <netinet/in.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loopback_peer.h"
#include "plexsock.h"
#include "rsmanager.h"
#include "safevcrt.h"
#include "sockapi.h"
#include "wait_until.h"

using testpeer::LoopbackPeer;
using testpeer::Mode;

namespace {

std::mutex g_reports_mu;
std::vector<std::string> g_reports;

void CollectReport(LPCSTR lpszText) {
    std::lock_guard<std::mutex> lock(g_reports_mu);
    g_reports.emplace_back(lpszText);
}

std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++) s[i] = static_cast<char>((i * 29 + i / 977) & 0xFF);
    return s;
}

// Waits (bounded) until the model counts n operations pending.
::testing::AssertionResult WaitPendingIO(CPlexSockModel& model, LONG n) {
    return testsupport::WaitUntil([&] { return model.GetPendingIO() == n; })
           << " (pending: " << model.GetPendingIO() << ", wanted " << n << ")";
}

class PlexSock : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(model_.Startup()); }
    void TearDown() override { model_.Shutdown(); }

    CSysRSManager rs_{nullptr};
    CPlexSockModel model_{&rs_, 1};
};

TEST(PlexSockModel, StartsAtMost32ThreadsOnce) {
    CSysRSManager rs(nullptr);
    CPlexSockModel model(&rs, 40);
    EXPECT_EQ(model.GetThreadCount(), 32u);
    EXPECT_FALSE(model.IsRunning());
    ASSERT_TRUE(model.Startup());
    EXPECT_TRUE(model.IsRunning());
    EXPECT_EQ(model.GetRunningThreads(), 32);
    EXPECT_NE(model.GetPort(), nullptr);

    // A second start is refused and reported.
    DEBUGOUTPUTOBSERVER previous = SetDebugOutputObserver(&CollectReport);
    EXPECT_FALSE(model.Startup());
    SetDebugOutputObserver(previous);
    {
        std::lock_guard<std::mutex> lock(g_reports_mu);
        ASSERT_EQ(g_reports.size(), 1u);
        EXPECT_NE(g_reports[0].find("m_hSockIOCP==NULL"), std::string::npos);
        g_reports.clear();
    }
    model.Shutdown();
    EXPECT_FALSE(model.IsRunning());
    EXPECT_EQ(model.GetRunningThreads(), 0);
    EXPECT_EQ(model.GetPort(), nullptr);
}

TEST(PlexSockModel, CallsBeforeStartup) {
    CPlexSockModel model(nullptr, 1);
    CPlexSock sock(&model, 0, FALSE);
    char buf[8];
    EXPECT_EQ(sock.Connect("127.0.0.1", 80), -SOCKERR_NOT_RUNNING);
    EXPECT_EQ(sock.Send("x", 1), -SOCKERR_NOT_RUNNING);
    EXPECT_EQ(sock.Recv(buf, 1, sizeof(buf)), -SOCKERR_NOT_RUNNING);
    EXPECT_FALSE(sock.IsValid());
    // A model without an owner runs its threads itself.
    ASSERT_TRUE(model.Startup());
    LoopbackPeer peer(Mode::Echo);
    EXPECT_EQ(sock.Connect("127.0.0.1", peer.port()), 0);
    EXPECT_EQ(sock.Send("ab", 2), 2);
    EXPECT_EQ(sock.Recv(buf, 2, sizeof(buf)), 2);
    model.Shutdown();
    EXPECT_EQ(sock.Send("x", 1), -SOCKERR_NOT_RUNNING);
}

TEST_F(PlexSock, EchoWithMinimumAndCapacity) {
    LoopbackPeer peer(Mode::Echo);
    CPlexSock sock(&model_, 0, FALSE);
    ASSERT_EQ(sock.Connect("127.0.0.1", peer.port()), 0);
    EXPECT_TRUE(sock.IsValid());

    const std::string msg = Pattern(3000);
    ASSERT_EQ(sock.Send(msg.data(), (DWORD)msg.size()), (LONG)msg.size());
    std::string got;
    while (got.size() < msg.size()) {
        char buf[4096];
        const LONG n = sock.Recv(buf, 10, sizeof(buf));
        ASSERT_GE(n, 10);
        got.append(buf, (size_t)n);
    }
    EXPECT_EQ(got, msg);
}

TEST_F(PlexSock, MinimumAboveCapacityWaitsForCapacity) {
    LoopbackPeer peer(Mode::Echo);
    CPlexSock sock(&model_, 0, FALSE);
    ASSERT_EQ(sock.Connect("127.0.0.1", peer.port()), 0);
    const std::string msg = Pattern(60);

    char buf[50];
    LONG result = 0;
    std::thread reader([&] { result = sock.Recv(buf, 100, sizeof(buf)); });
    // The bytes come in two pieces; the receive goes on after the first.
    ASSERT_EQ(sock.Send(msg.data(), 30), 30);
    ASSERT_TRUE(peer.WaitReceived(30));
    ASSERT_EQ(sock.Send(msg.data() + 30, 30), 30);
    reader.join();
    ASSERT_EQ(result, 50);
    EXPECT_EQ(std::string(buf, 50), msg.substr(0, 50));
}

TEST_F(PlexSock, ReceiveTakenOverByTheModelKeepsItsBytes) {
    LoopbackPeer peer(Mode::Echo);
    CPlexSock sock(&model_, 0, FALSE);
    ASSERT_EQ(sock.Connect("127.0.0.1", peer.port()), 0);
    const std::string msg = Pattern(10);
    // Three bytes are on their way when the receive starts; the call takes
    // them on its own thread, then hands the wait for the rest to the model.
    ASSERT_EQ(sock.Send(msg.data(), 3), 3);
    ASSERT_TRUE(peer.WaitReceived(3));
    char buf[64];
    LONG result = 0;
    std::thread reader([&] { result = sock.Recv(buf, 10, sizeof(buf)); });
    ASSERT_TRUE(WaitPendingIO(model_, 1));
    ASSERT_EQ(sock.Send(msg.data() + 3, 7), 7);
    reader.join();
    ASSERT_EQ(result, 10);
    EXPECT_EQ(std::string(buf, 10), msg);
}

TEST_F(PlexSock, ShutdownWinsOverBytesAlreadyThere) {
    LoopbackPeer peer(Mode::Echo);
    CPlexSock sock(&model_, 0, FALSE);
    ASSERT_EQ(sock.Connect("127.0.0.1", peer.port()), 0);
    ASSERT_EQ(sock.Send("hello", 5), 5);
    char buf[64];
    // The echo arrives whole; one byte is taken, four stay in the socket.
    ASSERT_EQ(sock.Recv(buf, 1, 1), 1);
    sock.Shutdown();
    EXPECT_EQ(sock.Recv(buf, 1, sizeof(buf)), -SOCKERR_CANCELLED);
    EXPECT_EQ(sock.Send("x", 1), -SOCKERR_INVALID_HANDLE);
    EXPECT_FALSE(sock.IsValid());
    EXPECT_EQ(model_.GetPendingIO(), 0);
}

TEST_F(PlexSock, PeerClosingEarlyEndsTheReceive) {
    LoopbackPeer peer(Mode::SendThenClose, "abc");
    CPlexSock sock(&model_, 0, FALSE);
    ASSERT_EQ(sock.Connect("127.0.0.1", peer.port()), 0);
    char buf[4096];
    EXPECT_EQ(sock.Recv(buf, 10, sizeof(buf)), 3);
    EXPECT_EQ(std::string(buf, 3), "abc");
    EXPECT_EQ(sock.Recv(buf, 10, sizeof(buf)), 0);
}

TEST_F(PlexSock, LargeSendGoesOutInPieces) {
    LoopbackPeer peer(Mode::Silent);
    peer.Pause();
    CPlexSock sock(&model_, 0, FALSE);
    sock.SetSendTimeout(60);
    ASSERT_EQ(sock.Connect("127.0.0.1", peer.port()), 0);
    const std::string data = Pattern(16 << 20);
    LONG result = 0;
    std::thread sender([&] { result = sock.Send(data.data(), (DWORD)data.size()); });
    // The system takes a part; the rest waits until the peer reads.
    EXPECT_TRUE(WaitPendingIO(model_, 1));
    peer.Resume();
    sender.join();
    EXPECT_EQ(result, (LONG)data.size());
    ASSERT_TRUE(peer.WaitReceived(data.size(), std::chrono::seconds(30)));
    EXPECT_TRUE(peer.received_bytes() == data);
}

TEST_F(PlexSock, ConnectFailures) {
    CPlexSock sock(&model_, 0, FALSE);
    sockaddr_in refused = LoopbackPeer::RefusedAddress();
    EXPECT_EQ(sock.Connect("127.0.0.1", ntohs(refused.sin_port)), -ECONNREFUSED);
    EXPECT_EQ(sock.Connect("", 80), -SOCKERR_HOST_UNRESOLVED);
    EXPECT_EQ(model_.GetPendingIO(), 0);
}

TEST_F(PlexSock, TimeoutEndsTheOperationBeforeReturning) {
    LoopbackPeer peer(Mode::Silent);
    CPlexSock sock(&model_, 0, FALSE);
    ASSERT_EQ(sock.Connect("127.0.0.1", peer.port()), 0);
    ASSERT_TRUE(peer.WaitAccepted(1));
    sock.SetRecvTimeout(1);
    char buf[64];
    EXPECT_EQ(sock.Recv(buf, 1, sizeof(buf)), -SOCKERR_TIMEOUT);
    // Nothing is left pending on buf, and the connection is gone.
    EXPECT_EQ(model_.GetPendingIO(), 0);
    EXPECT_FALSE(sock.IsValid());
    EXPECT_TRUE(peer.WaitAllClosed());
    EXPECT_EQ(sock.Recv(buf, 1, sizeof(buf)), -SOCKERR_INVALID_HANDLE);
}

TEST_F(PlexSock, ShutdownCancelsABlockedReceive) {
    LoopbackPeer peer(Mode::Silent);
    CPlexSock sock(&model_, 0, FALSE);
    sock.SetRecvTimeout(0xFFFFFFFF);
    ASSERT_EQ(sock.Connect("127.0.0.1", peer.port()), 0);
    char buf[64];
    LONG result = 0;
    std::thread reader([&] { result = sock.Recv(buf, 1, sizeof(buf)); });
    ASSERT_TRUE(WaitPendingIO(model_, 1));
    sock.Shutdown();
    reader.join();
    EXPECT_EQ(result, -SOCKERR_CANCELLED);
    EXPECT_EQ(model_.GetPendingIO(), 0);
}

TEST_F(PlexSock, ManySocketsAtOnce) {
    LoopbackPeer peer(Mode::Echo);
    const int kSocks = 16;
    std::vector<std::thread> threads;
    std::atomic<int> ok{0};
    for (int i = 0; i < kSocks; i++) {
        threads.emplace_back([&, i] {
            CPlexSock sock(&model_, (DWORD)i, FALSE);
            if (sock.Connect("127.0.0.1", peer.port()) != 0) return;
            const std::string msg = Pattern(1000 + (size_t)i * 100);
            for (int round = 0; round < 10; round++) {
                if (sock.Send(msg.data(), (DWORD)msg.size()) != (LONG)msg.size()) return;
                std::string got(msg.size(), '\0');
                size_t have = 0;
                while (have < msg.size()) {
                    const LONG n = sock.Recv(&got[have], (DWORD)(msg.size() - have),
                                             (DWORD)(msg.size() - have));
                    if (n <= 0) return;
                    have += (size_t)n;
                }
                if (got != msg) return;
            }
            ok++;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(ok.load(), kSocks);
}

TEST(PlexSockModel, ShutdownWithCallersBlocked) {
    LoopbackPeer peer(Mode::Silent);
    CSysRSManager rs(nullptr);
    CPlexSockModel model(&rs, 2);
    ASSERT_TRUE(model.Startup());
    const int kSocks = 4;
    std::vector<std::unique_ptr<CPlexSock>> socks;
    for (int i = 0; i < kSocks; i++) {
        socks.push_back(std::make_unique<CPlexSock>(&model, 0, FALSE));
        socks.back()->SetRecvTimeout(0xFFFFFFFF);
        ASSERT_EQ(socks.back()->Connect("127.0.0.1", peer.port()), 0);
    }
    std::vector<LONG> results(kSocks, 1);
    std::vector<std::thread> threads;
    std::vector<std::array<char, 32>> bufs(kSocks);
    for (int i = 0; i < kSocks; i++) {
        threads.emplace_back([&, i] { results[i] = socks[i]->Recv(bufs[i].data(), 1, 32); });
    }
    ASSERT_TRUE(WaitPendingIO(model, kSocks));
    model.Shutdown();
    for (auto& t : threads) t.join();
    for (LONG r : results) EXPECT_EQ(r, -SOCKERR_CANCELLED);
    EXPECT_EQ(model.GetPendingIO(), 0);
    socks.clear();
    EXPECT_TRUE(peer.WaitAllClosed());
}

}  // namespace
