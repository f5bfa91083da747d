// The maintained quote store: keeping answers, merging newer quotes, the
// polls on the application core's timers and the "HQDataNotify" notices.
#include "maintaindata.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "cfg_keys.h"
#include "clock/clock.h"
#include "roved.h"
#include "rovedprops.h"
#include "tainetprops.h"
#include "tradetime_table.h"
#include "xlog.h"

namespace zav {
namespace mobile {

using namespace hqrec;
using namespace zav::roved::names;

namespace {

constexpr DWORD kNoTimer = 0xFFFFFFFFu;
constexpr double kEpsilon = 0.0001;

const char kSubscribeFormat[] =
    "IX,SPEC=3874,STRUCT=FastHQ.Subscribe\r\n0||1|||\r\n1,SC|2,CODE|\r\n%d|%s|\r\n";
const char kCancelText[] = "IX,SPEC=3874,STRUCT=FastHQ.Subscribe\r\n0||1|||\r\n1,Unused|\r\n|\r\n";

int TodayYYYYMMDD() {
    struct tm now = {};
    clib::ClockLocalTime(&now);
    return (now.tm_year + 1900) * 10000 + (now.tm_mon + 1) * 100 + now.tm_mday;
}

// A double cut toward zero into a 32-bit value; NaN and values out of range
// give the nearest bound instead of undefined behaviour.
int32_t TruncI32(double d) {
    if (!(d == d)) return 0;
    if (d >= 2147483647.0) return INT32_MAX;
    if (d <= -2147483648.0) return INT32_MIN;
    return (int32_t)d;
}
uint32_t TruncU32(double d) {
    if (!(d > 0)) return 0;
    if (d >= 4294967295.0) return UINT32_MAX;
    return (uint32_t)d;
}

// Copies nLen bytes into a fixed-size kept request, zero-filling the rest.
void KeepRequest(ByteArray* pOut, size_t nSize, const uint8_t* pReq, size_t nLen) {
    pOut->assign(nSize, 0);
    if (pReq != nullptr) memcpy(pOut->data(), pReq, std::min(nSize, nLen));
}

}  // namespace

CMaintainData::CMaintainData(IMaintainOwner* pOwner, IAppCore* pAppCore, const char* lpszCode,
                             int nMarket)
    : m_pOwner(pOwner),
      m_pAppCore(pAppCore),
      m_dwMinuteTimer(kNoTimer),
      m_dwQuoteTimer(kNoTimer),
      m_dwUpdateTimer(kNoTimer),
      m_dwSubscribeTimer(kNoTimer),
      m_strCode(lpszCode != nullptr ? lpszCode : ""),
      m_nMarket(nMarket) {
    // The security's trading sessions: the table is loaded once, when the
    // service starts, so the entry is found once per store.
    m_pSessions = CTradeTimeTable::Shared().Find(m_nMarket, m_strCode.c_str());
    m_nMode = SysCfgGetInt(pAppCore != nullptr ? pAppCore->GetSystemCfg() : nullptr,
                           SysCfg_HQMaintainMode);
    if (m_nMode > 2) m_nMode = 0;
    if (m_pAppCore == nullptr) return;
    m_dwMinuteTimer = m_pAppCore->AddTimer(2, this);
    if (m_nMode < 0) return;
    m_dwQuoteTimer = m_pAppCore->AddTimer(m_nMode == 1 ? 2 : 10, this);
    if (m_nMode == 0) m_dwUpdateTimer = m_pAppCore->AddTimer(1, this);
    if (m_nMode == 2) m_dwSubscribeTimer = m_pAppCore->AddTimer(60, this);
}

CMaintainData::~CMaintainData() { StopTimers(); }

void CMaintainData::StopTimers() {
    DWORD ids[4];
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        DWORD* timers[] = {&m_dwMinuteTimer, &m_dwQuoteTimer, &m_dwUpdateTimer,
                           &m_dwSubscribeTimer};
        for (int i = 0; i < 4; ++i) {
            ids[i] = *timers[i];
            *timers[i] = kNoTimer;
        }
    }
    // Outside the store lock: the application core runs its timers under its
    // own lock and then takes this one.
    for (DWORD id : ids)
        if (id != kNoTimer && m_pAppCore != nullptr) m_pAppCore->DeleteTimer(id);
}

bool CMaintainData::QuoteSeen() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_bQuoteSeen != 0;
}

double CMaintainData::PriceOf(size_t nOffset) const { return F32(m_quote + nOffset); }

// ---- timers ----------------------------------------------------------------

void CMaintainData::OnTimer(DWORD dwTimerID) {
    ByteArray req;
    bool bMinutes;
    enum { kNone, kMinute, kQuote, kUpdate, kSubscribe } kind = kNone;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (m_bQuoteSeen == 0) return;
        req = m_quoteReq;
        bMinutes = m_bMinuteHeld != 0;
        if (dwTimerID == m_dwMinuteTimer)
            kind = kMinute;
        else if (dwTimerID == m_dwQuoteTimer)
            kind = kQuote;
        else if (dwTimerID == m_dwUpdateTimer)
            kind = kUpdate;
        else if (dwTimerID == m_dwSubscribeTimer)
            kind = kSubscribe;
    }
    switch (kind) {
        case kMinute:
            if (bMinutes) UpdateMinutes(false);
            break;
        case kQuote:
            SendQuoteRequest(req.data());
            break;
        case kUpdate:
            SendUpdateRequest();
            break;
        case kSubscribe:
            SendSubscribe(false);
            break;
        case kNone:
            break;
    }
}

// ---- requests --------------------------------------------------------------

void CMaintainData::SendQuoteRequest(const uint8_t* pReq) {
    ISession* pSession = m_pOwner != nullptr ? m_pOwner->MaintainSession() : nullptr;
    if (pSession == nullptr || pReq == nullptr) return;
    zav::roved::IJob* pJob = pSession->CreateJob(kJobRedirect, 0, 5);
    if (pJob == nullptr) return;
    SetProperty(pJob, kReqNo, (DWORD)4650);
    SetProperty(pJob, kBody, reinterpret_cast<const char*>(pReq), (DWORD)kQuoteReqSize);
    SetProperty(pJob, kTarget, (DWORD)(I16(pReq + 2) > 1 ? 1 : 0));
    pSession->SendJob(pJob);
    pJob->Release();
    XLOG(XLOG_INFO, 0, "发送行情更新");
}

void CMaintainData::SendUpdateRequest() {
    ISession* pSession = m_pOwner != nullptr ? m_pOwner->MaintainSession() : nullptr;
    if (pSession == nullptr) return;
    uint8_t req[kUpdateReqSize];
    BuildUpdateRequest(req, m_nMarket, m_strCode.c_str());
    zav::roved::IJob* pJob = pSession->CreateJob(kJobRedirect, 0, 5);
    if (pJob == nullptr) return;
    SetProperty(pJob, kReqNo, (DWORD)4680);
    SetProperty(pJob, kBody, reinterpret_cast<const char*>(req), (DWORD)sizeof(req));
    SetProperty(pJob, kTarget, (DWORD)0);
    pSession->SendJob(pJob);
    pJob->Release();
    XLOG(XLOG_INFO, 0, "发送4680行情更新");
}

void CMaintainData::SendSubscribe(bool bCancel) {
    if (m_nMode != 2) return;
    ISession* pSession = m_pOwner != nullptr ? m_pOwner->MaintainSession() : nullptr;
    if (pSession == nullptr) return;
    char szBody[256];
    if (bCancel)
        snprintf(szBody, sizeof(szBody), "%s", kCancelText);
    else
        snprintf(szBody, sizeof(szBody), kSubscribeFormat, m_nMarket, m_strCode.c_str());
    zav::roved::IJob* pJob = pSession->CreateJob(kJobInetKwL, 0, 5);
    if (pJob == nullptr) return;
    SetProperty(pJob, kName, "FastHQ.Subscribe");
    SetProperty(pJob, kBody, (const char*)szBody, (DWORD)strlen(szBody));
    pSession->SendJob(pJob);
    pJob->Release();
    XLOG(XLOG_INFO, 0, "发送CTAJob_InetKwL订阅协议");
}

void CMaintainData::PostNotice(const char* lpszOper, const char* lpszMessage) {
    if (m_pOwner == nullptr) return;
    HJSONVARIANT hContent = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
    if (hContent == nullptr) return;
    HJSONVARIANT hOper = JsonVariantNewString(lpszOper);
    HJSONVARIANT hCode = JsonVariantNewString(m_strCode.c_str());
    HJSONVARIANT hMarket = JsonVariantNewInt(m_nMarket);
    JsonVariantSetMember(hContent, "OperType", hOper);
    JsonVariantSetMember(hContent, "Code", hCode);
    JsonVariantSetMember(hContent, "SetCode", hMarket);
    JsonVariantRelease(hOper);
    JsonVariantRelease(hCode);
    JsonVariantRelease(hMarket);
    m_pOwner->PostNotice(hContent, lpszMessage);
    JsonVariantRelease(hContent);
}

// ---- the quote ---------------------------------------------------------------

bool CMaintainData::SetHQInfo(const uint8_t* pReq, const uint8_t* pBaseInfo, const uint8_t* pHQInfo,
                              const uint8_t* pAnswer, size_t nLen) {
    if (pBaseInfo == nullptr || pHQInfo == nullptr || !QuoteAnswerValid(pAnswer, nLen)) {
        XLOG(XLOG_WARN, 0, "行情应答长度不符(Stock=%s;Len=%d)", m_strCode.c_str(), (int)nLen);
        return false;
    }
    bool bFirst = false;
    bool bComb;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_quoteAns.assign(pAnswer, pAnswer + nLen);
        memcpy(m_quote, pHQInfo, kQuoteSize);
        if (m_bQuoteSeen == 0) {
            bFirst = true;
            m_bQuoteSeen = 1;
            m_bAmountVolume = pBaseInfo[kBAmountVolume] != 0 ? 1 : 0;
            m_bForeign = m_nMarket > 1 ? 1 : 0;
            KeepRequest(&m_quoteReq, kQuoteReqSize, pReq, kQuoteReqSize);
            if (pReq == nullptr) BuildQuoteRequest(m_quoteReq.data(), m_nMarket, m_strCode.c_str());
            PutU16(m_quoteReq.data() + 26, 257);
            m_quoteReq[31] = 5;
            memcpy(m_base, pBaseInfo, kBaseSize);
            if (pAnswer[0] == 1 && pAnswer[1] == 1)
                memcpy(m_extra, pAnswer + kExtraOffset, kExtraSize);
            m_bNotToday = U32(m_quote + kQDate) != (uint32_t)TodayYYYYMMDD() ? 1 : 0;
        }
        XLOG(XLOG_INFO, 0, "NewHq:[Time:%d:%d,Now:%f,NowVol:%d;CJBS:%d]",
             (int)U32(m_quote + kQDate), (int)U32(m_quote + kQTime), PriceOf(kQPrice),
             (int)U32(m_quote + kQVolume), (int)U32(m_quote + kQTradeCount));
        if (m_bTickHeld == 0) {
            const uint32_t dwVolume = U32(m_quote + kQVolume);
            const uint32_t dwHundredths = U32(m_quote + kQHundredths);
            m_dLastPrice = PriceOf(kQPrice);
            m_dLastVolume = dwVolume;
            if (m_bAmountVolume != 0)
                m_dLastMeasure = dwVolume / 1000.0;
            else
                m_dLastMeasure =
                    dwVolume + (dwHundredths >= 1 && dwHundredths <= 99 ? 0.01 * dwHundredths : 0);
        }
        bComb = m_bCombHeld != 0;
        if (bComb) RefreshCombLocked();
    }
    if (bFirst && m_nMode == 2) SendSubscribe(false);
    if (bComb) PostNotice("CombHQUpdate", "掩码行情数据更新");
    if (pAnswer[5] == 1) PostNotice("HQINFOUpdate", "基本行情数据更新");

    bool bKLine;
    bool bTick = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (m_bTickHeld != 0 && NewTradeLocked()) {
            AppendTickLocked();
            bTick = true;
        }
        bKLine = m_bKLineHeld != 0;
    }
    if (bTick) {
        PostNotice("TickUpdate", "通知分笔数据更新");
        UpdateMinutes(true);
    }
    if (bKLine) UpdateKLine();
    return true;
}

bool CMaintainData::PushData(const uint8_t* pItem, size_t nLen) {
    if (!PushItemValid(pItem, nLen)) {
        XLOG(XLOG_WARN, 0, "推送行情长度不符(Stock=%s;Len=%d)", m_strCode.c_str(), (int)nLen);
        return false;
    }
    ByteArray ans;
    ByteArray req;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (m_bQuoteSeen == 0) return false;
        ans = m_quoteAns;
        req = m_quoteReq;
    }
    if (ans.empty() || ans[0] != 1) return false;
    const int nLevels = QuoteLevels(ans.data());
    const bool bLevels = pItem[kPHasLevels] != 0 && nLevels != 0;
    if (bLevels && nLen < kPLevels + (size_t)nLevels * kLevelSize) {
        XLOG(XLOG_WARN, 0, "推送行情档位不全(Stock=%s;Len=%d;Levels=%d)", m_strCode.c_str(),
             (int)nLen, nLevels);
        return false;
    }
    uint8_t* pQuote = ans.data() + kQuoteOffset;
    memcpy(pQuote + kQPrevClose, pItem + kPPrices, 16);
    memcpy(pQuote + kQPrice, pItem + kPPrice, 4);
    memcpy(pQuote + 32, pItem + kPField63, 4);
    memcpy(pQuote + kQVolume, pItem + kPVolume, 4);
    memcpy(pQuote + kQHundredths, pItem + kPField71, 4);
    memcpy(pQuote + kQAmount, pItem + kPAmount, 4);
    memcpy(pQuote + 74, pItem + kPField79, 4);
    memcpy(pQuote + 66, pItem + kPField83, 4);
    pQuote[kQDirection] = pItem[kPDirection];
    pQuote[53] = pItem[kPField88];
    XLOG(XLOG_INFO, 0, "PushData ItemNum=%d Now=%f,Vol=%d", (int)U32(pItem + kPItemNum),
         (double)F32(pQuote + kQPrice), (int)U32(pQuote + kQVolume));
    if (bLevels) {
        const size_t nBytes = (size_t)nLevels * kLevelSize;
        memcpy(ans.data() + ans.size() - nBytes, pItem + kPLevels, nBytes);
    }
    return SetHQInfo(req.data(), ans.data() + kBaseOffset, pQuote, ans.data(), ans.size());
}

// ---- ticks -------------------------------------------------------------------

bool CMaintainData::NewTradeLocked() {
    const double dPrice = PriceOf(kQPrice);
    const int nAnswered = U16(m_base + kBMarket);
    if (nAnswered == 44) {
        struct tm now = {};
        clib::ClockLocalTime(&now);
        if (now.tm_hour * 60 + now.tm_min > 920) return false;
    }
    if (dPrice < kEpsilon) return false;
    const double dMeasure =
        m_bAmountVolume != 0 ? PriceOf(kQAmount) / 10000.0 : (double)U32(m_quote + kQVolume);
    if (dMeasure - m_dLastMeasure > kEpsilon) return true;
    return std::fabs(dPrice - m_dLastPrice) > kEpsilon && nAnswered < 2;
}

void CMaintainData::AppendTickLocked() {
    const int nCount = I16(m_tickAns.data() + kTickCount);
    if (nCount >= INT16_MAX) return;
    const double dPrice = PriceOf(kQPrice);
    const uint32_t dwVolume = U32(m_quote + kQVolume);
    const uint32_t dwHundredths = U32(m_quote + kQHundredths);
    uint32_t dwSeconds = 0;
    if (m_bForeign == 0) {
        const time_t tServer =
            clib::ClockWallSeconds() + (m_pOwner != nullptr ? m_pOwner->ServerOffset() : 0);
        struct tm server = {};
        localtime_r(&tServer, &server);
        dwSeconds = (uint32_t)((server.tm_hour * 60 + server.tm_min) * 60);
    }
    double dTickVolume = 0;
    double dNewMeasure;
    if (m_bAmountVolume != 0) {
        dNewMeasure = PriceOf(kQAmount) / 10000.0;
        dTickVolume = dNewMeasure - m_dLastMeasure;
    } else if (m_bForeign != 0) {
        dTickVolume = dwVolume - m_dLastMeasure;
        dNewMeasure = dwVolume;
    } else {
        if (dwVolume > m_dLastVolume) dTickVolume = dwVolume - m_dLastVolume;
        dNewMeasure =
            dwVolume + (dwHundredths >= 1 && dwHundredths <= 99 ? 0.01 * dwHundredths : 0);
    }
    m_dLastMeasure = dNewMeasure;
    m_dLastVolume = dwVolume;
    m_dLastPrice = dPrice;

    uint8_t tick[kTickSize];
    PutU32(tick, dwSeconds);
    PutF32(tick + 4, (float)dPrice);
    PutI32(tick + 8, TruncI32(dTickVolume));
    PutI32(tick + 12, 0);
    PutU16(tick + 16, m_bAmountVolume != 0 ? 2 : m_quote[kQDirection]);

    const uint32_t dwDate = U32(m_quote + kQDate);
    XLOG(XLOG_INFO, 0,
         "Tick:[Time:%04d-%02d-%02d %02d:%02d:%02d,Now:%f,NowVol:%d;VolInStock_dif:%d,Flag=%d]",
         (int)(dwDate / 10000), (int)(dwDate / 100 % 100), (int)(dwDate % 100),
         (int)(dwSeconds / 3600), (int)(dwSeconds / 60 % 60), (int)(dwSeconds % 60), dPrice,
         (int)I32(tick + 8), 0, (int)U16(tick + 16));

    // The new tick goes after the last one; a tail block that followed the
    // ticks moves along with everything after it.
    const size_t nAt = kTickHead + (size_t)nCount * kTickSize;
    m_tickAns.insert(m_tickAns.begin() + (ptrdiff_t)nAt, tick, tick + kTickSize);
    PutU16(m_tickAns.data() + kTickCount, (uint16_t)(nCount + 1));
    if (m_tickAns[kTailFlag] != 0) {
        for (const auto& field : {std::pair<size_t, size_t>{56, kQDate},
                                  {60, kQTime},
                                  {72, kQHigh},
                                  {76, kQLow},
                                  {80, kQPrice},
                                  {88, kQVolume},
                                  {92, kQAmount},
                                  {108, kQTurnover},
                                  {112, kQAverage}})
            memcpy(m_tail + field.first, m_quote + field.second, 4);
        memcpy(m_tickAns.data() + nAt + kTickSize, m_tail, kTailSize);
    }
}

// ---- minute chart ------------------------------------------------------------

void CMaintainData::UpdateMinutes(bool bForce) {
    double dPrice;
    double dAverage;
    int nIndex;
    uint32_t dwVolume;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        const int64_t tmNow = (int64_t)clib::ClockWallSeconds();
        if (!bForce && m_tmLastMinute != 0 && tmNow >= m_tmLastMinute && tmNow - m_tmLastMinute < 3)
            return;
        if (m_bMinuteHeld == 0) return;
        const int nCount = I16(m_minuteAns.data() + kMinuteCount);
        if (nCount < 1) return;
        nIndex = CTradeTimeTable::MinuteIndex(m_pSessions, m_bForeign != 0, m_bNotToday != 0,
                                              m_pOwner != nullptr ? m_pOwner->ServerOffset() : 0);
        int nNewCount = nCount;
        if (nIndex > nCount) {
            nNewCount = std::min(nIndex, (int)INT16_MAX);
            const size_t nEnd = kMinuteHead + (size_t)nCount * kMinutePoint;
            // Each new point repeats the last one's data with the next minute
            // number; the tail block and anything after the points move along.
            ByteArray fill((size_t)(nNewCount - nCount) * kMinutePoint);
            const uint8_t* pLast = m_minuteAns.data() + nEnd - kMinutePoint;
            int16_t nMinute = I16(pLast);
            for (size_t at = 0; at < fill.size(); at += kMinutePoint) {
                ++nMinute;
                PutU16(fill.data() + at, (uint16_t)nMinute);
                memcpy(fill.data() + at + 2, pLast + 2, kMinutePoint - 2);
            }
            m_minuteAns.insert(m_minuteAns.begin() + (ptrdiff_t)nEnd, fill.begin(), fill.end());
            PutU16(m_minuteAns.data() + kMinuteCount, (uint16_t)nNewCount);
        }
        uint8_t* pPoints = m_minuteAns.data() + kMinuteHead;
        uint8_t* pLast = pPoints + (size_t)(nNewCount - 1) * kMinutePoint;
        dPrice = PriceOf(kQPrice);
        dAverage = PriceOf(kQAverage);
        PutF32(pLast + 2, (float)dPrice);
        PutF32(pLast + 6, (float)dAverage);
        uint64_t u64Earlier = 0;
        for (int i = 0; i < nNewCount - 1; ++i)
            u64Earlier += U32(pPoints + (size_t)i * kMinutePoint + 10);
        const uint32_t dwTotal = U32(m_quote + kQVolume);
        // Earlier minutes summing past the day's volume leave the last
        // minute at 0 instead of a wrapped count.
        dwVolume = dwTotal > u64Earlier ? (uint32_t)(dwTotal - u64Earlier) : 0;
        PutU32(pLast + 10, dwVolume);
        m_tmLastMinute = tmNow;
    }
    XLOG(XLOG_INFO, 0, "ZST:[Minute:%d,Now:%f,Average:%f;NowVol:%d]", nIndex, dPrice, dAverage,
         (int)dwVolume);
    PostNotice("ZSTUpdate", "通知走势图更新");
}

// ---- K-line and combined quote -------------------------------------------------

void CMaintainData::UpdateKLine() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_bKLineHeld == 0) return;
    const int nCount = I16(m_klineAns.data() + kKLineCount);
    if (nCount < 1) return;
    uint8_t* pBar = m_klineAns.data() + kKLineHead + (size_t)(nCount - 1) * kBarSize;
    float fOpen = F32(m_quote + kQOpen);
    float fHigh = F32(m_quote + kQHigh);
    float fLow = F32(m_quote + kQLow);
    float fClose = F32(m_quote + kQPrice);
    if (fClose >= kEpsilon && fOpen >= kEpsilon && fHigh >= kEpsilon && fLow >= kEpsilon) {
        fHigh = std::max(fHigh, fClose);
        fLow = std::min(fLow, fClose);
    } else {
        float fStandIn = fOpen;
        if (fOpen < kEpsilon) fStandIn = nCount >= 3 ? F32(pBar - kBarSize + 20) : 0.0f;
        if (fOpen < kEpsilon) fOpen = fStandIn;
        if (fHigh < kEpsilon) fHigh = fStandIn;
        if (fLow < kEpsilon) fLow = fStandIn;
        if (fClose < kEpsilon) fClose = fStandIn;
        fHigh = std::max({fHigh, fOpen, fClose});
        fLow = std::min({fLow, fOpen, fClose});
    }
    PutF32(pBar + 8, fOpen);
    PutF32(pBar + 12, fHigh);
    PutF32(pBar + 16, fLow);
    PutF32(pBar + 20, fClose);
    uint32_t dwVolume = U32(m_quote + kQVolume);
    if (m_base[kBUnitFlag] != 0) dwVolume = TruncU32((double)dwVolume * F32(m_base + kBVolumeUnit));
    PutU32(pBar + 28, dwVolume);
}

void CMaintainData::RefreshCombLocked() {
    const uint32_t dwMask = U32(m_combAns.data());
    const bool bIndustry = m_quoteAns.size() > 1 && m_quoteAns[1] == 1;
    size_t nSlot = kCombHead;
    for (int nBit = 0; nBit < 32; ++nBit) {
        if ((dwMask & (1u << nBit)) == 0) continue;
        const uint8_t* pValue = nullptr;
        switch (nBit) {
            case 2:
                pValue = m_quote + kQHigh;
                break;
            case 3:
                pValue = m_quote + kQLow;
                break;
            case 4:
                pValue = m_quote + kQPrice;
                break;
            case 5:
                pValue = m_quote + kQVolume;
                break;
            case 6:
                pValue = m_quote + kQVolumeRatio;
                break;
            case 7:
                pValue = m_quote + kQAmount;
                break;
            case 8:
                pValue = m_quote + kQInside;
                break;
            case 9:
                pValue = m_quote + kQOutside;
                break;
            case 27:
                pValue = m_quote + kQTurnover;
                break;
            case 29:
                pValue = bIndustry ? m_extra + kXIndustryChange : nullptr;
                break;
            default:
                break;
        }
        if (pValue != nullptr && nSlot + 4 <= m_combAns.size())
            memcpy(m_combAns.data() + nSlot, pValue, 4);
        nSlot += 4;
    }
}

// ---- captured answers ------------------------------------------------------------

bool CMaintainData::SetZST(const uint8_t* pReq, size_t nReqLen, const uint8_t* pAnswer,
                           size_t nLen) {
    if (!MinuteAnswerValid(pAnswer, nLen)) {
        XLOG(XLOG_WARN, 0, "走势应答长度不符(Stock=%s;Len=%d)", m_strCode.c_str(), (int)nLen);
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    KeepRequest(&m_minuteReq, kMinuteReqSize, pReq, nReqLen);
    m_minuteAns.assign(pAnswer, pAnswer + nLen);
    m_bMinuteHeld = 1;
    return true;
}

bool CMaintainData::SetTick(const uint8_t* pReq, size_t nReqLen, const uint8_t* pAnswer,
                            size_t nLen) {
    if (!TickAnswerValid(pAnswer, nLen)) {
        XLOG(XLOG_WARN, 0, "分笔应答长度不符(Stock=%s;Len=%d)", m_strCode.c_str(), (int)nLen);
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    KeepRequest(&m_tickReq, kTickReqSize, pReq, nReqLen);
    m_tickAns.assign(pAnswer, pAnswer + nLen);
    m_bTickHeld = 1;
    if (pAnswer[kTailFlag] != 0)
        memcpy(m_tail, pAnswer + kTickHead + (size_t)I16(pAnswer + kTickCount) * kTickSize,
               kTailSize);
    return true;
}

bool CMaintainData::SetFXT(const uint8_t* pReq, size_t nReqLen, const uint8_t* pAnswer,
                           size_t nLen) {
    if (!KLineAnswerValid(pAnswer, nLen)) {
        XLOG(XLOG_WARN, 0, "K线应答长度不符(Stock=%s;Len=%d)", m_strCode.c_str(), (int)nLen);
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    KeepRequest(&m_klineReq, kKLineReqSize, pReq, nReqLen);
    m_klineAns.assign(pAnswer, pAnswer + nLen);
    m_bKLineHeld = 1;
    return true;
}

bool CMaintainData::SetCombHQ(const uint8_t* pReq, size_t nReqLen, const uint8_t* pAnswer,
                              size_t nLen) {
    if (!CombAnswerValid(pAnswer, nLen)) {
        XLOG(XLOG_WARN, 0, "掩码行情应答长度不符(Stock=%s;Len=%d)", m_strCode.c_str(), (int)nLen);
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (pReq != nullptr)
        m_combReq.assign(pReq, pReq + nReqLen);
    else
        m_combReq.clear();
    m_combAns.assign(pAnswer, pAnswer + nLen);
    m_bCombHeld = 1;
    return true;
}

// ---- getters ---------------------------------------------------------------------

size_t CMaintainData::CopyOut(const ByteArray& data, bool bHeld, uint8_t* pBuffer,
                              size_t nCapacity) {
    if (!bHeld) return 0;
    if (pBuffer != nullptr && data.size() <= nCapacity && !data.empty())
        memcpy(pBuffer, data.data(), data.size());
    return data.size();
}

size_t CMaintainData::CopyOut(const ByteArray& data, bool bHeld, ByteArray* pOut) {
    if (pOut == nullptr) return 0;
    if (!bHeld) {
        pOut->clear();
        return 0;
    }
    *pOut = data;
    return data.size();
}

#define MAINTAIN_GETTERS(Name, member, held)                         \
    size_t CMaintainData::Name(uint8_t* pBuffer, size_t nCapacity) { \
        std::lock_guard<std::recursive_mutex> lock(m_lock);          \
        return CopyOut(member, held != 0, pBuffer, nCapacity);       \
    }                                                                \
    size_t CMaintainData::Name(ByteArray* pOut) {                    \
        std::lock_guard<std::recursive_mutex> lock(m_lock);          \
        return CopyOut(member, held != 0, pOut);                     \
    }

MAINTAIN_GETTERS(GetZST, m_minuteAns, m_bMinuteHeld)
MAINTAIN_GETTERS(GetTick, m_tickAns, m_bTickHeld)
MAINTAIN_GETTERS(GetFXT, m_klineAns, m_bKLineHeld)
MAINTAIN_GETTERS(GetHQInfo, m_quoteAns, m_bQuoteSeen)
MAINTAIN_GETTERS(GetCombHQ, m_combAns, m_bCombHeld)

#undef MAINTAIN_GETTERS

}  // namespace mobile
}  // namespace zav
