#include "datacache.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "clock/clock.h"
#include "jsonmember.h"
#include "localcfg.h"
#include "md5util.h"
#include "roved.h"
#include "rovedprops.h"
#include "tainetprops.h"
#include "xlog.h"

namespace zav {
namespace mobile {

using zav::roved::IJob;
using namespace zav::roved::names;

namespace {

struct FreshnessRowInit {
    const char* lpszKey;
    INT64 nMs;
};

const FreshnessRowInit kBuiltInFreshness[] = {
    {"CTAJob_Redirect.*", 2000},
    {"4630", 600000},
    {"4631", 600000},
    {"4632", 600000},
    {"4633", 600000},
    {"4640", 30000},
    {"4641", 30000},
    {"4650", 2000},
    {"4651", 30000},
    {"4652", 30000},
    {"4653", 60000},
    {"4654", 60000},
    {"4655", 30000},
    {"4657", 30000},
    {"4658", 600000},
    {"4659", 600000},
    {"4670", 60000},
};

bool IsClass(const char* lpszClass, const char* lpszWanted) {
    return lpszClass != nullptr && strcmp(lpszClass, lpszWanted) == 0;
}

// The ReqNo text of a job: the request number of a quote redirect, the
// service name of a named-service call (63 bytes at most), else empty.
std::string ReqNoText(IJob* pJob, const char* lpszClass) {
    if (IsClass(lpszClass, kJobRedirect)) {
        DWORD dwReqNo = 0;
        GetProperty(pJob, kReqNo, &dwReqNo);
        return std::to_string(dwReqNo);
    }
    if (IsClass(lpszClass, kJobInetKwL)) {
        const char* lpszName = nullptr;
        GetProperty(pJob, kName, &lpszName);
        return std::string(lpszName != nullptr ? lpszName : "").substr(0, 63);
    }
    return std::string();
}

CacheKey MakeKey(const void* pBody, DWORD dwBodyLen, const std::string& strReqNo) {
    CacheKey key;
    MD5HexOfBuffer(pBody != nullptr ? pBody : "", pBody != nullptr ? dwBodyLen : 0, key.szMD5);
    SafeSnprintf(key.szReqNo, sizeof(key.szReqNo), "%s", strReqNo.c_str());
    return key;
}

std::string DotKey(std::string str) {
    for (char& c : str)
        if (c == ':') c = '.';
    return str;
}

}  // namespace

CDataCache::CDataCache(IAppCore* pAppCore) : CDataServiceBase(nullptr, pAppCore, "DataCache") {
    ILocalCfg* pSysCfg = pAppCore != nullptr ? pAppCore->GetSystemCfg() : nullptr;
    auto readInt = [pSysCfg](const char* lpszKey, int nDefault) {
        if (pSysCfg == nullptr) return nDefault;
        char sz[32] = "";
        pSysCfg->GetString("Public", lpszKey, sz, sizeof(sz), LOCALCFG_NOROW, 0);
        return sz[0] == 0 ? nDefault : atoi(sz);
    };
    m_bOfflineCache = readInt("UserCache", -1) == 1;
    m_bPageCache = readInt("UserNewCache", -1) == 1;
    m_bHQMaintain = readInt("UseHQDataMaintain", -1) == 1;
    if ((m_bOfflineCache || m_bPageCache) && pAppCore != nullptr) {
        pAppCore->AddEventHook(this);
        const std::string strPath = std::string(pAppCore->GetTempPath()) + "CacheData.db";
        const int nMaxRows = readInt("CacheMaxRows", 0);
        m_store.Open(strPath.c_str(), nMaxRows > 0 ? nMaxRows : CAnswerStore::kDefaultMaxRows);
    }
    for (const FreshnessRowInit& row : kBuiltInFreshness) m_mapFreshness[row.lpszKey] = row.nMs;
    if (pSysCfg != nullptr) {
        char szNeed[1025] = "";
        pSysCfg->GetString("Public", "NeedCache", szNeed, sizeof(szNeed), LOCALCFG_NOROW, 0);
        LoadNeedCache(szNeed);
    }
}

// The sessions keep calling the hooks until they are removed; the removal
// waits for a call in progress, which may still use the store.
CDataCache::~CDataCache() {
    if ((m_bOfflineCache || m_bPageCache) && m_pIAppCore != nullptr)
        m_pIAppCore->RemoveEventHook(this);
}

void CDataCache::LoadNeedCache(const char* lpszText) {
    // Fields split at ";" up to the first empty one; each is "key,milliseconds".
    std::string strText = lpszText;
    size_t nStart = 0;
    while (nStart <= strText.size()) {
        size_t nEnd = strText.find(';', nStart);
        if (nEnd == std::string::npos) nEnd = strText.size();
        const std::string strField = strText.substr(nStart, nEnd - nStart).substr(0, 63);
        if (strField.empty()) break;
        const size_t nComma = strField.find(',');
        const std::string strKey = strField.substr(0, nComma).substr(0, 63);
        INT64 nMs = 0;
        if (nComma != std::string::npos) nMs = strtoll(strField.c_str() + nComma + 1, nullptr, 10);
        m_mapFreshness[strKey] = nMs < 0 ? 0 : nMs;
        nStart = nEnd + 1;
    }
}

INT64 CDataCache::FreshnessRow(const std::string& strKey) {
    std::lock_guard<std::recursive_mutex> lock(m_cs);
    auto it = m_mapFreshness.find(strKey);
    return it == m_mapFreshness.end() ? -1 : it->second;
}

bool CDataCache::IsCacheable(const char* lpszClass, const std::string& strReqNo) {
    const std::string strK = DotKey(strReqNo);
    if (FreshnessRow(strK) >= 0) return true;
    if (IsClass(lpszClass, kJobRedirect)) return true;
    return FreshnessRow(strK.substr(0, strK.find('.')) + ".*") >= 0;
}

INT64 CDataCache::FreshnessMs(const char* lpszClass, const std::string& strReqNo) {
    const std::string strK = DotKey(strReqNo);
    std::string strW = strK;
    const size_t nDot = strK.find('.', 1);
    if (!strK.empty() && nDot != std::string::npos) strW = strK.substr(0, strK.find('.')) + ".*";
    if (IsClass(lpszClass, kJobRedirect)) strW = "CTAJob_Redirect.*";
    INT64 nMs = FreshnessRow(strK);
    if (nMs < 0) nMs = FreshnessRow(strW);
    if (nMs <= 0) nMs = 2000;
    return nMs;
}

void CDataCache::AddPending(ISession* pSession, IJob* pJob, const CacheKey& key) {
    std::lock_guard<std::recursive_mutex> lock(m_cs);
    m_mapPending.Put(pJob, key, pSession);
}

void CDataCache::OnClientGone(IMBClient* pClient, ISession* pSession) {
    std::vector<JobRef> gone, refreshes;
    std::lock_guard<std::recursive_mutex> lock(m_cs);
    if (m_pNoticeClient == pClient || m_pNoticeSession == pSession) {
        m_pNoticeClient = nullptr;
        m_pNoticeSession = nullptr;
    }
    gone = m_mapPending.TakeSession(pSession);
    refreshes = m_mapRefreshJobs.TakeSession(pSession);
}

size_t CDataCache::HeldJobCount() {
    std::lock_guard<std::recursive_mutex> lock(m_cs);
    return m_mapPending.Size() + m_mapRefreshJobs.Size();
}

void CDataCache::CountServed(DWORD dwReqLen, size_t nAnsLen) {
    std::lock_guard<std::recursive_mutex> lock(m_cs);
    m_dwCacheUp += dwReqLen;
    m_dwCacheDown += (DWORD)nAnsLen;
}

DWORD CDataCache::NextBatchID() {
    std::lock_guard<std::recursive_mutex> lock(m_cs);
    return m_dwBatch++;
}

DWORD CDataCache::OnSendBefore(ISession* pSession, SessionEventRecord* pRecord) {
    if (pRecord == nullptr || pRecord->pJob == nullptr) {
        XLOG(XLOG_ERR, -1, "%s Must be True", "pEvent->pIJob!=NULL");
        return 0;
    }
    IJob* pJob = pRecord->pJob;
    const char* lpszClass = nullptr;
    const void* pBody = nullptr;
    DWORD dwBodyLen = 0;
    GetProperty(pJob, kObjClsName, &lpszClass);
    GetProperty(pJob, kBody, &pBody, &dwBodyLen);
    IMBClient* pClient =
        m_pIAppCore != nullptr ? m_pIAppCore->FindClientBySession(pSession) : nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cs);
        // A session without a client (one whose client is being deleted)
        // gets no notices: none is kept that could outlive it.
        m_pNoticeSession = pClient != nullptr ? pSession : nullptr;
        m_pNoticeClient = pClient;
        if (m_mapRefreshJobs.Has(pJob)) return 0;  // our own refresh
    }
    const std::string strReqNo = ReqNoText(pJob, lpszClass);
    if (m_bPageCache && IsCacheable(lpszClass, strReqNo))
        return PageLookup(pSession, pJob, lpszClass, strReqNo, pBody, dwBodyLen);
    return OfflinePath(pSession, pJob, lpszClass, strReqNo, pBody, dwBodyLen);
}

DWORD CDataCache::PageLookup(ISession* pSession, IJob* pJob, const char* lpszClass,
                             const std::string& strReqNo, const void* pBody, DWORD dwBodyLen) {
    const char* lpszOptions = nullptr;
    GetProperty(pJob, kJobDataString, &lpszOptions);
    if (lpszOptions == nullptr || lpszOptions[0] == 0) return 0;
    XLOG(XLOG_INFO, 0, "JobDataString=%s", lpszOptions);
    CJsonDoc options(lpszOptions);
    if (!options.Valid()) return 0;
    if (m_bHQMaintain) {
        const std::string strOper = CJsonMember(options.Root(), "OperType").Text();
        for (const char* lpsz : {"GetZST", "GetFXT", "GetTICK", "GetHQInfo", "GetCombHQ"})
            if (strOper == lpsz) return 0;
    }
    const CacheKey key = MakeKey(pBody, dwBodyLen, strReqNo);
    XLOG(XLOG_INFO, 0, "查询缓存数据(ReqNo=%s;REQMD5=%s)", key.szReqNo, key.szMD5);
    CachedAnswer answer;
    const int nFound = m_store.Lookup(key, &answer);
    if (nFound <= 0) {
        if (nFound == 0) {
            XLOG(XLOG_INFO, 0, "插入请求数据(ReqNo=%s;REQMD5=%s)", key.szReqNo, key.szMD5);
            m_store.Insert(key, pBody, dwBodyLen);
        }
        AddPending(pSession, pJob, key);
        return 0;
    }
    XLOG(XLOG_INFO, 0, "缓存数据存在,先应答(ReqNo=%s;REQMD5=%s)", key.szReqNo, key.szMD5);
    if (!answer.bHasAnswer) {
        XLOG(XLOG_INFO, 0, "应答数据为空,直接去后台查询(ReqNo=%s;REQMD5=%s)", key.szReqNo,
             key.szMD5);
        AddPending(pSession, pJob, key);
        return 0;
    }
    IJob* pRefresh = pSession->CreateJob(lpszClass, 0, 5);
    if (pRefresh == nullptr) {
        AddPending(pSession, pJob, key);
        return 0;
    }
    CountServed(dwBodyLen, answer.strAnswer.size());
    if (IsClass(lpszClass, kJobRedirect)) {
        DWORD dwTarget = 0;
        GetProperty(pJob, kTarget, &dwTarget);
        SetProperty(pRefresh, kReqNo, (DWORD)strtoul(strReqNo.c_str(), nullptr, 10));
        SetProperty(pRefresh, kTarget, dwTarget);
    } else if (IsClass(lpszClass, kJobInetKwL)) {
        SetProperty(pRefresh, kName, strReqNo.c_str());
    } else {
        XLOG(XLOG_ERR, -1, "%s Must be True", "FALSE");
    }
    SetProperty(pRefresh, kBody, pBody, dwBodyLen);
    {
        HJSONVARIANT hType = JsonVariantNewString("CacheReq");
        JsonVariantSetMember(options.Root(), "AnsType", hType);
        JsonVariantRelease(hType);
        CClibString strOptions;
        JsonVariantWrite(strOptions, options.Root());
        SetProperty(pRefresh, kJobDataString, (const char*)strOptions);
    }
    SetProperty(pJob, kBody, answer.strAnswer.data(), (DWORD)answer.strAnswer.size());
    SessionEventRecord rec{SE_JOBDONE, pSession, pJob};
    pSession->DeliverEvent(&rec, 0);
    RefreshDecision(pSession, options.Root(), answer.nUpdateTime, key, lpszClass, strReqNo,
                    pRefresh);
    pRefresh->Release();
    return 1;
}

DWORD CDataCache::OfflinePath(ISession* pSession, IJob* pJob, const char* lpszClass,
                              const std::string& strReqNo, const void* pBody, DWORD dwBodyLen) {
    if (!m_bOfflineCache || !IsClass(lpszClass, kJobRedirect)) return 0;
    const CacheKey key = MakeKey(pBody, dwBodyLen, strReqNo);
    const bool bOffline = !pSession->IsConnected() ||
                          (m_pIAppCore != nullptr && m_pIAppCore->GetNetworkStatus() == 0);
    CachedAnswer answer;
    const int nFound = m_store.Lookup(key, &answer);
    if (!bOffline) {
        if (nFound == 0) m_store.Insert(key, pBody, dwBodyLen);
        AddPending(pSession, pJob, key);
        return 0;
    }
    if (nFound <= 0 || !answer.bHasAnswer) return 0;
    CountServed(dwBodyLen, answer.strAnswer.size());
    SetProperty(pJob, kBody, answer.strAnswer.data(), (DWORD)answer.strAnswer.size());
    SessionEventRecord rec{SE_JOBDONE, pSession, pJob};
    pSession->DeliverEvent(&rec, 0);
    ISession* pNoticeSession;
    IMBClient* pNoticeClient;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cs);
        pNoticeSession = m_pNoticeSession;
        pNoticeClient = m_pNoticeClient;
    }
    PostLocalEventOn(pNoticeSession, pNoticeClient, nullptr, "CacheNotify", "0", -1,
                     "网络连接失败,当前显示数据为历史缓存,仅供参考!", TRUE);
    return 1;
}

DWORD CDataCache::OnRecvAfter(ISession* pSession, SessionEventRecord* pRecord) {
    (void)pSession;
    if (pRecord == nullptr || pRecord->pJob == nullptr) {
        XLOG(XLOG_ERR, -1, "%s Must be True", "pEvent->pIJob!=NULL");
        return 0;
    }
    IJob* pJob = pRecord->pJob;
    CacheKey key;
    CacheOption option;
    JobRef pending, refresh;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cs);
        pending = m_mapPending.Take(pJob, &key);
        refresh = m_mapRefreshJobs.Take(pJob, &option);
    }
    const bool bPending = pending != nullptr, bRefresh = refresh != nullptr;
    if (!m_bOfflineCache && !m_bPageCache) return 0;
    const void* pBody = nullptr;
    DWORD dwBodyLen = 0;
    if (bPending) GetProperty(pJob, kBody, &pBody, &dwBodyLen);
    if (dwBodyLen != 0) {
        DWORD dwErrType = 0;
        GetProperty(pJob, kErrType, &dwErrType);
        if (m_store.Store(key, pBody, dwErrType != 0 ? 0 : dwBodyLen,
                          (UINT64)clib::ClockWallMillis()) == 0)
            XLOG(XLOG_INFO, 0, "更新缓存(ReqNo=%s;REQMD5=%s)", key.szReqNo, key.szMD5);
    }
    if (m_bPageCache && bRefresh) return RefreshAnswer(option);
    return 0;
}

int CDataCache::SetOption(const char* lpszKey, ...) {
    if (lpszKey != nullptr && strcmp(lpszKey, "ClearCache") == 0) m_store.Clear();
    return 0;
}

int CDataCache::Execute(const char* lpszKey, ...) {
    if (lpszKey == nullptr) return 0;
    va_list args;
    va_start(args, lpszKey);
    if (strcmp(lpszKey, "GetBatchID") == 0) {
        DWORD* pdw = va_arg(args, DWORD*);
        if (pdw != nullptr) *pdw = NextBatchID();
    } else if (strcmp(lpszKey, "GetTraffic") == 0) {
        DWORD* pdwUpTraffic = va_arg(args, DWORD*);
        DWORD* pdwDownTraffic = va_arg(args, DWORD*);
        DWORD* pdwCacheUpTraffic = va_arg(args, DWORD*);
        DWORD* pdwCacheDownTraffic = va_arg(args, DWORD*);
        if (pdwUpTraffic == nullptr || pdwDownTraffic == nullptr || pdwCacheUpTraffic == nullptr ||
            pdwCacheDownTraffic == nullptr) {
            XLOG_CHECK(pdwUpTraffic != NULL && pdwDownTraffic != NULL &&
                       pdwCacheUpTraffic != NULL && pdwCacheDownTraffic != NULL);
        } else {
            ISessionManager* pManager =
                m_pIAppCore != nullptr ? m_pIAppCore->GetSessionManager() : nullptr;
            zav::roved::IEngine* pIEngine = pManager != nullptr ? pManager->GetEngine() : nullptr;
            DWORD dwSend = 0, dwRecv = 0;
            if (pIEngine == nullptr) {
                XLOG_CHECK(pIEngine != NULL);
            } else {
                GetProperty(pIEngine, kBytesSend, &dwSend);
                GetProperty(pIEngine, kBytesRecv, &dwRecv);
            }
            std::lock_guard<std::recursive_mutex> lock(m_cs);
            *pdwUpTraffic = dwSend;
            *pdwDownTraffic = dwRecv;
            *pdwCacheUpTraffic = m_dwCacheUp;
            *pdwCacheDownTraffic = m_dwCacheDown;
        }
    }
    va_end(args);
    return 0;
}

}  // namespace mobile
}  // namespace zav
