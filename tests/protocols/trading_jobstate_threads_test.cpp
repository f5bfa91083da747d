// The client states the trading jobs move: refusals by state on a job's
// first run, the connection serial, and the states a failed log-in or
// reconnect and a log-out leave.
#include "trading_job_kit.h"
#include "tctexts.h"

namespace {

using namespace tcjobkit;

class TcJobStateTest : public JobTest {
protected:
    void SetUp() override { MakeModel(); }
};

TEST_F(TcJobStateTest, LoginsAndConnectsAreRefusedInBusyStatesWithoutTouchingThem) {
    struct Case {
        DWORD kind, state;
        const char* text;
    } cases[] = {
        {TCJOB_LOGIN, TcStateOnline, TCTEXT_NOT_LOGGED_OUT},
        {TCJOB_LOGIN, TcStateConnecting, TCTEXT_LOGGING_IN},
        {TCJOB_RECONNECT, TcStateReconnecting, TCTEXT_RECONNECTING},
        {TCJOB_LOGIN, TcStateLoggingOut, TCTEXT_LOGGING_OUT},
        {TCJOB_RECONNECT, TcStateLostWhileConnecting, TCTEXT_LOST4},
        {TCJOB_CONNECT, TcStateBroken, TCTEXT_MUST_IDLE},
        {TCJOB_CALL_4000, TcStateOnline, TCTEXT_CONN_LOST},  // no connection
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " state " << c.state);
        client->SetState(c.state);
        const DWORD serial = client->m_dwConnectSerial;
        CTcJob* job = Run(c.kind, 100);
        EXPECT_EQ(job->GetResultType(), 7u);
        EXPECT_EQ(job->GetResultCode(), (DWORD)TCJOBERR_STATE);
        EXPECT_STREQ(job->GetResultText(), c.text);
        EXPECT_EQ(client->GetState(), c.state);
        EXPECT_EQ(client->m_dwConnectSerial, serial);
        job->Release();
    }
}

TEST_F(TcJobStateTest, FailedLoginsAndReconnectsLeaveTheirStatesAndCountFailures) {
    // Without a server group every connect step ends with 10003.
    client->m_dwConnectSerial = 0xFFFFFFFFu;
    CTcJob* job = Run(TCJOB_LOGIN, 100);
    EXPECT_EQ(job->GetResultCode(), (DWORD)TCJOBERR_NO_GROUP);
    EXPECT_EQ(client->m_dwConnectSerial, 1u);  // the serial skips 0
    EXPECT_EQ(client->GetState(), (DWORD)TcStateConnectFailed);
    job->Release();
    for (DWORD i = 1; i <= 3; ++i) {
        job = Run(TCJOB_RECONNECT, 100);
        EXPECT_EQ(client->GetState(), (DWORD)TcStateReconnectFailed);
        EXPECT_EQ(client->m_nReconnectFailures, i);
        job->Release();
    }
    std::lock_guard<std::mutex> lock(rec.mu);
    ASSERT_EQ(rec.connectFailed.size(), 3u);
    EXPECT_EQ(rec.connectFailed[0], std::make_pair(1u, 0u));
    EXPECT_EQ(rec.connectFailed[2], std::make_pair(3u, 1u));  // the maximum of 3 is reached
}

TEST_F(TcJobStateTest, ALogoutWithoutConnectionEndsLoggedOutAndAConnectOnlyJobIdle) {
    client->SetState(TcStateBroken);
    CTcJob* job = Run(TCJOB_LOGOUT);
    EXPECT_EQ(job->GetResultType(), 0u);
    EXPECT_EQ(client->GetState(), (DWORD)TcStateLoggedOut);
    job->Release();
    client->SetState(TcStateIdle);
    job = Run(TCJOB_CONNECT);
    EXPECT_EQ(job->GetResultCode(), (DWORD)TCJOBERR_NO_GROUP);
    EXPECT_EQ(client->GetState(), (DWORD)TcStateIdle);
    job->Release();
    std::lock_guard<std::mutex> lock(rec.mu);
    // Idle -> Connecting -> Idle for the connect-only job.
    ASSERT_GE(rec.states.size(), 2u);
    EXPECT_EQ(rec.states[rec.states.size() - 2],
              std::make_pair((DWORD)TcStateIdle, (DWORD)TcStateConnecting));
    EXPECT_EQ(rec.states.back(), std::make_pair((DWORD)TcStateConnecting, (DWORD)TcStateIdle));
}

}  // namespace
