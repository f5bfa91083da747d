// Answer delivery: the notify operations take every event a session has
// queued and turn it into an answer for the job table's record, a call of
// the session's connection call-back, or a push for its receiver.
//
// The eleven operations share one loop and differ by their rules (which
// events and job classes they act on), kept in one table below.
#include <cstring>

#include "answer_dictionary.h"
#include "log/system_log.h"
#include "roved.h"
#include "rovedprops.h"
#include "session_mgr_bridge.h"
#include "ta5xhprops.h"
#include "tainetprops.h"
#include "xlog.h"

using zav::mobile::SessionEventRecord;
using namespace zav::roved::names;

namespace {

enum : unsigned { kKwL = 1, kBytes = 2, kFiles = 4, k5x = 8 };
enum class Conn { kTable, kTPSer, kTPSer2, kTPMulti, kTCMulti };

const char* const kLocalNotices[] = {"Local:UPDS_progress",  "Local:UPDS_Done",
                                     "Local:UpgradeService", "Local:SelfStockDS",
                                     "Local:CacheNotify",    "Local:HQDataNotify"};

// Bounds of what a job's name may be.
const DWORD kMaxNameLength = 4096;

std::string GetClass(zav::roved::IJob* pJob) {
    const char* lpsz = nullptr;
    GetProperty(pJob, kObjClsName, &lpsz);
    return lpsz != nullptr ? std::string(lpsz, strnlen(lpsz, 256)) : std::string();
}

std::string GetName(zav::roved::IJob* pJob) {
    // The named-service job gives its name as a terminated text.
    const char* p = ReadProperty(pJob, kName);
    return p != nullptr ? std::string(p, strnlen(p, kMaxNameLength)) : std::string();
}

}  // namespace

// What one notify operation does with each kind of event. A rule names only
// what differs from the defaults: act on nothing, tell connections to the
// call-back of the connection table.
struct SessionMgrBridge::NotifyRules {
    const char* lpszName = "";          // the operation, for log lines
    bool bConnJobType2Only = false;     // connection events of pre-login jobs only
    Conn conn = Conn::kTable;           // which call-back hears of connections
    bool bGuestLogin = false;           // a (re)connection logs in as guest
    bool bLogLine = false;              // a (re)connection writes a log line
    bool bAnswersJobType5Only = false;  // answers of post-login jobs only
    unsigned classes = 0;               // job classes answered (kKwL | kBytes | ...)
    bool bCheckResponds = false;        // byte answers only to a receiver that takes them
    PushNotifyParam SessionMgrBridge::*push = nullptr;  // receiver of pushes; none drops them
    bool bPushJobType5Only = false;                     // pushes of post-login jobs only
    int nLocalNotices = 0;              // 0, the first four local notices, or all six
    bool bKickout = false;              // a kick-out reaches the connection call-back
    bool bLogoutOnFailedCheck = false;  // a failed pre-login job logs the session out
    bool bRetryCutText = false;         // a text cut short is decoded again
    bool bConsoleClass = false;         // an answered job's class goes to the system log
};

void SessionMgrBridge::OnHQNotify(const platform::Value& arg) {
    static const NotifyRules r = {
        .lpszName = "OnHQNotify",
        .bConnJobType2Only = true,
        .bGuestLogin = true,
        .bLogLine = true,
        .bAnswersJobType5Only = true,
        .classes = kKwL | kBytes | kFiles,
        .bCheckResponds = true,
        .push = &SessionMgrBridge::m_hqCB,
        .bPushJobType5Only = true,
        .nLocalNotices = 6,
    };
    Drain(r, 0, arg);
}

void SessionMgrBridge::OnHQ2Notify(const platform::Value& arg) {
    static const NotifyRules r = {
        .lpszName = "OnHQ2Notify",
        .bConnJobType2Only = true,
        .bGuestLogin = true,
        .bAnswersJobType5Only = true,
        .classes = kKwL | kBytes,
        .bKickout = true,
    };
    Drain(r, 1, arg);
}

void SessionMgrBridge::OnKwNotify(const platform::Value& arg) {
    static const NotifyRules r = {
        .lpszName = "OnKwNotify",
        .classes = kKwL | kFiles,
        .push = &SessionMgrBridge::m_kwCB,
        .bLogoutOnFailedCheck = true,
        .bConsoleClass = true,
    };
    Drain(r, 2, arg);
}

void SessionMgrBridge::OnJY5xHNotify(const platform::Value& arg) {
    static const NotifyRules r = {
        .lpszName = "OnJY5xHNotify",
        .classes = k5x,
        .bLogoutOnFailedCheck = true,
        .bConsoleClass = true,
    };
    Drain(r, 3, arg);
}

void SessionMgrBridge::OnXY5xHNotify(const platform::Value& arg) {
    static const NotifyRules r = {
        .lpszName = "OnXY5xHNotify",
        .classes = k5x,
        .bLogoutOnFailedCheck = true,
        .bConsoleClass = true,
    };
    Drain(r, 4, arg);
}

void SessionMgrBridge::OnTPJYNotify(const platform::Value& arg) {
    static const NotifyRules r = {
        .lpszName = "OnTPJYNotify",
        .classes = kKwL,
        .nLocalNotices = 4,
    };
    Drain(r, 5, arg);
}

void SessionMgrBridge::OnTPSerNotify(const platform::Value& arg) {
    static const NotifyRules r = {
        .lpszName = "OnTPSerNotify",
        .conn = Conn::kTPSer,
        .classes = kKwL | kFiles,
        .push = &SessionMgrBridge::m_tpserCB,
        .nLocalNotices = 4,
    };
    Drain(r, 6, arg);
}

void SessionMgrBridge::OnTPSer2Notify(const platform::Value& arg) {
    static const NotifyRules r = {
        .lpszName = "OnTPSer2Notify",
        .conn = Conn::kTPSer2,
        .classes = kKwL | kFiles,
        .nLocalNotices = 4,
    };
    Drain(r, 7, arg);
}

void SessionMgrBridge::OnCTPNotify(const platform::Value& arg) {
    static const NotifyRules r = {
        .lpszName = "OnCTPNotify",
        .bConnJobType2Only = true,
        .bGuestLogin = true,
        .bAnswersJobType5Only = true,
        .classes = kKwL | kBytes,
        .push = &SessionMgrBridge::m_ctpCB,
        .bPushJobType5Only = true,
        .nLocalNotices = 4,
    };
    Drain(r, 8, arg);
}

void SessionMgrBridge::OnTPMultiJYNotify(const platform::Value& arg) {
    static const NotifyRules r = {
        .lpszName = "OnTPMultiJYNotify",
        .conn = Conn::kTPMulti,
        .classes = kKwL,
        .nLocalNotices = 4,
    };
    Drain(r, (int)arg.IntValue(), arg);
}

void SessionMgrBridge::OnTCMultiJYNotify(const platform::Value& arg) {
    static const NotifyRules r = {
        .lpszName = "OnTCMultiJYNotify",
        .conn = Conn::kTCMulti,
        .classes = k5x,
        .bLogoutOnFailedCheck = true,
        .bRetryCutText = true,
        .bConsoleClass = true,
    };
    Drain(r, (int)arg.IntValue(), arg);
}

void SessionMgrBridge::Drain(const NotifyRules& rules, int nType, const platform::Value& arg) {
    for (;;) {
        SessionEventRecord rec;
        if (!m_pMgr->PopSessionEvent(&rec, nType)) return;
        if (rec.pJob == nullptr) continue;
        if (!m_bDeliveriesStopped) HandleEvent(rules, nType, arg, rec);
        rec.pJob->Release();
    }
}

void SessionMgrBridge::HandleEvent(const NotifyRules& rules, int nType, const platform::Value& arg,
                                   const SessionEventRecord& rec) {
    zav::roved::IJob* pJob = rec.pJob;
    const DWORD dwJobType = ReadProperty(pJob, kJobType);
    const std::string cls = GetClass(pJob);
    UINT64 u64JobData = 0;
    GetProperty(pJob, kJobData, &u64JobData);
    const DWORD dwErrType = ReadProperty(pJob, kErrType);

    if (rec.dwEvent == SE_KICKOUT) {
        if (!rules.bKickout) return;
        platform::SystemLog("E_PKickout!");
        auto it = m_dictConnectCB.find(std::to_string(nType));
        if (it != m_dictConnectCB.end()) {
            SessionCallParamRef cb = it->second;
            cb->CallWithOne(platform::Value("E_PKickout"));
        }
        return;
    }
    switch (rec.dwEvent) {
        case SE_CONNECTED:
        case SE_RECONNECTED:
        case SE_CLOSED:
            if (rules.bConnJobType2Only && dwJobType != 2) return;
            HandleConnection(rules, nType, arg, rec,
                             rec.dwEvent == SE_CLOSED ? DecodeJobText(pJob, rules.bRetryCutText)
                                                      : std::string());
            return;
        case SE_JOBDONE:
            if (rules.bLogoutOnFailedCheck && dwJobType == 2 && dwErrType != 0 &&
                rec.pSession != nullptr)
                rec.pSession->Logout();
            if (rules.bConsoleClass) platform::SystemLogf("%s", cls.c_str());
            if (rules.bAnswersJobType5Only && dwJobType != 5) return;
            HandleAnswer(rules, rec, (uint32_t)u64JobData, cls);
            return;
        case SE_PUSH:
            if (rules.push == nullptr) return;
            if (rules.bPushJobType5Only && dwJobType != 5) return;
            HandlePush(rules, pJob);
            return;
        default:
            return;
    }
}

void SessionMgrBridge::HandleConnection(const NotifyRules& rules, int nType,
                                        const platform::Value& arg, const SessionEventRecord& rec,
                                        const std::string& text) {
    const bool bClosed = rec.dwEvent == SE_CLOSED;
    if (!bClosed) {
        if (rules.bLogLine) XLOG(XLOG_INFO, 0, "%s Event=%d", rules.lpszName, (int)rec.dwEvent);
        if (rules.bGuestLogin)
            m_pMgr->LoginSuccessBySession(rec.pSession, "guest", "guest", "Branch", 0);
    }
    const platform::Value value = bClosed ? platform::Value(text) : platform::Value();
    switch (rules.conn) {
        case Conn::kTable: {
            auto it = m_dictConnectCB.find(std::to_string(nType));
            if (it == m_dictConnectCB.end()) return;
            SessionCallParamRef cb = it->second;  // the call may replace the entry
            cb->CallWithOne(value);
            return;
        }
        case Conn::kTPSer:
            OnTPSerConnected(value);
            return;
        case Conn::kTPSer2:
            OnTPSer2Connected(value);
            return;
        case Conn::kTPMulti:
            OnTPMultiJYConnected(value, arg);
            return;
        case Conn::kTCMulti: {
            auto it = m_dictTCMultiConnectCB.find(std::to_string(nType));
            if (it == m_dictTCMultiConnectCB.end()) return;
            SessionCallParamRef cb = it->second;
            cb->CallWith(value, arg);
            return;
        }
    }
}

void SessionMgrBridge::HandleAnswer(const NotifyRules& rules, const SessionEventRecord& rec,
                                    uint32_t nJob, const std::string& cls) {
    zav::roved::IJob* pJob = rec.pJob;
    const AnswerBody body = AnswerBodyOf(cls);
    const bool bFiles = cls == kJobTFSDownLoad || cls == kJobTFSUpLoadEx;
    if (cls == kJobInetKwL && (rules.classes & kKwL) != 0) {
        platform::Dictionary answer = BuildAnswerDictionary(pJob, body, rules.bRetryCutText);
        if (rules.nLocalNotices > 0) {
            const std::string name = GetName(pJob);
            for (int i = 0; i < rules.nLocalNotices; ++i) {
                if (name == kLocalNotices[i]) {
                    DeliverLocalNotice(name, answer);
                    return;
                }
            }
        }
        if (SessionCallParamRef cb = TakeJob(nJob)) cb->Call(platform::Value(std::move(answer)));
        return;
    }
    if ((cls == kJobRedirect || cls == kJobRAW) && (rules.classes & kBytes) != 0) {
        SessionCallParamRef cb = TakeJob(nJob);
        if (!cb) return;
        platform::Dictionary answer = BuildAnswerDictionary(pJob, body, rules.bRetryCutText);
        if (!rules.bCheckResponds || cb->RespondsToSel())
            cb->Call(platform::Value(std::move(answer)));
        return;
    }
    if (bFiles && (rules.classes & kFiles) != 0) {
        platform::Dictionary answer = BuildAnswerDictionary(pJob, AnswerBody::kNone);
        if (SessionCallParamRef cb = TakeJob(nJob)) cb->Call(platform::Value(std::move(answer)));
        return;
    }
    if (cls == kJob5xHttp && (rules.classes & k5x) != 0) {
        platform::Dictionary answer = BuildAnswerDictionary(pJob, body, rules.bRetryCutText);
        if (SessionCallParamRef cb = TakeJob(nJob)) cb->Call(platform::Value(std::move(answer)));
    }
}

void SessionMgrBridge::HandlePush(const NotifyRules& rules, zav::roved::IJob* pJob) {
    const PushNotifyParam record = this->*(rules.push);
    std::shared_ptr<PushNotifyProtocol> pReceiver = record.Receiver();
    if (!pReceiver) return;
    pReceiver->OnPushNotify(BuildPushDictionary(pJob), record.Param);
}
