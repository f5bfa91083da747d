// The drawing surface's lower panes: volume bars with their two averages,
// and the indicator pane with the chosen indicator's lines, its dotted
// reference lines, the MACD sticks, the OHLC price bars and the SAR dots.
#include <cmath>

#include "data_fxt_draw_view.h"
#include "ezav_fxt_view.h"
#include "fxt_paths.h"

namespace charts {

namespace {

// A value of an indicator line that marks a bar without a value: the line
// leaves a gap there rather than running to the top of the pane.
bool NoValue(float v) { return v == kNoValue; }

}  // namespace

void DataFxtDrawViewEx::drawVol(ui::DrawContext& ctx) {
    const KLineCalc& c = m_pparent->calc();
    if (c.m_btwomode && c.zbIndex != 0) return;
    const ui::Rect& R = c.m_btwomode ? m_pparent->zbRect : m_pparent->volRect;
    const double top = R.y(), bottom = R.y() + R.height();
    const float w = c.m_dWidth, half = w * 0.5f;
    const ui::Color up = Colour("HQ_KPCOLOR"), down = Colour("HQ_KNCOLOR2");
    auto bar = [&](const ui::Rect& rect, bool rising) {
        ctx.SetLineWidth(1);
        ctx.SetStrokeColor(rising ? up : down);
        ctx.AddRect(rect);
        ctx.StrokePath();
        if (!rising || bfillklinemode) {
            ctx.SetFillColor(rising ? up : down);
            ctx.FillRect(rect);
        }
    };
    for (int i = 0; i < c.m_DrawNum; ++i) {
        const int64_t n = int64_t(c.m_LeftNum) + i;
        if (int64_t(c.m_ZbData.size()) <= n || c.m_DrawNum > 300 || c.m_LeftNum < 0) break;
        if (int64_t(c.m_AnalyseData.size()) <= n) continue;
        const Analyse_Unit& b = c.m_AnalyseData[size_t(n)];
        if (b.volumn < 1) continue;
        const float h = getYPos(float(b.volumn), 0);
        if (!(h > 0)) continue;
        const float H = h > 2 ? h : h + 2;
        const double x = R.x() + double(half) + double(float(i) * c.dPer);
        const ui::Rect rect(x - half, bottom - H, w, H - 2);
        if (b.closep > b.openp) {
            bar(rect, true);
        } else if (b.closep < b.openp) {
            bar(rect, false);
        } else if (n >= 1) {
            bar(rect, b.closep > c.m_AnalyseData[size_t(n - 1)].closep);
        }
    }
    const int64_t left = c.m_LeftNum;
    if (c.m_ZbData.empty() || int64_t(c.m_ZbData.size()) < left + c.m_DrawNum ||
        (bfillklinemode && c.m_DrawNum <= 300) || left < 0 || c.m_DrawNum < 2)
        return;
    auto clamp = [&](double y) {
        if (y <= top + 1) y = top + 1;
        if (y >= bottom - 2) y = bottom - 2;
        return y;
    };
    for (int entry = 0; entry < 2; ++entry) {
        float zb_Unit::*const field = entry == 0 ? &zb_Unit::vol_Five : &zb_Unit::vol_Ten;
        ctx.SetStrokeColor(ZbColour(entry));
        double px = R.x() + half;
        double py = clamp(bottom - getYPos(c.m_ZbData[size_t(left)].*field, 0));
        for (int i = 1; i < c.m_DrawNum; ++i) {
            const int64_t n = left + i;
            if (int64_t(c.m_ZbData.size()) <= n) break;
            const float v = c.m_ZbData[size_t(n)].*field;
            if (v < 1.0f) continue;
            const double x = R.x() + double(half) + double(float(i) * c.dPer);
            double y = bottom - getYPos(v, 0);
            if (std::isnan(x) || std::isnan(y)) break;
            y = clamp(y);
            Segment(ctx, px, py, x, y);
            ctx.StrokePath();
            px = x;
            py = y;
        }
    }
}

double DataFxtDrawViewEx::Hold(double y) const {
    const ui::Rect& z = m_pparent->zbRect;
    if (y <= z.y() + 1) y = z.y() + 1;
    if (y >= z.y() + z.height() - 2) y = z.y() + z.height() - 2;
    return y;
}

void DataFxtDrawViewEx::DrawSeries(ui::DrawContext& ctx, float zb_Unit::*line, int entry,
                                   bool held) {
    const KLineCalc& c = m_pparent->calc();
    const ui::Rect& z = m_pparent->zbRect;
    const double bottom = z.y() + z.height();
    const int secNum = held ? 2 : 1;
    ctx.SetStrokeColor(ZbColour(entry));
    auto point = [&](int i, double& x, double& y) {
        const float v = c.m_ZbData[size_t(c.m_LeftNum + i)].*line;
        x = z.x() + double(c.m_dWidth * 0.5f) + double(float(i) * c.dPer);
        y = NoValue(v) ? NAN : bottom - getZBYPos(v, secNum);
        if (held && !std::isnan(y)) y = Hold(y);
        return !NoValue(v);
    };
    double px, py;
    bool have = point(0, px, py);
    if (c.m_DrawNum < 2) return;
    for (int i = 1; i < c.m_DrawNum && int64_t(c.m_LeftNum) + i < int64_t(c.m_ZbData.size()); ++i) {
        double x, y;
        if (!point(i, x, y)) {
            have = false;
            continue;
        }
        if (std::isnan(x) || std::isnan(y)) return;
        if (have) {
            Segment(ctx, px, py, x, y);
            ctx.StrokePath();
        }
        have = true;
        px = x;
        py = y;
    }
}

void DataFxtDrawViewEx::DrawMacdSticks(ui::DrawContext& ctx) {
    const KLineCalc& c = m_pparent->calc();
    if (c.m_DrawNum < 1) return;
    const ui::Rect& z = m_pparent->zbRect;
    const double bottom = z.y() + z.height();
    const double mid = bottom - m_pparent->GetZbHeight() * 0.5;
    const ui::Color up = Colour("HQ_KPCOLOR"), down = Colour("HQ_KNCOLOR2");
    for (int i = 0; i < c.m_DrawNum && int64_t(c.m_LeftNum) + i < int64_t(c.m_ZbData.size()); ++i) {
        const float v = c.m_ZbData[size_t(c.m_LeftNum + i)].zb_3;
        if (NoValue(v)) continue;
        ctx.SetStrokeColor(v > 0 ? up : down);
        const double x = z.x() + double(c.m_dWidth * 0.5f) + double(float(i) * c.dPer);
        const double y = bottom - getZBYPos(v, 1);
        if (std::isnan(x) || std::isnan(y)) return;
        Segment(ctx, x, mid, x, y);
        ctx.StrokePath();
    }
}

void DataFxtDrawViewEx::DrawReference(ui::DrawContext& ctx, float value) {
    const ui::Rect& z = m_pparent->zbRect;
    ctx.SetStrokeColor(ZbColour(0));
    ctx.SetLineDash(0, {2.0});
    const double y = Hold(z.y() + z.height() - getZBYPos(value, 2));
    Segment(ctx, z.x(), y, z.x() + z.width(), y);
    ctx.StrokePath();
    ctx.SetLineDash(0, {});
}

void DataFxtDrawViewEx::DrawSarDots(ui::DrawContext& ctx) {
    const KLineCalc& c = m_pparent->calc();
    if (c.m_DrawNum < 1) return;
    const ui::Rect& z = m_pparent->zbRect;
    const double bottom = z.y() + z.height();
    for (int i = 0; i < c.m_DrawNum && int64_t(c.m_LeftNum) + i < int64_t(c.m_ZbData.size()); ++i) {
        if (i < 4) continue;
        const int64_t n = int64_t(c.m_LeftNum) + i;
        const float v = c.m_ZbData[size_t(n)].zb_1;
        if (NoValue(v)) continue;
        const double x = z.x() + double(c.m_dWidth * 0.5f) + double(float(i) * c.dPer);
        double y = bottom - getZBYPos(v, 2);
        if (std::isnan(x) || std::isnan(y)) return;
        y = Hold(y);
        if (int64_t(c.positionArray.size()) > n) {
            const int16_t direction = int16_t(c.positionArray[size_t(n)]);
            if (direction == 1) ctx.SetFillColor(ui::Color::FromRgb(0, 1, 0, 1));
            if (direction == 0) ctx.SetFillColor(ui::Color::FromRgb(1, 0, 0, 1));
        }
        ctx.FillEllipseInRect({x - 2, y - 2, 4, 4});
    }
}

void DataFxtDrawViewEx::drawZb(ui::DrawContext& ctx) {
    const KLineCalc& c = m_pparent->calc();
    const int32_t index = c.zbIndex;
    if (index == 0) return;
    if (c.m_ZbData.empty() || int64_t(c.m_ZbData.size()) <= c.m_LeftNum || c.m_LeftNum < 0) return;
    if (index < 1 || index > 21) return;
    const float maxZb = c.m_MaxZb, minZb = c.m_MinZb;
    auto lines = [&](int count) {
        float zb_Unit::*const fields[] = {&zb_Unit::zb_1, &zb_Unit::zb_2, &zb_Unit::zb_3,
                                          &zb_Unit::zb_4};
        for (int k = 0; k < count; ++k) DrawSeries(ctx, fields[k], k, true);
    };
    auto tripleBand = [&] {
        if (maxZb > 450) DrawReference(ctx, 400);
        if (minZb < 40) DrawReference(ctx, 40);
        lines(2);
    };
    auto aroundZero = [&] {
        if (maxZb > 0 && minZb < 0) DrawReference(ctx, 0);
        lines(2);
    };
    switch (index) {
        case kMACD:
            DrawSeries(ctx, &zb_Unit::zb_1, 0, false);
            DrawSeries(ctx, &zb_Unit::zb_2, 1, false);
            DrawMacdSticks(ctx);
            break;
        case kKDJ:
        case kRSI:
        case kBIAS:
        case kCR:
            lines(3);
            break;
        case kDMA:
        case kOBV:
        case kWR:
        case kASI:
            lines(2);
            break;
        case kROC:
            lines(2);
            if (maxZb > 7 && minZb < -7)
                for (float v : {-6.5f, 0.0f, 6.5f}) DrawReference(ctx, v);
            break;
        case kMTM:
            if (maxZb > 110 && minZb < 90) DrawReference(ctx, 100);
            lines(2);
            break;
        case kDMI:
            lines(4);
            break;
        case kBRAR:
        case kVR:
        case kTRIX:
            tripleBand();
            break;
        case kEMV:
        case kDPO:
            aroundZero();
            break;
        case kCCI:
            if (maxZb > 0 && minZb < 0) DrawReference(ctx, 0);
            if (maxZb > 100) DrawReference(ctx, 100);
            if (minZb < -100) DrawReference(ctx, -100);
            lines(1);
            break;
        case kPSY:
            if (maxZb > 75 && minZb < 75) DrawReference(ctx, 75);
            if (maxZb > 25 && minZb < 25) DrawReference(ctx, 25);
            lines(2);
            break;
        case kBOLL:
            lines(3);
            drawBARLine(ctx);
            break;
        case kSAR:
            drawBARLine(ctx);
            DrawSarDots(ctx);
            break;
        default:
            break;
    }
}

void DataFxtDrawViewEx::drawBARLine(ui::DrawContext& ctx) {
    const KLineCalc& c = m_pparent->calc();
    if (c.m_DrawNum < 1) return;
    const ui::Rect& z = m_pparent->zbRect;
    const float half = c.m_dWidth * 0.5f;
    const double bottom = z.y() + z.height();
    const ui::Color up = Colour("HQ_KPCOLOR"), down = Colour("HQ_KNCOLOR2"),
                    level = Colour("HQ_LEVELCOLOR");
    for (int i = 0; i < c.m_DrawNum; ++i) {
        const int64_t k = int64_t(c.m_LeftNum) + i;
        if (k >= int64_t(c.m_ZbData.size()) || k >= int64_t(c.m_AnalyseData.size())) break;
        const Analyse_Unit& b = c.m_AnalyseData[size_t(k)];
        double yC = bottom - getZBYPos(b.closep, 2), yO = bottom - getZBYPos(b.openp, 2),
               yH = bottom - getZBYPos(b.highp, 2), yL = bottom - getZBYPos(b.lowp, 2);
        if (std::isnan(yC) || std::isnan(yO) || std::isnan(yH) || std::isnan(yL)) continue;
        yC = Hold(yC);
        yO = Hold(yO);
        yH = Hold(yH);
        yL = Hold(yL);
        const double x = z.x() + double(half) + double(float(i) * c.dPer);
        if (std::isnan(x)) continue;
        if (b.closep > b.openp) {
            ctx.SetStrokeColor(up);
        } else if (b.closep < b.openp) {
            ctx.SetStrokeColor(down);
            ctx.SetFillColor(down);
        } else {
            ctx.SetStrokeColor(level);
        }
        ctx.SetLineWidth(1.0);
        Segment(ctx, x, yC, x + half, yC);
        Segment(ctx, x, yH, x, yL);
        Segment(ctx, x, yO, x - half, yO);
        ctx.StrokePath();
    }
}

}  // namespace charts
