// A quote session on the real engine against the loopback server's INET
// side: connect with the composite open job, a named-service request, the
// server dropping the link (retries, dormant, woken by the next request) and
// the idle lazy link closed on the session's timer, with time moved on the
// test clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "loopback/server.h"
#include "quote_session_rig.h"

namespace {

using loopsession::Delivered;

class QuoteSessionOnLoopback : public loopsession::QuoteSessionRig {
protected:
    void SetUp() override { StartRig(); }
    void TearDown() override {
        StopRig();
        EXPECT_EQ(0, m_collector.m_nRef.load()) << "the notifier keeps references";
    }

    // A named-service request of the quote kind (type 5), sent.
    DWORD Ask(const std::string& strBody, UINT64 u64JobData) {
        zav::roved::IJob* pJob = m_pSession->CreateJob("CTAJob_InetKwL", u64JobData, 5);
        if (pJob == nullptr) return 0xFFFF;
        pJob->_set("Name", "echo");
        pJob->_set("Body", strBody.data(), (DWORD)strBody.size());
        const DWORD dw = m_pSession->SendJob(pJob);
        pJob->Release();
        return dw;
    }
    bool StateIs(DWORD dwState) {
        return m_manager->WaitUntil([&] { return m_pSession->GetState() == dwState; });
    }
};

TEST_F(QuoteSessionOnLoopback, ConnectsAsksSurvivesADropAndClosesItsIdleLink) {
    loopsession::SetQuoteSessionOptions(m_pSession);
    // Lazy (ConnOption 64): the link closes when idle and the next request
    // opens it again.
    ASSERT_EQ(1, m_pSession->Open(&m_collector, SS_CONNOPTION_LAZY, "100"));
    ASSERT_NE(nullptr, m_pSession->GetClient());

    // Connect: the composite open job (connect, touch, key step) completes
    // once, and the bridge hears "connected".
    m_pSession->Connect();
    Delivered d;
    ASSERT_TRUE(m_collector.WaitFor(SE_CONNECTED, &d)) << m_collector.Seen();
    EXPECT_EQ("CTAJob_OpenEx", d.strClass);
    EXPECT_EQ(0u, d.dwErrType);
    EXPECT_EQ((DWORD)SS_CONNECTED, m_pSession->GetState());
    EXPECT_TRUE(m_pSession->IsConnected());

    // A request of type 5 is refused until the first login.
    EXPECT_EQ((DWORD)SS_ERR_NOT_LOGGED_IN, Ask("early", 1));
    // (A change of state answers 7: its follow-up event has no handler.)
    m_pSession->LoginSucceeded();
    ASSERT_EQ((DWORD)SS_LOGGEDIN, m_pSession->GetState());

    // A named-service request and its answer.
    ASSERT_EQ(0u, Ask("quote-4650", 7));
    ASSERT_TRUE(m_collector.WaitFor(SE_JOBDONE, &d)) << m_collector.Seen();
    EXPECT_EQ(0u, d.dwErrType);
    EXPECT_EQ("quote-4650", d.strBody);
    EXPECT_EQ(7ull, d.u64JobData);

    // The server drops the link and refuses new ones: the session retries
    // within its limit, tells the bridge the link is lost and turns dormant.
    const uint64_t nAccepted = m_server->server().accepted();
    m_server->server().SetFault(loopback::Fault::kRefuse);
    m_server->server().EndAll();
    ASSERT_TRUE(m_collector.WaitFor(SE_CLOSED, &d)) << m_collector.Seen();
    ASSERT_TRUE(StateIs(SS_DORMANT));
    EXPECT_FALSE(m_pSession->IsConnected());
    EXPECT_EQ(nAccepted + 3, m_server->server().accepted()) << "three reconnects, then dormant";

    // The next request wakes it: answered "reconnecting" at once, while the
    // session reconnects and the bridge hears "reconnected".
    m_server->server().SetFault(loopback::Fault::kNone);
    Ask("between-links", 8);
    ASSERT_TRUE(m_collector.WaitFor(SE_JOBDONE, &d)) << m_collector.Seen();
    EXPECT_EQ(100u, d.dwErrType);
    EXPECT_EQ(20000u, d.dwErrCode);
    EXPECT_EQ(8ull, d.u64JobData);
    ASSERT_TRUE(m_collector.WaitFor(SE_RECONNECTED, &d)) << m_collector.Seen();
    m_pSession->LoginSucceeded();
    ASSERT_EQ(0u, Ask("after-reconnect", 9));
    ASSERT_TRUE(m_collector.WaitFor(SE_JOBDONE, &d)) << m_collector.Seen();
    EXPECT_EQ(0u, d.dwErrType);
    EXPECT_EQ("after-reconnect", d.strBody);

    // Idle: the session's timer (every 3 s) sees no request for the lazy
    // time-out (30 s). At exactly 30 s the link stays; at the next tick
    // after it the link is closed and the session is dormant.
    long nCount = m_manager->Count();
    m_clock.Advance(30 * 1000);
    ASSERT_TRUE(m_manager->WaitCount(nCount, 1)) << "the session's timer ran";
    EXPECT_EQ((DWORD)SS_LOGGEDIN, m_pSession->GetState());
    EXPECT_TRUE(m_pSession->IsConnected());
    m_clock.Advance(4 * 1000);
    ASSERT_TRUE(StateIs(SS_DORMANT)) << "idle link closed";
    EXPECT_FALSE(m_pSession->IsConnected());

    // And the next request opens it again.
    Ask("wake", 10);
    ASSERT_TRUE(m_collector.WaitFor(SE_RECONNECTED, &d)) << m_collector.Seen();
    EXPECT_TRUE(m_pSession->IsConnected());
}

}  // namespace
