// The trade service of the loopback server program: driven through the
// control service, its accounts kept in the given data folder across a
// restart of the program, and written whole when SIGTERM stops the program
// under a flood.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "flood_client.h"
#include "loopback/market_model.h"
#include "loopback/sim_account.h"
#include "control_key.h"
#include "server_process.h"
#include "temp_folder.h"
#include "trade_client.h"

using serverprocess::ServerProcess;
using namespace tradeclient;

namespace {

constexpr uint16_t kNamedService = 9803;

// The control service's answer to a body, sent with the control key of the
// data folder: "ok" or an error answer (function 100).
std::string Control(uint16_t port, const std::string& data, const std::string& text) {
    const std::string body = testsupport::ControlBody(data, text);
    rawclient::Socket s(port);
    rawclient::Packet p;
    p.function = kNamedService;
    p.request = 1;
    p.raw = static_cast<uint16_t>(body.size());
    p.body = rawclient::Of(body);
    const std::string name = "control";
    p.option.assign(name.c_str(), name.c_str() + name.size() + 1);
    if (!s.Send(rawclient::Encode(p))) return "<not sent>";
    const auto answer = rawclient::ReadPacket(s);
    if (!answer) return "<no answer>";
    return answer->function == 100 ? "<refused>" : rawclient::Text(answer->body);
}

TEST(TradeProgram, ControlServiceDrivesTheTradeService) {
    TempFolder folder;
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", folder.Path()}));
    ASSERT_TRUE(server.ReadPorts());
    const uint16_t inet = server.inet_port();

    EXPECT_EQ(Control(inet, folder.Path(), "trade=104&error=-66&text=busy"), "ok");
    TradeClient client(server.http_port());
    EXPECT_EQ(client.Call(104, "F132=0"), "E|-66|busy");
    EXPECT_TRUE(ReadReply(client.Call(1114, "")).ok);
    EXPECT_EQ(Control(inet, folder.Path(), "trade=104"), "ok");  // cleared
    EXPECT_TRUE(ReadReply(client.Call(104, "F132=0")).ok);

    for (const char* bad : {"trade=nonsense", "trade=104&then=later", "trade=104&delay=soon",
                            "trade=104&error=0", "trade-hours=sometimes"})
        EXPECT_EQ(Control(inet, folder.Path(), bad), "<refused>") << bad;

    EXPECT_EQ(Control(inet, folder.Path(), "trade=all&then=break"), "ok");
    client.Send(1116, "F120=loopback&F134=loopback&");
    EXPECT_TRUE(client.socket().ClosedByServer());
    EXPECT_EQ(Control(inet, folder.Path(), "trade=clear"), "ok");
    TradeClient again(server.http_port());
    EXPECT_TRUE(ReadReply(again.Call(1116, "")).ok);
    EXPECT_EQ(Control(inet, folder.Path(), "trade-risk=3"), "ok");
    EXPECT_EQ(ReadReply(again.Call(140, "")).Cell(0, 1223), "3");
    EXPECT_EQ(server.Stop(), 0);
}

// An order that waits: a buy at the lower limit of the seed-0 market's
// first Shanghai security (the same all day); its fields after F130.
std::string WaitingBuy() {
    const loopback::MarketModel model(0);
    const loopback::Security* security = nullptr;
    for (const loopback::Security& s : model.securities())
        if (!s.index && s.market == loopback::kMarketShanghai && security == nullptr) security = &s;
    if (security == nullptr) return {};
    char price[32];
    std::snprintf(price, sizeof(price), "%.2f", model.QuoteNow(*security).limit_down);
    return "F130=0&F140=" + security->code + "&F144=100&F145=" + price + "&";
}

TEST(TradeProgram, OrdersOutliveTheProgram) {
    TempFolder folder;
    const std::string buy = WaitingBuy();
    ASSERT_FALSE(buy.empty());

    std::string orders;
    {
        ServerProcess server;
        ASSERT_TRUE(server.Start({"--data", folder.Path(), "--trade-hours", "always"}));
        ASSERT_TRUE(server.ReadPorts());
        TradeClient client(server.http_port());
        const ReplyTable placed = ReadReply(client.Call(202, buy));
        ASSERT_TRUE(placed.ok) << client.Call(1156, "");
        orders = client.Call(1156, "");
        EXPECT_EQ(server.Stop(), 0);
    }
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", folder.Path()}));
    ASSERT_TRUE(server.ReadPorts());
    TradeClient client(server.http_port());
    EXPECT_EQ(client.Call(1156, ""), orders);
    EXPECT_EQ(ReadReply(orders).Cell(0, 146), "00000001");
    EXPECT_EQ(server.Stop(), 0);
}

// Places waiting buys one after the other on its own connection: the first
// few at once, the rest from Resume until its end. The pause keeps the
// account's cash from running out while a slow machine builds the flood.
// What ended the orders early (an answer that placed none) is kept; the
// thread is joined on every way out of a test.
class OrderPlacer {
public:
    OrderPlacer(uint16_t port, std::string buy, int first)
        : thread_([this, port, buy = std::move(buy), first] { Run(port, buy, first); }) {}
    ~OrderPlacer() {
        {
            std::lock_guard<std::mutex> lock(mu_);
            ending_ = resumed_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    OrderPlacer(const OrderPlacer&) = delete;
    OrderPlacer& operator=(const OrderPlacer&) = delete;
    int placed() const { return placed_.load(); }
    void Resume() {
        {
            std::lock_guard<std::mutex> lock(mu_);
            resumed_ = true;
        }
        cv_.notify_all();
    }
    std::string stopped_by() const {
        std::lock_guard<std::mutex> lock(mu_);
        return stopped_by_;
    }

private:
    void Run(uint16_t port, const std::string& buy, int first) {
        TradeClient client(port);
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mu_);
                if (placed_.load() >= first) cv_.wait(lock, [this] { return resumed_; });
                if (ending_) return;
            }
            const std::string answer = client.Call(202, buy);
            if (!ReadReply(answer).ok) {
                std::lock_guard<std::mutex> lock(mu_);
                stopped_by_ = answer;
                return;
            }
            ++placed_;
        }
    }

    std::atomic<int> placed_{0};
    mutable std::mutex mu_;
    std::condition_variable cv_;
    bool resumed_ = false;
    bool ending_ = false;
    std::string stopped_by_;
    std::thread thread_;
};

// SIGTERM while hundreds of clients send requests and read none of the
// answers, pushes go out every millisecond and a client places orders one
// after the other: the program ends, and the account file it leaves reads
// whole and holds every order whose answer came. The wait for its end only
// catches a hang; the program's goal of two seconds under such a flood is
// measured on the Release build (bench/loopback_stop_bench.cpp,
// BM_StopUnderEchoFlood).
//
// The bound of the wait: long enough that only a program that does not stop
// misses it, on a loaded two-core machine under the sanitizers.
constexpr int kStopHangBoundMs = 60000;

TEST(TradeProgram, StopsUnderAFloodWithItsAccountFileWhole) {
    TempFolder folder;
    const std::string buy = WaitingBuy();
    ASSERT_FALSE(buy.empty());
    // Under the sanitizers the leak check's scan of the heap at exit (half a
    // second with the flood's memory) is left out; the server library's
    // leaks under a flood are checked by its own tests.
    const char* asan = std::getenv("ASAN_OPTIONS");
    ServerProcess server;
    ASSERT_TRUE(server.Start(
        {"--data", folder.Path(), "--trade-hours", "always", "--push-every", "1", "--push-text",
         std::string(2000, 'p')},
        false, {std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":detect_leaks=0"}));
    ASSERT_TRUE(server.ReadPorts());

    OrderPlacer orders(server.http_port(), buy, 3);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return orders.placed() >= 3; }))
        << orders.stopped_by();

    constexpr int kClients = 300;
    const auto echo = [](uint32_t number) {
        rawclient::Packet p;
        p.function = kNamedService;
        p.request = number;
        p.body.assign(60000, static_cast<uint8_t>(number));
        p.raw = static_cast<uint16_t>(p.body.size());
        p.option = rawclient::Of(std::string("echo", 5));
        return rawclient::Encode(p);
    };
    std::vector<std::unique_ptr<rawclient::Flooder>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<rawclient::Flooder>(server.inet_port(), echo));
        ASSERT_TRUE(clients.back()->connected());
    }
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        bool all = true;
        for (auto& c : clients) all = c->Stuffed() && all;
        return all;
    }));
    const int before = orders.placed();
    orders.Resume();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return orders.placed() > before + 2; }))
        << "orders go on during the flood; " << orders.stopped_by();

    EXPECT_EQ(server.Stop(SIGTERM, kStopHangBoundMs), 0);
    // Every order whose answer came before the stop is in the file.
    const int placed = orders.placed();

    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path() + "/trade")) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const auto account = loopback::SimAccount::Parse(text.str());
        ASSERT_TRUE(account) << entry.path() << " does not read";
        EXPECT_GE(account->Orders(0, 0).size(), static_cast<size_t>(placed));
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

}  // namespace
