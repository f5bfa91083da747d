// The intraday chart's geometry and the placement of its own subviews: the
// margins, caption band and grid row height derived from the frame for the
// mode flags, the period bar with its caption, the close button, the K-line
// button, the bid/ask panel, the cross-hair overlay and the axis labels.
#include <cmath>

#include "efxt_segment.h"
#include "ezav_cross_view.h"
#include "ezav_zst_view.h"
#include "ui/image.h"
#include "ui/image_view.h"
#include "zav_util.h"
#include "zst_device.h"

namespace charts {
namespace {

using zst::Is736Phone;
using zst::IsTablet;

// The layout cases by mode flags.
enum LayoutCase {
    kCaptionLive = 0,   // caption layout, live view
    kCaptionStill = 1,  // caption layout, not live
    kPlainButton = 2,   // plain live layout with the K-line button
    kPlainLive = 3,     // plain live layout: the geometry stays
    kPlainStill = 4,    // plain layout, not live
};

}  // namespace

void EZavZstView::OnReSize() {
    viewWidth = static_cast<int32_t>(m_rect.width());
    viewHeight = static_cast<int32_t>(m_rect.height());
    const float W = static_cast<float>(viewWidth), H = static_cast<float>(viewHeight);
    const float columns = m_bduorzst ? 5.0f : 6.0f;
    perSecHeight = (H - 2 * titleHeight - 17) / 6;
    LayoutCase layout = kPlainLive;
    if (m_bzszqmode && m_bdynaMode) {
        layout = kCaptionLive;
        const bool panel = m_bhavemmpflag && !m_bduorzst && !m_bhisflag;
        m_nleftblank = 5;
        m_nrightblank = panel ? static_cast<float>(viewHeight * 2 / 5 - 20) : 5.0f;
        m_nzqheight = m_bhisflag ? 0.0f : 33.0f;
        titleHeight = (m_eGetData && m_eGetData->m_nstyle == 0) ? 40.0f : 35.0f;
        const float span = H - titleHeight;
        perSecHeight =
            static_cast<float>((static_cast<double>(span) - 4.5 - m_nzqheight - 10 - 17) / 6);
        m_bhasfxtbut = false;
    } else if (m_bzszqmode) {
        layout = kCaptionStill;
        m_nleftblank = 5;
        m_nrightblank = 5;
        m_nzqheight = 0;
        titleHeight = 0;
        perSecHeight = static_cast<float>((viewHeight - 27) / 6);
        m_bhasfxtbut = false;
    } else if (m_bdynaMode && m_bhasfxtbut) {
        layout = kPlainButton;
        m_nleftblank = 3;
        m_nrightblank = IsTablet() ? 60.0f : 35.0f;
        m_nzqheight = 0;
        titleHeight = 20;
        perSecHeight = (H - 40 - 17) / 6;
    } else if (!m_bdynaMode) {
        layout = kPlainStill;
        m_nleftblank = 3;
        m_nrightblank = IsTablet() ? 60.0f : 35.0f;
        m_nzqheight = 0;
        titleHeight = 16;
        perSecHeight = (H - 32 - 17) / 6;
    }
    perSecWidth = ((W - static_cast<float>(m_nleftblank)) - m_nrightblank) / columns;
    PlaceSubviews(layout);

    // The overlay places its own labels from the row and caption heights,
    // so those go first.
    if (zstCross) {
        zstCross->perRowHeight = perSecHeight;
        zstCross->titleHeight = titleHeight;
        if (layout == kCaptionLive)
            zstCross->setFrame({static_cast<double>(m_nleftblank), 0,
                                (W - static_cast<float>(m_nleftblank)) - m_nrightblank,
                                m_rect.height()});
        else
            zstCross->setFrame({0, 0, m_rect.width(), m_rect.height()});
        // The panes the cross-hair's vertical line covers, in the chart's
        // coordinates.
        zstCross->topRect = {0, PricePaneTop(), W, 4 * perSecHeight};
        zstCross->midRect = {0, VolumePaneTop(), W, 2 * perSecHeight};
    }
    setTimeAxiesLabel();
    if (m_bzszqmode)
        PlaceAxisLabelsCaption();
    else
        PlaceAxisLabelsPlain();
    setNeedsDisplay();
}

void EZavZstView::PlaceSubviews(int layout) {
    const auto mmp = m_mmpview.lock();
    const float W = static_cast<float>(viewWidth), H = static_cast<float>(viewHeight);
    if (layout == kCaptionLive) {
        const bool big = Is736Phone();
        // Period bar: cells of at least 50 points; below that the bar
        // scrolls.
        const float BW = static_cast<float>(viewWidth - (big ? 140 : 108));
        const float c = BW / 11;
        if (m_zqsegment) {
            m_zqsegment->bfillresetflag = c >= 50;
            m_zqsegment->SetSegWidth(static_cast<int32_t>(c < 50 ? 50.0f : c));
            m_zqsegment->setFrame({big ? 70.0 : 54.0, H - m_nzqheight, BW, m_nzqheight});
            bringSubviewToFront(m_zqsegment.get());
            m_zqsegment->SelSegment(m_bduorzst ? 1 : 0);
            m_zqsegment->setAlpha(1);
        }
        if (closeButton) closeButton->setAlpha(1);
        if (m_zqlabel && m_zqsegment) {
            bringSubviewToFront(m_zqlabel.get());
            const ui::Rect bar = m_zqsegment->frame();
            m_zqlabel->setFrame({5, bar.y(), bar.x() - 5, m_nzqheight});
        }
        if (closeButton) {
            const double b = big ? 89.0 : 54.5;
            closeButton->setFrame({W - b, 0, b, titleHeight});
            if (ui::View* mark = closeButton->viewWithTag(kCloseImageTag)) {
                const ui::ImagePtr image = ui::Image::Named("sclose");
                const ui::Size size = image ? image->size() : ui::Size{};
                mark->setFrame({(b - size.width) / 2, (titleHeight - size.height) / 2, size.width,
                                size.height});
            }
        }
        if (mmp) {
            if (m_bhavemmpflag && !m_bduorzst && !m_bhisflag) {
                mmp->setFrame({W - m_nrightblank, titleHeight, m_nrightblank,
                               H - titleHeight - 24 - m_nzqheight});
                mmp->setAlpha(1);
                bringSubviewToFront(mmp.get());
            } else {
                mmp->setAlpha(0);
            }
        }
        return;
    }
    if (layout == kPlainLive) return;
    if (layout == kCaptionStill) {
        if (m_zqlabel) {
            m_zqlabel->setFrame({});
            m_zqlabel->setAlpha(0);
        }
        if (m_zqsegment) m_zqsegment->setAlpha(0);
        return;
    }
    if (m_zqlabel) {
        m_zqlabel->setFrame({});
        m_zqlabel->setAlpha(0);
    }
    if (m_zqsegment) {
        m_zqsegment->setFrame({});
        m_zqsegment->setAlpha(0);
    }
    if (layout == kPlainButton) {
        if (fxtbut) {
            fxtbut->setAlpha(1);
            fxtbut->setFrame({W - m_nrightblank, 2, m_nrightblank, titleHeight - 4});
            bringSubviewToFront(fxtbut.get());
        }
    } else {
        if (fxtbut) fxtbut->setAlpha(0);
        if (zstCross && zstCross->showFlag) zstCross->showFlag = false;
    }
    if (mmp) mmp->setAlpha(0);
}

void EZavZstView::PlaceAxisLabelsCaption() {
    const float T = titleHeight, P = perSecHeight;
    using A = ui::TextAlignment;
    const double h = ui::MeasureText("11.11", aMaxP->font()).height;
    const double X = std::trunc(static_cast<float>(viewWidth) - m_nrightblank - 150 - 2);
    aMaxP->setFrame({7, T + 6, 150, h});
    aMinP->setFrame({7, T + 4 * P - h + 5, 150, h});
    aMaxV->setFrame({7, T + 10 + 4 * P, 150, h});
    for (ui::Label* l : {aMaxP.get(), aMinP.get(), aMaxV.get()}) l->setTextAlignment(A::kLeft);
    CCLLabel->setFrame({static_cast<double>(viewWidth) - 200, T + 10 + 4 * P, 190, h});
    aMaxZf->setFrame({X, T + 6, 150, h});
    aMinZf->setFrame({X, T + 4 * P - h + 5, 150, h});
    aMaxZf->setTextAlignment(A::kRight);
    aMinZf->setTextAlignment(A::kRight);
    if (m_bdynaMode) {
        afullTip->setText("");
        afullTip->setFrame({});
    } else if (m_bnofulltipflag) {
        ClearFullTip();
    } else {
        afullTip->setText("");
        afullTip->setFrame({static_cast<double>(m_nleftblank + viewWidth / 2 - 75),
                            aMinP->frame().y(), 150, aMinP->frame().height()});
        afullTip->setTextAlignment(A::kCenter);
    }
}

void EZavZstView::PlaceAxisLabelsPlain() {
    const float T = titleHeight, P = perSecHeight, R = m_nrightblank;
    const double X = std::trunc(static_cast<float>(viewWidth) - R + 2);
    const double h = ui::MeasureText("111", ui::Font::SystemFont(Is736Phone() ? 14 : 12)).height;
    aMaxP->setFrame({X, T / 2 + 7, R - 3, T});
    aMinP->setFrame({X, 4 * P + (T - h) / 2, R - 3, T});
    aMaxV->setFrame({X, 2 * T + 4 * P - (T - h) / 2, R - 3, T});
    for (ui::Label* l : {aMaxP.get(), aMinP.get(), aMaxV.get()})
        l->setTextAlignment(ui::TextAlignment::kLeft);
    // The open-interest caption stands between the panes, as wide as its
    // text in the caption font.
    const double w = std::trunc(zst::TextWidth(CCLLabel->text(), Is736Phone() ? 14 : 12) + 5);
    CCLLabel->setFrame({19, T + 4 * P + 1, w, T - 2});
    aMaxZf->setFrame({});
    aMinZf->setFrame({});
    afullTip->setFrame({});
    afullTip->setText("");
}

void EZavZstView::layoutButton() {
    if (!m_bhasfxtbut || fxtbut) return;
    fxtbut = ui::MakeView<ui::Button>();
    fxtbut->setFrame({static_cast<double>(viewWidth) - m_nrightblank - 30, 0, 30, titleHeight});
    fxtbut->setBackgroundImage(nullptr, ui::kControlStateNormal);
    if (const auto d = m_fxtdelegate.lock())
        fxtbut->setBackgroundImage(d->ZavimageNamed("blackcell.png"), ui::kControlStateHighlighted);
    fxtbut->setTitle(m_fxtTitle.empty() ? core::ZavUtil::F("K线").value_or("") : m_fxtTitle,
                     ui::kControlStateNormal);
    if (auto c = ColourOf("HQ_GRAPHCOLOR")) fxtbut->setTitleColor(*c, ui::kControlStateNormal);
    fxtbut->setTitleFont(ui::Font::SystemFont(Is736Phone() ? 14 : 12));
    // The button lives inside the view; a weak link keeps a button held
    // elsewhere from reaching a view that went.
    std::weak_ptr<ui::View> self = weak_from_this();
    fxtbut->addTarget(
        [self](ui::Button&) {
            if (auto v = self.lock()) static_cast<EZavZstView&>(*v).fxtClickAction();
        },
        ui::kControlEventTouchUpInside);
    fxtbut->setAlpha(0);
    addSubview(fxtbut);
}

}  // namespace charts
