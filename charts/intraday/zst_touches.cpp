// Touches on the intraday chart: in the live full-screen chart a tap shows
// the cross-hair on the tapped minute and a second tap hides it, a drag
// moves a shown cross-hair, and over a past day a horizontal swipe asks the
// host for the neighbouring day. While the cross-hair is shown its read-out
// writes the minute's price, change and volume into the caption. Also the
// period bar's call-back and the actions of the K-line and close buttons.
#include <algorithm>
#include <cmath>

#include "ezav_cross_view.h"
#include "ezav_zst_view.h"
#include "value/saturated.h"
#include "zst_device.h"

namespace charts {
namespace {

using zst::By736;
using zst::FitFont;
using zst::Format;

// Truncation toward zero that saturates: NaN gives 0, a value out of range
// the nearest representable integer.
int32_t SaturatingIndex(float n) { return platform::SaturatedWhole<int32_t>(n); }

std::string PriceText(double v, int32_t dataPre) {
    switch (dataPre) {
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

std::string Count(int64_t v) { return std::to_string(v); }

// The volume of one minute as the cross-hair's caption shows it.
std::string MinuteVolumeText(int16_t marketType, bool index, int32_t nowvol) {
    switch (marketType) {
        case EZavZstView::kMarketAShare:
            if (index) {
                // Index minutes count in lots of a hundred.
                const float v = static_cast<float>(nowvol) * 100.0f;
                return nowvol > 100000 ? Format("%.1f", v / 10000) + "万" : Format("%.0f", v);
            }
            return nowvol > 100000 ? Count(nowvol / 10000) + "万" : Count(nowvol);
        case EZavZstView::kMarketHongKong:
        case EZavZstView::kMarketForeignFutures:
            if (index) {
                const float v = static_cast<float>(nowvol);
                if (v > 100000000) return Format("%.1f", v / 100000000) + "亿";
                return nowvol > 100000 ? Format("%.1f", v / 10000) + "万" : Format("%.0f", v);
            }
            if (nowvol > 100000000) return Count(nowvol / 100000000) + "亿";
            return nowvol > 100000 ? Count(nowvol / 10000) + "万" : Count(nowvol);
        case EZavZstView::kMarketFutures:
            return nowvol > 100000 ? Count(nowvol / 10000) + "万" : Count(nowvol);
        default:
            return "";
    }
}

}  // namespace

ui::View::DragClaim EZavZstView::claimDrag(const ui::Touch&) const {
    // The live chart follows drags itself; a scroll view around it keeps
    // its hands off them.
    return m_bdynaMode ? DragClaim::kHave : DragClaim::kPass;
}

int32_t EZavZstView::MinuteIndexAt(float x) const {
    const float L = static_cast<float>(m_nleftblank);
    const float D = static_cast<float>(viewWidth - m_nleftblank) - m_nrightblank;
    if (m_bduorzst) {
        // Five columns of a day each, as the drawing lays them out, however
        // many days the answer held: a column without a day reads nothing.
        const int32_t N5 = 5 * int32_t{m_5zstans.jyminlen};
        return SaturatingIndex((x - L) * static_cast<float>(N5) / D);
    }
    const float M = static_cast<float>(HostDistance());
    return SaturatingIndex(M * (x - L) / D);
}

float EZavZstView::GetYFromXPos(float x) const {
    int32_t i = MinuteIndexAt(x);
    float price = currInfo.closeP;
    const auto& points = ShownPoints();
    if (!points.empty()) {
        i = std::clamp(i, 0, static_cast<int32_t>(points.size()) - 1);
        price = points[static_cast<size_t>(i)].now;
    }
    if (m_bduorzst) {
        // A broken header (no or negative minutes a day) puts every point
        // on the first day.
        const int32_t perDay = m_5zstans.jyminlen;
        const int32_t day = perDay > 0 ? i / perDay : 0;
        return getYFromValue1(price, 1, day);
    }
    return getYFromValue(price, 1);
}

void EZavZstView::showCrossInfo(float x) {
    const int32_t realcursor = std::max(MinuteIndexAt(x), 0);
    int32_t cursor = realcursor;
    const auto count = static_cast<int32_t>(ShownPoints().size());
    if (count > 0 && realcursor > count - 1) cursor = count - 1;
    showzstDetail(cursor, realcursor);
}

void EZavZstView::showzstDetail(int32_t cursor, int32_t realcursor) {
    const auto& points = ShownPoints();
    if (m_bhisflag || points.empty()) return;
    const auto count = static_cast<int32_t>(points.size());
    if (!(m_bzszqmode && m_bdynaMode)) {
        if (zstCross->showFlag) zstCross->SetVol("");
        AutoProcessTitle();
        return;
    }
    // A cursor from outside the points reads the nearest one.
    const Minute_Unit& p = points[static_cast<size_t>(std::clamp(cursor, 0, count - 1))];
    const float c = currInfo.closeP;
    const char* field = p.now > c ? "HQ_KPCOLOR" : p.now < c ? "HQ_KNCOLOR" : "HQ_LEVELCOLOR";
    ui::Label& price = *titleArray[kPriceLabel];
    ApplyTextColour(price, field);
    price.setText(PriceText(p.now, currInfo.dataPre));
    FitFont(price, By736(42, 38), static_cast<float>(price.frame().width()) - 2.0f);

    ui::Label& change = *titleArray[kChangeLabel];
    ui::Label& percent = *titleArray[kPercentLabel];
    ui::Label& arrow = *titleArray[kArrowLabel];
    ApplyTextColour(change, field);
    zst::SetTextColour(percent, change.textColor());
    zst::SetTextColour(arrow, change.textColor());
    const std::string P =
        c > 0.0001f ? Format("%.2f", static_cast<double>((p.now - c) * 100 / c)) + "%" : "";
    const std::string diff = Format("%.2f", static_cast<double>(p.now - c));
    if (p.now > c) {
        change.setText("+" + diff);
        percent.setText("+" + P);
        arrow.setText("▲");
    } else {
        change.setText(diff);
        percent.setText(P);
        arrow.setText(p.now < c ? "▼" : "");
    }
    FitFont(change, By736(16, 14), static_cast<float>(change.frame().width()) - 2.0f);
    FitFont(percent, By736(16, 14), static_cast<float>(percent.frame().width()) - 2.0f);

    // Right of the last point the volume caption is empty.
    const int16_t mt = getMarketTypeFromSetCode(static_cast<int16_t>(currInfo.setcode));
    const std::string V =
        realcursor >= count ? "" : MinuteVolumeText(mt, currInfo.zsflag != 0, p.nowvol);
    if (zstCross->showFlag) zstCross->SetVol(V);
}

void EZavZstView::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    ui::View::touchesBegan(touches, event);
    if (!m_bdynaMode || touches.empty()) return;
    m_nStartPosX = static_cast<float>(touches.front()->locationInView(this).x);
    moveFlag = false;
}

void EZavZstView::touchesMoved(const ui::TouchSet& touches, const ui::Event& event) {
    ui::View::touchesMoved(touches, event);
    if (!m_bdynaMode || touches.empty()) return;
    const float x = static_cast<float>(touches.front()->locationInView(this).x);
    if (x != m_nStartPosX) moveFlag = true;
    if (zstCross->showFlag) {
        const float L = static_cast<float>(m_nleftblank);
        const float right = static_cast<float>(viewWidth) - m_nrightblank;
        const float at = std::max(L, std::min(x, right));
        zstCross->xPos = at - L;
        zstCross->yPos = GetYFromXPos(at);
        zstCross->refreshShow();
        showCrossInfo(at);
    }
    if (m_nStartPosX < 0) return;
    const float dx = x - m_nStartPosX;
    const float threshold = std::max(perSecWidth, 50.0f);
    if (dx <= threshold && dx >= -threshold) return;
    const auto host = m_delegate.lock();
    if (host && host->RespondsToDealTheDirection() && !slideFlag && m_bhisflag &&
        !zstCross->showFlag) {
        slideFlag = true;
        m_nStartPosX = -1.0f;
        host->dealTheDirection(dx > threshold);
    }
}

void EZavZstView::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    ui::View::touchesEnded(touches, event);
    if (touches.empty()) return;
    // The host may drop the view while it handles the tap.
    const auto keep = shared_from_this();
    const ui::Touch& t = *touches.front();
    if (event.allTouches().size() == 1) {
        if (t.tapCount() == 2) return;
        if (t.tapCount() == 1)
            if (const auto host = m_delegate.lock()) host->OnZstSingleClick();
    }
    if (!m_bdynaMode || t.tapCount() == 2) return;
    if (zstCross->showFlag) {
        if (!moveFlag) {
            zstCross->showFlag = false;
            drawZsCaption1();
        }
        zstCross->refreshShow();
        return;
    }
    if (moveFlag) return;
    const float x = static_cast<float>(t.locationInView(this).x);
    const float L = static_cast<float>(m_nleftblank);
    if (x >= static_cast<float>(viewWidth) - m_nrightblank || x <= L) return;
    zstCross->xPos = x - L;
    zstCross->yPos = GetYFromXPos(x);
    zstCross->showFlag = true;
    showCrossInfo(x);
    zstCross->refreshShow();
}

void EZavZstView::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) {
    ui::View::touchesCancelled(touches, event);
    if (!m_bdynaMode) return;
    // A touch the system took away ends what it started: no swipe can
    // follow and a cross-hair it showed or moved goes, with the latest
    // quote back in the caption.
    m_nStartPosX = -1.0f;
    moveFlag = false;
    if (zstCross->showFlag) {
        zstCross->showFlag = false;
        drawZsCaption1();
        zstCross->refreshShow();
    }
}

void EZavZstView::HideCross() {
    if (!zstCross->showFlag) return;
    zstCross->showFlag = false;
    zstCross->refreshShow();
}

void EZavZstView::OnClick(int32_t tag, int32_t reqid) {
    if (tag != 1) return;
    const auto host = m_delegate.lock();
    if (reqid == 0 || reqid == 1) {
        const bool fiveDays = reqid == 1;
        if (m_bduorzst != fiveDays) HideCross();
        m_bduorzst = fiveDays;
        OnReSize();
        if (host) host->Refresh();
    } else if (reqid >= 2 && reqid <= 8) {
        if (host) host->switchToFxt2(reqid - 2);
    } else if (reqid == 9 || reqid == 10) {
        if (host) host->switchToFxt2(reqid + 1);
    }
}

void EZavZstView::CloseZstCrosss() {
    if (!zstCross->showFlag) return;
    if (!moveFlag) zstCross->showFlag = false;
    zstCross->refreshShow();
}

void EZavZstView::ClearCross() { HideCross(); }

void EZavZstView::OnExitFullScreen() {
    CloseZstCrosss();
    const auto host = m_delegate.lock();
    if (!host) return;
    // A past day was opened from the daily K-line chart: go back to it.
    if (m_bhisflag)
        host->switchToFxt2(4);
    else
        host->OnZstDoubleClick();
}

void EZavZstView::fxtClickAction() {
    m_bhisflag = false;
    slideFlag = false;
    if (const auto host = m_delegate.lock()) host->switchToFxt();
}

void EZavZstView::ClearFullTip() {
    m_bnofulltipflag = true;
    afullTip->setText("");
    afullTip->setFrame({});
}

void EZavZstView::singleTap(const ui::TouchSet& touches) {
    if (zstCross->showFlag) {
        if (!moveFlag) zstCross->showFlag = false;
        zstCross->refreshShow();
        return;
    }
    if (moveFlag || touches.empty()) return;
    // The cursor stays on the plot and is kept as an offset from its left
    // edge, as every other path keeps it.
    const float L = static_cast<float>(m_nleftblank);
    const float right = static_cast<float>(viewWidth) - m_nrightblank;
    const float x =
        std::max(L, std::min(static_cast<float>(touches.front()->locationInView(this).x), right));
    zstCross->xPos = x - L;
    zstCross->yPos = GetYFromXPos(x);
    zstCross->showFlag = true;
    showCrossInfo(x);
    zstCross->refreshShow();
}

void EZavZstView::doubleTap() {
    if (const auto host = m_delegate.lock()) host->OnDoubleTap();
}

}  // namespace charts
