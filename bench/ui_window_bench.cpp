// The real window scrolling a 10,000-row quote table, frame by frame: each
// frame moves the content 6 points (a brisk finger), runs the layout pass
// and paints the window, handing it to the display server. Run it on a
// display scaled by 2, as a phone's screen is:
//
//   QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 \
//     xvfb-run -a -s '-screen 0 1600x2800x24' build/bench/bench/ui_window_bench
//
// The goal is 60 frames a second: every frame under 16.7 ms. The counters
// give the frame times' median, 95th percentile and worst, and how many
// frames went over.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "ui/table_view.h"
#include "ui/window.h"
#include "ui_bench_data.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace ui;

using Rows = ui_bench::QuoteRows;

bool HasDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::string(platform) == "offscreen") return true;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

void BM_WindowScrollFrame(benchmark::State& state) {
    if (!HasDisplay()) {
        state.SkipWithError("no display: run under xvfb-run (see the file's head)");
        return;
    }
    Window window(kScreen47Inch, 2, "scroll");
    Rows rows;
    auto table = MakeView<TableView>(Rect({0, 0}, kScreen47Inch));
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window.setRootView(table);
    window.Show();
    if (!window.WaitUntilExposed(10000)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    window.RepaintNow();
    // This thread's processor time a frame beside the wall time: frames
    // that wait on a busy machine show as one but not the other.
    auto cpuMillis = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    };
    std::vector<double> frames, cpu;
    double y = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuMillis();
        y += 6;
        if (y > table->MaximumOffset().y) y = 0;
        table->setContentOffset({0, y});
        window.RepaintNow();
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        cpu.push_back(cpuMillis() - cpuStart);
    }
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted[size_t(q * double(sorted.size() - 1))]; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p95_ms"] = at(0.95);
    state.counters["worst_ms"] = sorted.back();
    std::sort(cpu.begin(), cpu.end());
    state.counters["cpu_median_ms"] = cpu[cpu.size() / 2];
    state.counters["cpu_p95_ms"] = cpu[size_t(0.95 * double(cpu.size() - 1))];
    state.counters["over_16.7ms"] =
        double(std::count_if(frames.begin(), frames.end(), [](double t) { return t > 16.7; }));
    const Bitmap grab = window.GrabScreen();
    state.counters["pixels_per_point"] = grab.scale();
    state.SetLabel("goal: every frame under 16.7 ms (60 a second)");
    window.setRootView(nullptr);
}
BENCHMARK(BM_WindowScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

}  // namespace
