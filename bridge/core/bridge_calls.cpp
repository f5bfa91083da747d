// The bridge's life cycle, configuration accessors, the 1.0 s tick and the
// call family: numbering, text conversion, cache options and the job table.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "answer_dictionary.h"
#include "json/value_json.h"
#include "log/system_log.h"
#include "runloop/run_loop.h"
#include "session_mgr_bridge.h"
#include "text/text_encoding.h"
#include "xlog.h"

namespace {

const int64_t kTickMillis = 1000;
// Job types: login and check calls may run before a login.
const DWORD kJobTypePreLogin = 2;
const DWORD kJobTypeNormal = 5;
// The error type of answers the session layer makes itself.
const int32_t kSessionAnswerType = 100;

// The cache options of a cached request, one JSON line.
std::string CacheOptions(const HQCacheReqParam& req, bool getCache, const std::string* pOperType) {
    std::string s = "{\"PageID\":\"" + std::to_string(req.pageID) +
                    "\",\"BatchID\":" + std::to_string(req.batchID) + ",\"ViewID\":\"" +
                    std::to_string(req.viewID) + "\",\"GetCache\":\"" + (getCache ? "1" : "0") +
                    "\"";
    if (pOperType != nullptr) s += ",\"OperType\":\"" + *pOperType + "\"";
    return s + "}";
}

// The GBK form of a body; false (and a log line) when a character has no
// GBK form: a body cut there would be sent as if whole.
bool ToGbk(const std::string& utf8, std::string* pGbk) {
    platform::TextConversion c = platform::Utf8ToGbk(utf8);
    if (!c.complete) {
        XLOG(XLOG_WARN, -1, "%s (offset %zu)", SessionMgrBridge::kGbkRefusedLog, c.failedAt);
        platform::SystemLogf("%s (offset %zu)", SessionMgrBridge::kGbkRefusedLog, c.failedAt);
        return false;
    }
    *pGbk = std::move(c.text);
    return true;
}

}  // namespace

const char SessionMgrBridge::kGbkRefusedLog[] =
    "GBK conversion refused: a character has no GBK form";

std::shared_ptr<SessionMgrBridge> SessionMgrBridge::Create(SessionMgr* pMgr) {
    return std::make_shared<SessionMgrBridge>(pMgr);
}

SessionMgrBridge::SessionMgrBridge(SessionMgr* pMgr) : m_pMgr(pMgr) {}

SessionMgrBridge::~SessionMgrBridge() {
    m_nJobCurIndex = 0;
    platform::RunLoop::Main().CancelDelayed(this);
}

// ---- Life cycle and configuration ------------------------------------------------

bool SessionMgrBridge::Init(const std::string& version) {
    // The main loop belongs to this thread from now on; the notifiers post
    // to it from the engine's thread.
    platform::RunLoop::Main();
    if (!m_pMgr->Init(version.c_str())) return false;
    ScheduleTick();
    return true;
}

void SessionMgrBridge::ScheduleTick() {
    // One chain for the bridge, however often Init succeeds.
    if (m_bTicking) return;
    m_bTicking = true;
    std::weak_ptr<Object> pWeak = weak_from_this();
    platform::RunLoop::Main().PostDelayed(
        kTickMillis,
        [pWeak]() {
            if (auto p = std::dynamic_pointer_cast<SessionMgrBridge>(pWeak.lock())) p->OnTimer();
        },
        this);
}

void SessionMgrBridge::OnTimer() {
    m_bTicking = false;
    m_pMgr->OnTimer();
    ScheduleTick();
}

void SessionMgrBridge::SetOEMData(const platform::Dictionary& data) {
    m_OEMDataDict = data;
    if (data["OEM_KEY_USE_OLD_UPDATE_FLAG"].IntValue() >= 1) m_pMgr->SetOldUpdateFlag(1);
}

std::optional<std::string> SessionMgrBridge::GetSystemCfg(const std::string& section,
                                                          const std::string& key) {
    if (section.empty() || key.empty()) return std::nullopt;
    std::string value = m_pMgr->GetSystemCfg(section.c_str(), key.c_str());
    if (value.empty() || !platform::IsValidUtf8(value)) return std::nullopt;
    return value;
}

std::optional<std::string> SessionMgrBridge::GetRovedXML() {
    std::string xml = m_pMgr->GetRovedXML();
    if (!platform::IsValidUtf8(xml)) return std::nullopt;
    return xml;
}

void SessionMgrBridge::SetRovedXML(const std::string& xml) { m_pMgr->SetRovedXML(xml.c_str()); }

platform::Value SessionMgrBridge::GetRovedSetJson() {
    std::ifstream in(std::string(m_pMgr->AppInfo().GetTempPath()) + "datacache.json",
                     std::ios::binary);
    if (!in) return platform::Value();
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string raw = ss.str();
    if (raw.empty()) return platform::Value();
    platform::TextConversion utf8 = platform::Gb18030ToUtf8(raw);
    if (!utf8.complete) return platform::Value();
    std::optional<platform::Value> json = platform::ReadJson(utf8.text);
    if (!json || !json->IsDictionary()) return platform::Value();
    return (*json)["RovedSet"];
}

uint64_t SessionMgrBridge::GenerateBatchID() {
    zav::mobile::SessionAppCore* pCore = m_pMgr->Core();
    zav::mobile::IDataService* pCache =
        pCore != nullptr ? pCore->GetDataService(nullptr, "DataCache") : nullptr;
    DWORD dwBatch = 0;
    if (pCache != nullptr) pCache->Execute("GetBatchID", &dwBatch);
    return dwBatch;
}

// ---- The call family -------------------------------------------------------------

template <class Send>
int64_t SessionMgrBridge::Request(int sessionType, const SessionCallParamRef& cb, Send send) {
    if (m_bDeliveriesStopped) return 0;
    const uint32_t nJob = ++m_nJobCurIndex;
    const bool bSent = send((UINT64)nJob);
    if (bSent) {
        if (cb) m_dictJobCB[std::to_string(nJob)] = PendingJob{cb, sessionType};
        return 1;
    }
    if (m_pMgr->LastOutcome() == SendOutcome::kRefused) AnswerRefusal(cb);
    return 0;
}

void SessionMgrBridge::AnswerRefusal(const SessionCallParamRef& cb) {
    if (!cb) return;
    const DWORD dwCode = m_pMgr->RefusalCode();
    const char* lpszText = m_pMgr->ErrorText((int)dwCode);
    platform::TextConversion text = platform::Gb18030ToUtf8(lpszText);
    cb->Call(platform::Value(MakeAnswerDictionary((int32_t)dwCode, kSessionAnswerType,
                                                  text.complete ? text.text : std::string())));
}

int64_t SessionMgrBridge::CallKwL(const std::string& name, const std::string& option,
                                  int sessionType, const SessionCallParamRef& cb) {
    if (name.empty() || option.empty()) return 0;
    return Request(sessionType, cb, [&](UINT64 job) {
        return m_pMgr->CallKwL(name.c_str(), option.c_str(), job, sessionType, kJobTypeNormal);
    });
}

int64_t SessionMgrBridge::CallKwL(const std::string& name, const std::string& option,
                                  const HQCacheReqParam& req, bool getCache, int sessionType,
                                  const SessionCallParamRef& cb) {
    if (name.empty() || option.empty()) return 0;
    return Request(sessionType, cb, [&](UINT64 job) {
        const std::string cache = CacheOptions(req, getCache, nullptr);
        return m_pMgr->CallKwLEx(name.c_str(), option.c_str(), cache.c_str(), job, sessionType,
                                 kJobTypeNormal);
    });
}

int64_t SessionMgrBridge::CallKwLGBK(const std::string& name, const std::string& option,
                                     int sessionType, const SessionCallParamRef& cb) {
    if (name.empty() || option.empty()) return 0;
    std::string gbk;
    if (!ToGbk(option, &gbk)) return 0;
    return Request(sessionType, cb, [&](UINT64 job) {
        return m_pMgr->CallKwL(name.c_str(), gbk.c_str(), job, sessionType, kJobTypeNormal);
    });
}

int64_t SessionMgrBridge::LoginKwL(const std::string& name, const std::string& option,
                                   int sessionType, const SessionCallParamRef& cb) {
    if (name.empty() || option.empty()) return 0;
    return Request(sessionType, cb, [&](UINT64 job) {
        return m_pMgr->CallKwL(name.c_str(), option.c_str(), job, sessionType, kJobTypePreLogin);
    });
}

int64_t SessionMgrBridge::LoginKwLGBK(const std::string& name, const std::string& option,
                                      int sessionType, const SessionCallParamRef& cb) {
    if (name.empty() || option.empty()) return 0;
    std::string gbk;
    if (!ToGbk(option, &gbk)) return 0;
    return Request(sessionType, cb, [&](UINT64 job) {
        return m_pMgr->CallKwL(name.c_str(), gbk.c_str(), job, sessionType, kJobTypePreLogin);
    });
}

int64_t SessionMgrBridge::CallKwCheck(const std::string& name, const std::string& option,
                                      const SessionCallParamRef& cb) {
    return Request(2, cb, [&](UINT64 job) {
        return m_pMgr->CallKwL(name.c_str(), option.c_str(), job, 2, kJobTypePreLogin);
    });
}

int64_t SessionMgrBridge::Call5xHCheck(uint32_t funcID, const std::string& data, int sessionType,
                                       const SessionCallParamRef& cb) {
    if (data.empty()) return 0;
    std::string gbk;
    if (!ToGbk(data, &gbk)) return 0;
    return Request(sessionType, cb, [&](UINT64 job) {
        return m_pMgr->Call5xH(funcID, gbk.c_str(), job, sessionType, kJobTypePreLogin);
    });
}

int64_t SessionMgrBridge::Call5xHJob(uint32_t funcID, const std::string& data, int sessionType,
                                     const SessionCallParamRef& cb) {
    if (data.empty()) return 0;
    std::string gbk;
    if (!ToGbk(data, &gbk)) return 0;
    return Request(sessionType, cb, [&](UINT64 job) {
        return m_pMgr->Call5xH(funcID, gbk.c_str(), job, sessionType, kJobTypeNormal);
    });
}

namespace {

bool FileSession(int sessionType) {
    return sessionType == 0 || sessionType == 2 || sessionType == 6 || sessionType == 7;
}

}  // namespace

int64_t SessionMgrBridge::DownLoadFile(const std::string& localPath, const std::string& remoteFile,
                                       int sessionType, const SessionCallParamRef& cb) {
    if (!FileSession(sessionType) || localPath.empty() || remoteFile.empty()) return 0;
    return Request(sessionType, cb, [&](UINT64 job) {
        return m_pMgr->DownLoadFile(localPath.c_str(), remoteFile.c_str(), job, sessionType);
    });
}

int64_t SessionMgrBridge::UpLoadFile(const std::string& localPath, const std::string& remoteFile,
                                     int cover, int sessionType, const SessionCallParamRef& cb) {
    if (!FileSession(sessionType) || localPath.empty() || remoteFile.empty()) return 0;
    return Request(sessionType, cb, [&](UINT64 job) {
        return m_pMgr->UpLoadFile(localPath.c_str(), remoteFile.c_str(), (BYTE)(cover & 0xFF), job,
                                  sessionType);
    });
}

int64_t SessionMgrBridge::CallRaw(uint32_t cmdNo, const std::string& entry,
                                  const platform::Data& data, int sessionType,
                                  const SessionCallParamRef& cb) {
    return Request(sessionType, cb, [&](UINT64 job) {
        return m_pMgr->CallRaw(cmdNo, entry.c_str(), data.data(), (DWORD)data.size(), job,
                               sessionType);
    });
}

int64_t SessionMgrBridge::CallRedirectJob(uint32_t reqNo, uint32_t target, uint32_t useBridge,
                                          const platform::Data& data, int sessionType,
                                          const SessionCallParamRef& cb) {
    return Request(sessionType, cb, [&](UINT64 job) {
        return m_pMgr->CallRedirect(reqNo, target, useBridge, data.data(), (DWORD)data.size(), job,
                                    sessionType);
    });
}

int64_t SessionMgrBridge::CallRedirectJob(uint32_t reqNo, uint32_t target, uint32_t useBridge,
                                          const platform::Data& data, const HQCacheReqParam& req,
                                          bool getCache, int sessionType,
                                          const SessionCallParamRef& cb) {
    return Request(sessionType, cb, [&](UINT64 job) {
        const std::string cache = CacheOptions(req, getCache, nullptr);
        return m_pMgr->CallRedirectEx(reqNo, target, useBridge, data.data(), (DWORD)data.size(),
                                      cache.c_str(), job, sessionType);
    });
}

int64_t SessionMgrBridge::CallRedirectJob(uint32_t reqNo, uint32_t target, uint32_t useBridge,
                                          const platform::Data& data, const HQCacheReqParam& req,
                                          bool getCache, const std::string& operType,
                                          int sessionType, const SessionCallParamRef& cb) {
    return Request(sessionType, cb, [&](UINT64 job) {
        const std::string cache = CacheOptions(req, getCache, &operType);
        return m_pMgr->CallRedirectEx(reqNo, target, useBridge, data.data(), (DWORD)data.size(),
                                      cache.c_str(), job, sessionType);
    });
}

// ---- The job table -----------------------------------------------------------------

SessionCallParamRef SessionMgrBridge::FindJob(uint32_t nJob) const {
    auto it = m_dictJobCB.find(std::to_string(nJob));
    return it == m_dictJobCB.end() ? nullptr : it->second.cb;
}

SessionCallParamRef SessionMgrBridge::TakeJob(uint32_t nJob) {
    auto it = m_dictJobCB.find(std::to_string(nJob));
    if (it == m_dictJobCB.end()) return nullptr;
    SessionCallParamRef cb = std::move(it->second.cb);
    m_dictJobCB.erase(it);
    return cb;
}

void SessionMgrBridge::StopDeliveries() {
    m_bDeliveriesStopped = true;
    // Taken out first: dropping a record may end its requester, whose
    // destructor may still call the bridge.
    auto jobs = std::move(m_dictJobCB);
    auto connects = std::move(m_dictConnectCB);
    auto tcConnects = std::move(m_dictTCMultiConnectCB);
    auto tpser = std::move(m_dictTPSerLoginCB);
    auto tpser2 = std::move(m_dictTPSer2LoginCB);
    auto multi = std::move(m_dictTPMultiJYLoginCB);
    m_dictJobCB.clear();
    m_dictConnectCB.clear();
    m_dictTCMultiConnectCB.clear();
    m_dictTPSerLoginCB.reset();
    m_dictTPSer2LoginCB.reset();
    m_dictTPMultiJYLoginCB.clear();
}

void SessionMgrBridge::EndPendingJobs(int sessionType) {
    std::vector<SessionCallParamRef> ended;
    for (auto it = m_dictJobCB.begin(); it != m_dictJobCB.end();) {
        if (it->second.nSessionType == sessionType) {
            ended.push_back(std::move(it->second.cb));
            it = m_dictJobCB.erase(it);
        } else {
            ++it;
        }
    }
    // Answered after the table has no entry left of the session, so a
    // call-back that sends again finds the table as it should be.
    for (const SessionCallParamRef& cb : ended) {
        platform::TextConversion text = platform::Gb18030ToUtf8(m_pMgr->ErrorText(1));
        cb->Call(platform::Value(MakeAnswerDictionary(1, kSessionAnswerType,
                                                      text.complete ? text.text : std::string())));
    }
}
