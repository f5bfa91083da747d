// The logins the session bridge drives itself, over the bridge tests' fake
// sessions, with any request and answers: the bridge reads the fields of
// the caller's login request and of the server's login answer, and makes
// every answer's dictionary from the job (its body and its error text in
// GB18030). The first byte picks the login:
//   (byte & 3): 0 a multi-account login in two steps (the login, then the
//     cache data), 1 one in one step, 2 the check-user login of the trade
//     service, 3 its anonymous login;
//   bit 2: the first answer carries an error code;
//   bit 3: instead, a newer trade session (from 2000), which the trade
//     login calls with the request (function 100 over 5X over HTTP) once
//     for every answer; a text of its cut inside a character is read again
//     without its last byte.
// The rest is the caller's request, then the answers, parted by 0xFF bytes
// (a byte no GB18030 or UTF-8 text holds). Each answer answers the last
// request the session sent, its text also its error text; before the
// third, the connection drops (with that text) and comes back, so that a
// login by the server's token follows. Every field the bridge offers of
// the login is read at the end, then the login quits.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bridge_fakes.h"
#include "files/folders.h"
#include "log/system_log.h"
#include "runloop/run_loop.h"
#include "scratch_folder.h"
#include "session_call_param.h"
#include "session_mgr.h"
#include "session_mgr_bridge.h"

namespace {

using namespace bridgetest;

class Caller : public platform::Object {
public:
    void OnAnswer(const platform::Value&, const platform::Value&) {}
};

struct World {
    World() {
        platform::Folders::SetRoot(fuzzscratch::Folder());
        if (!bridge->Init("3.07")) abort();
    }
    void Deliver() { platform::RunLoop::Main().RunDue(); }
    // After an input: what is left is delivered, and the fake core's
    // records of made and deleted clients, which would only grow, go.
    void Finish() {
        Deliver();
        core.m_created.clear();
        core.m_deleted.clear();
    }
    SessionCallParamRef Record() {
        return std::make_shared<SessionCallParam>(caller, platform::Operation2(&Caller::OnAnswer));
    }
    void Connect(const std::string& name, DWORD dwEvent) {
        if (Session* p = core.SessionNamed(name)) {
            p->Queue(dwEvent, "CTAJob_OpenEx", 0, 2);
            Deliver();
        }
    }
    void Lose(const std::string& name, const std::string& text) {
        if (Session* p = core.SessionNamed(name)) {
            p->Queue(SE_CLOSED, "CTAJob_OpenEx", 0, 2)->m_errInfo = text;
            Deliver();
        }
    }
    // Answers the session's last request; the session may be gone after.
    void AnswerLast(const std::string& name, const std::string& text, bool bError,
                    const char* lpszClass = "CTAJob_InetKwL") {
        Session* p = core.SessionNamed(name);
        Job* pSent = p != nullptr ? p->LastSent() : nullptr;
        if (pSent == nullptr) return;
        Job* pAnswer = p->Queue(SE_JOBDONE, lpszClass, pSent->m_u64Data, 2);
        pAnswer->m_dwErrCode = bError ? 10001 : 0;
        pAnswer->m_errInfo = text;
        pAnswer->SetItem("Body", text);
        Deliver();
    }

    Core core;
    SessionMgr mgr{&core};
    std::shared_ptr<SessionMgrBridge> bridge = SessionMgrBridge::Create(&mgr);
    std::shared_ptr<Caller> caller = std::make_shared<Caller>();
};

std::vector<std::string> Parts(const uint8_t* data, size_t size) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF)
            parts.emplace_back();
        else
            parts.back() += char(data[i]);
    }
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 65536) return 0;
    static World w;
    // The bridge's log lines of one input are kept and dropped with it.
    const platform::LogCapture quiet;
    const uint8_t pick = data[0];
    const std::vector<std::string> parts = Parts(data + 1, size - 1);
    const std::string& request = parts[0];
    SessionMgrBridge& bridge = *w.bridge;
    std::string name;
    int64_t session = 0;
    if ((pick & 8) != 0) {
        session = bridge.TCJYConnectSession(w.Record(), "301");
        name = "TCMultiJYSession" + std::to_string(session - 2000);
        w.Connect(name, SE_CONNECTED);
        for (size_t i = 1; i < parts.size() && session != 0; ++i) {
            bridge.TCJYCall5xHCheck(100, request, int(session), w.Record());
            w.AnswerLast(name, parts[i], i == 1 && (pick & 4) != 0, "CTAJob_5xHttp");
        }
        bridge.TCJYSessionQuit(int(session));
        w.Finish();
        return 0;
    }
    switch (pick & 3) {
        case 0:
        case 1:
            session = bridge.TPJYLogin_M((pick & 3) == 0 ? "P" : "P:login", request, w.Record(),
                                         "301", "fuzz");
            name = "TPMultiJYSession" + std::to_string(session - 1000);
            break;
        case 2:
            session = bridge.TPSerLogin("ACL.checkuser", request, w.Record(), "301");
            (void)bridge.GetTPLoginInfo();
            name = "TPSerSession";
            break;
        default:
            session = bridge.TPSer2Login(request, w.Record(), "301");
            (void)bridge.GetTPLogin2Info();
            name = "TPSer2Session";
            break;
    }
    if (session != 0) {
        w.Connect(name, SE_CONNECTED);
        for (size_t i = 1; i < parts.size(); ++i) {
            if (i == 3) {
                w.Lose(name, parts[i]);
                w.Connect(name, SE_RECONNECTED);
            }
            w.AnswerLast(name, parts[i], i == 1 && (pick & 4) != 0);
        }
    }
    const int n = int(session);
    (void)bridge.GetLoginZJZH(n);
    (void)bridge.GetResultZJZH(n);
    (void)bridge.GetLoginUserID(n);
    (void)bridge.GetLoginPwd(n);
    (void)bridge.GetLogin1292(n);
    (void)bridge.GetZJZH_M2(n);
    (void)bridge.GetToken(6);
    (void)bridge.GetToken(7);
    bridge.TPJYQuit_M("fuzz");
    bridge.TPSerQuit();
    bridge.TPSer2Quit();
    w.Finish();
    return 0;
}
