// Completion port under several fetching threads: many connections at once,
// closes and time-outs racing completions, and shutdown with operations
// still pending. Every record must complete exactly once.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "iocp_client.h"
#include "iocpinst.h"
#include "loopback_peer.h"
#include "sockapi.h"

using testpeer::Completion;
using testpeer::ConnectThrough;
using testpeer::Fetch;
using testpeer::LoopbackPeer;
using testpeer::Mode;
using testpeer::Port;
using testpeer::PostRecv;
using testpeer::PostSend;

namespace {

// Counts completions per record; a second delivery of a record is a fault.
class DeliveryBook {
public:
    void Delivered(LPIOCPOPERATION rec) {
        std::lock_guard<std::mutex> lock(mu_);
        for (auto& [r, n] : seen_) {
            if (r == rec) {
                n++;
                total_++;
                cv_.notify_all();
                return;
            }
        }
        seen_.push_back({rec, 1});
        total_++;
        cv_.notify_all();
    }
    int Count(LPIOCPOPERATION rec) {
        std::lock_guard<std::mutex> lock(mu_);
        for (auto& [r, n] : seen_)
            if (r == rec) return n;
        return 0;
    }
    bool WaitTotal(int n, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> lock(mu_);
        return cv_.wait_for(lock, limit, [&] { return total_ >= n; });
    }
    int total() {
        std::lock_guard<std::mutex> lock(mu_);
        return total_;
    }

private:
    std::mutex mu_;
    std::condition_variable cv_;
    std::vector<std::pair<LPIOCPOPERATION, int>> seen_;
    int total_ = 0;
};

// One connection running rounds of echo messages from whichever thread
// fetches its completions.
struct EchoConn {
    SOCKET s = INVALID_SOCKET;
    std::mutex mu;
    IOCPOPERATION send_op{};
    IOCPOPERATION recv_op{};
    std::string msg;
    size_t sent = 0;
    std::string got;
    std::vector<char> buf = std::vector<char>(8192);
    int rounds_left = 0;
    bool failed = false;

    void StartRound(size_t size, unsigned seed) {
        msg.assign(size, '\0');
        for (size_t i = 0; i < size; i++) msg[i] = static_cast<char>((i * 17 + seed) & 0xFF);
        sent = 0;
        got.clear();
        if (!PostRecv(s, buf.data(), (DWORD)buf.size(), &recv_op)) failed = true;
        if (!PostSend(s, msg.data(), (DWORD)msg.size(), &send_op)) failed = true;
    }
};

TEST(IocpPortThreads, ManyConnectionsManyFetchers) {
    LoopbackPeer peer(Mode::Echo);
    Port port;
    const int kConns = 64, kRounds = 12, kThreads = 4;
    std::vector<std::unique_ptr<EchoConn>> conns;
    for (int i = 0; i < kConns; i++) {
        conns.push_back(std::make_unique<EchoConn>());
        conns.back()->s = ConnectThrough(port.get(), peer.address(), (UINT64)i);
        ASSERT_NE(conns.back()->s, INVALID_SOCKET);
        conns.back()->rounds_left = kRounds;
    }
    std::atomic<int> finished{0};
    std::mutex done_mu;
    std::condition_variable done_cv;

    auto worker = [&] {
        for (;;) {
            Completion c = Fetch(port.get(), -1);
            if (c.record == nullptr) return;  // stop packet
            EchoConn& k = *conns[(size_t)c.key];
            std::lock_guard<std::mutex> lock(k.mu);
            if (!c.ok) {
                k.failed = true;
                continue;
            }
            if (c.record == &k.send_op) {
                k.sent += c.bytes;
                if (k.sent < k.msg.size() && !PostSend(k.s, k.msg.data() + k.sent,
                                                       (DWORD)(k.msg.size() - k.sent), &k.send_op))
                    k.failed = true;
            } else if (c.bytes == 0) {
                k.failed = true;
                continue;
            } else {
                k.got.append(k.buf.data(), c.bytes);
                if (k.got.size() < k.msg.size() &&
                    !PostRecv(k.s, k.buf.data(), (DWORD)k.buf.size(), &k.recv_op))
                    k.failed = true;
            }
            // The echo may be back before the send's own completion has been
            // taken: a round ends when both are done, so no record is posted
            // again while its completion is still on its way.
            if (k.sent < k.msg.size() || k.got.size() < k.msg.size()) continue;
            if (k.got != k.msg) k.failed = true;
            if (--k.rounds_left > 0) {
                k.StartRound(k.rounds_left % 2 ? 64 : 20000, (unsigned)k.rounds_left);
            } else {
                std::lock_guard<std::mutex> dl(done_mu);
                finished++;
                done_cv.notify_all();
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) threads.emplace_back(worker);
    for (auto& k : conns) {
        std::lock_guard<std::mutex> lock(k->mu);
        k->StartRound(64, 1);
    }
    {
        std::unique_lock<std::mutex> dl(done_mu);
        EXPECT_TRUE(done_cv.wait_for(dl, std::chrono::seconds(60),
                                     [&] { return finished.load() == kConns; }));
    }
    for (int t = 0; t < kThreads; t++)
        PostQueuedCompletionStatus(port.get(), 0, 0, nullptr, nullptr);
    for (auto& t : threads) t.join();
    for (auto& k : conns) {
        EXPECT_FALSE(k->failed);
        EXPECT_EQ(k->rounds_left, 0);
        SockClose(k->s);
    }
}

TEST(IocpPortThreads, CloseRacesCompletion) {
    LoopbackPeer peer(Mode::Echo);
    Port port;
    const LONG contexts = CSockCntxsMapper::Instance().GetContextCount();
    for (int round = 0; round < 100; round++) {
        SOCKET s = ConnectThrough(port.get(), peer.address(), 1);
        ASSERT_NE(s, INVALID_SOCKET);
        char buf[16];
        IOCPOPERATION rop{}, sop{};
        ASSERT_TRUE(PostRecv(s, buf, sizeof(buf), &rop));
        ASSERT_TRUE(PostSend(s, "ping", 4, &sop));
        DeliveryBook book;
        std::thread closer([&] { SockClose(s); });
        std::thread fetcher([&] {
            for (int i = 0; i < 2; i++) {
                Completion c = Fetch(port.get());
                if (c.record == nullptr) return;
                book.Delivered(c.record);
            }
        });
        closer.join();
        fetcher.join();
        EXPECT_EQ(book.Count(&rop), 1);
        EXPECT_EQ(book.Count(&sop), 1);
        EXPECT_EQ(Fetch(port.get(), 0).error, (DWORD)SOCKERR_PORT_TIMEOUT);
    }
    EXPECT_EQ(CSockCntxsMapper::Instance().GetContextCount(), contexts);
}

TEST(IocpPortThreads, ShortTimeoutsRaceCompletions) {
    // Fetchers give up after 1 ms over and over while operations finish:
    // a time-out must never swallow a completion or deliver one twice.
    LoopbackPeer peer(Mode::Echo);
    Port port;
    const int kConns = 16, kMessages = 25;
    std::vector<SOCKET> socks;
    for (int i = 0; i < kConns; i++) {
        socks.push_back(ConnectThrough(port.get(), peer.address(), (UINT64)i));
        ASSERT_NE(socks.back(), INVALID_SOCKET);
    }
    std::vector<IOCPOPERATION> sends(kConns * kMessages), recvs(kConns * kMessages);
    std::vector<std::array<char, 8>> bufs(kConns * kMessages);
    DeliveryBook book;
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        threads.emplace_back([&] {
            while (!stop.load()) {
                Completion c = Fetch(port.get(), 1);
                if (c.record != nullptr) {
                    EXPECT_TRUE(c.ok) << c.error;
                    book.Delivered(c.record);
                } else {
                    EXPECT_EQ(c.error, (DWORD)SOCKERR_PORT_TIMEOUT);
                }
            }
        });
    }
    // One message in flight per connection at a time, so each receive
    // takes exactly its own echo.
    for (int m = 0; m < kMessages; m++) {
        for (int i = 0; i < kConns; i++) {
            const size_t n = (size_t)(m * kConns + i);
            ASSERT_TRUE(PostRecv(socks[i], bufs[n].data(), 4, &recvs[n]));
            ASSERT_TRUE(PostSend(socks[i], "abcd", 4, &sends[n]));
        }
        ASSERT_TRUE(book.WaitTotal(2 * kConns * (m + 1)));
    }
    stop = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(book.total(), 2 * kConns * kMessages);
    for (size_t n = 0; n < sends.size(); n++) {
        EXPECT_EQ(book.Count(&sends[n]), 1);
        EXPECT_EQ(book.Count(&recvs[n]), 1);
    }
    for (SOCKET s : socks) SockClose(s);
}

TEST(IocpPortThreads, EachPostWakesOneWaiter) {
    Port port;
    const int kThreads = 8;
    std::atomic<int> woke{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&] {
            Completion c = Fetch(port.get(), -1);
            EXPECT_TRUE(c.ok);
            EXPECT_EQ(c.bytes, 1u);
            woke++;
        });
    }
    for (int t = 0; t < kThreads; t++) {
        ASSERT_TRUE(PostQueuedCompletionStatus(port.get(), 1, (UINT64)t, nullptr, nullptr));
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(woke.load(), kThreads);
    EXPECT_EQ(Fetch(port.get(), 0).error, (DWORD)SOCKERR_PORT_TIMEOUT);
}

TEST(IocpPortThreads, ShutdownWithOperationsPending) {
    LoopbackPeer peer(Mode::Silent);
    const LONG contexts = CSockCntxsMapper::Instance().GetContextCount();
    Port port;
    CIocpInst* raw = port.release();
    const int kConns = 32;
    std::vector<SOCKET> socks;
    std::vector<IOCPOPERATION> ops(kConns);
    std::vector<std::array<char, 32>> bufs(kConns);
    for (int i = 0; i < kConns; i++) {
        socks.push_back(ConnectThrough(raw, peer.address(), (UINT64)i));
        ASSERT_NE(socks.back(), INVALID_SOCKET);
        ASSERT_TRUE(PostRecv(socks[i], bufs[i].data(), 32, &ops[i]));
    }
    // Fetchers are waiting when the owner tells them to quit.
    std::vector<std::thread> threads;
    std::atomic<int> quit{0};
    for (int t = 0; t < 3; t++) {
        threads.emplace_back([&] {
            for (;;) {
                Completion c = Fetch(raw, -1);
                if (c.record == nullptr) break;
                ADD_FAILURE() << "unexpected completion";
            }
            quit++;
        });
    }
    for (int t = 0; t < 3; t++) PostQueuedCompletionStatus(raw, 0, 0, nullptr, nullptr);
    for (auto& t : threads) t.join();
    EXPECT_EQ(quit.load(), 3);

    // The port goes with records still pending; the sockets outlive it and
    // are closed after.
    CloseCompletionPort(raw);
    char buf[4];
    IOCPOPERATION op{};
    DWORD err = 0;
    EXPECT_FALSE(PostRecv(socks[0], buf, sizeof(buf), &op, &err));
    EXPECT_EQ(err, (DWORD)SOCKERR_INVALID_HANDLE);
    for (SOCKET s : socks) SockClose(s);
    EXPECT_EQ(CSockCntxsMapper::Instance().GetContextCount(), contexts);
    EXPECT_TRUE(peer.WaitAllClosed());
}

}  // namespace
