// The stock page view's answer operations: each checks its answer, reads
// the record into the snapshot, the charts' points and bars or the panels'
// lists, keeps the page's last-answer flags and starts the follow-up
// request where there is one. Error, empty and cut answers change nothing
// shown.
#include <clock.h>

#include "stock_page_view.h"
#include "zav_core_sdk_delegate.h"

namespace quotes {

namespace {

const platform::Data* AnswerBytes(const platform::Dictionary& answer) {
    const platform::Value& data = answer["KEY_DATA"];
    if (!data.IsData() || data.Bytes().empty()) return nullptr;
    return &data.Bytes();
}

bool Failed(const platform::Dictionary& answer) {
    return answer.Empty() || answer["ERR_CODE"].IntValue() != 0;
}

// A fresh snapshot for a chart, named after the page's security.
charts::EZavSinHqInfo ChartSnapshot(charts::EZavSinHqInfo read, int32_t setcode,
                                    const std::string& code,
                                    const std::optional<std::string>& name) {
    read.setcode = setcode;
    read.gpcode = code;
    read.gpname = name;
    return read;
}

}  // namespace

bool EZavGgMainView::IsIndex() const { return m_breed == "JYSZS" || m_breed == "BKZS"; }

bool EZavGgMainView::IsHongKongStock() const { return m_breed == "HKGG" || m_breed == "HKQZ"; }

void EZavGgMainView::OnHQBaseRecive(const platform::Dictionary& answer) {
    m_baseSentAt = 0;
    // A page that is not shown does not take the header's answers.
    if (alpha() == 0.0) return;
    BaseAnswer(answer, false);
}

void EZavGgMainView::OnHQBaseRecive1(const platform::Dictionary& answer) {
    BaseAnswer(answer, true);
}

void EZavGgMainView::BaseAnswer(const platform::Dictionary& answer, bool full) {
    Message("RefreshStop");
    if (Failed(answer)) {
        if (!m_btickflag) m_nlasttick = 0;
        return;
    }
    const platform::Data* bytes = AnswerBytes(answer);
    if (bytes == nullptr) {
        if (!m_btickflag) m_nlasttick = 0;
    } else {
        // A cut answer is treated as a failed one: it shows nothing new.
        const auto read = ReadPageQuote(*bytes, m_sinHqInfo);
        if (!read) {
            if (!m_btickflag) m_nlasttick = 0;
            return;
        }
        if (read->count >= 1) m_btickflag = true;
    }
    m_sinHqInfo.zsflag = IsIndex() ? 1 : 0;
    FindName(bytes);
    m_sinHqInfo.setcode = m_setcode;
    ShowHeader();
    if (bytes != nullptr) {
        // The chart shown follows the fresh quote: in full after the tool
        // bar's refresh, within its own time limits otherwise.
        RefreshChart(full);
    }
    if (full) Message("RERESHOVER");
}

void EZavGgMainView::RefreshChart(bool full) {
    if (m_efxt && m_efxt->alpha() == 1.0) {
        FetchFxtInfo(false, 0);
        return;
    }
    // The refresh path asks for the minutes again only a minute after the
    // last request; the bid/ask panel beside the chart on every refresh.
    if (full || int64_t(clib::ClockWallSeconds()) - m_nlastzsttick > 59) FetchZstInfo();
    FetchMmpInfo(false, 0);
}

void EZavGgMainView::OnHQZstRecive(const platform::Dictionary& answer) {
    if (Failed(answer)) {
        if (!m_blastzsttick) m_nlastzsttick = 0;
        return;
    }
    const platform::Data* bytes = AnswerBytes(answer);
    if (bytes == nullptr) return;
    auto read = ReadMinuteAnswer(*bytes);
    if (!read) return;
    m_blastzsttick = true;
    charts::EZavSinHqInfo info;
    if (read->attached) info = ChartSnapshot(std::move(read->info), m_setcode, m_zqcode, m_zqname);
    if (m_ezst) m_ezst->showMinute(std::move(read->points), info);
}

void EZavGgMainView::OnHQ5ZstRecive(const platform::Dictionary& answer) {
    const platform::Data* bytes = answer.Empty() ? nullptr : AnswerBytes(answer);
    if (bytes == nullptr) {
        if (!m_blastzsttick) m_nlastzsttick = 0;
        return;
    }
    auto read = ReadFiveDayAnswer(*bytes);
    if (!read) return;
    m_blastzsttick = true;
    charts::EZavSinHqInfo info;
    if (read->attached) info = ChartSnapshot(std::move(read->info), m_setcode, m_zqcode, m_zqname);
    if (m_ezst) m_ezst->show5Minute(read->points, read->header, info);
}

void EZavGgMainView::OnHQMmpRecive(const platform::Dictionary& answer) {
    if (Failed(answer)) return;
    const platform::Data* bytes = AnswerBytes(answer);
    if (bytes == nullptr) return;
    // A Hong Kong stock without level-2 quotes shows its best level only.
    const size_t wanted = IsHongKongStock() && !m_bLevel2 ? 1 : SIZE_MAX;
    auto read = ReadLevelsAnswer(*bytes, wanted);
    if (!read) return;
    m_sinHqInfo.zsflag = IsIndex() ? 1 : 0;
    m_levelDecimals = read->decimals;
    // An index has no order book: its panel keeps only the decimals.
    if (IsIndex())
        m_levels.clear();
    else
        m_levels = std::move(read->levels);
    ShowPanels(true);
    FetchTickInfo(false, 0);
}

void EZavGgMainView::OnHQTickRecive(const platform::Dictionary& answer, int panel) {
    if (Failed(answer)) return;
    const platform::Data* bytes = AnswerBytes(answer);
    if (bytes == nullptr) return;
    const bool hk = m_SDKDelegate.getMarketTypeFromSetCode(int16_t(m_setcode)) == 101;
    auto read = ReadTicksAnswer(*bytes, hk);
    if (!read) return;
    (panel == 3 ? m_ticks3 : m_ticks2) = std::move(*read);
    // The side panel's own tick request (its "明细" tab) shows at once too.
    ShowPanels(false, panel == 3 ? &m_ticks3 : &m_ticks2);
}

void EZavGgMainView::OnHQFxtRecive(const platform::Dictionary& answer,
                                   const platform::Value& asked) {
    // Bars of another period, adjustment or security than the chart shows
    // now (asked before a tab change) would be merged into its series.
    const platform::Dictionary& a = asked.Dict();
    if (!m_efxt || a["PERIOD"].IntValue() != m_efxt->periodIndex ||
        a["FQ"].IntValue() != m_efxt->fqFlag || a["ZQCODE"].StringValue() != m_zqcode ||
        a["ZQSETCODE"].IntValue() != m_setcode)
        return;
    if (Failed(answer)) {
        if (!m_blastfxttick) m_nlastfxttick = 0;
        return;
    }
    const platform::Data* bytes = AnswerBytes(answer);
    if (bytes == nullptr) {
        if (m_blastfxttick) m_nlastfxttick = 0;
        return;
    }
    auto read = ReadKLineAnswer(*bytes, m_setcode);
    if (!read) return;
    m_blastfxttick = true;
    charts::EZavSinHqInfo info;
    if (read->attached) info = ChartSnapshot(std::move(read->info), m_setcode, m_zqcode, m_zqname);
    if (m_efxt) m_efxt->showAnalyse(std::move(read->bars), info);
}

void EZavGgMainView::OnHQXxdlRecive(const platform::Dictionary& answer) {
    if (answer["ERR_CODE"].IntValue() != 0) return;
    const platform::Data* bytes = AnswerBytes(answer);
    std::optional<std::vector<XxdlInfo>> read;
    if (bytes != nullptr) {
        read = ReadInfoListAnswer(*bytes);
        if (!read) return;  // cut short: the list keeps what it shows
    }
    if (read && !read->empty()) {
        m_infos = std::move(*read);
        m_height2 = double(m_infos.size()) * m_infoRowHeight;
    } else {
        m_infos.clear();
        m_height2 = 44;
    }
    if (m_xxdltable) {
        m_xxdltable->setXxdlInfoArray(
            m_infos.empty() ? std::nullopt : std::optional<std::vector<XxdlInfo>>(m_infos));
        m_xxdltable->reloadData();
    }
    if (m_TVContainer) m_TVContainer->reloadData();
}

}  // namespace quotes
