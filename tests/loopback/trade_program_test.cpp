// The trade service of the loopback server program: driven through the
// control service, and its accounts kept in the given data folder across a
// restart of the program.
#include <gtest/gtest.h>

#include "loopback/market_model.h"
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

TEST(TradeProgram, OrdersOutliveTheProgram) {
    TempFolder folder;
    // A price the order waits at: the lower limit of the seed-0 market's
    // first Shanghai security (the same all day).
    const loopback::MarketModel model(0);
    const loopback::Security* security = nullptr;
    for (const loopback::Security& s : model.securities())
        if (!s.index && s.market == loopback::kMarketShanghai && security == nullptr) security = &s;
    ASSERT_NE(security, nullptr);
    const loopback::Quote q = model.QuoteNow(*security);
    char price[32];
    std::snprintf(price, sizeof(price), "%.2f", q.limit_down);

    std::string orders;
    {
        ServerProcess server;
        ASSERT_TRUE(server.Start({"--data", folder.Path(), "--trade-hours", "always"}));
        ASSERT_TRUE(server.ReadPorts());
        TradeClient client(server.http_port());
        const ReplyTable placed = ReadReply(
            client.Call(202, "F130=0&F140=" + security->code + "&F144=100&F145=" + price + "&"));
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

}  // namespace
