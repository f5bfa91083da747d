// Connections through proxies, driven through the client model over real
// loopback sockets to the loopback server: the packaged proxies (tinyproxy
// for HTTP CONNECT, microsocks for SOCKS5, dante for SOCKS4) where they are
// installed, and the in-test proxy for every kind, for chains of two, and
// for replies that are refused, malformed or too long.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "loopback/server.h"
#include "proxy_process.h"
#include "safevcrt_text.h"
#include "skep_testkit.h"
#include "test_proxy.h"
#include "wire_peer.h"

using proxytest::ProxyKind;
using proxytest::ProxyProcess;
using proxytest::ProxyScript;
using proxytest::ProxySeen;
using proxytest::TempDir;
using proxytest::TestProxy;
using skeptest::ModelFixture;
using wirepeer::Outcome;
using wirepeer::Recorder;
using wirepeer::WirePeer;

namespace {

// Proxy types of the option block.
constexpr LONG kHttp = 1, kSocks4 = 2, kSocks4a = 3, kSocks5 = 4, kRelayConnect = 5,
               kRelayProxyTo = 6;
constexpr WORD kProxyEcho = 2000;  // the server echoes functions it has no handler for

// A family-11 peer whose proxy options a test sets.
class ProxyPeer : public WirePeer {
public:
    explicit ProxyPeer(CSkepCliModel* pModel) : WirePeer(pModel, TAFAMILY_INET) {}
    void SetProxy(int k, LONG nType, const std::string& host, uint16_t port,
                  const char* user = nullptr, const char* password = nullptr) {
        m_PeerOpt.anProxyType[k] = nType;
        SafeSnprintf(m_PeerOpt.aszProxyHost[k], 32, "%s", host.c_str());
        m_PeerOpt.awProxyPort[k] = port;
        m_PeerOpt.abProxyAuth[k] = user != nullptr;
        SafeSnprintf(m_PeerOpt.aszProxyUser[k], 32, "%s", user ? user : "");
        SafeSnprintf(m_PeerOpt.aszProxyPassword[k], 32, "%s", password ? password : "");
    }
    SKEPPEEROPT& Options() { return m_PeerOpt; }
    IPV6ADDR RelayAddress() {
        CAutoLock lock(&m_lock);
        return m_RelayAddr;
    }
};

std::string Text(const IPV6ADDR& addr) {
    char sz[64];
    return FormatIPAddress(addr, sz, sizeof(sz));
}

class PeerProxy : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        server = std::make_unique<loopback::Server>(loopback::Family::k11);
        ASSERT_TRUE(server->Start());
        Start();
    }
    void TearDown() override {
        model->Cleanup();
        for (ProxyPeer* p : peers) p->Release();
        for (Recorder* r : recorders) r->Release();
        server->Stop();
        ModelFixture::TearDown();
    }

    ProxyPeer* NewPeer() {
        ProxyPeer* p = new (std::nothrow) ProxyPeer(model);
        Recorder* r = new (std::nothrow) Recorder(model);
        EXPECT_TRUE(p != nullptr && r != nullptr);
        peers.push_back(p);
        recorders.push_back(r);
        return p;
    }
    Recorder* RecorderOf(ProxyPeer* p) {
        for (size_t i = 0; i < peers.size(); ++i)
            if (peers[i] == p) return recorders[i];
        return nullptr;
    }

    // Connects to the loopback server (through the peer's proxies) and gives
    // what the connecting transaction ended with.
    Outcome Connect(ProxyPeer* p, const char* host = "127.0.0.1") {
        Recorder* r = RecorderOf(p);
        p->Connect("loopback", host, server->port(), 0, r);
        EXPECT_TRUE(r->WaitCount(1));
        return r->Outcomes().empty() ? Outcome() : r->Outcomes().at(0);
    }

    // One request through the connection comes back with its body.
    void ExpectRoundTrip(ProxyPeer* p) {
        Recorder* r = RecorderOf(p);
        const size_t before = r->Count();
        std::vector<BYTE> body(3000);
        for (size_t i = 0; i < body.size(); ++i) body[i] = (BYTE)(i * 13 + 5);
        LPSKEPTRANSACTION t = p->NewRequest(kProxyEcho, body.data(), (DWORD)body.size());
        ASSERT_NE(nullptr, t);
        const DWORD dwRequest = t->m_dwRequest;
        p->SendRequest(t, r);
        ASSERT_TRUE(r->WaitCount(before + 1));
        const Outcome o = r->Outcomes().back();
        EXPECT_EQ(dwRequest, o.dwRequest);
        EXPECT_EQ(0u, o.dwStatus) << o.dwErrorType << ":" << o.dwErrorCode;
        ASSERT_EQ(14 + body.size(), o.answer.size());
        EXPECT_TRUE(std::equal(body.begin(), body.end(), o.answer.begin() + 14));
    }

    static void ExpectConnected(const Outcome& o, ProxyPeer* p) {
        EXPECT_EQ((DWORD)SKEP_TRANSACTION_CONNECTING, o.dwKind);
        EXPECT_EQ(0u, o.dwStatus) << "error " << o.dwErrorType << ":" << o.dwErrorCode;
        EXPECT_EQ((DWORD)SKEP_PEER_CONNECTED, p->GetState());
    }

    // The connect ended with this error and left the peer in state 1.
    static void ExpectFailed(ProxyPeer* p, const Outcome& o, DWORD dwType, DWORD dwCode) {
        EXPECT_EQ((DWORD)SKEP_TRANSACTION_CONNECTING, o.dwKind);
        EXPECT_EQ((DWORD)SKEP_STATUS_FAILED, o.dwStatus);
        EXPECT_EQ(dwType, o.dwErrorType);
        EXPECT_EQ(dwCode, o.dwErrorCode);
        EXPECT_EQ((DWORD)SKEP_PEER_CONNECT_FAILED, p->GetState());
    }

    // Starts a packaged proxy on a free port (a few tries: another program
    // may take the port between choosing and listening).
    bool StartProcess(ProxyProcess& proc,
                      const std::function<std::vector<std::string>(uint16_t)>& argv,
                      const std::string& log) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const uint16_t port = proxytest::FreeLoopbackPort();
            if (port != 0 && proc.Start(argv(port), port, log)) return true;
        }
        return false;
    }

    std::unique_ptr<loopback::Server> server;
    std::vector<ProxyPeer*> peers;
    std::vector<Recorder*> recorders;
};

// ---- Packaged proxies -----------------------------------------------------

std::string TinyproxyConfig(uint16_t port, const TempDir& dir, const char* login) {
    std::string c = "Port " + std::to_string(port) +
                    "\nListen 127.0.0.1\nTimeout 30\nMaxClients 16\nAllow 127.0.0.1\n"
                    "LogLevel Info\nLogFile \"" +
                    dir.Path("tinyproxy.log") + "\"\nDisableViaHeader Yes\n";
    if (login != nullptr) c += std::string("BasicAuth ") + login + "\n";
    return c;
}

// Each row: the login the proxy asks for (none: nullptr), the login the
// peer gives, and the library error the connect ends with (0: connected).
struct LoginCase {
    const char* serverLogin;
    const char* user;
    const char* password;
    DWORD dwError;
};

// The command line of a packaged proxy: its port, a folder for its files and
// the login it asks for ("user password", or nullptr).
using ProxyCommand = std::function<std::vector<std::string>(uint16_t, const TempDir&, const char*)>;

class PackagedProxy : public PeerProxy {
protected:
    // Per row: starts the proxy, connects through it as proxy 0 of the type,
    // and checks the outcome (a round trip when connected).
    void RunLoginCases(LONG nType, const std::vector<LoginCase>& cases,
                       const ProxyCommand& command) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.serverLogin ? c.serverLogin : "-") + " / " +
                         (c.user ? c.user : "-") + ":" + (c.password ? c.password : "-"));
            TempDir dir;
            ProxyProcess proc;
            ASSERT_TRUE(StartProcess(
                proc, [&](uint16_t port) { return command(port, dir, c.serverLogin); },
                dir.Path("out.log")));
            ProxyPeer* p = NewPeer();
            p->SetProxy(0, nType, "127.0.0.1", proc.port(), c.user, c.password);
            const Outcome o = Connect(p);
            if (c.dwError == 0) {
                ExpectConnected(o, p);
                ExpectRoundTrip(p);
            } else {
                ExpectFailed(p, o, SKEP_ERRTYPE_LIBRARY, c.dwError);
            }
            p->Close(SKEP_ERRTYPE_LIBRARY, 0, TRUE);
        }
    }
};

TEST_F(PackagedProxy, HttpConnectThroughTinyproxyWithAndWithoutLogin) {
    const std::string bin = proxytest::FindProgram("tinyproxy");
    if (bin.empty()) GTEST_SKIP() << "tinyproxy is not installed (Debian package tinyproxy)";
    RunLoginCases(kHttp,
                  {
                      {nullptr, nullptr, nullptr, 0},
                      {"trader secret7", "trader", "secret7", 0},
                      {"trader secret7", "trader", "wrong", 9},  // 407
                      {"trader secret7", nullptr, nullptr, 9},   // 407
                  },
                  [&](uint16_t port, const TempDir& dir, const char* login) {
                      const std::string conf =
                          dir.Write("tinyproxy.conf", TinyproxyConfig(port, dir, login));
                      return std::vector<std::string>{bin, "-d", "-c", conf};
                  });
}

TEST_F(PackagedProxy, Socks5ThroughMicrosocksWithAndWithoutLogin) {
    const std::string bin = proxytest::FindProgram("microsocks");
    if (bin.empty()) GTEST_SKIP() << "microsocks is not installed (Debian package microsocks)";
    RunLoginCases(
        kSocks5,
        {
            {nullptr, nullptr, nullptr, 0},
            {"trader secret7", "trader", "secret7", 0},
            {"trader secret7", "trader", "wrong", 9},  // login refused
            {"trader secret7", nullptr, nullptr, 11},  // no method acceptable
        },
        [&](uint16_t port, const TempDir&, const char* login) {
            std::vector<std::string> argv = {bin, "-i", "127.0.0.1", "-p", std::to_string(port)};
            if (login != nullptr) argv.insert(argv.end(), {"-u", "trader", "-P", "secret7"});
            return argv;
        });
}

TEST_F(PackagedProxy, Socks4ThroughDante) {
    const std::string bin = proxytest::FindProgram("danted");
    if (bin.empty()) GTEST_SKIP() << "danted is not installed (Debian package dante-server)";
    TempDir dir;
    ProxyProcess proc;
    const bool started = StartProcess(
        proc,
        [&](uint16_t port) {
            const std::string conf = dir.Write(
                "danted.conf",
                "logoutput: " + dir.Path("danted.log") + "\n" +
                    "internal: 127.0.0.1 port = " + std::to_string(port) +
                    "\nexternal: 127.0.0.1\n"
                    "clientmethod: none\nsocksmethod: none\n"
                    "user.privileged: root\nuser.unprivileged: nobody\n"
                    "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
                    "socks pass { from: 127.0.0.0/8 to: 127.0.0.0/8 command: connect }\n");
            return std::vector<std::string>{
                bin, "-f", conf, "-N", "1", "-p", dir.Path("danted.pid")};
        },
        dir.Path("out.log"));
    ASSERT_TRUE(started) << "danted did not start";
    ProxyPeer* p = NewPeer();
    p->SetProxy(0, kSocks4, "127.0.0.1", proc.port(), "trader");
    ExpectConnected(Connect(p), p);
    ExpectRoundTrip(p);
}

// ---- Every kind against the in-test proxy ----------------------------------

struct KindCase {
    const char* name;
    ProxyKind kind;
    LONG nType;
    const char* host;  // the host the peer connects to
    const char* user;
    BYTE bResolves;
    // What the proxy must have been asked for.
    const char* seenHost;
    uint8_t addressType;
};

TEST_F(PeerProxy, EveryKindReachesTheServerWithTheRequestItsProtocolNames) {
    const KindCase cases[] = {
        {"socks4", ProxyKind::kSocks4, kSocks4, "127.0.0.1", nullptr, 1, "127.0.0.1", 1},
        {"socks4 user", ProxyKind::kSocks4, kSocks4, "127.0.0.1", "trader", 1, "127.0.0.1", 1},
        {"socks4a", ProxyKind::kSocks4, kSocks4a, "localhost", "trader", 1, "localhost", 3},
        {"socks5 name", ProxyKind::kSocks5, kSocks5, "localhost", nullptr, 1, "localhost", 3},
        {"socks5 literal", ProxyKind::kSocks5, kSocks5, "127.0.0.1", nullptr, 1, "127.0.0.1", 1},
        {"socks5 login", ProxyKind::kSocks5, kSocks5, "127.0.0.1", "trader", 0, "127.0.0.1", 1},
        {"socks5 name resolved here", ProxyKind::kSocks5, kSocks5, "localhost", nullptr, 0,
         "127.0.0.1", 1},
        {"socks5 ::1", ProxyKind::kSocks5, kSocks5, "::1", nullptr, 1, "127.0.0.1", 1},
        {"http", ProxyKind::kHttp, kHttp, "127.0.0.1", nullptr, 1, "127.0.0.1", 0},
        {"relay connect", ProxyKind::kRelay, kRelayConnect, "127.0.0.1", nullptr, 1, "127.0.0.1",
         0},
        {"relay proxyto", ProxyKind::kRelay, kRelayProxyTo, "127.0.0.1", nullptr, 1, "127.0.0.1",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestProxy proxy(c.kind);
        ProxyScript script;
        script.user = "trader";
        script.password = "pw-5";
        proxy.SetScript(script);
        ASSERT_TRUE(proxy.Start());
        ProxyPeer* p = NewPeer();
        p->SetProxy(c.nType == kRelayConnect || c.nType == kRelayProxyTo ? 1 : 0, c.nType,
                    "127.0.0.1", proxy.port(), c.user, "pw-5");
        p->Options().bProxyResolves = c.bResolves;
        ExpectConnected(Connect(p, c.host), p);
        ExpectRoundTrip(p);
        const auto seen = proxy.Seen();
        ASSERT_EQ(1u, seen.size());
        EXPECT_EQ(c.seenHost, seen[0].host);
        EXPECT_EQ(server->port(), seen[0].port);
        if (c.addressType != 0) {
            EXPECT_EQ(c.addressType, seen[0].addressType);
        }
        EXPECT_EQ(c.user != nullptr ? c.user : "", seen[0].user);
        if (c.nType == kSocks5 && c.user != nullptr) {
            EXPECT_EQ("pw-5", seen[0].password);
        }
        const std::string target = "127.0.0.1:" + std::to_string(server->port());
        const std::string relayRequest = target + " HTTP/1.1\r\nUser-Agent: RaziD/0.1\r\n\r\n";
        if (c.nType == kRelayConnect) {
            EXPECT_EQ("CONNECT " + relayRequest, seen[0].raw);
        } else if (c.nType == kRelayProxyTo) {
            EXPECT_EQ("PROXYTO " + relayRequest, seen[0].raw);
        }
        p->Close(SKEP_ERRTYPE_LIBRARY, 0, TRUE);
    }
}

TEST_F(PeerProxy, HttpRequestCarriesLoginLinesOnlyWithTheAuthorizationFlag) {
    TestProxy proxy(ProxyKind::kHttp);
    ASSERT_TRUE(proxy.Start());
    const std::string target = "127.0.0.1:" + std::to_string(server->port());
    char szLogin[64];
    ASSERT_GT(Base64Encode("trader:pw-5", -1, szLogin, sizeof(szLogin)), 0);

    ProxyPeer* plain = NewPeer();
    plain->SetProxy(0, kHttp, "127.0.0.1", proxy.port());
    SafeSnprintf(plain->Options().szProxyDomain, 128, "%s", "TRADEDOM");
    ExpectConnected(Connect(plain), plain);

    ProxyPeer* login = NewPeer();
    login->SetProxy(0, kHttp, "127.0.0.1", proxy.port(), "trader", "pw-5");
    SafeSnprintf(login->Options().szProxyDomain, 128, "%s", "TRADEDOM");
    ExpectConnected(Connect(login), login);

    const auto seen = proxy.Seen();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ("CONNECT " + target + " HTTP/1.1\r\n\r\n", seen[0].raw);
    EXPECT_EQ("CONNECT " + target + " HTTP/1.1\r\nProxy-Authorization: Basic " + szLogin +
                  "\r\nWWW-Authenticate: Negotiate\r\nWWW-Authenticate: NTLM\r\n"
                  "WWW-Authenticate: Basic realm=TRADEDOM\r\n\r\n",
              seen[1].raw);
}

// ---- Replies ----------------------------------------------------------------

TEST_F(PeerProxy, BytesTheProxySendsAfterItsReplyAreTheFirstThePeerReceives) {
    loopback::Answer push;
    push.request = 0x7FFFFF;
    push.function = 3001;
    push.body = {1, 2, 3, 4};
    const std::vector<uint8_t> packet = loopback::EncodeAnswer(loopback::Family::k11, push);
    const struct {
        ProxyKind kind;
        LONG nType;
    } kinds[] = {{ProxyKind::kHttp, kHttp},
                 {ProxyKind::kSocks4, kSocks4},
                 {ProxyKind::kSocks5, kSocks5},
                 {ProxyKind::kRelay, kRelayConnect}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.nType);
        TestProxy proxy(k.kind);
        ProxyScript script;
        script.afterReply.assign(packet.begin(), packet.end());
        proxy.SetScript(script);
        ASSERT_TRUE(proxy.Start());
        ProxyPeer* p = NewPeer();
        p->SetProxy(0, k.nType, "127.0.0.1", proxy.port());
        ExpectConnected(Connect(p), p);
        ASSERT_TRUE(p->evUnrequested.Wait(10000));
        EXPECT_EQ(1, p->nUnrequested.load());
        ExpectRoundTrip(p);
        p->Close(SKEP_ERRTYPE_LIBRARY, 0, TRUE);
    }
}

TEST_F(PeerProxy, RelayReplyWithoutStatusLineWaitsForItsFiveBytesAndReportsTheAddress) {
    for (bool split : {false, true}) {
        SCOPED_TRACE(split ? "one byte a write" : "one write");
        TestProxy proxy(ProxyKind::kRelay);
        ProxyScript script;
        script.relayWithoutStatusLine = true;
        script.splitBytes = split;
        // The address block comes in the same write as the status block;
        // written a byte at a time it would not be waited for.
        if (!split) script.relayBlock = "Server: r1\r\nIP:  10.20.30.40 ";
        proxy.SetScript(script);
        ASSERT_TRUE(proxy.Start());
        ProxyPeer* p = NewPeer();
        p->SetProxy(1, kRelayConnect, "127.0.0.1", proxy.port());
        ExpectConnected(Connect(p), p);
        ExpectRoundTrip(p);
        EXPECT_EQ(0, p->nUnrequested.load());
        if (!split) {
            EXPECT_EQ("10.20.30.40", Text(p->RelayAddress()));
        }
        p->Close(SKEP_ERRTYPE_LIBRARY, 0, TRUE);
    }
}

// Each row: the proxy kind and type, the scripted bytes (the greeting
// answer for SOCKS5 rows marked so, else the reply), and the error the
// connect ends with.
struct BadReply {
    const char* name;
    ProxyKind kind;
    LONG nType;
    bool greeting;
    std::string bytes;
    DWORD dwType;
    DWORD dwCode;
};

TEST_F(PeerProxy, RefusedMalformedAndOverlongRepliesEndTheConnectOnceWithTheProxyError) {
    const std::string overlong(3000, 'a');
    const BadReply cases[] = {
        {"http 407", ProxyKind::kHttp, kHttp, false,
         "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", 2, 9},
        {"http 200 ok", ProxyKind::kHttp, kHttp, false, "HTTP/1.1 200 OK\r\n\r\n", 2, 9},
        {"http words after blank line", ProxyKind::kHttp, kHttp, false,
         "HTTP/1.1 403 No\r\n\r\n200 Connection established", 2, 9},
        {"http overlong", ProxyKind::kHttp, kHttp, false, overlong, 2, 9},
        {"http cut", ProxyKind::kHttp, kHttp, false, "HTTP/1.1 200 Connection established\r\n", 1,
         17007},
        {"socks4 rejected", ProxyKind::kSocks4, kSocks4, false,
         std::string("\0\x5b\0\0\0\0\0\0", 8), 2, 9},
        {"socks4 cut", ProxyKind::kSocks4, kSocks4a, false, std::string("\0\x5a\0", 3), 1, 17007},
        {"socks5 login without flag", ProxyKind::kSocks5, kSocks5, true, "\x05\x02", 2, 4},
        {"socks5 no method", ProxyKind::kSocks5, kSocks5, true, "\x05\xff", 2, 11},
        {"socks5 wrong version", ProxyKind::kSocks5, kSocks5, true, std::string("\x04\0", 2), 2,
         11},
        {"socks5 connect refused", ProxyKind::kSocks5, kSocks5, false,
         std::string("\x05\x05\0\x01\0\0\0\0\0\0", 10), 2, 10},
        {"socks5 ipv6 bound", ProxyKind::kSocks5, kSocks5, false,
         std::string("\x05\0\0\x04", 4) + std::string(18, '\0'), 2, 11},
        {"socks5 unknown address type", ProxyKind::kSocks5, kSocks5, false,
         std::string("\x05\0\0\x09\0\0\0\0\0\0", 10), 2, 10},
        {"relay forbidden", ProxyKind::kRelay, kRelayConnect, false,
         "HTTP/1.1 403 Forbidden\r\n\r\n", 2, 9},
        {"relay overlong", ProxyKind::kRelay, kRelayProxyTo, false, overlong, 2, 9},
        {"relay five bytes missing", ProxyKind::kRelay, kRelayConnect, false,
         "200 Connection Established\r\n\r\nRL", 1, 17007},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestProxy proxy(c.kind);
        ProxyScript script;
        if (c.greeting) {
            script.greetingReply = c.bytes;
        } else {
            script.reply = c.bytes;
            script.replyGiven = true;
        }
        // A cut reply ends with the proxy closing the connection.
        script.closeAfterReply = c.dwType == SKEP_ERRTYPE_SYSTEM;
        proxy.SetScript(script);
        ASSERT_TRUE(proxy.Start());
        ProxyPeer* p = NewPeer();
        p->SetProxy(0, c.nType, "127.0.0.1", proxy.port());
        ExpectFailed(p, Connect(p), c.dwType, c.dwCode);
    }
    // Each connect was delivered once, and nothing else.
    model->Cleanup();
    for (Recorder* r : recorders) EXPECT_EQ(1u, r->Count());
}

TEST_F(PeerProxy, UnknownTypeAndUnresolvableSocks4TargetEndTheConnectBeforeAnyRequest) {
    // Each row: the proxy type, the host the peer connects to, the error.
    const struct {
        LONG nType;
        const char* host;
        DWORD dwType;
        DWORD dwCode;
    } cases[] = {
        {7, "127.0.0.1", SKEP_ERRTYPE_LIBRARY, 3},
        {kSocks4, "0.0.0.0", SKEP_ERRTYPE_SYSTEM, 17009},
        {kSocks4, "2001:db8::1", SKEP_ERRTYPE_SYSTEM, 17009},  // no IPv4 address to send
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        TestProxy proxy(ProxyKind::kSocks4);
        ASSERT_TRUE(proxy.Start());
        ProxyPeer* p = NewPeer();
        p->SetProxy(0, c.nType, "127.0.0.1", proxy.port());
        ExpectFailed(p, Connect(p, c.host), c.dwType, c.dwCode);
        proxy.Stop();
        // No request reached the proxy.
        for (const ProxySeen& seen : proxy.Seen()) EXPECT_EQ("", seen.raw);
    }
}

TEST_F(PeerProxy, CloseDuringTheHandshakeEndsTheConnectOnce) {
    TestProxy proxy(ProxyKind::kHttp);
    ProxyScript silent;
    silent.replyGiven = true;  // an empty reply: the proxy never answers
    proxy.SetScript(silent);
    ASSERT_TRUE(proxy.Start());
    ProxyPeer* p = NewPeer();
    p->SetProxy(0, kHttp, "127.0.0.1", proxy.port());
    Recorder* r = RecorderOf(p);
    p->Connect("loopback", "127.0.0.1", server->port(), 0, r);
    // Once the proxy has the request, the owner gives up on the connect.
    ASSERT_TRUE(proxy.WaitSeen(1));
    p->Close(SKEP_ERRTYPE_LIBRARY, 10001, FALSE);
    ASSERT_TRUE(r->WaitCount(1));
    ExpectFailed(p, r->Outcomes().at(0), SKEP_ERRTYPE_LIBRARY, 10001);
    EXPECT_EQ(INVALID_SOCKET, p->GetSocket());
    model->Cleanup();
    EXPECT_EQ(1u, r->Count());
}

// ---- Chains -------------------------------------------------------------------

TEST_F(PeerProxy, ChainAsksTheFirstProxyForTheSecondAndTheSecondForTheHost) {
    const struct {
        const char* name;
        ProxyKind kind;
        LONG nType;
    } firsts[] = {{"socks5", ProxyKind::kSocks5, kSocks5},
                  {"socks4a", ProxyKind::kSocks4, kSocks4a},
                  {"http", ProxyKind::kHttp, kHttp}};
    for (const auto& f : firsts) {
        SCOPED_TRACE(f.name);
        TestProxy first(f.kind), relay(ProxyKind::kRelay);
        ProxyScript relayScript;
        relayScript.relayBlock = "IP: 10.1.2.3";
        relay.SetScript(relayScript);
        ASSERT_TRUE(first.Start());
        ASSERT_TRUE(relay.Start());
        ProxyPeer* p = NewPeer();
        p->SetProxy(0, f.nType, "127.0.0.1", first.port());
        p->SetProxy(1, kRelayProxyTo, "127.0.0.1", relay.port());
        ExpectConnected(Connect(p), p);
        ExpectRoundTrip(p);
        ASSERT_EQ(1u, first.Seen().size());
        EXPECT_EQ("127.0.0.1", first.Seen()[0].host);
        EXPECT_EQ(relay.port(), first.Seen()[0].port);
        ASSERT_EQ(1u, relay.Seen().size());
        EXPECT_EQ(server->port(), relay.Seen()[0].port);
        EXPECT_EQ("10.1.2.3", Text(p->RelayAddress()));
        p->Close(SKEP_ERRTYPE_LIBRARY, 0, TRUE);
    }
}

TEST_F(PeerProxy, ChainOfTwoRelaysKeepsTheFirstReportedAddress) {
    TestProxy a(ProxyKind::kRelay), b(ProxyKind::kRelay);
    ProxyScript sa, sb;
    sa.relayBlock = "IP: 10.0.0.1";
    sb.relayBlock = "IP: 10.0.0.2";
    a.SetScript(sa);
    b.SetScript(sb);
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
    ProxyPeer* p = NewPeer();
    p->SetProxy(0, kRelayConnect, "127.0.0.1", a.port());
    p->SetProxy(1, kRelayConnect, "127.0.0.1", b.port());
    ExpectConnected(Connect(p), p);
    EXPECT_EQ("10.0.0.1", Text(p->RelayAddress()));
    ExpectRoundTrip(p);
}

TEST_F(PeerProxy, HandshakesSentAndReadInChunksOfAFewBytes) {
    TestProxy first(ProxyKind::kHttp), second(ProxyKind::kSocks5);
    ProxyScript login;
    login.user = "trader";
    login.password = "pw-5";
    login.splitBytes = true;
    second.SetScript(login);
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    ProxyPeer* p = NewPeer();
    p->SetProxy(0, kHttp, "127.0.0.1", first.port(), "trader", "pw-5");
    p->SetProxy(1, kSocks5, "127.0.0.1", second.port(), "trader", "pw-5");
    p->Options().dwMaxSendChunk = 3;
    p->Options().dwMaxRecvChunk = 1;
    ExpectConnected(Connect(p), p);
    ASSERT_EQ(1u, second.Seen().size());
    EXPECT_EQ(server->port(), second.Seen()[0].port);
    EXPECT_EQ("pw-5", second.Seen()[0].password);
    ExpectRoundTrip(p);
}

TEST_F(PackagedProxy, ChainThroughTinyproxyAndTheRelay) {
    const std::string bin = proxytest::FindProgram("tinyproxy");
    if (bin.empty()) GTEST_SKIP() << "tinyproxy is not installed (Debian package tinyproxy)";
    TempDir dir;
    ProxyProcess proc;
    ASSERT_TRUE(StartProcess(
        proc,
        [&](uint16_t port) {
            const std::string conf =
                dir.Write("tinyproxy.conf", TinyproxyConfig(port, dir, "trader secret7"));
            return std::vector<std::string>{bin, "-d", "-c", conf};
        },
        dir.Path("out.log")));
    TestProxy relay(ProxyKind::kRelay);
    ASSERT_TRUE(relay.Start());
    ProxyPeer* p = NewPeer();
    p->SetProxy(0, kHttp, "127.0.0.1", proc.port(), "trader", "secret7");
    p->SetProxy(1, kRelayConnect, "127.0.0.1", relay.port());
    ExpectConnected(Connect(p), p);
    ExpectRoundTrip(p);
    ASSERT_EQ(1u, relay.Seen().size());
    EXPECT_EQ(server->port(), relay.Seen()[0].port);
}

}  // namespace
