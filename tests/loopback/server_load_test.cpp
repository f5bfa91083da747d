// The server program under load: 1,000 client connections at once on
// loopback, each making 100 echo calls of the named service one after the
// other: plain, and after opening a full session (touch at protection level
// 2 and key exchange, the calls then under the session cipher). Every
// answer must come back on its own connection, in order, with its own body,
// within the bound; the server's memory and CPU are reported.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "raw_client.h"
#include "raw_session.h"
#include "server_process.h"

using namespace rawclient;

namespace {

constexpr int kConnections = 1000;
constexpr int kCalls = 100;
constexpr uint16_t kLoadService = 9803;

// Request numbers of the session's opening; the calls follow.
constexpr uint32_t kTouchNumber = 1;
constexpr uint32_t kExchangeNumber = 2;
constexpr uint32_t kFirstCall = 3;

// One client connection: where it is in its session, the call it waits for
// and the bytes read so far.
struct Client {
    enum Stage { kTouching, kExchanging, kCalling };
    int fd = -1;
    int index = 0;
    Stage stage = kCalling;
    ClientProtection protection;
    SessionSettings settings;
    uint32_t call = 0;  // calls answered
    Bytes in;
    bool failed = false;
};

Bytes EchoBody(int connection, uint32_t call) {
    const std::string text =
        "connection " + std::to_string(connection) + " call " + std::to_string(call) + " ";
    Bytes body(text.begin(), text.end());
    body.resize(96, static_cast<uint8_t>('a' + connection % 26));
    return body;
}

// The echo call, under the session cipher once the session is open.
Bytes EchoRequest(Client& c) {
    const uint8_t cipher = c.protection.has_session ? 1 : 0;
    return Encode(c.protection.Request(kLoadService, kFirstCall + c.call, EchoBody(c.index, c.call),
                                       cipher, false, Of(std::string("echo", 5))));
}

bool SendAll(int fd, const Bytes& data) {
    size_t at = 0;
    while (at < data.size()) {
        const ssize_t n = send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
        if (n > 0) {
            at += static_cast<size_t>(n);
            continue;
        }
        // A request is small and the socket buffer empty between calls:
        // a full buffer means something went wrong.
        return false;
    }
    return true;
}

// Takes the whole answers off the client's bytes, checks each against what
// the client waits for and sends its next request. False on a wrong answer.
bool Consume(Client& c, SessionOpener& opener) {
    for (;;) {
        if (c.in.size() < 14) return true;
        const size_t total = 14 + c.in[5] + Get16(&c.in[6]);
        if (c.in.size() < total) return true;
        Packet p;
        p.flags = c.in[0];
        p.request = Get32(&c.in[1]);
        p.raw = Get16(&c.in[8]);
        p.function = Get16(&c.in[10]);
        p.msg_type = c.in[12];
        p.completion = c.in[13];
        p.option.assign(c.in.begin() + 14, c.in.begin() + 14 + c.in[5]);
        p.body.assign(c.in.begin() + 14 + c.in[5], c.in.begin() + static_cast<long>(total));
        c.in.erase(c.in.begin(), c.in.begin() + static_cast<long>(total));
        // One request at a time: nothing may follow its answer.
        if (c.in.size() != 0) return false;
        switch (c.stage) {
            case Client::kTouching: {
                if (p.request != kTouchNumber) return false;
                const auto request =
                    opener.KeyExchange(&c.protection, p, kExchangeNumber, &c.settings);
                if (!request) return false;
                c.stage = Client::kExchanging;
                if (!SendAll(c.fd, Encode(*request))) return false;
                break;
            }
            case Client::kExchanging:
                if (p.request != kExchangeNumber || !opener.Finish(&c.protection, p, c.settings))
                    return false;
                c.stage = Client::kCalling;
                if (!SendAll(c.fd, EchoRequest(c))) return false;
                break;
            case Client::kCalling: {
                if (p.function != kLoadService || p.request != kFirstCall + c.call) return false;
                const auto body = c.protection.Plain(p);
                if (!body || *body != EchoBody(c.index, c.call)) return false;
                ++c.call;
                if (c.call < kCalls && !SendAll(c.fd, EchoRequest(c))) return false;
                break;
            }
        }
    }
}

// 1,000 connections open at once, each first opening its session when asked
// and then making its calls; checked and reported.
void RunLoad(bool with_session) {
    // Room for the clients' descriptors.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < kConnections + 100) {
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, kConnections + 200);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    ASSERT_GE(limit.rlim_cur, static_cast<rlim_t>(kConnections + 100));

    serverprocess::ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", server.DataFolder()}));
    ASSERT_TRUE(server.ReadPorts());
    const long idle_kb = server.StatusKb("VmRSS");
    const long cpu_before = server.CpuMillis();

    const int ep = epoll_create1(EPOLL_CLOEXEC);
    ASSERT_GE(ep, 0);
    std::vector<Client> clients(kConnections);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kConnections; ++i) {
        Client& c = clients[static_cast<size_t>(i)];
        c.index = i;
        c.fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(c.fd, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(server.inet_port());
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(c.fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0) << i;
        const int one = 1;
        setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        fcntl(c.fd, F_SETFL, O_NONBLOCK);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.ptr = &c;
        ASSERT_EQ(epoll_ctl(ep, EPOLL_CTL_ADD, c.fd, &ev), 0);
    }
    // Every connection is open before the first request: all 1,000 are
    // served at once.
    SessionOpener opener;
    for (Client& c : clients) {
        if (with_session) {
            c.stage = Client::kTouching;
            const std::string key = "key-" + std::to_string(c.index % 10000) + "-ABCDEFGHIJ";
            ASSERT_TRUE(SendAll(
                c.fd, Encode(opener.Touch(&c.protection, kTouchNumber, key.substr(0, 16)))));
        } else {
            ASSERT_TRUE(SendAll(c.fd, EchoRequest(c)));
        }
    }

    // Opening 1,000 sessions costs the server 1,000 private-key operations.
    // The deadline only keeps a stuck run from hanging: a quiet machine
    // needs a fraction of it, a loaded two-core machine with the sanitizers
    // several times more (a run at a load of 29 on six cores needed over
    // 240 s). Both deadlines together stay below ctest's time-out of the
    // suite (1,800 s) so the counts below are still reported.
    const auto deadline = start + std::chrono::seconds(with_session ? 900 : 600);
    int done = 0, failed = 0;
    long peak_kb = 0;
    auto next_sample = start;
    epoll_event events[128];
    while (done + failed < kConnections && std::chrono::steady_clock::now() < deadline) {
        const int n = epoll_wait(ep, events, 128, 1000);
        for (int e = 0; e < n; ++e) {
            Client& c = *static_cast<Client*>(events[e].data.ptr);
            uint8_t buffer[4096];
            const ssize_t r = recv(c.fd, buffer, sizeof(buffer), 0);
            if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            const bool was_open = c.call < kCalls && !c.failed;
            if (r <= 0) {
                c.failed = true;  // closed before its last answer
            } else {
                c.in.insert(c.in.end(), buffer, buffer + r);
                c.failed = !Consume(c, opener);
            }
            if (was_open && c.failed) ++failed;
            if (was_open && !c.failed && c.call == kCalls) ++done;
            if (c.failed || c.call == kCalls) epoll_ctl(ep, EPOLL_CTL_DEL, c.fd, nullptr);
        }
        if (std::chrono::steady_clock::now() >= next_sample) {
            peak_kb = std::max(peak_kb, server.StatusKb("VmRSS"));
            next_sample += std::chrono::milliseconds(250);
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peak_kb = std::max(peak_kb, server.StatusKb("VmRSS"));
    const long hwm_kb = server.StatusKb("VmHWM");
    const long cpu_ms = server.CpuMillis() - cpu_before;

    uint64_t answered = 0;
    for (const Client& c : clients) answered += c.call;
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(done, kConnections);
    EXPECT_EQ(answered, static_cast<uint64_t>(kConnections) * kCalls);

    std::printf(
        "load: %d connections%s x %d echo calls in %.2f s (%.0f calls/s), server CPU %ld ms; "
        "server RSS idle %ld kB, under load %ld kB, high-water %ld kB\n",
        kConnections, with_session ? " with a session each" : "", kCalls, seconds,
        static_cast<double>(answered) / seconds, cpu_ms, idle_kb, peak_kb, hwm_kb);
    ::testing::Test::RecordProperty("seconds", std::to_string(seconds));
    ::testing::Test::RecordProperty("server_rss_kb", std::to_string(peak_kb));
    ::testing::Test::RecordProperty("server_hwm_kb", std::to_string(hwm_kb));

    for (Client& c : clients) close(c.fd);
    close(ep);
    EXPECT_EQ(server.Stop(), 0);
}

TEST(ServerLoad, ThousandConnectionsEachMakeHundredEchoCalls) { RunLoad(false); }

TEST(ServerLoad, ThousandSessionsEachOpenedByTouchAndKeyExchangeMakeHundredCalls) { RunLoad(true); }

}  // namespace
