// The control jobs over a connection to a loopback host: close with and
// without the logout request, close at once, the close notice when the host
// ends the connection, raw requests answered in parts, a raw option that
// cannot be framed, and a packet pushed by the host turned into a job.
#include <gtest/gtest.h>

#include "ta_connect_kit.h"
#include "tajobopen.h"

using namespace connectkit;

namespace {

constexpr WORD kRawParts = 3000;
constexpr WORD kRawThenPush = 3001;

class TAControlJobTest : public testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<Host>("127.0.0.1");
        ASSERT_TRUE(host->started);
    }
    void Connect() {
        engine =
            std::make_unique<Engine>(EngineConfig({{"127.0.0.1", host->server.port()}}, false, ""));
        ASSERT_TRUE(engine->started);
        client = engine->NewClient();
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(ConnectDirect(*engine, client));
    }
    void TearDown() override {
        CTestClient::s_nLogout = 0;
        if (client != nullptr) client->Release();
        engine.reset();
        host.reset();
    }
    // Runs a job of the class on the client; the completed job.
    CTAOriginJob* Run(const char* lpszClass, void (*configure)(zav::roved::IJob*) = nullptr) {
        zav::roved::IJob* pJob = engine->NewJob(client, lpszClass);
        if (pJob == nullptr) return nullptr;
        if (configure != nullptr) configure(pJob);
        pJob->Execute();
        pJob->Release();
        return CompletedOf(*engine, lpszClass);
    }
    // The close notice of the ended connection takes the client back to
    // not connected.
    void ExpectClosedNotice() {
        CTAOriginJob* pClosed = CompletedOf(*engine, "CTAJob_Closed");
        ASSERT_NE(pClosed, nullptr);
        pClosed->Release();
        EXPECT_EQ(client->GetConnState(), (DWORD)TACLIENT_IDLE);
    }

    std::unique_ptr<Host> host;
    std::unique_ptr<Engine> engine;
    CTAClient* client = nullptr;
};

TEST_F(TAControlJobTest, CloseSendsTheLogoutFirstWhenTheClientWantsOne) {
    for (int nLogout : {1, 0}) {
        SCOPED_TRACE(nLogout);
        host = std::make_unique<Host>("127.0.0.1");
        ASSERT_TRUE(host->started);
        if (client != nullptr) client->Release();
        client = nullptr;
        engine.reset();
        Connect();
        CTestClient::s_nLogout = nLogout;
        CTAOriginJob* pDone = Run("CTAJob_Close");
        ASSERT_NE(pDone, nullptr);
        EXPECT_EQ(pDone->GetResultType(), 0u) << pDone->GetResultText();
        pDone->Release();
        EXPECT_TRUE(host->server.WaitClosed(1, 5000));
        // The loader request, and the logout when the client sends one.
        EXPECT_EQ(host->server.requests(), 1u + nLogout);
        ExpectClosedNotice();
    }
}

TEST_F(TAControlJobTest, CloseExClosesAtOnceAndHostEndIsNoticed) {
    Connect();
    CTAOriginJob* pDone = Run("CTAJob_CloseEx");
    ASSERT_NE(pDone, nullptr);
    EXPECT_EQ(pDone->GetResultType(), 0u);
    pDone->Release();
    EXPECT_TRUE(host->server.WaitClosed(1, 5000));
    ExpectClosedNotice();
    // Connected again, the host ends the connection by itself.
    ASSERT_TRUE(ConnectDirect(*engine, client));
    host->server.EndAll();
    ExpectClosedNotice();
}

TEST_F(TAControlJobTest, RawPartsAreCollectedLongOptionsRefusedPushesBecomeJobs) {
    // A host of its own with the raw handlers.
    auto raw = std::make_unique<loopback::Server>(loopback::Family::k11);
    raw->On(kLoader, [](loopback::Connection& c, const loopback::Request& r) {
        c.ReplyTo(r, {'1', ' ', '9', ' ', '0'});
    });
    raw->On(kRawParts, [](loopback::Connection& c, const loopback::Request& r) {
        c.ReplyTo(r, {'a', 'a'}, 30);
        c.ReplyTo(r, {'b', 'b', 'b'}, 60);
        c.ReplyTo(r, {'c'}, 100);
    });
    raw->On(kRawThenPush, [](loopback::Connection& c, const loopback::Request& r) {
        c.ReplyTo(r, {'x'});
        loopback::Answer push;
        push.function = 777;
        push.msg_type = 2;
        push.body = {'p', 'u', 's', 'h', 'e', 'd'};
        c.Reply(push);
    });
    ASSERT_TRUE(raw->Start());
    engine = std::make_unique<Engine>(EngineConfig({{"127.0.0.1", raw->port()}}, false, ""));
    ASSERT_TRUE(engine->started);
    client = engine->NewClient();
    ASSERT_TRUE(ConnectDirect(*engine, client));

    CTAOriginJob* pDone = Run("CTAJob_RAW", [](zav::roved::IJob* p) {
        p->_set("CmdNo", (unsigned)kRawParts);
        p->_set("FragList", 1);
        p->_set("Body", "request", 7u);
    });
    ASSERT_NE(pDone, nullptr);
    EXPECT_EQ(pDone->GetResultType(), 0u) << pDone->GetResultText();
    const void* pBody = nullptr;
    DWORD cbBody = 0;
    pDone->ToIJob()->_get("Body", &pBody, &cbBody);
    EXPECT_EQ(std::string(static_cast<const char*>(pBody), cbBody), "aabbbc");
    const DWORD kSizes[] = {2, 3, 1};
    for (int i = 0; i < 3; ++i) {
        DWORD dwSize = 0;
        pDone->ToIJob()->_get("FragDataLen", i, &dwSize);
        EXPECT_EQ(dwSize, kSizes[i]) << i;
    }
    DWORD dwMissing = 99;
    pDone->ToIJob()->_get("FragDataLen", 3, &dwMissing);
    EXPECT_EQ(dwMissing, 99u);
    pDone->Release();

    // An option longer than its one-byte length is refused.
    static std::string s_option(300, 'o');
    pDone = Run("CTAJob_RAW", [](zav::roved::IJob* p) {
        p->_set("CmdNo", (unsigned)kRawParts);
        p->_set("Option", s_option.data(), (DWORD)s_option.size());
    });
    ASSERT_NE(pDone, nullptr);
    EXPECT_EQ(pDone->GetResultCode(), (DWORD)TAJOB_ERR_NO_MEMORY);
    pDone->Release();

    // A packet the host pushes becomes a pushing job with its body.
    pDone =
        Run("CTAJob_RAW", [](zav::roved::IJob* p) { p->_set("CmdNo", (unsigned)kRawThenPush); });
    ASSERT_NE(pDone, nullptr);
    pDone->Release();
    CTAOriginJob* pPush = CompletedOf(*engine, "CTAJob_Pushing");
    ASSERT_NE(pPush, nullptr);
    EXPECT_EQ(pPush->GetResultType(), 0u) << pPush->GetResultText();
    pPush->ToIJob()->_get("Body", &pBody, &cbBody);
    EXPECT_EQ(std::string(static_cast<const char*>(pBody), cbBody), "pushed");
    pPush->Release();
    client->Release();
    client = nullptr;
    engine.reset();
    raw->Stop();
}

}  // namespace
