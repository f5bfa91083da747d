// The control jobs over a connection to a loopback host: close with and
// without the logout request, close when the logout times out, is cancelled
// or cannot be built, close at once, the close notice when the host
// ends the connection, raw requests answered in parts, a raw option that
// cannot be framed, a packet pushed by the host turned into a job, and
// answers that fill the largest buffer.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "ta_connect_kit.h"
#include "tajobopen.h"
#include "tapeercodec.h"

using namespace connectkit;

namespace {

constexpr WORD kRawParts = 3000;
constexpr WORD kRawThenPush = 3001;

// What a completed job held: result, body and, when asked (a body the job
// keeps in its answer message), whether a zero byte follows the body. The
// job is released.
struct Answered {
    DWORD type = 0;
    std::string text;
    std::vector<uint8_t> body;
    bool terminated = false;
};

Answered Take(CTAOriginJob* pJob, bool bTerminator = false) {
    Answered a;
    if (pJob == nullptr) {
        a.type = ~0u;
        a.text = "not delivered";
        return a;
    }
    a.type = pJob->GetResultType();
    a.text = pJob->GetResultText();
    const void* pBody = nullptr;
    DWORD cbBody = 0;
    pJob->ToIJob()->_get("Body", &pBody, &cbBody);
    if (pBody != nullptr) {
        const uint8_t* p = static_cast<const uint8_t*>(pBody);
        a.body.assign(p, p + cbBody);
        a.terminated = bTerminator && p[cbBody] == 0;
    }
    pJob->Release();
    return a;
}

class TAControlJobTest : public testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<Host>("127.0.0.1");
        ASSERT_TRUE(host->started);
    }
    // Connects a client to the fixture's host, or to another server's port.
    void Connect(uint16_t port = 0) {
        if (port == 0) port = host->server.port();
        engine = std::make_unique<Engine>(EngineConfig({{"127.0.0.1", port}}, false, ""));
        ASSERT_TRUE(engine->started);
        client = engine->NewClient();
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(ConnectDirect(*engine, client));
    }
    void TearDown() override {
        CTestClient::s_nLogout = 0;
        CTestClient::s_nNoCloseRequest = 0;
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
        EXPECT_TRUE(host->server.WaitClosed(1, testsupport::kWaitBoundMillis));
        // The loader request, and the logout when the client sends one.
        EXPECT_EQ(host->server.requests(), 1u + nLogout);
        ExpectClosedNotice();
    }
}

// A close job whose logout goes unanswered, is cancelled or cannot be built
// still ends the connection: the socket closes and the client is no longer
// connected, so it is free to connect again.
class TACloseJobTest : public TAControlJobTest {
protected:
    clib::ManualClock clock;
    clib::ScopedClock scoped{&clock};
};

TEST_F(TACloseJobTest, ClosesTheConnectionHoweverTheLogoutEnds) {
    enum class Ending { kTimedOut, kCancelled, kNoRequest };
    const struct {
        Ending ending;
        DWORD code;
    } kCases[] = {
        {Ending::kTimedOut, TAJOB_ERR_TIMEDOUT},
        {Ending::kCancelled, TAJOB_ERR_CANCELLED},
        {Ending::kNoRequest, TAJOB_ERR_NO_MEMORY},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.code);
        if (client != nullptr) client->Release();
        client = nullptr;
        engine.reset();
        host = std::make_unique<Host>("127.0.0.1");
        ASSERT_TRUE(host->started);
        host->answerLogout = false;
        Connect();
        CTestClient::s_nLogout = 1;
        CTestClient::s_nNoCloseRequest = c.ending == Ending::kNoRequest;
        zav::roved::IJob* pJob = engine->NewJob(client, "CTAJob_Close");
        ASSERT_NE(pJob, nullptr);
        pJob->Execute();
        if (c.ending != Ending::kNoRequest) {
            // The logout has reached the host, which keeps quiet.
            ASSERT_TRUE(host->server.WaitRequests(2, testsupport::kWaitBoundMillis));
            EXPECT_EQ(client->GetConnState(), (DWORD)TACLIENT_CONNECTED);
        }
        if (c.ending == Ending::kTimedOut) clock.Advance(16000);  // past the job time-out
        if (c.ending == Ending::kCancelled) pJob->Cancel();
        pJob->Release();
        CTAOriginJob* pDone = CompletedOf(*engine, "CTAJob_Close");
        ASSERT_NE(pDone, nullptr);
        EXPECT_EQ(pDone->GetResultCode(), c.code) << pDone->GetResultText();
        pDone->Release();
        EXPECT_TRUE(host->server.WaitClosed(1, testsupport::kWaitBoundMillis));
        ExpectClosedNotice();
        CTestClient::s_nNoCloseRequest = 0;
    }
}

TEST_F(TAControlJobTest, CloseExClosesAtOnceAndHostEndIsNoticed) {
    Connect();
    CTAOriginJob* pDone = Run("CTAJob_CloseEx");
    ASSERT_NE(pDone, nullptr);
    EXPECT_EQ(pDone->GetResultType(), 0u);
    pDone->Release();
    EXPECT_TRUE(host->server.WaitClosed(1, testsupport::kWaitBoundMillis));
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
    Connect(raw->port());
    if (HasFatalFailure()) return;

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

// Answers whose packet just fits or exactly fills the largest buffer
// (64 KiB), sent plain and compressed, both as the answer to a raw request
// and pushed: the jobs get the whole body, and a pushed job's body is
// followed by a zero byte.
TEST_F(TAControlJobTest, AnswersFillingTheLargestBufferAreDecoded) {
    constexpr WORD kSized = 3002;
    constexpr WORD kPushed = 777;
    auto body = [](size_t n) {
        std::vector<uint8_t> b(n);
        for (size_t i = 0; i < n; ++i) b[i] = (uint8_t)(i * 7 + 3);
        return b;
    };
    auto sized = std::make_unique<loopback::Server>(loopback::Family::k11);
    sized->On(kLoader, [](loopback::Connection& c, const loopback::Request& r) {
        c.ReplyTo(r, {'1', ' ', '9', ' ', '0'});
    });
    // The request's body is "<packet size> <compressed 0 or 1>".
    sized->On(kSized, [&body](loopback::Connection& c, const loopback::Request& r) {
        unsigned nPacket = 0, nCompressed = 0;
        const std::string text(r.body.begin(), r.body.end());
        if (sscanf(text.c_str(), "%u %u", &nPacket, &nCompressed) != 2) return;
        const std::vector<uint8_t> plain = body(nPacket - loopback::kHeader11);
        loopback::Answer a;
        a.request = r.request;
        a.function = r.function;
        a.raw_length = (int32_t)plain.size();
        a.body = plain;
        if (nCompressed != 0) {
            uLongf cbPacked = compressBound(plain.size());
            a.body.resize(cbPacked);
            if (compress(a.body.data(), &cbPacked, plain.data(), plain.size()) != Z_OK) return;
            a.body.resize(cbPacked);
            a.flags = TA_COMPRESS_ZLIB << 4;
        }
        c.Reply(a);
        a.request = 0;
        a.function = kPushed;
        a.msg_type = 2;
        c.Reply(a);
    });
    ASSERT_TRUE(sized->Start());
    Connect(sized->port());
    if (HasFatalFailure()) return;

    const struct {
        unsigned packet, compressed;
    } kCases[] = {{65535, 0}, {65536, 0}, {65535, 1}, {65536, 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.packet) + (c.compressed ? " compressed" : " plain"));
        static std::string s_request;
        s_request = std::to_string(c.packet) + " " + std::to_string(c.compressed);
        const std::vector<uint8_t> expected = body(c.packet - loopback::kHeader11);
        const Answered raw = Take(Run("CTAJob_RAW", [](zav::roved::IJob* p) {
            p->_set("CmdNo", (unsigned)kSized);
            p->_set("Body", s_request.data(), (DWORD)s_request.size());
        }));
        EXPECT_EQ(raw.type, 0u) << raw.text;
        EXPECT_TRUE(raw.body == expected) << raw.body.size();
        const Answered pushed = Take(CompletedOf(*engine, "CTAJob_Pushing"), true);
        EXPECT_EQ(pushed.type, 0u) << pushed.text;
        EXPECT_TRUE(pushed.body == expected) << pushed.body.size();
        EXPECT_TRUE(pushed.terminated);
    }
    client->Release();
    client = nullptr;
    engine.reset();
    sized->Stop();
}

}  // namespace
