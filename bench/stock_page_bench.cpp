// The stock page's refresh cycle on the main thread, on the clock seam and
// the fake session manager (which answers at once, so the time is the
// client's alone): the 5-second timer fires, the page asks for its quote,
// the answer fills the header and brings the bid/ask levels and the ticks,
// once a minute the intraday chart's minutes, and the next pass lays out
// and paints the screen. Goal: the busy time of a cycle at most 5 % of the
// cycle's 5 s, and the cycle's answers applied and the screen repainted in
// at most 4 ms (recording and Qt painter back ends). Counters report the screen's views and the
// requests still waiting after the run, which stay flat however many cycles run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fake_session_mgr.h"
#include "files/folders.h"
#include "stock_page_screen.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"
#include "ui/test_driver.h"
#include "zav_core.h"
#include "zav_service_locator.h"
#include "zav_util.h"
#include "screen_rig.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

void Put16(platform::Data& d, size_t at, uint32_t v) {
    d[at] = uint8_t(v);
    d[at + 1] = uint8_t(v >> 8);
}
void PutF(platform::Data& d, size_t at, float f) { std::memcpy(d.data() + at, &f, 4); }

platform::Dictionary Answer(platform::Data d) {
    return {{"ERR_CODE", 0}, {"KEY_DATA", platform::Value(std::move(d))}};
}

platform::Data Quote() {
    platform::Data d(106, 0);
    const uint32_t mask = 0x80000011;
    std::memcpy(d.data(), &mask, 4);
    Put16(d, 24, 1);
    PutF(d, 94, 10.0f);
    PutF(d, 98, 10.5f);
    d[102] = 2;
    return d;
}

platform::Data Minutes(int n) {
    platform::Data d(35 + 18 * size_t(n), 0);
    Put16(d, 0, 1);
    Put16(d, 33, uint32_t(n));
    for (int i = 0; i < n; ++i) {
        Put16(d, 35 + 18 * size_t(i), uint32_t(571 + i));
        PutF(d, 37 + 18 * size_t(i), 10.0f + 0.01f * float(i % 50));
        PutF(d, 41 + 18 * size_t(i), 10.0f);
    }
    return d;
}

platform::Data Levels() {
    platform::Data d(96 + 5 * 20, 0);
    d[5] = 5;
    for (size_t i = 0; i < 5; ++i) {
        PutF(d, 96 + 20 * i, 10.0f - 0.01f * float(i));
        PutF(d, 96 + 20 * i + 10, 10.01f + 0.01f * float(i));
    }
    return d;
}

platform::Data Ticks() {
    platform::Data d(39 + 18 * 10, 0);
    Put16(d, 29, 10);
    for (size_t i = 0; i < 10; ++i) PutF(d, 39 + 18 * i + 4, 10.0f);
    return d;
}

class StockPageBench {
public:
    StockPageBench() {
        m_rig.core.InitAfterCfg();
        m_shell = quotes::MakeStockPage(
            m_rig.locator,
            platform::Value(platform::Array{platform::Dictionary{
                {"ZQCODE", "600100"}, {"ZQNAME", "样本股份"}, {"ZQSETCODE", 1}, {"TARGET", 0}}}));
        m_nav = std::make_shared<ui::NavigationController>(m_shell);
        ui::ViewController::SetRootViewController(m_rig.driver, m_nav);
        m_rig.driver.RunTurn();
        AnswerAll();
    }
    ~StockPageBench() {
        ui::ViewController::ClearRootViewController(m_rig.driver);
        m_rig.driver.RunTurn();
    }

    // One cycle: the timer's tick, every request answered, one frame.
    void Cycle(bool painter = false) {
        m_rig.driver.AdvanceClock(5000);
        m_rig.driver.RunTurn();
        AnswerAll();
        m_rig.driver.RunPass();
        if (painter) {
            auto bitmap = m_rig.driver.Render();
            benchmark::DoNotOptimize(bitmap);
            return;
        }
        auto recording = m_rig.driver.Record();
        benchmark::DoNotOptimize(recording);
    }
    size_t Views() const { return CountViews(*m_shell->view()); }
    size_t Waiting() const { return m_rig.fake->Pending().size(); }

private:
    static size_t CountViews(const ui::View& v) {
        size_t n = 1;
        for (const auto& s : v.subviews()) n += CountViews(*s);
        return n;
    }
    void AnswerAll() {
        // Each answer may send the next request: answer until none waits.
        for (int guard = 0; guard < 16 && !m_rig.fake->Pending().empty(); ++guard) {
            const uint32_t job = m_rig.fake->Pending().front();
            std::string name;
            for (const auto& c : m_rig.fake->Calls())
                if (c.jobNumber == job) name = c.name;
            if (name == "4651")
                m_rig.fake->Answer(job, m_quote);
            else if (name == "4653")
                m_rig.fake->Answer(job, m_minutes);
            else if (name == "4650")
                m_rig.fake->Answer(job, m_levels);
            else if (name == "4655")
                m_rig.fake->Answer(job, m_ticks);
            else
                m_rig.fake->Answer(job, platform::Dictionary{{"ERR_CODE", 1}});
        }
    }

    bench_pack::ScreenRig m_rig{"stock-page-bench"};
    std::shared_ptr<quotes::ZavNewGGViewController> m_shell;
    std::shared_ptr<ui::NavigationController> m_nav;
    const platform::Dictionary m_quote = Answer(Quote());
    const platform::Dictionary m_minutes = Answer(Minutes(120));
    const platform::Dictionary m_levels = Answer(Levels());
    const platform::Dictionary m_ticks = Answer(Ticks());
};

// One 5-second refresh cycle of the shown page, answered and painted.
void BM_StockPageRefreshCycle(benchmark::State& state) {
    StockPageBench bench;
    const size_t views = bench.Views();
    for (auto _ : state) bench.Cycle();
    state.counters["views_before"] = double(views);
    state.counters["views_after"] = double(bench.Views());
    state.counters["waiting_after"] = double(bench.Waiting());
}
BENCHMARK(BM_StockPageRefreshCycle)->Unit(benchmark::kMicrosecond);

// The same cycle painted by the Qt painter into a 2x picture of the screen.
void BM_StockPageRefreshCycleQtPainter(benchmark::State& state) {
    StockPageBench bench;
    for (auto _ : state) bench.Cycle(true);
}
BENCHMARK(BM_StockPageRefreshCycleQtPainter)->Unit(benchmark::kMicrosecond);

// A thousand cycles in a row: the screen's views stay as many as before.
void BM_StockPageThousandCycles(benchmark::State& state) {
    StockPageBench bench;
    const size_t views = bench.Views();
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) bench.Cycle();
    if (bench.Views() != views) state.SkipWithError("the screen's views grew");
    state.counters["views"] = double(bench.Views());
    state.counters["waiting"] = double(bench.Waiting());
}
BENCHMARK(BM_StockPageThousandCycles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
