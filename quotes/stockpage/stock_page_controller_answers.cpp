// The stock page controller's answers (minute, five-day, bid/ask and
// K-line data for the full-screen charts) and the session bridge's cache
// notices for the page: a refreshed view's data is asked for again from
// the cache, a pushed tick or minute change re-requests what shows it.
#include "stock_page_controller.h"

#include "stock_page_controller_receiver.h"
#include "zav_core_sdk_delegate.h"

namespace quotes {

namespace {

const platform::Data* ChartAnswerBytes(const platform::Dictionary& answer) {
    const platform::Value& data = answer["KEY_DATA"];
    if (!data.IsData() || data.Bytes().empty()) return nullptr;
    return &data.Bytes();
}

bool ChartAnswerUsable(const platform::Dictionary& answer) {
    return !answer.Empty() && answer["ERR_CODE"].IntValue() == 0 && ChartAnswerBytes(answer);
}

// The snapshot is named after the request's security, not the answer.
charts::EZavSinHqInfo NamedSnapshot(charts::EZavSinHqInfo info, const platform::Dictionary& secu) {
    info.setcode = int32_t(secu["ZQSETCODE"].IntValue());
    info.gpcode = secu["ZQCODE"].StringValue();
    if (const platform::Value* name = secu.Find("ZQNAME")) info.gpname = name->StringValue();
    return info;
}

bool SameSecurity(const platform::Dictionary& a, const platform::Dictionary& b) {
    return a["ZQCODE"].StringValue() == b["ZQCODE"].StringValue() &&
           a["ZQSETCODE"].IntValue() == b["ZQSETCODE"].IntValue();
}

}  // namespace

bool EZavGgMainViewController::ShowsSecurity(const platform::Value& secu) const {
    return !m_cur_fxzst_secu.Empty() && secu.IsDictionary() &&
           SameSecurity(secu.Dict(), m_cur_fxzst_secu);
}

void EZavGgMainViewController::OnHQZstRecive(const platform::Dictionary& answer,
                                             const platform::Value& param) {
    stopAnimate();
    m_zstSentAt = 0;
    if (!ChartAnswerUsable(answer)) {
        if (!m_blastzsttick) m_nlastzsttick = 0;
        return;
    }
    // An answer for a security the charts no longer show is dropped.
    if (!ShowsSecurity(param)) return;
    auto read = ReadMinuteAnswer(*ChartAnswerBytes(answer));
    if (!read) return;
    m_blastzsttick = true;
    charts::EZavSinHqInfo info;
    if (read->attached) info = NamedSnapshot(std::move(read->info), param.Dict());
    const int64_t date = param.Dict()["CUSTOM_DATE"].IntValue();
    if (date == 0)
        m_ezst->showMinute(std::move(read->points), info);
    else
        m_ezst->showHisMinute(std::move(read->points), info, int32_t(date));
}

void EZavGgMainViewController::OnHQ5ZstRecive(const platform::Dictionary& answer,
                                              const platform::Value& param) {
    stopAnimate();
    m_zstSentAt = 0;
    const platform::Data* bytes = answer.Empty() ? nullptr : ChartAnswerBytes(answer);
    if (bytes == nullptr) {
        if (!m_blastzsttick) m_nlastzsttick = 0;
        return;
    }
    if (!ShowsSecurity(param)) return;
    auto read = ReadFiveDayAnswer(*bytes);
    if (!read) return;
    m_blastzsttick = true;
    charts::EZavSinHqInfo info;
    if (read->attached) info = NamedSnapshot(std::move(read->info), param.Dict());
    m_ezst->show5Minute(read->points, read->header, info);
}

void EZavGgMainViewController::OnHQMmpRecivex(const platform::Dictionary& answer) {
    m_mmpSentAt = 0;
    if (answer["ERR_CODE"].IntValue() != 0 || ChartAnswerBytes(answer) == nullptr) return;
    if (m_cur_fxzst_secu.Empty()) return;
    // A Hong Kong stock without level-2 quotes shows its best level only.
    const std::string breed =
        m_SDKDelegate.GetBreedTypeStr(int16_t(m_cur_fxzst_secu["ZQSETCODE"].IntValue()),
                                      m_cur_fxzst_secu["ZQCODE"].StringValue());
    const bool one = (breed == "HKGG" || breed == "HKQZ") && !m_SDKDelegate.GetGgL2Hqflag();
    auto read = ReadLevelsAnswer(*ChartAnswerBytes(answer), one ? 1 : SIZE_MAX);
    if (!read) return;
    m_levels = std::move(read->levels);
    m_levelDecimals = read->decimals;
}

void EZavGgMainViewController::OnHQFxtRecive(const platform::Dictionary& answer,
                                             const platform::Value& param) {
    stopAnimate();
    m_fxtSentAt = 0;
    if (!ChartAnswerUsable(answer)) return;
    const platform::Dictionary& p = param.Dict();
    if (!ShowsSecurity(p["SECU"])) return;
    const platform::Dictionary& secu = p["SECU"].Dict();
    auto read = ReadKLineAnswer(*ChartAnswerBytes(answer), int32_t(secu["ZQSETCODE"].IntValue()));
    if (!read) return;
    charts::EZavSinHqInfo info;
    if (read->attached) {
        info = NamedSnapshot(std::move(read->info), secu);
        if (m_ggview) info.ActiveCapital = m_ggview->m_sinHqInfo.ActiveCapital;
    }
    m_efxt->theOffset = int32_t(read->offset);
    // An answer for an earlier period is not shown.
    if (p["PERIOD"].IntValue() != m_efxt->periodIndex) return;
    m_efxt->showAnalyse(std::move(read->bars), info);
}

void EZavGgMainViewController::OnHQFxtRecive1(const platform::Dictionary& answer,
                                              const platform::Value& param) {
    stopAnimate();
    const platform::Dictionary& p = param.Dict();
    if (!ChartAnswerUsable(answer) || !ShowsSecurity(p["SECU"])) {
        m_efxt->olderBarsFailed();
        return;
    }
    auto read = ReadKLineAnswer(*ChartAnswerBytes(answer),
                                int32_t(p["SECU"].Dict()["ZQSETCODE"].IntValue()));
    if (!read) {
        m_efxt->olderBarsFailed();
        return;
    }
    m_efxt->theOffset = int32_t(read->offset);
    if (read->bars.empty() || p["PERIOD"].IntValue() != m_efxt->periodIndex) {
        m_efxt->olderBarsFailed();
        return;
    }
    charts::FxtOlderBarsRequest request;
    request.readNum = int32_t(p["READNUM"].IntValue());
    request.periodIndex = int32_t(p["PERIOD"].IntValue());
    request.fqFlag = int32_t(p["FQ"].IntValue());
    request.series = uint64_t(p["SERIES"].IntValue());
    request.count = int32_t(p["COUNT"].IntValue());
    request.appended = p["APPENDED"].IntValue();
    m_efxt->updateKLine2(std::move(read->bars), request);
}

// ---- Cache notices ----

void EZavGgMainViewController::OnHQViewRefresh(uint64_t viewId, uint64_t batch) {
    if (viewId >= 1 && viewId <= 9) {
        if (m_ggview) m_ggview->OnCacheNotice(viewId, batch);
        return;
    }
    switch (viewId) {
        case kViewFiveDay:
            FetchZstInfo1(batch);
            break;
        case kViewMinute:
            FetchZstInfo2(batch, false);
            break;
        case kViewLevels:
            FetchMmpInfo1(batch);
            break;
        case kViewKLine:
            FetchFxtInfo1(batch);
            break;
        default:  // a history day is never refreshed
            break;
    }
}

void EZavGgMainViewController::OnTickUpdate(const std::string& code, int64_t market) {
    if (!m_subscribed || code != m_subscribedCode || market != m_subscribedMarket) return;
    if (m_ezst->alpha() == 1.0 || m_efxt->alpha() == 1.0 || !m_ggview) return;
    // The page's tick lists are refreshed by its own cycle; a pushed change
    // brings the newest twenty at once.
    if (!m_ggview->m_ticks2.empty()) m_ggview->FetchTickInfo2(false, 0, true);
}

void EZavGgMainViewController::OnZSTUpdate(const std::string& code, int64_t market) {
    if (!m_subscribed || code != m_subscribedCode || market != m_subscribedMarket) return;
    if (m_efxt->alpha() == 1.0) return;
    if (m_ezst->alpha() == 1.0) {
        if (!m_ezst->m_bduorzst && !m_ezst->m_bhisflag) FetchZstInfo2(0, true);
        return;
    }
    if (m_ggview && m_ggview->zst()->alpha() == 1.0 && !m_ggview->zst()->m_bduorzst)
        m_ggview->FetchZstInfo2(0, true);
}

}  // namespace quotes
