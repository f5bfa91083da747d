// The K-line chart's data entry: full loads and refreshes from the page,
// older bars put in front, the recompute-and-redraw entries and the
// requests for older bars.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "clock/clock.h"
#include "data_fxt_draw_view.h"
#include "ezav_fxt_view.h"
#include "fxt_paths.h"
#include "ui/text.h"

namespace charts {

namespace {

// The volume unit of the volume pane for the largest volume of a series.
float VolumeUnit(float largest) {
    if (largest >= 100000000.0f) return 10000;
    if (largest >= 10000000.0f) return 1000;
    if (largest >= 1000000.0f) return 100;
    if (largest >= 100000.0f) return 10;
    return 1;
}

bool SameBarTime(const Analyse_Unit& a, const Analyse_Unit& b) {
    return a.date == b.date && a.time == b.time;
}

bool LaterBar(const Analyse_Unit& a, const Analyse_Unit& b) {
    return a.date > b.date || (a.date == b.date && a.time > b.time);
}

}  // namespace

float EZavFxtView::ScaleWidth(float volume, float price) const {
    char text[64];
    const float scaled = volume / fVolUnit;
    if (scaled > price) {
        std::snprintf(text, sizeof text, "%.0f", double(scaled));
    } else {
        const int decimals =
            m_currInfo && m_currInfo->zsflag ? 0 : (m_currInfo ? m_currInfo->xsflag : 2);
        std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 6), double(price));
    }
    const double font = ChartScreen::Is736Phone() ? 12 : 11;
    const float width = float(ui::MeasureText(text, ui::Font::SystemFont(font)).width) + 5.0f;
    return std::max(ChartScreen::IsPad() ? 60.0f : 35.0f, width);
}

void EZavFxtView::showAnalyse(std::vector<Analyse_Unit> bars, const EZavSinHqInfo& info) {
    KLineCalc& c = m_calc;
    const int64_t now = clib::ClockWallSeconds();
    // A finger on the chart holds every answer back; a refresh is taken at
    // most once in 30 seconds after the last one, the last older-bars
    // insertion or the last touch move.
    if (m_btouching) {
        m_nlastreftime = now;
        return;
    }
    if (c.cursor != 0) {
        if (now - m_nlastreftime <= 29 && c.m_ReadNum != 0) return;
        m_nlastreftime = now;
        c.cursor = 0;
    }
    m_currInfo = std::make_unique<EZavSinHqInfo>(info.deepCopy());
    float highest = m_currInfo->nowP, largest = 0;
    for (const Analyse_Unit& b : bars) {
        highest = std::max(highest, b.closep);
        largest = std::max(largest, float(b.volumn));
    }
    fVolUnit = VolumeUnit(largest);
    ProcessGnBtn();
    const float right = ScaleWidth(largest, highest);
    if (m_bzsmode) m_drawView->bfillklinemode = false;
    if (IsDynamicLayout()) {
        m_bhaszbbut = m_bhasfqbut = m_bhaszstbut = m_bhasperiodbut = m_bhashisbut = false;
        for (auto* control : {&closeButton, &paddview, &psubview})
            if (*control) (*control)->setAlpha(1.0);
    } else if (right != m_nrightblank) {
        m_nrightblank = right;
        c.drawWidth = viewWidth - right - m_nleftblank - 4;
        setShowStyle(m_nShowStyle);
    }
    ProcessGnBtn();
    oriAmount = m_currInfo->amount;
    oriVol = float(m_currInfo->volume);
    ShowCross(false);

    const bool tookBars = !bars.empty();
    if (tookBars) {
        if (c.m_ReadNum != 0 && !c.m_AnalyseData.empty()) {
            // A refresh brings the newest bars again. The held newest bar
            // takes the answer's values for it: its final ones when its
            // period has closed since (the answer then also holds the bar
            // that opened after it). Bars newer than it are added after it.
            const Analyse_Unit last = c.m_AnalyseData.back();
            size_t next = bars.size();
            for (size_t k = bars.size(); k-- > 0;) {
                if (SameBarTime(bars[k], last)) {
                    c.m_AnalyseData.back() = bars[k];
                    next = k + 1;
                    break;
                }
                if (!LaterBar(bars[k], last)) {
                    next = k + 1;
                    break;
                }
                next = k;
            }
            for (size_t k = next; k < bars.size(); ++k) {
                if (!LaterBar(bars[k], c.m_AnalyseData.back())) continue;
                c.m_AnalyseData.push_back(bars[k]);
                ++c.m_ReadNum;
                ++m_liveAppends;
            }
        } else {
            StartNewLoad();
            c.m_AnalyseData = std::move(bars);
            c.m_ZbData.clear();
            c.m_ReadNum = int32_t(c.m_AnalyseData.size());
        }
        ++m_dataVersion;
    }
    if (c.m_ReadNum < c.m_DrawNum) c.m_DrawNum = c.m_ReadNum;
    c.m_LeftNum = std::max(0, c.m_ReadNum - c.m_DrawNum);
    m_nLeftPos = c.m_LeftNum;
    m_maxPriceLabel->setText("");
    m_minPriceLabel->setText("");
    Recompute();
    if (c.m_LeftNum < 5 * c.m_DrawNum && c.m_ReadNum > 0 && tookBars && c.m_bdynaMode)
        RequestOlderBars();
    ProcessFqLabel();
}

void EZavFxtView::StartNewLoad() {
    // A first load: the old series' older-bars answers no longer fit.
    m_nZoomfreshConunt = 0;
    m_olderInFlight = false;
    m_olderRequest = {};
    ++m_series;
}

void EZavFxtView::NewSeries() {
    m_calc.m_ReadNum = 0;
    m_calc.cursor = 0;
    m_nlastreftime = 0;
    m_olderInFlight = false;
    m_olderRequest = {};
    ++m_series;
}

void EZavFxtView::Recompute() {
    m_calc.prepareData();
    m_calc.calMA();
    m_calc.calIt();
    WidenFlatRange();
    dataFlag = true;
    display();
    if (IsDynamicLayout()) BringSubViews();
}

void EZavFxtView::display2() {
    Recompute();
    ProcessFqLabel();
}

void EZavFxtView::DoAfterChangeZbParam() {
    ++m_dataVersion;
    Recompute();
}

void EZavFxtView::RequestOlderBars() {
    // One request at a time: the answer (or its failure) opens the way for
    // the next one, so a pan does not send one request per step.
    if (m_olderInFlight || !m_delegateRef) return;
    m_olderInFlight = true;
    m_olderRequest = {m_calc.m_ReadNum, periodIndex,      fqFlag,
                      m_series,         m_PerReadNum * 5, m_liveAppends};
    m_delegateRef->getMoreFXTData();
}

void EZavFxtView::updateKLine2(std::vector<Analyse_Unit> bars, const FxtOlderBarsRequest& request) {
    KLineCalc& c = m_calc;
    // An answer for another series, or made when the chart held fewer bars
    // than now, would put bars in the wrong place: it is dropped.
    if (request.series != m_series || request.periodIndex != periodIndex ||
        request.fqFlag != fqFlag)
        return;
    if (request.readNum == m_olderRequest.readNum && request.appended == m_olderRequest.appended)
        m_olderInFlight = false;
    // Bars a refresh added at the newest end since the request do not make
    // it late: the server counted its offset from the newest bar then.
    const int64_t heldThen = int64_t(c.m_ReadNum) - (m_liveAppends - request.appended);
    if (request.readNum >= 0 && request.readNum < heldThen) return;
    m_nlastreftime = clib::ClockWallSeconds();
    ShowCross(false);
    const int32_t n = int32_t(bars.size());
    if (n > 0) {
        bars.insert(bars.end(), c.m_AnalyseData.begin(), c.m_AnalyseData.end());
        c.m_AnalyseData = std::move(bars);
        ++m_dataVersion;
    }
    c.m_ZbData.clear();
    c.m_ReadNum += n;
    const int32_t s = c.m_LeftNum + n;
    c.m_LeftNum = std::max(0, s);
    m_nLeftPos = s < 1 ? 0 : s;
    c.prepareData();
    c.calMA();
    c.calIt();
    WidenFlatRange();
    dataFlag = true;
    display();
    if (c.m_LeftNum < 5 * c.m_DrawNum && n > 0 && c.m_bdynaMode) RequestOlderBars();
}

}  // namespace charts
