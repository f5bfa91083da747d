// The stock page controller's requests for its full-screen charts: minute
// and five-day data, bid/ask levels and K-line bars, each with its cache
// parameters (page id, view id, batch) and its route, and the parameter
// that comes back with its answer.
#include <clock.h>

#include "custom_setting.h"
#include "session_mgr_protocol.h"
#include "stock_page_controller.h"
#include "stock_page_controller_receiver.h"
#include "zav_core_sdk_delegate.h"

namespace quotes {

namespace {

constexpr int16_t kChartHongKongMarketType = 101;
// The K-line period index that reads 45 base bars per bar.
constexpr int32_t kLongPeriod = 9;

enum ChartAnswer { kMinute, kFiveDay, kLevels, kKLine };

}  // namespace

uint64_t EZavGgMainViewController::NewBatch() {
    SessionMgrProtocol* session = m_SDKDelegate.GetSessionMgr();
    return session != nullptr ? session->GenerateBatchID() : 0;
}

void EZavGgMainViewController::Send(uint16_t job, const platform::Data& record,
                                    const platform::Dictionary& secu, bool level2Route,
                                    uint64_t viewId, uint64_t batch, bool getCache,
                                    const std::optional<std::string>& operType, int answer,
                                    platform::Value param) {
    SessionMgrProtocol* session = m_SDKDelegate.GetSessionMgr();
    if (session == nullptr) return;
    using Op = void (Receiver::*)(const platform::Value&, const platform::Value&);
    static const struct {
        Op op;
        const char* name;
    } answers[] = {{&Receiver::OnMinute, "OnHQZstRecive:Option:"},
                   {&Receiver::OnFiveDay, "OnHQ5ZstRecive:Option:"},
                   {&Receiver::OnLevels, "OnHQMmpRecivex:Option:"},
                   {&Receiver::OnKLine, "OnHQFxtRecive:Option:"}};
    auto cb = std::make_shared<SessionCallParam>(
        std::static_pointer_cast<platform::Object>(m_receiver),
        platform::Operation2(answers[answer].op, answers[answer].name), std::move(param));
    uint32_t target = uint32_t(secu["TARGET"].IntValue());
    int sessionType = 0;
    const bool level2 = m_SDKDelegate.GetGgL2Hqflag();
    const int16_t market = RecordMarket(int32_t(secu["ZQSETCODE"].IntValue()), level2);
    if (level2Route && level2 && target == 1 &&
        m_SDKDelegate.getMarketTypeFromSetCode(market) == kChartHongKongMarketType) {
        target = 3;
        sessionType = 1;
    }
    const HQCacheReqParam req{m_ggview ? m_ggview->m_pageid : PageId(), viewId, batch};
    if (operType)
        session->CallRedirectJob(job, target, 0, record, req, getCache, *operType, sessionType, cb);
    else
        session->CallRedirectJob(job, target, 0, record, req, getCache, sessionType, cb);
}

namespace {

RecordSecurity ChartRecordSecurity(const platform::Dictionary& secu, bool level2) {
    return {RecordMarket(int32_t(secu["ZQSETCODE"].IntValue()), level2),
            secu["ZQCODE"].StringValue()};
}

}  // namespace

void EZavGgMainViewController::FetchZstInfo(uint64_t date, const platform::Dictionary& secu) {
    m_nlastzsttick = int64_t(clib::ClockWallSeconds());
    m_zstSentAt = clib::ClockMonotonicMillis();
    m_ezst->m_bhisflag = date != 0;
    const RecordSecurity s = ChartRecordSecurity(secu, m_SDKDelegate.GetGgL2Hqflag());
    if (m_ezst->m_bduorzst) {
        m_ezst->m_bhisflag = false;
        Send(kFiveDayJob, FiveDayRequest(s), secu, false, kViewFiveDay, NewBatch(), false,
             std::nullopt, kFiveDay, platform::Value(secu));
        if (m_ezst->m_bhavemmpflag) FetchMmpInfo(secu);
        return;
    }
    platform::Dictionary param = secu;
    param.Set("CUSTOM_DATE", int64_t(date));
    Send(kMinuteJob, MinuteRequest(s, uint32_t(date)), secu, true,
         date == 0 ? kViewMinute : kViewHisMinute, NewBatch(), false, std::nullopt, kMinute,
         platform::Value(std::move(param)));
    if (date == 0 && m_ezst->m_bhavemmpflag) FetchMmpInfo(secu);
}

void EZavGgMainViewController::FetchZstInfo1(uint64_t batch) {
    if (!m_ezst->m_bduorzst) return;
    const platform::Dictionary& secu = m_cur_fxzst_secu;
    Send(kFiveDayJob, FiveDayRequest(ChartRecordSecurity(secu, m_SDKDelegate.GetGgL2Hqflag())),
         secu, false, kViewFiveDay, batch, true, std::nullopt, kFiveDay, platform::Value(secu));
}

void EZavGgMainViewController::FetchZstInfo2(uint64_t batch, bool dynamic) {
    if (m_ezst->m_bduorzst) return;
    const platform::Dictionary& secu = m_cur_fxzst_secu;
    platform::Dictionary param = secu;
    param.Set("CUSTOM_DATE", int64_t(0));
    Send(kMinuteJob, MinuteRequest(ChartRecordSecurity(secu, m_SDKDelegate.GetGgL2Hqflag())), secu,
         true, kViewMinute, dynamic ? 0 : batch, !dynamic, std::string(dynamic ? "ZSTUpdate" : ""),
         kMinute, platform::Value(std::move(param)));
}

void EZavGgMainViewController::FetchMmpInfo(const platform::Dictionary& secu) {
    m_mmpSentAt = clib::ClockMonotonicMillis();
    Send(kLevelsJob, LevelsRequest(ChartRecordSecurity(secu, m_SDKDelegate.GetGgL2Hqflag()), 5),
         secu, true, kViewLevels, NewBatch(), false, std::nullopt, kLevels, platform::Value());
}

void EZavGgMainViewController::FetchMmpInfo1(uint64_t batch) {
    const platform::Dictionary& secu = m_cur_fxzst_secu;
    Send(kLevelsJob, LevelsRequest(ChartRecordSecurity(secu, m_SDKDelegate.GetGgL2Hqflag()), 5),
         secu, true, kViewLevels, batch, true, std::nullopt, kLevels, platform::Value());
}

namespace {

KLineRequestFields ChartKLineFields(const charts::EZavFxtView& chart) {
    KLineRequestFields f;
    f.periodIndex = chart.periodIndex;
    f.longPeriod = kLongPeriod;
    f.start = 0;
    // A live chart that holds no bars yet reads five windows at once.
    const bool first = chart.calc().m_bdynaMode && chart.calc().m_ReadNum == 0;
    f.count = uint16_t(first ? chart.m_PerReadNum * 5 : chart.m_PerReadNum);
    f.adjustment = uint16_t(chart.fqFlag);
    return f;
}

}  // namespace

void EZavGgMainViewController::FetchFxtInfo(const platform::Dictionary& secu, int32_t periodIndex) {
    m_efxt->periodIndex = periodIndex;
    if (secu["ZQCODE"].StringValue().empty()) return;
    m_fxtSentAt = clib::ClockMonotonicMillis();
    platform::Dictionary param{{"PERIOD", std::to_string(periodIndex)}, {"SECU", m_cur_fxzst_secu}};
    Send(kKLineJob,
         KLineRequest(ChartRecordSecurity(secu, m_SDKDelegate.GetGgL2Hqflag()),
                      ChartKLineFields(*m_efxt)),
         secu, true, kViewKLine, NewBatch(), false, std::nullopt, kKLine,
         platform::Value(std::move(param)));
    // A day chart's adjustment becomes the saved one, and the page's own
    // K-line chart takes it.
    const auto settings = m_SDKDelegate.GetCustomSetting();
    if (settings && m_efxt->periodIndex == 4 && m_efxt->fqFlag != settings->nfqflag) {
        settings->nfqflag = m_efxt->fqFlag;
        settings->flush();
        m_bsyncflag = true;
        if (m_ggview) m_ggview->fxt()->setfqFlagx(settings->nfqflag);
    }
}

void EZavGgMainViewController::FetchFxtInfo1(uint64_t batch) {
    const platform::Dictionary& secu = m_cur_fxzst_secu;
    if (secu["ZQCODE"].StringValue().empty()) return;
    const bool level2 = m_SDKDelegate.GetGgL2Hqflag();
    const bool level2Route =
        level2 && secu["TARGET"].IntValue() == 1 &&
        m_SDKDelegate.getMarketTypeFromSetCode(RecordMarket(int32_t(secu["ZQSETCODE"].IntValue()),
                                                            level2)) == kChartHongKongMarketType;
    platform::Dictionary param{{"PERIOD", std::to_string(m_efxt->periodIndex)}, {"SECU", secu}};
    Send(kKLineJob, KLineRequest(ChartRecordSecurity(secu, level2), ChartKLineFields(*m_efxt)),
         secu, true, kViewKLine, batch, level2Route, std::nullopt, kKLine,
         platform::Value(std::move(param)));
}

}  // namespace quotes
