// Painting only what changed, headless at 375 x 667 points at 2x (750 x 1334
// pixels), through both drawing back ends: the recording context (what the
// view tree costs without pixels) and the Qt painter on Qt's offscreen
// platform into a canvas kept between frames, as the window paints.
//
//   - a K-line chart of 500 candles with two moving averages and volume
//     bars drawn again whole: goal 4 ms a frame;
//   - a cross-hair (two one-point lines) moving over that chart, which sits
//     in a cached view: goal 1 ms a frame;
//   - 2,000 labels of a quote grid with one label changed: goal 1 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ui/bitmap.h"
#include "ui/draw_context.h"
#include "ui/label.h"
#include "ui/recording_context.h"
#include "ui/test_driver.h"
#include "ui_bench_data.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace ui;

constexpr int kCandles = 500;

using ui_bench::Average;
using ui_bench::Candle;
using ui_bench::MakeCandles;

const Color kUp = Color::FromBytes(230, 60, 50);
const Color kDown = Color::FromBytes(40, 180, 90);

// The chart: price pane with a gradient, grid, candles and two averages,
// and a volume pane, in a 375 x 470 point view.
class ChartView : public View {
public:
    explicit ChartView(const Rect& frame) : View(frame) {
        m_candles = MakeCandles(kCandles);
        m_ma5 = Average(m_candles, 5);
        m_ma10 = Average(m_candles, 10);
        for (const Candle& k : m_candles) {
            m_lo = std::min(m_lo, k.low);
            m_hi = std::max(m_hi, k.high);
            m_vmax = std::max(m_vmax, k.volume);
        }
    }

    void drawRect(const Rect&) override {
        DrawContext& ctx = *CurrentContext();
        const Rect price(4, 10, 367, 320), volume(4, 340, 367, 120);
        const size_t n = m_candles.size();
        auto X = [&](size_t i) { return price.x() + (double(i) + 0.5) * price.width() / n; };
        auto Y = [&](double v) {
            return price.MaxY() - (v - m_lo) / (m_hi - m_lo) * price.height();
        };
        ctx.SaveGState();
        ctx.ClipToRect(price);
        ctx.DrawLinearGradient(
            {{0, Color::FromBytes(30, 40, 70)}, {1, Color::FromBytes(10, 14, 24)}}, {0, price.y()},
            {0, price.MaxY()});
        ctx.RestoreGState();
        ctx.SetAllowsAntialiasing(false);
        ctx.SetStrokeColor(Color::FromBytes(70, 80, 100));
        ctx.SetLineWidth(0.5);
        ctx.AddRect(price);
        ctx.AddRect(volume);
        for (int i = 1; i < 4; ++i) {
            ctx.MoveToPoint(price.x(), price.y() + price.height() * i / 4);
            ctx.AddLineToPoint(price.MaxX(), price.y() + price.height() * i / 4);
        }
        ctx.StrokePath();
        ctx.SaveGState();
        ctx.ClipToRect(price);
        const double bw = std::max(0.5, price.width() / double(n) * 0.7);
        for (size_t i = 0; i < n; ++i) {
            const Candle& k = m_candles[i];
            const Color c = k.close >= k.open ? kUp : kDown;
            const double x = X(i);
            ctx.SetStrokeColor(c);
            ctx.StrokeLine({x, Y(k.high)}, {x, Y(k.low)});
            ctx.SetFillColor(c);
            Rect body(x - bw / 2, Y(std::max(k.open, k.close)), bw,
                      std::max(1.0, std::fabs(Y(k.open) - Y(k.close))));
            ctx.FillRect(body.Integral());
        }
        ctx.SetAllowsAntialiasing(true);
        ctx.SetLineWidth(1);
        const std::vector<double>* lines[] = {&m_ma5, &m_ma10};
        const Color colors[] = {Color::White(), Color::FromBytes(240, 200, 40)};
        for (int j = 0; j < 2; ++j) {
            ctx.SetStrokeColor(colors[j]);
            for (size_t i = 0; i < n; ++i) {
                if (i == 0)
                    ctx.MoveToPoint(X(i), Y((*lines[j])[i]));
                else
                    ctx.AddLineToPoint(X(i), Y((*lines[j])[i]));
            }
            ctx.StrokePath();
        }
        ctx.RestoreGState();
        ctx.SetAllowsAntialiasing(false);
        for (size_t i = 0; i < n; ++i) {
            const Candle& k = m_candles[i];
            ctx.SetFillColor(k.close >= k.open ? kUp : kDown);
            const double h = k.volume / m_vmax * volume.height();
            ctx.FillRect(Rect(X(i) - bw / 2, volume.MaxY() - h, bw, h).Integral());
        }
    }

private:
    std::vector<Candle> m_candles;
    std::vector<double> m_ma5, m_ma10;
    double m_lo = 1e9, m_hi = -1e9, m_vmax = 0;
};

// The two back ends: a recording of the changed part, or the Qt painter
// bringing a kept canvas up to date.
enum class Backend { kRecording, kQtPainter };

class Painter {
public:
    Painter(TestDriver& driver, Backend backend) : m_driver(driver), m_backend(backend) { Frame(); }
    void Frame() {
        if (m_backend == Backend::kQtPainter) {
            auto painted = RenderChanges(m_driver, m_canvas);
            benchmark::DoNotOptimize(painted.data());
            return;
        }
        m_driver.RunPass();
        // The calls recorded into the room the last frame's took, as the
        // Qt painter draws into a canvas kept between frames.
        RecordingContext rec;
        rec.ReuseStorage(std::move(m_recorded));
        m_driver.RenderRegionInto(rec, m_driver.TakeDirtyRegion());
        benchmark::DoNotOptimize(rec.calls().data());
        m_recorded = rec.TakeCalls();
    }

private:
    TestDriver& m_driver;
    Backend m_backend;
    Bitmap m_canvas;
    std::vector<DrawCall> m_recorded;
};

struct ChartScreen {
    TestDriver driver{kScreen47Inch, 2};
    std::shared_ptr<ChartView> chart;
    std::shared_ptr<View> vertical, horizontal;

    explicit ChartScreen(bool cached) {
        auto root = MakeView<View>();
        root->setBackgroundColor(Color::FromBytes(16, 20, 32));
        chart = MakeView<ChartView>(Rect(0, 60, 375, 470));
        chart->setClipsToBounds(true);
        chart->setCachesContents(cached);
        root->addSubview(chart);
        vertical = MakeView<View>(Rect(100, 60, 1, 470));
        horizontal = MakeView<View>(Rect(0, 200, 375, 1));
        for (auto* line : {&vertical, &horizontal}) {
            (*line)->setBackgroundColor(Color::White().WithAlpha(0.8));
            root->addSubview(*line);
        }
        driver.setRootView(root);
    }
};

void ChartRedraw(benchmark::State& state, Backend backend, bool cached) {
    ChartScreen screen(cached);
    Painter painter(screen.driver, backend);
    for (auto _ : state) {
        screen.chart->setNeedsDisplay();
        painter.Frame();
    }
    state.SetLabel(cached ? "goal 4 ms; the chart cached: drawn, made pixels of, shown"
                          : "goal 4 ms; the chart drawn again whole");
}
void BM_Chart500Redraw_Recording(benchmark::State& s) {
    ChartRedraw(s, Backend::kRecording, false);
}
void BM_Chart500Redraw_QtPainter(benchmark::State& s) {
    ChartRedraw(s, Backend::kQtPainter, false);
}
void BM_Chart500RedrawCached_QtPainter(benchmark::State& s) {
    ChartRedraw(s, Backend::kQtPainter, true);
}
BENCHMARK(BM_Chart500Redraw_Recording)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_Chart500Redraw_QtPainter)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_Chart500RedrawCached_QtPainter)->Unit(benchmark::kMillisecond)->Iterations(200);

void CrosshairMove(benchmark::State& state, Backend backend, bool cached) {
    ChartScreen screen(cached);
    Painter painter(screen.driver, backend);
    int step = 0;
    for (auto _ : state) {
        // A finger moving over the chart: a few points a frame.
        ++step;
        const double x = 10 + (step * 3) % 350 + 0.5, y = 70 + (step * 2) % 440 + 0.5;
        screen.vertical->setCenter({x, screen.vertical->center().y});
        screen.horizontal->setCenter({screen.horizontal->center().x, y});
        painter.Frame();
    }
    state.SetLabel(cached ? "goal 1 ms; the chart in a cached view"
                          : "the chart not cached (reference)");
}
void BM_CrosshairMove_Recording(benchmark::State& s) {
    CrosshairMove(s, Backend::kRecording, true);
}
void BM_CrosshairMove_QtPainter(benchmark::State& s) {
    CrosshairMove(s, Backend::kQtPainter, true);
}
void BM_CrosshairMoveUncached_QtPainter(benchmark::State& s) {
    CrosshairMove(s, Backend::kQtPainter, false);
}
BENCHMARK(BM_CrosshairMove_Recording)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(BM_CrosshairMove_QtPainter)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(BM_CrosshairMoveUncached_QtPainter)->Unit(benchmark::kMicrosecond)->Iterations(200);

// A quote grid: 2,000 labels, 20 columns of 100 rows filling the screen.
struct GridScreen {
    TestDriver driver{kScreen47Inch, 2};
    std::vector<std::shared_ptr<Label>> labels;

    GridScreen() {
        auto root = MakeView<View>();
        root->setBackgroundColor(Color::White());
        const double w = 375.0 / 20, h = 667.0 / 100;
        for (int i = 0; i < 2000; ++i) {
            auto label = MakeView<Label>(Rect((i % 20) * w, (i / 20) * h, w - 1, h - 0.5));
            label->setFont(Font::SystemFont(5));
            label->setText(std::to_string(10 + i % 90) + "." + std::to_string(i % 100));
            root->addSubview(label);
            labels.push_back(label);
        }
        driver.setRootView(root);
    }
};

void OneLabelChanged(benchmark::State& state, Backend backend) {
    GridScreen screen;
    Painter painter(screen.driver, backend);
    int step = 0;
    for (auto _ : state) {
        ++step;
        Label& label = *screen.labels[size_t(step * 7919) % screen.labels.size()];
        label.setText(std::to_string(step % 100) + "." + std::to_string(step % 97));
        painter.Frame();
    }
    state.SetLabel("goal 1 ms");
}
void BM_Labels2000OneChanged_Recording(benchmark::State& s) {
    OneLabelChanged(s, Backend::kRecording);
}
void BM_Labels2000OneChanged_QtPainter(benchmark::State& s) {
    OneLabelChanged(s, Backend::kQtPainter);
}
BENCHMARK(BM_Labels2000OneChanged_Recording)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(BM_Labels2000OneChanged_QtPainter)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace
