// The trade service of the loopback server program: driven through the
// control service, its accounts kept in the given data folder across a
// restart of the program, and written whole when SIGTERM stops the program
// under a flood.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "flood_client.h"
#include "loopback/market_model.h"
#include "loopback/sim_account.h"
#include "server_process.h"
#include "temp_folder.h"
#include "trade_client.h"

using serverprocess::ServerProcess;
using namespace tradeclient;

namespace {

constexpr uint16_t kNamedService = 9803;

// The control service's answer to a body: "ok" or an error answer
// (function 100).
std::string Control(uint16_t port, const std::string& body) {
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

    EXPECT_EQ(Control(inet, "trade=104&error=-66&text=busy"), "ok");
    TradeClient client(server.http_port());
    EXPECT_EQ(client.Call(104, "F132=0"), "E|-66|busy");
    EXPECT_TRUE(ReadReply(client.Call(1114, "")).ok);
    EXPECT_EQ(Control(inet, "trade=104"), "ok");  // cleared
    EXPECT_TRUE(ReadReply(client.Call(104, "F132=0")).ok);

    for (const char* bad : {"trade=nonsense", "trade=104&then=later", "trade=104&delay=soon",
                            "trade=104&error=0", "trade-hours=sometimes"})
        EXPECT_EQ(Control(inet, bad), "<refused>") << bad;

    EXPECT_EQ(Control(inet, "trade=all&then=break"), "ok");
    client.Send(1116, "F120=loopback&F134=loopback&");
    EXPECT_TRUE(client.socket().ClosedByServer());
    EXPECT_EQ(Control(inet, "trade=clear"), "ok");
    TradeClient again(server.http_port());
    EXPECT_TRUE(ReadReply(again.Call(1116, "")).ok);
    EXPECT_EQ(Control(inet, "trade-risk=3"), "ok");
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

// SIGTERM while hundreds of clients send requests and read none of the
// answers, pushes go out every millisecond and a client places orders one
// after the other: the program ends within two seconds, and the account file
// it leaves reads whole and holds every order whose answer came.
TEST(TradeProgram, StopsWithinTwoSecondsUnderAFloodWithItsAccountFileWhole) {
    TempFolder folder;
    const std::string buy = WaitingBuy();
    ASSERT_FALSE(buy.empty());
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", folder.Path(), "--trade-hours", "always", "--push-every",
                              "1", "--push-text", std::string(2000, 'p')}));
    ASSERT_TRUE(server.ReadPorts());

    std::atomic<bool> ordering{true};
    std::atomic<int> placed{0};
    std::thread orders([&] {
        TradeClient client(server.http_port());
        while (ordering.load() && ReadReply(client.Call(202, buy)).ok) ++placed;
    });
    ASSERT_TRUE(testsupport::WaitUntil([&] { return placed.load() >= 3; }));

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
    const int before = placed.load();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return placed.load() > before; }))
        << "orders go on during the flood";

    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(server.Stop(SIGTERM, 10000), 0);
    const auto took = std::chrono::steady_clock::now() - asked;
    EXPECT_LT(took, std::chrono::milliseconds(2000));
    std::printf(
        "stopped in %lld ms after %d orders\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
        placed.load());
    ordering = false;
    orders.join();

    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path() + "/trade")) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const auto account = loopback::SimAccount::Parse(text.str());
        ASSERT_TRUE(account) << entry.path() << " does not read";
        EXPECT_GE(account->Orders(0, 0).size(), static_cast<size_t>(placed.load()));
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

}  // namespace
