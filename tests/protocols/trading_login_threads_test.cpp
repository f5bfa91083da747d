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
