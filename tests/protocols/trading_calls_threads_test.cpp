// Numbered trading calls of a logged-in client against the in-test trade
// server: the 4000 form with pages merged, the 3013 form, raw calls,
// answers with negative codes, refusals by client state, answers that come
// after a reconnect, pushed answers with and without a dictionary, the
// heartbeat, notices and the log-out.
#include "trading_job_kit.h"
#include "safevcrt_time.h"
#include "tctexts.h"

namespace {

using namespace tcjobkit;

class TcCallTest : public JobTest {
protected:
    void SetUp() override {
        srv.onCall = [this](const tcwire::Request& r) { return OnCall(r); };
        srv.Start();
        MakeModel();
        SetGroup({srv.port()});
        CTcJob* job = Login();
        job->Release();
        ASSERT_EQ(client->GetState(), (DWORD)TcStateOnline);
    }
    std::vector<Bytes> OnCall(const tcwire::Request& r) {
        std::lock_guard<std::mutex> lock(mu);
        calls.push_back(r);
        if (hold) return {};
        if (r.wFunction == 4000) {
            const std::string ds = RequestDataset(r);
            const std::string pos = RequestValue(ds, 300, 1207);
            if (returnCode != 0)
                return {TradeServer::IXAnswer(r.dwRequest, 4000, returnCode,
                                              Answer(0, "", 0, "", {}), 0)};
            if (pos != "2")
                return {TradeServer::IXAnswer(r.dwRequest, 4000, 0,
                                              Answer(0, "first", 3, "", {"a|1|", "b|2|"}), 0)};
            return {TradeServer::IXAnswer(r.dwRequest, 4000, 0, Answer(0, "", 3, "", {"c|3|"}), 0)};
        }
        if (r.wFunction == 3013)
            return {
                TradeServer::IXAnswer(r.dwRequest, 3013, 0, Answer(5, "done", 1, "", {"x|9|"}), 4)};
        if (r.wFunction == 3008 || r.wFunction == 3009)
            return {tcwire::Packet(kKey, r.dwRequest, r.wFunction, Bytes(4, 0), false, 0)};
        if (r.wFunction == 900) {
            Bytes b(8, 0);
            tcwire::Put32(b, 0, 12);
            tcwire::Put32(b, 4, 3);
            b.push_back('r');
            b.push_back('a');
            b.push_back('w');
            return {tcwire::Packet(kKey, r.dwRequest, 900, b, false, 0)};
        }
        return {};
    }
    std::vector<tcwire::Request> Calls() {
        std::lock_guard<std::mutex> lock(mu);
        return calls;
    }

    TradeServer srv;
    std::mutex mu;
    std::vector<tcwire::Request> calls;
    bool hold = false;
    int returnCode = 0;
};

TEST_F(TcCallTest, AnIXCallReadsEveryPageIntoOneResultSet) {
    CTcParameterSet params;
    params.SetString(120, "c001", FALSE);
    CTcJob* job = Run(TCJOB_CALL_4000, 300, 0, &params);
    EXPECT_EQ(job->GetResultType(), 0u) << job->GetResultCode();
    EXPECT_EQ(job->GetResultSet()->GetRows(), 3u);
    const std::vector<tcwire::Request> sent = Calls();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(RequestValue(RequestDataset(sent[0]), 300, 1207), "P");
    EXPECT_EQ(RequestValue(RequestDataset(sent[1]), 300, 1207), "2");
    EXPECT_EQ(RequestValue(RequestDataset(sent[1]), 300, 120), "c001");
    job->Release();

    // Field 1226 asks for a single answer: no second page.
    params.SetLong(1226, 1);
    job = Run(TCJOB_CALL_4000, 300, 0, &params);
    EXPECT_EQ(job->GetResultSet()->GetRows(), 2u);
    EXPECT_EQ(Calls().size(), 3u);
    job->Release();
}

TEST_F(TcCallTest, ANegativeReturnCodeCompletesWithTypeFive) {
    returnCode = -3;
    CTcJob* job = Run(TCJOB_CALL_4000, 300);
    EXPECT_EQ(job->GetResultType(), (DWORD)TCRESULT_SERVER_CODE);
    EXPECT_EQ((int)job->GetResultCode(), -3);
    char expect[128];
    snprintf(expect, sizeof(expect), TCTEXT_SERVER_CODE, -3);
    EXPECT_STREQ(job->GetResultText(), expect);
    job->Release();
}

TEST_F(TcCallTest, The3013FormAndRawCallsCarryTheirAnswers) {
    // The 3013 form belongs to connections still being set up: a logged-in
    // client sends it only with the state check off.
    CTcJob* job = Run(TCJOB_CALL_3013, 300);
    EXPECT_EQ(job->GetResultCode(), (DWORD)TCJOBERR_STATE);
    job->Release();
    job = Run(TCJOB_CALL_3013, 300, 0, nullptr, TCCALL_NO_STATE_CHECK);
    EXPECT_EQ(job->GetResultType(), 0u);
    EXPECT_EQ(job->GetResultCode(), 5u);
    EXPECT_STREQ(job->GetResultText(), "done");
    EXPECT_EQ(job->GetResultSet()->GetRows(), 1u);
    const tcwire::Request r = Calls().back();
    EXPECT_EQ(r.option.size(), 28u);
    EXPECT_EQ(Get16(r.option, 3), 300);
    job->Release();

    CTcParameterSet raw;
    ASSERT_TRUE(raw.SetEntry(TCPARAM_RAW, FALSE, FALSE, 0, "ping", 4));
    job = Run(TCJOB_RAW_CALL, 900, 0, &raw);
    EXPECT_EQ(job->GetResultType(), 0u);
    EXPECT_EQ(job->GetResultSet()->GetReturnNo(), 12);
    EXPECT_EQ(std::string(job->GetResultSet()->GetContent(), job->GetResultSet()->GetUsedLength()),
              "raw");
    const tcwire::Request rr = Calls().back();
    EXPECT_EQ(Get32(rr.body, 0), 4u);
    EXPECT_EQ(std::string(rr.body.begin() + 4, rr.body.end()), "ping");
    job->Release();
}

TEST_F(TcCallTest, CallsAreRefusedByClientStateUnlessTheFlagSaysOtherwise) {
    client->SetState(TcStateBroken);
    CTcJob* job = Run(TCJOB_CALL_4000, 300);
    EXPECT_EQ(job->GetResultCode(), (DWORD)TCJOBERR_STATE);
    EXPECT_STREQ(job->GetResultText(), TCTEXT_STATE_BROKEN);
    job->Release();
    EXPECT_TRUE(Calls().empty());
    job = Run(TCJOB_CALL_4000, 300, 0, nullptr, TCCALL_NO_STATE_CHECK);
    EXPECT_EQ(job->GetResultType(), 0u);
    EXPECT_EQ(Calls().size(), 2u);
    job->Release();
}

TEST_F(TcCallTest, ALoginWhileOnlineIsRefused) {
    CTcJob* job = Run(TCJOB_LOGIN, 100);
    EXPECT_EQ(job->GetResultCode(), (DWORD)TCJOBERR_STATE);
    EXPECT_STREQ(job->GetResultText(), TCTEXT_NOT_LOGGED_OUT);
    EXPECT_EQ(client->GetState(), (DWORD)TcStateOnline);
    job->Release();
}

TEST_F(TcCallTest, AnAnswerAfterTheSerialChangedFailsTheJobAndLeavesTheState) {
    hold = true;
    CTcJob* job = new CTcJob(client, TCJOB_CALL_4000, SKEPJOB_WAITABLE, nullptr, 0, TCCALL_NO_RUN);
    job->SetFunction(0, 300);
    job->Continue();
    ASSERT_TRUE(WaitUntil([this] { return !Calls().empty(); }));
    ASSERT_EQ(Calls().size(), 1u);
    {
        CAutoLock lock(client->GetClientLock());
        ++client->m_dwConnectSerial;
    }
    srv.server->Send(
        TradeServer::IXAnswer(Calls()[0].dwRequest, 4000, 0, Answer(0, "", 1, "", {"a|1|"}), 0));
    ASSERT_TRUE(job->WaitCompletion(10000));
    EXPECT_EQ(job->GetResultCode(), (DWORD)TCJOBERR_STATE);
    EXPECT_STREQ(job->GetResultText(), TCTEXT_DIRTY);
    EXPECT_EQ(client->GetState(), (DWORD)TcStateOnline);
    job->Release();
}

Bytes Pushed(BYTE type, WORD structId, const std::string& ds) {
    Bytes b(30, 0);
    b[0] = type;
    tcwire::Put16(b, 1, structId);
    tcwire::Put32(b, 26, (DWORD)ds.size());
    b.insert(b.end(), ds.begin(), ds.end());
    return b;
}

TEST_F(TcCallTest, PushedAnswersBecomeJobsReadOnlyWithADictionary) {
    srv.server->Send(tcwire::Packet(
        kKey, 0, 4302, Pushed(0, 301, Answer(0, "", 2, "", {"p|1|", "q|2|"})), false, 0));
    srv.server->Send(
        tcwire::Packet(kKey, 0, 4302, Pushed(3, 301, Answer(0, "", 1, "", {"p|1|"})), false, 0));
    srv.server->Send(tcwire::Packet(kKey, 0, 4302, Pushed(0, 301, ""), false, 0));
    srv.server->Send(
        tcwire::Packet(kKey, 0, 4302, Pushed(0, 301, Answer(-8, "bad", 0, "", {})), false, 0));
    ASSERT_TRUE(rec.WaitPushed(4));
    std::lock_guard<std::mutex> lock(rec.mu);
    EXPECT_EQ(rec.pushed[0].type, 0u);
    EXPECT_EQ(rec.pushed[0].rows, 2u);
    EXPECT_EQ(rec.pushed[1].type, 7u);
    EXPECT_EQ(rec.pushed[1].code, (DWORD)TCJOBERR_PUSH_NO_DICT);
    EXPECT_EQ(rec.pushed[2].code, (DWORD)TCJOBERR_ANSWER_LENGTH);
    EXPECT_EQ(rec.pushed[3].type, (DWORD)TCRESULT_DATASET_ERROR);
    EXPECT_EQ(rec.pushed[3].text, "bad");
}

TEST_F(TcCallTest, HeartbeatNoticesAndLogout) {
    CTcJob* job = Run(TCJOB_HEARTBEAT);
    EXPECT_EQ(job->GetResultType(), 0u);
    job->Release();
    const tcwire::Request hb = srv.server->Requests().back();
    EXPECT_EQ(hb.wFunction, 3001);
    ASSERT_EQ(hb.body.size(), 17u);
    EXPECT_EQ(Get32(hb.body, 8), 501u);  // the server value of the dictionary information

    // Notices are asked only while connecting; their answers are not the
    // job's to read.
    job = Run(TCJOB_SYSTEM_NOTICES);
    EXPECT_EQ(job->GetResultCode(), (DWORD)TCJOBERR_STATE);
    job->Release();
    client->SetState(TcStateConnecting);
    job = Run(TCJOB_BRANCH_NOTICES);
    EXPECT_EQ(job->GetResultCode(), (DWORD)TCJOBERR_INTERNAL);
    EXPECT_EQ(Calls().back().wFunction, 3009);
    EXPECT_EQ(Calls().back().body.size(), 4u);
    job->Release();
    client->SetState(TcStateOnline);

    job = Run(TCJOB_LOGOUT);
    EXPECT_EQ(job->GetResultType(), 0u);
    EXPECT_EQ(client->GetState(), (DWORD)TcStateLoggedOut);
    job->Release();
}

}  // namespace

namespace {

using namespace tcjobkit;

TEST_F(TcCallTest, TheClientsHeartbeatTickSendsAHeartbeatJobWhoseAnswerEndsIt) {
    CTcPeer* peer = client->GetTcPeer();
    ASSERT_NE(peer, nullptr);
    const size_t before = srv.server->Requests().size();
    // Silent for the heartbeat interval (20 s), not yet for the silent-peer
    // close (42 s).
    peer->SetLastActivity(GetTickMillis() - 30000);
    client->OnHeartBeat();
    ASSERT_TRUE(WaitUntil([&] { return srv.server->Requests().size() > before; }));
    EXPECT_EQ(srv.server->Requests().back().wFunction, 3001);
    ASSERT_TRUE(WaitUntil([&] { return peer->GetHeartBeatInFlight() == 0; }));
    peer->Release();
}

}  // namespace
