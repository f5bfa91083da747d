// The K-line chart under a finger: pan, pinch, the cross-hair and its
// read-out, a cancelled touch, and the requests for older bars they start;
// and at a desk: the wheel zooming as the pinch does, Left and Right moving
// the cross-hair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ezav_cross_view.h"
#include "kline_fixture.h"
#include "ui/recording_context.h"
#include "ui/test_driver.h"
#include "zst_fixture.h"

namespace {

using charts::Analyse_Unit;
using charts::EZavFxtView;
using klinetest::MakeChart;
using klinetest::SeededBars;
using klinetest::Stock;

// The page: counts what the chart asks of it.
class KLineCountingPage : public klinetest::TestPage {
public:
    int more = 0, taps = 0, reloads = 0;
    void getMoreFXTData() override { ++more; }
    void OnFxtSingleClick() override { ++taps; }
    void changeFXTPara() override { ++reloads; }
};

// A live chart of the stock page on a phone screen, driven by touches.
struct TouchChart {
    explicit TouchChart(size_t bars = 600) {
        root = ui::MakeView<ui::View>(ui::Rect(0, 0, 375, 667));
        driver.setRootView(root);
        chart = MakeChart(page, {0, 0, 375, 304}, false);
        chart->setM_bzsmode(false);
        chart->setM_bdynaMode(true);
        chart->setFrame({0, 0, 375, 304});
        root->addSubview(chart);
        chart->showAnalyse(SeededBars(bars), Stock(1, 2));
        driver.RunTurn();
    }
    charts::KLineCalc& c() { return chart->calc(); }
    // The x of the middle of bar i of the window.
    double BarX(int i) { return (i + 0.5) * double(c().dPer); }
    double PriceY() { return chart->kLineRect.y() + chart->kLineRect.height() * 0.5; }
    void Pause() { driver.AdvanceClock(1000); }  // keeps taps apart
    // The landscape full-screen chart with its bottom row of segment bars.
    void FullScreen() {
        root->setFrame({0, 0, 667, 375});
        chart->setM_bzsmode(true);
        chart->setFrame({0, 0, 667, 375});
        driver.RunTurn();
    }

    ui::TestDriver driver;
    KLineCountingPage page;
    std::shared_ptr<ui::View> root;
    std::shared_ptr<EZavFxtView> chart;
};

TEST(KLineTouch, PanMovesTwoBarsPerPitchWithinTheBarsHeld) {
    TouchChart t(300);
    ASSERT_EQ(t.c().m_LeftNum, 220);
    const double y = t.PriceY();
    struct Case {
        int leftBefore;  // window start when the finger goes down
        int pitches;     // finger travel in bar pitches, one move a pitch (right: older)
        int leftAfter;
    } cases[] = {
        {220, 3, 214},                 // two bars a pitch
        {220, -3, 220},                // already at the newest bars
        {215, -10, 220},               // never past the newest bars
        {100, 10, 80},   {80, 2, 77},  // from 80 the first step moves one bar only
        {30, 20, 0},                   // never before the oldest bar
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.leftBefore * 1000 + k.pitches);
        t.Pause();
        t.c().m_LeftNum = k.leftBefore;
        const double from = k.pitches > 0 ? t.BarX(2) : t.BarX(70);
        const double pitch = double(t.c().dPer);
        t.driver.TouchDown(1, {from, y});
        const int steps = std::abs(k.pitches);
        for (int s = 1; s <= steps; ++s)
            t.driver.TouchMove(1, {from + (k.pitches > 0 ? s : -s) * pitch, y});
        t.driver.TouchUp(1, {from + k.pitches * pitch, y});
        EXPECT_EQ(t.c().m_LeftNum, k.leftAfter);
        EXPECT_FALSE(t.chart->crossShown) << "a drag is no tap";
        EXPECT_EQ(t.c().cursor, t.c().m_LeftNum + t.c().m_DrawNum - 1);
    }
}

TEST(KLineTouch, PanAsksForOlderBarsOnceWhileTheRequestIsOut) {
    TouchChart t(300);
    const int before = t.page.more;  // the first load asked already
    EXPECT_EQ(before, 1);
    t.chart->olderBarsFailed();
    const double y = t.PriceY();
    t.driver.TouchDown(1, {t.BarX(1), y});
    for (int s = 1; s <= 60; ++s) t.driver.TouchMove(1, {t.BarX(1 + s), y});
    t.driver.TouchUp(1, {t.BarX(61), y});
    EXPECT_LT(t.c().m_LeftNum, 5 * t.c().m_DrawNum);
    EXPECT_EQ(t.page.more, before + 1) << "one request in flight, not one per step";
    EXPECT_TRUE(t.chart->olderBarsInFlight());
    EXPECT_EQ(t.chart->olderBarsRequest().readNum, 300);
}

TEST(KLineTouch, PanLeavingTheBandStopsMovingTheWindow) {
    TouchChart t(300);
    const double y = t.PriceY();
    t.driver.TouchDown(1, {t.BarX(2), y});
    t.driver.TouchMove(1, {t.BarX(2), y + 80});  // 80 points down: out of the band
    t.driver.TouchMove(1, {t.BarX(12), y + 80});
    EXPECT_EQ(t.c().m_LeftNum, 220);
    t.driver.TouchUp(1, {t.BarX(12), y + 80});
}

TEST(KLineTouch, PinchChangesTheDrawnCountByTwentyAndWaitsForOlderBars) {
    TouchChart t(600);
    ASSERT_EQ(t.c().m_DrawNum, 80);
    const ui::Point mid{187, t.PriceY()};
    // Fingers closing: more bars, the newest bar stays at the right end.
    t.driver.Pinch(mid, 200, 120);
    EXPECT_EQ(t.c().m_DrawNum, 100);
    EXPECT_EQ(t.c().m_LeftNum, 500);
    EXPECT_EQ(t.chart->previewScale(), 1) << "the preview scale goes at the end";
    EXPECT_TRUE(t.chart->drawView()->transform().IsIdentity());
    t.Pause();
    // Fingers spreading: fewer bars.
    t.driver.Pinch(mid, 100, 200);
    EXPECT_EQ(t.c().m_DrawNum, 80);
    EXPECT_EQ(t.c().m_LeftNum, 520);
    t.Pause();
    // Within 20 points: no zoom.
    t.driver.Pinch(mid, 150, 160);
    EXPECT_EQ(t.c().m_DrawNum, 80);

    // At 30 bars a spread stops at the floor of 20 and holds the window.
    t.c().m_DrawNum = 30;
    t.c().m_LeftNum = 570;
    t.Pause();
    t.driver.Pinch(mid, 100, 200);
    EXPECT_EQ(t.c().m_DrawNum, 20);
    EXPECT_TRUE(t.chart->freshFlag);
}

TEST(KLineTouch, PinchPastTheOldestBarAsksOnceAndTakesTheOlderBars) {
    TouchChart t(90);
    t.chart->olderBarsFailed();
    t.c().m_LeftNum = 10;
    const int before = t.page.more;
    const ui::Point mid{187, t.PriceY()};
    t.driver.Pinch(mid, 200, 120);
    EXPECT_EQ(t.c().m_DrawNum, 100);
    EXPECT_EQ(t.c().m_LeftNum, -10);
    EXPECT_EQ(t.page.more, before + 1);
    EXPECT_EQ(t.chart->m_nZoomfreshConunt, 1);
    // 50 older bars: the window starts at 40 and shows the same bars.
    const auto older = SeededBars(50, 99, 8.0f);
    t.chart->updateKLine2(older, t.chart->olderBarsRequest());
    EXPECT_EQ(t.c().m_ReadNum, 140);
    EXPECT_EQ(t.c().m_LeftNum, 40);
}

TEST(KLineTouch, WheelStepsZoomAsThePinchDoes) {
    TouchChart t(600);
    const ui::Point mid{187, t.PriceY()};
    // Towards the user: more bars, the newest bar stays at the right end.
    t.driver.WheelStep(mid, {0, 40});
    EXPECT_EQ(t.c().m_DrawNum, 100);
    EXPECT_EQ(t.c().m_LeftNum, 500);
    t.driver.WheelStep(mid, {0, -40});
    t.driver.WheelStep(mid, {0, -40});
    EXPECT_EQ(t.c().m_DrawNum, 60);
    EXPECT_EQ(t.c().m_LeftNum, 540);
    // A shown cross-hair goes, as with a pinch.
    t.Pause();
    t.driver.Tap({t.BarX(30), t.PriceY()});
    ASSERT_TRUE(t.chart->crossShown);
    t.driver.WheelStep(mid, {0, 40});
    EXPECT_FALSE(t.chart->crossShown);
    EXPECT_EQ(t.c().m_DrawNum, 80);

    // Past the oldest bar held: the older bars are asked for once.
    TouchChart few(90);
    few.chart->olderBarsFailed();
    few.c().m_LeftNum = 10;
    const int before = few.page.more;
    few.driver.WheelStep(mid, {0, 40});
    EXPECT_EQ(few.c().m_DrawNum, 100);
    EXPECT_EQ(few.c().m_LeftNum, -10);
    EXPECT_EQ(few.page.more, before + 1);
}

TEST(KLineTouch, LeftAndRightMoveTheCrossHairBarByBarAndTheWindowFollows) {
    TouchChart t(300);
    ASSERT_EQ(t.c().m_LeftNum, 220);
    ASSERT_EQ(t.c().cursor, 299);
    // The first key shows it on the bar the captions show.
    EXPECT_TRUE(t.driver.PressKey(ui::KeyCode::kLeft));
    ASSERT_TRUE(t.chart->crossShown);
    EXPECT_EQ(t.c().cursor, 299);
    t.driver.PressKey(ui::KeyCode::kLeft);
    EXPECT_EQ(t.c().cursor, 298);
    const Analyse_Unit& bar = t.c().m_AnalyseData[298];
    EXPECT_FLOAT_EQ(t.chart->crossYPos(),
                    float(double(t.chart->getYPos(bar.closep, 1)) - t.chart->kLineRect.y()));
    char close[32];
    std::snprintf(close, sizeof close, "%.2f", double(bar.closep));
    EXPECT_EQ(t.chart->lClose->text(), close);
    t.driver.PressKey(ui::KeyCode::kRight);
    t.driver.PressKey(ui::KeyCode::kRight);
    EXPECT_EQ(t.c().cursor, 299) << "the newest bar held is the last";
    EXPECT_EQ(t.c().m_LeftNum, 220);
    // Past the window's left end the window moves with it.
    for (int i = 0; i < 81; ++i) t.driver.PressKey(ui::KeyCode::kLeft);
    EXPECT_EQ(t.c().cursor, 218);
    EXPECT_EQ(t.c().m_LeftNum, 218);
    EXPECT_TRUE(t.chart->crossShown);
    // Up and Down leave the keys to the page.
    EXPECT_FALSE(t.driver.PressKey(ui::KeyCode::kUp));
}

// The stock page's own chart is a static one, which gets no older bars:
// the wheel zooms it within the bars it holds, down to 20, and the arrows
// move its cross-hair as on the full-screen chart; nothing asks the page
// for more bars.
TEST(KLineTouch, StaticChartZoomsWithinItsBarsAndTheArrowsMoveItsCrossHair) {
    TouchChart t(300);
    t.chart->setM_bdynaMode(false);
    t.chart->setFrame({0, 0, 375, 304});
    t.driver.RunTurn();
    ASSERT_EQ(t.c().m_DrawNum, 80);
    ASSERT_EQ(t.c().m_LeftNum, 220);
    const int asked = t.page.more;
    const ui::Point mid{187, t.PriceY()};
    for (int i = 0; i < 12; ++i) t.driver.WheelStep(mid, {0, 40});
    EXPECT_EQ(t.c().m_DrawNum, 300) << "every bar held, no more";
    EXPECT_EQ(t.c().m_LeftNum, 0);
    for (int i = 0; i < 15; ++i) t.driver.WheelStep(mid, {0, -40});
    EXPECT_EQ(t.c().m_DrawNum, 20);
    EXPECT_EQ(t.c().m_LeftNum, 280);

    EXPECT_TRUE(t.driver.PressKey(ui::KeyCode::kLeft));
    ASSERT_TRUE(t.chart->crossShown);
    EXPECT_EQ(t.c().cursor, 299);
    for (int i = 0; i < 25; ++i) t.driver.PressKey(ui::KeyCode::kLeft);
    EXPECT_EQ(t.c().cursor, 274);
    EXPECT_EQ(t.c().m_LeftNum, 274) << "the window follows the cross-hair";
    t.driver.PressKey(ui::KeyCode::kRight);
    EXPECT_EQ(t.c().cursor, 275);
    // A wheel step closes the cross-hair, as a pinch does.
    t.driver.WheelStep(mid, {0, 40});
    EXPECT_FALSE(t.chart->crossShown);
    EXPECT_EQ(t.page.more, asked);
}

TEST(KLineTouch, TapShowsTheCrossHairOnTheBarAndItsReadOut) {
    TouchChart t(300);
    const double y = t.PriceY();
    t.driver.Tap({t.BarX(30), y});
    ASSERT_TRUE(t.chart->crossShown);
    EXPECT_EQ(t.page.taps, 1);
    const int idx = t.c().m_LeftNum + 30;
    EXPECT_EQ(t.c().cursor, idx);
    const Analyse_Unit& bar = t.c().m_AnalyseData[size_t(idx)];
    // The horizontal line sits on the bar's close, whatever the finger's y.
    EXPECT_FLOAT_EQ(t.chart->crossYPos(),
                    float(double(t.chart->getYPos(bar.closep, 1)) - t.chart->kLineRect.y()));
    char close[32];
    std::snprintf(close, sizeof close, "%.2f", double(bar.closep));
    EXPECT_EQ(t.chart->titleArray().size(), 19u);
    EXPECT_NE(t.chart->lDate->text().find(std::to_string(bar.date)), std::string::npos);
    EXPECT_EQ(t.chart->lClose->text(), close);

    // Dragging moves it bar by bar without moving the window.
    t.Pause();
    t.driver.TouchDown(1, {t.BarX(30), y});
    t.driver.TouchMove(1, {t.BarX(40), y + 30});
    EXPECT_EQ(t.c().cursor, idx + 10);
    EXPECT_EQ(t.c().m_LeftNum, 220);
    // Past the newest bar it keeps to the newest bar.
    t.driver.TouchMove(1, {370, y + 30});
    EXPECT_EQ(t.c().cursor, 299);
    t.driver.TouchUp(1, {370, y + 30});
    EXPECT_TRUE(t.chart->crossShown) << "the end of a drag keeps it";

    // A tap hides it and puts the cursor back at the window's end.
    t.Pause();
    t.driver.Tap({t.BarX(10), y});
    EXPECT_FALSE(t.chart->crossShown);
    EXPECT_EQ(t.c().cursor, 299);
}

TEST(KLineTouch, CrossHairOverlayFollowsTheFinger) {
    TouchChart t(300);
    charts::EZavCrossView* cross = t.chart->fxtCross.get();
    ASSERT_NE(cross, nullptr);
    ASSERT_EQ(cross->superview(), t.chart.get());
    EXPECT_FALSE(cross->isUserInteractionEnabled()) << "the chart reads the fingers";
    const ui::Rect& k = t.chart->kLineRect;
    const ui::Rect& z = t.chart->zbRect;
    // From the price pane's top to the indicator pane's bottom.
    EXPECT_EQ(cross->frame().origin, k.origin);
    EXPECT_DOUBLE_EQ(cross->frame().height(), z.y() + z.height() - k.y());
    EXPECT_EQ(cross->topRect, k);
    EXPECT_EQ(cross->btmRect, z);
    EXPECT_FALSE(cross->showFlag);

    const double y = t.PriceY();
    t.driver.Tap({t.BarX(30), y});
    ASSERT_TRUE(cross->showFlag);
    EXPECT_FLOAT_EQ(cross->xPos, t.chart->crossXPos);
    EXPECT_FLOAT_EQ(cross->yPos, t.chart->crossYPos());
    EXPECT_FLOAT_EQ(cross->dPer, t.c().m_dWidth * 0.5f);
    // It lies above the drawing surface.
    const auto& subs = t.chart->subviews();
    const auto at = [&](const ui::View* v) {
        return std::find_if(subs.begin(), subs.end(), [v](auto& s) { return s.get() == v; });
    };
    const ui::View* surface = t.chart->drawView();
    EXPECT_GT(at(cross), at(surface));

    t.Pause();
    t.driver.TouchDown(1, {t.BarX(30), y});
    t.driver.TouchMove(1, {t.BarX(40), y});
    const float moved = t.chart->crossXPos;
    EXPECT_FLOAT_EQ(cross->xPos, moved);
    t.driver.TouchUp(1, {t.BarX(40), y});
    EXPECT_TRUE(cross->showFlag);
    // The cursor key moves it one bar.
    ASSERT_TRUE(t.chart->MoveCursor(false));
    EXPECT_FLOAT_EQ(cross->xPos, moved - t.c().dPer);

    t.Pause();
    t.driver.Tap({t.BarX(10), y});
    EXPECT_FALSE(cross->showFlag);
}

TEST(KLineTouch, ChooserPanelAppliesTheRowAndATapOutsideClosesIt) {
    TouchChart t(300);
    t.chart->OpenChooser(2);
    ASSERT_EQ(t.chart->visiblePopTipViews.size(), 1u);
    charts::myZavActionView* panel = t.chart->m_actionview.get();
    ASSERT_NE(panel->superview(), nullptr);
    EXPECT_EQ(panel->pickview()->numberOfRowsInComponent(0), 7);
    EXPECT_EQ(panel->tagOfUse(), 2);
    t.driver.RunTurn();
    // The wheel stops on "周线" and the confirm button applies it.
    panel->pickview()->selectRow(5, 0, false);
    t.chart->didSelectRow(*panel->pickview(), 5, 0);
    t.driver.Tap(*panel->confirmButton());
    EXPECT_EQ(t.chart->periodIndex, 5);
    EXPECT_EQ(t.page.reloads, 1);
    EXPECT_TRUE(t.chart->visiblePopTipViews.empty());
    EXPECT_EQ(panel->superview(), nullptr);

    // A tap beside the panel closes the chooser and is not the chart's.
    t.chart->OpenChooser(3);
    ASSERT_EQ(t.chart->visiblePopTipViews.size(), 1u);
    t.Pause();
    t.driver.Tap({2, 2});
    EXPECT_TRUE(t.chart->visiblePopTipViews.empty());
    EXPECT_EQ(t.page.taps, 0);
    EXPECT_EQ(t.chart->fqFlag, 0);
}

TEST(KLineTouch, ChooserBubblePointsAtItsButton) {
    using Place = EZavFxtView::PopTipPlace;
    const double L = Place::kPointerLength, half = Place::kPointerHalfWidth;
    struct Case {
        const char* name;
        ui::Rect anchor;
        Place::Pointer pointer;
        ui::Rect panel;
        ui::Point tip;
    } cases[] = {
        {"room below: under the button, pointing up",
         {300, 0, 30, 20},
         Place::kUp,
         {240, 20 + L, 150, 200},
         {315, 20}},
        {"a button at the right edge: the pointer slants to stay on the panel",
         {390, 0, 10, 20},
         Place::kUp,
         {250, 20 + L, 150, 200},
         {400 - half, 20}},
        {"no room below: above the button, pointing down",
         {100, 260, 30, 20},
         Place::kDown,
         {40, 260 - L - 200, 150, 200},
         {115, 260}},
        {"room on neither side: over the button, no pointer",
         {100, 100, 30, 20},
         Place::kNone,
         {40, 100, 150, 200},
         {0, 0}},
    };
    for (const Case& c : cases) {
        const Place p = EZavFxtView::PlacePopTip(c.anchor, {150, 200}, {400, 300});
        EXPECT_EQ(p.pointer, c.pointer) << c.name;
        EXPECT_EQ(p.panel, c.panel) << c.name;
        if (c.pointer != Place::kNone) {
            EXPECT_DOUBLE_EQ(p.tip.x, c.tip.x) << c.name;
            EXPECT_DOUBLE_EQ(p.tip.y, c.tip.y) << c.name;
        }
    }

    // The chart's bubble draws the panel's outline and the pointer to the
    // period button's bottom edge.
    TouchChart t(300);
    t.chart->m_bhasperiodbut = true;
    t.chart->layoutButton();
    ASSERT_TRUE(t.chart->periodButton);
    const ui::Rect button = t.chart->periodButton->frame();
    t.chart->OpenChooser(2);
    ASSERT_EQ(t.chart->visiblePopTipViews.size(), 1u);
    const ui::Rect panel = t.chart->m_actionview->frame();
    EXPECT_DOUBLE_EQ(panel.y(), button.y() + button.height() + L);
    ui::RecordingContext rec;
    {
        ui::ScopedCurrentContext scope(&rec);
        ui::View& bubble = *t.chart->visiblePopTipViews.front();
        bubble.drawRect(bubble.bounds());
    }
    bool pointsAtButton = false;
    for (const ui::DrawCall& call : rec.calls())
        for (const ui::PathElement& e : call.path.elements())
            for (const ui::Point& q : e.points)
                if (std::fabs(q.y - (button.y() + button.height())) < 1e-9 &&
                    q.x >= button.x() - half && q.x <= button.x() + button.width() + half)
                    pointsAtButton = true;
    EXPECT_TRUE(pointsAtButton);
}

TEST(KLineTouch, PeriodBarCellTapChangesThePeriod) {
    TouchChart t(300);
    // The full-screen chart shows the period bar in its bottom row.
    t.FullScreen();
    charts::EFxtSegment* bar = t.chart->m_zqsegment.get();
    ASSERT_FALSE(bar->isHidden());
    ASSERT_EQ(bar->frame(), t.chart->segmentFrame);
    t.driver.Tap(*bar->segviewarr()[7]);  // "周K"
    EXPECT_EQ(bar->ncurindex(), 7);
    EXPECT_EQ(t.chart->periodIndex, 5);
    EXPECT_EQ(t.page.reloads, 1);
    // Bringing the chart up again selects the item of its period.
    t.chart->periodIndex = 4;
    t.chart->ResetZqSegment();
    EXPECT_EQ(bar->ncurindex(), 6);
}

TEST(KLineTouch, SwitchLabelsShowThePeriodOrTheIndicatorBar) {
    TouchChart t(300);
    t.FullScreen();
    charts::EFxtSegment* periods = t.chart->m_zqsegment.get();
    charts::EFxtSegment* indicators = t.chart->m_zbsegment.get();
    ASSERT_FALSE(periods->isHidden());
    ASSERT_TRUE(indicators->isHidden());
    // "指标" brings the indicator bar up in the bottom row, over the
    // period bar.
    t.driver.Tap(*t.chart->zbLabel());
    EXPECT_EQ(t.chart->m_nzqzbindex, 1);
    EXPECT_FALSE(indicators->isHidden());
    EXPECT_EQ(indicators->alpha(), 1.0);
    EXPECT_TRUE(periods->isHidden());
    ASSERT_EQ(indicators->frame(), t.chart->segmentFrame);
    // Its cells switch the indicator pane, and the bar stays up across a
    // relayout.
    t.Pause();
    t.driver.Tap(*indicators->segviewarr()[2]);  // "KDJ"
    EXPECT_EQ(t.c().zbIndex, 2) << "the landscape chart has two panes: cell k is indicator k";
    EXPECT_EQ(t.chart->titleArray()[12]->text(), charts::EZavFxtView::kZbNames[2]);
    t.chart->setFrame({0, 0, 667, 375});
    EXPECT_FALSE(indicators->isHidden());
    EXPECT_EQ(t.page.reloads, 0) << "an indicator needs no new bars";
    // "周期" brings the period bar back.
    t.Pause();
    t.driver.Tap(*t.chart->zqLabel());
    EXPECT_EQ(t.chart->m_nzqzbindex, 0);
    EXPECT_FALSE(periods->isHidden());
    EXPECT_TRUE(indicators->isHidden());
    // The adjustment label steps the adjustment on day bars.
    t.Pause();
    ASSERT_GT(t.chart->fqLabel()->alpha(), 0.5);
    t.driver.Tap(*t.chart->fqLabel());
    EXPECT_EQ(t.chart->fqFlag, 1);
    EXPECT_EQ(t.page.reloads, 1);
}

TEST(KLineTouch, TapOutsideThePricePaneOnlyReports) {
    TouchChart t(300);
    t.driver.Tap({t.BarX(10), t.chart->volRect.y() + 10});
    EXPECT_FALSE(t.chart->crossShown);
    EXPECT_EQ(t.page.taps, 1);
}

TEST(KLineTouch, CancelledTouchEndsLikeALiftedFinger) {
    TouchChart t(300);
    const double y = t.PriceY();
    t.driver.Tap({t.BarX(30), y});
    ASSERT_TRUE(t.chart->crossShown);
    t.Pause();
    t.driver.TouchDown(1, {t.BarX(30), y});
    EXPECT_TRUE(t.chart->touching());
    t.driver.TouchCancel(1);
    EXPECT_FALSE(t.chart->touching()) << "answers are no longer held back";
    EXPECT_FALSE(t.chart->crossShown);
    EXPECT_EQ(t.c().cursor, t.c().m_LeftNum + t.c().m_DrawNum - 1);
    // A pinch cancelled half way leaves no preview scale behind.
    t.Pause();
    t.driver.TouchesDown({{1, {100, y}}, {2, {300, y}}});
    t.driver.TouchesMove({{1, {150, y}}, {2, {250, y}}});
    t.driver.TouchesMove({{1, {170, y}}, {2, {230, y}}});
    EXPECT_EQ(t.chart->previewScale(), 0.8f);
    t.driver.TouchCancel(1);
    t.driver.TouchCancel(2);
    EXPECT_TRUE(t.chart->drawView()->transform().IsIdentity());
    EXPECT_EQ(t.c().m_DrawNum, 80);
    EXPECT_FALSE(t.chart->touching());
}

TEST(KLineTouch, PanBeyondSixteenBitWindowStarts) {
    // 40,000 bars: the window start lies past 32,767 and must not wrap.
    TouchChart t(40000);
    ASSERT_EQ(t.c().m_LeftNum, 39920);
    const double y = t.PriceY();
    t.driver.TouchDown(1, {t.BarX(2), y});
    for (int s = 1; s <= 5; ++s) t.driver.TouchMove(1, {t.BarX(2 + s), y});
    t.driver.TouchUp(1, {t.BarX(7), y});
    EXPECT_EQ(t.c().m_LeftNum, 39910);
    t.Pause();
    t.chart->OnSubView();
    EXPECT_EQ(t.c().m_LeftNum, 39890);
    EXPECT_EQ(t.c().m_DrawNum, 100);
}

// Where the cross-hair's lines land on the charts that lay the overlay
// over themselves, in the chart's own coordinates.
struct CrossPositionsLine {
    double x0, y0, x1, y1;
};

// The overlay's strokes, moved into its chart's coordinates.
std::vector<CrossPositionsLine> CrossPositionsInChart(charts::EZavCrossView& cross) {
    ui::RecordingContext rec;
    {
        ui::ScopedCurrentContext scope(&rec);
        cross.drawRect(cross.bounds());
    }
    const ui::Point o = cross.frame().origin;
    std::vector<CrossPositionsLine> lines;
    for (const ui::DrawCall* call : rec.CallsOf(ui::DrawCall::Kind::kStrokePath)) {
        const auto& els = call->path.elements();
        for (size_t i = 0; i + 1 < els.size(); ++i)
            if (els[i].kind == ui::PathElement::Kind::kMove &&
                els[i + 1].kind == ui::PathElement::Kind::kLine)
                lines.push_back({els[i].points[0].x + o.x, els[i].points[0].y + o.y,
                                 els[i + 1].points[0].x + o.x, els[i + 1].points[0].y + o.y});
    }
    return lines;
}

TEST(CrossPositions, KLineVerticalCoversThePanesOfThePhoneChart) {
    for (bool twomode : {true, false}) {
        SCOPED_TRACE(twomode ? "two panes" : "three panes");
        ui::TestDriver driver;
        auto root = ui::MakeView<ui::View>(ui::Rect(0, 0, 375, 667));
        driver.setRootView(root);
        klinetest::TestPage page;
        auto chart = klinetest::MakeChart(page, {0, 0, 375, 304}, twomode);
        chart->setM_bzsmode(false);
        chart->setM_bdynaMode(true);
        chart->setFrame({0, 0, 375, 304});
        root->addSubview(chart);
        chart->showAnalyse(klinetest::SeededBars(300), klinetest::Stock(1, 2));
        driver.RunTurn();
        ASSERT_EQ(chart->fxtCross->typeFlag, 2) << "the page's chart keeps the first pattern";
        const ui::Rect K = chart->kLineRect, V = chart->volRect, Z = chart->zbRect;
        ASSERT_GT(K.y(), 0);
        driver.Tap({100, K.y() + K.height() * 0.5});
        ASSERT_TRUE(chart->crossShown);
        const auto lines = CrossPositionsInChart(*chart->fxtCross);
        ASSERT_EQ(lines.size(), twomode ? 2u : 3u);
        const double T = chart->titleHeight;
        EXPECT_DOUBLE_EQ(lines[0].y0, K.y());
        EXPECT_DOUBLE_EQ(lines[0].y1, K.y() + K.height());
        if (!twomode) {
            EXPECT_DOUBLE_EQ(lines[1].y0, V.y() + T);
            EXPECT_DOUBLE_EQ(lines[1].y1, V.y() + V.height());
        }
        EXPECT_DOUBLE_EQ(lines.back().y0, Z.y() + T);
        EXPECT_DOUBLE_EQ(lines.back().y1, Z.y() + Z.height());
        // On the bar under the finger, within the price pane.
        EXPECT_NEAR(lines[0].x0, 100, chart->calc().dPer + 4);
    }
}

TEST(CrossPositions, IntradayVerticalStartsAtItsPanes) {
    struct Case {
        const char* name;
        bool caption, live;
    } cases[] = {{"caption, live", true, true},
                 {"caption, still", true, false},
                 {"plain, still (the page's chart)", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zst_test::Chart chart(c.caption, c.live);
        chart.view->showMinute(zst_test::Day(120, 10.0f), zst_test::Snapshot(1, "600001", 10.0f));
        charts::EZavCrossView& cross = *chart.view->crossView();
        cross.xPos = 60;
        cross.yPos = 40;
        cross.showFlag = true;
        const auto lines = CrossPositionsInChart(cross);
        ASSERT_EQ(lines.size(), 3u);
        // The caption layouts' panes lie 5 points under the caption strip
        // and under the time row; the plain layout's right under the title
        // strip and under a second strip.
        const double T = chart.view->titleBand(), P = chart.view->rowHeight();
        const double price = c.caption ? T + 5 : T;
        const double volume = c.caption ? T + 4 * P + 10 : 2 * T + 4 * P;
        EXPECT_NEAR(lines[0].y0, price, 1e-4);
        EXPECT_NEAR(lines[0].y1, price + 4 * P, 1e-4);
        EXPECT_NEAR(lines[1].y0, volume, 1e-4);
        EXPECT_NEAR(lines[1].y1, volume + 2 * P, 1e-4);
        EXPECT_DOUBLE_EQ(lines[0].x0, cross.frame().x() + 60);
    }
}

}  // namespace
