// The fastest-host probe through proxies: each worker asks the proxy it
// dialled (and the relay proxy behind it) for a tunnel to its site before
// the probe, so the site's figures come back through the tunnel. Against
// the in-test proxy for every kind, a chain of two, refusals, and the
// packaged proxies (tinyproxy, microsocks) when installed.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "proxy_process.h"
#include "skepproxyshake.h"
#include "ta_connect_kit.h"
#include "ta_finder_kit.h"
#include "tahostfinder.h"
#include "test_proxy.h"

using namespace connectkit;
using finderkit::AllFinderThreadsEnded;
using finderkit::CWaitAllFinder;
using proxytest::ProxyKind;
using proxytest::ProxyProcess;
using proxytest::ProxyScript;
using proxytest::TestProxy;

namespace {

// A script whose proxy sends these bytes instead of its proper reply.
ProxyScript Replying(const std::string& bytes, bool close = false) {
    ProxyScript s;
    s.reply = bytes;
    s.replyGiven = true;
    s.closeAfterReply = close;
    return s;
}

class HostFinderProxyTest : public testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>(EngineConfig({}, false, ""));
        ASSERT_TRUE(engine->started);
        client = engine->NewClient();
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(host.started);
    }
    void TearDown() override {
        if (client != nullptr) client->Release();
        EXPECT_TRUE(AllFinderThreadsEnded());
        engine.reset();
    }
    // A finder over the engine's client with the loopback host as its only
    // site (and a second, refusing site when asked).
    CWaitAllFinder* NewFinder() {
        CWaitAllFinder* p = new CWaitAllFinder();
        p->Setup(engine->engine, client);
        p->SetRecvWait(3);
        p->SetOverallWait(8);
        p->AddSite("127.0.0.1", host.server.port(), 0);
        return p;
    }

    std::unique_ptr<Engine> engine;
    CTAClient* client = nullptr;
    Host host{"127.0.0.1", "10 100 0"};
};

// Every proxy kind: the proxy is asked for the site, and the site's figures
// come back through it.
TEST_F(HostFinderProxyTest, EachProxyKindIsAskedForTheSiteBeforeTheProbe) {
    const struct {
        const char* name;
        ProxyKind kind;
        LONG nType;
        bool relay;  // set as the relay proxy
        uint8_t addressType;
    } kCases[] = {
        {"HTTP CONNECT", ProxyKind::kHttp, SKEP_PROXY_HTTP, false, 0},
        {"SOCKS4", ProxyKind::kSocks4, SKEP_PROXY_SOCKS4, false, 1},
        {"SOCKS4A", ProxyKind::kSocks4, SKEP_PROXY_SOCKS4A, false, 3},
        {"SOCKS5", ProxyKind::kSocks5, SKEP_PROXY_SOCKS5, false, 1},
        {"relay CONNECT", ProxyKind::kRelay, SKEP_PROXY_RELAY_CONNECT, true, 0},
        {"relay PROXYTO", ProxyKind::kRelay, SKEP_PROXY_RELAY_PROXYTO, true, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        TestProxy proxy(c.kind);
        ASSERT_TRUE(proxy.Start());
        CWaitAllFinder* pFinder = NewFinder();
        if (c.relay) {
            pFinder->SetZavProxy((DWORD)c.nType, "127.0.0.1", proxy.port());
        } else {
            pFinder->SetProxy((DWORD)c.nType, "127.0.0.1", proxy.port(), 0, "", "");
        }
        CClibString strLog;
        EXPECT_EQ(pFinder->FindNearSite(strLog), 0) << (LPCSTR)strLog;
        const SITEPROBE* probe = pFinder->GetProbe(0);
        EXPECT_TRUE(probe->bAnswered) << probe->dwResult << " " << probe->szResult;
        EXPECT_EQ(probe->dwMaximum, 100u);
        pFinder->SafeRelease();
        ASSERT_TRUE(proxy.WaitSeen(1));
        const auto seen = proxy.Seen();
        EXPECT_EQ(seen[0].host, "127.0.0.1");
        EXPECT_EQ(seen[0].port, host.server.port());
        if (c.addressType != 0) {
            EXPECT_EQ(seen[0].addressType, c.addressType);
        }
    }
}

// Both proxies: the ordinary one is asked for the relay proxy, the relay
// proxy for the site.
TEST_F(HostFinderProxyTest, AChainOfTwoAsksEachProxyForTheNextHop) {
    TestProxy first(ProxyKind::kSocks5);
    TestProxy relay(ProxyKind::kRelay);
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(relay.Start());
    CWaitAllFinder* pFinder = NewFinder();
    pFinder->SetProxy(SKEP_PROXY_SOCKS5, "127.0.0.1", first.port(), 0, "", "");
    pFinder->SetZavProxy(SKEP_PROXY_RELAY_CONNECT, "127.0.0.1", relay.port());
    CClibString strLog;
    EXPECT_EQ(pFinder->FindNearSite(strLog), 0) << (LPCSTR)strLog;
    EXPECT_TRUE(pFinder->GetProbe(0)->bAnswered) << pFinder->GetProbe(0)->szResult;
    pFinder->SafeRelease();
    ASSERT_TRUE(first.WaitSeen(1));
    ASSERT_TRUE(relay.WaitSeen(1));
    EXPECT_EQ(first.Seen()[0].port, relay.port());
    EXPECT_EQ(relay.Seen()[0].port, host.server.port());
}

// A proxy that refuses, answers garbage, closes or stays silent leaves its
// site unanswered with the reason in the record; the wait stays bounded.
TEST_F(HostFinderProxyTest, RefusedOrBrokenHandshakesLeaveTheSiteOut) {
    const struct {
        const char* name;
        ProxyKind kind;
        LONG nType;
        ProxyScript script;
        DWORD dwResult;
    } kCases[] = {
        {"HTTP 407", ProxyKind::kHttp, SKEP_PROXY_HTTP,
         Replying("HTTP/1.1 407 Proxy Authentication Required\r\n\r\n"), SITEFINDER_ERR_PROXY},
        {"SOCKS4 rejected", ProxyKind::kSocks4, SKEP_PROXY_SOCKS4,
         Replying(std::string("\0\x5b\0\0\0\0\0\0", 8)), SITEFINDER_ERR_PROXY},
        {"SOCKS5 login asked, none set", ProxyKind::kSocks5, SKEP_PROXY_SOCKS5,
         [] {
             ProxyScript s;
             s.socks5Method = 2;
             return s;
         }(),
         SITEFINDER_ERR_PROXY},
        {"closed before its reply", ProxyKind::kHttp, SKEP_PROXY_HTTP,
         Replying("HTTP/1.1 200", true), (DWORD)SOCKERR_CLOSED},
        {"silent after a partial reply", ProxyKind::kHttp, SKEP_PROXY_HTTP,
         Replying("HTTP/1.1 200 Connection established\r\n"), (DWORD)SOCKERR_TIMEOUT},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        TestProxy proxy(c.kind);
        proxy.SetScript(c.script);
        ASSERT_TRUE(proxy.Start());
        CWaitAllFinder* pFinder = NewFinder();
        // A failed handshake ends its probe at once, a silent proxy after
        // the receive wait (1 s); a finder that did not count the failed
        // probe would wait out the overall wait (60 s). The bound on the
        // elapsed time lies between the two, far enough from both for a slow
        // machine under ThreadSanitizer.
        pFinder->SetRecvWait(1);
        pFinder->SetOverallWait(60);
        pFinder->SetProxy((DWORD)c.nType, "127.0.0.1", proxy.port(), 0, "", "");
        CClibString strLog;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(pFinder->FindNearSite(strLog), -1) << (LPCSTR)strLog;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        EXPECT_FALSE(pFinder->GetProbe(0)->bAnswered);
        EXPECT_EQ(pFinder->GetProbe(0)->dwResult, c.dwResult) << pFinder->GetProbe(0)->szResult;
        pFinder->SafeRelease();
    }
}

// Starts a packaged proxy on a free port (a few tries).
bool StartProcess(ProxyProcess& proc, const std::function<std::vector<std::string>(uint16_t)>& argv,
                  const std::string& log) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const uint16_t port = proxytest::FreeLoopbackPort();
        if (port != 0 && proc.Start(argv(port), port, log)) return true;
    }
    return false;
}

TEST_F(HostFinderProxyTest, ProbesThroughTinyproxyAndMicrosocks) {
    const std::string tinyproxy = proxytest::FindProgram("tinyproxy");
    const std::string microsocks = proxytest::FindProgram("microsocks");
    if (tinyproxy.empty() && microsocks.empty())
        GTEST_SKIP() << "neither tinyproxy nor microsocks is installed";
    struct Case {
        const char* name;
        std::string bin;
        LONG nType;
        const char* user;  // the login the proxy asks for and the finder gives
        std::function<std::vector<std::string>(uint16_t, const proxytest::TempDir&)> argv;
    };
    const std::vector<Case> kCases = {
        {"tinyproxy", tinyproxy, SKEP_PROXY_HTTP, nullptr,
         [&](uint16_t port, const proxytest::TempDir& dir) {
             const std::string conf =
                 dir.Write("tinyproxy.conf", "Port " + std::to_string(port) +
                                                 "\nListen 127.0.0.1\nTimeout 30\nMaxClients 16\n"
                                                 "Allow 127.0.0.1\nDisableViaHeader Yes\n");
             return std::vector<std::string>{tinyproxy, "-d", "-c", conf};
         }},
        {"microsocks with a login", microsocks, SKEP_PROXY_SOCKS5, "trader",
         [&](uint16_t port, const proxytest::TempDir&) {
             return std::vector<std::string>{
                 microsocks, "-i",     "127.0.0.1", "-p",     std::to_string(port),
                 "-u",       "trader", "-P",        "secret7"};
         }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.bin.empty()) continue;
        proxytest::TempDir dir;
        ProxyProcess proc;
        ASSERT_TRUE(StartProcess(
            proc, [&](uint16_t port) { return c.argv(port, dir); }, dir.Path("log")));
        CWaitAllFinder* pFinder = NewFinder();
        pFinder->SetProxy((DWORD)c.nType, "127.0.0.1", proc.port(), c.user != nullptr ? 1 : 0,
                          c.user != nullptr ? c.user : "", c.user != nullptr ? "secret7" : "");
        CClibString strLog;
        EXPECT_EQ(pFinder->FindNearSite(strLog), 0) << (LPCSTR)strLog;
        EXPECT_TRUE(pFinder->GetProbe(0)->bAnswered) << pFinder->GetProbe(0)->szResult;
        pFinder->SafeRelease();
    }
}

}  // namespace
