// The stock page view's requests: one fetcher per data kind, each building
// its record, its cache parameters (page, view id, batch) and its route,
// and handing them to the session bridge without waiting.
#include <clock.h>

#include "custom_setting.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "stock_page_receiver.h"
#include "zav_core_sdk_delegate.h"

namespace quotes {

namespace {
constexpr int16_t kHongKongMarketType = 101;
}  // namespace

RecordSecurity EZavGgMainView::Security() const {
    return {RecordMarket(m_setcode, m_SDKDelegate.GetGgL2Hqflag()), m_zqcode};
}

EZavGgMainView::Route EZavGgMainView::RouteFor(bool levels) const {
    if (levels && m_breed == "ABGG" && m_bLevel2) return {4, 1, 1};
    if (m_SDKDelegate.GetGgL2Hqflag() &&
        m_SDKDelegate.getMarketTypeFromSetCode(int16_t(m_setcode)) == kHongKongMarketType &&
        m_target == 1)
        return {3, 0, 1};
    return {uint32_t(m_target), 0, 0};
}

void EZavGgMainView::Send(uint16_t job, const platform::Data& record, uint64_t viewId,
                          uint64_t batch, bool getCache, const std::optional<std::string>& operType,
                          void (Receiver::*answer)(const platform::Value&, const platform::Value&),
                          const char* name, bool levels, platform::Value param) {
    SessionMgrProtocol* session = m_SDKDelegate.GetSessionMgr();
    if (session == nullptr) return;
    auto cb = std::make_shared<SessionCallParam>(m_receiver, platform::Operation2(answer, name),
                                                 std::move(param));
    const HQCacheReqParam req{m_pageid, viewId, batch};
    const Route r = RouteFor(levels);
    if (operType)
        session->CallRedirectJob(job, r.target, r.bridge, record, req, getCache, *operType,
                                 r.session, cb);
    else
        session->CallRedirectJob(job, r.target, r.bridge, record, req, getCache, r.session, cb);
}

void EZavGgMainView::Message(const char* type) const {
    if (vcdelegate) vcdelegate(platform::Dictionary{{"MSGTYPE", type}});
}

void EZavGgMainView::FetchBaseInfo(bool fromCache, uint64_t batch) {
    Message("RefreshStart");
    if (!fromCache) {
        m_baseSentAt = clib::ClockMonotonicMillis();
        SessionMgrProtocol* session = m_SDKDelegate.GetSessionMgr();
        if (session != nullptr) m_nbatchid = session->GenerateBatchID();
        batch = m_nbatchid;
    }
    Send(kPageQuoteJob, PageQuoteRequest(Security()), kViewBase, batch, fromCache, std::nullopt,
         &Receiver::OnHQBaseRecive, "OnHQBaseRecive:Option:");
}

void EZavGgMainView::FetchBaseInfo1(bool fromCache, uint64_t batch) {
    Message("RefreshStart");
    if (!fromCache) {
        SessionMgrProtocol* session = m_SDKDelegate.GetSessionMgr();
        if (session != nullptr) m_nbatchid = session->GenerateBatchID();
        batch = m_nbatchid;
    }
    Send(kPageQuoteJob, PageQuoteRequest(Security()), kViewBaseFull, batch, fromCache, std::nullopt,
         &Receiver::OnHQBaseRecive1, "OnHQBaseRecive1:Option:");
}

void EZavGgMainView::FetchZstInfo1(uint64_t batch) {
    if (m_ezst) m_ezst->m_bhisflag = false;
    Send(kFiveDayJob, FiveDayRequest(Security()), kViewFiveDay, batch, true, std::nullopt,
         &Receiver::OnHQ5ZstRecive, "OnHQ5ZstRecive:Option:");
}

void EZavGgMainView::FetchZstInfo2(uint64_t batch, bool dynamic) {
    Send(kMinuteJob, MinuteRequest(Security()), kViewMinute, dynamic ? 0 : batch, !dynamic,
         std::string(dynamic ? "ZSTUpdate" : ""), &Receiver::OnHQZstRecive,
         "OnHQZstRecive:Option:");
}

void EZavGgMainView::FetchZstInfo() {
    m_nlastzsttick = int64_t(clib::ClockWallSeconds());
    if (m_ezst && m_ezst->m_bduorzst) {
        m_ezst->m_bhisflag = false;
        Send(kFiveDayJob, FiveDayRequest(Security()), kViewFiveDay, m_nbatchid, false, std::nullopt,
             &Receiver::OnHQ5ZstRecive, "OnHQ5ZstRecive:Option:");
        return;
    }
    Send(kMinuteJob, MinuteRequest(Security()), kViewMinute, m_nbatchid, false, std::nullopt,
         &Receiver::OnHQZstRecive, "OnHQZstRecive:Option:");
}

void EZavGgMainView::FetchMmpInfo(bool fromCache, uint64_t batch) {
    const uint8_t levels = m_breed == "ABGG" && m_bLevel2 ? 10 : 5;
    Send(kLevelsJob, LevelsRequest(Security(), levels), kViewLevels, fromCache ? batch : m_nbatchid,
         fromCache, std::nullopt, &Receiver::OnHQMmpRecive, "OnHQMmpRecive:Option:", true);
}

void EZavGgMainView::FetchTickInfo(bool fromCache, uint64_t batch) {
    Send(kTicksJob, TicksRequest(Security(), 10), kViewTicks, fromCache ? batch : m_nbatchid,
         fromCache, std::nullopt, &Receiver::OnHQTickRecive, "OnHQTickRecive:Option:");
}

void EZavGgMainView::FetchTickInfo2(bool fromCache, uint64_t batch, bool dynamic) {
    const uint64_t b = fromCache ? (dynamic ? 0 : batch) : m_nbatchid;
    Send(kTicksJob, TicksRequest(Security(), 20), kViewTicks20, b, fromCache && !dynamic,
         std::string(dynamic ? "TickUpdate" : ""), &Receiver::OnHQTickRecive,
         "OnHQTickRecive2:Option:");
}

void EZavGgMainView::FetchTickInfo3(bool fromCache, uint64_t batch, bool dynamic) {
    Send(kTicksJob, TicksRequest(Security(), 10), kViewTickTab, fromCache ? batch : m_nbatchid,
         fromCache && !dynamic, std::string(dynamic ? "TickUpdate" : ""),
         &Receiver::OnHQTickRecive3, "OnHQTickRecive3:Option:");
}

void EZavGgMainView::FetchFxtInfo(bool fromCache, uint64_t batch) {
    if (!m_efxt) return;
    KLineRequestFields f;
    f.periodIndex = m_efxt->periodIndex;
    // Every read of the page's chart asks for the newest bars: a first load
    // takes them all, a refresh the newest one. Counted back from the bars
    // held, a refresh would bring an old bar to put in the newest's place.
    f.start = 0;
    f.count = uint16_t(m_efxt->m_PerReadNum);
    f.adjustment = uint16_t(m_efxt->fqFlag);
    // What was asked travels with the request: an answer for another period,
    // adjustment or security than the chart's by the time it arrives is not
    // the chart's to take.
    platform::Dictionary asked{{"PERIOD", int64_t(f.periodIndex)},
                               {"FQ", int64_t(f.adjustment)},
                               {"ZQCODE", m_zqcode},
                               {"ZQSETCODE", int64_t(m_setcode)}};
    Send(kKLineJob, KLineRequest(Security(), f), kViewKLine, fromCache ? batch : m_nbatchid,
         fromCache, std::nullopt, &Receiver::OnHQFxtRecive, "OnHQFxtRecive:Option:", false,
         platform::Value(std::move(asked)));
    // A day request keeps the adjustment chosen for the next pages.
    const auto settings = m_SDKDelegate.GetCustomSetting();
    if (settings && m_efxt->periodIndex == 4 && settings->nfqflag != m_efxt->fqFlag) {
        settings->nfqflag = m_efxt->fqFlag;
        settings->flush();
    }
}

void EZavGgMainView::FetchXxdlInfo(int32_t typeId) {
    SessionMgrProtocol* session = m_SDKDelegate.GetSessionMgr();
    if (session == nullptr) return;
    auto cb = std::make_shared<SessionCallParam>(
        m_receiver, platform::Operation2(&Receiver::OnHQXxdlRecive, "OnHQXxdlRecive:Option:"));
    session->CallRedirectJob(kInfoListJob, 0, 0,
                             InfoListRequest({int16_t(m_setcode), m_zqcode}, typeId), 0, cb);
}

void EZavGgMainView::OnCacheNotice(uint64_t viewId, uint64_t batch) {
    switch (viewId) {
        case kViewBase:
            FetchBaseInfo(true, batch);
            break;
        case kViewBaseFull:
            FetchBaseInfo1(true, batch);
            break;
        case kViewFiveDay:
            FetchZstInfo1(batch);
            break;
        case kViewMinute:
            FetchZstInfo2(batch, false);
            break;
        case kViewLevels:
            FetchMmpInfo(true, batch);
            break;
        case kViewTicks:
            FetchTickInfo(true, batch);
            break;
        case kViewTicks20:
            FetchTickInfo2(true, batch, false);
            break;
        case kViewTickTab:
            FetchTickInfo3(true, batch, false);
            break;
        case kViewKLine:
            FetchFxtInfo(true, batch);
            break;
        default:
            break;
    }
}

bool EZavGgMainView::IsNeedRefreshKLine() const {
    return m_efxt && m_efxt->periodIndex == 4 && m_efxt->alpha() == 1.0;
}

}  // namespace quotes
