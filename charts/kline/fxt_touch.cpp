// The K-line chart's touches: one finger pans the window or drags the
// cross-hair, two fingers pinch the number of bars, a tap shows or hides
// the cross-hair and is reported to the page.
#include <algorithm>
#include <cmath>

#include "clock/clock.h"
#include "data_fxt_draw_view.h"
#include "ezav_fxt_view.h"
#include "fxt_paths.h"

namespace charts {

namespace {

double Distance(ui::Point p, ui::Point q) {
    const float dx = float(p.x - q.x), dy = float(p.y - q.y);
    return std::sqrt(double(dx * dx + dy * dy));
}

double FingerDistance(const ui::Event& event, const ui::View* view) {
    const ui::TouchSet& all = event.allTouches();
    if (all.size() < 2) return 0;
    return Distance(all[0]->locationInView(view), all[1]->locationInView(view));
}

// The window and the pan anchor are full integers: a history longer than
// 32,767 bars keeps its place.
constexpr int kPinchThreshold = 20;

}  // namespace

float EZavFxtView::getZBYPos(float value, int32_t secNum) const {
    const float range = m_calc.m_MaxZb - m_calc.m_MinZb;
    if (secNum == 2) {
        if (range == 0) return 0;
        return m_zbrectHeight * (value - m_calc.m_MinZb) / range;
    }
    if (secNum == 1) {
        const float h = m_zbrectHeight * 0.5f;
        if (range == 0) return h;
        const float s = value / range * m_zbrectHeight;
        return value > 0 ? h + s : h - std::fabs(s);
    }
    return 0;
}

int32_t EZavFxtView::BarUnderFinger(float x) const {
    const KLineCalc& c = m_calc;
    if (c.dPer <= 0) return 0;
    if (m_bzsmode || m_nShowStyle == 1) {
        if (x < kLineRect.x()) x = float(kLineRect.x() + 1);
        return int32_t((double(x) - kLineRect.x()) / double(c.dPer));
    }
    if (m_nShowStyle == 0) {
        if (x > c.drawWidth) x = c.drawWidth - 1;
        return int32_t(x / c.dPer);
    }
    return 0;
}

void EZavFxtView::PlaceCross(int32_t idx) {
    const KLineCalc& c = m_calc;
    crossXPos =
        c.m_dWidth * 0.5f + c.dPer * float(idx - c.m_LeftNum) + (m_bdrawrightflag ? 3.0f : 0.0f);
    if (idx >= 0 && size_t(idx) < c.m_AnalyseData.size())
        m_crossYPos =
            float(double(getYPos(c.m_AnalyseData[size_t(idx)].closep, 1)) - kLineRect.y());
}

void EZavFxtView::ShowCross(bool shown) {
    crossShown = shown;
    if (!fxtCross) return;
    fxtCross->showFlag = shown;
    fxtCross->xPos = crossXPos;
    fxtCross->yPos = m_crossYPos;
    fxtCross->dPer = m_calc.m_dWidth * 0.5f;
    fxtCross->refreshShow();
}

void EZavFxtView::CursorToWindowEnd() {
    KLineCalc& c = m_calc;
    const int64_t end = int64_t(c.m_LeftNum) + c.m_DrawNum - 1;
    c.cursor = end >= c.m_ReadNum ? c.m_ReadNum - 1 : int32_t(end);
    drawCaption();
}

void EZavFxtView::CloseFxtCrosss() {
    if (!crossShown) return;
    ShowCross(false);
    lDate->setAlpha(0);
    lZaf->setAlpha(0);
    m_cursorImage->setAlpha(0);
    CursorToWindowEnd();
    BringSubViews();
}

void EZavFxtView::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    ui::View::touchesBegan(touches, event);
    m_btouching = true;
    KLineCalc& c = m_calc;
    if (!c.m_bdynaMode || c.m_AnalyseData.empty()) return;
    moveFlag = false;
    originalDistance = 0;
    const size_t count = event.allTouches().size();
    if (count == 1) {
        freshFlag = false;
        if (touches.size() == 1 && touches[0]->tapCount() == 1) {
            const ui::Point p = touches[0]->locationInView(this);
            m_nstartxp = float(p.x);
            m_nStartPosY = int16_t(p.y);
            changeZbFlag = p.x > zbRect.x() && p.x < zbRect.x() + zbRect.width() &&
                           p.y > zbRect.y() && p.y < zbRect.y() + zbRect.height();
            m_nStartPosX = c.dPer > 0 ? int32_t(float(p.x) / c.dPer) : 0;
            m_nLeftPos = c.m_LeftNum;
        }
    } else if (count == 2) {
        originalDistance = float(FingerDistance(event, this));
    }
}

void EZavFxtView::touchesMoved(const ui::TouchSet& touches, const ui::Event& event) {
    ui::View::touchesMoved(touches, event);
    m_nlastreftime = clib::ClockWallSeconds();
    if (!m_calc.m_bdynaMode || touches.empty()) return;
    const size_t count = event.allTouches().size();
    if (count == 1) {
        const ui::Point p = touches[0]->locationInView(this);
        if (float(p.x) != m_nstartxp) moveFlag = true;
        if (crossShown) {
            if (m_calc.m_AnalyseData.empty()) return;
            const int32_t last = int32_t(m_calc.m_AnalyseData.size()) - 1;
            int64_t idx = int64_t(m_calc.m_LeftNum) + BarUnderFinger(float(p.x));
            if (idx < 0 || idx > last) idx = last;
            PlaceCross(int32_t(idx));
            m_calc.cursor = int32_t(idx);
            ShowCross(true);
            drawCaption();
        } else {
            PanStep(p);
        }
    } else if (count == 2) {
        PinchPreview(event);
    }
}

void EZavFxtView::PanStep(ui::Point p) {
    KLineCalc& c = m_calc;
    float x = float(p.x);
    if (x > c.drawWidth) x = c.drawWidth - 1;
    if (!(std::fabs(p.y - m_nStartPosY) < 70 && p.y < kLineRect.height() + volRect.height()))
        return;
    if (c.dPer <= 0) return;
    const int32_t bars = int32_t(x / c.dPer);
    m_nOffset = 2 * (bars - m_nStartPosX);
    m_nLeftPos = c.m_LeftNum;
    const int64_t cand = int64_t(c.m_LeftNum) - m_nOffset;
    const int64_t room = int64_t(c.m_ReadNum) - c.m_DrawNum;
    if (cand >= 1 && cand <= room) {
        if (c.m_LeftNum == 80) {
            m_nOffset = 1;
            m_nLeftPos = c.m_LeftNum - 1;
        } else {
            m_nLeftPos = int32_t(cand);
        }
    } else if (cand > room && cand >= 0) {
        m_nLeftPos = int32_t(room);
    } else {
        m_nLeftPos = 0;
    }
    if (!freshFlag) c.m_LeftNum = std::max(0, m_nLeftPos);
    if (bars != m_nStartPosX) {
        c.calIt();
        WidenFlatRange();
        display();
    }
    m_nStartPosX = bars;
    if (c.m_LeftNum < 5 * c.m_DrawNum) RequestOlderBars();
}

void EZavFxtView::PinchPreview(const ui::Event& event) {
    const double d = FingerDistance(event, this);
    if (originalDistance <= 0) {
        originalDistance = float(d);
        return;
    }
    const int32_t drawn = m_calc.m_DrawNum;
    float scale = 0;
    if (d < double(originalDistance - kPinchThreshold) && drawn <= 159 && !aniFlag)
        scale = 0.8f;
    else if (d > double(originalDistance + kPinchThreshold) && drawn >= 21 && !aniFlag)
        scale = 1.2f;
    if (scale == 0) return;
    aniFlag = true;
    m_previewScale = scale;
    ui::View* surface = m_drawView.get();
    ui::View::animate(
        0.2, [surface, scale] { surface->setTransform(ui::AffineTransform::Scale(scale, scale)); });
}

void EZavFxtView::ZoomStep(int k, bool twoFingers) {
    KLineCalc& c = m_calc;
    if (isZoom == 1) {
        c.m_DrawNum += k;
        m_nLeftPos -= k;
    } else if (isZoom == 2) {
        c.m_DrawNum -= k;
        m_nLeftPos += k;
    }
    if (c.m_DrawNum < 20) {
        freshFlag = true;
        c.m_DrawNum = 20;
        m_nLeftPos -= k;
    }
    c.m_LeftNum = m_nLeftPos;
    if (m_nLeftPos < 0) {
        if (!twoFingers || m_nZoomfreshConunt <= 0) {
            RequestOlderBars();
            freshFlag = true;
        }
        ++m_nZoomfreshConunt;
        return;
    }
    c.calData();
    if (!c.m_AnalyseData.empty() && !(m_nZoomfreshConunt >= 2 && isZoom == 1 && c.m_LeftNum < 1)) {
        c.calIt();
        WidenFlatRange();
        display();
    }
    // A static chart (the stock page's own) gets no older bars.
    if (c.m_bdynaMode && c.m_LeftNum < 5 * c.m_DrawNum) RequestOlderBars();
    isZoom = 0;
    moveFlag = false;
}

void EZavFxtView::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    ui::View::touchesEnded(touches, event);
    m_btouching = false;
    const size_t count = event.allTouches().size();
    const ui::Touch* touch = touches.empty() ? nullptr : touches[0];
    if (count == 1 && touch) {
        if (touch->tapCount() == 1 && !m_calc.m_bzavvertmode && m_delegateRef)
            m_delegateRef->OnFxtSingleClick();
        if (touch->tapCount() == 2) return;
    }
    if (!m_calc.m_bdynaMode) return;
    aniFlag = false;
    m_previewScale = 1;
    m_drawView->setTransform(ui::AffineTransform::Identity());
    if (count == 2) {
        if (originalDistance <= 0) return;
        const double d = FingerDistance(event, this);
        if (d > double(originalDistance + kPinchThreshold)) {
            isZoom = 2;
            CloseFxtCrosss();
        } else if (d < double(originalDistance - kPinchThreshold)) {
            isZoom = 1;
            CloseFxtCrosss();
        } else {
            isZoom = 0;
        }
        if (isZoom < 1)
            CursorToWindowEnd();
        else
            ZoomStep(20, true);
    } else if (count == 1 && touch) {
        OneFingerEnd(*touch);
    }
}

void EZavFxtView::OneFingerEnd(const ui::Touch& touch) {
    if (crossShown && !changeZbFlag && !moveFlag) {
        ShowCross(false);
        lDate->setAlpha(0);
        lZaf->setAlpha(0);
        m_cursorImage->setAlpha(0);
        CursorToWindowEnd();
        BringSubViews();
    } else if (crossShown && !changeZbFlag && moveFlag) {
        BringSubViews();
    } else if (changeZbFlag) {
        changeZbFlag = false;
    } else if (moveFlag && isZoom < 1) {
        CursorToWindowEnd();
    } else if (moveFlag) {
        ZoomStep(10, false);
    } else {
        TapShowsCross(touch.locationInView(this));
    }
}

void EZavFxtView::TapShowsCross(ui::Point p) {
    KLineCalc& c = m_calc;
    const ui::Rect& k = kLineRect;
    if (!(p.y > k.y() && p.y < k.y() + k.height() && p.x >= k.x() && p.x <= k.x() + k.width()))
        return;
    const int32_t bar = BarUnderFinger(float(p.x));
    const int32_t last = int32_t(c.m_AnalyseData.size()) - 1;
    int64_t idx = int64_t(c.m_LeftNum) + bar;
    if (idx < 0 || idx > last) idx = last;
    PlaceCross(int32_t(idx));
    if (c.m_AnalyseData.empty() || crossXPos >= k.x() + k.width() + m_nleftblank) return;
    int64_t cur = int64_t(c.m_LeftNum) + bar;
    if (cur < 0 || cur > last) cur = int64_t(c.m_LeftNum) + c.m_DrawNum - 1;
    c.cursor = int32_t(cur);
    ShowCross(true);
    bringSubviewToFront(fxtCross.get());
    drawCaption();
}

void EZavFxtView::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) {
    // The system took the touches (a call, a scroll view above): the
    // gesture ends like a lifted finger that did nothing, so no finger is
    // left "on" the chart to hold back the data and no preview scale stays.
    ui::View::touchesCancelled(touches, event);
    m_btouching = false;
    aniFlag = false;
    originalDistance = 0;
    changeZbFlag = false;
    m_previewScale = 1;
    m_drawView->setTransform(ui::AffineTransform::Identity());
    if (!m_calc.m_bdynaMode || m_calc.m_AnalyseData.empty()) return;
    CloseFxtCrosss();
    if (moveFlag && isZoom < 1) CursorToWindowEnd();
    moveFlag = false;
}

}  // namespace charts
