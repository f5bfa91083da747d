// The drawing pass through the recording context: grid and trading-time
// lines at their positions per market, the price and average lines, the
// volume bars and their colours, the five-day day breaks, and what is not
// drawn (background, incomplete five days, no points).
#include <gtest/gtest.h>

#include <algorithm>

#include "zst_fixture.h"

using namespace zst_test;

namespace {

struct Seg {
    ui::Point a, b;
};

std::vector<Seg> Segments(const std::vector<const ui::DrawCall*>& calls) {
    std::vector<Seg> out;
    for (const ui::DrawCall* call : calls) {
        ui::Point last;
        for (const ui::PathElement& e : call->path.elements()) {
            if (e.kind == ui::PathElement::Kind::kLine) out.push_back({last, e.points[0]});
            last = e.points[0];
        }
    }
    return out;
}

// x of the vertical lines inside the plot (frames excluded), each once, in
// order.
std::vector<double> InnerVerticals(const ui::RecordingContext& rec, double L, double right) {
    std::vector<double> xs;
    for (const Seg& s : Segments(StrokesIn(rec, ColourOfField("HQ_AXISCOLOR"))))
        if (std::fabs(s.a.x - s.b.x) < 1e-6 && s.a.x > L + 0.01 && s.a.x < right - 0.01)
            xs.push_back(s.a.x);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end(),
                         [](double a, double b) { return std::fabs(a - b) < 1e-3; }),
             xs.end());
    return xs;
}

std::vector<double> Expected(double L, double unit, std::vector<double> units) {
    std::vector<double> xs;
    for (double u : units) xs.push_back(float(L + float(u) * float(unit)));
    std::sort(xs.begin(), xs.end());
    return xs;
}

::testing::AssertionResult SameLines(const std::vector<double>& got,
                                     const std::vector<double>& want) {
    bool same = got.size() == want.size();
    for (size_t i = 0; same && i < got.size(); ++i) same = std::fabs(got[i] - want[i]) < 1e-3;
    if (same) return ::testing::AssertionSuccess();
    auto text = [](const std::vector<double>& v) {
        std::string s;
        for (double x : v) s += std::to_string(x) + " ";
        return s;
    };
    return ::testing::AssertionFailure() << "got " << text(got) << "want " << text(want);
}

}  // namespace

TEST(ZstDrawing, AShareGridHasThreeTimeLinesWhateverTheHours) {
    Chart c(true, true);
    c.view->showMinute(Day(10, 10.0f), Snapshot(1, "600001", 10.0f));
    // The layout's time axis asks; the drawing pass must not.
    c.host->sessionQuestions = 0;
    auto rec = c.Draw();
    const double L = c.view->leftBlank(), right = c.view->width() - c.view->rightBlank();
    const float PW = float(right - L);
    EXPECT_TRUE(SameLines(InnerVerticals(*rec, L, right), Expected(L, PW / 6, {1.5, 3, 4.5})));
    EXPECT_EQ(c.host->sessionQuestions, 0) << "the A-share grid does not ask the host";
}

TEST(ZstDrawing, FuturesSessionWalkPlacesBoundariesAndInnerLines) {
    Chart c(true, true);
    c.view->showMinute(Day(10, 100.0f), Snapshot(28, "ru", 100.0f));
    auto rec = c.Draw();
    const double L = c.view->leftBlank(), right = c.view->width() - c.view->rightBlank();
    const float PW = float(right - L);
    EXPECT_FLOAT_EQ(c.view->unitWidth(), PW / 23);
    EXPECT_TRUE(SameLines(InnerVerticals(*rec, L, right),
                          Expected(L, PW / 23, {2, 4, 5, 7, 9, 11, 13, 15, 17, 19, 21})));
}

TEST(ZstDrawing, SessionListsShorterThanTheRowNeedsDrawNoTimeLines) {
    Chart c(true, true);
    c.host->sessionsOverride = std::vector<std::string>{"570", "690"};
    c.view->showMinute(Day(10, 10.0f), Snapshot(31, "00700", 10.0f));
    auto rec = c.Draw();
    const double L = c.view->leftBlank(), right = c.view->width() - c.view->rightBlank();
    EXPECT_TRUE(InnerVerticals(*rec, L, right).empty());
}

TEST(ZstDrawing, ForeignStockLinesAreNotRoundedToTheUnit) {
    Chart c(true, true);
    // One session of 690 minutes: unit 30, inner step 60.
    c.host->sessionsOverride = std::vector<std::string>{"570", "1260"};
    c.host->distanceOverride = 690;
    c.view->showMinute(Day(10, 10.0f), Snapshot(12, "HSI", 10.0f));
    auto rec = c.Draw();
    const double L = c.view->leftBlank(), right = c.view->width() - c.view->rightBlank();
    const float PW = float(right - L);
    const float unit = PW / (690.0f / 30.0f);
    std::vector<double> units;
    for (int m = 60; m < 690; m += 60) units.push_back(m / 30.0);
    EXPECT_TRUE(SameLines(InnerVerticals(*rec, L, right), Expected(L, unit, units)));
}

TEST(ZstDrawing, PriceLineThroughEveryPointAtItsMinute) {
    Chart c(true, true);
    const auto pts = Day(60, 10.0f);
    c.view->showMinute(pts, Snapshot(1, "600001", 10.0f));
    auto rec = c.Draw();
    const auto segs = Segments(StrokesIn(*rec, ColourOfField("HQ_NOWLINECOLOR")));
    ASSERT_EQ(segs.size(), 59u);
    const float L = float(c.view->leftBlank());
    const float s = (float(c.view->width()) - L - c.view->rightBlank()) / 240;
    EXPECT_FLOAT_EQ(float(segs[0].a.x), L + 1);
    EXPECT_FLOAT_EQ(float(segs[0].a.y), c.view->getYFromValue(pts[0].now, 1));
    EXPECT_FLOAT_EQ(float(segs[58].b.x), L + 59 * s);
    EXPECT_FLOAT_EQ(float(segs[58].b.y), c.view->getYFromValue(pts[59].now, 1));
    // The average line follows in its own colour.
    EXPECT_EQ(Segments(StrokesIn(*rec, ColourOfField("HQ_JUNXIANCOLOR"))).size(), 59u);
}

TEST(ZstDrawing, VolumeBarsRiseAndFallColours) {
    Chart c(true, true);
    std::vector<Minute_Unit> pts = {Point(570, 10.0f, 10, 100), Point(571, 10.1f, 10, 200),
                                    Point(572, 10.0f, 10, 300), Point(573, 10.0f, 10, 0),
                                    Point(574, 10.0f, 10, 400)};
    c.view->showMinute(pts, Snapshot(1, "600001", 10.0f));
    auto rec = c.Draw();
    const auto up = Segments(StrokesIn(*rec, ColourOfField("HQ_KPCOLOR")));
    const auto down = Segments(StrokesIn(*rec, ColourOfField("HQ_KNCOLOR")));
    // Point 0 at the close and point 4 level: rise colour; point 2 fell;
    // point 3 has no volume and no bar.
    ASSERT_EQ(up.size(), 3u);
    ASSERT_EQ(down.size(), 1u);
    const float P = c.view->rowHeight(), T = c.view->titleBand();
    const float base = T + 6 * P + 10 - 1;
    EXPECT_FLOAT_EQ(float(up[0].a.y), base);
    EXPECT_FLOAT_EQ(float(up[0].a.x), float(c.view->leftBlank()) + 1);
    EXPECT_FLOAT_EQ(float(up[0].b.y), c.view->getYFromValue(100, 0));
    EXPECT_FLOAT_EQ(float(down[0].b.y), c.view->getYFromValue(300, 0));
    EXPECT_GT(up[0].b.y, down[0].b.y) << "a larger volume stands higher";
}

TEST(ZstDrawing, PlainLayoutBarsTakeTheAverageLineColour) {
    Chart c(false, false);
    std::vector<Minute_Unit> pts = {Point(570, 10.0f, 10, 100), Point(571, 9.9f, 10, 200)};
    auto q = Snapshot(1, "IF300", 10.0f);
    c.view->showMinute(pts, q);
    auto rec = c.Draw();
    EXPECT_TRUE(StrokesIn(*rec, ColourOfField("HQ_KNCOLOR")).empty());
    // "IF300" has no average line, so only the two bars are in that colour.
    EXPECT_EQ(Segments(StrokesIn(*rec, ColourOfField("HQ_JUNXIANCOLOR"))).size(), 2u);
    // The plain layout's solid middle line is 1.2 wide.
    bool middle = false;
    for (const ui::DrawCall* call : StrokesIn(*rec, ColourOfField("HQ_AXISCOLOR")))
        middle = middle || call->state.lineWidth == 1.2;
    EXPECT_TRUE(middle);
}

TEST(ZstDrawing, FiveDayChartBreaksTheLinesBetweenDays) {
    Chart c(true, true);
    c.view->m_bduorzst = true;
    c.view->setFrame(c.view->frame());
    charts::mp_5zst_ans h;
    h.recentnum = 5;
    h.jyminlen = 240;
    h.num = 1200;
    h.fClose = {10, 10, 10, 10, 10};
    c.view->show5Minute(Day(1200, 10.0f), h, Snapshot(1, "600001", 10.0f));
    auto rec = c.Draw();
    EXPECT_EQ(Segments(StrokesIn(*rec, ColourOfField("HQ_NOWLINECOLOR"))).size(), 1199u - 4u);
    const double L = c.view->leftBlank(), right = c.view->width() - c.view->rightBlank();
    const float PW = float(right - L);
    EXPECT_TRUE(SameLines(InnerVerticals(*rec, L, right), Expected(L, PW / 5, {1, 2, 3, 4})));
    // The last point of the five days sits at the plot's right edge.
    const auto segs = Segments(StrokesIn(*rec, ColourOfField("HQ_NOWLINECOLOR")));
    EXPECT_NEAR(segs.back().b.x, L + 1199 * (PW / 1200), 1e-3);
}

TEST(ZstDrawing, NothingDrawnInTheBackgroundOrWithIncompleteFiveDays) {
    Chart c(true, true);
    c.view->showMinute(Day(10, 10.0f), Snapshot(1, "600001", 10.0f));
    c.host->background = true;
    EXPECT_TRUE(c.Draw()->calls().empty());
    Chart d(true, true);
    d.view->m_bduorzst = true;
    charts::mp_5zst_ans h;
    h.recentnum = 1;
    h.jyminlen = 240;
    h.num = 300;  // more than the points
    d.view->show5Minute(Day(240, 10.0f), h, Snapshot(1, "600001", 10.0f));
    EXPECT_TRUE(d.Draw()->calls().empty());
}

TEST(ZstDrawing, WithoutPointsOnlyTheGridIsDrawn) {
    Chart c(true, true);
    auto rec = c.Draw();
    EXPECT_FALSE(StrokesIn(*rec, ColourOfField("HQ_AXISCOLOR")).empty());
    EXPECT_FALSE(rec->CallsOf(ui::DrawCall::Kind::kFillRect).empty());  // live background
    EXPECT_TRUE(StrokesIn(*rec, ColourOfField("HQ_AXISCOLOR_BASE")).empty());
    EXPECT_TRUE(rec->Texts().empty());
    EXPECT_EQ(c.view->lastUnitWidth(), -1);
}

TEST(ZstDrawing, DashedMiddleLineAndMarker) {
    Chart c(true, true);
    c.view->showMinute(Day(5, 10.0f), Snapshot(1, "600001", 10.0f));
    c.view->SetMineflag(true);
    auto rec = c.Draw();
    const auto dashed = StrokesIn(*rec, ColourOfField("HQ_AXISCOLOR_BASE"));
    ASSERT_EQ(dashed.size(), 1u);
    EXPECT_EQ(dashed[0]->state.dashLengths, std::vector<double>{3.0});
    const float mid = c.view->titleBand() + 5 + 2 * c.view->rowHeight();
    EXPECT_FLOAT_EQ(float(Segments(dashed)[0].a.y), mid);
    EXPECT_EQ(rec->Texts(), std::vector<std::string>{"*"});
}

TEST(ZstDrawing, BadPricesDropOnlyTheirSegments) {
    Chart c(true, true);
    auto pts = Day(20, 10.0f);
    c.view->showMinute(pts, Snapshot(1, "600001", 10.0f));
    // A live snapshot whose price is not a number replaces the last minute.
    auto q = Snapshot(1, "600001", 10.0f);
    q.nowP = NAN;
    ASSERT_TRUE(c.view->refreshMinute(q, 9, 49));
    auto rec = c.Draw();
    EXPECT_EQ(Segments(StrokesIn(*rec, ColourOfField("HQ_NOWLINECOLOR"))).size(), 18u);
    EXPECT_TRUE(AllFinite(*rec));
}

TEST(ZstDrawing, HostWithoutTradingMinutesPutsLaterPointsAtTheRightEdge) {
    Chart c(true, true);
    c.host->distanceOverride = 0;
    c.view->showMinute(Day(3, 10.0f), Snapshot(1, "600001", 10.0f));
    auto rec = c.Draw();
    const auto segs = Segments(StrokesIn(*rec, ColourOfField("HQ_NOWLINECOLOR")));
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_FLOAT_EQ(float(segs[1].b.x), float(c.view->width()) - c.view->rightBlank());
    EXPECT_TRUE(AllFinite(*rec));
}

TEST(ZstDrawing, TimeAxisFollowsAUnitWidthThatChanged) {
    struct Case {
        const char* what;
        int16_t D;
        int asksPerPass;  // the grid's question, plus the time axis's when relabelled
    } cases[] = {{"unit of 365 / 23 points: relabelled every pass", 345, 2},
                 {"unit of 365 / 365 * 15 = 15 points: relabelled once", 365, 1}};
    for (const Case& k : cases) {
        Chart c(true, true);  // plot 365 wide
        c.host->distanceOverride = k.D;
        c.view->showMinute(Day(5, 100.0f), Snapshot(28, "ru", 100.0f));
        c.Draw();  // the first pass only notes the width
        c.Draw();
        const int before = c.host->sessionQuestions;
        c.Draw();
        EXPECT_EQ(c.host->sessionQuestions - before, k.asksPerPass) << k.what;
    }
}

TEST(ZstDrawing, NoTradingMinutesKeepEveryUnitWidthFinite) {
    // Foreign index and foreign stock rows divide by the day's minutes too.
    for (const char* code : {"SPX", "HSI"}) {
        Chart c(true, true);
        c.host->distanceOverride = 0;
        c.host->sessionsOverride = std::vector<std::string>{"570", "900"};
        c.view->showMinute(Day(5, 100.0f), Snapshot(code[0] == 'S' ? 10 : 12, code, 100.0f));
        auto rec = c.Draw();
        EXPECT_TRUE(std::isfinite(c.view->unitWidth())) << code;
        EXPECT_TRUE(AllFinite(*rec)) << code;
        c.view->setTimeAxiesLabel();
        for (int tag = 101; tag <= 108; ++tag)
            EXPECT_TRUE(std::isfinite(c.view->timeLabel(tag)->frame().x())) << code << tag;
    }
}

TEST(ZstDrawing, PlainFiveDaySeparatorsRunThroughTheVolumePane) {
    Chart c(false, false);
    c.view->m_bduorzst = true;
    c.view->setFrame(c.view->frame());
    charts::mp_5zst_ans h;
    h.recentnum = 2;
    h.jyminlen = 5;
    h.num = 10;
    c.view->show5Minute(Day(10, 10.0f), h, Snapshot(1, "600001", 10.0f));
    auto rec = c.Draw();
    const float T = c.view->titleBand(), P = c.view->rowHeight();
    const double L = c.view->leftBlank(), right = c.view->width() - c.view->rightBlank();
    int volumeParts = 0;
    for (const Seg& s : Segments(StrokesIn(*rec, ColourOfField("HQ_AXISCOLOR"))))
        if (s.a.x == s.b.x && s.a.x > L + 0.01 && s.a.x < right - 0.01 &&
            std::fabs(s.a.y - (T + 4 * P)) < 1e-3) {
            EXPECT_NEAR(s.b.y, T + 6 * P, 1e-3);
            ++volumeParts;
        }
    EXPECT_EQ(volumeParts, 4);
}
