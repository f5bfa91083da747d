// The data series of the intraday chart: the shaded zone under the price
// line, the price and average-price lines, the volume bars and, for
// futures, the open-interest line. Each segment and bar is stroked as its
// own path, so overlapping strokes of a translucent colour blend.
#include <algorithm>
#include <cmath>
#include <optional>

#include "ezav_zst_view.h"
#include "log/system_log.h"
#include "ui/draw_context.h"

namespace charts {
namespace {

struct ZstSeriesContextPath {
    ui::DrawContext& ctx;
    void MoveTo(double x, double y) { ctx.MoveToPoint(x, y); }
    void LineTo(double x, double y) { ctx.AddLineToPoint(x, y); }
};

void StrokeSegment(ui::DrawContext& ctx, double x0, double y0, double x1, double y1) {
    ZstSeriesContextPath p{ctx};
    if (SafeMoveToPoint(p, x0, y0)) SafeAddLineToPoint(p, x1, y1);
    ctx.StrokePath();
}

}  // namespace

float EZavZstView::PointX(size_t i, float step) const {
    const float L = static_cast<float>(m_nleftblank);
    const float x = L + std::max(step * static_cast<float>(i), 1.0f);
    return std::min(x, static_cast<float>(viewWidth) - m_nrightblank);
}

void EZavZstView::DrawZone(ui::DrawContext& ctx) {
    std::lock_guard<std::mutex> lock(dataCondition);
    ctx.SetAllowsAntialiasing(true);
    ctx.SetLineWidth(3.0);
    const float L = static_cast<float>(m_nleftblank);
    const float PW = (static_cast<float>(viewWidth) - L) - m_nrightblank;
    const int16_t D = HostDistance();
    const float s = D == 0 ? PW : PW / static_cast<float>(D);
    const float t = 5, T = titleHeight, P = perSecHeight;
    const bool oldSystem = m_eGetData && m_eGetData->fiosversion <= 12.0;
    SetStroke(ctx, "HQ_ZSTZONECOLOR");
    // The first zone line goes out with the next stroke (the next zone line
    // or the price pane's frame).
    {
        ZstSeriesContextPath p{ctx};
        const float y0 = getYFromValue(m_MinuteData[0].now, 1);
        if (SafeMoveToPoint(p, L + 1, y0)) SafeAddLineToPoint(p, L + 1, T + 4 * P);
    }
    for (size_t i = 1; i < m_MinuteData.size(); ++i) {
        const Minute_Unit& m = m_MinuteData[i];
        if (m.average < 0.0001f) continue;
        const float x = PointX(i, s);
        const float y = getYFromValue(m.now, 1);
        if (oldSystem && (std::isnan(x) || std::isnan(y))) break;
        StrokeSegment(ctx, x, y, x, t + T + 4 * P);
    }
}

void EZavZstView::DrawSeries(ui::DrawContext& ctx) {
    std::lock_guard<std::mutex> lock(dataCondition);
    ctx.SetAllowsAntialiasing(true);
    ctx.SetLineWidth(0.5);
    const float L = static_cast<float>(m_nleftblank);
    const float PW = (static_cast<float>(viewWidth) - L) - m_nrightblank;
    const int16_t D = HostDistance();
    const int32_t Dp = m_bduorzst ? 5 * D : D;
    const float s = Dp == 0 ? PW : PW / static_cast<float>(Dp);
    const bool oldSystem = m_eGetData && m_eGetData->fiosversion <= 12.0;
    const int32_t perDay = m_5zstans.jyminlen;
    const auto& pts = m_MinuteData;
    const size_t n = pts.size();

    auto priceY = [&](float price, size_t i) {
        if (!m_bduorzst) return getYFromValue(price, 1);
        const int day = perDay > 0 ? static_cast<int>(i / static_cast<size_t>(perDay)) : 0;
        return getYFromValue1(price, 1, day);
    };
    // One line through the points that carry an average, broken at each
    // new day of the five-day chart.
    auto walk = [&](float Minute_Unit::*field) {
        float px = L + 1, py = priceY(pts[0].*field, 0);
        for (size_t i = 1; i < n; ++i) {
            if (pts[i].average < 0.0001f) continue;
            const float x = PointX(i, s), y = priceY(pts[i].*field, i);
            if (oldSystem && (std::isnan(x) || std::isnan(y))) break;
            const bool newDay = m_bduorzst && perDay > 0 && i % static_cast<size_t>(perDay) == 0;
            if (!newDay) StrokeSegment(ctx, px, py, x, y);
            px = x;
            py = y;
        }
    };

    SetStroke(ctx, "HQ_NOWLINECOLOR");
    walk(&Minute_Unit::now);

    SetStroke(ctx, "HQ_JUNXIANCOLOR");
    ctx.SetLineWidth(0.5);
    if (trim(currInfo.gpcode) != "IF300") walk(&Minute_Unit::average);

    // Volume bars from the foot of the volume pane.
    const float T = titleHeight, P = perSecHeight;
    float base = m_bzszqmode ? (m_bdynaMode ? T + 6 * P + 10 : 6 * P + 10) : 2 * T + 6 * P;
    base -= 1;
    // The two bar colours, looked up once for the pass.
    const std::optional<ui::Color> rise = ColourOf("HQ_KPCOLOR");
    const std::optional<ui::Color> fall = ColourOf("HQ_KNCOLOR");
    for (size_t i = 0; i < n; ++i) {
        if (pts[i].nowvol <= 0) continue;
        const float x = PointX(i, s);
        const float y = getYFromValue(static_cast<float>(pts[i].nowvol), 0);
        if (m_bzszqmode) {
            const float before = i == 0 ? currInfo.closeP : pts[i - 1].now;
            // A comparison with a NaN counts as a rise.
            const std::optional<ui::Color>& colour = pts[i].now < before ? fall : rise;
            if (colour) ctx.SetStrokeColor(*colour);
        }
        if (oldSystem && (std::isnan(x) || std::isnan(y))) break;
        StrokeSegment(ctx, x, base, x, std::min(y, base));
    }

    // Open interest, futures only.
    if (getMarketTypeFromSetCode(static_cast<int16_t>(currInfo.setcode)) == kMarketFutures &&
        !currInfo.zsflag) {
        SetStroke(ctx, "HQ_CCLCOLOR");
        ctx.SetLineWidth(0.5);
        float px = L + s + 1, py = getCCLYFromValue(static_cast<float>(pts[0].activeCapital));
        for (size_t i = 1; i < n; ++i) {
            if (pts[i].activeCapital == 0) continue;
            const float x = PointX(i, s);
            const float y = getCCLYFromValue(static_cast<float>(pts[i].activeCapital));
            if (oldSystem && (std::isnan(x) || std::isnan(y))) break;
            StrokeSegment(ctx, px, py, x, y);
            px = x;
            py = y;
        }
    }
}

}  // namespace charts
