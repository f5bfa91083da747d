// Headless frame time of a K-line chart screen: a 375 x 667 point view tree
// at scale 2 (750 x 1334 pixels) with 200 candles, two average lines, volume
// bars, a gradient, clipping and 25 CJK labels, rendered with QPainter on
// Qt's offscreen platform. The goal is a frame under 8 ms on one core.
//
// Beside it in the same run: the same chart drawn straight with QPainter
// (the reference: what the view tree and the recording cost on top), the
// frame with nothing redrawn (only the kept drawings shown again), and bars
// as translucent anti-aliased fills, through the layer's fast path and
// through QPainter's own, against opaque bars on whole pixels.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <vector>

#include "ui/bitmap.h"
#include "ui/draw_context.h"
#include "ui/label.h"
#include "ui/test_driver.h"
#include "ui_bench_data.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace ui;

using ui_bench::Average;
using ui_bench::Candle;
using ui_bench::MakeCandles;

// The chart's geometry, shared by the view and the reference drawing.
struct Layout {
    Rect price{4, 30, 367, 300};
    Rect volume{4, 340, 367, 120};
    double lo = 1e9, hi = -1e9, vmax = 0;
    explicit Layout(const std::vector<Candle>& c) {
        for (const Candle& k : c) {
            lo = std::min(lo, k.low);
            hi = std::max(hi, k.high);
            vmax = std::max(vmax, k.volume);
        }
    }
    double X(size_t i, size_t n) const {
        return price.x() + (double(i) + 0.5) * price.width() / double(n);
    }
    double Y(double v) const { return price.MaxY() - (v - lo) / (hi - lo) * price.height(); }
    double BarWidth(size_t n) const { return price.width() / double(n) * 0.7; }
};

const Color kUp = Color::FromBytes(230, 60, 50);
const Color kDown = Color::FromBytes(40, 180, 90);

class KLineView : public View {
public:
    KLineView(const Rect& frame, bool translucentBars)
        : View(frame), m_translucent(translucentBars) {
        m_candles = MakeCandles(200);
        m_ma5 = Average(m_candles, 5);
        m_ma10 = Average(m_candles, 10);
    }

    void drawRect(const Rect&) override {
        DrawContext& ctx = *CurrentContext();
        Layout L(m_candles);
        size_t n = m_candles.size();
        // Gradient under the price pane.
        ctx.SaveGState();
        ctx.ClipToRect(L.price);
        ctx.DrawLinearGradient(
            {{0, Color::FromBytes(30, 40, 70)}, {1, Color::FromBytes(10, 14, 24)}},
            {0, L.price.y()}, {0, L.price.MaxY()});
        ctx.RestoreGState();
        // Grid.
        ctx.SetAllowsAntialiasing(false);
        ctx.SetStrokeColor(Color::FromBytes(70, 80, 100));
        ctx.SetLineWidth(0.5);
        ctx.AddRect(L.price);
        ctx.AddRect(L.volume);
        for (int i = 1; i < 4; ++i) {
            ctx.MoveToPoint(L.price.x(), L.price.y() + L.price.height() * i / 4);
            ctx.AddLineToPoint(L.price.MaxX(), L.price.y() + L.price.height() * i / 4);
        }
        ctx.StrokePath();
        ctx.SetLineDash(0, {3});
        ctx.MoveToPoint(L.price.x(), L.price.MidY());
        ctx.AddLineToPoint(L.price.MaxX(), L.price.MidY());
        ctx.StrokePath();
        ctx.SetLineDash(0, {});
        // Candles, clipped to the pane.
        ctx.SaveGState();
        ctx.ClipToRect(L.price);
        double bw = L.BarWidth(n);
        for (size_t i = 0; i < n; ++i) {
            const Candle& k = m_candles[i];
            Color c = k.close >= k.open ? kUp : kDown;
            double x = L.X(i, n);
            ctx.SetStrokeColor(c);
            ctx.MoveToPoint(x, L.Y(k.high));
            ctx.AddLineToPoint(x, L.Y(k.low));
            ctx.StrokePath();
            ctx.SetFillColor(m_translucent ? c.WithAlpha(0.6) : c);
            ctx.SetAllowsAntialiasing(m_translucent);
            Rect body(x - bw / 2, L.Y(std::max(k.open, k.close)), bw,
                      std::max(1.0, std::fabs(L.Y(k.open) - L.Y(k.close))));
            ctx.FillRect(m_translucent ? body : body.Integral());
            ctx.SetAllowsAntialiasing(false);
        }
        // Average lines, anti-aliased.
        ctx.SetAllowsAntialiasing(true);
        ctx.SetLineWidth(1);
        const std::vector<double>* lines[] = {&m_ma5, &m_ma10};
        Color colors[] = {Color::White(), Color::FromBytes(240, 200, 40)};
        for (int j = 0; j < 2; ++j) {
            ctx.SetStrokeColor(colors[j]);
            for (size_t i = 0; i < n; ++i) {
                if (i == 0)
                    ctx.MoveToPoint(L.X(i, n), L.Y((*lines[j])[i]));
                else
                    ctx.AddLineToPoint(L.X(i, n), L.Y((*lines[j])[i]));
            }
            ctx.StrokePath();
        }
        ctx.RestoreGState();
        // Volume bars.
        for (size_t i = 0; i < n; ++i) {
            const Candle& k = m_candles[i];
            Color c = k.close >= k.open ? kUp : kDown;
            ctx.SetFillColor(m_translucent ? c.WithAlpha(0.6) : c);
            ctx.SetAllowsAntialiasing(m_translucent);
            double h = k.volume / L.vmax * L.volume.height();
            Rect bar(L.X(i, n) - bw / 2, L.volume.MaxY() - h, bw, h);
            ctx.FillRect(m_translucent ? bar : bar.Integral());
        }
    }

private:
    bool m_translucent;
    std::vector<Candle> m_candles;
    std::vector<double> m_ma5, m_ma10;
};

const char* kCaptions[] = {"开盘", "最高", "最低", "收盘",   "成交量", "成交额", "换手率",
                           "振幅", "均价", "量比", "市盈率", "总市值", "流通值", "涨停",
                           "跌停", "内盘", "外盘", "委比",   "五日",   "十日",   "日K",
                           "周K",  "月K",  "复权", "指标"};

std::string Caption(int i) {
    std::string text = kCaptions[i];
    text += ' ';
    text += std::to_string(3000 + i * 17);
    return text;
}

struct Screen {
    TestDriver driver{kScreen47Inch, 2};
    std::shared_ptr<KLineView> chart;
    std::vector<std::shared_ptr<Label>> labels;

    explicit Screen(bool translucent) {
        auto root = MakeView<View>();
        root->setBackgroundColor(Color::FromBytes(16, 20, 32));
        chart = MakeView<KLineView>(Rect(0, 60, 375, 470), translucent);
        chart->setClipsToBounds(true);
        root->addSubview(chart);
        for (int i = 0; i < 25; ++i) {
            auto label = MakeView<Label>(Rect(5 + (i % 5) * 74, 540 + (i / 5) * 24, 70, 20));
            label->setText(Caption(i));
            label->setFont(Font::SystemFont(11));
            label->setTextColor(Color::White());
            root->addSubview(label);
            labels.push_back(label);
        }
        driver.setRootView(root);
        driver.Render();
    }
    void Invalidate() {
        chart->setNeedsDisplay();
        for (auto& l : labels) l->setNeedsDisplay();
    }
};

void BM_KLineFrame(benchmark::State& state) {
    Screen screen(false);
    for (auto _ : state) {
        screen.Invalidate();
        Bitmap bmp = RenderToBitmap(screen.driver);
        benchmark::DoNotOptimize(bmp.width());
    }
    state.SetLabel("all views redrawn, opaque bars on whole pixels");
}
BENCHMARK(BM_KLineFrame)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_KLineFrameTranslucentBars(benchmark::State& state) {
    Screen screen(true);
    for (auto _ : state) {
        screen.Invalidate();
        Bitmap bmp = RenderToBitmap(screen.driver);
        benchmark::DoNotOptimize(bmp.width());
    }
    state.SetLabel("all views redrawn, bars translucent and anti-aliased");
}
BENCHMARK(BM_KLineFrameTranslucentBars)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_KLineFrameKeptDrawings(benchmark::State& state) {
    Screen screen(false);
    for (auto _ : state) {
        Bitmap bmp = RenderToBitmap(screen.driver);
        benchmark::DoNotOptimize(bmp.width());
    }
    state.SetLabel("nothing redrawn: kept drawings shown again");
}
BENCHMARK(BM_KLineFrameKeptDrawings)->Unit(benchmark::kMillisecond)->Iterations(100);

// The reference: the same chart and labels straight onto a QImage.
void BM_KLineFrameRawQPainter(benchmark::State& state) {
    Screen screen(false);  // starts Qt and the fonts the same way
    auto candles = MakeCandles(200);
    auto ma5 = Average(candles, 5), ma10 = Average(candles, 10);
    Layout L(candles);
    size_t n = candles.size();
    auto q = [](const Color& c) {
        return QColor(c.RedByte(), c.GreenByte(), c.BlueByte(), c.AlphaByte());
    };
    QFont font("Noto Sans CJK SC");
    font.setPointSizeF(11);
    for (auto _ : state) {
        QImage image(750, 1334, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.scale(2, 2);
        p.fillRect(QRectF(0, 0, 375, 667), QColor(16, 20, 32));
        p.translate(0, 60);
        p.setClipRect(QRectF(0, 0, 375, 470));
        QLinearGradient g(0, L.price.y(), 0, L.price.MaxY());
        g.setColorAt(0, QColor(30, 40, 70));
        g.setColorAt(1, QColor(10, 14, 24));
        p.fillRect(QRectF(L.price.x(), L.price.y(), L.price.width(), L.price.height()), QBrush(g));
        QPen grid(QColor(70, 80, 100));
        grid.setWidthF(0.5);
        p.setPen(grid);
        p.drawRect(QRectF(L.price.x(), L.price.y(), L.price.width(), L.price.height()));
        p.drawRect(QRectF(L.volume.x(), L.volume.y(), L.volume.width(), L.volume.height()));
        for (int i = 1; i < 4; ++i) {
            double y = L.price.y() + L.price.height() * i / 4;
            p.drawLine(QPointF(L.price.x(), y), QPointF(L.price.MaxX(), y));
        }
        double bw = L.BarWidth(n);
        for (size_t i = 0; i < n; ++i) {
            const Candle& k = candles[i];
            QColor c = q(k.close >= k.open ? kUp : kDown);
            double x = L.X(i, n);
            p.setPen(c);
            p.drawLine(QPointF(x, L.Y(k.high)), QPointF(x, L.Y(k.low)));
            Rect body = Rect(x - bw / 2, L.Y(std::max(k.open, k.close)), bw,
                             std::max(1.0, std::fabs(L.Y(k.open) - L.Y(k.close))))
                            .Integral();
            p.fillRect(QRectF(body.x(), body.y(), body.width(), body.height()), c);
            double h = k.volume / L.vmax * L.volume.height();
            Rect bar = Rect(x - bw / 2, L.volume.MaxY() - h, bw, h).Integral();
            p.fillRect(QRectF(bar.x(), bar.y(), bar.width(), bar.height()), c);
        }
        p.setRenderHint(QPainter::Antialiasing, true);
        const std::vector<double>* lines[] = {&ma5, &ma10};
        QColor colors[] = {Qt::white, QColor(240, 200, 40)};
        for (int j = 0; j < 2; ++j) {
            QPainterPath path;
            for (size_t i = 0; i < n; ++i) {
                QPointF pt(L.X(i, n), L.Y((*lines[j])[i]));
                if (i == 0)
                    path.moveTo(pt);
                else
                    path.lineTo(pt);
            }
            p.strokePath(path, QPen(colors[j], 1));
        }
        p.resetTransform();
        p.scale(2, 2);
        p.setClipping(false);
        p.setFont(font);
        p.setPen(Qt::white);
        for (int i = 0; i < 25; ++i) {
            QRectF r(5 + (i % 5) * 74, 540 + (i / 5) * 24, 70, 20);
            p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       QString::fromStdString(Caption(i)));
        }
        p.end();
        benchmark::DoNotOptimize(image.bits());
    }
    state.SetLabel("reference: the same picture straight with QPainter");
}
BENCHMARK(BM_KLineFrameRawQPainter)->Unit(benchmark::kMillisecond)->Iterations(100);

// Bars alone: 400 bars per frame at fractional positions, translucent and
// anti-aliased through the layer's fast path, the same bars through
// QPainter's own anti-aliased fill (the reference), and opaque bars on
// whole pixels.
constexpr int kBars = 400;
Rect BarAt(int i) {
    double h = 50 + 200 * std::fabs(std::sin(i * 0.1));
    return Rect(0.3 + i * 0.93, 600 - h, 0.65, h);
}

void Bars(benchmark::State& state, bool translucent) {
    TestDriver driver(kScreen47Inch, 2);
    class BarsView : public View {
    public:
        explicit BarsView(bool t) : View(Rect(0, 0, 375, 667)), m_t(t) {}
        void drawRect(const Rect&) override {
            DrawContext& ctx = *CurrentContext();
            ctx.SetFillColor(m_t ? kUp.WithAlpha(0.6) : kUp);
            ctx.SetAllowsAntialiasing(m_t);
            for (int i = 0; i < kBars; ++i) ctx.FillRect(m_t ? BarAt(i) : BarAt(i).Integral());
        }
        bool m_t;
    };
    auto root = MakeView<BarsView>(translucent);
    driver.setRootView(root);
    for (auto _ : state) {
        root->setNeedsDisplay();
        Bitmap bmp = RenderToBitmap(driver);
        benchmark::DoNotOptimize(bmp.width());
    }
}
void BM_BarsTranslucentAntialiased(benchmark::State& state) { Bars(state, true); }
void BM_BarsOpaqueOnWholePixels(benchmark::State& state) { Bars(state, false); }
BENCHMARK(BM_BarsTranslucentAntialiased)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_BarsOpaqueOnWholePixels)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_BarsTranslucentQPainterAntialiased(benchmark::State& state) {
    Screen screen(false);  // starts Qt the same way
    QColor c(kUp.RedByte(), kUp.GreenByte(), kUp.BlueByte(), 153);
    for (auto _ : state) {
        QImage image(750, 1334, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.scale(2, 2);
        p.setRenderHint(QPainter::Antialiasing, true);
        for (int i = 0; i < kBars; ++i) {
            Rect r = BarAt(i);
            p.fillRect(QRectF(r.x(), r.y(), r.width(), r.height()), c);
        }
        p.end();
        benchmark::DoNotOptimize(image.bits());
    }
    state.SetLabel("reference: QPainter's own anti-aliased fill");
}
BENCHMARK(BM_BarsTranslucentQPainterAntialiased)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
