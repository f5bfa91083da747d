// The K-line chart's own layer and texts: background, pane frames and the
// dotted grid; the scale texts of the price, volume and indicator panes with
// the volume unit, the window's dates and the data-source watermark; and the
// highest and lowest price markers.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data_fxt_draw_view.h"
#include "display/zav_util.h"
#include "ezav_fxt_view.h"
#include "fxt_paths.h"
#include "ui/text.h"

namespace charts {

namespace {

std::string Format(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

const char* DecimalsFormat(int32_t decimals) {
    switch (decimals) {
        case 0:
            return "%.0f";
        case 1:
            return "%.1f";
        case 2:
            return "%.2f";
        default:
            return "%.3f";
    }
}

float VolumeUnit(int64_t maxVol) {
    if (maxVol >= 100000000) return 10000.0f;
    if (maxVol >= 10000000) return 1000.0f;
    if (maxVol >= 1000000) return 100.0f;
    if (maxVol >= 100000) return 10.0f;
    return 1.0f;
}

std::string VolumeUnitText(int64_t maxVol) {
    const float v = float(maxVol);
    if (v >= 100000000.0f) return Shown("X1万");
    if (v >= 10000000.0f) return "X1000";
    if (v >= 1000000.0f) return "X100";
    if (v >= 100000.0f) return "X10";
    return "";
}

std::string DateText(int32_t date) {
    return Format("%04.0f", double(date - (date / 10000) * 10000));
}

}  // namespace

// ---- background, pane frames and grid ----

void EZavFxtView::DrawPaneFrame(const ui::Rect& rect, ui::DrawContext& ctx) const {
    ctx.SetLineWidth(0.5);
    const double left = m_bdrawrightflag ? rect.x() - 3.0 : rect.x();
    const double right = rect.x() + rect.width(), top = rect.y(), bottom = rect.y() + rect.height();
    Segment(ctx, left, top, right, top);
    Segment(ctx, right, top, right, bottom);
    Segment(ctx, right, bottom, left, bottom);
    if (m_bdrawrightflag || IsDynamicLayout()) Segment(ctx, left, bottom, left, top);
    ctx.StrokePath();
}

void EZavFxtView::drawRect(const ui::Rect&) {
    if (m_delegateRef && m_delegateRef->IsAppInBackGround()) return;
    for (auto* button : {&fqButton, &zbButton, &periodButton, &zstButton})
        if (*button && (*button)->alpha() == 1.0) bringSubviewToFront(button->get());
    ui::DrawContext* context = ui::CurrentContext();
    if (!context) return;
    ui::DrawContext& ctx = *context;
    const bool dynamic = IsDynamicLayout();
    if (dynamic) {
        ctx.SetStrokeColor(UiColour("HQ_AXISCOLOR"));
        ctx.SetFillColor(UiColour("HQ_BACKCOLOR_FULLFXT"));
        ctx.FillRect({0, 0, viewWidth, viewHeight});
        ctx.FillRect({kLineRect.x() - 3.0, kLineRect.y(), kLineRect.width() + 3.0,
                      zbRect.y() + zbRect.height() - kLineRect.y()});
    }
    ctx.SaveGState();
    ctx.SetStrokeColor(UiColour("HQ_AXISCOLOR"));
    ctx.SetLineWidth(0.5);
    ctx.SetAllowsAntialiasing(false);
    DrawPaneFrame(kLineRect, ctx);
    DrawPaneFrame(volRect, ctx);
    DrawPaneFrame(zbRect, ctx);
    if (dynamic) BringSubViews();

    ctx.SetStrokeColor(UiColour("HQ_FXTHERICOLOR"));
    ctx.SetAlpha(m_eGetData ? m_eGetData->colorcfg().HQ_FXTHERIALPHA : 0.0f);
    ctx.SetLineDash(0, {1.0});
    const float u = m_calc.m_fPerUnitHeight;
    auto grid = [&](const ui::Rect& r, double y) {
        Segment(ctx, r.x(), y, r.x() + r.width() - 1.0, y);
    };
    if (dynamic) {
        for (int k = 2; k <= 6; k += 2) grid(kLineRect, kLineRect.y() + double(float(k) * u));
    } else if (m_calc.m_btwomode) {
        for (int k = 1; k <= 7; ++k) grid(kLineRect, kLineRect.y() + double(float(k) * u));
    } else {
        for (int k = 1; k <= 5; ++k) grid(kLineRect, kLineRect.y() + double(float(k) * u));
        for (int r = 0; r < 2; ++r) grid(volRect, volRect.y() + titleHeight + double(float(r) * u));
    }
    if (!dynamic)
        for (int r = 0; r < 2; ++r) grid(zbRect, zbRect.y() + titleHeight + double(float(r) * u));
    ctx.StrokePath();
    ctx.SetLineDash(0, {});
    ctx.RestoreGState();
}

// ---- scale texts ----

std::string EZavFxtView::PriceFormat() const {
    if (m_currInfo && m_currInfo->zsflag) return "%.0f";
    return IndicatorFormat();
}

std::string EZavFxtView::IndicatorFormat() const {
    return DecimalsFormat(m_currInfo ? m_currInfo->dataPre : 0);
}

void EZavFxtView::FitFont(ui::Label& label, double start, double minimum) const {
    double s = start;
    for (;;) {
        const double width = ui::MeasureText(label.text(), ui::Font::SystemFont(s)).width;
        if (width <= label.frame().width() - 2.0) break;
        s -= 1;
        if (!(s > minimum)) break;
    }
    label.setFont(ui::Font::SystemFont(s));
}

std::string EZavFxtView::IndicatorScaleText(int row) const {
    const float maxZb = m_calc.m_MaxZb, minZb = m_calc.m_MinZb;
    const int32_t index = m_calc.zbIndex;
    if (index == kMACD) return Format("%.2f", double(float(1 - row) * maxZb));
    const float v = float(double(maxZb) - row * (double(maxZb) - double(minZb)) * 0.5);
    if (index == kOBV) {
        const int32_t pre = m_currInfo ? m_currInfo->dataPre : 0;
        if (v > 100000000.0f) {
            const char* f = pre == 3 ? "%.2f百万" : "%.0f百万";
            return Format(Shown(f).c_str(), double(v) / 1000000.0);
        }
        if (v > 1000000.0f) {
            const char* f = pre == 2   ? "%.2f万"
                            : pre == 3 ? "%.2f万"
                            : pre == 1 ? "%.1f万"
                            : pre == 0 ? "%.0f万"
                                       : "%.3f万";
            return Format(Shown(f).c_str(), double(v) / 10000.0);
        }
        return Format(DecimalsFormat(pre), double(v));
    }
    return Format(IndicatorFormat().c_str(), double(v));
}

void EZavFxtView::DrawAxisLabel(size_t i, bool dynamic) {
    ui::Label& L = *m_axisArray[i];
    const bool is736 = ChartScreen::Is736Phone();
    const double start = is736 ? 12 : 11;
    const float maxP = m_calc.m_MaxPrice, minP = m_calc.m_MinPrice, u = m_calc.m_fPerUnitHeight;
    const std::string price = PriceFormat();
    const int64_t maxVol = m_calc.m_MaxVol;
    auto volumeText = [&](int row) {
        fVolUnit = VolumeUnit(maxVol);
        const float v = (1.0f - 0.5f * float(row)) * (float(maxVol) / fVolUnit);
        return Format("%.0f", double(v));
    };
    if (dynamic && i <= 6) {
        const float step = (maxP - minP) * 0.125f;
        int row;
        double offset;
        if (i == 5) {
            row = 6;
            offset = -10.0;
        } else if (i == 6) {
            row = 8;
            offset = -15.0;
        } else {
            row = int(i);
            offset = i == 0 ? -5.0 : -10.0;
        }
        L.setText(Format(price.c_str(), double(maxP - float(row) * step)));
        L.setFrame({0, kLineRect.y() + double(float(row) * u) + offset, m_nleftblank - 4.0, 20.0});
        FitFont(L, start, 8);
        return;
    }
    if (i <= 6 && m_calc.m_btwomode) {
        L.setText(Format(price.c_str(), double(maxP - float(i + 1) * (maxP - minP) * 0.125f)));
        return;
    }
    if (i <= 4) {
        L.setText(Format(price.c_str(), double(maxP - float(i + 1) * (maxP - minP) / 6.0f)));
        return;
    }
    if (i <= 6) {
        L.setText(volumeText(int(i) - 5));
        FitFont(L, start, 6);
        return;
    }
    if (i == 7) {
        L.setText(m_calc.m_btwomode ? std::string() : VolumeUnitText(maxVol));
        FitFont(L, start, 6);
        return;
    }
    const int row = int(i) - 8;
    const int32_t index = m_calc.zbIndex;
    if (index == kVOL) {
        L.setText(row < 2 ? volumeText(row) : VolumeUnitText(maxVol));
        FitFont(L, start, 6);
        if (dynamic && m_calc.m_bzavvertmode) {
            ui::Rect f = L.frame();
            f.origin.y = row == 0 ? volRect.y() - 5.0 : volRect.y() + m_zbrectHeight - 15.0;
            L.setFrame(f);
        }
        return;
    }
    if (index >= 1 && index <= 21) L.setText(IndicatorScaleText(row));
    FitFont(L, start, 6);
}

void EZavFxtView::drawAxis() {
    const bool dynamic = IsDynamicLayout();
    const bool index = m_currInfo && m_currInfo->zsflag;
    for (size_t i = 0; i < m_axisArray.size();) {
        ui::Label& L = *m_axisArray[i];
        if (dynamic) L.setTextColor(UiColour("HQ_ZQZBTEXTCOLOR"));
        L.setAlpha(!m_calc.m_bdynaMode && !index && i == 4 && periodIndex == 4 ? 0.0 : 1.0);
        DrawAxisLabel(i, dynamic);
        // The dynamic layout labels every other price row from the top.
        i += dynamic && (i == 0 || i == 2) ? 2 : 1;
    }

    const auto& bars = m_calc.m_AnalyseData;
    const int64_t count = int64_t(bars.size());
    const int64_t last = int64_t(m_calc.m_LeftNum) + m_calc.m_DrawNum;
    if (m_maxDate)
        m_maxDate->setText(last >= 1 && count > 0
                               ? DateText(bars[size_t(std::min(last - 1, count - 1))].date)
                               : std::string());
    if (m_minDate)
        m_minDate->setText(m_calc.m_LeftNum >= 0 && m_calc.m_LeftNum < count
                               ? DateText(bars[size_t(m_calc.m_LeftNum)].date)
                               : std::string());

    // The data-source note over the price pane of a Hong Kong security; the
    // text is the client's own.
    if (!m_ggtiplabel) return;
    const bool hk = m_eGetData && m_eGetData->m_nggqsflag == 1 && m_currInfo &&
                    getMarketTypeFromSetCode(int16_t(m_currInfo->setcode)) == 101;
    if (!hk) {
        m_ggtiplabel->setAlpha(0.0);
        return;
    }
    const bool realTime = m_delegateRef && m_delegateRef->IsRealGgHq();
    m_ggtiplabel->setText(realTime ? "行情由Zav公司提供" : "数据至少延迟15分钟(行情由Zav公司提供)");
    m_ggtiplabel->setAlpha(1.0);
    m_ggtiplabel->setFrame({kLineRect.x() + 10.0, kLineRect.y() + 20.0, 200.0, titleHeight});
    FitFont(*m_ggtiplabel, ChartScreen::Is736Phone() ? 11 : 10, 8);
}

// ---- highest and lowest price markers ----

void EZavFxtView::drawMaxMinPrice() {
    if (IsDynamicLayout()) return;
    const auto& bars = m_calc.m_AnalyseData;
    if (bars.empty()) return;
    // The markers name bars of the window; an index the calculation left
    // from an earlier series is not read.
    const int32_t maxIndex = m_calc.m_MaxIndex, minIndex = m_calc.m_MinIndex;
    if (maxIndex < 0 || minIndex < 0 || size_t(maxIndex) >= bars.size() ||
        size_t(minIndex) >= bars.size())
        return;
    auto xOf = [&](int32_t n) {
        float x = float(kLineRect.x() + double(m_calc.m_dWidth * 0.5f) +
                        double(m_calc.dPer * float(n - m_calc.m_LeftNum)) - 15.0);
        x = float(std::min(double(x), kLineRect.x() + kLineRect.width() - 80.0 - 1.0));
        return float(std::max(double(x), kLineRect.x() + 1.0));
    };
    const std::string format = "%." + std::to_string(m_currInfo ? m_currInfo->dataPre : 0) + "f";
    const Analyse_Unit& H = bars[size_t(maxIndex)];
    const Analyse_Unit& L = bars[size_t(minIndex)];
    double yHigh = double(getYPos(H.highp, 1)) - dateHeight - 6.0;
    if (!(yHigh > kLineRect.y())) yHigh = kLineRect.y();
    double yLow = double(getYPos(L.lowp, 1)) + 6.0;
    const double lowLimit = kLineRect.y() + kLineRect.height() - dateHeight;
    if (!(yLow < lowLimit)) yLow = lowLimit;
    m_maxPriceLabel->setFrame({xOf(maxIndex), yHigh, 80.0, dateHeight});
    m_maxPriceLabel->setText(Format(format.c_str(), double(H.highp)));
    m_minPriceLabel->setFrame({xOf(minIndex), yLow, 80.0, dateHeight});
    m_minPriceLabel->setText(Format(format.c_str(), double(L.lowp)));
}

}  // namespace charts
