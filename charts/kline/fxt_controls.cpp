// The K-line chart's controls: the period, indicator and adjustment choices
// (segment bars, pickers, the adjustment label), the cursor keys, the zoom
// controls and the skin change.
#include <algorithm>

#include "clock/clock.h"
#include "data_fxt_draw_view.h"
#include "ezav_fxt_view.h"
#include "fxt_paths.h"

namespace charts {

namespace {

constexpr int32_t kZbCount = int32_t(EZavFxtView::kZbRows.size());

}  // namespace

void EZavFxtView::changeZb(int32_t index) {
    // Only the indicators of the table can be chosen: a picker or segment
    // item past its end is ignored.
    if (index < 0 || index >= kZbCount || index == m_calc.zbIndex) return;
    m_calc.zbIndex = index;
    display();
}

void EZavFxtView::ResetDrawNum() {
    KLineCalc& c = m_calc;
    if (c.drawIndex >= 0 && size_t(c.drawIndex) < c.drawNumArray.size())
        c.m_DrawNum = c.drawNumArray[size_t(c.drawIndex)];
}

void EZavFxtView::ResetZqSegment() {
    m_btouching = false;
    m_nlastreftime = 0;
    m_calc.m_ReadNum = 0;
    m_zqsegment->SelSegment(PeriodSegmentIndex(periodIndex));
    m_zbsegment->SelSegment2();
    BringSubViews();
}

void EZavFxtView::OnClick(int32_t tag, int32_t item) {
    const auto reload = [this] {
        NewSeries();
        if (m_delegateRef) m_delegateRef->changeFXTPara();
    };
    const auto hideTip = [this] { m_tiplabel->setAlpha(0); };
    const auto choosePeriod = [&](int32_t period) {
        ResetDrawNum();
        moveFlag = false;
        CloseFxtCrosss();
        ShowCross(false);
        periodIndex = period;
        reload();
    };
    if (tag == 1) {
        m_btouching = false;
        m_nlastreftime = 0;
        BringSubViews();
        if (item == 0 || item == 1) {
            if (m_calc.m_bzavvertmode) return;
            ResetDrawNum();
            hideTip();
            moveFlag = false;
            ShowCross(false);
            m_calc.m_ReadNum = 0;
            if (m_delegateRef)
                item == 0 ? m_delegateRef->switchToZst() : m_delegateRef->switchToZst2();
            return;
        }
        if (item >= 2 && item <= 5) {
            hideTip();
            fqFlag = 0;
            choosePeriod(item - 2);
        } else if (item == 6) {
            choosePeriod(4);
        } else if (item >= 7 && item <= 10) {
            hideTip();
            fqFlag = 0;
            choosePeriod(item <= 8 ? item - 2 : item + 1);
        }
    } else if (tag == 2) {
        m_btouching = false;
        m_nlastreftime = 0;
        if (item == 0 || item == 2) {
            if (periodIndex != 4) {
                m_tiplabel->setAlpha(1);
                bringSubviewToFront(m_tiplabel.get());
                m_ntiptime = clib::ClockWallSeconds();
                fqFlag = 0;
            } else {
                moveFlag = false;
                CloseFxtCrosss();
                fqFlag = item == 0 ? 1 : 2;
                reload();
            }
        } else if (item == 1) {
            hideTip();
            moveFlag = false;
            CloseFxtCrosss();
            fqFlag = 0;
            reload();
        }
        m_fqlabel->setText(Shown(kFqNames[size_t(fqFlag)]));
    } else if (tag == 3) {
        int32_t index = m_calc.m_btwomode ? item : item + 1;
        if (m_calc.m_bzavvertmode && !m_calc.m_btwomode) {
            if (item == 0) return;
            index = item;
        }
        // The indicator's long name goes to the name label, in the largest
        // of 12, 11 and 10 points that fits it (9 when none does).
        if (index >= 0 && index < kZbCount && m_titleArray.size() > 12) {
            ui::Label& name = *m_titleArray[12];
            name.setText(Shown(kZbNames[size_t(index)]));
            FitFont(name, 12, 9);
        }
        changeZb(index);
        return;
    }
    ResetZqSegment();
}

void EZavFxtView::OnFqClick() {
    fqFlag = (fqFlag + 1) % 3;
    m_calc.cursor = 0;
    m_btouching = false;
    moveFlag = false;
    CloseFxtCrosss();
    m_fqlabel->setText(Shown(kFqNames[size_t(fqFlag)]));
    NewSeries();
    if (m_delegateRef) m_delegateRef->changeFXTPara();
}

void EZavFxtView::OnZqClick() {
    m_nzqzbindex = 0;
    ShowSegmentRow();
}

void EZavFxtView::OnZbClick() {
    m_nzqzbindex = 1;
    ShowSegmentRow();
}

int32_t EZavFxtView::PickerRows(int32_t tag) const {
    switch (tag) {
        case 1:
            return m_calc.m_btwomode ? kZbCount : kZbCount - 1;
        case 2:
            return int32_t(kPeriodNames.size());
        case 3:
            return int32_t(kFqNames.size());
        default:
            return 0;
    }
}

std::string EZavFxtView::PickerRowText(int32_t tag, int32_t row) const {
    if (row < 0 || row >= PickerRows(tag)) return {};
    switch (tag) {
        case 1:
            return Shown(kZbRows[size_t(m_calc.m_btwomode ? row : row + 1)]);
        case 2:
            return Shown(kPeriodNames[size_t(row)]);
        default:
            return Shown(kFqNames[size_t(row)]);
    }
}

void EZavFxtView::OnPopActionOk(int32_t tag, int32_t row) {
    CloseChoosers();
    if (row < 0 || row >= PickerRows(tag)) return;
    if (tag == 1) {
        changeZb(m_calc.m_btwomode ? row : row + 1);
    } else if (tag == 2) {
        if (row == periodIndex) return;
        moveFlag = false;
        CloseFxtCrosss();
        periodIndex = row;
        NewSeries();
        ProcessGnBtn();
        if (m_delegateRef) m_delegateRef->changeFXTPara();
    } else if (tag == 3) {
        m_calc.cursor = 0;
        m_btouching = false;
        moveFlag = false;
        CloseFxtCrosss();
        fqFlag = row;
        NewSeries();
        m_fqlabel->setText(Shown(kFqNames[size_t(fqFlag)]));
        if (m_delegateRef) m_delegateRef->changeFXTPara();
    }
}

void EZavFxtView::setfqFlagx(int32_t value) {
    if (value < 0 || value >= int32_t(kFqNames.size())) return;
    fqFlag = value;
    m_fqlabel->setText(Shown(kFqNames[size_t(value)]));
}

void EZavFxtView::OnTime() {
    if (m_tiplabel->alpha() == 1.0 && clib::ClockWallSeconds() - m_ntiptime >= 2)
        m_tiplabel->setAlpha(0);
}

bool EZavFxtView::MoveCursor(bool right) {
    KLineCalc& c = m_calc;
    if (!right && (c.cursor < 2 || c.cursor - 1 >= c.m_ReadNum)) return false;
    if (right && c.cursor + 1 >= c.m_ReadNum) return false;
    c.cursor += right ? 1 : -1;
    if (crossShown && size_t(c.cursor) < c.m_AnalyseData.size()) {
        crossXPos += right ? c.dPer : -c.dPer;
        m_crossYPos =
            float(double(getYPos(c.m_AnalyseData[size_t(c.cursor)].closep, 1)) - kLineRect.y());
        ShowCross(true);
    }
    if (m_delegateRef && size_t(c.cursor) < c.m_AnalyseData.size())
        m_delegateRef->switchToHisZst(c.m_AnalyseData[size_t(c.cursor)].date);
    return true;
}

void EZavFxtView::OnSubView() {
    KLineCalc& c = m_calc;
    if (c.m_DrawNum < 21) {
        c.m_DrawNum += 5;
        m_nLeftPos -= 5;
    } else if (c.m_DrawNum + 20 > 300) {
        return;
    } else {
        c.m_DrawNum += 20;
        m_nLeftPos -= 20;
    }
    c.m_LeftNum = m_nLeftPos;
    if (m_nLeftPos < 0) {
        freshFlag = true;
        RequestOlderBars();
        return;
    }
    c.calData();
    if ((m_nZoomfreshConunt >= 2 && isZoom == 1 && c.m_LeftNum < 1) || c.m_AnalyseData.empty())
        return;
    c.calIt();
    WidenFlatRange();
    display();
}

void EZavFxtView::OnAddView() {
    KLineCalc& c = m_calc;
    if (c.m_DrawNum < 2) return;
    c.m_DrawNum = std::max(5, c.m_DrawNum - (c.m_DrawNum < 21 ? 5 : 20));
    m_nLeftPos = std::max(0, c.m_ReadNum - c.m_DrawNum);
    c.m_LeftNum = m_nLeftPos;
    c.calData();
    if ((m_nZoomfreshConunt >= 2 && isZoom == 1 && c.m_LeftNum < 1) || c.m_AnalyseData.empty())
        return;
    c.calIt();
    WidenFlatRange();
    display();
}

void EZavFxtView::OnExitFullScreen() {
    CloseFxtCrosss();
    CloseChoosers();
    ResetDrawNum();
    isZoom = 0;
    m_calc.m_LeftNum = 0;
    m_tiptimer = false;
    if (m_delegateRef) m_delegateRef->OnFxtDoubleClick();
}

void EZavFxtView::ReinitWithBackColor() {
    if (m_eGetData) setBackgroundColor(UiColour("HQ_BACKCOLOR"));
    RecolourLabels();
    setNeedsDisplay();
    display();
}

}  // namespace charts
