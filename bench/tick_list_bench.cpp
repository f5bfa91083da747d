// The full tick list scrolled from its first to its last row: 1,000 ticks
// of an invented security answered over the fake session manager, the
// table scrolled a step each frame and the frame painted as the window
// paints it (only what changed, on the Qt painter, Qt's offscreen
// platform) and as a recording. The counters say how many rows a frame
// had in view at most (a screen holds about 30) and the worst frame; the
// goal is at most a screen of rows and 3 ms a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include "client_ui_settings.h"
#include "fake_session_mgr.h"
#include "files/folders.h"
#include "full_tick_screen.h"
#include "screen_rig.h"
#include "ui/bitmap.h"
#include "ui/navigation_controller.h"
#include "ui/test_driver.h"
#include "zav_core.h"
#include "zav_service_locator.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

platform::Data TickData(int n) {
    platform::Data d(39 + 18 * size_t(n), 0);
    d[29] = uint8_t(n);
    d[30] = uint8_t(n >> 8);
    for (int i = 0; i < n; ++i) {
        const size_t at = 39 + 18 * size_t(i);
        const int32_t second = 34200 + 14 * i;
        const float price = 10.0f + 0.01f * float(i % 7);
        const uint32_t volume = 100 + 37 * uint32_t(i % 50);
        const int16_t side = int16_t(i % 3);
        std::memcpy(&d[at], &second, 4);
        std::memcpy(&d[at + 4], &price, 4);
        std::memcpy(&d[at + 8], &volume, 4);
        std::memcpy(&d[at + 16], &side, 2);
    }
    return d;
}

class TickListBench {
public:
    TickListBench() {
        m_rig.core.InitAfterCfg();
        m_rig.core.ChangeScheme(0);
        platform::Array list{platform::Dictionary{{"ZQCODE", "600001"},
                                                  {"ZQNAME", "样本一号"},
                                                  {"ZQSETCODE", 1},
                                                  {"TARGET", 0},
                                                  {"CLOSEP", "10.02"},
                                                  {"XSFLAG", "2"}}};
        m_screen = quotes::MakeFullTickScreen(m_rig.locator, platform::Value(list));
        m_nav = std::make_shared<ui::NavigationController>(m_screen);
        ui::ViewController::SetRootViewController(m_rig.driver, m_nav);
        m_rig.driver.RunTurn();
        for (uint32_t job : m_rig.fake->Pending())
            m_rig.fake->Answer(job,
                               {{"ERR_CODE", 0}, {"KEY_DATA", platform::Value(TickData(1000))}});
        m_rig.driver.AdvanceClock(1000);
        Top();
    }
    ~TickListBench() { ui::ViewController::ClearRootViewController(m_rig.driver); }
    void Top() {
        m_screen->table()->setContentOffset({0, 0});
        m_rig.driver.RunTurn();
        ui::RenderChanges(m_rig.driver, m_bitmap);
    }
    // One step down; false once the last row is in view.
    bool Step() {
        ui::TableView& table = *m_screen->table();
        const double end = table.MaximumOffset().y;
        const double y = std::min(table.contentOffset().y + 23, end);
        table.setContentOffset({0, y});
        m_rig.driver.RunTurn();
        m_rowsInView = std::max(m_rowsInView, table.visibleCells().size());
        return y < end;
    }
    ui::TestDriver& driver() { return m_rig.driver; }
    ui::Bitmap& bitmap() { return m_bitmap; }
    size_t rowsInView() const { return m_rowsInView; }
    size_t rows() const { return m_screen->ticks().size(); }
    size_t tableViews() const { return m_screen->table()->subviews().size(); }
    double rowsPerScreen() const {
        return m_screen->table()->bounds().height() / m_screen->table()->rowHeight();
    }

private:
    bench_pack::ScreenRig m_rig{"tick-list-bench"};
    std::shared_ptr<quotes::ZavFullTickController> m_screen;
    std::shared_ptr<ui::NavigationController> m_nav;
    ui::Bitmap m_bitmap;
    size_t m_rowsInView = 0;
};

// One frame: a scroll step and its painting; from the top again after the
// last row.
void BM_TickListScrollFrame(benchmark::State& state) {
    TickListBench bench;
    const bool recording = state.range(0) != 0;
    double worst = 0;
    int frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool more = bench.Step();
        if (recording) {
            benchmark::DoNotOptimize(bench.driver().Record());
        } else {
            benchmark::DoNotOptimize(ui::RenderChanges(bench.driver(), bench.bitmap()).size());
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        worst = std::max(worst, ms);
        ++frames;
        if (!more) {
            state.PauseTiming();
            bench.Top();
            state.ResumeTiming();
        }
    }
    state.counters["rows"] = double(bench.rows());
    state.counters["rows_in_view_max"] = double(bench.rowsInView());
    state.counters["rows_per_screen"] = bench.rowsPerScreen();
    state.counters["worst_frame_ms"] = worst;
    state.counters["table_views"] = double(bench.tableViews());
    state.SetLabel(recording ? "scroll step, recording" : "scroll step, QPainter changes");
}
BENCHMARK(BM_TickListScrollFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(800);

}  // namespace
