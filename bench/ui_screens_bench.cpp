// Headless screens: a 10,000-row table scrolled one screen per frame (the
// layout pass that recycles and fills cells, then the frame rendered at
// 750 x 1334 pixels on Qt's offscreen platform; goal under 8 ms a frame on
// one core), beside the same rows drawn straight with QPainter (the
// reference), and the heap after 100 pushes and pops of a screen with a
// table (it must come back to its level).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <string>

#include "ui/bitmap.h"
#include "ui/navigation_controller.h"
#include "ui/table_view.h"
#include "ui/test_driver.h"
#include "ui_bench_data.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace ui;

constexpr int kRows = ui_bench::kQuoteRows;
using Rows = ui_bench::QuoteRows;

class TableScreen : public ViewController {
public:
    Rows rows;
    std::shared_ptr<TableView> table;
    void viewDidLoad() override {
        table = MakeView<TableView>(view()->bounds());
        table->setDelegate(&rows);
        table->setDataSource(&rows);
        view()->addSubview(table);
    }
    void viewWillLayoutSubviews() override { table->setFrame(view()->bounds()); }
};

void BM_TableScrollOneScreenPerFrame(benchmark::State& state, bool render) {
    TestDriver driver;
    auto screen = std::make_shared<TableScreen>();
    auto nav = std::make_shared<NavigationController>(screen);
    ViewController::SetRootViewController(driver, nav);
    Bitmap first = RenderToBitmap(driver);
    TableView& table = *screen->table;
    double page = table.bounds().height();
    double y = 0;
    for (auto _ : state) {
        y += page;
        if (y > table.MaximumOffset().y) y = 0;
        table.setContentOffset({0, y});
        driver.RunPass();
        if (render) {
            Bitmap bmp = RenderToBitmap(driver);
            benchmark::DoNotOptimize(bmp);
        }
    }
    ViewController::ClearRootViewController(driver);
}

void BM_TableScrollFrame(benchmark::State& state) { BM_TableScrollOneScreenPerFrame(state, true); }
void BM_TableScrollLayoutOnly(benchmark::State& state) {
    BM_TableScrollOneScreenPerFrame(state, false);
}
BENCHMARK(BM_TableScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_TableScrollLayoutOnly)->Unit(benchmark::kMicrosecond)->Iterations(300);

// The reference: the rows of one screen drawn straight with QPainter.
void BM_TableScrollRawQPainter(benchmark::State& state) {
    TestDriver driver;  // the offscreen Qt application the layer starts
    QImage image(750, 1334, QImage::Format_ARGB32_Premultiplied);
    QFont font;
    font.setPixelSize(17);
    int first = 0;
    for (auto _ : state) {
        QPainter p(&image);
        p.scale(2, 2);
        p.fillRect(QRectF(0, 0, 375, 667), Qt::white);
        p.setFont(font);
        for (int i = 0; i < 14; ++i) {
            int row = first + i;
            double top = 64 + 44 * i;
            p.setPen(Qt::black);
            p.drawText(
                QRectF(15, top, 345, 44), Qt::AlignVCenter | Qt::AlignLeft,
                QString::fromStdString("600" + std::to_string(100 + row % 900) + " 青松银行"));
            p.setPen(Qt::gray);
            p.drawText(QRectF(15, top, 345, 44), Qt::AlignVCenter | Qt::AlignRight,
                       QString::fromStdString(std::to_string(10 + row % 37) + ".25"));
        }
        p.end();
        first = (first + 14) % kRows;
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_TableScrollRawQPainter)->Unit(benchmark::kMillisecond)->Iterations(300);

// The heap in use after cycles of pushing a table screen (animated) and
// popping it, against the level after the first cycle.
void BM_PushPop100Heap(benchmark::State& state) {
    TestDriver driver;
    auto nav = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    ViewController::SetRootViewController(driver, nav);
    auto cycle = [&] {
        nav->pushViewController(std::make_shared<TableScreen>(), true);
        driver.AdvanceClock(400);
        RenderToBitmap(driver);
        nav->popViewControllerAnimated(true);
        driver.AdvanceClock(400);
        RenderToBitmap(driver);
    };
    auto heap = [] { return static_cast<long long>(mallinfo2().uordblks); };
    cycle();
    long long start = heap(), first = 0, second = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) cycle();
        first = heap();
        for (int i = 0; i < 100; ++i) cycle();
        second = heap();
    }
    // Growth over the first hundred (caches filling) and the second (what
    // a leak would add again).
    state.counters["heap_start"] = double(start);
    state.counters["growth_first_100"] = double(first - start);
    state.counters["growth_second_100"] = double(second - first);
    ViewController::ClearRootViewController(driver);
}
BENCHMARK(BM_PushPop100Heap)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
