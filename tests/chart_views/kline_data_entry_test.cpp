// The K-line chart's data: full loads and live refreshes, the 30-second
// hold-off, older bars put in front, late answers, and the period,
// indicator and adjustment controls that ask for a new series.
#include <gtest/gtest.h>

#include "clock/clock.h"
#include "fxt_paths.h"
#include "kline_fixture.h"

namespace {

using charts::Analyse_Unit;
using charts::EZavFxtView;
using klinetest::Bar;
using klinetest::MakeChart;
using klinetest::SeededBars;
using klinetest::Stock;

class CountingPage : public klinetest::TestPage {
public:
    int more = 0, reloads = 0, intraday = 0;
    void getMoreFXTData() override { ++more; }
    void changeFXTPara() override { ++reloads; }
    void switchToZst() override { ++intraday; }
};

struct DataChart {
    explicit DataChart(size_t bars = 120, bool dynamic = true) {
        chart = MakeChart(page, {0, 0, 375, 304}, false);
        chart->setM_bzsmode(false);
        chart->setM_bdynaMode(dynamic);
        chart->setFrame({0, 0, 375, 304});
        if (bars) chart->showAnalyse(SeededBars(bars), Stock(1, 2));
    }
    charts::KLineCalc& c() { return chart->calc(); }
    clib::ManualClock clock{1765800000000LL};
    clib::ScopedClock scoped{&clock};
    CountingPage page;
    std::shared_ptr<EZavFxtView> chart;
};

Analyse_Unit At(int32_t date, int32_t time, float close) {
    Analyse_Unit b = Bar(close, close, close, close, 1000, date);
    b.time = time;
    return b;
}

TEST(KLineDataEntry, FirstLoadShowsTheNewestBarsAndAsksForOlderOnes) {
    struct Case {
        size_t bars;
        int drawn, left, requests;
    } cases[] = {{50, 50, 0, 1}, {600, 80, 520, 0}, {120, 80, 40, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bars);
        DataChart t(k.bars);
        EXPECT_EQ(t.c().m_ReadNum, int(k.bars));
        EXPECT_EQ(t.c().m_DrawNum, k.drawn);
        EXPECT_EQ(t.c().m_LeftNum, k.left);
        EXPECT_EQ(t.page.more, k.requests);
        EXPECT_EQ(t.c().cursor, int(k.bars) - 1);
    }
    DataChart still(120, false);
    EXPECT_EQ(still.page.more, 0) << "a static chart never asks";
}

TEST(KLineDataEntry, LiveBarMergesAtThePeriodEdge) {
    // Minute bars: the held newest bar is 2025-03-04 10:30.
    struct Case {
        const char* what;
        int32_t date, time;
        int heldAfter;
        float newestClose;
    } cases[] = {
        {"same bar: replaced", 20250304, 37800, 3, 9.5f},
        {"next bar of the day: added", 20250304, 38100, 4, 9.5f},
        {"next day: added", 20250305, 34200, 4, 9.5f},
        {"an older bar: ignored", 20250304, 37500, 3, 8.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DataChart t(0);
        t.chart->showAnalyse(
            {At(20250304, 37200, 7.0f), At(20250304, 37500, 7.5f), At(20250304, 37800, 8.0f)},
            Stock(1, 2));
        t.clock.Advance(30000);
        // A refresh holds a few bars; only its newest counts.
        t.chart->showAnalyse({At(20250304, 37500, 1.0f), At(k.date, k.time, 9.5f)}, Stock(1, 2));
        EXPECT_EQ(t.c().m_ReadNum, k.heldAfter);
        EXPECT_EQ(int(t.c().m_AnalyseData.size()), k.heldAfter);
        EXPECT_EQ(t.c().m_AnalyseData.back().closep, k.newestClose);
        EXPECT_EQ(t.c().m_AnalyseData[1].closep, 7.5f) << "no other bar is touched";
    }
}

// The refresh after a period closed brings the bar that closed with its
// final values and the one that opened: the held bar takes the final
// values, not those of the refresh before; a refresh after a longer gap
// adds every bar that opened since, in order.
TEST(KLineDataEntry, TheBarJustClosedTakesTheAnswersFinalValues) {
    DataChart t(0);
    t.chart->showAnalyse(
        {At(20250304, 37200, 7.0f), At(20250304, 37500, 7.5f), At(20250304, 37800, 8.0f)},
        Stock(1, 2));
    t.clock.Advance(30000);
    t.chart->showAnalyse(
        {At(20250304, 37500, 7.5f), At(20250304, 37800, 8.8f), At(20250304, 38100, 9.0f)},
        Stock(1, 2));
    ASSERT_EQ(t.c().m_ReadNum, 4);
    ASSERT_EQ(t.c().m_AnalyseData.size(), 4u);
    EXPECT_EQ(t.c().m_AnalyseData[2].closep, 8.8f);
    EXPECT_EQ(t.c().m_AnalyseData[3].closep, 9.0f);
    EXPECT_EQ(t.c().m_AnalyseData[1].closep, 7.5f);
    t.clock.Advance(30000);
    t.chart->showAnalyse(
        {At(20250304, 38100, 9.2f), At(20250304, 38400, 9.4f), At(20250304, 38700, 9.6f)},
        Stock(1, 2));
    ASSERT_EQ(t.c().m_ReadNum, 6);
    ASSERT_EQ(t.c().m_AnalyseData.size(), 6u);
    const float closes[] = {7.0f, 7.5f, 8.8f, 9.2f, 9.4f, 9.6f};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(t.c().m_AnalyseData[i].closep, closes[i]) << i;
    // The indicators cover every bar held.
    EXPECT_EQ(t.c().m_ZbData.size(), 6u);
}

TEST(KLineDataEntry, RefreshesAreHeldBackThirtySecondsAndWhileTouching) {
    DataChart t(120);
    const float newest = t.c().m_AnalyseData.back().closep;
    auto refresh = [&](float close) {
        Analyse_Unit b = t.c().m_AnalyseData.back();
        b.closep = close;
        t.chart->showAnalyse({b}, Stock(1, 2));
    };
    t.chart->setLastRefreshTime(clib::ClockWallSeconds());
    t.clock.Advance(29000);
    refresh(newest + 1);
    EXPECT_EQ(t.c().m_AnalyseData.back().closep, newest) << "29 s: dropped";
    t.clock.Advance(1000);
    refresh(newest + 2);
    EXPECT_EQ(t.c().m_AnalyseData.back().closep, newest + 2) << "30 s: taken";
    EXPECT_EQ(t.c().m_ReadNum, 120);

    t.chart->setM_btouching(true);
    t.clock.Advance(60000);
    refresh(newest + 3);
    EXPECT_EQ(t.c().m_AnalyseData.back().closep, newest + 2) << "a finger holds it back";
    EXPECT_EQ(t.chart->lastRefreshTime(), clib::ClockWallSeconds());
}

TEST(KLineDataEntry, AnswerWithoutBarsKeepsTheBars) {
    DataChart t(120);
    t.clock.Advance(31000);
    const int asked = t.page.more;
    t.chart->showAnalyse({}, Stock(1, 2));
    EXPECT_EQ(t.c().m_ReadNum, 120);
    EXPECT_EQ(t.page.more, asked);
    // A refresh with no bar held (the list emptied behind the count) loads.
    t.c().m_AnalyseData.clear();
    t.clock.Advance(31000);
    t.chart->showAnalyse(SeededBars(10), Stock(1, 2));
    EXPECT_EQ(t.c().m_ReadNum, 10);
}

TEST(KLineOlderBars, PrependedKeepingTheWindowOnTheSameBars) {
    DataChart t(120);
    ASSERT_EQ(t.c().m_LeftNum, 40);
    ASSERT_TRUE(t.chart->olderBarsInFlight());
    const charts::FxtOlderBarsRequest request = t.chart->olderBarsRequest();
    EXPECT_EQ(request.readNum, 120);
    EXPECT_EQ(request.count, 600);
    const int32_t firstShown = t.c().m_AnalyseData[40].date;
    t.chart->updateKLine2(SeededBars(600, 3, 5.0f), request);
    EXPECT_EQ(t.c().m_ReadNum, 720);
    EXPECT_EQ(t.c().m_LeftNum, 640);
    EXPECT_EQ(t.c().m_AnalyseData[640].date, firstShown);
    EXPECT_FALSE(t.chart->olderBarsInFlight());
    EXPECT_EQ(t.page.more, 1) << "640 bars to the left: enough";

    // The same answer again is late now.
    t.chart->updateKLine2(SeededBars(600, 3, 5.0f), request);
    EXPECT_EQ(t.c().m_ReadNum, 720);
}

TEST(KLineOlderBars, FewOlderBarsAskAgainAndARefreshIsHeldBack) {
    DataChart t(120);
    t.c().m_LeftNum = 0;
    t.chart->updateKLine2(SeededBars(20, 5), t.chart->olderBarsRequest());
    EXPECT_EQ(t.c().m_LeftNum, 20);
    EXPECT_EQ(t.page.more, 2);
    // The page's refresh right after the insertion does not undo it.
    t.c().cursor = 50;
    t.chart->showAnalyse(SeededBars(120), Stock(1, 2));
    EXPECT_EQ(t.c().m_ReadNum, 140);
}

TEST(KLineOlderBars, LateAnswerAfterAPeriodChangeIsDropped) {
    DataChart t(120);
    const charts::FxtOlderBarsRequest dayRequest = t.chart->olderBarsRequest();
    t.chart->OnPopActionOk(2, 0);  // 5-minute bars
    EXPECT_EQ(t.chart->periodIndex, 0);
    EXPECT_EQ(t.c().m_ReadNum, 0);
    EXPECT_EQ(t.page.reloads, 1);
    t.chart->showAnalyse(SeededBars(200, 11), Stock(1, 2));
    ASSERT_EQ(t.c().m_ReadNum, 200);
    // The day bars' answer comes in after the 5-minute load.
    charts::FxtOlderBarsRequest late = dayRequest;
    late.readNum = 200;  // even when the count happens to fit
    t.chart->updateKLine2(SeededBars(600), late);
    EXPECT_EQ(t.c().m_ReadNum, 200);
    EXPECT_EQ(t.c().m_LeftNum, 120);
}

TEST(KLineOlderBars, LiveBarAddedWhileTheRequestIsOutDoesNotMakeItLate) {
    DataChart t(0);
    std::vector<Analyse_Unit> bars = SeededBars(120);
    t.chart->showAnalyse(bars, Stock(1, 2));
    const charts::FxtOlderBarsRequest request = t.chart->olderBarsRequest();
    t.clock.Advance(31000);
    Analyse_Unit next = bars.back();
    next.date += 1;
    t.chart->showAnalyse({next}, Stock(1, 2));
    ASSERT_EQ(t.c().m_ReadNum, 121);
    t.chart->updateKLine2(SeededBars(30, 4), request);
    EXPECT_EQ(t.c().m_ReadNum, 151);
}

TEST(KLineControls, PeriodBarItems) {
    struct Case {
        int item, period, reloads;
    } cases[] = {{2, 0, 1}, {5, 3, 1}, {6, 4, 1}, {7, 5, 1}, {8, 6, 1}, {9, 10, 1}, {10, 11, 1}};
    for (const Case& k : cases) {
        DataChart t(120);
        t.c().m_DrawNum = 140;
        t.chart->fqFlag = 1;
        t.chart->OnClick(1, k.item);
        EXPECT_EQ(t.chart->periodIndex, k.period) << k.item;
        EXPECT_EQ(t.page.reloads, k.reloads);
        EXPECT_EQ(t.c().m_ReadNum, 0);
        EXPECT_EQ(t.c().m_DrawNum, 80) << "the zoom is reset";
        EXPECT_EQ(t.chart->fqFlag, k.item == 6 ? 1 : 0) << "day bars keep the adjustment";
        EXPECT_EQ(t.chart->m_zqsegment->ncurindex(), k.item);
    }
    DataChart t(120);
    t.chart->OnClick(1, 0);
    EXPECT_EQ(t.page.intraday, 1);
    EXPECT_EQ(t.page.reloads, 0);
}

TEST(KLineControls, AdjustmentOnlyOnDayBars) {
    DataChart t(120);
    t.chart->OnClick(2, 0);  // forward adjustment on day bars
    EXPECT_EQ(t.chart->fqFlag, 1);
    EXPECT_EQ(t.page.reloads, 1);
    EXPECT_EQ(t.chart->fqLabel()->text(), "前复权");
    // On 5-minute bars the tip shows and nothing is requested.
    t.chart->periodIndex = 0;
    t.chart->OnClick(2, 2);
    EXPECT_EQ(t.chart->fqFlag, 0);
    EXPECT_EQ(t.page.reloads, 1);
    EXPECT_EQ(t.chart->tipLabel()->alpha(), 1.0);
    t.clock.Advance(1000);
    t.chart->OnTime();
    EXPECT_EQ(t.chart->tipLabel()->alpha(), 1.0);
    t.clock.Advance(1000);
    t.chart->OnTime();
    EXPECT_EQ(t.chart->tipLabel()->alpha(), 0.0);
    // The label cycles none, forward, backward and asks each time.
    t.chart->periodIndex = 4;
    for (int expected : {1, 2, 0}) {
        t.chart->OnFqClick();
        EXPECT_EQ(t.chart->fqFlag, expected);
    }
    EXPECT_EQ(t.page.reloads, 4);
    t.chart->setfqFlagx(3);
    EXPECT_EQ(t.chart->fqFlag, 0) << "out of range: ignored";
}

TEST(KLineControls, IndicatorChoices) {
    DataChart t(120);
    ASSERT_EQ(t.c().zbIndex, 1);
    EXPECT_EQ(t.chart->PickerRows(1), 21) << "no VOL row beside the volume pane";
    EXPECT_EQ(t.chart->PickerRowText(1, 0), "MACD(平滑异同平均)");
    EXPECT_EQ(t.chart->PickerRows(2), 7);
    EXPECT_EQ(t.chart->PickerRows(3), 3);
    t.chart->OnClick(3, 2);  // KDJ
    EXPECT_EQ(t.c().zbIndex, 3);
    const int runs = t.chart->indicatorRuns();
    t.chart->OnClick(3, 21);  // one past SAR: no such indicator
    EXPECT_EQ(t.c().zbIndex, 3);
    EXPECT_EQ(t.chart->indicatorRuns(), runs);
    t.chart->OnPopActionOk(1, 20);  // SAR
    EXPECT_EQ(t.c().zbIndex, 21);
    EXPECT_EQ(t.page.reloads, 0) << "an indicator needs no new bars";
    // The same period again changes nothing.
    t.chart->OnPopActionOk(2, 4);
    EXPECT_EQ(t.page.reloads, 0);
    t.chart->OnPopActionOk(3, 2);
    EXPECT_EQ(t.chart->fqFlag, 2);
    EXPECT_EQ(t.page.reloads, 1);
}

TEST(KLineControls, ZoomControlsStepWithinFiveAndThreeHundred) {
    DataChart t(1000);
    std::vector<int> out, in;
    for (int i = 0; i < 12; ++i) {
        t.chart->OnSubView();
        out.push_back(t.c().m_DrawNum);
    }
    EXPECT_EQ(out, (std::vector<int>{100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300, 300}));
    EXPECT_EQ(t.c().m_LeftNum, 700);
    t.chart->ResetDrawNum();
    EXPECT_EQ(t.c().m_DrawNum, 80);
    for (int i = 0; i < 8; ++i) {
        t.chart->OnAddView();
        in.push_back(t.c().m_DrawNum);
    }
    EXPECT_EQ(in, (std::vector<int>{60, 40, 20, 15, 10, 5, 5, 5}));
    EXPECT_EQ(t.c().m_LeftNum, 995);
}

TEST(KLineControls, CursorKeysStopAtTheEnds) {
    DataChart t(120);
    EXPECT_FALSE(t.chart->MoveCursor(true)) << "already on the newest bar";
    EXPECT_TRUE(t.chart->MoveCursor(false));
    EXPECT_EQ(t.c().cursor, 118);
    t.c().cursor = 1;
    EXPECT_FALSE(t.chart->MoveCursor(false));
}

TEST(KLineColours, SkinChangeRecoloursLabels) {
    DataChart t(120);
    const ui::Color ma10Before = t.chart->preMa10->textColor();
    charts::tagEZAVCLRCFG rec = t.chart->eGetData()->colorcfg();
    charts::EZavColorRef* first = rec.Find("HQ_ZBCOLOR1");
    charts::EZavColorRef* second = rec.Find("HQ_ZBCOLOR2");
    charts::EZavColorRef* graph = rec.Find("HQ_GRAPHCOLOR");
    ASSERT_TRUE(first && second && graph);
    *first = {11, 22, 33, 1.0f};
    *second = {44, 55, 66, 1.0f};
    *graph = {77, 88, 99, 1.0f};
    t.chart->eGetData()->setColorcfg(rec);
    t.chart->ReinitWithBackColor();
    const ui::Color a = charts::ToUiColour(*first), b = charts::ToUiColour(*second),
                    g = charts::ToUiColour(*graph);
    EXPECT_EQ(t.chart->vol1->textColor(), a);
    EXPECT_EQ(t.chart->vol2->textColor(), a);
    EXPECT_EQ(t.chart->vol3->textColor(), b);
    EXPECT_EQ(t.chart->vol4->textColor(), a);
    EXPECT_EQ(t.chart->pMA5->textColor(), a);
    EXPECT_EQ(t.chart->zb2->textColor(), b);
    for (const auto& title : t.chart->titleArray()) EXPECT_EQ(title->textColor(), g);
    EXPECT_EQ(t.chart->preMa10->textColor(), ma10Before) << "kept";
}

}  // namespace
