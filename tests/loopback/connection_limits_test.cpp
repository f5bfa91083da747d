// The bounds the loopback server holds its connections to, over real
// sockets: reading stops while a client leaves its answers unread and
// resumes once it reads, pushes to a client that does not read are dropped
// (or the client is cut off), idle connections, unfinished requests and
// ended connections time out at their edge on a manual clock, and
// connections past the most allowed are closed at once.
#include <gtest/gtest.h>

#include <sys/ioctl.h>

#include <future>
#include <mutex>
#include <thread>

#include "clock.h"
#include "loopback/inet.h"
#include "loopback/server.h"
#include "raw_client.h"
#include "temp_folder.h"
#include "wait_until.h"

using namespace rawclient;
using testsupport::WaitUntil;

namespace {

constexpr size_t kBody = 60000;

// Log lines of a server, kept for the test to look at.
class LogLines {
public:
    std::function<void(const std::string&)> Sink() {
        return [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mu_);
            lines_.push_back(line);
        };
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(mu_);
        return lines_;
    }
    size_t Count(const std::string& part) {
        size_t n = 0;
        for (const std::string& line : Lines()) n += line.find(part) != std::string::npos;
        return n;
    }

private:
    std::mutex mu_;
    std::vector<std::string> lines_;
};

// Runs nothing on the server's loop and waits for it: whatever the loop had
// been asked to do before (a sweep after a clock move included) is done.
void Settle(loopback::Server& server) {
    std::promise<void> done;
    server.Post([&done] { done.set_value(); });
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
}

size_t QueuedOn(loopback::Server& server) {
    std::promise<size_t> queued;
    server.Post([&] {
        size_t most = 0;
        server.ForEachConnection(
            [&most](loopback::Connection& c) { most = std::max(most, c.QueuedBytes()); });
        queued.set_value(most);
    });
    return queued.get_future().get();
}

Packet Echo(uint32_t number, uint8_t fill) {
    Packet p;
    p.function = 7;
    p.request = number;
    p.body.assign(kBody, fill);
    p.raw = static_cast<uint16_t>(kBody);
    return p;
}

TEST(ConnectionLimits, RequestsAreNotReadWhileAnswersWaitAndAllAreAnsweredOnceTheClientReads) {
    loopback::Server server(loopback::Family::k11);
    loopback::Limits limits;
    limits.read_pause_bytes = 256 * 1024;
    server.SetLimits(limits);
    ASSERT_TRUE(server.Start());
    Socket client(server.port());
    ASSERT_TRUE(client.connected());

    // Far more than the sockets' buffers and the mark hold: without the
    // pause every answer would wait in the server.
    constexpr uint32_t kRequests = 500;
    std::thread sender([&] {
        for (uint32_t i = 0; i < kRequests; ++i)
            if (!client.Send(Encode(Echo(i, static_cast<uint8_t>(i))))) return;
    });
    EXPECT_TRUE(WaitUntil([&] { return server.reads_paused() > 0; }));
    EXPECT_LE(QueuedOn(server), limits.read_pause_bytes + kBody + loopback::kHeader11);

    for (uint32_t i = 0; i < kRequests; ++i) {
        const auto answer = ReadPacket(client);
        ASSERT_TRUE(answer) << "answer " << i;
        ASSERT_EQ(answer->request, i);
        ASSERT_EQ(answer->body, Bytes(kBody, static_cast<uint8_t>(i)));
    }
    sender.join();
    EXPECT_EQ(server.requests(), kRequests);
    EXPECT_LE(server.most_queued(), limits.read_pause_bytes + kBody + loopback::kHeader11);
    server.Stop();
}

// An INET server whose client never reads, pushed to far past its marks.
class PushLimits : public ::testing::Test {
protected:
    void Start(const loopback::Limits& limits) {
        loopback::InetConfig config;
        config.data_folder = folder_.Path();
        server_ = std::make_unique<loopback::InetServer>(config);
        server_->server().SetLimits(limits);
        server_->server().SetLog(log_.Sink());
        ASSERT_TRUE(server_->Start());
        client_ = std::make_unique<Socket>(server_->port());
        ASSERT_TRUE(client_->connected());
        ASSERT_TRUE(WaitUntil([&] { return server_->server().accepted() == 1; }));
    }
    void PushMany(size_t n) {
        loopback::PushMessage message;
        message.payload = loopback::MessagePayload(std::string(kBody, 'p'));
        for (size_t i = 0; i < n; ++i) server_->Push(message);
        Settle(server_->server());
    }

    TempFolder folder_;
    LogLines log_;
    std::unique_ptr<loopback::InetServer> server_;
    std::unique_ptr<Socket> client_;
};

TEST_F(PushLimits, PushesToAClientThatDoesNotReadAreDroppedPastTheMark) {
    loopback::Limits limits;
    limits.push_drop_bytes = 512 * 1024;
    Start(limits);
    constexpr size_t kPushes = 400;
    PushMany(kPushes);
    loopback::Server& server = server_->server();
    EXPECT_GT(server.pushes_dropped(), 0u);
    EXPECT_LE(server.most_queued(), limits.push_drop_bytes + kBody + 64);
    EXPECT_EQ(log_.Count("pushes dropped"), 1u) << "said once for the connection";

    // What was not dropped comes whole and in order; the connection lives.
    const size_t sent = kPushes - server.pushes_dropped();
    for (size_t i = 0; i < sent; ++i) {
        const auto push = ReadPacket(*client_);
        ASSERT_TRUE(push) << "push " << i;
        ASSERT_EQ(push->function, loopback::kPushRoute);
        ASSERT_EQ(push->msg_type, 2);
    }
    int pending = -1;
    ASSERT_EQ(ioctl(client_->fd(), FIONREAD, &pending), 0);
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(server.closed(), 0u);
}

TEST_F(PushLimits, AClientWhoseWaitingBytesPassTheCloseMarkIsCutOffWithALogLine) {
    loopback::Limits limits;
    limits.push_drop_bytes = 0;
    limits.close_bytes = 1 << 20;
    Start(limits);
    PushMany(400);
    loopback::Server& server = server_->server();
    EXPECT_EQ(server.overflowed(), 1u);
    EXPECT_EQ(server.closed(), 1u);
    EXPECT_EQ(log_.Count("does not read"), 1u);
    EXPECT_LE(server.most_queued(), limits.close_bytes + kBody + 64);
    EXPECT_TRUE(client_->ClosedByServer());
}

// Time-outs on a manual clock: a connection in each state stays open up to
// one millisecond before its time-out and is closed at it.
struct TimeoutCase {
    const char* name;
    loopback::Family family;
    std::string sent;  // what the client sends, then nothing more
    bool read_answer;  // the client reads one answer first
    int64_t edge;      // milliseconds after the last byte
};

class Timeouts : public ::testing::TestWithParam<TimeoutCase> {};

std::string EchoRequestBytes() {
    const Bytes b = Encode(Echo(1, 'e'));
    return std::string(b.begin(), b.end());
}

TEST_P(Timeouts, AConnectionIsClosedExactlyAtItsTimeOut) {
    const TimeoutCase& c = GetParam();
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    loopback::Server server(c.family);
    loopback::Limits limits;  // the defaults: 300 s idle, 60 s request, 10 s linger
    server.SetLimits(limits);
    LogLines log;
    server.SetLog(log.Sink());
    ASSERT_TRUE(server.Start());
    Socket client(server.port());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(WaitUntil([&] { return server.accepted() == 1; }));
    if (!c.sent.empty()) {
        ASSERT_TRUE(client.Send(c.sent.data(), c.sent.size()));
        ASSERT_TRUE(WaitUntil([&] { return server.received() == c.sent.size(); }));
    }
    if (c.read_answer) {
        ASSERT_TRUE(ReadPacket(client));
    }
    Settle(server);

    clock.Advance(c.edge - 1);
    Settle(server);
    EXPECT_EQ(server.closed(), 0u) << c.name;
    clock.Advance(1);
    Settle(server);
    EXPECT_EQ(server.closed(), 1u) << c.name;
    EXPECT_EQ(server.timed_out(), 1u) << c.name;
    EXPECT_TRUE(client.ClosedByServer()) << c.name;
    server.Stop();
}

std::string UnfinishedHttp() {
    std::string text =
        "POST /Trade.dll? HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000000\r\n\r\n";
    text.append(100000, 'x');
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    States, Timeouts,
    ::testing::Values(TimeoutCase{"idle from the start", loopback::Family::k11, "", false, 300000},
                      TimeoutCase{"idle after an answer", loopback::Family::k11, EchoRequestBytes(),
                                  true, 300000},
                      TimeoutCase{"half a header", loopback::Family::k11, std::string(7, '\x0B'),
                                  false, 60000},
                      TimeoutCase{"half a body", loopback::Family::k11,
                                  EchoRequestBytes().substr(0, 30000), false, 60000},
                      TimeoutCase{"unfinished HTTP request", loopback::Family::k14000,
                                  UnfinishedHttp(), false, 60000},
                      TimeoutCase{"ended after garbage", loopback::Family::k14000,
                                  std::string(9000, 'g'), false, 10000}),
    [](const ::testing::TestParamInfo<TimeoutCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(ConnectionLimits, ConnectionsPastTheMostAllowedAreClosedAtOnceWithOneLogLine) {
    loopback::Server server(loopback::Family::k11);
    loopback::Limits limits;
    limits.max_connections = 2;
    server.SetLimits(limits);
    LogLines log;
    server.SetLog(log.Sink());
    ASSERT_TRUE(server.Start());
    auto first = std::make_unique<Socket>(server.port());
    Socket second(server.port());
    ASSERT_TRUE(WaitUntil([&] { return server.accepted() == 2; }));

    for (int i = 0; i < 2; ++i) {
        Socket extra(server.port());
        ASSERT_TRUE(extra.connected());
        EXPECT_TRUE(extra.ClosedByServer());
    }
    EXPECT_EQ(server.turned_away(), 2u);
    EXPECT_EQ(log.Count("2 connections open"), 1u);

    // Below the bound again, a new client is served.
    first.reset();
    ASSERT_TRUE(server.WaitClosed(3, 30000));
    Socket later(server.port());
    ASSERT_TRUE(later.Send(Encode(Echo(9, 'l'))));
    const auto answer = ReadPacket(later);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->request, 9u);
    server.Stop();
}

// A flood of large HTTP requests left unfinished: each of 48 clients sends
// all but 576 bytes of a 1 MiB request. The bytes held for them stay within
// the total (here 8 MiB; 64 MiB in the program), the connections whose
// requests began first are closed with a line each, the rest stay open,
// and once every client is gone nothing is held. A request past one
// connection's own bound (here 256 KiB) closes that connection alone.
TEST(ConnectionLimits, UnfinishedRequestsAreHeldWithinTheirBoundsAndTheOldestGo) {
    loopback::Server server(loopback::Family::k14000);
    loopback::Limits limits;
    limits.request_total_bytes = 8u << 20;
    server.SetLimits(limits);
    LogLines log;
    server.SetLog(log.Sink());
    ASSERT_TRUE(server.Start());
    constexpr size_t kContent = 1u << 20;
    const std::string head = "POST /Trade.dll? HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                             std::to_string(kContent) + "\r\n\r\n";
    std::string sent = head;
    sent.append(kContent - 576, 'f');
    constexpr int kClients = 48;
    std::vector<std::unique_ptr<Socket>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<Socket>(server.port()));
        ASSERT_TRUE(clients.back()->connected());
        // One after the other, so that the order of their requests is known.
        ASSERT_TRUE(clients.back()->Send(sent.data(), sent.size())) << i;
        ASSERT_TRUE(WaitUntil([&] { return server.received() >= (i + 1) * sent.size(); }));
        Settle(server);
    }
    // At most one read (16 KiB) past the total before the oldest goes.
    EXPECT_LE(server.most_total_held(), limits.request_total_bytes + (16u << 10));
    EXPECT_GT(server.most_total_held(), limits.request_total_bytes - 2 * sent.size());
    const uint64_t closed = server.held_closed();
    EXPECT_GE(closed, uint64_t(kClients) - limits.request_total_bytes / sent.size());
    EXPECT_EQ(log.Count("bytes in all, past the bound of 8388608"), closed);
    // The first clients went, the last stayed.
    EXPECT_TRUE(clients.front()->ClosedByServer());
    EXPECT_EQ(server.closed(), closed);

    clients.clear();
    ASSERT_TRUE(WaitUntil([&] { return server.closed() == uint64_t(kClients); }));
    Settle(server);
    EXPECT_EQ(server.total_held(), 0u);

    // One connection's own bound.
    loopback::Server strict(loopback::Family::k14000);
    limits.request_hold_bytes = 256u << 10;
    strict.SetLimits(limits);
    strict.SetLog(log.Sink());
    ASSERT_TRUE(strict.Start());
    Socket small(strict.port());
    ASSERT_TRUE(small.Send(sent.data(), (100u << 10)));
    ASSERT_TRUE(WaitUntil([&] { return strict.received() == (100u << 10); }));
    Socket big(strict.port());
    big.Send(sent.data(), (300u << 10));  // cut off on the way
    EXPECT_TRUE(big.ClosedByServer());
    Settle(strict);
    EXPECT_EQ(strict.held_closed(), 1u);
    EXPECT_EQ(strict.total_held(), 100u << 10);
    EXPECT_EQ(log.Count("its unfinished request holds"), 1u);
    strict.Stop();
    server.Stop();
}

}  // namespace
