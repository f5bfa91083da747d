// The market end to end: the real application core (its answer cache and
// self-selected list service), the engine session manager and the engine,
// driven through the bridge from a screen's requester, against the
// loopback server's market service on 127.0.0.1.
//   - A security's quote comes from the server, then, with the server
//     stopped, from the answer cache: the same bytes.
//   - A self-selected list uploaded by one client is downloaded by a
//     second one with another list and merged into it.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "appcore.h"
#include "bridge_rig.h"
#include "clock/clock.h"
#include "loopback/inet.h"
#include "loopback/market_model.h"
#include "loopback/market_service.h"
#include "market_client_rig.h"
#include "session_app_core.h"
#include "session_mgr.h"
#include "session_mgr_bridge.h"
#include "temp_folder.h"
#include "zavsession.h"

namespace {

using bridgetest::AnswerTo;
using bridgetest::ConnectionTo;
using bridgetest::Requester;
using platform::Value;

using marketrig::Client;
using marketrig::kSeed;
using marketrig::MarketServer;
using marketrig::QuoteRequest;

uint32_t U32(const platform::Data& d, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, d.data() + at, 4);
    return v;
}
float F32(const platform::Data& d, size_t at) {
    float v = 0;
    std::memcpy(&v, d.data() + at, 4);
    return v;
}

// The wall time of a quote's date (YYYYMMDD) and time (HHMMSS), local.
int64_t QuoteWall(uint32_t date, uint32_t time) {
    tm t{};
    t.tm_year = static_cast<int>(date / 10000) - 1900;
    t.tm_mon = static_cast<int>(date / 100 % 100) - 1;
    t.tm_mday = static_cast<int>(date % 100);
    t.tm_hour = static_cast<int>(time / 10000);
    t.tm_min = static_cast<int>(time / 100 % 100);
    t.tm_sec = static_cast<int>(time % 100);
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t)) * 1000;
}

class MarketMilestone : public ::testing::Test {
protected:
    TempFolder dir;
};

TEST_F(MarketMilestone, AQuoteFromTheServerThenFromTheCacheWithTheServerStopped) {
    const std::string root = dir.Path() + "/client";
    auto server = std::make_unique<MarketServer>(root + "/Caches/home/srv");
    ASSERT_TRUE(server->started);
    Client client(root, server->server->port(), "phone");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.ConnectQuotes());

    auto screen = std::make_shared<Requester>();
    ASSERT_NE(0, client.bridge->CallRedirectJob(4650, 1, 0, QuoteRequest(1, "600007"), 0,
                                                AnswerTo(screen, Value("live"))));
    ASSERT_TRUE(Client::RunUntil([&] { return screen->answers.size() == 1; }));
    const Value& live = screen->answers[0];
    ASSERT_EQ(0, live["ERR_CODE"].IntValue()) << live.Description();
    const platform::Data bytes = live["KEY_DATA"].Bytes();
    ASSERT_EQ(96u + 120 + 80 + 5 * 20, bytes.size());
    EXPECT_EQ("600007", std::string(reinterpret_cast<const char*>(bytes.data() + 10)));
    // The quote is the market model's at the time the answer carries.
    const loopback::MarketModel model(kSeed);
    const loopback::Quote q =
        model.QuoteAt(*model.Find(1, "600007"), QuoteWall(U32(bytes, 96), U32(bytes, 100)));
    EXPECT_EQ(q.close, F32(bytes, 96 + 12));
    EXPECT_EQ(q.now, F32(bytes, 96 + 28));
    EXPECT_EQ(q.volume, U32(bytes, 96 + 36));
    EXPECT_EQ(q.levels[0].buy_price, F32(bytes, 96 + 120 + 80));

    // The server goes away: once the session has given up reconnecting (it
    // is dormant), the same request wakes it and is answered from the answer
    // cache with the same bytes.
    server.reset();
    zav::mobile::ISession* pSession = client.QuoteSession();
    ASSERT_NE(nullptr, pSession);
    ASSERT_TRUE(Client::RunUntil([&] { return pSession->GetState() == SS_DORMANT; }));
    ASSERT_NE(0, client.bridge->CallRedirectJob(4650, 1, 0, QuoteRequest(1, "600007"), 0,
                                                AnswerTo(screen, Value("cached"))));
    ASSERT_TRUE(Client::RunUntil([&] { return screen->answers.size() == 2; }));
    EXPECT_EQ("cached", screen->params[1].String());
    EXPECT_EQ(0, screen->answers[1]["ERR_CODE"].IntValue()) << screen->answers[1].Description();
    EXPECT_EQ(bytes, screen->answers[1]["KEY_DATA"].Bytes());
    // A security never asked for has nothing cached: it fails.
    ASSERT_NE(0, client.bridge->CallRedirectJob(4650, 1, 0, QuoteRequest(0, "000001"), 0,
                                                AnswerTo(screen, Value("never"))));
    ASSERT_TRUE(Client::RunUntil([&] { return screen->answers.size() == 3; }));
    EXPECT_NE(0,
              screen->answers[2]["ERR_CODE"].IntValue() + screen->answers[2]["ERR_TYPE"].IntValue())
        << screen->answers[2].Description();
}

class SelfStockDone : public SelfStockNotifyProtocol {
public:
    bool OnSelfStockDone(const platform::Dictionary& answer, const Value& param) override {
        answers.push_back(answer);
        params.push_back(param);
        return true;
    }
    std::vector<platform::Dictionary> answers;
    std::vector<Value> params;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<none>";
}

TEST_F(MarketMilestone, SelfSelectedListUploadedByOneClientMergedIntoAnother) {
    // The server's folder is the first client's "srv/"; the second client
    // gets a copy of its keys and root certificate.
    const std::string srv = dir.Path() + "/first/Caches/home/srv";
    MarketServer server(srv);
    ASSERT_TRUE(server.started);
    const std::string first = "1600007\r\n0000001\r\n0300002\r\n";
    const std::string second = "0000001\r\n3100005\r\n";
    {
        Client client(dir.Path() + "/first", server.server->port(), "phone-first");
        // The list file lies in the per-user folder the login names; before
        // any login that is the guest's.
        std::filesystem::create_directories(client.Home() + "user/user_guest");
        std::ofstream(client.Home() + "user/user_guest/zxg.blk", std::ios::binary) << first;
        ASSERT_TRUE(client.Start());
        ASSERT_TRUE(client.ConnectQuotes());
        // The lists are the logged-in user's, named by the user's ZAVID.
        ASSERT_TRUE(client.LogIn("loopback", "loopback"));
        auto done = std::make_shared<SelfStockDone>();
        ASSERT_TRUE(client.bridge->SelfStockDS(SelfStockNotifyParam(done, Value("up")), 0, true,
                                               false, "Zloopback"));
        ASSERT_TRUE(Client::RunUntil([&] { return !done->answers.empty(); }));
        // One notice, without an error.
        EXPECT_EQ(1u, done->answers.size());
        EXPECT_EQ(0, done->answers[0]["ERR_CODE"].IntValue());
        EXPECT_EQ(0, done->answers[0]["ERR_TYPE"].IntValue());
        EXPECT_EQ("自选股上传完成", done->answers[0]["ERR_INFO"].String());
        EXPECT_EQ("up", done->params[0].String());
    }
    EXPECT_EQ(first, ReadFile(srv + "/selfstock/Zloopback/zxg.blk"));
    EXPECT_EQ("phone-first", ReadFile(srv + "/selfstock/Zloopback/zxg.dev"));

    // The second client holds another list: the merge keeps its order and
    // appends the server's lines it lacks.
    Client client(dir.Path() + "/second", server.server->port(), "phone-second");
    std::filesystem::create_directories(client.Home() + "srv");
    for (const auto& entry : std::filesystem::directory_iterator(srv))
        if (entry.path().extension() == ".pfx")
            std::filesystem::copy_file(entry.path(),
                                       client.Home() + "srv/" + entry.path().filename().string());
    std::filesystem::create_directories(client.Home() + "user/user_guest");
    std::ofstream(client.Home() + "user/user_guest/zxg.blk", std::ios::binary) << second;
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.ConnectQuotes());
    ASSERT_TRUE(client.LogIn("loopback", "loopback"));
    auto done = std::make_shared<SelfStockDone>();
    ASSERT_TRUE(
        client.bridge->StockDSMerge(SelfStockNotifyParam(done, Value("merge")), 0, "Zloopback"));
    ASSERT_TRUE(Client::RunUntil([&] { return !done->answers.empty(); }));
    EXPECT_EQ(1u, done->answers.size());
    EXPECT_EQ(0, done->answers[0]["ERR_CODE"].IntValue());
    EXPECT_EQ(0, done->answers[0]["ERR_TYPE"].IntValue());
    EXPECT_EQ("自选股下载完成", done->answers[0]["ERR_INFO"].String());
    EXPECT_EQ("0000001\r\n3100005\r\n1600007\r\n0300002\r\n",
              ReadFile(client.Home() + "user/user_guest/zxg.blk"));
    // The server's list is unchanged by a download.
    EXPECT_EQ(first, ReadFile(srv + "/selfstock/Zloopback/zxg.blk"));
}

}  // namespace
