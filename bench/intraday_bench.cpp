// The intraday chart's full redraw: grid, shaded zone, price and average
// lines and volume bars of a whole day (242 points) and of five days
// (5 x 242), drawn with the Qt painter at 2x into a 375-point-wide image,
// and the same passes into the recording context for the cost of the
// chart's own work alone. Goals: one day at most 2 ms, five days 4 ms.
// Also a cross-hair move: a finger moving over the live chart with the
// cross-hair shown, through the toolkit's touch dispatch, then the overlay
// and the caption labels the read-out rewrote painted with the Qt painter.
// Goal: at most 1 ms.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>

#include "ezav_cross_view.h"
#include "ezav_zst_view.h"
#include "timecfg_info.h"
#include "ui/draw_context.h"
#include "ui/qt_painter_context.h"
#include "ui/recording_context.h"
#include "ui/test_driver.h"
#include "zst_trading_times.h"

namespace {

using namespace charts;

// Distinct colours for every field of the chart's colour set.
std::shared_ptr<EZavGetData> Colours() {
    auto data = std::make_shared<EZavGetData>();
    tagEZAVCLRCFG cfg;
    for (size_t k = 0; k < cfg.colours.size(); ++k)
        cfg.colours[k] = {static_cast<int32_t>(40 + k), static_cast<int32_t>(200 - k), 120, 1.0f};
    cfg.HQ_FXTHERIALPHA = 1.0f;
    data->setColorcfg(cfg);
    return data;
}

std::vector<Minute_Unit> Points(int n) {
    std::vector<Minute_Unit> out;
    for (int i = 0; i < n; ++i) {
        Minute_Unit p;
        p.minute = static_cast<int16_t>(570 + i % 242);
        p.now = 10.0f * (1 + 0.04f * std::sin(static_cast<float>(i) / 17.0f));
        p.average = 10.0f * (1 + 0.01f * std::sin(static_cast<float>(i) / 60.0f));
        p.nowvol = 200 + (i * 137) % 1800;
        out.push_back(p);
    }
    return out;
}

struct ChartScene {
    ui::TestDriver driver;  // starts the toolkit for the fonts
    std::shared_ptr<ZstTradingTimesHost> host =
        std::make_shared<ZstTradingTimesHost>(std::make_shared<core::timecfgInfo>());
    std::shared_ptr<EZavZstView> view;

    explicit ChartScene(bool fiveDays) {
        const ui::Rect frame{0, 0, 375, 300};
        view = EZavZstView::Create(frame, 15, 9, 9, Colours());
        view->m_bduorzst = fiveDays;
        view->setM_delegate(host);
        view->setFrame(frame);
        EZavSinHqInfo q;
        q.setcode = 1;
        q.gpcode = "600001";
        q.closeP = 10.0f;
        q.dataPre = 2;
        if (fiveDays) {
            mp_5zst_ans h;
            h.recentnum = 5;
            h.jyminlen = 242;
            h.num = 5 * 242;
            h.fClose = {10, 10, 10, 10, 10};
            view->show5Minute(Points(5 * 242), h, q);
        } else {
            view->showMinute(Points(242), q);
        }
    }
};

void QtRedraw(benchmark::State& state, bool fiveDays) {
    ChartScene scene(fiveDays);
    QImage image(750, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        ui::PainterContext ctx(painter, 2.0);
        ui::ScopedCurrentContext current(&ctx);
        scene.view->drawRect(scene.view->bounds());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void RecordedRedraw(benchmark::State& state, bool fiveDays) {
    ChartScene scene(fiveDays);
    for (auto _ : state) {
        ui::RecordingContext ctx;
        ui::ScopedCurrentContext current(&ctx);
        scene.view->drawRect(scene.view->bounds());
        benchmark::DoNotOptimize(ctx.calls().size());
    }
}

// Paints a view and its subviews at their places into the painter.
void PaintTree(ui::View& view, ui::DrawContext& ctx) {
    if (view.alpha() <= 0 || view.frame().width() <= 0) return;
    ctx.SaveGState();
    ctx.TranslateCTM(view.frame().x(), view.frame().y());
    view.drawRect(view.bounds());
    for (const auto& child : view.subviews()) PaintTree(*child, ctx);
    ctx.RestoreGState();
}

void BM_CrossHairMoveQt(benchmark::State& state) {
    ui::TestDriver driver({700, 400}, 2);
    auto root = ui::MakeView<ui::View>(ui::Rect{0, 0, 700, 400});
    driver.setRootView(root);
    ChartScene scene(false);
    const ui::Rect frame{0, 0, 667, 375};
    scene.view->setFrame(frame);
    root->addSubview(scene.view);
    {
        ui::RecordingContext ctx;
        ui::ScopedCurrentContext current(&ctx);
        scene.view->drawRect(scene.view->bounds());
    }
    driver.RunTurn();
    driver.Tap({300, 150});
    QImage image(1334, 750, QImage::Format_ARGB32_Premultiplied);
    ui::View* price = scene.view->captionLabels()[EZavZstView::kPriceLabel].get();
    driver.TouchDown(1, {300, 150});
    double x = 300;
    for (auto _ : state) {
        x = x >= 600 ? 20 : x + 7;
        driver.TouchMove(1, {x, 150});
        QPainter painter(&image);
        ui::PainterContext ctx(painter, 2.0);
        ui::ScopedCurrentContext current(&ctx);
        PaintTree(*scene.view->crossView(), ctx);
        for (size_t i : {EZavZstView::kPriceLabel, EZavZstView::kChangeLabel,
                         EZavZstView::kPercentLabel, EZavZstView::kArrowLabel}) {
            ui::View& label = *scene.view->captionLabels()[i];
            PaintTree(label, ctx);
        }
        painter.end();
        benchmark::DoNotOptimize(price);
        benchmark::DoNotOptimize(image.constBits());
    }
    driver.TouchUp(1, {x, 150});
}

void BM_IntradayRedrawQt(benchmark::State& s) { QtRedraw(s, false); }
void BM_FiveDayRedrawQt(benchmark::State& s) { QtRedraw(s, true); }
void BM_IntradayRedrawRecorded(benchmark::State& s) { RecordedRedraw(s, false); }
void BM_FiveDayRedrawRecorded(benchmark::State& s) { RecordedRedraw(s, true); }
BENCHMARK(BM_IntradayRedrawQt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiveDayRedrawQt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntradayRedrawRecorded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiveDayRedrawRecorded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossHairMoveQt)->Unit(benchmark::kMillisecond);

}  // namespace
