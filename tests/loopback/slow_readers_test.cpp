// Clients that send and never read, over real sockets on loopback: what
// waits for each stays near the reading mark and what waits for all of them
// within the total, a client that reads is served meanwhile, a connection
// whose queue stays full is closed exactly at its time-out, and clients that
// reset or close their connections are noticed at once (the clock held
// still, so that no time-out can be what closes them).
#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include "clock.h"
#include "flood_client.h"
#include "loopback/server.h"
#include "raw_client.h"
#include "wait_until.h"

using namespace rawclient;
using testsupport::WaitUntil;

// A named namespace: the tests compile in batches with other files.
namespace slowreaders {

constexpr size_t kBody = 60000;
constexpr size_t kAnswer = kBody + loopback::kHeader11;

Packet Echo(uint32_t number) {
    Packet p;
    p.function = 7;
    p.request = number;
    p.body.assign(kBody, static_cast<uint8_t>(number));
    p.raw = static_cast<uint16_t>(kBody);
    return p;
}

void Settle(loopback::Server& server) {
    std::promise<void> done;
    server.Post([&done] { done.set_value(); });
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
}

// Floods the server from n clients until each is stuffed and the server has
// stopped reading each of them.
std::vector<std::unique_ptr<Flooder>> Flood(loopback::Server& server, size_t n) {
    std::vector<std::unique_ptr<Flooder>> clients;
    for (size_t i = 0; i < n; ++i) {
        clients.push_back(std::make_unique<Flooder>(
            server.port(), [](uint32_t number) { return Encode(Echo(number)); }));
        EXPECT_TRUE(clients.back()->connected());
    }
    EXPECT_TRUE(WaitUntil([&] {
        bool all = true;
        for (auto& c : clients) all = c->Stuffed() && all;
        return all && server.reads_paused() >= n;
    }));
    return clients;
}

TEST(SlowReaders, WhatWaitsStaysWithinTheMarksAndAReadingClientIsServed) {
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    loopback::Server server(loopback::Family::k11);
    loopback::Limits limits;
    limits.total_bytes = 2u << 20;
    server.SetLimits(limits);
    ASSERT_TRUE(server.Start());
    constexpr size_t kClients = 24;
    auto clients = Flood(server, kClients);
    Settle(server);

    // Each stopped near the reading mark; all together near the total,
    // past which each one got at most the answer it was writing.
    EXPECT_LE(server.most_queued(), limits.read_pause_bytes + kAnswer);
    EXPECT_LE(server.most_total_queued(), limits.total_bytes + (kClients + 1) * kAnswer);
    EXPECT_GT(server.total_queued(), limits.total_bytes);
    EXPECT_EQ(server.closed(), 0u);

    // A client that reads its answers is served all the while.
    Socket reader(server.port());
    for (uint32_t i = 1; i <= 20; ++i) {
        ASSERT_TRUE(reader.Send(Encode(Echo(i))));
        const auto answer = ReadPacket(reader);
        ASSERT_TRUE(answer) << "answer " << i;
        EXPECT_EQ(answer->request, i);
        EXPECT_EQ(answer->body.size(), kBody);
    }
    server.Stop();
}

// Reset and closed clients, while the server holds answers for them and no
// longer reads them, are closed and their bytes dropped at once: the clock
// does not move, so no time-out plays a part.
TEST(SlowReaders, ResetOrClosedClientsAreNoticedAtOnce) {
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    loopback::Server server(loopback::Family::k11);
    ASSERT_TRUE(server.Start());
    constexpr size_t kClients = 16;
    auto clients = Flood(server, kClients);
    ASSERT_GT(server.total_queued(), 0u);

    for (size_t i = 0; i < kClients; ++i) clients[i]->Close(/*reset=*/i % 2 == 0);
    EXPECT_TRUE(server.WaitClosed(kClients, 30000));
    EXPECT_EQ(server.timed_out(), 0u);
    EXPECT_GT(server.write_failed(), 0u) << "the writes waiting on them failed";
    EXPECT_EQ(server.total_queued(), 0u);
    server.Stop();
}

// A client that takes none of its answers once more than the reading mark
// waits is closed exactly at the full time-out, with a log line; one that
// takes some meanwhile starts its time again.
TEST(SlowReaders, AQueueThatStaysFullIsClosedAtItsTimeOut) {
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    loopback::Server server(loopback::Family::k11);
    loopback::Limits limits;  // 30 s full time-out, 300 s idle
    server.SetLimits(limits);
    std::mutex mu;
    std::vector<std::string> log;
    server.SetLog([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mu);
        log.push_back(line);
    });
    ASSERT_TRUE(server.Start());
    auto clients = Flood(server, 2);
    Settle(server);

    // Half-way the second client reads what came, and sends on until it is
    // stuck again.
    clock.Advance(limits.full_timeout_ms / 2);
    Settle(server);
    const uint64_t paused = server.reads_paused();
    ASSERT_TRUE(WaitUntil([&] { return clients[1]->Drain() > limits.read_pause_bytes; }));
    ASSERT_TRUE(WaitUntil([&] { return clients[1]->Stuffed() && server.reads_paused() > paused; }));
    Settle(server);

    clock.Advance(limits.full_timeout_ms / 2 - 1);
    Settle(server);
    EXPECT_EQ(server.closed(), 0u);
    clock.Advance(1);
    Settle(server);
    EXPECT_EQ(server.closed(), 1u) << "the first client, at its edge";
    EXPECT_EQ(server.timed_out(), 1u);
    clock.Advance(limits.full_timeout_ms / 2);
    Settle(server);
    EXPECT_EQ(server.closed(), 2u) << "the second, half a time-out later";
    std::lock_guard<std::mutex> lock(mu);
    size_t lines = 0;
    for (const std::string& line : log)
        lines += line.find("takes none of them") != std::string::npos;
    EXPECT_EQ(lines, 2u);
    server.Stop();
}

}  // namespace slowreaders
