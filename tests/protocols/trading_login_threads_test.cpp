// The log-in sequence of a trading job against the in-test trade server:
// connect, server info, key negotiation, identity check, dictionaries,
// session information and account lists; the client's state after success
// and after each kind of failure.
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
        {3002, 0, 7, TCERR_UNPACK},        {3005, 0, 7, TCJOBERR_DECRYPT},
        {3006, 0, 7, TCJOBERR_ANSWER_LENGTH}, {3007, 1, 4, 777},
        {3006, 1, 4, 777},                 {3002, 2, 0, 0},
        {3005, 2, 0, 0},                   {3006, 2, 0, 0},
        {3007, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.func << " mode " << c.mode);
        TearDown();
        model = nullptr;
        client = nullptr;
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
