// The drawing pass of the intraday chart: background, pane frames, grid
// rows, the trading-time lines of the security's market (or the day
// separators of the five-day chart) and the information marker, with the
// data series drawn between them.
#include <cmath>
#include <cstdlib>

#include "ezav_zst_view.h"
#include "ui/draw_context.h"

namespace charts {
namespace {

// The context as a path for the guarded segment steps.
struct ContextPath {
    ui::DrawContext& ctx;
    void MoveTo(double x, double y) { ctx.MoveToPoint(x, y); }
    void LineTo(double x, double y) { ctx.AddLineToPoint(x, y); }
};

void Segment(ui::DrawContext& ctx, double x0, double y0, double x1, double y1) {
    ContextPath p{ctx};
    if (SafeMoveToPoint(p, x0, y0)) SafeAddLineToPoint(p, x1, y1);
}

// PW / (D / U) with D counted as 1 when 0, so the unit stays finite.
float UnitWidth(float PW, int16_t D, int U) {
    const float d = D == 0 ? 1.0f : static_cast<float>(D);
    return PW / (d / static_cast<float>(U));
}

}  // namespace

bool EZavZstView::SetStroke(ui::DrawContext& ctx, std::string_view field) const {
    const auto c = ColourOf(field);
    if (c) ctx.SetStrokeColor(*c);
    return c.has_value();
}

bool EZavZstView::SetFill(ui::DrawContext& ctx, std::string_view field) const {
    const auto c = ColourOf(field);
    if (c) ctx.SetFillColor(*c);
    return c.has_value();
}

int16_t EZavZstView::HostDistance() const {
    const auto host = m_delegate.lock();
    if (!host) return 0;
    return host->getTimeDistanceWithMarketID(static_cast<uint8_t>(currInfo.setcode),
                                             currInfo.gpcode.value_or(""));
}

int16_t EZavZstView::HostSessions(std::vector<std::string>& times) const {
    times.clear();
    const auto host = m_delegate.lock();
    if (!host) return 0;
    return host->getValidTimeWithMarketID(static_cast<uint8_t>(currInfo.setcode), times,
                                          currInfo.gpcode.value_or(""));
}

void EZavZstView::drawRect(const ui::Rect&) {
    ui::DrawContext* pctx = ui::CurrentContext();
    if (pctx == nullptr) return;
    ui::DrawContext& ctx = *pctx;
    const auto host = m_delegate.lock();
    // 1. Nothing while in the background or while five days are incomplete.
    if (host && host->IsAppInBackGround()) return;
    const size_t n = ShownPoints().size();
    if (m_bduorzst && (m_5zstans.num < 1 || n < static_cast<size_t>(m_5zstans.num))) return;

    // 2. Layout values.
    float t = 0, g = 0;
    const float W = static_cast<float>(viewWidth), H = static_cast<float>(viewHeight);
    if (!m_bzszqmode) {
        m_nleftblank = 3;
    } else {
        const bool panel = m_bhavemmpflag && m_bdynaMode && !m_bduorzst && !m_bhisflag;
        m_nrightblank = panel ? static_cast<float>(viewHeight * 2 / 5 - 20) : 5.0f;
        t = 5;
        g = 5.0f;
        if (m_bdynaMode) {
            SetStroke(ctx, "HQ_AXISCOLOR");
            SetFill(ctx, "HQ_BACKCOLOR");
            ctx.FillRect({0, 0, W, H});
            ctx.FillRect({0, titleHeight, W, H - titleHeight - m_nzqheight - 24});
        }
    }
    const float L = static_cast<float>(m_nleftblank), R = m_nrightblank;
    const float T = titleHeight, P = perSecHeight;
    const float PW = (W - L) - R;
    const float V = m_bzszqmode ? g + t + T + 4 * P : 2 * T + 4 * P;
    // 3.
    perSecWidth = PW / (m_bduorzst ? 5.0f : 6.0f);
    // 4. The shaded zone under the price line.
    if (m_bzszqmode && !m_bduorzst && dataFlag && n > 0) DrawZone(ctx);
    // 5 to 10.
    DrawGrid(ctx, t, g, V, PW);
    // 11.
    if (n == 0) return;
    // 12. The dashed middle line of the caption layout.
    if (m_bzszqmode) {
        SetStroke(ctx, "HQ_AXISCOLOR_BASE");
        ctx.SetLineWidth(0.5);
        ctx.SetAlpha(m_eGetData ? m_eGetData->colorcfg().HQ_FXTHERIALPHA : 0.0);
        ctx.SetLineDash(0, {3.0});
        Segment(ctx, L, t + T + 2 * P, W - R, t + T + 2 * P);
        ctx.StrokePath();
        ctx.SetLineDash(0, {});
        SetStroke(ctx, "HQ_AXISCOLOR");
    }
    // 13.
    if (dataFlag && n > 0) DrawSeries(ctx);
    // 14. Information marker.
    if (haveMineFlag) {
        SetFill(ctx, "HQ_MINECOLOR");
        if (auto c = ColourOf("HQ_MINECOLOR")) ctx.SetTextColor(*c);
        const double b = (m_eGetData ? m_eGetData->fiosversion : 13.0) >= 7.0 ? 150.0 : 5.0;
        ctx.DrawTextInRect("*", {L, T - 2.0, b, b}, ui::Font::SystemFont(50.0));
    }
    // 15. The time axis follows a changed unit width.
    if (nlastsecwidth == -1) {
        nlastsecwidth = static_cast<int32_t>(mySecWidth);
    } else if (static_cast<float>(nlastsecwidth) != mySecWidth) {
        nlastsecwidth = static_cast<int32_t>(mySecWidth);
        setTimeAxiesLabel();
    }
    // 16. The quote caption of the live full-screen chart.
    if (m_bdynaMode && m_bzszqmode) drawZsCaption();
}

void EZavZstView::DrawGrid(ui::DrawContext& ctx, float t, float g, float V, float PW) {
    const float W = static_cast<float>(viewWidth);
    const float L = static_cast<float>(m_nleftblank), R = m_nrightblank;
    const float T = titleHeight, P = perSecHeight;
    // 5.
    ctx.SetAllowsAntialiasing(false);
    ctx.SetFillColor(backgroundColor());
    SetStroke(ctx, "HQ_AXISCOLOR");
    // 6. The plain layout's middle line.
    if (!m_bzszqmode) {
        ctx.SetLineWidth(1.2);
        Segment(ctx, L, t + T + 2 * P, W - R, t + T + 2 * P);
        ctx.StrokePath();
    }
    // 7. Price pane frame; also strokes what the zone left in the path.
    ctx.SetLineWidth(0.5);
    Segment(ctx, L, t + T, W - R, t + T);
    Segment(ctx, W - R, t + T, W - R, t + T + 4 * P);
    Segment(ctx, W - R, t + T + 4 * P, L, t + T + 4 * P);
    Segment(ctx, L, t + T + 4 * P, L, t + T);
    ctx.StrokePath();
    // 8. Volume pane frame.
    ctx.AddRect({L, V, PW, 2 * P});
    ctx.StrokePath();
    // 9. Row lines.
    ctx.SetLineWidth(0.5);
    Segment(ctx, L, t + T + P, W - R, t + T + P);
    Segment(ctx, L, t + T + 3 * P, W - R, t + T + 3 * P);
    Segment(ctx, L, V + P, W - R, V + P);
    ctx.StrokePath();
    // 10. Trading-time lines or day separators.
    ctx.SetLineWidth(0.5);
    DrawTradingTimeLines(ctx, t, g, V, PW);
    ctx.StrokePath();
}

void EZavZstView::DrawTradingTimeLines(ui::DrawContext& ctx, float t, float g, float V, float PW) {
    const float L = static_cast<float>(m_nleftblank);
    const float T = titleHeight, P = perSecHeight;
    auto line = [&](float x) {
        Segment(ctx, x, t + T, x, t + T + 4 * P);
        Segment(ctx, x, V, x, V + 2 * P);
    };
    if (m_bduorzst) {
        mySecWidth = PW / 5;
        for (int k = 1; k <= 4; ++k) {
            const float x = L + static_cast<float>(k) * mySecWidth;
            Segment(ctx, x, t + T, x, t + T + 4 * P);
            Segment(ctx, x, g + t + T + 4 * P, x, g + t + T + 6 * P);
        }
        return;
    }
    const int32_t s = currInfo.setcode;
    const int16_t mt = getMarketTypeFromSetCode(static_cast<int16_t>(s));
    if (mt == kMarketAShare) {
        mySecWidth = PW / 6;
        line(L + 3 * mySecWidth);
        line(L + 1.5f * mySecWidth);
        line(L + 4.5f * mySecWidth);
        return;
    }
    std::vector<std::string> list;
    const int16_t K = HostSessions(list);
    const int16_t D = HostDistance();
    std::vector<int32_t> a;
    for (const std::string& e : list) a.push_back(std::atoi(e.c_str()));

    // One row of the session walk: which sessions it handles, after which
    // it draws a boundary, its unit and inner step, the list length it needs.
    struct Row {
        int U;
        int lastSession;   // sessions 0 .. lastSession are handled
        int lastBoundary;  // a boundary after sessions 0 .. lastBoundary; -1 none
        int S;
        size_t minimum;
        bool exact;  // positions at m / U without rounding down
    };
    std::optional<Row> row;
    if (mt == kMarketHongKong) {
        mySecWidth = UnitWidth(PW, D, 30);
        row = Row{30, 1, 0, 60, 4, false};
    } else if (mt == kMarketFutures || mt == kMarketForeignFutures) {
        mySecWidth = UnitWidth(PW, D, 15);
        if (s == 28 || s == 29 || s == 30 || s == 42 || s == 46 || s == 60) {
            row = Row{15, 3, 2, 30, 2, false};
        } else if (s == 47) {
            row = Row{15, 1, 0, 30, 4, false};
        } else if (mt == kMarketForeignFutures || s == 50) {
            mySecWidth = UnitWidth(PW, D, 30);
            row = Row{30, 3, 2, 60, 2, false};
        } else if (s <= 20) {
            mySecWidth = UnitWidth(PW, D, 60);
            row = Row{60, 0, 0, 120, 2, false};
        }
    } else if (mt == kMarketForeignStock) {
        const int U = D <= 360 ? 15 : D <= 720 ? 30 : 60;
        mySecWidth = UnitWidth(PW, D, U);
        row = Row{U, 3, 2, 2 * U, 2, true};
    } else if (mt == kMarketForeignIndex) {
        mySecWidth = UnitWidth(PW, D, 60);
        row = Row{60, 0, -1, 120, 2, false};
    }
    if (!row) return;
    auto at = [&](int32_t m) {
        if (row->exact) return L + static_cast<float>(m) / static_cast<float>(row->U) * mySecWidth;
        return L + static_cast<float>(m / row->U) * mySecWidth;
    };
    int32_t A = 0;
    for (int k = 0; k < K; ++k) {
        if (a.size() < row->minimum) break;
        if (k > row->lastSession) continue;
        const size_t end = 2 * static_cast<size_t>(k) + 1;
        if (end >= a.size()) continue;
        const int32_t E = A + (a[end] - a[end - 1]);
        if (k <= row->lastBoundary) line(at(E));
        for (int32_t m = A + row->S; m < E; m += row->S) line(at(m));
        A = E;
    }
}

}  // namespace charts
