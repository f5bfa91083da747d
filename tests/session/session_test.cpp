// A session's behaviour over the fake engine: the login gate, requests
// between links, the reconnect policy, time-outs, the session timer, job
// hooks, options, opening and its event queue.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <fstream>

#include <unistd.h>

#include "session_harness.h"
#include "session_resolver.h"

namespace {

using fake::Job;
using fake::SessionHarness;
using zav::mobile::SessionEventRecord;

// "系统重连中,请稍后!" in GBK.
const char kReconnecting[] = "\xCF\xB5\xCD\xB3\xD6\xD8\xC1\xAC\xD6\xD0,\xC7\xEB\xC9\xD4\xBA\xF3!";

using Session = SessionHarness;

TEST_F(Session, LoginGateRefusesOrdinaryRequestsUntilTheFirstLogin) {
    ToConnected();
    const size_t nMark = m_engine.Executed().size();
    EXPECT_EQ(18u, Send("CTAJob_InetKwL", 5));
    EXPECT_EQ(18u, m_pSession->GetLastError());
    EXPECT_TRUE(m_engine.ExecutedClasses(nMark).empty()) << "a type-5 job went out before login";
    EXPECT_EQ(0u, Send("CTAJob_InetKwL", 2)) << "login requests may go before login";
    m_pSession->LoginSucceeded();
    m_pSession->Logout();
    EXPECT_EQ(0u, Send("CTAJob_InetKwL", 5)) << "once logged in, always past the gate";
    EXPECT_EQ((std::vector<std::string>{"CTAJob_InetKwL", "CTAJob_Time", "CTAJob_InetKwL"}),
              m_engine.ExecutedClasses(nMark));
    EXPECT_EQ(0, m_pSession->IsLoggedIn());
    EXPECT_EQ((DWORD)SS_LOGGEDIN, m_pSession->GetState()) << "Logout in state 5 has no row";
}

TEST_F(Session, RequestWhileDormantIsAnsweredAtOnceAndWakesTheSession) {
    ToLoggedIn();
    m_pSession->SetOption("MaxReConTimes", 1u);
    PostJob(SE_CLOSED, "CTAJob_Closed");  // one attempt
    Finish(LastOpen(), 7, 10002, "refused");
    ASSERT_EQ((DWORD)SS_DORMANT, m_pSession->GetState());
    Popped();
    const size_t nMark = m_engine.Executed().size();
    zav::roved::IJob* pJob = m_pSession->CreateJob("CTAJob_InetKwL", 77, 5);
    EXPECT_EQ(7u, m_pSession->SendJob(pJob)) << "the wake-up post's result";
    Job* p = static_cast<Job*>(pJob);
    DWORD dwType = 0, dwCode = 0;
    p->_get("ErrType", &dwType);
    p->_get("ErrCode", &dwCode);
    EXPECT_EQ(100u, dwType);
    EXPECT_EQ(20000u, dwCode);
    EXPECT_EQ(kReconnecting, p->ErrInfo());
    EXPECT_EQ((std::vector<DWORD>{SE_JOBDONE}), Popped());
    EXPECT_EQ((std::vector<std::string>{"CTAJob_OpenEx"}), m_engine.ExecutedClasses(nMark));
    EXPECT_EQ((DWORD)SS_CONNECTING, m_pSession->GetState());
    // While that reconnect runs, a request is answered but wakes nothing more.
    EXPECT_EQ(0u, Send("CTAJob_InetKwL", 5));
    EXPECT_EQ((std::vector<DWORD>{SE_JOBDONE}), Popped());
    EXPECT_EQ(1u, m_engine.ExecutedClasses(nMark).size());
    pJob->Release();
}

// A request on its way when the link is lost is completed by the engine
// with the loss's error, and that completion may reach the session only
// after the loss moved it on: reconnecting, dormant once the attempts are
// used up, or idle (lost before the login again). The caller still gets
// the answer instead of waiting for one that never comes.
TEST(SessionLinkLost, RequestOnItsWayIsAnsweredInEveryStateWithoutALink) {
    const struct {
        const char* name;
        bool bLoggedIn;
        DWORD dwMaxReconnects;
        bool bReconnectRefused;
        DWORD dwState;
    } cases[] = {
        {"reconnecting", true, 3, false, SS_CONNECTING},
        {"dormant", true, 1, true, SS_DORMANT},
        {"idle", false, 3, false, SS_IDLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::SessionRig h;
        h.Begin();
        if (::testing::Test::HasFatalFailure()) return;
        h.m_pSession->SetOption("MaxReConTimes", c.dwMaxReconnects);
        if (c.bLoggedIn)
            h.ToLoggedIn();
        else
            h.ToConnected();
        EXPECT_EQ(0u, h.Send("CTAJob_InetKwL", c.bLoggedIn ? 5 : 2));
        Job* pRequest = h.m_engine.LastExecuted("CTAJob_InetKwL");
        ASSERT_NE(nullptr, pRequest);
        h.PostJob(SE_CLOSED, "CTAJob_Closed");
        if (c.bReconnectRefused) h.Finish(h.LastOpen(), 7, 10002, "refused");
        ASSERT_EQ(c.dwState, h.m_pSession->GetState());
        h.Popped();
        h.Finish(pRequest, 2, 21, "closed");
        EXPECT_EQ((std::vector<DWORD>{SE_JOBDONE}), h.Popped());
        EXPECT_EQ(c.dwState, h.m_pSession->GetState());
        h.End();
    }
}

// The engine may complete an open job on its own thread before the post
// that started it has moved the session on; here the job completes while it
// is being started. Its result must still be the connect's: connected, and
// the bridge hears of it.
class OpenCompletingAtOnce : public SessionHarness {
protected:
    void Start(const std::function<void()>& start, DWORD dwDelivered) {
        Popped();
        m_engine.SetOnExecute([&](Job* p) {
            if (p->m_strClass == "CTAJob_OpenEx") Finish(p);
        });
        start();
        m_engine.SetOnExecute(nullptr);
        EXPECT_EQ((DWORD)SS_CONNECTED, m_pSession->GetState());
        EXPECT_TRUE(m_pSession->IsConnected());
        const std::vector<DWORD> popped = Popped();
        EXPECT_NE(std::find(popped.begin(), popped.end(), dwDelivered), popped.end());
    }
};

TEST_F(OpenCompletingAtOnce, FirstConnect) {
    ToIdle();
    Start([&] { m_pSession->Connect(); }, SE_CONNECTED);
}

TEST_F(OpenCompletingAtOnce, WokenWhileDormant) {
    ToLoggedIn();
    m_pSession->SetOption("MaxReConTimes", 1u);
    PostJob(SE_CLOSED, "CTAJob_Closed");
    Finish(LastOpen(), 7, 10002, "refused");
    ASSERT_EQ((DWORD)SS_DORMANT, m_pSession->GetState());
    Start([&] { m_pSession->Activate(); }, SE_RECONNECTED);
}

TEST_F(OpenCompletingAtOnce, LinkLostWhileLoggedIn) {
    ToLoggedIn();
    Start([&] { PostJob(SE_CLOSED, "CTAJob_Closed"); }, SE_RECONNECTED);
}

// Likewise a close: an idle link closed, with the close's completion and
// the engine's notice of the closed link arriving while the close is being
// started, leaves the session dormant, not reconnecting.
using CloseCompletingAtOnce = SessionHarness;

TEST_F(CloseCompletingAtOnce, IdleCloseEndsDormantWithoutAReconnect) {
    ToLoggedIn();
    Popped();
    const size_t nMark = m_engine.Executed().size();
    m_engine.SetOnExecute([&](Job* p) {
        if (p->m_strClass != "CTAJob_CloseEx") return;
        Finish(p);
        Arrive("CTAJob_Closed", 0, 2, 6);
    });
    m_pSession->PostEvent(SE_IDLECLOSE, 0);
    m_engine.SetOnExecute(nullptr);
    EXPECT_EQ((DWORD)SS_DORMANT, m_pSession->GetState());
    EXPECT_FALSE(m_pSession->IsConnected());
    EXPECT_EQ((std::vector<std::string>{"CTAJob_CloseEx"}), m_engine.ExecutedClasses(nMark));
}

TEST_F(Session, JobCacheSendsKeptRequestsAfterTheNextLogin) {
    m_pSession->SetOption("UseJobCache", 1u);
    ToLoggedIn();
    Popped();
    PostJob(SE_CLOSED, "CTAJob_Closed");  // reconnect starts: state 3, no link
    const size_t nMark = m_engine.Executed().size();
    EXPECT_EQ(0u, Send("CTAJob_InetKwL", 5));
    EXPECT_EQ(0u, Send("CTAJob_InetKwL", 5));
    EXPECT_TRUE(m_engine.ExecutedClasses(nMark).empty());
    EXPECT_TRUE(Popped().empty()) << "kept requests get no answer yet";
    Finish(LastOpen());
    EXPECT_EQ((std::vector<DWORD>{SE_RECONNECTED}), Popped());
    EXPECT_EQ(0u, m_pSession->LoginSucceeded());
    EXPECT_EQ((std::vector<std::string>{"CTAJob_InetKwL", "CTAJob_InetKwL"}),
              m_engine.ExecutedClasses(nMark));
}

TEST_F(Session, JobCacheFlushesKeptRequestsWhenTheReconnectGivesUp) {
    m_pSession->SetOption("UseJobCache", 1u);
    m_pSession->SetOption("MaxReConTimes", 1u);
    ToLoggedIn();
    Popped();
    PostJob(SE_CLOSED, "CTAJob_Closed");
    const size_t nMark = m_engine.Executed().size();
    EXPECT_EQ(0u, Send("CTAJob_InetKwL", 5));
    Finish(LastOpen(), 7, 10002, "refused");
    EXPECT_EQ((DWORD)SS_DORMANT, m_pSession->GetState());
    EXPECT_EQ((std::vector<std::string>{"CTAJob_InetKwL"}), m_engine.ExecutedClasses(nMark));
    EXPECT_EQ((std::vector<DWORD>{SE_CLOSED}), Popped());
}

TEST_F(Session, LoggedInSessionRetriesUpToItsLimitThenTurnsDormant) {
    ToLoggedIn();
    m_engine.LastClient()->SetHost(7);
    PostJob(SE_CLOSED, "CTAJob_Closed");
    Finish(LastOpen());  // reconnected to host 7
    m_pSession->LoginSucceeded();
    Popped();
    PostJob(SE_CLOSED, "CTAJob_Closed");
    Job* pFirst = LastOpen();
    EXPECT_EQ(7, pFirst->Prop("HostID")) << "after a success the same host";
    EXPECT_EQ(0, pFirst->Prop("UseBalance"));
    EXPECT_EQ(1u, m_pSession->GetReconnectCount());
    Finish(pFirst, 7, 10002, "refused");
    Job* pSecond = LastOpen();
    ASSERT_NE(pFirst, pSecond);
    EXPECT_EQ(1, pSecond->Prop("UseBalance")) << "after a failure the engine chooses";
    EXPECT_FALSE(pSecond->HasProp("HostID"));
    EXPECT_EQ(2u, m_pSession->GetReconnectCount());
    Finish(pSecond, 7, 10002, "refused");
    EXPECT_EQ(3u, m_pSession->GetReconnectCount());
    EXPECT_TRUE(Popped().empty()) << "no delivery before the last attempt";
    Finish(LastOpen(), 7, 10002, "refused");
    EXPECT_EQ((std::vector<DWORD>{SE_CLOSED}), Popped());
    EXPECT_EQ((DWORD)SS_DORMANT, m_pSession->GetState());
    EXPECT_EQ(0u, m_pSession->GetReconnectCount());
}

TEST_F(Session, FixedHostSurvivesAFailedAttempt) {
    m_pSession->SetOption("MaxReConTimes", 2u);
    ToLoggedIn();
    m_pSession->SetOption("HostID", "12345678901");
    char sz[16] = "";
    m_pSession->GetOption("HostID", sz, sizeof(sz));
    EXPECT_STREQ("1234567", sz) << "the host id text keeps 7 characters";
    // ChangeHost closed the link; the engine's lost-link report reconnects.
    PostJob(SE_CLOSED, "CTAJob_Closed");
    EXPECT_EQ(1234567, LastOpen()->Prop("HostID"));
    Finish(LastOpen(), 7, 10002, "refused");
    EXPECT_EQ(1234567, LastOpen()->Prop("HostID")) << "a fixed host is kept after a failure";
    EXPECT_EQ(0, LastOpen()->Prop("UseBalance"));
}

TEST_F(Session, TimeOutAnswersInARowCloseTheLink) {
    m_pSession->SetOption("MaxTimeOutTimes", 2u);
    ToLoggedIn();
    Popped();
    const size_t nMark = m_engine.Executed().size();
    Arrive("CTAJob_InetKwL", 0, 7, 10001);
    Arrive("CTAJob_InetKwL");  // an ordinary answer resets the count
    EXPECT_EQ(0u, m_pSession->GetTimeOutCount());
    Arrive("CTAJob_InetKwL", 0, 7, 10001);
    EXPECT_TRUE(m_engine.ExecutedClasses(nMark).empty());
    Arrive("CTAJob_InetKwL", 0, 7, 10001);
    EXPECT_EQ((std::vector<std::string>{"CTAJob_CloseEx"}), m_engine.ExecutedClasses(nMark));
    EXPECT_EQ((DWORD)SS_DORMANT, m_pSession->GetState());
    EXPECT_EQ(4u, Popped().size()) << "the time-out answers themselves are delivered";
}

TEST_F(Session, LazySessionClosesItsIdleLinkOnTheTimerAfterTheLazyTimeOut) {
    m_pSession->SetOption("LazyTimeOut", 0u);  // 0 means 60 seconds
    ASSERT_TRUE(Open(SS_CONNOPTION_LAZY));
    m_pSession->Connect();
    Finish(LastOpen());
    m_pSession->LoginSucceeded();
    Job* pTimer = m_engine.LastExecuted("CTAJob_Time");
    ASSERT_NE(nullptr, pTimer);
    EXPECT_EQ(3, pTimer->Prop("Time"));
    // The wall clock set an hour on, then two back, is no idleness.
    m_clock.SetWall(m_clock.WallMillis() + 3600 * 1000);
    Finish(pTimer);
    m_clock.SetWall(m_clock.WallMillis() - 2 * 3600 * 1000);
    Finish(pTimer);
    EXPECT_EQ((DWORD)SS_LOGGEDIN, m_pSession->GetState());
    const size_t nMark = m_engine.Executed().size();
    m_clock.Advance(60000);
    Finish(pTimer);
    EXPECT_EQ((std::vector<std::string>{"CTAJob_Time"}), m_engine.ExecutedClasses(nMark))
        << "at exactly the lazy time-out the link stays; the timer runs again";
    m_clock.Advance(1000);
    Finish(pTimer);
    EXPECT_EQ((std::vector<std::string>{"CTAJob_Time", "CTAJob_CloseEx", "CTAJob_Time"}),
              m_engine.ExecutedClasses(nMark));
    EXPECT_EQ((DWORD)SS_DORMANT, m_pSession->GetState());
    // The next request wakes it.
    EXPECT_EQ(7u, Send("CTAJob_InetKwL", 5));
    EXPECT_EQ((DWORD)SS_CONNECTING, m_pSession->GetState());
}

TEST_F(Session, TimerReconnectsADormantSessionAfterTheInterval) {
    m_pSession->SetOption("MaxReConTimes", 1u);
    ToLoggedIn();
    Job* pTimer = m_engine.LastExecuted("CTAJob_Time");
    PostJob(SE_CLOSED, "CTAJob_Closed");
    Finish(LastOpen(), 7, 10002, "refused");
    ASSERT_EQ((DWORD)SS_DORMANT, m_pSession->GetState());
    m_clock.SetWall(m_clock.WallMillis() + 3600 * 1000);
    Finish(pTimer);
    EXPECT_EQ((DWORD)SS_DORMANT, m_pSession->GetState()) << "the wall clock set on is no wait";
    const size_t nMark = m_engine.Executed().size();
    m_clock.Advance(30000);
    Finish(pTimer);
    EXPECT_EQ((DWORD)SS_DORMANT, m_pSession->GetState()) << "30 s is not more than 30 s";
    m_clock.Advance(1000);
    Finish(pTimer);
    EXPECT_EQ((DWORD)SS_CONNECTING, m_pSession->GetState());
    EXPECT_EQ((std::vector<std::string>{"CTAJob_Time", "CTAJob_OpenEx", "CTAJob_Time"}),
              m_engine.ExecutedClasses(nMark));
}

TEST_F(Session, SessionThatNeverLoggedInStartsNoTimer) {
    ToDormant();
    for (Job* p : m_engine.Executed()) EXPECT_NE("CTAJob_Time", p->m_strClass);
}

TEST_F(Session, FirstNonZeroHookAnswerDecidesWhetherTheJobIsTakenOver) {
    fake::Hook a("a"), b("b");
    m_pSession->AddEventHook(&a);
    m_pSession->AddEventHook(&b);
    m_pSession->AddEventHook(&a);  // kept once
    ToLoggedIn();
    Popped();
    const size_t nMark = m_engine.Executed().size();
    a.m_dwSendAnswer = 2;
    b.m_dwSendAnswer = 1;
    EXPECT_EQ(0u, Send("CTAJob_InetKwL", 5));
    EXPECT_EQ(1u, m_engine.ExecutedClasses(nMark).size()) << "first non-zero answer is 2: sent";
    a.m_dwSendAnswer = 1;
    b.m_dwSendAnswer = 0;
    EXPECT_EQ(0u, Send("CTAJob_InetKwL", 5));
    EXPECT_EQ(1u, m_engine.ExecutedClasses(nMark).size()) << "taken over: not sent";
    EXPECT_EQ((std::vector<std::string>{"login", "send:6", "send:6"}), a.Calls());
    EXPECT_EQ((std::vector<std::string>{"login", "send:6", "send:6"}), b.Calls())
        << "every hook is called whatever the others answered";
    // Receive side: an answer taken over is neither queued nor notified.
    b.m_dwRecvAnswer = 1;
    const int nNotified = m_notify.m_nNotified.load();
    Arrive("CTAJob_InetKwL");
    EXPECT_TRUE(Popped().empty());
    EXPECT_EQ(nNotified, m_notify.m_nNotified.load());
    b.m_dwRecvAnswer = 0;
    Arrive("CTAJob_PushingX7ByRoute", 105);
    EXPECT_EQ((std::vector<DWORD>{SE_PUSH}), Popped());
    EXPECT_EQ(nNotified + 1, m_notify.m_nNotified.load());
    m_pSession->Quit(FALSE);
    PostJob(SE_CLOSEDONE, "CTAJob_CloseEx");
    EXPECT_EQ("quit", a.Calls().back());
}

TEST_F(Session, OptionsReadBackAsText) {
    struct Case {
        const char* lpszName;
        const char* lpszExpected;
    };
    char sz[64];
    auto read = [&](const char* lpszName) {
        snprintf(sz, sizeof(sz), "untouched");
        m_pSession->GetOption(lpszName, sz, sizeof(sz));
        return std::string(sz);
    };
    EXPECT_EQ("600", read("LazyTimeOut"));
    EXPECT_EQ("3", read("MaxReConTimes"));
    EXPECT_EQ(std::to_string(m_clock.WallMillis() / 1000), read("ServerNow"))
        << "before any connect: the current time";
    EXPECT_EQ("untouched", read("NoSuchOption"));
    m_pSession->SetOption("LazyTimeOut", 0u);
    m_pSession->SetOption("Region", "north");
    m_pSession->SetOption("ConnOption", 65u);
    const Case cases[] = {{"LazyTimeOut", "60"}, {"Region", "north"}, {"ConnOption", "65"}};
    for (const Case& c : cases) EXPECT_EQ(c.lpszExpected, read(c.lpszName)) << c.lpszName;
    // The size is taken modulo 65536 and the text cut to it.
    m_pSession->GetOption("Region", sz, 65536 + 3);
    EXPECT_STREQ("no", sz);
    ToIdle();
    EXPECT_EQ("3", read("ClusterID")) << "Open keeps the cluster id among the options";
}

TEST_F(Session, ServerTimeOfTheConnectIsReported) {
    ToConnecting();
    LastOpen()->m_u64ServerNow = 1234567890;
    Finish(LastOpen());
    char sz[32] = "";
    m_pSession->GetOption("ServerNow", sz, sizeof(sz));
    EXPECT_STREQ("1234567890", sz);
    EXPECT_STREQ("192.168.1.20", m_pSession->GetEthernetIp());
    EXPECT_STREQ("10.0.0.20", m_pSession->GetInternetIp());
}

TEST_F(Session, OpenGivesTheClientItsIdentityAndTakesTheClustersHostPolicy) {
    m_core.SetSessionPolicy("3", "42", FALSE);
    m_pSession->SetOption("ClientInfo", "Phone", "Phone.v2", 38u, "2.1.0", 3u, "OEM", "who",
                          "secret", 1u);
    m_pSession->SetOption("Separator", 0x17Cu);
    ASSERT_TRUE(Open());
    fake::Client* pClient = m_engine.LastClient();
    ASSERT_NE(nullptr, pClient);
    EXPECT_EQ(3u, pClient->m_dwCluster);
    EXPECT_EQ("CT_INET", pClient->m_strClass);
    EXPECT_EQ(0x7C, pClient->m_nSeparator);
    EXPECT_EQ("Phone", pClient->m_strDevice);
    EXPECT_EQ(38u, pClient->m_dwClientType);
    EXPECT_EQ("HQSession", pClient->m_strLoginID) << "the session name is the login id";
    EXPECT_EQ("secret", pClient->m_strLoginPass);
    EXPECT_EQ((std::vector<DWORD>{1234, 1, 1, 1, 3}),
              std::vector<DWORD>(pClient->m_dwIdentityNumbers, pClient->m_dwIdentityNumbers + 5));
    m_pSession->Connect();
    EXPECT_EQ(42, LastOpen()->Prop("HostID"));
    EXPECT_EQ(0, LastOpen()->Prop("UseBalance"));
    EXPECT_EQ(2u, LastOpen()->JobType());
}

TEST_F(Session, WithoutAnEngineClientOpenFailsAndNothingCanBePopped) {
    m_engine.m_bClients = false;
    EXPECT_FALSE(Open());
    EXPECT_EQ(8u, m_pSession->GetLastError());
    EXPECT_EQ(1, m_pSession->IsQuitting());
    EXPECT_EQ(nullptr, m_pSession->CreateJob("CTAJob_InetKwL", 0, 5));
}

TEST_F(Session, OwnQueueHandsOutEventsOnlyWhileNotQuitting) {
    m_pSession->SetOption("PushQueueTag", 1u);
    SessionEventRecord rec = {};
    EXPECT_EQ(0, m_pSession->PopEvent(&rec)) << "before Open";
    ToConnected();
    EXPECT_TRUE(Popped().empty()) << "nothing in the manager's queue";
    ASSERT_EQ(1, m_pSession->PopEvent(&rec));
    EXPECT_EQ((DWORD)SE_CONNECTED, rec.dwEvent);
    EXPECT_EQ(static_cast<zav::mobile::ISession*>(m_pSession), rec.pSession);
    rec.pJob->Release();
    Arrive("CTAJob_InetKwL");
    m_pSession->Quit(TRUE);
    EXPECT_EQ(0, m_pSession->PopEvent(&rec)) << "quitting: the record stays queued";
    EXPECT_EQ(m_pSession, m_manager.FindSession("HQSession"));
}

TEST_F(Session, QuitWithoutALinkWhileLoggedInStaysLoggedIn) {
    ToLoggedIn();
    m_pSession->SetOption("ChangeNet");  // closes the link, stays in state 5
    ASSERT_EQ(0, m_pSession->IsConnected());
    const size_t nMark = m_engine.Executed().size();
    EXPECT_EQ(0u, m_pSession->Quit(FALSE));
    EXPECT_EQ(1u, m_pSession->GetLastError()) << "no link to close";
    EXPECT_EQ((DWORD)SS_LOGGEDIN, m_pSession->GetState());
    EXPECT_TRUE(m_engine.ExecutedClasses(nMark).empty());
}

TEST_F(Session, BalancePolicyOfTheClusterLetsTheEngineChoose) {
    m_core.SetSessionPolicy("3", "", TRUE);
    m_pSession->SetOption("HostID", "9");
    ToConnecting();
    EXPECT_EQ(1, LastOpen()->Prop("UseBalance"));
    EXPECT_FALSE(LastOpen()->HasProp("HostID")) << "the balance policy dropped the host";
}

TEST_F(Session, HookTakingOverARequestOfADormantSessionWakesIt) {
    fake::Hook hook;
    hook.m_dwSendAnswer = 1;
    ToDormant();
    m_pSession->AddEventHook(&hook);
    EXPECT_EQ(7u, Send("CTAJob_InetKwL", 2));
    EXPECT_EQ((DWORD)SS_CONNECTING, m_pSession->GetState());
    EXPECT_EQ("CTAJob_OpenEx", m_engine.Executed().back()->m_strClass);
}

TEST_F(Session, JobTimeOutIsSetOnEveryJobButTheOpenJobs) {
    m_pSession->SetOption("JobTimeOut", 15);
    ToLoggedIn();
    EXPECT_FALSE(LastOpen()->HasProp("JobTimeOut"));
    Send("CTAJob_InetKwL", 5);
    EXPECT_EQ(15, m_engine.LastExecuted("CTAJob_InetKwL")->Prop("JobTimeOut"));
}

TEST(SessionEvents, EventOfEachJobClass) {
    fake::Engine engine;
    fake::Client client("CT_INET", 1);
    struct Case {
        const char* lpszClass;
        DWORD dwPushType;
        DWORD dwEvent;
    };
    const Case cases[] = {
        {"CTAJob_Time", 0, SE_TIMER},
        {"CTAJob_OpenEx", 0, SE_CONNECTDONE},
        {"CTAJob_Open", 0, SE_CONNECTDONE},
        {"CTAJob_Closed", 0, SE_CLOSED},
        {"CTAJob_CloseEx", 0, SE_CLOSEDONE},
        {"CTAJob_Close", 0, SE_CLOSEDONE},
        {"CTAJob_PushingX7ByRoute", 102, SE_KICKOUT},
        {"CTAJob_PushingX7ByRoam", 102, SE_KICKOUT},
        {"CTAJob_PushingX7ByChain", 111, SE_PUSH},
        {"CTAJob_InetKwL", 102, SE_JOBDONE},
        {"CTAJob_Redirect", 0, SE_JOBDONE},
    };
    for (const Case& c : cases) {
        fake::Job job(&engine, &client, c.lpszClass, 5, 0, nullptr);
        job.m_dwPushType = c.dwPushType;
        EXPECT_EQ(c.dwEvent, CZAVSession::EventOfJob(c.lpszClass, &job)) << c.lpszClass;
    }
}

TEST(SessionResolver, ListsIpv4AndIpv6NameServersOnly) {
    char szPath[] = "/tmp/session_resolv_XXXXXX";
    const int fd = mkstemp(szPath);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream out(szPath);
        out << "# comment\nsearch example\nnameserver 192.0.2.53\nnameserver not-an-address\n"
               "nameserver fe80::1%eth0\noptions ndots:2\n";
    }
    char sz[1024];
    EXPECT_EQ(2, SessionListNameServersFrom(szPath, sz, sizeof(sz)));
    EXPECT_STREQ("192.0.2.53\nfe80::1%eth0\n", sz);
    EXPECT_EQ(1, SessionListNameServersFrom(szPath, sz, 16)) << "cut to the buffer";
    EXPECT_STREQ("192.0.2.53\n", sz);
    EXPECT_EQ(0, SessionListNameServersFrom("/nonexistent/resolv.conf", sz, sizeof(sz)));
    EXPECT_STREQ("", sz);
    unlink(szPath);
}

}  // namespace
