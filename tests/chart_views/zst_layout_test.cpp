// The intraday chart's layout pass: margins, caption band and row height
// by mode, and where the period bar with its caption, the close button,
// the K-line button, the bid/ask panel, the cross-hair overlay and the axis
// labels go, on the phone classes and the tablet, upright and sideways.
#include <gtest/gtest.h>

#include <cmath>

#include "device/main_screen.h"
#include "efxt_segment.h"
#include "ezav_cross_view.h"
#include "zst_fixture.h"

namespace {

using namespace zst_test;

class LayoutScreenScope {
public:
    explicit LayoutScreenScope(platform::MainScreen s) : m_saved(platform::GetMainScreen()) {
        platform::SetMainScreen(s);
    }
    ~LayoutScreenScope() { platform::SetMainScreen(m_saved); }

private:
    platform::MainScreen m_saved;
};

using Idiom = platform::InterfaceIdiom;

TEST(ZstLayout, LiveCaptionLayoutPlacesBarButtonAndOverlayByScreenClass) {
    // The full-screen chart is the screen turned sideways; the bar's cells
    // are at least 50 wide and fill it only when they can be.
    struct Case {
        const char* what;
        platform::MainScreen screen;
        double W, H;
        double barX, cell;
        bool fill;
        double closeWidth;
    } cases[] = {
        {"667 phone sideways", {Idiom::kPhone, 375, 667}, 667, 375, 54, 50, true, 54.5},
        {"375 wide", {Idiom::kPhone, 375, 667}, 375, 300, 54, 50, false, 54.5},
        {"736 phone sideways", {Idiom::kPhone, 414, 736}, 736, 414, 70, 54, true, 89},
        {"tablet upright", {Idiom::kPad, 768, 1024}, 768, 1024, 54, 60, true, 54.5},
        {"tablet sideways", {Idiom::kPad, 768, 1024}, 1024, 768, 54, 83, true, 54.5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        LayoutScreenScope screen(k.screen);
        Chart c(true, true, {0, 0, k.W, k.H});
        EZavZstView& v = *c.view;
        EXPECT_EQ(v.leftBlank(), 5);
        EXPECT_EQ(v.rightBlank(), 5);
        EXPECT_EQ(v.periodBarHeight(), 33);
        EXPECT_EQ(v.titleBand(), 40);  // the white style
        const double BW = k.W - (k.barX == 70 ? 140 : 108);
        const charts::EFxtSegment& bar = *v.periodBar();
        EXPECT_EQ(bar.frame(), ui::Rect(k.barX, k.H - 33, BW, 33));
        EXPECT_EQ(bar.alpha(), 1);
        EXPECT_EQ(bar.bfillresetflag, k.fill);
        EXPECT_EQ(bar.segviewarr().front()->frame().width(), k.cell);
        EXPECT_EQ(v.periodCaption()->frame(), ui::Rect(5, k.H - 33, k.barX - 5, 33));
        EXPECT_EQ(v.closeButtonView()->frame(), ui::Rect(k.W - k.closeWidth, 0, k.closeWidth, 40));
        EXPECT_EQ(v.closeButtonView()->alpha(), 1);
        EXPECT_EQ(v.crossView()->frame(), ui::Rect(5, 0, k.W - 10, k.H));
        EXPECT_EQ(v.crossView()->titleHeight, 40);
        EXPECT_FLOAT_EQ(v.crossView()->perRowHeight, v.rowHeight());
        const float P = static_cast<float>((k.H - 40 - 4.5 - 33 - 10 - 17) / 6);
        EXPECT_FLOAT_EQ(v.rowHeight(), P);
        // Axis labels inside the plot against the pane lines.
        const double h = v.maxPriceLabel()->frame().height();
        EXPECT_EQ(v.maxPriceLabel()->frame(), ui::Rect(7, 46, 150, h));
        EXPECT_EQ(v.maxVolumeLabel()->frame().y(), 40 + 10 + 4 * P);
        EXPECT_EQ(v.maxChangeLabel()->frame().x(), std::trunc(k.W - 5 - 152));
        EXPECT_EQ(v.maxChangeLabel()->textAlignment(), ui::TextAlignment::kRight);
    }
}

TEST(ZstLayout, CloseMarkIsCentredInTheButton) {
    Chart c(true, true, {0, 0, 667, 375});
    ui::View* mark = c.view->closeButtonView()->viewWithTag(EZavZstView::kCloseImageTag);
    ASSERT_NE(mark, nullptr);
    const ui::Rect f = mark->frame();
    EXPECT_DOUBLE_EQ(f.x() * 2 + f.width(), 54.5);
    EXPECT_DOUBLE_EQ(f.y() * 2 + f.height(), 40);
}

TEST(ZstLayout, LiveCaptionLayoutByFlags) {
    struct Case {
        const char* what;
        bool panel, past, fiveDays;
        int style;
        double H;
        float R, bar, T;
        bool panelShown;
    } cases[] = {
        {"bid/ask panel", true, false, false, 0, 301, 100, 33, 40, true},
        {"no panel", false, false, false, 0, 301, 5, 33, 40, false},
        {"panel in five days", true, false, true, 0, 301, 5, 33, 40, false},
        {"past day", false, true, false, 0, 301, 5, 0, 40, false},
        {"black style", false, false, false, 1, 301, 5, 33, 35, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto colours = DistinctColours();
        colours->m_nstyle = k.style;
        Chart c(true, true, {0, 0, 600, k.H}, colours);
        auto panel = std::make_shared<ui::View>(ui::Rect{});
        if (k.panel) c.view->AddMmpView(panel);
        c.view->m_bhisflag = k.past;
        c.view->m_bduorzst = k.fiveDays;
        c.view->setFrame({0, 0, 600, k.H});
        EXPECT_EQ(c.view->rightBlank(), k.R);
        EXPECT_EQ(c.view->periodBarHeight(), k.bar);
        EXPECT_EQ(c.view->titleBand(), k.T);
        EXPECT_EQ(c.view->periodBar()->frame().height(), k.bar);
        if (k.panel) {
            EXPECT_EQ(panel->alpha(), k.panelShown ? 1 : 0);
            if (k.panelShown) {
                EXPECT_EQ(panel->frame(), ui::Rect(500, 40, 100, 301 - 40 - 24 - 33));
            }
        }
        EXPECT_EQ(c.view->periodBar()->ncurindex(), k.fiveDays ? 1 : 0);
    }
}

TEST(ZstLayout, OtherLayoutsHideTheBarAndPlaceTheirOwnControls) {
    // Caption layout outside the live chart: no band, no bar.
    Chart still(true, false, {0, 0, 375, 30});
    EXPECT_EQ(still.view->rowHeight(), 0);
    EXPECT_EQ(still.view->periodBar()->alpha(), 0);
    EXPECT_EQ(still.view->periodCaption()->frame(), ui::Rect{});
    EXPECT_EQ(still.view->crossView()->frame(), ui::Rect(0, 0, 375, 30));

    // Plain live layout with the K-line button, made once.
    Chart button(false, true, {0, 0, 375, 300});
    button.view->m_bhasfxtbut = true;
    button.view->layoutButton();
    ui::Button* kline = button.view->fxtButton();
    ASSERT_NE(kline, nullptr);
    button.view->layoutButton();
    EXPECT_EQ(button.view->fxtButton(), kline);
    button.view->setFrame({0, 0, 375, 300});
    EXPECT_EQ(kline->alpha(), 1);
    EXPECT_EQ(kline->frame(), ui::Rect(340, 2, 35, 16));
    EXPECT_EQ(button.view->periodBar()->frame(), ui::Rect{});
    EXPECT_EQ(button.view->closeButtonView()->alpha(), 0);

    // Plain still layout on a 320-point phone: labels in the right margin,
    // a shown cross-hair switched off.
    LayoutScreenScope screen({Idiom::kPhone, 320, 568});
    Chart plain(false, false, {0, 0, 320, 200});
    plain.view->crossView()->showFlag = true;
    plain.view->setFrame({0, 0, 320, 200});
    EXPECT_FALSE(plain.view->crossView()->showFlag);
    EXPECT_EQ(plain.view->maxPriceLabel()->frame().x(), 287);
    EXPECT_EQ(plain.view->maxPriceLabel()->frame().width(), 32);
    EXPECT_EQ(plain.view->crossView()->frame(), ui::Rect(0, 0, 320, 200));
}

TEST(ZstLayout, CaptionLayoutKeepsMarginsIntoThePlainLiveLayout) {
    Chart c(true, true, {0, 0, 375, 300});
    c.view->m_bzszqmode = false;
    c.view->setFrame({0, 0, 375, 300});
    EXPECT_EQ(c.view->leftBlank(), 5);
    EXPECT_EQ(c.view->rightBlank(), 5);
}

TEST(ZstLayout, DismissedTipStaysClearedInTheStillCaptionLayout) {
    Chart c(true, false, {0, 0, 375, 300});
    EXPECT_EQ(c.view->fullTipDismissed(), false);
    c.view->ClearFullTip();
    c.view->setFrame({0, 0, 375, 300});
    EXPECT_TRUE(c.view->fullTipDismissed());
}

TEST(ZstLayout, RecolouringReachesTheNewColourData) {
    Chart c(false, false);
    auto other = std::make_shared<EZavGetData>("black");
    c.view->setEGetData(other);
    c.view->ReinitWithBackColor();
    const core::Colour time = EZavGetData::GetUIColor(other->colorcfg().Get("HQ_TIMECOLOR"));
    EXPECT_EQ(c.view->timeLabel(108)->textColor(),
              ui::Color::FromRgb(time.r, time.g, time.b, time.a));
}

}  // namespace
