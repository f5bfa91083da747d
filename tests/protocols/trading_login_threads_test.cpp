// The log-in sequence of a trading job against the in-test trade server:
// connect, server info, key negotiation, identity check, dictionaries,
// session information and account lists; the client's state after success
// and after each kind of failure.
#include "clock/clock.h"
#include "trading_job_kit.h"

namespace {

using namespace tcjobkit;

class TcLoginTest : public JobTest {};

TEST_F(TcLoginTest, ALoginRunsEveryStepAndLeavesTheClientOnline) {
    TradeServer srv;
    srv.Start();
    MakeModel();
    SetGroup({srv.port()});
    CTcJob* job = Login();
    EXPECT_EQ(client->GetState(), (DWORD)TcStateOnline);
    std::vector<WORD> funcs;
    for (const tcwire::Request& r : srv.server->Requests())
        funcs.push_back(r.wFunction == 4000 ? Get16(r.option, 2) : r.wFunction);
    EXPECT_EQ(funcs, (std::vector<WORD>{3000, 3002, 3005, 3006, 3007, 112, 1122, 908}));
    EXPECT_EQ(client->m_dwSessionNo, 4242u);
    EXPECT_TRUE(client->m_bLoggedIn);
    EXPECT_STREQ(client->m_szBranchName, "Branch A");
    char kept[256];
    DWORD n = 0;
    ASSERT_TRUE(client->GetKeptResult("Gddms", kept, sizeof(kept), &n));
    EXPECT_NE(std::string(kept).find("SZ02"), std::string::npos);
    EXPECT_TRUE(client->GetKeptResult("Yhxxs", kept, sizeof(kept), &n));
    job->Release();
}

}  // namespace

namespace {

using namespace tcjobkit;

TEST_F(TcLoginTest, AWrongPasswordFailsTheLoginAndClosesTheConnection) {
    TradeServer srv;
    srv.password = "other";
    srv.Start();
    MakeModel();
    SetGroup({srv.port()});
    CTcJob* job = Run(TCJOB_LOGIN, 100);
    EXPECT_EQ(job->GetResultType(), (DWORD)TCRESULT_DATASET_ERROR);
    EXPECT_EQ((int)job->GetResultCode(), -101);
    EXPECT_STREQ(job->GetResultText(), "wrong password");
    EXPECT_EQ(client->GetState(), (DWORD)TcStateConnectFailed);
    CTcPeer* peer = client->GetTcPeer();
    EXPECT_EQ(peer, nullptr);
    if (peer != nullptr) peer->Release();
    job->Release();
}

}  // namespace

namespace {

using namespace tcjobkit;

TEST_F(TcLoginTest, EachStepThatFailsEndsTheLoginOnceWithItsCode) {
    struct Case {
        WORD func;
        int mode;
        DWORD type, code;  // code 0: any
    } cases[] = {
        {3002, 0, 7, TCERR_UNPACK},
        {3005, 0, 7, TCJOBERR_DECRYPT},
        {3006, 0, 7, TCJOBERR_ANSWER_LENGTH},
        {3007, 1, 4, 777},
        {3006, 1, 4, 777},
        {3002, 2, 0, 0},
        {3005, 2, 0, 0},
        {3006, 2, 0, 0},
        {3007, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.func << " mode " << c.mode);
        TearDown();
        TradeServer srv;
        srv.failAt = c.func;
        srv.failMode = c.mode;
        srv.Start();
        MakeModel();
        SetGroup({srv.port()});
        CTcJob* job = Run(TCJOB_LOGIN, 100);
        EXPECT_EQ(job->GetCompletionCount(), 1);
        EXPECT_NE(job->GetResultType(), 0u);
        if (c.type != 0) {
            EXPECT_EQ(job->GetResultType(), c.type);
            EXPECT_EQ(job->GetResultCode(), c.code);
        }
        EXPECT_EQ(client->GetState(), (DWORD)TcStateConnectFailed);
        job->Release();
    }
}

}  // namespace

namespace {

using namespace tcjobkit;

TEST_F(TcLoginTest, TheServersCapabilitiesShapeTheKeyAndIdentityRequests) {
    struct Case {
        const char* name;
        BYTE digestFlags;
        WORD flags;
        size_t keyBody;  // 0: 590 plus the extension length
        WORD identityFunc;
    } cases[] = {
        {"plain", 0, 0x0010, 570, 100},
        {"second dictionary digest", 0x04, 0x0010, 586, 100},
        {"key extension", 0x04, 0x0050, 0, 100},
        {"extension without digest capability", 0x00, 0x0050, 570, 100},
        {"function 98", 0, 0x0110, 570, 98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        TradeServer srv;
        srv.info.digestFlags = c.digestFlags;
        srv.info.flags = c.flags;
        srv.Start();
        MakeModel();
        SetGroup({srv.port()});
        CTcJob* job = Run(TCJOB_LOGIN, 100);
        EXPECT_EQ(job->GetFuncID(), c.identityFunc);
        // The answer of function 98 (structure 99) carries embedded result
        // sets in its rows; the test server's rows hold none, so unpacking
        // them fails as the client must report it.
        EXPECT_EQ(job->GetResultCode(),
                  c.identityFunc == 98 ? (DWORD)TCJOBERR_UNPACK_IDENTITY : 0u);
        job->Release();
        const std::vector<tcwire::Request> reqs = srv.server->Requests();
        ASSERT_GE(reqs.size(), 4u);
        const tcwire::Request& key = reqs[2];
        ASSERT_EQ(key.wFunction, 3005);
        // The extension length (packet offset 600) travels only in the
        // longest form, with the two identity texts as its items.
        const size_t ext = key.body.size() >= 590 ? Get32(key.body, 600 - 14) : 0;
        EXPECT_EQ(key.body.size(), c.keyBody != 0 ? c.keyBody : 590 + ext);
        if (c.keyBody == 0) {
            EXPECT_GT(ext, 0u);
        }
        EXPECT_EQ(Get16(reqs[3].option, 7), c.identityFunc);
    }
}

}  // namespace

namespace {

using namespace tcjobkit;

// Whether the server has seen a request of the function.
bool Seen(TradeServer& srv, WORD function) {
    for (const tcwire::Request& r : srv.server->Requests())
        if (r.wFunction == function) return true;
    return false;
}

TEST_F(TcLoginTest, AnUnansweredIdentityCheckTimesOutAfterTheRequestTimeExactly) {
    clib::ManualClock& clock = fixtureClock.Install();
    TradeServer srv;
    srv.failAt = 3006;
    srv.failMode = 3;  // no answer
    srv.Start();
    MakeModel();
    SetGroup({srv.port()});
    CTcJob* job = new CTcJob(client, TCJOB_LOGIN, SKEPJOB_WAITABLE, nullptr, 0, TCCALL_NO_RUN);
    job->SetFunction(0, 100);
    job->Continue();
    ASSERT_TRUE(WaitUntil([&] { return Seen(srv, 3006); }));
    CTcPeer* peer = client->GetTcPeer();
    ASSERT_NE(peer, nullptr);
    const INT64 sent = clock.MonotonicMillis();
    const DWORD timeout = peer->GetOptions().dwRequestTimeout;
    ASSERT_GT(timeout, 0u);
    peer->OnTimeoutCheck(sent + timeout);
    EXPECT_FALSE(job->WaitCompletion(200));
    EXPECT_EQ(client->GetState(), (DWORD)TcStateConnecting);
    peer->OnTimeoutCheck(sent + timeout + 1);
    ASSERT_TRUE(job->WaitCompletion(10000));
    EXPECT_EQ(job->GetResultType(), (DWORD)SKEP_ERRTYPE_LIBRARY);
    EXPECT_EQ(job->GetResultCode(), (DWORD)SKEP_LIBERR_REQUEST_TIMEOUT);
    EXPECT_EQ(client->GetState(), (DWORD)TcStateConnectFailed);
    peer->Release();
    job->Release();
}

}  // namespace
