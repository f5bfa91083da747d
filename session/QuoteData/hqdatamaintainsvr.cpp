// The quote maintenance service: subscription, capture of requests and
// answers, pushes, and flagged requests answered from the kept data.
#include "hqdatamaintainsvr.h"

#include <cstdarg>
#include <cstdlib>
#include <ctime>

#include "cfg_keys.h"
#include "clock/clock.h"
#include "jsonmember.h"
#include "rovedprops.h"
#include "taappprops.h"
#include "tainetprops.h"
#include "tradetime_table.h"
#include "xlog.h"

namespace zav {
namespace mobile {

using namespace hqrec;
using zav::roved::IJob;
using namespace zav::roved::names;

namespace {

bool IsQuoteFunc(int nFunc) {
    return nFunc == 4650 || nFunc == 4651 || nFunc == 4653 || nFunc == 4654 || nFunc == 4655 ||
           nFunc == 4680;
}

bool IsFlagged(const char* lpszJobData) {
    CJsonDoc doc(lpszJobData);
    if (doc.Root() == nullptr) return false;
    const std::string strOper = CJsonMember(doc.Root(), "OperType").Text();
    for (const char* lpsz : {"GetZST", "GetFXT", "GetTICK", "GetHQInfo", "GetCombHQ"})
        if (strOper == lpsz) return true;
    return false;
}

// The code text of a request field as a string (bounded by the field).
std::string FieldText(const uint8_t* p, size_t nLen, size_t nAt, size_t nField) {
    if (p == nullptr || nLen <= nAt) return std::string();
    const size_t n = std::min(nField, nLen - nAt);
    return std::string(reinterpret_cast<const char*>(p + nAt), CodeLength(p + nAt, n));
}

}  // namespace

CHQDataMaintainSvr::CHQDataMaintainSvr(IAppCore* pAppCore)
    : CDataServiceBase(nullptr, pAppCore, "HQDataMaintain") {
    CTradeTimeTable::Shared().Load(pAppCore != nullptr ? pAppCore->GetHomePath() : "");
    ILocalCfg* pCfg = pAppCore != nullptr ? pAppCore->GetSystemCfg() : nullptr;
    m_bHookOn = SysCfgGetInt(pCfg, SysCfg_UseHQDataMaintain) == 1 ? 1 : 0;
    if (m_bHookOn != 0) pAppCore->AddEventHook(this);
}

CHQDataMaintainSvr::~CHQDataMaintainSvr() {
    if (m_bHookOn != 0 && m_pIAppCore != nullptr) m_pIAppCore->RemoveEventHook(this);
    std::shared_ptr<CMaintainData> pStore;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        pStore.swap(m_pStore);
    }
    if (pStore) pStore->StopTimers();
}

std::shared_ptr<CMaintainData> CHQDataMaintainSvr::Store() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_pStore;
}

void CHQDataMaintainSvr::OnClientGone(IMBClient* pClient, ISession* pSession) {
    std::vector<JobRef> gone;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_pClient == pClient || m_pSession == pSession) {
        m_pClient = nullptr;
        m_pSession = nullptr;
    }
    gone = m_mapCapture.TakeSession(pSession);
}

size_t CHQDataMaintainSvr::CaptureCount() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_mapCapture.Size();
}

ISession* CHQDataMaintainSvr::MaintainSession() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_pClient != nullptr ? m_pClient->GetSession() : nullptr;
}

void CHQDataMaintainSvr::PostNotice(HJSONVARIANT hContent, const char* lpszMessage) {
    ISession* pSession;
    IMBClient* pClient;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        pSession = m_pSession;
        pClient = m_pClient;
    }
    // Without a session seen yet there is nobody to tell.
    if (pSession == nullptr) return;
    PostLocalEventOn(pSession, pClient, hContent, "HQDataNotify", "0", 0, lpszMessage, FALSE);
}

// ---- subscription --------------------------------------------------------------

void CHQDataMaintainSvr::SubscribeStock(const char* lpszCode, int nMarket) {
    const std::string strCode = lpszCode != nullptr ? lpszCode : "";
    std::shared_ptr<CMaintainData> pOld;
    std::shared_ptr<CMaintainData> pSame;
    bool bSame;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        bSame = strCode == m_strCode && nMarket == m_nMarket;
        if (bSame) {
            pSame = m_pStore;
        } else {
            m_strCode = strCode;
            m_nMarket = nMarket;
            m_bNeedServerTime = 1;
            pOld.swap(m_pStore);
        }
    }
    if (bSame) {
        if (pSame) pSame->SendSubscribe(false);
        return;
    }
    if (pOld) pOld->StopTimers();
    // Made outside the service lock: the store registers its timers with the
    // application core, whose tick calls into the service's hook.
    std::shared_ptr<CMaintainData> pNew(
        new (std::nothrow) CMaintainData(this, m_pIAppCore, strCode.c_str(), nMarket));
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_strCode == strCode && m_nMarket == nMarket && !m_pStore)
        m_pStore = std::move(pNew);
    else if (pNew)
        pNew->StopTimers();
}

void CHQDataMaintainSvr::UnSubscribeStock(const char* lpszCode, int nMarket) {
    const std::string strCode = lpszCode != nullptr ? lpszCode : "";
    std::shared_ptr<CMaintainData> pStore = Store();
    if (pStore) pStore->SendSubscribe(true);
    std::shared_ptr<CMaintainData> pOld;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (strCode != m_strCode || nMarket != m_nMarket) return;
        m_strCode.clear();
        m_nMarket = 0;
        m_bNeedServerTime = 0;
        pOld.swap(m_pStore);
    }
    if (pOld) pOld->StopTimers();
}

// ---- keyed operations ------------------------------------------------------------

int CHQDataMaintainSvr::SetOption(const char* lpszKey, ...) {
    if (lpszKey == nullptr) return 0;
    va_list args;
    va_start(args, lpszKey);
    if (strcmp(lpszKey, "SubscribeStock") == 0 || strcmp(lpszKey, "UnSubscribeStock") == 0) {
        const char* lpszCode = va_arg(args, const char*);
        const int nMarket = va_arg(args, int);
        if (lpszKey[0] == 'S')
            SubscribeStock(lpszCode, nMarket);
        else
            UnSubscribeStock(lpszCode, nMarket);
    } else if (strcmp(lpszKey, "SetHQInfo") == 0) {
        const uint8_t* pReq = va_arg(args, const uint8_t*);
        const uint8_t* pAnswer = va_arg(args, const uint8_t*);
        const int nLen = va_arg(args, int);
        std::shared_ptr<CMaintainData> pStore = Store();
        if (pReq == nullptr || pAnswer == nullptr) {
            XLOG(XLOG_ERR, -1, "%s %s", "pHQInfoReq != NULL&&pBaseInfo != NULL&&pHQInfo != NULL",
                 "Must be True");
        } else if (pStore && nLen >= (int)kExtraOffset) {
            pStore->SetHQInfo(pReq, pAnswer + kBaseOffset, pAnswer + kQuoteOffset, pAnswer,
                              (size_t)nLen);
        } else if (pStore) {
            XLOG(XLOG_WARN, 0, "行情应答长度不符(Len=%d)", nLen);
        }
    } else if (strcmp(lpszKey, "SetZST") == 0 || strcmp(lpszKey, "SetTick") == 0 ||
               strcmp(lpszKey, "SetFXT") == 0) {
        const uint8_t* pReq = va_arg(args, const uint8_t*);
        const uint8_t* pAnswer = va_arg(args, const uint8_t*);
        const int nLen = va_arg(args, int);
        std::shared_ptr<CMaintainData> pStore = Store();
        const size_t nAnsLen = nLen > 0 ? (size_t)nLen : 0;
        if (!pStore) {
        } else if (strcmp(lpszKey, "SetZST") == 0) {
            pStore->SetZST(pReq, kMinuteReqSize, pAnswer, nAnsLen);
        } else if (strcmp(lpszKey, "SetTick") == 0) {
            pStore->SetTick(pReq, kTickReqSize, pAnswer, nAnsLen);
        } else {
            pStore->SetFXT(pReq, kKLineReqSize, pAnswer, nAnsLen);
        }
    } else {
        XLOG(XLOG_WARN, 0, "不存在Key=%s", lpszKey);
    }
    va_end(args);
    return 0;
}

int CHQDataMaintainSvr::Execute(const char* lpszKey, ...) {
    if (lpszKey == nullptr) return 0;
    struct Getter {
        const char* lpszKey;
        size_t (CMaintainData::*pfn)(uint8_t*, size_t);
        const char* lpszCheck;
        bool bNeedsRequest;
    };
    static const Getter kGetters[] = {
        {"GetZST", &CMaintainData::GetZST, "pZSTAns != NULL&&pZSTAns != NULL&&pnAnsLen != NULL",
         false},
        {"GetTick", &CMaintainData::GetTick, "pTickAns != NULL&&pTickAns != NULL&&pnAnsLen != NULL",
         false},
        {"GetFXT", &CMaintainData::GetFXT, "pFXTAns != NULL&&pFXTAns != NULL&&pnAnsLen != NULL",
         false},
        {"GetHQInfo", &CMaintainData::GetHQInfo, "pReq != NULL&&pAns != NULL&&pnAnsLen != NULL",
         true},
        {"GetCombHQ", &CMaintainData::GetCombHQ, "pReq != NULL&&pAns != NULL&&pnAnsLen != NULL",
         true},
    };
    const Getter* pGetter = nullptr;
    for (const Getter& g : kGetters)
        if (strcmp(lpszKey, g.lpszKey) == 0) pGetter = &g;
    if (pGetter == nullptr) {
        XLOG(XLOG_WARN, 0, "不存在Key=%s", lpszKey);
        return 0;
    }
    va_list args;
    va_start(args, lpszKey);
    const void* pReq = va_arg(args, const void*);
    uint8_t* pBuffer = va_arg(args, uint8_t*);
    int* pnLen = va_arg(args, int*);
    va_end(args);
    if (pBuffer == nullptr || pnLen == nullptr || (pGetter->bNeedsRequest && pReq == nullptr)) {
        XLOG(XLOG_ERR, -1, "%s %s", pGetter->lpszCheck, "Must be True");
        return 0;
    }
    std::shared_ptr<CMaintainData> pStore = Store();
    if (!pStore) return 0;
    const size_t nCapacity = *pnLen > 0 ? (size_t)*pnLen : 0;
    *pnLen = (int)((*pStore).*(pGetter->pfn))(pBuffer, nCapacity);
    return 0;
}

// ---- the send hook -------------------------------------------------------------------

bool CHQDataMaintainSvr::Matches(int nFunc, const uint8_t* pReq, size_t nLen) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (nFunc == 4651) return CombRequestMatches(pReq, nLen, m_strCode.c_str(), m_nMarket);
    return RequestMatches(nFunc, pReq, nLen, m_strCode.c_str(), m_nMarket);
}

DWORD CHQDataMaintainSvr::OnSendBefore(ISession* pSession, SessionEventRecord* pEvent) {
    if (m_bHookOn == 0) return 0;
    if (pEvent == nullptr || pEvent->pJob == nullptr) {
        XLOG(XLOG_ERR, -1, "%s %s", "pEvent->pIJob != NULL", "Must be True");
        return 0;
    }
    IJob* pJob = pEvent->pJob;
    const char* lpszClass = nullptr;
    GetProperty(pJob, kObjClsName, &lpszClass);
    const void* pBody = nullptr;
    DWORD dwLen = 0;
    GetProperty(pJob, kBody, &pBody, &dwLen);
    if (pBody == nullptr) dwLen = 0;
    IMBClient* pClient =
        m_pIAppCore != nullptr ? m_pIAppCore->FindClientBySession(pSession) : nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // A session without a client (one whose client is being deleted) is
        // not kept: nothing may poll or notify it once it is gone.
        m_pSession = pClient != nullptr ? pSession : nullptr;
        m_pClient = pClient;
    }
    DWORD dwFunc = 0;
    if (lpszClass != nullptr && strcmp(lpszClass, kJobRedirect) == 0)
        GetProperty(pJob, kReqNo, &dwFunc);
    const char* lpszJobData = nullptr;
    GetProperty(pJob, kJobDataString, &lpszJobData);
    bool bFlagged = false;
    if (lpszJobData != nullptr && lpszJobData[0] != 0) {
        XLOG(XLOG_INFO, 0, "HQJobDataString=%s", lpszJobData);
        bFlagged = IsFlagged(lpszJobData);
    }
    const int nFunc = (int)dwFunc;
    if (!IsQuoteFunc(nFunc)) return 0;
    std::shared_ptr<CMaintainData> pStore = Store();
    if (!pStore) return 0;
    const uint8_t* pReq = static_cast<const uint8_t*>(pBody);
    if (bFlagged && nFunc != 4650 && nFunc != 4680)
        return AnswerLocally(pSession, pJob, nFunc, pReq, dwLen, lpszJobData, pStore.get());
    Capture(pSession, pJob, nFunc, pReq, dwLen, pStore.get());
    return 0;
}

DWORD CHQDataMaintainSvr::AnswerLocally(ISession* pSession, IJob* pJob, int nFunc,
                                        const uint8_t* pReq, size_t nLen, const char* lpszJobData,
                                        CMaintainData* pStore) {
    if (nFunc == 4651)
        XLOG(XLOG_INFO, 0, "获取维护数据 CombHQ(Stock=%s;DataStr=%s,Func=%d)",
             FieldText(pReq, nLen, 26, 23).c_str(), lpszJobData, nFunc);
    if (!Matches(nFunc, pReq, nLen)) return 0;
    ByteArray copy;
    switch (nFunc) {
        case 4651:
            pStore->GetCombHQ(&copy);
            break;
        case 4653:
            pStore->GetZST(&copy);
            break;
        case 4654:
            pStore->GetFXT(&copy);
            break;
        default:
            pStore->GetTick(&copy);
            break;
    }
    XLOG(XLOG_INFO, 0, "获取维护数据(Stock=%s;DataStr=%s,Func=%d)", pStore->Code().c_str(),
         lpszJobData, nFunc);
    SetProperty(pJob, kBody, reinterpret_cast<const char*>(copy.data()), (DWORD)copy.size());
    SessionEventRecord rec{SE_JOBDONE, pSession, pJob};
    if (pSession != nullptr) pSession->DeliverEvent(&rec, 0);
    return 1;
}

void CHQDataMaintainSvr::Capture(ISession* pSession, IJob* pJob, int nFunc, const uint8_t* pReq,
                                 size_t nLen, CMaintainData* pStore) {
    bool bSendQuote = false;
    uint8_t quoteReq[kQuoteReqSize];
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        XLOG(XLOG_INFO, 0, "设置维护请求初始数据(Stock=%s;Func=%d)", m_strCode.c_str(), nFunc);
        if (!Matches(nFunc, pReq, nLen)) return;
        auto keep = [&](uint8_t* pKept, size_t nSize) {
            memset(pKept, 0, nSize);
            memcpy(pKept, pReq, std::min(nSize, nLen));
        };
        switch (nFunc) {
            case 4650:
                keep(m_req4650, sizeof(m_req4650));
                break;
            case 4653:
                keep(m_req4653, sizeof(m_req4653));
                break;
            case 4654:
                keep(m_req4654, sizeof(m_req4654));
                break;
            case 4655:
                keep(m_req4655, sizeof(m_req4655));
                break;
            case 4651:
                m_req4651.assign(pReq, pReq + nLen);
                BuildQuoteRequest(quoteReq, m_nMarket, m_strCode.c_str());
                bSendQuote = true;
                break;
            default:
                break;
        }
        m_mapCapture.Put(pJob, nFunc, pSession);
    }
    // The combined quote is refreshed from the security's quote: ask for it
    // too. Sent outside the lock; the request passes this hook again.
    if (bSendQuote) pStore->SendQuoteRequest(quoteReq);
}

// ---- the receive hook -------------------------------------------------------------------

DWORD CHQDataMaintainSvr::OnRecvAfter(ISession* pSession, SessionEventRecord* pEvent) {
    if (pEvent == nullptr || pEvent->pJob == nullptr) {
        XLOG(XLOG_ERR, -1, "%s %s", "pEvent->pIJob != NULL", "Must be True");
        return 0;
    }
    IJob* pJob = pEvent->pJob;
    if (pEvent->dwEvent == SE_PUSH) return OnPush(pJob);
    const void* pBody = nullptr;
    DWORD dwLen = 0;
    GetProperty(pJob, kBody, &pBody, &dwLen);
    if (pBody == nullptr) dwLen = 0;
    int nFunc = 0;
    JobRef held;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        held = m_mapCapture.Take(pJob, &nFunc);
    }
    if (!held) return 0;
    return OnAnswer(pSession, nFunc, static_cast<const uint8_t*>(pBody), dwLen);
}

DWORD CHQDataMaintainSvr::OnPush(IJob* pJob) {
    const void* pBody = nullptr;
    DWORD dwLen = 0;
    DWORD dwType = 0;
    GetProperty(pJob, kPushBody, &pBody, &dwLen);
    GetProperty(pJob, kPushType, &dwType);
    if (dwType != 111) return 0;
    const uint8_t* pItem = nullptr;
    size_t nItem = 0;
    if (!FirstPushBlock(static_cast<const uint8_t*>(pBody), pBody != nullptr ? dwLen : 0, &pItem,
                        &nItem))
        return 0;
    std::shared_ptr<CMaintainData> pStore;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (!PushItemMatches(pItem, nItem, m_strCode.c_str(), m_nMarket)) return 0;
        pStore = m_pStore;
    }
    if (pStore) pStore->PushData(pItem, nItem);
    return 1;
}

DWORD CHQDataMaintainSvr::OnAnswer(ISession* pSession, int nFunc, const uint8_t* pBody,
                                   size_t nLen) {
    std::shared_ptr<CMaintainData> pStore;
    ByteArray req;
    bool bNeedTime;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        pStore = m_pStore;
        if (!pStore) return 0;
        XLOG(XLOG_INFO, 0, "设置维护应答初始数据(Stock=%s;Func=%d)", m_strCode.c_str(), nFunc);
        switch (nFunc) {
            case 4650:
                req.assign(m_req4650, m_req4650 + sizeof(m_req4650));
                break;
            case 4651:
                req = m_req4651;
                break;
            case 4653:
                req.assign(m_req4653, m_req4653 + sizeof(m_req4653));
                break;
            case 4654:
                req.assign(m_req4654, m_req4654 + sizeof(m_req4654));
                break;
            case 4655:
                req.assign(m_req4655, m_req4655 + sizeof(m_req4655));
                break;
            default:
                break;
        }
        bNeedTime = m_bNeedServerTime != 0;
    }
    switch (nFunc) {
        case 4650:
            if (pBody == nullptr || nLen == 0 || pBody[0] != 1) return 0;
            if (!QuoteAnswerValid(pBody, nLen)) {
                XLOG(XLOG_WARN, 0, "行情应答长度不符(Stock=%s;Len=%d)", pStore->Code().c_str(),
                     (int)nLen);
                return 0;
            }
            if (bNeedTime) {
                TakeTimeOffset(pSession, pBody + kQuoteOffset);
                std::lock_guard<std::recursive_mutex> lock(m_lock);
                m_bNeedServerTime = 0;
            }
            pStore->SetHQInfo(req.data(), pBody + kBaseOffset, pBody + kQuoteOffset, pBody, nLen);
            return 0;
        case 4651:
            pStore->SetCombHQ(req.data(), req.size(), pBody, nLen);
            return 0;
        case 4653:
            pStore->SetZST(req.data(), req.size(), pBody, nLen);
            return 0;
        case 4654:
            pStore->SetFXT(req.data(), req.size(), pBody, nLen);
            return 0;
        case 4655:
            pStore->SetTick(req.data(), req.size(), pBody, nLen);
            return 0;
        case 4680:
            if (pBody != nullptr && nLen != 0) pStore->PushData(pBody, nLen);
            return 1;
        default:
            return 0;
    }
}

// The offset of the server's clock from the local one, taken from the
// session's "ServerNow"; when the first quote is at most 29 seconds behind
// the server on the same day, the quote's own time is taken as now.
void CHQDataMaintainSvr::TakeTimeOffset(ISession* pSession, const uint8_t* pQuote) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (m_pClient == nullptr)
            XLOG(XLOG_ERR, -1, "%s %s", "m_pIMBClient != NULL", "Must be True");
    }
    char szNow[32] = "";
    if (pSession != nullptr) pSession->Execute("ServerNow", szNow, (DWORD)sizeof(szNow));
    szNow[sizeof(szNow) - 1] = 0;
    const time_t tLocal = clib::ClockWallSeconds();
    time_t tServer = (time_t)strtoll(szNow, nullptr, 10);
    if (tServer == 0) tServer = tLocal;
    int nOffset = (int)(tServer - tLocal);
    struct tm server = {};
    localtime_r(&tServer, &server);
    const uint32_t dwServerDate =
        (uint32_t)((server.tm_year + 1900) * 10000 + (server.tm_mon + 1) * 100 + server.tm_mday);
    const int nServerTime = server.tm_hour * 10000 + server.tm_min * 100 + server.tm_sec;
    const uint32_t dwDate = U32(pQuote + kQDate);
    const uint32_t dwTime = U32(pQuote + kQTime);
    if (dwServerDate == dwDate && (int64_t)nServerTime - (int64_t)dwTime <= 29) {
        struct tm quote = {};
        quote.tm_year = (int)(dwDate / 10000) - 1900;
        quote.tm_mon = (int)(dwDate / 100 % 100) - 1;
        quote.tm_mday = (int)(dwDate % 100);
        quote.tm_hour = (int)(dwTime / 10000 % 100);
        quote.tm_min = (int)(dwTime / 100 % 100);
        quote.tm_sec = (int)(dwTime % 100);
        quote.tm_isdst = -1;
        nOffset = (int)(mktime(&quote) - tLocal);
    }
    m_nTimeOffset.store(nOffset);
}

}  // namespace mobile
}  // namespace zav
