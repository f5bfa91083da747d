// The drawing surface checked through the recording context: candles and
// their colours, moving averages, volume bars and averages, indicator
// lines, reference lines, MACD sticks, price bars and SAR dots, and the
// degenerate windows (flat prices, no volume) that must draw no NaN.
#include <gtest/gtest.h>

#include <cmath>

#include "kline_fixture.h"

using namespace charts;
using namespace klinetest;
using Kind = ui::DrawCall::Kind;

namespace {

std::shared_ptr<EZavFxtView> Loaded(TestPage& page, std::vector<Analyse_Unit> bars,
                                    bool twomode = false, int zbIndex = -1,
                                    ui::Rect frame = {0, 0, 375, 304}) {
    auto chart = MakeChart(page, frame, twomode);
    if (zbIndex >= 0) chart->calc().zbIndex = zbIndex;
    chart->showAnalyse(std::move(bars), Stock());
    return chart;
}

template <class Pass>
std::unique_ptr<ui::RecordingContext> Record(Pass pass) {
    auto rec = std::make_unique<ui::RecordingContext>();
    pass(*rec);
    return rec;
}

std::vector<const ui::DrawCall*> Coloured(const ui::RecordingContext& rec, Kind kind,
                                          const ui::Color& colour) {
    std::vector<const ui::DrawCall*> out;
    for (const ui::DrawCall& c : rec.calls()) {
        const ui::Color& used = kind == Kind::kStrokePath ? c.state.strokeColor : c.state.fillColor;
        if (c.kind == kind && used.ToArgb() == colour.ToArgb()) out.push_back(&c);
    }
    return out;
}

// No point or rectangle of any call is NaN or infinite.
bool AllCallsFinite(const ui::RecordingContext& rec) {
    for (const ui::DrawCall& c : rec.calls()) {
        for (const ui::PathElement& e : c.path.elements())
            for (const ui::Point& p : e.points)
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        const ui::Rect& r = c.rect;
        if (!std::isfinite(r.x()) || !std::isfinite(r.y()) || !std::isfinite(r.width()) ||
            !std::isfinite(r.height()))
            return false;
    }
    return true;
}

double BarX(const EZavFxtView& chart, const ui::Rect& pane, int i) {
    return float(pane.x() + double(chart.calc().m_dWidth * 0.5f) +
                 double(float(i) * chart.calc().dPer));
}

const ui::Color kUp = TestColours::Of(TestColours::kUp);
const ui::Color kDown = TestColours::Of(TestColours::kDown);
const ui::Color kLevel = TestColours::Of(TestColours::kLevel);
ui::Color Zb(int k) { return TestColours::Of(TestColours::kZb[k]); }

TEST(KLineCandles, RisingFallingAndUnchangedBars) {
    TestPage page;
    auto chart = Loaded(page, {Bar(10, 11.5f, 9.5f, 11, 1000), Bar(11, 11.2f, 9.8f, 10, 2000),
                               Bar(10.5f, 10.8f, 10.2f, 10.5f, 1500)});
    auto* surface = chart->drawView();
    auto rec = Record([&](ui::RecordingContext& r) { surface->drawKLine(r); });
    const float half = chart->calc().m_dWidth * 0.5f;

    // Rising: a hollow body (stroked, not filled) from the close down to the
    // open, wicks to the high and the low.
    auto up = Coloured(*rec, Kind::kStrokePath, kUp);
    ASSERT_EQ(up.size(), 1u);
    const double x0 = BarX(*chart, chart->kLineRect, 0);
    const ui::Rect upBox = up[0]->path.Bounds();
    EXPECT_NEAR(upBox.x(), x0 - half, 1e-3);
    EXPECT_NEAR(upBox.width(), 2 * half, 1e-3);
    EXPECT_NEAR(upBox.y(), surface->getYPos(11.5f, 1), 1e-3);
    EXPECT_NEAR(upBox.y() + upBox.height(), surface->getYPos(9.5f, 1), 1e-3);
    EXPECT_EQ(up[0]->state.lineWidth, 1);
    EXPECT_FALSE(up[0]->state.antialias);
    EXPECT_TRUE(Coloured(*rec, Kind::kFillRect, kUp).empty()) << "rising bodies are hollow";

    // Falling: filled from the open down to the close.
    auto downFill = Coloured(*rec, Kind::kFillRect, kDown);
    ASSERT_EQ(downFill.size(), 1u);
    const double x1 = BarX(*chart, chart->kLineRect, 1);
    EXPECT_NEAR(downFill[0]->rect.x(), x1 - half, 1e-3);
    EXPECT_NEAR(downFill[0]->rect.y(), surface->getYPos(11, 1), 1e-3);
    EXPECT_NEAR(downFill[0]->rect.height(), surface->getYPos(10, 1) - surface->getYPos(11, 1),
                1e-3);

    // Unchanged: a tick of the body width at the close and the full wick.
    auto level = Coloured(*rec, Kind::kStrokePath, kLevel);
    ASSERT_EQ(level.size(), 1u);
    const auto& e = level[0]->path.elements();
    ASSERT_GE(e.size(), 2u);
    const double x2 = BarX(*chart, chart->kLineRect, 2);
    EXPECT_NEAR(e[0].points[0].x, x2 - half, 1e-3);
    EXPECT_NEAR(e[1].points[0].x, x2 + half, 1e-3);
    EXPECT_NEAR(e[0].points[0].y, surface->getYPos(10.5f, 1), 1e-3);

    // The fill mode fills rising bodies too.
    surface->bfillklinemode = true;
    auto filled = Record([&](ui::RecordingContext& r) { surface->drawKLine(r); });
    EXPECT_EQ(Coloured(*filled, Kind::kFillRect, kUp).size(), 1u);
}

TEST(KLineCandles, MovingAveragesStartAtTheirPeriod) {
    TestPage page;
    auto chart = Loaded(page, SeededBars(30));
    auto rec = Record([&](ui::RecordingContext& r) { chart->drawView()->drawKLine(r); });
    // One stroked segment per pair of used positions: from series index N.
    const size_t segments[] = {30 - 5 - 1, 30 - 10 - 1, 30 - 20 - 1};
    for (int k = 0; k < 3; ++k) {
        auto lines = Coloured(*rec, Kind::kStrokePath, Zb(k));
        EXPECT_EQ(lines.size(), segments[k]) << "average " << k;
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0]->state.lineWidth, 0.5);
    }
    auto first = Coloured(*rec, Kind::kStrokePath, Zb(0))[0];
    const Analyse_Unit& bar5 = chart->calc().m_AnalyseData[5];
    EXPECT_NEAR(first->path.elements()[0].points[0].x, BarX(*chart, chart->kLineRect, 5), 1e-3);
    EXPECT_NEAR(first->path.elements()[0].points[0].y, chart->drawView()->getYPos(bar5.maFive, 1),
                1e-3);
}

TEST(KLineCandles, DotMarketsDrawDotsAndACloseLine) {
    TestPage page;
    auto chart = MakeChart(page, {0, 0, 375, 304}, false);
    chart->showAnalyse(SeededBars(12), Stock(33));
    auto rec = Record([&](ui::RecordingContext& r) { chart->drawView()->drawKLine(r); });
    auto dots = Coloured(*rec, Kind::kFillRect, kUp);
    ASSERT_EQ(dots.size(), 12u);
    EXPECT_EQ(dots[0]->rect.width(), 4);
    EXPECT_EQ(Coloured(*rec, Kind::kStrokePath, kUp).size(), 11u) << "the close line";
    EXPECT_TRUE(Coloured(*rec, Kind::kStrokePath, Zb(0)).empty()) << "no averages";
    EXPECT_TRUE(DataFxtDrawViewEx::IsDotLine(58));
    EXPECT_FALSE(DataFxtDrawViewEx::IsDotLine(35));
    EXPECT_FALSE(DataFxtDrawViewEx::IsDotLine(-1));
}

TEST(KLineCandles, DegenerateWindowsDrawNoNaN) {
    TestPage page;
    struct Case {
        const char* name;
        std::vector<Analyse_Unit> bars;
    } cases[] = {
        {"one flat bar", {Bar(10, 10, 10, 10, 0)}},
        {"a series that never moved, no volume", std::vector<Analyse_Unit>(40, Bar(8, 8, 8, 8, 0))},
        {"prices of zero", std::vector<Analyse_Unit>(3, Bar(0, 0, 0, 0, 100))},
    };
    for (auto& c : cases) {
        for (int zb : {1, 2, 3, 19, 21}) {
            auto chart = Loaded(page, c.bars, false, zb);
            auto rec = RecordSurface(*chart);
            EXPECT_TRUE(AllCallsFinite(*rec)) << c.name << " indicator " << zb;
            EXPECT_TRUE(std::isfinite(chart->calc().m_PricePerUnit)) << c.name;
            // Flat candles still show as a tick in the middle of the pane.
            auto level = Coloured(*rec, Kind::kStrokePath, kLevel);
            EXPECT_FALSE(level.empty()) << c.name;
            if (!level.empty()) {
                const double y = level[0]->path.elements()[0].points[0].y;
                EXPECT_GT(y, chart->kLineRect.y());
                EXPECT_LT(y, chart->kLineRect.y() + chart->kLineRect.height());
            }
        }
    }
}

TEST(KLineCandles, AOneTickBodyStaysVisible) {
    TestPage page;
    // A range of 10 to 100 over 144 points: a body of 0.01 is a hundredth
    // of a point.
    auto chart = Loaded(page, {Bar(10, 100, 10, 50, 10), Bar(40.01f, 40.02f, 39.99f, 40.0f, 10)});
    auto rec = Record([&](ui::RecordingContext& r) { chart->drawView()->drawKLine(r); });
    auto body = Coloured(*rec, Kind::kFillRect, kDown);
    ASSERT_EQ(body.size(), 1u);
    EXPECT_GE(body[0]->rect.height(), 1.0);
}

TEST(KLineVolume, BarsColoursAndAverages) {
    TestPage page;
    std::vector<Analyse_Unit> bars = {
        Bar(10, 10, 10, 10, 500),        // unchanged first bar: no bar
        Bar(10, 11, 10, 11, 1000),       // rising
        Bar(11, 11, 10, 10.5f, 0),       // no volume: no bar
        Bar(10.5f, 11, 10, 10.5f, 800),  // unchanged, close equal to the previous: falling style
        Bar(10.5f, 11, 10, 10.0f, 400),  // falling
        Bar(10, 10, 10, 10, 600),        // unchanged, below the previous close: falling style
    };
    auto chart = Loaded(page, bars);
    // A window of exactly the bars held, so that the averages are drawn.
    chart->calc().m_DrawNum = 6;
    chart->calc().calData();
    chart->calc().calIt();
    auto* surface = chart->drawView();
    auto rec = Record([&](ui::RecordingContext& r) { surface->drawVol(r); });
    const double bottom = chart->volRect.y() + chart->volRect.height();
    auto up = Coloured(*rec, Kind::kStrokePath, kUp);
    ASSERT_EQ(up.size(), 1u);
    const ui::Rect box = up[0]->path.Bounds();
    const double h = chart->GetZbHeight() * (1000.0f / float(chart->calc().m_MaxVol));
    EXPECT_NEAR(box.y(), bottom - h, 1e-3) << "the bar's top scales with the volume";
    EXPECT_NEAR(box.y() + box.height(), bottom - 2, 1e-3) << "bars end 2 points above the bottom";
    EXPECT_TRUE(Coloured(*rec, Kind::kFillRect, kUp).empty());
    EXPECT_EQ(Coloured(*rec, Kind::kFillRect, kDown).size(), 3u);
    // Both averages, clamped into the pane.
    for (int k = 0; k < 2; ++k) {
        auto line = Coloured(*rec, Kind::kStrokePath, Zb(k));
        EXPECT_FALSE(line.empty()) << k;
        for (const auto* s : line)
            for (const auto& e : s->path.elements()) {
                EXPECT_GE(e.points[0].y, chart->volRect.y() + 1);
                EXPECT_LE(e.points[0].y, bottom - 2);
            }
    }

    // No volume at all: no bar, no NaN.
    std::vector<Analyse_Unit> quiet(10, Bar(10, 11, 9, 10.5f, 0));
    auto still = Loaded(page, quiet);
    EXPECT_EQ(still->calc().m_MaxVol, 0);
    auto none = Record([&](ui::RecordingContext& r) { still->drawView()->drawVol(r); });
    EXPECT_TRUE(Coloured(*none, Kind::kFillRect, kDown).empty());
    EXPECT_TRUE(AllCallsFinite(*none));

    // Two panes with an indicator chosen: no volume pane at all.
    auto two = Loaded(page, bars, true);
    two->calc().zbIndex = 2;
    auto skipped = Record([&](ui::RecordingContext& r) { two->drawView()->drawVol(r); });
    EXPECT_TRUE(skipped->calls().empty());
}

TEST(KLineIndicatorPane, LinesOfTheChosenIndicator) {
    TestPage page;
    struct Case {
        int zbIndex;
        int lines;
    } cases[] = {{2, 3}, {3, 3}, {5, 2}, {10, 4}, {16, 1}, {20, 2}};
    for (const Case& c : cases) {
        auto chart = Loaded(page, SeededBars(120), false, c.zbIndex);
        auto rec = Record([&](ui::RecordingContext& r) { chart->drawView()->drawZb(r); });
        const ui::Rect& z = chart->zbRect;
        for (int k = 0; k < 4; ++k) {
            auto solid = Coloured(*rec, Kind::kStrokePath, Zb(k));
            size_t lineSegments = 0;
            for (const auto* s : solid) {
                if (!s->state.dashLengths.empty()) continue;
                ++lineSegments;
                // Held series stay inside the pane.
                for (const auto& e : s->path.elements()) {
                    EXPECT_GE(e.points[0].y, z.y() + 1 - 1e-6);
                    EXPECT_LE(e.points[0].y, z.y() + z.height() - 2 + 1e-6);
                }
            }
            EXPECT_EQ(lineSegments > 0, k < c.lines) << "indicator " << c.zbIndex << " line " << k;
        }
        EXPECT_TRUE(AllCallsFinite(*rec));
    }
}

TEST(KLineIndicatorPane, MacdSticksReferencesPriceBarsAndSarDots) {
    TestPage page;
    auto macd = Loaded(page, SeededBars(120), false, kMACD);
    auto rec = Record([&](ui::RecordingContext& r) { macd->drawView()->drawZb(r); });
    const double bottom = macd->zbRect.y() + macd->zbRect.height();
    const double mid = bottom - macd->GetZbHeight() * 0.5;
    size_t sticks = 0;
    for (const ui::DrawCall& c : rec->calls()) {
        if (c.kind != Kind::kStrokePath || c.path.elements().size() != 2) continue;
        const auto& e = c.path.elements();
        if (e[0].points[0].x != e[1].points[0].x || std::fabs(e[0].points[0].y - mid) > 1e-3)
            continue;
        ++sticks;
        // Above zero in the rising colour, otherwise in the falling one.
        const bool above = e[1].points[0].y < mid;
        EXPECT_EQ(c.state.strokeColor.ToArgb(), (above ? kUp : kDown).ToArgb());
    }
    const auto& calc = macd->calc();
    EXPECT_EQ(sticks, size_t(std::min<int64_t>(calc.m_DrawNum,
                                               int64_t(calc.m_ZbData.size()) - calc.m_LeftNum)));

    // CCI draws its dotted reference lines at the values its range crosses.
    auto cci = Loaded(page, SeededBars(120), false, kCCI);
    cci->calc().m_MaxZb = 150;
    cci->calc().m_MinZb = -150;
    auto refs = Record([&](ui::RecordingContext& r) { cci->drawView()->drawZb(r); });
    size_t dotted = 0;
    for (const ui::DrawCall& c : refs->calls())
        if (c.kind == Kind::kStrokePath && c.state.dashLengths == std::vector<double>{2.0})
            ++dotted;
    EXPECT_EQ(dotted, 3u) << "0, 100 and -100";

    // BOLL lays the price bars over its lines; SAR lays its dots over them.
    auto boll = Loaded(page, SeededBars(120), false, kBOLL);
    auto bars = Record([&](ui::RecordingContext& r) { boll->drawView()->drawZb(r); });
    size_t priceBars = 0;
    for (const ui::DrawCall& c : bars->calls())
        if (c.kind == Kind::kStrokePath && c.path.elements().size() == 6 &&
            (c.state.strokeColor.ToArgb() == kUp.ToArgb() ||
             c.state.strokeColor.ToArgb() == kDown.ToArgb() ||
             c.state.strokeColor.ToArgb() == kLevel.ToArgb()))
            ++priceBars;
    EXPECT_EQ(priceBars, size_t(boll->calc().m_DrawNum));

    auto sar = Loaded(page, SeededBars(120), false, kSAR);
    auto dots = Record([&](ui::RecordingContext& r) { sar->drawView()->drawZb(r); });
    // Green where the trend turned down (1), red where it runs up (0).
    const auto& sc = sar->calc();
    size_t dotCount = 0;
    for (const ui::DrawCall& c : dots->calls()) {
        if (c.kind != Kind::kFillPath) continue;
        const size_t n = size_t(sc.m_LeftNum + 4) + dotCount++;
        ASSERT_LT(n, sc.positionArray.size());
        EXPECT_EQ(c.state.fillColor,
                  sc.positionArray[n] == 1 ? ui::Color::Green() : ui::Color::Red())
            << n;
    }
    EXPECT_EQ(dotCount, size_t(sc.m_DrawNum - 4)) << "no dots at positions 0 to 3";
}

TEST(KLineIndicatorPane, ScaleMappingAndEmptyCases) {
    TestPage page;
    auto chart = Loaded(page, SeededBars(40), false, kKDJ);
    auto* s = chart->drawView();
    const float h = chart->GetZbHeight();
    chart->calc().m_MaxZb = 100;
    chart->calc().m_MinZb = 0;
    EXPECT_FLOAT_EQ(s->getZBYPos(0, 2), 0);
    EXPECT_FLOAT_EQ(s->getZBYPos(100, 2), h - 8);
    EXPECT_FLOAT_EQ(s->getZBYPos(0, 1), h * 0.5f);
    EXPECT_FLOAT_EQ(s->getZBYPos(10, 3), 0);
    EXPECT_TRUE(std::isnan(s->getZBYPos(NAN, 2)));
    chart->calc().m_MaxZb = chart->calc().m_MinZb = 5;
    EXPECT_FLOAT_EQ(s->getZBYPos(42, 2), h - 8);
    EXPECT_FLOAT_EQ(s->getZBYPos(42, 1), h * 0.5f);
    for (int index : {0, 22, -1}) {
        chart->calc().zbIndex = index;
        auto rec = Record([&](ui::RecordingContext& r) { s->drawZb(r); });
        EXPECT_TRUE(rec->calls().empty()) << index;
    }
    // Without data the surface draws nothing at all.
    auto fresh = MakeChart(page, {0, 0, 375, 304}, false);
    EXPECT_TRUE(RecordSurface(*fresh)->calls().empty());
    // An answer without bars draws nothing and writes no caption.
    fresh->showAnalyse({}, Stock());
    auto empty = RecordSurface(*fresh);
    EXPECT_TRUE(AllCallsFinite(*empty));
    EXPECT_EQ(fresh->lClose->text(), "");
    EXPECT_TRUE(AllCallsFinite(*RecordChart(*fresh)));
}

}  // namespace

namespace {

TEST(KLineCandles, DateSeparatorsOfTheFullScreenChart) {
    TestPage page;
    // Day bars across three month starts; the first visible bar never gets
    // a separator, and labels too close to the right edge are dropped.
    std::vector<Analyse_Unit> bars;
    for (int i = 0; i < 90; ++i) {
        const int month = 1 + i / 28, day = 1 + i % 28;
        bars.push_back(Bar(10, 11, 9, 10.5f, 100, 20250000 + month * 100 + day));
    }
    auto chart = MakeChart(page, {0, 0, 375, 304}, true);
    chart->setM_bdynaMode(true);
    chart->setFrame({0, 0, 667, 375});
    chart->showAnalyse(bars, Stock());
    auto texts = [&] {
        ui::RecordingContext rec;
        chart->drawView()->drawKLine(rec);
        return rec.Texts();
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"2025/02/01", "2025/03/01"}));
    chart->periodIndex = 3;  // 60-minute bars get none
    EXPECT_TRUE(texts().empty());
    // The cell's static chart draws no separators at all.
    auto cell = MakeChart(page, {0, 0, 375, 304}, false);
    cell->showAnalyse(bars, Stock());
    ui::RecordingContext rec;
    cell->drawView()->drawKLine(rec);
    EXPECT_TRUE(rec.Texts().empty());
}

}  // namespace
