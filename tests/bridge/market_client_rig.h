// The market end to end: the loopback server's INET side with its market
// service, and a client over the real application core, the facade, the
// bridge, the engine session manager and the engine.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "appcore.h"
#include "bridge_rig.h"
#include "clock/clock.h"
#include "loopback/inet.h"
#include "loopback/market_service.h"
#include "session_app_core.h"
#include "session_mgr.h"
#include "session_mgr_bridge.h"
#include "wait_until.h"

namespace marketrig {

// The quote information request a stock page sends: quote block, extra
// block and five bid/ask levels.
inline platform::Data QuoteRequest(uint16_t market, const std::string& code) {
    platform::Data r(42, 0);
    r[0] = 4650 & 0xFF;
    r[1] = 4650 >> 8;
    r[2] = static_cast<uint8_t>(market);
    std::memcpy(r.data() + 4, code.data(), code.size());
    r[26] = 1;
    r[27] = 1;
    r[31] = 5;
    return r;
}

using bridgetest::ConnectionTo;
using bridgetest::Requester;

constexpr uint64_t kSeed = 2029;

// The loopback server's INET side with the market service; its keys and
// root certificate "ZAV.pfx" lie in `folder`, where the engine finds them.
struct MarketServer {
    explicit MarketServer(const std::string& folder) {
        std::filesystem::create_directories(folder);
        loopback::InetConfig config;
        config.data_folder = folder;
        config.keys.oem_name = "ZAV";
        server = std::make_unique<loopback::InetServer>(config);
        loopback::MarketConfig market_config;
        market_config.seed = kSeed;
        market = std::make_unique<loopback::MarketService>(*server, market_config, folder);
        started = server->Start();
    }
    ~MarketServer() { server->Stop(); }
    std::unique_ptr<loopback::InetServer> server;
    std::unique_ptr<loopback::MarketService> market;
    bool started = false;
};

// A client's further system settings unless a test names its own: offline
// answer cache on.
constexpr const char* kClientSettings = R"("UserCache": 1, "UserNewCache": 0)";

// One client: its folders under a root of its own (the facade finds its
// home in the caches folder: home/, with the system configuration, offline
// answer cache on, and the engine configuration naming the server), the
// real application core, the facade and the bridge. One client at a time:
// the folders' root is the process's.
class Client {
public:
    // settings: further members of "Public" in syscfg.json.
    Client(const std::string& root, uint16_t port, const std::string& name,
           const std::string& settings = kClientSettings)
        : m_root(root), m_home(root + "/Caches/home/") {
        std::filesystem::create_directories(m_home + "syscfg");
        std::filesystem::create_directories(m_home + "log");
        std::filesystem::create_directories(m_home + "tmp");
        std::filesystem::create_directories(m_home + "user");
        std::ofstream(m_home + "syscfg.json")
            << R"({"Public": {"LogLevel": 3, "UserPath": "user", "DeviceName": ")" << name << "\", "
            << settings << "}}";
        std::ofstream(m_home + "syscfg/roved.xml") << EngineXml(port);
        std::ofstream(m_home + "tmp/datacache.json") << "{}";
    }
    ~Client() { Close(); }

    const std::string& Home() const { return m_home; }
    bool Start() { return bridge->Init("3.07"); }
    // Connects the quote session and gives its client the login
    // information its sends need once it has logged in as the guest.
    ::testing::AssertionResult ConnectQuotes() {
        connection->connections.clear();
        if (!bridge->ConnectSession(0, ConnectionTo(connection)))
            return ::testing::AssertionFailure() << "not opened";
        if (!RunUntil([&] { return !connection->connections.empty(); }))
            return ::testing::AssertionFailure() << "no connection event";
        if (!connection->connections[0].IsNull())
            return ::testing::AssertionFailure() << connection->connections[0].Description();
        zav::mobile::IMBClient* pClient = m_core.FindClientBySessionName("HQSession");
        if (pClient == nullptr) return ::testing::AssertionFailure() << "no client";
        pClient->SetLoginInfo("12345", "uid", "0001", 9);
        return ::testing::AssertionSuccess();
    }
    // The one-account user's login by password on the quote session (where
    // a client of the configured session type 0 logs in), as the account
    // screens send it; its ZAVID into *zavid.
    ::testing::AssertionResult LogIn(const std::string& account, const std::string& password,
                                     std::string* zavid = nullptr) {
        auto login = std::make_shared<Requester>();
        if (bridge->CallKwL("ACL.checkuser", bridgetest::PasswordLoginText(account, password), 0,
                            bridgetest::AnswerTo(login)) == 0)
            return ::testing::AssertionFailure() << "login not sent";
        if (!RunUntil([&] { return !login->answers.empty(); }))
            return ::testing::AssertionFailure() << "no login answer";
        const std::string id = bridgetest::LoginAnswerZavid(login->answers[0]);
        if (id.empty())
            return ::testing::AssertionFailure() << "refused: " << login->answers[0].Description();
        if (zavid != nullptr) *zavid = id;
        return ::testing::AssertionSuccess();
    }
    void Close() {
        if (m_closed) return;
        m_closed = true;
        bridge->HQQuit();
        platform::RunLoop::Main().RunDue();
        bridge.reset();
        m_core.Uninit();
        // A notice the engine posted while the session was ending holds the
        // bridge, which calls this client's session manager: run it now,
        // while the manager lives (it finds the session gone), not in the
        // next client's wait after the manager was destroyed.
        platform::RunLoop::Main().RunDue();
    }
    // Runs the main loop until the condition holds, 20 s at most.
    // Runs the main loop's due work until done. The tests' clock seam may
    // stand still, so the bound is real time: an answer that never comes
    // fails the wait instead of holding it for ever.
    static bool RunUntil(const std::function<bool()>& done) {
        return testsupport::WaitUntil(
            [&] {
                platform::RunLoop::Main().RunDue();
                return done();
            },
            std::chrono::seconds(20));
    }
    zav::mobile::ISession* QuoteSession() {
        zav::mobile::IMBClient* pClient = m_core.FindClientBySessionName("HQSession");
        return pClient != nullptr ? pClient->GetSession() : nullptr;
    }

    // The server's keys and root certificate lie in "srv/" of the home.
    static std::string EngineXml(uint16_t port) {
        const std::string p = std::to_string(port);
        return "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine>"
               "<CertRoot><Root Path=\"srv/\"/></CertRoot><ClusterGroup>"
               "<Cluster ID=\"100\" Name=\"quotes\" DefHost=\"1\">"
               "<Host ID=\"1\" Name=\"h1\" Addr=\"127.0.0.1\" Port=\"" +
               p +
               "\"/></Cluster>"
               "<Cluster ID=\"200\" Name=\"quotes2\" DefHost=\"1\">"
               "<Host ID=\"1\" Name=\"h1\" Addr=\"127.0.0.1\" Port=\"" +
               p + "\"/></Cluster></ClusterGroup></TAEngine>\n";
    }

private:
    std::string m_root, m_home;
    bridgetest::FoldersRoot m_folders{m_root};

public:
    CAppCore m_core;
    zav::mobile::AppCoreLink m_link{&m_core};
    SessionMgr mgr{&m_link};
    std::shared_ptr<SessionMgrBridge> bridge = SessionMgrBridge::Create(&mgr);
    std::shared_ptr<Requester> connection = std::make_shared<Requester>();
    bool m_closed = false;
};

// A market server and a client "phone" under a root of its own whose quote
// session is connected to it. The server keeps its keys in the client's
// home ("srv/"), where the engine finds them; the client goes first when
// this ends, while the server still answers its goodbye.
struct ConnectedMarket {
    explicit ConnectedMarket(const std::string& root) : server(root + "/Caches/home/srv") {}
    MarketServer server;
    std::unique_ptr<Client> client;
};

// Starts the server and the client under `root` and connects the client's
// quotes; null, with the failing step recorded, when one fails.
inline std::unique_ptr<ConnectedMarket> ConnectMarket(
    const std::string& root, const std::string& settings = kClientSettings) {
    auto market = std::make_unique<ConnectedMarket>(root);
    if (!market->server.started) {
        ADD_FAILURE() << "the market server did not start";
        return nullptr;
    }
    market->client =
        std::make_unique<Client>(root, market->server.server->port(), "phone", settings);
    if (!market->client->Start()) {
        ADD_FAILURE() << "the client did not start";
        return nullptr;
    }
    const ::testing::AssertionResult connected = market->client->ConnectQuotes();
    if (!connected) {
        ADD_FAILURE() << "quotes not connected: " << connected.message();
        return nullptr;
    }
    return market;
}

// The same at a wall-clock time of the tests' clock, set before anything
// starts so the server's market and the client read one day and time.
inline std::unique_ptr<ConnectedMarket> ConnectMarketAt(clib::ManualClock& clock,
                                                        int64_t wallMillis,
                                                        const std::string& root) {
    clock.SetWall(wallMillis);
    return ConnectMarket(root);
}

}  // namespace marketrig
