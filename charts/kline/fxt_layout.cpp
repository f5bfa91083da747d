// The K-line chart's layout: the frame setter with its static layout (the
// page's chart cell) and its dynamic layout (the full-screen charts), the
// show styles that place the panes and scale labels of the static layout,
// and the slots of the function buttons.
#include <algorithm>
#include <cmath>

#include "data_fxt_draw_view.h"
#include "display/zav_util.h"
#include "ezav_fxt_view.h"
#include "ui/text.h"

namespace charts {

namespace {

void Place(const std::shared_ptr<ui::View>& view, const ui::Rect& frame) {
    if (view) view->setFrame(frame);
}

void Place(const std::shared_ptr<ui::Label>& view, const ui::Rect& frame) {
    if (view) view->setFrame(frame);
}

template <class V>
void Fade(const std::shared_ptr<V>& view, double alpha) {
    if (view) view->setAlpha(alpha);
}

double TextWidth(const std::string& text, double size) {
    return ui::MeasureText(text, ui::Font::SystemFont(size)).width;
}

}  // namespace

void EZavFxtView::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    if (!m_drawView) return;
    const float w = float(frame.width()), h = float(frame.height());
    m_drawView->setFrame({0, 0, w, h});
    bringSubviewToFront(m_drawView.get());
    ProcessGnBtn();
    viewWidth = w;
    viewHeight = h;
    perSecHeight = ((h - 200.0f) - 20.0f) * 0.125f;
    perSecWidth = viewWidth / 3.0f;
    if (m_calc.m_bzavvertmode) {
        if (fxtCross) fxtCross->m_btwomode = false;
        m_calc.m_btwomode = false;
    }
    if (IsDynamicLayout()) {
        if (m_calc.m_bzavvertmode) m_calc.zbIndex = 1;
        DynamicLayout();
    } else {
        StaticLayout(w, h);
    }
    m_calc.drawWidth = ((w - 10.0f) - m_nleftblank) - 4.0f;
    setShowStyle(m_nShowStyle);
    if (fxtCross) {
        // The overlay covers the panes from the price pane's top down.
        fxtCross->perRowHeight = perSecHeight;
        fxtCross->setFrame({kLineRect.x(), kLineRect.y(), kLineRect.width(),
                            zbRect.y() + zbRect.height() - kLineRect.y()});
        CrossRects();
    }
    PlaceCaptionRows();
}

void EZavFxtView::StaticLayout(float w, float h) {
    m_calc.drawWidth = ((w - m_nleftblank) - m_nrightblank) - 4.0f;
    Place(m_zqlabel, {});
    Fade(m_zqlabel, 0);
    Place(m_zblabel, {});
    Fade(m_zblabel, 0);
    Place(m_tiplabel, {});
    Place(m_fqlabel, {});
    Fade(m_fqlabel, 0);
    float u;
    if (m_calc.m_btwomode) {
        if (!m_calc.m_bdynaMode) m_calc.zbIndex = 0;
        u = ((h - 3 * titleHeight) - dateHeight) / 10.0f;
    } else {
        u = ((h - 4 * titleHeight) - dateHeight) / 10.0f;
    }
    m_calc.m_fPerUnitHeight = u;
    m_zbrectHeight = 2 * u;
    const float tH = titleHeight, dw = m_calc.drawWidth;
    if (m_calc.m_btwomode) {
        kLineRect = {0, 2 * tH, dw, 8 * u};
        volRect = {};
        zbRect = {0, 2 * tH + 8 * u, dw, tH + 2 * u};
    } else {
        kLineRect = {0, 2 * tH, dw, 6 * u};
        volRect = {0, 2 * tH + 6 * u, dw, tH + 2 * u};
        zbRect = {0, 3 * tH + 8 * u, dw, tH + 2 * u};
    }
}

void EZavFxtView::DynamicLayout() {
    // The tip timer that hides the adjustment tip starts with the first
    // dynamic layout and is kept from then on.
    if (!m_tiptimer) m_tiptimer = true;
    if (fxtCross) fxtCross->typeFlag = 3;
    const bool is736 = ChartScreen::Is736Phone();
    m_nleftblank = is736 ? 60.0f : 44.0f;
    m_nrightblank = is736 ? 89.0f : 54.5f;
    m_nzqheight = 33.0f;
    titleHeight = 16.0f;
    timeheight = m_jiajianheight + 4.0f;
    m_zbrectHeight = 72.0f;
    const float W = viewWidth, H = viewHeight;
    const float lb = m_nleftblank, tH = titleHeight, tm = timeheight, zq = m_nzqheight,
                zr = m_zbrectHeight, bs = m_zbbottomspace;
    const float X = lb + 1.0f, PW = ((W - 2.0f) - lb) - 10.0f;
    float u;
    if (!m_calc.m_bzavvertmode) {
        m_calc.m_btwomode = true;
        u = (H - 3 * tH - tm - zq - zr - bs) * 0.125f;
        kLineRect = {X, 3 * tH, PW, 8 * u};
        volRect = {};
        zbRect = {X, 3 * tH + tm + 8 * u, PW, zr};
    } else {
        u = (H - 2 * tH - tm - zq - 144.0f - bs) * 0.125f;
        kLineRect = {X, 0, PW, 8 * u};
        volRect = {X, 8 * u + tH + tm, PW, zr};
        zbRect = {X, 2 * tH + 8 * u + tm + zr, PW, zr};
    }
    m_calc.m_fPerUnitHeight = u;
    Place(m_tiplabel, {kLineRect.MidX() - 100.0, kLineRect.MidY() - 15.0, 200.0, 30.0});
    for (size_t i = 0; i < m_axisArray.size() && i <= 6; ++i) {
        m_axisArray[i]->setTextAlignment(ui::TextAlignment::kRight);
        m_axisArray[i]->setFrame({2.0, kLineRect.y() + double((i + 1) * u) - 11.0, lb - 5.0, 20.0});
    }
    if (ui::View* unit = viewWithTag(12)) unit->setFrame({});
    for (size_t i = 8; i < m_axisArray.size() && i <= 10; ++i)
        m_axisArray[i]->setTextAlignment(ui::TextAlignment::kRight);
    if (m_axisArray.size() > 10) {
        m_axisArray[8]->setFrame({2.0, zbRect.y() - 5.0, lb - 5.0, 20.0});
        m_axisArray[9]->setFrame({});
        m_axisArray[10]->setFrame({2.0, zbRect.y() + zbRect.height() - 13.0, lb - 5.0, 20.0});
    }
    InfoRect = {};
    Place(m_minDate, {});
    Place(m_maxDate, {});
    for (auto* button : {&zstButton, &zbButton, &periodButton, &hisButton, &fqButton})
        Place(*button, {});
    // The two segment rows share the bottom row.
    const float S = W - 2 * lb - 20.0f;
    segmentFillReset = !(S / 11.0f < 50.0f);
    segmentCellWidth = segmentFillReset ? std::trunc(S / 11.0f) : 50.0f;
    const ui::Rect segments(lb + 10.0f, H - zq, S, zq);
    segmentFrame = segments;
    if (m_zqsegment && m_zbsegment) {
        // The cell width is read by the bars' own layout: it goes first.
        m_zbsegment->bfillresetflag = false;
        m_zqsegment->bfillresetflag = segmentFillReset;
        m_zqsegment->SetSegWidth(int32_t(segmentCellWidth));
        m_zqsegment->setFrame(segments);
        m_zbsegment->SetSegWidth(int32_t(segmentCellWidth));
        m_zbsegment->setFrame(segments);
    }
    if (closeButton) {
        if (m_calc.m_bzavvertmode) {
            closeButton->setAlpha(0);
            closeButton->setFrame({});
            closeButton->setUserInteractionEnabled(false);
        } else {
            closeButton->setAlpha(1.0);
            closeButton->setFrame({W - m_nrightblank, 0, m_nrightblank, 3 * tH});
        }
    }
    const float j = m_jiajianheight;
    const double B = kLineRect.y() + kLineRect.height() + 2.0;
    if (psubview) {
        psubview->setAlpha(1.0);
        psubview->setFrame({(kLineRect.x() + kLineRect.width() - 100.0) - j, B, j, j});
    }
    if (paddview && psubview) {
        paddview->setAlpha(1.0);
        paddview->setFrame({(psubview->frame().x() - 43.0) - j, B, j, j});
    }
    Place(afullTip, {});
    Fade(afullTip, 0);
    Place(m_zqlabel, {5.0, segments.y(), lb + 5.0, zq});
    Place(m_zblabel, {W - 10.0 - lb, segments.y(), lb + 5.0, zq});
    Fade(m_zqlabel, 1.0);
    Fade(m_zblabel, 1.0);
    ProcessFqLabel();
    BringSubViews();
}

void EZavFxtView::setShowStyle(int16_t style) {
    m_nShowStyle = style;
    if (m_calc.m_bzavvertmode) {
        if (fxtCross) fxtCross->m_btwomode = false;
        m_calc.m_btwomode = false;
    }
    if (IsDynamicLayout()) {
        DynamicLayout();
        CrossRects();
        return;
    }
    if (style != 0 && style != 1) {
        CrossRects();
        return;
    }
    const float lb = m_nleftblank, rb = m_nrightblank, tH = titleHeight, dH = dateHeight,
                u = m_calc.m_fPerUnitHeight;
    const float dw = ((viewWidth - rb) - lb) - 4.0f;
    m_calc.drawWidth = dw;
    Place(m_fqlabel, {});
    Fade(m_fqlabel, 0);
    Place(m_zqlabel, {});
    Place(m_zblabel, {});
    Fade(m_zqlabel, 0);
    Fade(m_zblabel, 0);
    m_zbrectHeight = 2 * u;
    Place(m_tiplabel, {});
    const double boundsWidth = bounds().width();
    const double X = style == 0 ? lb + 1.0 : boundsWidth - dw;
    const double PW = style == 0 ? (dw - 2.0) - lb : dw - 2.0;
    if (m_calc.m_btwomode) {
        kLineRect = {X, 2 * tH, PW, 8 * u};
        volRect = {};
        zbRect = {X, 2 * tH + 8 * u, PW, tH + 2 * u};
    } else {
        kLineRect = {X, 2 * tH, PW, 6 * u};
        volRect = {X, 2 * tH + 6 * u, PW, tH + 2 * u};
        zbRect = {X, 3 * tH + 8 * u, PW, tH + 2 * u};
    }
    if (afullTip) {
        const double th = ui::MeasureText("11.11", afullTip->font()).height;
        afullTip->setFrame({kLineRect.x() + kLineRect.width() * 0.5 - 75.0,
                            kLineRect.y() + kLineRect.height() - th, 150.0, th});
        afullTip->setAlpha(1.0);
    }
    const double zbBottom = zbRect.y() + zbRect.height();
    double labelX, labelW, unitW, offset, unitOffset;
    if (style == 0) {
        InfoRect = {1.0, 1.0, boundsWidth - 2 * btnHeight, tH};
        Place(m_minDate, {lb, zbBottom, 65.0, dH});
        Place(m_maxDate, {lb + zbRect.width() - 45.0, zbBottom, 45.0, dH});
        const std::pair<std::shared_ptr<ui::View>*, std::pair<bool, int32_t>> buttons[] = {
            {&zstButton, {m_bhaszstbut, m_nzstbutpos}},
            {&zbButton, {m_bhaszbbut, m_nzbbutpos}},
            {&periodButton, {m_bhasperiodbut, m_nperiodbutpos}},
            {&hisButton, {m_bhashisbut, m_nhisbutpos}},
            {&fqButton, {m_bhasfqbut, m_nfqbutpos}}};
        for (const auto& [button, rule] : buttons)
            Place(*button, rule.first ? GetRectFromPos(rule.second) : ui::Rect());
        labelX = dw + 2.0;
        labelW = rb - 1.0;
        unitW = rb - 3.0;
        offset = -11.0;
        unitOffset = -13.0;
    } else {
        InfoRect = {boundsWidth - dw, 1.0, boundsWidth - 2 * btnHeight, dH + 5.0};
        for (auto* button : {&zbButton, &fqButton, &periodButton, &zstButton}) Fade(*button, 0);
        Place(m_minDate, {zbRect.x(), zbBottom, 65.0, dH});
        Place(m_maxDate, {zbRect.x() + zbRect.width() - 45.0, zbBottom, 45.0, dH});
        labelX = 1.0;
        labelW = 47.0;
        unitW = 47.0;
        offset = -10.0;
        unitOffset = -15.0;
    }
    auto put = [&](size_t i, double base) {
        if (i < m_axisArray.size()) m_axisArray[i]->setFrame({labelX, base + offset, labelW, 20.0});
    };
    const int priceRows = m_calc.m_btwomode ? 7 : 5;
    for (int i = 0; i < priceRows; ++i) put(size_t(i), kLineRect.y() + (i + 1) * u);
    if (!m_calc.m_btwomode)
        for (int i = 0; i < 2; ++i) put(size_t(5 + i), volRect.y() + tH + i * u);
    if (ui::View* unit = viewWithTag(12)) {
        if (m_calc.m_btwomode)
            unit->setFrame({});
        else
            unit->setFrame({labelX, volRect.y() + tH + 2 * u + unitOffset, unitW, 20.0});
    }
    for (int i = 0; i < 3; ++i) put(size_t(8 + i), zbRect.y() + tH + i * u);
    if (style == 0) ProcessFqLabel();
    CrossRects();
}

void EZavFxtView::CrossRects() {
    if (!fxtCross) return;
    fxtCross->topRect = kLineRect;
    fxtCross->midRect = volRect;
    fxtCross->btmRect = zbRect;
}

ui::Rect EZavFxtView::GetRectFromPos(int32_t slot) const {
    const bool pad = ChartScreen::IsPad(), is736 = ChartScreen::Is736Phone();
    const std::string fq = core::ZavUtil::F("不复权").value_or("不复权");
    const int bw = int(TextWidth(fq, pad ? 12.0 : (is736 ? 14.0 : 12.0)) + 10.0);
    const int th = int(ui::MeasureText("2119", ui::Font::SystemFont(12.0)).height);
    const int half = th / 2;
    const int gap = int((m_nrightblank - float(bw)) * 0.5f);
    const int R = int(viewWidth - m_nrightblank);
    const int bh = int(2 * titleHeight - 4.0f);
    const float u = m_calc.m_fPerUnitHeight;
    switch (slot) {
        case 1:
            return {double(R + gap), 2.0, double(bw), double(bh)};
        case 2:
            return {double(R - bw), 2.0, double(bw), double(bh)};
        case 3:
            return {double(R - (gap + 2 * bw)), 2.0, double(bw), double(bh)};
        case 4:
            return {double(R - 3 * bw - 2 * gap), 2.0, double(bw), double(bh)};
        case 5:
            return {double(R - 4 * bw - 3 * gap), 2.0, double(bw), double(bh)};
        case 6:
            return {double(R + gap), double(int(kLineRect.y())), double(bw),
                    double(u - float(half) - 2.0f)};
        case 7:
            return {double(R + gap),
                    double(int(half + (kLineRect.y() + kLineRect.height() - u) + 2.0)), double(bw),
                    double(int(std::min(2 * titleHeight, titleHeight + u - float(th) - 4.0f)))};
        default:
            return {};
    }
}

void EZavFxtView::hidegnbut() {
    for (auto* button : {&zbButton, &fqButton, &zstButton, &periodButton, &hisButton})
        Fade(*button, 0);
    m_bhidegnflag = true;
}

void EZavFxtView::ProcessGnBtn() {
    if (!m_calc.m_bdynaMode) {
        hidegnbut();
        return;
    }
    auto show = [this](const std::shared_ptr<ui::View>& button, bool on) {
        if (!button) return;
        button->setAlpha(on ? 1.0 : 0.0);
        if (on) bringSubviewToFront(button.get());
    };
    show(zbButton, m_bhaszbbut);
    show(periodButton, m_bhasperiodbut);
    show(zstButton, m_bhaszstbut);
    const bool stock = m_currInfo &&
                       getMarketTypeFromSetCode(int16_t(m_currInfo->setcode)) == 100 &&
                       !m_currInfo->zsflag;
    show(hisButton, periodIndex == 4 && m_bhashisbut);
    show(fqButton, periodIndex == 4 && stock);
    if (m_fqlabel) m_fqlabel->setAlpha(periodIndex == 4 && stock ? 1.0 : 0.0);
}

void EZavFxtView::ProcessFqLabel() {
    if (!m_fqlabel) return;
    const bool stock = m_currInfo &&
                       getMarketTypeFromSetCode(int16_t(m_currInfo->setcode)) == 100 &&
                       !m_currInfo->zsflag;
    ui::Label* fifth = m_axisArray.size() > 4 ? m_axisArray[4].get() : nullptr;
    if (periodIndex == 4 && stock) {
        if (fifth) m_fqlabel->setFont(fifth->font());
        if (IsDynamicLayout()) {
            m_fqlabel->setFrame({kLineRect.x() + kLineRect.width() - 45.0,
                                 kLineRect.y() + kLineRect.height() + 2.0, 45.0, m_jiajianheight});
        } else if (fifth) {
            m_fqlabel->setFrame(fifth->frame());
            fifth->setAlpha(0);
        }
        m_fqlabel->setAlpha(1.0);
    } else {
        m_fqlabel->setAlpha(0);
        if (!IsDynamicLayout() && fifth) fifth->setAlpha(1.0);
    }
}

void EZavFxtView::ShowSegmentRow() {
    // One segment bar shows at a time: periods, or indicators.
    const bool periods = m_nzqzbindex == 0;
    for (EFxtSegment* bar : {m_zqsegment.get(), m_zbsegment.get()}) {
        if (!bar) continue;
        const bool shown = (bar == m_zqsegment.get()) == periods;
        bar->setHidden(!shown);
        bar->setAlpha(shown ? 1.0 : 0);
        if (shown) bringSubviewToFront(bar);
    }
}

void EZavFxtView::BringSubViews() {
    for (auto* control : {&psubview, &paddview, &closeButton})
        if (*control) bringSubviewToFront(control->get());
    ShowSegmentRow();
    if (m_zqlabel) bringSubviewToFront(m_zqlabel.get());
    if (m_zblabel) bringSubviewToFront(m_zblabel.get());
    if (m_fqlabel) bringSubviewToFront(m_fqlabel.get());
}

double EZavFxtView::IndicatorCaptionY(double lineHeight) const {
    // The one place of the indicator pane's caption row, for the labels as
    // they are made, as every layout moves them and as the caption fills
    // them. In the page the pane begins with its own title row; the
    // full-screen pane has none, and its caption stands in the band above
    // it (above the pane in the page it would lie in the volume or price
    // pane).
    return IsDynamicLayout() ? zbRect.y() - lineHeight - 1.0 : zbRect.y();
}

void EZavFxtView::PlaceCaptionRows() {
    const bool pad = ChartScreen::IsPad(), is736 = ChartScreen::Is736Phone();
    if (!m_calc.m_btwomode && vol1) {
        const double size = pad ? 12.0 : (is736 ? 14.0 : 12.0);
        double x = volRect.x();
        for (auto* label : {&vol1, &vol2, &vol3, &vol4}) {
            const double tw = TextWidth((*label)->text(), size);
            (*label)->setFrame({x, volRect.y(), tw, titleHeight});
            x += tw + 5.0;
        }
    } else if (IsDynamicLayout() && vol1) {
        // The full-screen chart's volume caption follows the lower pane to
        // the band above it, as the caption placed it.
        for (auto* label : {&vol1, &vol2, &vol3, &vol4}) {
            ui::Rect f = (*label)->frame();
            f.origin.y = IndicatorCaptionY(titleHeight);
            (*label)->setFrame(f);
        }
    }
    if (!prezb) return;
    const double size = pad ? 12.0 : (is736 ? 13.0 : 12.0);
    const ui::Size first = ui::MeasureText(prezb->text(), ui::Font::SystemFont(size));
    const double y = IndicatorCaptionY(first.height);
    prezb->setFrame({zbRect.x(), y, first.width, first.height});
    double x = zbRect.x() + first.width;
    for (auto* label : {&zb1, &zb2, &zb3, &zb4}) {
        const double tw = TextWidth((*label)->text(), size);
        (*label)->setFrame({x, y, tw, first.height});
        x += tw + 5.0;
    }
}

}  // namespace charts
