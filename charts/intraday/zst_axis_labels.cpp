// The second half of the intraday chart's scale step: the price, change and
// volume labels of the axes, the right margin that fits them, the section
// width when a margin moved, and the notice at the head of the volume pane.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ezav_cross_view.h"
#include "ezav_zst_view.h"
#include "zst_device.h"
#include "zav_util.h"

namespace charts {
namespace {

using zst::Format;
using zst::Is736Phone;
using zst::IsTablet;

ui::Font MeasuringFont() { return ui::Font::SystemFont(Is736Phone() ? 14 : 12); }

std::string PriceText(const EZavSinHqInfo& q, float v) {
    if (q.zsflag) return Format("%.0f", v);
    switch (q.dataPre) {
        case 0:
            return Format("%.0f", v);
        case 1:
            return Format("%.1f", v);
        case 2:
            return Format("%.2f", v);
        default:
            return Format("%.3f", v);
    }
}

std::string Fz(const char* text) { return core::ZavUtil::F(text).value_or(""); }

}  // namespace

// The volume at the top of the volume pane, in 万 or 亿 when large.
static std::string VolumeText(int16_t mt, int32_t V) {
    const bool ashare = mt == EZavZstView::kMarketAShare || mt == EZavZstView::kMarketFutures;
    if (V <= 100000) return ashare ? std::to_string(V) : Format("%.0f", V);
    if (ashare || V <= 100000000) return Format("%.1f", V / 10000.0) + "万";
    return Format("%.1f", V / 100000000.0) + "亿";
}

void EZavZstView::PlaceValueLabels() {
    const EZavSinHqInfo& q = currInfo;
    const int16_t mt = getMarketTypeFromSetCode(static_cast<int16_t>(q.setcode));
    const ui::Font S = MeasuringFont();
    const float minimum = IsTablet() ? 60.0f : 35.0f;

    // 3.1 to 3.5: texts and, in the plain layout, the margin that fits them.
    aMaxP->setText(PriceText(q, m_dMaxPrice));
    aMaxZf->setText(
        q.closeP <= 0.0001f ? "" : Format("%.2f%%", (m_dMaxPrice - q.closeP) * 100 / q.closeP));
    if (!m_bzszqmode)
        m_nrightblank =
            std::max(static_cast<float>(ui::MeasureText(aMaxP->text(), S).width) + 5, minimum);
    aMinP->setText(PriceText(q, m_dMinPrice));
    // The change is that of the price as shown, decimals cut.
    const float shown = static_cast<float>(std::atof(aMinP->text().c_str()));
    aMinZf->setText(q.closeP <= 0.0001f ? ""
                                        : Format("%.2f%%", (shown - q.closeP) * 100 / q.closeP));
    aMaxV->setText(core::ZavUtil::F(VolumeText(mt, m_dMaxVol)).value_or(""));
    if (!m_bzszqmode)
        m_nrightblank = std::max(m_nrightblank,
                                 static_cast<float>(ui::MeasureText(aMaxV->text(), S).width) + 5);

    // 3.6 and 3.7: places.
    const float th = titleHeight;
    if (!m_bzszqmode) {
        PlaceAxisLabelsPlain();
    } else {
        PlaceAxisLabelsCaption();
    }

    // 3.8: the section width follows a margin that moved.
    if (static_cast<float>(m_nlastrightblank) != m_nrightblank ||
        m_nlastleftblank != m_nleftblank) {
        perSecWidth =
            ((static_cast<float>(viewWidth) - static_cast<float>(m_nleftblank)) - m_nrightblank) /
            (m_bduorzst ? 5.0f : 6.0f);
        if (m_bdynaMode && m_bhasfxtbut && !m_bzszqmode && fxtbut) {
            fxtbut->setFrame(
                {static_cast<double>(viewWidth) - m_nrightblank, 2, m_nrightblank, th - 4});
            bringSubviewToFront(fxtbut.get());
        }
        if (m_bzszqmode && m_bdynaMode)
            zstCross->setFrame({static_cast<double>(m_nleftblank), 0,
                                static_cast<double>(viewWidth - m_nleftblank) - m_nrightblank,
                                m_rect.height()});
        else
            zstCross->setFrame({0, 0, m_rect.width(), m_rect.height()});
    }
    // 3.9: a shown cross-hair reads out the new data at its place; the
    // notice and the caption keep their state.
    if (zstCross->showFlag) {
        showCrossInfo(zstCross->xPos + static_cast<float>(m_nleftblank));
        return;
    }
    ShowMarketNotice();
    AutoProcessTitle();
}

void EZavZstView::ShowMarketNotice() {
    const EZavSinHqInfo& q = currInfo;
    const int16_t mt = getMarketTypeFromSetCode(static_cast<int16_t>(q.setcode));
    if (mt == kMarketAShare || mt == kMarketForeignFutures) {
        CCLLabel->setAlpha(0);
    } else if (mt == kMarketFutures) {
        if (q.zsflag) {
            CCLLabel->setAlpha(0);
        } else {
            CCLLabel->setText(Fz("持仓量 "));
            CCLLabel->setAlpha(1);
        }
    } else {
        const auto host = m_delegate.lock();
        const bool real = host && host->IsRealGgHq();
        const bool provider = m_eGetData && m_eGetData->m_nggqsflag == 1;
        const double oldWidth = CCLLabel->frame().width();
        bool fit = false;
        if (mt != kMarketHongKong) {
            CCLLabel->setText("");
            CCLLabel->setAlpha(0);
        } else if (real || q.setcode == 71) {
            const bool show = provider && real;
            CCLLabel->setText(show ? Fz("行情由Zav公司提供") : "");
            CCLLabel->setAlpha(show ? 1 : 0);
        } else {
            CCLLabel->setText(provider ? Fz("数据至少延迟15分钟(行情由Zav公司提供)")
                                       : Fz("行情延迟最少15分钟"));
            CCLLabel->setAlpha(1);
            fit = true;
        }
        if (fit) {
            // The largest size from 11 (10) down that fits, never below 8.
            double size = Is736Phone() ? 11 : 10;
            const double room = std::trunc(oldWidth) - 2;
            while (size > 8 &&
                   ui::MeasureText(CCLLabel->text(), ui::Font::SystemFont(size)).width > room)
                size -= 1;
            CCLLabel->setFont(ui::Font::SystemFont(std::max(size, 8.0)));
        }
        double x = static_cast<double>(viewWidth) - 200;
        if (m_bdynaMode && m_bzszqmode) x -= m_nrightblank;
        const ui::Rect f = CCLLabel->frame();
        CCLLabel->setFrame({x, f.y(), 190, f.height()});
    }
    if (m_bzszqmode) {
        const auto host = m_delegate.lock();
        const bool real = host && host->IsRealGgHq();
        const bool provider = m_eGetData && m_eGetData->m_nggqsflag == 1;
        const bool keep = mt == kMarketHongKong && q.setcode != 71 && (!real || provider);
        if (!keep) CCLLabel->setText("");
    }
}

}  // namespace charts
