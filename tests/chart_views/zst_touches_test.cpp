// Touches on the live full-screen intraday chart through the toolkit's test
// driver: a tap shows the cross-hair on the minute under the finger and its
// read-out equals that minute's record, a drag moves a shown cross-hair and
// pins it to the plot, a second tap or a cancelled touch ends it, a swipe
// over a past day asks for the neighbouring day once; Left and Right at a
// desk move the cross-hair minute by minute; and the period bar, the close
// button and the volume read-out by market.
#include <gtest/gtest.h>

#include <cmath>

#include "efxt_segment.h"
#include "ezav_cross_view.h"
#include "ui/test_driver.h"
#include "zst_fixture.h"

namespace {

using namespace zst_test;

// The test's host, recording the notices the chart sends.
class TouchHost : public Host {
public:
    bool RespondsToDealTheDirection() const override { return answersSwipes; }
    void dealTheDirection(bool right) override { swipes.push_back(right); }
    void OnZstSingleClick() override { ++singleClicks; }
    void OnZstDoubleClick() override { ++doubleClicks; }
    void switchToFxt2(int32_t period) override { periods.push_back(period); }
    void switchToFxt() override { ++klineSwitches; }
    void Refresh() override { ++refreshes; }

    bool answersSwipes = true;
    std::vector<bool> swipes;
    std::vector<int32_t> periods;
    int singleClicks = 0, doubleClicks = 0, klineSwitches = 0, refreshes = 0;
};

// The live chart, 600 x 300 with 5-point margins (a 590-point plot over
// 240 minutes), on a driver's screen wide enough to drag past it.
struct Rig {
    ui::TestDriver driver{{800, 400}, 1};
    std::shared_ptr<TouchHost> host = std::make_shared<TouchHost>();
    std::shared_ptr<EZavZstView> view;
    std::vector<Minute_Unit> points;
    EZavSinHqInfo quote;

    explicit Rig(int count = 200, double width = 600) {
        auto root = ui::MakeView<ui::View>(ui::Rect{0, 0, 800, 400});
        driver.setRootView(root);
        const ui::Rect frame{0, 0, width, 300};
        view = EZavZstView::Create(frame, 15, 9, 9, DistinctColours());
        view->setM_delegate(host);
        view->setFrame(frame);
        root->addSubview(view);
        points = Day(count, 10.0f);
        quote = Snapshot(1, "600001", 10.0f);
        quote.nowP = 10.2f;
        quote.volume = 100;
        view->showMinute(points, quote);
        Draw();
        driver.RunTurn();
    }
    void Draw() {
        ui::RecordingContext rec;
        ui::ScopedCurrentContext scope(&rec);
        view->drawRect(view->bounds());
    }
    // A tap well apart in time from the last, so it counts as a single tap.
    void Tap(double x) {
        driver.AdvanceClock(1000);
        driver.Tap({x, 120});
    }
    charts::EZavCrossView& cross() const { return *view->crossView(); }
    const ui::Label& label(size_t i) const { return *view->captionLabels()[i]; }
};

std::string Price(float v) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(v));
    return text;
}

TEST(ZstTouches, TapShowsTheMinuteUnderTheFingerAndASecondTapRestoresTheQuote) {
    Rig r;
    r.Tap(300);  // 240 × 295 / 590: minute 120
    ASSERT_TRUE(r.cross().showFlag);
    EXPECT_FLOAT_EQ(r.cross().xPos, 295);
    const Minute_Unit& p = r.points[120];
    EXPECT_FLOAT_EQ(r.cross().yPos, r.view->getYFromValue(p.now, 1));
    EXPECT_EQ(r.label(EZavZstView::kPriceLabel).text(), Price(p.now));
    EXPECT_EQ(r.cross().volLabel()->text(), std::to_string(p.nowvol));
    EXPECT_EQ(r.host->singleClicks, 1);

    r.Tap(300);
    EXPECT_FALSE(r.cross().showFlag);
    EXPECT_EQ(r.label(EZavZstView::kPriceLabel).text(), "10.20");
    EXPECT_EQ(r.label(EZavZstView::kArrowLabel).text(), "▲");
    EXPECT_EQ(r.host->singleClicks, 2);
}

TEST(ZstTouches, LeftAndRightMoveTheCrossHairMinuteByMinute) {
    Rig r;
    // The first key shows the latest minute.
    EXPECT_TRUE(r.driver.PressKey(ui::KeyCode::kRight));
    ASSERT_TRUE(r.cross().showFlag);
    EXPECT_EQ(r.label(EZavZstView::kPriceLabel).text(), Price(r.points[199].now));
    EXPECT_EQ(r.cross().volLabel()->text(), std::to_string(r.points[199].nowvol));
    r.driver.PressKey(ui::KeyCode::kRight);
    EXPECT_EQ(r.label(EZavZstView::kPriceLabel).text(), Price(r.points[199].now))
        << "no further than the latest minute";
    for (int i = 0; i < 79; ++i) r.driver.PressKey(ui::KeyCode::kLeft);
    // Minute 120 of 240 across the 590-point plot: its middle.
    EXPECT_FLOAT_EQ(r.cross().xPos, 120.5f * 590 / 240);
    const Minute_Unit& p = r.points[120];
    EXPECT_FLOAT_EQ(r.cross().yPos, r.view->getYFromValue(p.now, 1));
    EXPECT_EQ(r.label(EZavZstView::kPriceLabel).text(), Price(p.now));
    for (int i = 0; i < 200; ++i) r.driver.PressKey(ui::KeyCode::kLeft);
    EXPECT_EQ(r.label(EZavZstView::kPriceLabel).text(), Price(r.points[0].now));
    EXPECT_FALSE(r.driver.PressKey(ui::KeyCode::kDown));
}

TEST(ZstTouches, TapsOnThePlotEdgesShowNothing) {
    struct Case {
        double x;
        bool shown;
        float xPos;
    } cases[] = {{5, false, 0}, {595, false, 0}, {6, true, 1}, {594, true, 589}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.x);
        Rig r;
        r.Tap(k.x);
        EXPECT_EQ(r.cross().showFlag, k.shown);
        if (k.shown) {
            EXPECT_FLOAT_EQ(r.cross().xPos, k.xPos);
        }
    }
}

TEST(ZstTouches, RightOfTheLastPointReadsItWithoutAVolume) {
    Rig r(100);
    r.Tap(300);
    ASSERT_TRUE(r.cross().showFlag);
    EXPECT_EQ(r.label(EZavZstView::kPriceLabel).text(), Price(r.points[99].now));
    EXPECT_EQ(r.cross().volLabel()->text(), "");
}

// The five-day chart draws five columns of a day each, oldest first. The
// cross-hair reads the day drawn in the column under it and, in a column
// without a day (the newest day before its open, or the days a young
// security has not had), the last minute without a volume.
TEST(ZstTouches, FiveDayCrossHairReadsTheDayDrawnInItsColumn) {
    struct Case {
        int days, withMinutes;  // days of the answer, of them with minutes
        int column;
        const char* price;
        const char* volume;
    } cases[] = {
        {5, 4, 0, "14.00", "400"}, {5, 4, 3, "11.00", "100"}, {5, 4, 4, "11.00", ""},
        {2, 2, 0, "12.00", "200"}, {2, 2, 1, "11.00", "100"}, {2, 2, 3, "11.00", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.days) + " days, column " + std::to_string(k.column));
        Rig r;
        r.view->m_bduorzst = true;
        charts::mp_5zst_ans h;
        h.recentnum = static_cast<int16_t>(k.days);
        h.jyminlen = 240;
        h.num = static_cast<int16_t>(240 * k.withMinutes);
        // Newest day first, as answers list them; the day before the
        // newest with minutes at 11, the one before at 12, ...
        std::vector<Minute_Unit> answer;
        for (int day = 1; day <= k.withMinutes; ++day)
            for (int j = 0; j < 240; ++j)
                answer.push_back(Point(static_cast<int16_t>(571 + j),
                                       10.0f + static_cast<float>(day),
                                       10.0f + static_cast<float>(day), 100 * day));
        for (size_t i = 0; i < 5; ++i) {
            h.ldate[i] = 20261215 - static_cast<int32_t>(i);
            h.fClose[i] = 10.0f;
        }
        r.view->show5Minute(answer, h, r.quote);
        r.Draw();
        r.driver.RunTurn();
        // A 590-point plot of five 118-point columns from x = 5.
        r.Tap(5 + 118 * (k.column + 0.5));
        ASSERT_TRUE(r.cross().showFlag);
        EXPECT_EQ(r.label(EZavZstView::kPriceLabel).text(), k.price);
        EXPECT_EQ(r.cross().volLabel()->text(), k.volume);
    }
}

TEST(ZstTouches, DragMovesAShownCrossHairPinnedToThePlot) {
    Rig r;
    r.driver.Drag({100, 120}, {200, 120});
    EXPECT_FALSE(r.cross().showFlag) << "a drag never shows the cross-hair";

    r.Tap(300);
    r.driver.AdvanceClock(1000);
    r.driver.Drag({300, 120}, {700, 120});
    ASSERT_TRUE(r.cross().showFlag) << "lifting after a drag keeps it";
    EXPECT_FLOAT_EQ(r.cross().xPos, 590);
    EXPECT_EQ(r.label(EZavZstView::kPriceLabel).text(), Price(r.points.back().now));

    // The close button after a drag leaves it shown and leaves the chart.
    r.view->OnExitFullScreen();
    EXPECT_TRUE(r.cross().showFlag);
    EXPECT_EQ(r.host->doubleClicks, 1);

    r.Tap(300);
    EXPECT_FALSE(r.cross().showFlag);
    EXPECT_EQ(r.label(EZavZstView::kPriceLabel).text(), "10.20");
}

TEST(ZstTouches, CancelledTouchEndsTheCrossHair) {
    Rig r;
    r.Tap(300);
    ASSERT_TRUE(r.cross().showFlag);
    r.driver.AdvanceClock(1000);
    r.driver.TouchDown(7, {300, 120});
    r.driver.TouchMove(7, {350, 120});
    r.driver.TouchCancel(7);
    EXPECT_FALSE(r.cross().showFlag);
    EXPECT_EQ(r.label(EZavZstView::kPriceLabel).text(), "10.20");
    EXPECT_FALSE(r.view->touchMoved());
}

TEST(ZstTouches, DoubleTapTogglesOnceAndReportsOneSingleTap) {
    Rig r;
    r.driver.AdvanceClock(1000);
    r.driver.DoubleTap({300, 120});
    EXPECT_TRUE(r.cross().showFlag);
    EXPECT_EQ(r.host->singleClicks, 1);
}

TEST(ZstTouches, SwipeOverAPastDayAsksForTheNeighbouringDayOnce) {
    struct Case {
        const char* what;
        double width, dx;
        bool answers, crossShown;
        std::vector<bool> want;
    } cases[] = {
        {"right past the section width", 600, 110, true, false, {true}},
        {"left past it", 600, -110, true, false, {false}},
        {"short of the section width", 600, 90, true, false, {}},
        {"narrow chart: 50 points at least", 300, 55, true, false, {true}},
        {"narrow chart, short", 300, 45, true, false, {}},
        {"host without the question", 600, 110, false, false, {}},
        {"cross-hair shown", 600, 110, true, true, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Rig r(200, k.width);
        r.host->answersSwipes = k.answers;
        r.view->m_bhisflag = true;
        r.view->showHisMinute(r.points, r.quote, 20150612);
        r.view->setFrame({0, 0, k.width, 300});
        if (k.crossShown) r.cross().showFlag = true;
        r.driver.AdvanceClock(1000);
        const double from = k.width / 2;
        r.driver.TouchDown(1, {from, 120});
        r.driver.TouchMove(1, {from + k.dx / 2, 120});
        r.driver.TouchMove(1, {from + k.dx, 120});
        // Moving on in the same touch reports nothing more.
        const double end = k.want.empty() ? from + k.dx : from + 2 * k.dx;
        r.driver.TouchMove(1, {end, 120});
        r.driver.TouchUp(1, {end, 120});
        EXPECT_EQ(r.host->swipes, k.want);
        if (k.want.empty()) continue;
        // While the day is on its way no second swipe is reported.
        r.driver.AdvanceClock(1000);
        r.driver.Drag({from, 120}, {end, 120});
        EXPECT_EQ(r.host->swipes, k.want);
    }
}

TEST(ZstTouches, PeriodBarSwitchesChartsAndModes) {
    struct Case {
        int32_t tag, reqid;
        std::vector<int32_t> periods;
        int refreshes;
        bool fiveDays;
    } cases[] = {{1, 0, {}, 1, false},    {1, 1, {}, 1, true},   {1, 5, {3}, 0, false},
                 {1, 2, {0}, 0, false},   {1, 8, {6}, 0, false}, {1, 9, {10}, 0, false},
                 {1, 10, {11}, 0, false}, {1, 11, {}, 0, false}, {2, 1, {}, 0, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.reqid);
        Rig r;
        r.view->OnClick(k.tag, k.reqid);
        EXPECT_EQ(r.host->periods, k.periods);
        EXPECT_EQ(r.host->refreshes, k.refreshes);
        EXPECT_EQ(r.view->m_bduorzst, k.fiveDays);
    }
    // A change of mode hides a shown cross-hair; picking the mode in force
    // keeps it.
    Rig r;
    r.Tap(300);
    r.view->OnClick(1, 0);
    EXPECT_TRUE(r.cross().showFlag);
    r.view->OnClick(1, 1);
    EXPECT_FALSE(r.cross().showFlag);
    EXPECT_EQ(r.view->periodBar()->ncurindex(), 1);
}

TEST(ZstTouches, PeriodBarCellTapReachesTheHost) {
    Rig r;
    const auto& cells = r.view->periodBar()->segviewarr();
    ASSERT_GT(cells.size(), 3u);
    r.driver.AdvanceClock(1000);
    r.driver.Tap(*cells[3]);
    EXPECT_EQ(r.host->periods, std::vector<int32_t>{1});
}

TEST(ZstTouches, CloseButtonLeavesTheChartOrReturnsToTheDailyChart) {
    Rig r;
    r.driver.AdvanceClock(1000);
    r.driver.Tap(*r.view->closeButtonView());
    EXPECT_EQ(r.host->doubleClicks, 1);
    r.view->m_bhisflag = true;
    r.view->OnExitFullScreen();
    EXPECT_EQ(r.host->periods, std::vector<int32_t>{4});
    r.view->fxtClickAction();
    EXPECT_FALSE(r.view->m_bhisflag);
    EXPECT_EQ(r.host->klineSwitches, 1);
}

TEST(ZstTouches, ReadOutTextsAndColoursByPrice) {
    struct Case {
        float price;
        const char *text, *change, *percent, *arrow, *colour;
    } cases[] = {{10.5f, "10.50", "+0.50", "+5.00%", "▲", "HQ_KPCOLOR"},
                 {9.5f, "9.50", "-0.50", "-5.00%", "▼", "HQ_KNCOLOR"},
                 {10.0f, "10.00", "0.00", "0.00%", "", "HQ_LEVELCOLOR"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        Rig r;
        r.points.assign(240, Point(570, k.price, k.price, 300));
        r.view->showMinute(r.points, r.quote);
        r.Tap(300);
        for (size_t i : {EZavZstView::kPriceLabel, EZavZstView::kChangeLabel,
                         EZavZstView::kPercentLabel, EZavZstView::kArrowLabel})
            EXPECT_EQ(r.label(i).textColor(), ColourOfField(k.colour)) << i;
        EXPECT_EQ(r.label(EZavZstView::kPriceLabel).text(), k.text);
        EXPECT_EQ(r.label(EZavZstView::kChangeLabel).text(), k.change);
        EXPECT_EQ(r.label(EZavZstView::kPercentLabel).text(), k.percent);
        EXPECT_EQ(r.label(EZavZstView::kArrowLabel).text(), k.arrow);
    }
}

TEST(ZstTouches, VolumeReadOutByMarket) {
    struct Case {
        int32_t setcode;
        const char* code;
        int8_t index;
        int32_t volume;
        const char* want;
    } cases[] = {
        {1, "600001", 0, 123456, "12万"},
        {1, "000001", 1, 123456, "1234.6万"},
        {1, "600001", 0, 100000, "100000"},
        {1, "000001", 1, 100000, "10000000"},
        {1, "600001", 0, 5000, "5000"},
        {1, "000001", 1, 5000, "500000"},
        {31, "00001", 0, 250000000, "2亿"},
        {31, "HSI", 1, 250000000, "2.5亿"},
        {31, "00001", 0, 100000000, "10000万"},
        {31, "HSI", 1, 100000000, "10000.0万"},
        {31, "00001", 0, 123456, "12万"},
        {31, "HSI", 1, 123456, "12.3万"},
        {31, "00001", 0, 99999, "99999"},
        {31, "HSI", 1, 99999, "99999"},
        {28, "ru", 0, 123456, "12万"},
        {10, "DJI", 1, 123456, ""},
        {12, "AAPL", 0, 123456, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.setcode) + " " + k.want);
        Rig r;
        EZavSinHqInfo q = Snapshot(k.setcode, k.code, 10.0f);
        q.zsflag = k.index;
        r.view->showMinute(std::vector<Minute_Unit>(240, Point(570, 10.5f, 10.5f, k.volume)), q);
        r.cross().showFlag = true;
        r.view->showCrossInfo(300);
        EXPECT_EQ(r.cross().volLabel()->text(), k.want);
    }
}

TEST(ZstTouches, DegenerateGeometryAndInputsGiveFinitePositions) {
    // A plot of no width, a position that is not a number, a five-day
    // header without minutes a day, no points at all.
    Rig flat(200, 10);
    flat.Tap(7);
    EXPECT_TRUE(std::isfinite(flat.cross().yPos));

    Rig r;
    r.cross().showFlag = true;
    r.view->showCrossInfo(std::nanf(""));
    EXPECT_EQ(r.label(EZavZstView::kPriceLabel).text(), Price(r.points[0].now));
    r.view->showzstDetail(5000, 5000);
    EXPECT_EQ(r.label(EZavZstView::kPriceLabel).text(), Price(r.points.back().now));
    r.view->showzstDetail(-3, 0);
    EXPECT_EQ(r.label(EZavZstView::kPriceLabel).text(), Price(r.points[0].now));

    charts::mp_5zst_ans header;
    header.recentnum = 5;
    header.jyminlen = 0;
    header.num = 10;
    r.view->m_bduorzst = true;
    r.view->show5Minute(Day(10, 10.0f), header, r.quote);
    EXPECT_TRUE(std::isfinite(r.view->GetYFromXPos(300)));

    Rig empty(0);
    EXPECT_FLOAT_EQ(empty.view->GetYFromXPos(300), empty.view->getYFromValue(10.0f, 1));
    empty.Tap(300);
    EXPECT_EQ(empty.label(EZavZstView::kPriceLabel).text(), "");
}

TEST(ZstTouches, RedrawWithTheSameQuoteMarksNoCaptionLabelAgain) {
    // The caption is written from inside the drawing pass: a label marked
    // there for nothing would ask for another pass, for ever.
    Rig r;
    // A hidden label is not drawn and asks for no pass: its mark waits
    // until it shows again.
    r.driver.Render();
    for (const auto& label : r.view->captionLabels())
        ASSERT_FALSE(label->needsDisplay() && !label->isHidden());
    r.Draw();
    for (size_t i = 0; i < r.view->captionLabels().size(); ++i)
        EXPECT_FALSE(r.view->captionLabels()[i]->needsDisplay() &&
                     !r.view->captionLabels()[i]->isHidden())
            << i;
    for (ui::Label* l :
         {r.view->openLabel(), r.view->highLabel(), r.view->lowLabel(), r.view->closeLabel()})
        EXPECT_FALSE(l->needsDisplay());
}

}  // namespace
