// The drawing surface's pass and its price pane: candles (or dots and a
// close line for the markets that have no intraday range), the date
// separators of the full-screen chart and the three moving averages.
#include "data_fxt_draw_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ezav_fxt_view.h"
#include "fxt_paths.h"
#include "ui/text.h"

namespace charts {

DataFxtDrawViewEx::DataFxtDrawViewEx(const ui::Rect& frame, std::shared_ptr<EZavGetData> getdata)
    : ui::View(frame), m_eGetData(std::move(getdata)) {}

ui::Color DataFxtDrawViewEx::Colour(std::string_view field) const {
    const EZavColorRef ref = m_eGetData ? m_eGetData->colorcfg().Get(field) : EZavColorRef{};
    return ToUiColour(ref);
}

ui::Color DataFxtDrawViewEx::ZbColour(int entry) const {
    const EZavColorRef ref =
        m_eGetData ? m_eGetData->colorcfg().ZbColour(entry + 1) : EZavColorRef{};
    return ToUiColour(ref);
}

bool DataFxtDrawViewEx::IsDotLine(int32_t setcode) {
    switch (setcode) {
        case 33:
        case 34:
        case 38:
        case 56:
        case 57:
        case 58:
            return true;
        default:
            return false;
    }
}

void DataFxtDrawViewEx::drawRect(const ui::Rect&) {
    if (!dataFlag || !m_pparent) return;
    ui::DrawContext* ctx = ui::CurrentContext();
    if (!ctx) return;
    drawKLine(*ctx);
    drawVol(*ctx);
    drawZb(*ctx);
}

float DataFxtDrawViewEx::getYPos(float value, int32_t secNum) const {
    if (std::isnan(value)) return value;
    const KLineCalc& c = m_pparent->calc();
    if (secNum >= 1) {
        const ui::Rect& k = m_pparent->kLineRect;
        return float((k.y() + k.height()) - double((value - c.m_MinPrice) * c.m_PricePerUnit));
    }
    if (c.m_MaxVol == 0) return 0;
    return m_pparent->GetZbHeight() * (value / float(c.m_MaxVol));
}

float DataFxtDrawViewEx::getZBYPos(float value, int32_t secNum) const {
    if (std::isnan(value)) return value;
    const KLineCalc& c = m_pparent->calc();
    const float h = m_pparent->GetZbHeight();
    const float r = c.m_MaxZb - c.m_MinZb;
    if (secNum == 2) return r == 0 ? h - 8 : (h - 8) * (value - c.m_MinZb) / r;
    if (secNum == 1) {
        if (r == 0) return h * 0.5f;
        const float t = (h - 8) * value / r;
        return value > 0 ? h * 0.5f + t : h * 0.5f - std::fabs(t);
    }
    return 0;
}

void DataFxtDrawViewEx::DrawDateSeparator(ui::DrawContext& ctx, int i, float x, bool is736) {
    const KLineCalc& c = m_pparent->calc();
    const int32_t date = c.m_AnalyseData[size_t(c.m_LeftNum + i)].date;
    const int32_t prev = c.m_AnalyseData[size_t(c.m_LeftNum + i - 1)].date;
    const int year = date / 10000, month = (date % 10000) / 100, day = date % 100;
    const int prevMonth = (prev % 10000) / 100, prevDay = prev % 100;
    char text[32];
    bool due = false;
    switch (m_pparent->periodIndex) {
        case 0:
        case 1:
            due = day != prevDay;
            break;
        case 2:
            due = day != prevDay && (m_lastLabelPos < 0 || i > m_lastLabelPos + 9);
            break;
        case 4:
            due = month != prevMonth;
            break;
        case 5:
            due = month != prevMonth && (month == 1 || month == 5 || month == 9);
            break;
        case 6:
            due = month == 1;
            break;
        default:
            return;
    }
    if (!due) return;
    if (m_pparent->periodIndex >= 5)
        std::snprintf(text, sizeof text, "%04i/%02i", year, month);
    else
        std::snprintf(text, sizeof text, "%04i/%02i/%02i", year, month, day);
    const ui::Rect& k = m_pparent->kLineRect;
    const double h = ui::MeasureText(text, ui::Font::SystemFont(is736 ? 13 : 12)).width * 0.5;
    const double left = x - h, right = x + h;
    const double limit = k.x() + k.width() - (is736 ? 224.0 : 216.0);
    if (!(left > m_lastLabelRight + 5 && left > k.x() && right < limit &&
          right < k.x() + k.width()))
        return;
    ctx.SetStrokeColor(Colour("HQ_AXISCOLOR"));
    ctx.SetLineWidth(0.5);
    Segment(ctx, x, k.y(), x, k.y() + k.height());
    ctx.StrokePath();
    ctx.SetFillColor(Colour("HQ_TIMECOLOR2"));
    ctx.SetTextColor(Colour("HQ_TIMECOLOR2"));
    ctx.DrawText(text, {left, k.y() + k.height() + 2}, ui::Font::SystemFont(is736 ? 12 : 11));
    m_lastLabelPos = i;
    m_lastLabelRight = right;
}

void DataFxtDrawViewEx::DrawCandle(ui::DrawContext& ctx, float x, float yO, float yH, float yL,
                                   float yC, float open, float close) {
    const float w = m_pparent->calc().m_dWidth, half = w * 0.5f;
    const float b = std::fabs(yC - yO);
    // A body of less than a point (one price tick on a wide scale) is
    // drawn a point high so that the candle stays visible.
    const float body = std::max(b, 1.0f);
    ctx.SetLineWidth(1);
    if (close > open) {
        const ui::Color up = Colour("HQ_KPCOLOR");
        ctx.SetStrokeColor(up);
        ctx.AddRect({x - half, std::min(yO, yC), w, body});
        Segment(ctx, x, yC, x, std::min(yH, yC));
        Segment(ctx, x, yO, x, std::max(yL, yO));
        ctx.StrokePath();
        if (bfillklinemode) {
            ctx.SetFillColor(up);
            ctx.FillRect({x - half, std::min(yO, yC), w, body});
        }
    } else if (close < open) {
        const ui::Color down = Colour("HQ_KNCOLOR2");
        ctx.SetStrokeColor(down);
        ctx.SetFillColor(down);
        const ui::Rect rect(x - half, std::min(yO, yC), w, body);
        ctx.AddRect(rect);
        Segment(ctx, x, yL, x, yH);
        ctx.StrokePath();
        ctx.FillRect(rect);
    } else {
        ctx.SetStrokeColor(Colour("HQ_LEVELCOLOR"));
        Segment(ctx, x - half, yC, x + half, yC);
        Segment(ctx, x, yL, x, yH);
        ctx.StrokePath();
    }
}

void DataFxtDrawViewEx::DrawAverage(ui::DrawContext& ctx, float Analyse_Unit::*field,
                                    int16_t period, int entry) {
    const KLineCalc& c = m_pparent->calc();
    const ui::Rect& k = m_pparent->kLineRect;
    ctx.SetStrokeColor(ZbColour(entry));
    bool started = false;
    float px = 0, py = 0;
    for (int i = 0; i < c.m_DrawNum; ++i) {
        const int64_t n = int64_t(c.m_LeftNum) + i;
        if (int64_t(c.m_ZbData.size()) <= n) break;
        if (n < period || int64_t(c.m_AnalyseData.size()) <= n) continue;
        const float x = float(k.x() + double(c.m_dWidth * 0.5f) + double(float(i) * c.dPer));
        const float y = getYPos(c.m_AnalyseData[size_t(n)].*field, 1);
        if (!started) {
            started = true;
        } else {
            if (std::isnan(x) || std::isnan(y)) return;
            Segment(ctx, px, py, x, y);
            ctx.StrokePath();
        }
        px = x;
        py = y;
    }
}

void DataFxtDrawViewEx::drawKLine(ui::DrawContext& ctx) {
    ctx.SetAllowsAntialiasing(false);
    const bool is736 = ChartScreen::Is736Phone();
    const KLineCalc& c = m_pparent->calc();
    const ui::Rect& k = m_pparent->kLineRect;
    const bool separators = m_pparent->IsDynamicLayout();
    const EZavSinHqInfo* info = m_pparent->currInfo();
    const bool dots = info && IsDotLine(info->setcode);
    m_lastLabelPos = -1;
    m_lastLabelRight = 0;
    for (int i = 0; i < c.m_DrawNum; ++i) {
        const int64_t n = int64_t(c.m_LeftNum) + i;
        if (int64_t(c.m_ZbData.size()) <= n || c.m_DrawNum > 300 || c.m_LeftNum < 0) break;
        if (int64_t(c.m_AnalyseData.size()) <= n) continue;
        const Analyse_Unit& bar = c.m_AnalyseData[size_t(n)];
        const float x = float(k.x() + double(c.m_dWidth * 0.5f) + double(float(i) * c.dPer));
        const float yO = getYPos(bar.openp, 1), yH = getYPos(bar.highp, 1),
                    yL = getYPos(bar.lowp, 1), yC = getYPos(bar.closep, 1);
        if (i >= 1 && separators) DrawDateSeparator(ctx, i, x, is736);
        if (dots) {
            const ui::Color up = Colour("HQ_KPCOLOR");
            ctx.SetStrokeColor(up);
            ctx.SetFillColor(up);
            ctx.SetLineWidth(1);
            if (!std::isnan(x) && !std::isnan(yC)) ctx.FillRect({x - 2.0, yC - 2.0, 4, 4});
            continue;
        }
        DrawCandle(ctx, x, yO, yH, yL, yC, bar.openp, bar.closep);
    }
    if (dots && c.m_DrawNum <= 300) {
        ctx.SetStrokeColor(Colour("HQ_KPCOLOR"));
        bool started = false;
        float px = 0, py = 0;
        for (int i = 0; i < c.m_DrawNum; ++i) {
            const int64_t n = int64_t(c.m_LeftNum) + i;
            if (int64_t(c.m_ZbData.size()) <= n || c.m_LeftNum < 0) break;
            if (int64_t(c.m_AnalyseData.size()) <= n) continue;
            const float x = float(k.x() + double(c.m_dWidth * 0.5f) + double(float(i) * c.dPer));
            const float y = getYPos(c.m_AnalyseData[size_t(n)].closep, 1);
            if (std::isnan(x) || std::isnan(y)) return;
            if (started) {
                Segment(ctx, px, py, x, y);
                ctx.StrokePath();
            }
            started = true;
            px = x;
            py = y;
        }
        return;
    }
    ctx.SetLineWidth(0.5);
    std::shared_ptr<core::Zbxxmx> def;
    if (FxtDelegate* delegate = m_pparent->m_delegate())
        def = delegate->getZbmxfromZbType(kPriceAverageType);
    const int16_t n1 = def ? def->nParam1 : 0, n2 = def ? def->nParam2 : 0,
                  n3 = def ? def->nParam3 : 0;
    DrawAverage(ctx, &Analyse_Unit::maFive, n1, 0);
    DrawAverage(ctx, &Analyse_Unit::maTen, n2, 1);
    DrawAverage(ctx, &Analyse_Unit::maTwn, n3, 2);
}

}  // namespace charts
