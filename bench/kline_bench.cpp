// Main-thread time of a full K-line chart redraw on the Qt painter: a chart
// of 375 x 304 points at scale 2 in the stock page's three-pane form, 120
// visible bars of 5,000 held, three price averages, the volume pane with its
// two averages and the MACD pane, with the scale texts, dates and price
// markers. The goal is a redraw under 4 ms.
//
// Two cases: a redraw of the same window (the indicator lines are kept, as
// nothing they depend on changed), and a redraw after the window moved by
// one bar (scales and the indicator lines with their pane range worked out
// again, as a pan does at every step).
#include <benchmark/benchmark.h>

#include "kline_fixture.h"
#include "ui/bitmap.h"
#include "ui/test_driver.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

struct Screen {
    ui::TestDriver driver{ui::Size{375, 304}, 2};
    klinetest::TestPage page;
    std::shared_ptr<charts::EZavFxtView> chart;
    Screen() {
        // Opaque colours for every entry, so that nothing is skipped as clear.
        chart = klinetest::MakeChart(page, {0, 0, 375, 304}, false);
        chart->calc().m_DrawNum = 120;
        chart->showAnalyse(klinetest::SeededBars(5000), klinetest::Stock(1, 2));
        auto root = ui::MakeView<ui::View>(ui::Rect(0, 0, 375, 304));
        root->addSubview(chart);
        driver.setRootView(root);
        ui::Bitmap first = ui::RenderToBitmap(driver);
        benchmark::DoNotOptimize(first.width());
    }
};

void BM_KLineRedrawSameWindow(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        screen.chart->display();
        ui::Bitmap bmp = ui::RenderToBitmap(screen.driver);
        benchmark::DoNotOptimize(bmp.width());
    }
    state.counters["indicator_runs"] = screen.chart->indicatorRuns();
    state.SetLabel("display cycle and paint; indicator lines kept");
}
BENCHMARK(BM_KLineRedrawSameWindow)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_KLineRedrawAfterPan(benchmark::State& state) {
    Screen screen;
    charts::KLineCalc& calc = screen.chart->calc();
    int step = -1;
    for (auto _ : state) {
        if (calc.m_LeftNum <= 100 || calc.m_LeftNum + calc.m_DrawNum >= calc.m_ReadNum)
            step = -step;
        calc.m_LeftNum += step;
        calc.calIt();
        screen.chart->display();
        ui::Bitmap bmp = ui::RenderToBitmap(screen.driver);
        benchmark::DoNotOptimize(bmp.width());
    }
    state.counters["indicator_runs"] = screen.chart->indicatorRuns();
    state.SetLabel("window moved one bar: scales, indicator lines and paint");
}
BENCHMARK(BM_KLineRedrawAfterPan)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

namespace {

// The share of a pan step that the indicator lines and their pane range
// take: MACD over the 5,000 bars held.
void BM_KLineIndicatorRecompute(benchmark::State& state) {
    Screen screen;
    charts::KLineCalc& calc = screen.chart->calc();
    for (auto _ : state) {
        calc.calVol();
        calc.calZB();
        benchmark::DoNotOptimize(calc.m_MaxZb);
    }
    state.SetLabel("volume averages and MACD of 5,000 bars");
}
BENCHMARK(BM_KLineIndicatorRecompute)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

namespace {

// The live chart under a finger: one pan step (the finger moves one bar
// pitch, the window moves two bars, scales and indicator lines are worked
// out again and the chart repainted) and one pinch step (two fingers
// down, closer or apart, up: 20 bars more or fewer, recomputed and
// repainted), with 5,000 bars held.
struct LiveScreen {
    ui::TestDriver driver{ui::Size{375, 304}, 2};
    klinetest::TestPage page;
    std::shared_ptr<charts::EZavFxtView> chart;
    LiveScreen() {
        chart = klinetest::MakeChart(page, {0, 0, 375, 304}, false);
        chart->setM_bzsmode(false);
        chart->setM_bdynaMode(true);
        chart->setFrame({0, 0, 375, 304});
        auto root = ui::MakeView<ui::View>(ui::Rect(0, 0, 375, 304));
        root->addSubview(chart);
        driver.setRootView(root);
        chart->showAnalyse(klinetest::SeededBars(5000), klinetest::Stock(1, 2));
        ui::Bitmap first = ui::RenderToBitmap(driver);
        benchmark::DoNotOptimize(first.width());
    }
    double PriceY() const { return chart->kLineRect.y() + chart->kLineRect.height() * 0.5; }
};

void BM_KLinePanStep(benchmark::State& state) {
    LiveScreen screen;
    const double y = screen.PriceY();
    const double pitch = double(screen.chart->calc().dPer);
    const double x0 = 100.5 * pitch / 2;
    screen.driver.TouchDown(1, {x0, y});
    int at = 0, step = 1;
    for (auto _ : state) {
        if (at >= 20 || at <= -20) step = -step;
        at += step;
        screen.driver.TouchMove(1, {x0 + at * pitch, y});
        ui::Bitmap bmp = ui::RenderToBitmap(screen.driver);
        benchmark::DoNotOptimize(bmp.width());
    }
    screen.driver.TouchUp(1, {x0 + at * pitch, y});
    state.counters["indicator_runs"] = screen.chart->indicatorRuns();
    state.SetLabel("finger moved one pitch: window, scales, indicator lines and paint");
}
BENCHMARK(BM_KLinePanStep)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_KLinePinchStep(benchmark::State& state) {
    LiveScreen screen;
    const double y = screen.PriceY();
    bool in = true;
    for (auto _ : state) {
        // Fingers 200 points apart closing to 120 (more bars) or the
        // reverse (fewer bars), in one move.
        const double from = in ? 100 : 60, to = in ? 60 : 100;
        screen.driver.TouchesDown({{1, {187 - from, y}}, {2, {187 + from, y}}});
        screen.driver.TouchesMove({{1, {187 - to, y}}, {2, {187 + to, y}}});
        screen.driver.TouchesUp({{1, {187 - to, y}}, {2, {187 + to, y}}});
        ui::Bitmap bmp = ui::RenderToBitmap(screen.driver);
        benchmark::DoNotOptimize(bmp.width());
        in = !in;
    }
    state.counters["drawn"] = screen.chart->calc().m_DrawNum;
    state.SetLabel("pinch ended: 20 bars more or fewer, recomputed and painted");
}
BENCHMARK(BM_KLinePinchStep)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
