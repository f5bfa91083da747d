// The loopback server program as a process: its ports line, both families
// served, a stop by SIGTERM or SIGINT with exit code 0, its data folder
// (fresh and removed, or given and kept), command-line errors, fault flags,
// the control service and timed pushes.
#include <gtest/gtest.h>

#include <algorithm>

#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "clock.h"
#include "loopback/market_model.h"
#include "control_key.h"
#include "raw_client.h"
#include "server_process.h"
#include "temp_folder.h"
#include "wait_until.h"

using namespace rawclient;
using serverprocess::ServerProcess;

namespace {

constexpr uint16_t kProgramService = 9803;
constexpr uint16_t kHeartbeat = 9905;
constexpr uint16_t kVersion = 9909;

Packet Plain(uint16_t function, uint32_t number, const Bytes& body, const std::string& name = {}) {
    Packet p;
    p.function = function;
    p.request = number;
    p.raw = static_cast<uint16_t>(body.size());
    p.body = body;
    if (!name.empty()) p.option.assign(name.c_str(), name.c_str() + name.size() + 1);
    return p;
}

Bytes VersionBody() {
    Bytes b(22);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
    return b;
}

std::string ReadAll(Socket& s) {
    std::string out;
    Bytes b;
    while (s.Read(1, &b)) out.push_back(static_cast<char>(b[0]));
    return out;
}

// The program started and its ports read; its data folder in the
// server's own scratch folder unless the arguments name one.
void Started(ServerProcess* server, std::vector<std::string> arguments) {
    if (std::find(arguments.begin(), arguments.end(), "--data") == arguments.end())
        arguments.insert(arguments.begin(), {"--data", server->DataFolder()});
    ASSERT_TRUE(server->Start(arguments));
    ASSERT_TRUE(server->ReadPorts());
}

TEST(ServerProgram, ServesBothFamiliesUntilSigtermAndRemovesItsFreshFolder) {
    // Without --data: the fresh folder is made in the temporary folder
    // (the server's scratch folder, as its TMPDIR).
    ServerProcess server;
    ASSERT_TRUE(server.Start({}));
    ASSERT_TRUE(server.ReadPorts());
    const std::string scratch = std::filesystem::path(server.DataFolder()).parent_path().string();
    EXPECT_EQ(server.data().rfind(scratch + "/loopback-server-", 0), 0u) << server.data();
    EXPECT_TRUE(std::filesystem::exists(server.data() + "/accounts.txt"));
    EXPECT_TRUE(std::filesystem::exists(server.data() + "/loopback.pfx"));

    Socket inet(server.inet_port());
    ASSERT_TRUE(inet.connected());
    ASSERT_TRUE(inet.Send(Encode(Plain(kVersion, 5, VersionBody()))));
    auto version = ReadPacket(inet);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->function, kVersion);
    EXPECT_EQ(version->request, 5u);
    EXPECT_EQ(version->body, VersionBody());
    ASSERT_TRUE(inet.Send(Encode(Plain(kProgramService, 6, Of("hello"), "echo"))));
    auto echo = ReadPacket(inet);
    ASSERT_TRUE(echo);
    EXPECT_EQ(Text(echo->body), "hello");

    Socket http(server.http_port());
    ASSERT_TRUE(http.connected());
    const std::string request =
        "POST /Session.dll?CMD=sslbalance HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Length: 20\r\nConnection: Close\r\n\r\n" +
        std::string(20, '\0');
    ASSERT_TRUE(http.Send(request.data(), request.size()));
    const std::string answer = ReadAll(http);
    EXPECT_EQ(answer.compare(0, 15, "HTTP/1.1 200 OK"), 0) << answer;
    EXPECT_NE(answer.find("now=1&max=100"), std::string::npos) << answer;

    const std::string data = server.data();
    EXPECT_EQ(server.Stop(SIGTERM), 0);
    EXPECT_FALSE(std::filesystem::exists(data));
}

// With LOOPBACK_CAPTURE_DIR the answers are saved, tokens and all: as files
// only the owner reads, also over a file of the name left from before.
TEST(ServerProgram, CapturedAnswersAreTheOwnersAlone) {
    TempFolder capture;
    std::ofstream(capture.Path() + "/inet-9909-0") << "left from before";
    std::filesystem::permissions(capture.Path() + "/inet-9909-0", std::filesystem::perms(0644));
    ServerProcess server;
    ASSERT_TRUE(server.Start({}, false, {"LOOPBACK_CAPTURE_DIR=" + capture.Path()}));
    ASSERT_TRUE(server.ReadPorts());
    Socket inet(server.inet_port());
    ASSERT_TRUE(inet.Send(Encode(Plain(kVersion, 5, VersionBody()))));
    ASSERT_TRUE(ReadPacket(inet));
    ASSERT_TRUE(inet.Send(Encode(Plain(kProgramService, 6, Of("hello"), "echo"))));
    ASSERT_TRUE(ReadPacket(inet));
    EXPECT_EQ(server.Stop(SIGTERM), 0);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(capture.Path())) {
        ++files;
        EXPECT_EQ(entry.status().permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << entry.path();
    }
    EXPECT_EQ(files, 2u);
    EXPECT_EQ(TempFolder::Read(capture.Path() + "/inet-9909-0"), Text(VersionBody()));
}

TEST(ServerProgram, GivenDataFolderKeepsItsKeysAcrossStartsAndSigintStops) {
    TempFolder folder;
    std::string certificate;
    {
        ServerProcess server;
        Started(&server, {"--data", folder.Path()});
        EXPECT_EQ(server.data(), folder.Path());
        certificate = TempFolder::Read(folder / "loopback.pfx");
        EXPECT_FALSE(certificate.empty());
        EXPECT_EQ(server.Stop(SIGINT), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "accounts.txt"));
    ServerProcess again;
    Started(&again, {"--data", folder.Path()});
    EXPECT_EQ(TempFolder::Read(folder / "loopback.pfx"), certificate);
    EXPECT_EQ(again.Stop(SIGTERM), 0);
}

TEST(ServerProgram, CommandLineErrorsEndWithTheirExitCodes) {
    // A port that is taken: the server cannot start on it.
    const serverprocess::TakenPort taken;
    ASSERT_NE(taken.port(), 0);
    const std::string port = std::to_string(taken.port());

    const struct {
        std::vector<std::string> arguments;
        int code;
    } cases[] = {
        {{"--help"}, 0},
        {{"--bogus"}, 2},
        {{"--inet-port", "70000"}, 2},
        {{"--http-port", "12ab"}, 2},
        {{"--fault", "nonsense"}, 2},
        {{"--fault", "delay"}, 2},  // needs its milliseconds
        {{"--fault", "refuse=3"}, 2},
        {{"--push-every", "0"}, 2},
        {{"--market", "seed"}, 2},
        {{"--market"}, 2},
        {{"--data"}, 2},
        {{"--keys", "maybe"}, 2},
        {{"--max-connections", "0"}, 2},
        {{"--idle-timeout", "soon"}, 2},
        {{"--request-timeout", "86401"}, 2},
        {{"--trade-hours", "sometimes"}, 2},
        {{"--sms-code", "12345"}, 2},
        {{"--sms-code", "12345a"}, 2},
        {{"--sms-code", "1234567"}, 2},
        {{"--market-clock", "25:00"}, 2},
        {{"--market-clock", "soon"}, 2},
        {{"--market-clock"}, 2},
        {{"--host", "not-an-address"}, 1},
        {{"--inet-port", port}, 1},
        {{"--http-port", port}, 1},
    };
    for (const auto& c : cases) {
        ServerProcess server;
        ASSERT_TRUE(server.Start(c.arguments));
        if (c.code == 0) {
            std::string line;
            ASSERT_TRUE(server.ReadLine(&line));
            EXPECT_EQ(line.compare(0, 6, "Usage:"), 0) << line;
        }
        EXPECT_EQ(server.Wait(), c.code) << c.arguments[0];
    }
}

TEST(ServerProgram, FaultFlagsApplyToNewConnections) {
    {
        ServerProcess server;
        Started(&server, {"--fault", "refuse"});
        Socket s(server.inet_port());
        EXPECT_TRUE(s.ClosedByServer());
        Socket h(server.http_port());
        EXPECT_TRUE(h.ClosedByServer());
        EXPECT_EQ(server.Stop(), 0);
    }
    {
        ServerProcess server;
        Started(&server, {"--inet-fault", "drop-after=2"});
        Socket s(server.inet_port());
        Bytes three;
        for (uint32_t n = 1; n <= 3; ++n) {
            const Bytes one = Encode(Plain(kVersion, n, VersionBody()));
            three.insert(three.end(), one.begin(), one.end());
        }
        ASSERT_TRUE(s.Send(three));
        for (uint32_t n = 1; n <= 2; ++n) {
            auto p = ReadPacket(s);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->request, n);
        }
        EXPECT_TRUE(s.ClosedByServer());
        EXPECT_EQ(server.Stop(), 0);
    }
    {
        ServerProcess server;
        Started(&server, {"--inet-fault", "garbage"});
        Socket s(server.inet_port());
        ASSERT_TRUE(s.Send(Encode(Plain(kVersion, 1, VersionBody()))));
        Bytes got;
        ASSERT_TRUE(s.Read(64, &got));
        EXPECT_EQ(got, Bytes(64, 0xFF));
        EXPECT_EQ(server.Stop(), 0);
    }
    {
        ServerProcess server;
        Started(&server, {"--inet-fault", "delay=300"});
        Socket s(server.inet_port());
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(s.Send(Encode(Plain(kVersion, 1, VersionBody()))));
        ASSERT_TRUE(s.Send(Encode(Plain(kVersion, 2, VersionBody()))));
        for (uint32_t n = 1; n <= 2; ++n) {
            auto p = ReadPacket(s);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->request, n);  // in order
        }
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
        EXPECT_EQ(server.Stop(), 0);
    }
    {
        ServerProcess server;
        Started(&server, {"--fault", "silent-heartbeat"});
        Socket s(server.inet_port());
        // The heartbeat goes first; the first answer is the version's.
        ASSERT_TRUE(s.Send(Encode(Plain(kHeartbeat, 1, {}))));
        ASSERT_TRUE(s.Send(Encode(Plain(kVersion, 2, VersionBody()))));
        auto p = ReadPacket(s);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->function, kVersion);
        EXPECT_EQ(server.Stop(), 0);
    }
}

// A request held back by the delay fault whose connection goes, and one
// still held when the server is stopped: nothing is answered on a closed
// connection and the server stops cleanly.
TEST(ServerProgram, DelayedRequestsOutliveNeitherTheirConnectionNorTheServer) {
    ServerProcess server;
    // The requests would be answered only after an hour: a server that
    // waited for them could not stop within the bound below, however
    // loaded the machine is, and the bound is generous for a loaded
    // sanitizer build's stop.
    constexpr int kStopBoundMs = 120000;
    Started(&server, {"--inet-fault", "delay=3600000"});
    {
        Socket gone(server.inet_port());
        ASSERT_TRUE(gone.Send(Encode(Plain(kVersion, 1, VersionBody()))));
    }
    Socket held(server.inet_port());
    ASSERT_TRUE(held.Send(Encode(Plain(kVersion, 1, VersionBody()))));
    // A third connection shows the server still accepts and reads.
    Socket third(server.inet_port());
    ASSERT_TRUE(third.Send(
        Encode(Plain(kProgramService, 1, Of(testsupport::ControlBody(server.data(), "fault=none")),
                     "control"))));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(server.Stop(SIGTERM, kStopBoundMs), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kStopBoundMs));
    EXPECT_TRUE(held.ClosedByServer());
}

// The HTTP heartbeat (a trade path with function 0 and no body) goes
// unanswered; the balance request after it on the same connection is
// answered, carrying its own request number.
TEST(ServerProgram, SilentHeartbeatOverHttp) {
    ServerProcess server;
    Started(&server, {"--http-fault", "silent-heartbeat"});
    auto post = [](const std::string& path, uint8_t number) {
        std::string block(20, '\0');
        block[5] = static_cast<char>(number);
        return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 20\r\n\r\n" +
               block;
    };
    Socket http(server.http_port());
    const std::string both =
        post("/Trade.dll?FUNCTYPE=0&FUNCID=0", 7) + post("/Session.dll?CMD=sslbalance", 9);
    ASSERT_TRUE(http.Send(both.data(), both.size()));
    std::string answer;
    Bytes b;
    while (answer.find("now=") == std::string::npos && http.Read(1, &b))
        answer.push_back(static_cast<char>(b[0]));
    const size_t content = answer.find("\r\n\r\n");
    ASSERT_NE(content, std::string::npos) << answer;
    ASSERT_GT(answer.size(), content + 4 + 8);
    EXPECT_EQ(static_cast<uint8_t>(answer[content + 4 + 5]), 9) << "the heartbeat was answered";
    EXPECT_EQ(server.Stop(), 0);
}

// The control service is the operator's: a client's connection gets a
// refusal for every body unless it starts with the key the program wrote,
// its owner's alone, into its data folder, and nothing of what it asked is
// done (a user's list stored, a message or chat message pushed in someone's
// name, a serial number bound to a phone, a fault set).
TEST(ServerProgram, TheControlServiceIsTheOperatorsAlone) {
    ServerProcess server;
    Started(&server, {});
    struct stat st {};
    ASSERT_EQ(stat((server.data() + "/control.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string key = testsupport::ControlKey(server.data());
    ASSERT_EQ(key.size(), 32u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);

    Socket s(server.inet_port());
    uint32_t number = 0;
    auto named = [&](const std::string& name, const std::string& body) {
        EXPECT_TRUE(s.Send(Encode(Plain(kProgramService, ++number, Of(body), name))));
        return ReadPacket(s);
    };
    const auto applied = named("PUL.apply_sn", "[{}]");
    ASSERT_TRUE(applied);
    const std::string serial =
        Text(applied->body).substr(Text(applied->body).rfind("\"SN") + 1, 10);
    const std::string list = "selfstock=10000001&group=mine&device=x&list=1600001\r\n";
    const std::string bodies[] = {
        list,
        "centre=push&category=3&user=10000001&title=t&abstract=a",
        "chat=push&from=adv_li&text=hi",
        "sms=deliver&from=13700000001&text=" + serial,
        "fault=refuse&scope=inet",
    };
    const std::string keys[] = {"",
                                "key=&",
                                "key=" + std::string(32, '0') + "&",
                                "key=" + key.substr(0, 31) + "&",
                                key + "&",
                                "key=" + key};
    for (const std::string& body : bodies) {
        for (const std::string& prefix : keys) {
            const auto answer = named("control", prefix + body);
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->function, 100) << prefix + body;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(server.data() + "/selfstock/Z10000001/mine.blk"));
    const auto poll = named("PUL.try_bind", R"([{"PHONEID":")" + serial + R"("}])");
    ASSERT_TRUE(poll);
    EXPECT_NE(Text(poll->body).find(R"(["1",""])"), std::string::npos) << Text(poll->body);
    Socket later(server.inet_port());
    ASSERT_TRUE(later.Send(Encode(Plain(kVersion, 1, VersionBody()))));
    EXPECT_TRUE(ReadPacket(later));

    // The operator's request, the same but for its key, is done.
    const auto done = named("control", testsupport::ControlBody(server.data(), list));
    ASSERT_TRUE(done);
    EXPECT_EQ(Text(done->body), "ok");
    EXPECT_TRUE(std::filesystem::exists(server.data() + "/selfstock/Z10000001/mine.blk"));
    EXPECT_EQ(server.Stop(), 0);
}

TEST(ServerProgram, ControlServiceSetsFaultsWhileRunning) {
    ServerProcess server;
    Started(&server, {});
    Socket a(server.inet_port());
    Socket b(server.inet_port());

    ASSERT_TRUE(a.Send(
        Encode(Plain(kProgramService, 1,
                     Of(testsupport::ControlBody(server.data(), "fault=nonsense")), "control"))));
    auto refused = ReadPacket(a);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->function, 100);  // an error answer
    ASSERT_TRUE(a.Send(Encode(Plain(
        kProgramService, 2,
        Of(testsupport::ControlBody(server.data(), "fault=none&scope=elsewhere")), "control"))));
    refused = ReadPacket(a);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->function, 100);

    // Its own connection: answered once more, then ended; the other one
    // goes on.
    ASSERT_TRUE(a.Send(Encode(
        Plain(kProgramService, 3, Of(testsupport::ControlBody(server.data(), "fault=drop-after=1")),
              "control"))));
    auto ok = ReadPacket(a);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Text(ok->body), "ok");
    ASSERT_TRUE(a.Send(Encode(Plain(kVersion, 4, VersionBody()))));
    auto last = ReadPacket(a);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->request, 4u);
    EXPECT_TRUE(a.ClosedByServer());

    // The server's new connections.
    ASSERT_TRUE(b.Send(Encode(
        Plain(kProgramService, 1,
              Of(testsupport::ControlBody(server.data(), "fault=refuse&scope=inet")), "control"))));
    ok = ReadPacket(b);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Text(ok->body), "ok");
    Socket c(server.inet_port());
    EXPECT_TRUE(c.ClosedByServer());
    ASSERT_TRUE(b.Send(Encode(Plain(kVersion, 2, VersionBody()))));
    auto still = ReadPacket(b);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->body, VersionBody());
    EXPECT_EQ(server.Stop(), 0);
}

TEST(ServerProgram, TimedPushesReachEveryConnection) {
    ServerProcess server;
    Started(&server, {"--push-every", "50", "--push-text", "tick"});
    Socket a(server.inet_port());
    Socket b(server.inet_port());
    for (Socket* s : {&a, &b}) {
        // A call first: the connection is known to the server then.
        ASSERT_TRUE(s->Send(Encode(Plain(kVersion, 1, VersionBody()))));
        bool pushed = false;
        for (int i = 0; i < 10 && !pushed; ++i) {
            auto p = ReadPacket(*s);
            ASSERT_TRUE(p);
            if (p->function != 200) continue;
            EXPECT_EQ(p->msg_type, 2);
            EXPECT_EQ(p->request, 0u);
            const std::string body = Text(p->body);
            EXPECT_NE(body.find(std::string("tick\0", 5)), std::string::npos);
            pushed = true;
        }
        EXPECT_TRUE(pushed);
    }
    EXPECT_EQ(server.Stop(), 0);
}

// Clients that never read while pushes go out every millisecond: SIGTERM
// drops what waits for them and the program ends. A server that waited on
// its unread clients would never end; the bound only catches that (two
// seconds, then ten, were bounds a loaded machine could miss), and the
// program's time to stop under a flood is measured on the Release build
// (bench/loopback_stop_bench.cpp, BM_StopUnderEchoFlood).
TEST(ServerProgram, StopsWhileClientsDoNotReadTheirPushes) {
    ServerProcess server;
    Started(&server, {"--push-every", "1", "--push-text", std::string(2000, 'p')});
    constexpr int kClients = 200;
    std::vector<std::unique_ptr<Socket>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<Socket>(server.inet_port()));
        ASSERT_TRUE(clients.back()->connected());
    }
    // Pushes have reached every client (and wait, unread, in its socket).
    const auto pending = [](Socket& s) {
        int n = 0;
        return ioctl(s.fd(), FIONREAD, &n) == 0 ? n : 0;
    };
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        for (auto& c : clients)
            if (pending(*c) < 50000) return false;
        return true;
    }));
    EXPECT_EQ(server.Stop(SIGTERM, 60000), 0);
    std::string line;
    EXPECT_TRUE(server.ReadLine(&line, 10000));
    EXPECT_EQ(line, "stopping");
}

// With --market the program answers quote records from the model of the
// seed: the same seed, the same prices as a model made here.
TEST(ServerProgram, MarketOptionAnswersFromTheSeededModel) {
    ServerProcess server;
    Started(&server, {"--market", "77"});
    Socket s(server.inet_port());
    Bytes record(42, 0);
    record[0] = 4650 & 0xFF;
    record[1] = 4650 >> 8;
    record[2] = 1;
    std::memcpy(record.data() + 4, "600011", 6);
    record[26] = 1;
    Packet request = Plain(9908, 1, record);
    request.option = {4650 & 0xFF, 4650 >> 8, 0};
    ASSERT_TRUE(s.Send(Encode(request)));
    auto a = ReadPacket(s);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->function, 9908);
    ASSERT_EQ(a->body.size(), 96u + 120);
    float close = 0;
    std::memcpy(&close, a->body.data() + 96 + 12, 4);
    const loopback::MarketModel model(77);
    const loopback::Security* sec = model.Find(1, "600011");
    ASSERT_NE(sec, nullptr);
    // The previous close stands all day.
    EXPECT_EQ(close, model.QuoteAt(*sec, clib::ClockWallMillis()).close);
    EXPECT_EQ(server.Stop(), 0);
}

// The market clock option puts the market at the time asked for, from
// which it runs on: a quote of that session, not of the machine's hour.
TEST(ServerProgram, MarketClockOptionSetsTheMarketsTime) {
    ServerProcess server;
    Started(&server, {"--market", "77", "--market-clock", "2026-03-10T10:15"});
    Socket s(server.inet_port());
    Bytes record(42, 0);
    record[0] = 4650 & 0xFF;
    record[1] = 4650 >> 8;
    record[2] = 1;
    std::memcpy(record.data() + 4, "600011", 6);
    record[26] = 1;
    Packet request = Plain(9908, 1, record);
    request.option = {4650 & 0xFF, 4650 >> 8, 0};
    ASSERT_TRUE(s.Send(Encode(request)));
    auto a = ReadPacket(s);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->function, 9908);
    ASSERT_EQ(a->body.size(), 96u + 120);
    EXPECT_EQ(Get32(&a->body[96]), 20260310u);
    const uint32_t time = Get32(&a->body[100]);
    EXPECT_GE(time, 101500u);
    EXPECT_LT(time, 102000u);
    EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
