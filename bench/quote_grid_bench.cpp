// The quote grid painted whole on the Qt painter (Qt's offscreen platform):
// a 375 x 667 point screen at scale 2 filled by a ranking list's grid of 40
// invented securities with ten value columns, the header row and the rows
// in view. Each frame refreshes the rows' texts as a quote answer does
// (Flush), lays the grid out and paints every cell: the name column, the
// visible value columns coloured by rise and fall, the sort mark. Also a
// frame scrolled one step, where cells go to the pool and come back. The
// goal is a full screen under 3 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "client_ui_settings.h"
#include "fake_session_mgr.h"
#include "files/folders.h"
#include "screen_rig.h"
#include "quote_grid_view.h"
#include "ui/bitmap.h"
#include "ui/image.h"
#include "ui/test_driver.h"
#include "zav_core.h"
#include "zav_service_locator.h"
#include "zav_util.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

quotes::QuoteGridRow Row(int i, int tick) {
    quotes::QuoteGridRow row;
    char text[32];
    std::snprintf(text, sizeof(text), "样本%04d", i);
    row.name = text;
    std::snprintf(text, sizeof(text), "6%05d", 900 + i);
    row.code = text;
    const double close = 10 + (i % 17) * 0.5;
    const double change = ((i + tick) % 3 - 1) * 0.12;
    auto add = [&](const char* format, double v) {
        std::snprintf(text, sizeof(text), format, v);
        row.values.push_back(text);
    };
    add("%.2f", close + change);
    add("%.2f%%", change / close * 100);
    add("%.2f", change);
    add("%.1f万", 1000.0 + i * 37);
    add("%.2f亿", 1.52);
    add("%.2f%%", 2.31);
    add("%.2f", 0.98);
    add("%.2f", close + 0.4);
    add("%.2f", close - 0.2);
    add("%.2f", close);
    return row;
}

class GridBench {
public:
    GridBench() {
        m_rig.core.InitAfterCfg();
        m_rig.core.ChangeScheme(0);
        auto root = ui::MakeView<ui::View>(ui::Rect{0, 0, 375, 667});
        root->setBackgroundColor(ui::Color::White());
        m_grid =
            std::make_shared<quotes::EZavGridView>(ui::Rect{0, 64, 375, 603}, m_rig.locator, true);
        m_grid->header = {"名称",   "最新", "涨幅", "涨跌", "成交量", "成交额",
                          "换手率", "量比", "最高", "最低", "昨收"};
        m_grid->colWidth.assign(m_grid->header.size(), 75);
        m_grid->colWidth[0] = 100;
        m_grid->setSortcol(2);
        for (int i = 1; i <= 40; ++i) m_grid->rows.push_back(Row(i, 0));
        root->addSubview(m_grid);
        m_rig.driver.setRootView(root);
        m_grid->Flush();
        m_rig.driver.RunTurn();
        ui::RenderToBitmap(m_rig.driver);
    }

    // New texts for every row, as a refresh brings them.
    void Refresh() {
        ++m_tick;
        for (int i = 1; i <= 40; ++i) m_grid->rows[size_t(i - 1)] = Row(i, m_tick);
        m_grid->Flush();
    }
    void Scroll() {
        m_y += m_step;
        const double end = m_grid->table().MaximumOffset().y;
        if (m_y > end || m_y < 0) {
            m_step = -m_step;
            m_y = std::clamp(m_y, 0.0, end);
        }
        m_grid->setContentOffset({0, m_y});
    }
    size_t Cells() const { return m_grid->table().visibleCellCount(); }
    ui::TestDriver& driver() { return m_rig.driver; }

private:
    bench_pack::ScreenRig m_rig{"quote-grid-bench"};
    std::shared_ptr<quotes::EZavGridView> m_grid;
    int m_tick = 0;
    double m_y = 0, m_step = 7;
};

void BM_QuoteGridFullScreenQPainter(benchmark::State& state) {
    GridBench bench;
    const bool scroll = state.range(0) != 0;
    for (auto _ : state) {
        if (scroll)
            bench.Scroll();
        else
            bench.Refresh();
        ui::Bitmap bitmap = ui::RenderToBitmap(bench.driver());
        benchmark::DoNotOptimize(bitmap.width());
    }
    state.counters["cells"] = double(bench.Cells());
    state.SetLabel(scroll ? "scrolled a step, QPainter offscreen"
                          : "refreshed texts, QPainter offscreen");
}
BENCHMARK(BM_QuoteGridFullScreenQPainter)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

}  // namespace
