// Every row of a session's connection table: from a state reached through
// the session's own operations, one event, then the post's result, the state
// after it, the jobs executed and the events delivered to the bridge.
#include <cctype>
#include <functional>
#include <ostream>

#include "session_harness.h"

namespace {

using fake::SessionRig;

enum Start { kIdle, kConnecting, kConnected, kLoggedIn, kDormant, kExiting, kClosing };

struct RowCase {
    int nRow;
    Start start;
    const char* lpszEvent;
    std::function<DWORD(SessionRig&)> act;
    DWORD dwResult;
    DWORD dwState;
    std::vector<std::string> executed;
    std::vector<DWORD> delivered;
};

class ConnectionTable : public SessionRig {
public:
    void Enter(Start start) {
        switch (start) {
            case kIdle:
                ToIdle();
                break;
            case kConnecting:
                ToConnecting();
                break;
            case kConnected:
                ToConnected();
                break;
            case kLoggedIn:
                ToLoggedIn();
                break;
            case kDormant:
                ToDormant();
                break;
            case kExiting:
                ToExiting();
                break;
            case kClosing:
                ToClosing();
                break;
        }
    }
    DWORD Post(DWORD dwEvent) { return m_pSession->PostEvent(dwEvent, 0); }
};

DWORD Post(SessionRig& h, DWORD dwEvent) { return static_cast<ConnectionTable&>(h).Post(dwEvent); }

const std::string kOpen = "CTAJob_OpenEx";
const std::string kClose = "CTAJob_CloseEx";
const std::string kKwl = "CTAJob_InetKwL";
const std::string kTime = "CTAJob_Time";

// clang-format off
const RowCase kRows[] = {
    {1, kIdle, "None", [](SessionRig& h) { return Post(h, SE_NONE); }, 7, SS_IDLE, {}, {}},
    {2, kIdle, "Opened again", [](SessionRig& h) { return Post(h, SE_OPENED); }, 16, SS_IDLE, {}, {}},
    {3, kIdle, "Connect", [](SessionRig& h) { return h.m_pSession->Connect(); },
     7, SS_CONNECTING, {kOpen}, {}},
    {4, kIdle, "Quit", [](SessionRig& h) { return h.m_pSession->Quit(FALSE); },
     0, SS_QUITTING, {}, {}},
    {5, kConnected, "None", [](SessionRig& h) { return Post(h, SE_NONE); }, 7, SS_CONNECTED, {}, {}},
    {6, kConnected, "Disconnect", [](SessionRig& h) { return Post(h, SE_DISCONNECT); },
     7, SS_IDLE, {kClose}, {}},
    {7, kConnected, "LoginOk", [](SessionRig& h) { return h.m_pSession->LoginSucceeded(); },
     7, SS_LOGGEDIN, {kTime}, {}},
    {8, kConnected, "Logout", [](SessionRig& h) { return h.m_pSession->Logout(); },
     7, SS_IDLE, {kClose}, {}},
    {9, kConnected, "Quit", [](SessionRig& h) { return h.m_pSession->Quit(FALSE); },
     7, SS_QUITTING, {kClose}, {}},
    {10, kConnected, "Closed", [](SessionRig& h) { return h.PostJob(SE_CLOSED, "CTAJob_Closed"); },
     7, SS_IDLE, {}, {}},
    {11, kConnected, "Connected", [](SessionRig& h) { return h.PostJob(SE_CONNECTED, "CTAJob_OpenEx"); },
     0, SS_CONNECTED, {}, {SE_CONNECTED}},
    {12, kConnected, "SendJob", [](SessionRig& h) { return h.Send("CTAJob_InetKwL", 2); },
     0, SS_CONNECTED, {kKwl}, {}},
    {13, kConnected, "JobDone", [](SessionRig& h) { return h.PostJob(SE_JOBDONE, "CTAJob_InetKwL"); },
     0, SS_CONNECTED, {}, {SE_JOBDONE}},
    {14, kConnecting, "None", [](SessionRig& h) { return Post(h, SE_NONE); }, 7, SS_CONNECTING, {}, {}},
    {15, kConnecting, "Retry", [](SessionRig& h) { return Post(h, SE_RETRY); },
     7, SS_CONNECTING, {kOpen}, {}},
    {16, kConnecting, "ConnectDone, connected", [](SessionRig& h) { return h.PostOpenResult(0); },
     0, SS_CONNECTED, {}, {SE_CONNECTED}},
    {16, kConnecting, "ConnectDone, failed before any login",
     [](SessionRig& h) { return h.PostOpenResult(7, "refused"); },
     7, SS_DORMANT, {}, {SE_CLOSED}},
    // Before the link stands the job waits for it (see below).
    {17, kConnecting, "SendJob", [](SessionRig& h) { return h.Send("CTAJob_InetKwL", 2); },
     0, SS_CONNECTING, {}, {}},
    {18, kConnecting, "Quit without a link", [](SessionRig& h) { return h.m_pSession->Quit(FALSE); },
     0, SS_QUITTING, {}, {}},
    {19, kLoggedIn, "None", [](SessionRig& h) { return Post(h, SE_NONE); }, 7, SS_LOGGEDIN, {}, {}},
    {20, kLoggedIn, "Quit", [](SessionRig& h) { return h.m_pSession->Quit(FALSE); },
     7, SS_QUITTING, {kClose}, {}},
    {21, kLoggedIn, "Exit", [](SessionRig& h) { return h.m_pSession->Exit(); },
     0, SS_QUITTING, {}, {SE_EXIT}},
    {22, kLoggedIn, "Closed", [](SessionRig& h) { return h.PostJob(SE_CLOSED, "CTAJob_Closed"); },
     7, SS_CONNECTING, {kOpen}, {}},
    {23, kLoggedIn, "SendJob", [](SessionRig& h) { return h.Send("CTAJob_InetKwL", 5); },
     0, SS_LOGGEDIN, {kKwl}, {}},
    {24, kLoggedIn, "SendCachedJob",
     [](SessionRig& h) {
         fake::Job* p = h.NewJob("CTAJob_InetKwL", 5);
         p->AddRef();  // the reference a cached send holds
         const DWORD dw = h.m_pSession->PostEvent(SE_SENDCACHEDJOB, reinterpret_cast<UINT_PTR>(p));
         p->Release();
         return dw;
     },
     0, SS_LOGGEDIN, {kKwl}, {}},
    {25, kLoggedIn, "JobDone", [](SessionRig& h) { return h.PostJob(SE_JOBDONE, "CTAJob_InetKwL"); },
     0, SS_LOGGEDIN, {}, {SE_JOBDONE}},
    {26, kLoggedIn, "Push",
     [](SessionRig& h) { return h.PostJob(SE_PUSH, "CTAJob_PushingX7ByRoute", 105); },
     0, SS_LOGGEDIN, {}, {SE_PUSH}},
    {27, kLoggedIn, "Kickout",
     [](SessionRig& h) { return h.PostJob(SE_KICKOUT, "CTAJob_PushingX7ByRoute", 102); },
     7, SS_IDLE, {kClose}, {SE_KICKOUT}},
    {28, kLoggedIn, "IdleClose", [](SessionRig& h) { return Post(h, SE_IDLECLOSE); },
     7, SS_DORMANT, {kClose}, {}},
    {29, kLoggedIn, "ChangeHost", [](SessionRig& h) { return Post(h, SE_CHANGEHOST); },
     7, SS_LOGGEDIN, {kClose}, {}},
    {30, kDormant, "None", [](SessionRig& h) { return Post(h, SE_NONE); }, 7, SS_DORMANT, {}, {}},
    {31, kDormant, "Quit", [](SessionRig& h) { return h.m_pSession->Quit(FALSE); },
     0, SS_QUITTING, {}, {}},
    {32, kDormant, "Exit", [](SessionRig& h) { return h.m_pSession->Exit(); },
     0, SS_QUITTING, {}, {}},
    {33, kDormant, "Activate", [](SessionRig& h) { return h.m_pSession->Activate(); },
     7, SS_CONNECTING, {kOpen}, {}},
    {34, kDormant, "Connect", [](SessionRig& h) { return h.m_pSession->Connect(); },
     7, SS_CONNECTING, {kOpen}, {}},
    {35, kExiting, "None", [](SessionRig& h) { return Post(h, SE_NONE); }, 7, SS_QUITTING, {}, {}},
    {36, kExiting, "Close", [](SessionRig& h) { return h.m_pSession->Close(); },
     0, SS_QUITTING, {kClose}, {}},
    {37, kClosing, "Exit", [](SessionRig& h) { return h.m_pSession->Exit(); },
     0, SS_QUITTING, {}, {SE_EXIT}},
    {38, kClosing, "SendJob", [](SessionRig& h) { return h.Send("CTAJob_InetKwL", 5); },
     0, SS_QUITTING, {kKwl}, {}},
    {39, kClosing, "JobDone", [](SessionRig& h) { return h.PostJob(SE_JOBDONE, "CTAJob_InetKwL"); },
     0, SS_QUITTING, {}, {SE_JOBDONE}},
    {40, kClosing, "CloseDone", [](SessionRig& h) { return h.PostJob(SE_CLOSEDONE, "CTAJob_CloseEx"); },
     0, SS_QUITTING, {}, {SE_CLOSE}},
    {41, kClosing, "Quit", [](SessionRig& h) { return h.m_pSession->Quit(FALSE); },
     0, SS_QUITTING, {}, {SE_CLOSE}},
    // No row: a close job's completion while logged in changes nothing.
    {0, kLoggedIn, "CloseDone without a row",
     [](SessionRig& h) { return h.PostJob(SE_CLOSEDONE, "CTAJob_CloseEx"); },
     13, SS_LOGGEDIN, {}, {}},
    // Once per stay: a second Exit after the exit started.
    {37, kExiting, "Exit a second time", [](SessionRig& h) { return h.m_pSession->Exit(); },
     16, SS_QUITTING, {}, {}},
};
// clang-format on

// Names the case in test listings instead of its bytes.
void PrintTo(const RowCase& c, std::ostream* pOut) {
    *pOut << "row " << c.nRow << " " << c.lpszEvent;
}

class ConnectionTableRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(ConnectionTableRow, ResultStateActionsDeliveries) {
    const RowCase& c = GetParam();
    ConnectionTable h;
    h.Begin();
    if (::testing::Test::HasFatalFailure()) return;
    h.Enter(c.start);
    if (::testing::Test::HasFatalFailure()) return;
    const size_t nMark = h.m_engine.Executed().size();
    h.Popped();
    EXPECT_EQ(c.dwResult, c.act(h));
    EXPECT_EQ(c.dwState, h.m_pSession->GetState());
    EXPECT_EQ(c.executed, h.m_engine.ExecutedClasses(nMark));
    EXPECT_EQ(c.delivered, h.Popped());
    h.End();
}

std::string RowName(const ::testing::TestParamInfo<RowCase>& info) {
    std::string s = "Row" + std::to_string(info.param.nRow) + "_";
    for (const char* p = info.param.lpszEvent; *p != '\0'; ++p)
        s += std::isalnum((unsigned char)*p) ? *p : '_';
    return s + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Session, ConnectionTableRow, ::testing::ValuesIn(kRows), RowName);

// A job sent while the link is being opened (the first connect, or a new
// one after a refused login closed the link) goes out once the link stands,
// and is answered as refused when it cannot be opened: executed at once, it
// would fail unsent and its answer would find the session still connecting,
// where nothing takes it.
TEST(ConnectionTableWait, JobsSentWhileConnectingWaitForTheLink) {
    const struct {
        const char* name;
        DWORD dwOpenResult;
        std::vector<std::string> executed;
        std::vector<DWORD> delivered;
        DWORD dwState;
    } cases[] = {
        {"opened", 0, {kKwl, kKwl}, {SE_CONNECTED}, SS_CONNECTED},
        {"refused", 7, {}, {SE_CLOSED, SE_JOBDONE, SE_JOBDONE}, SS_DORMANT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectionTable h;
        h.Begin();
        if (::testing::Test::HasFatalFailure()) return;
        h.Enter(kConnecting);
        const size_t nMark = h.m_engine.Executed().size();
        h.Popped();
        EXPECT_EQ(0u, h.Send("CTAJob_InetKwL", 2));
        EXPECT_EQ(0u, h.Send("CTAJob_InetKwL", 2));
        EXPECT_TRUE(h.m_engine.ExecutedClasses(nMark).empty());
        h.PostOpenResult(c.dwOpenResult, "refused");
        EXPECT_EQ(c.executed, h.m_engine.ExecutedClasses(nMark));
        EXPECT_EQ(c.delivered, h.Popped());
        EXPECT_EQ(c.dwState, h.m_pSession->GetState());
        h.End();
    }
}

}  // namespace
