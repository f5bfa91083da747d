// The watch list at its limit (300 securities) refreshed on the main
// thread: the refresh's requests (80 securities each) answered at once over
// the fake session manager with moved prices, so the list is re-sorted by
// change % (or put back in the list's order) after every answer, then laid
// out and painted as the window paints it (only what changed, on the Qt
// painter, Qt's offscreen platform). The goal is 4 ms of main-thread time
// for one whole refresh; the counter says how many layout passes the
// refresh took (a view that keeps asking for layout makes it a hundred).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "client_ui_settings.h"
#include "custom_setting.h"
#include "fake_session_mgr.h"
#include "files/folders.h"
#include "pack_home.h"
#include "self_selected_answer.h"
#include "self_selected_screen.h"
#include "ui/bitmap.h"
#include "ui/test_driver.h"
#include "zav_core.h"
#include "zav_service_locator.h"
#include "zxg_manager.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

constexpr int kSecurities = int(core::ZAVZXGMgr::kMaxEntries);
std::string Code(int i) { return std::to_string(600000 + i); }

// The answer to a request for the securities [first, first + count), the
// latest prices moved by `round` so the order changes between refreshes.
platform::Data Answer(int first, int count, int round) {
    std::vector<quotes_test::SelfSelectedScreenRow> rows;
    for (int i = first; i < first + count; ++i)
        rows.push_back(
            {1, Code(i), 10, 10 + 0.01f * float((i * 37 + round * 101) % 200 - 100), 1.5f});
    return quotes_test::Answer(rows);
}

class WatchListBench {
public:
    // sorted: by change %, falling first; else in the list's own order.
    explicit WatchListBench(bool sorted = true) {
        m_home = bench_pack::LayOutPackHome("watch-list-bench");
        m_core.InitAfterCfg();
        m_core.ChangeScheme(0);
        m_locator.GetCustomSetting()->nHQReflushTime = 5;
        platform::Array list;
        for (int i = 0; i < kSecurities; ++i)
            list.push_back(platform::Dictionary{
                {"ZQCODE", Code(i)}, {"ZQNAME", "样本" + std::to_string(i)}, {"ZQSETCODE", 1}});
        m_ok = m_locator.GetZXGProtocol()->ReplaceZXG(list);
        m_screen = std::make_shared<quotes::EZavZXGController>(m_locator, true);
        m_screen->haveRightUtilityButtons = true;
        ui::ViewController::SetRootViewController(m_driver, m_screen);
        m_driver.RunTurn();
        Answer(0);
        // Sorted, every refresh re-sorts; in the list's order, every
        // answer puts the rows back in it.
        if (sorted) m_screen->OnClickZDF();
        Answer(1);
        ui::RenderChanges(m_driver, m_bitmap);
    }
    ~WatchListBench() {
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
        platform::Folders::SetRoot("");
    }
    // Answers every quote request waiting, in the order they were sent.
    void Answer(int round) {
        const std::vector<uint32_t> pending = m_fake->Pending();
        for (const FakeSessionMgr::Call& call : m_fake->Calls()) {
            if (call.name != "4651" || call.body.size() < 32) continue;
            if (std::find(pending.begin(), pending.end(), call.jobNumber) == pending.end())
                continue;
            int16_t count = 0;
            std::memcpy(&count, call.body.data() + 22, 2);
            const int first = std::atoi(call.body.substr(26, 6).c_str()) - 600000;
            m_fake->Answer(
                call.jobNumber,
                {{"ERR_CODE", 0}, {"KEY_DATA", platform::Value(::Answer(first, count, round))}});
        }
    }
    // One refresh: the timer's requests, their answers and the frame.
    void Refresh(int round) {
        const int passes = m_driver.passCount();
        m_screen->OnTime();
        Answer(round);
        m_driver.RunTurn();
        benchmark::DoNotOptimize(ui::RenderChanges(m_driver, m_bitmap).size());
        m_passes = std::max(m_passes, m_driver.passCount() - passes);
    }
    int passes() const { return m_passes; }
    bool ready() const { return m_ok && m_screen->rows().size() == size_t(kSecurities); }
    size_t quoted() const {
        size_t n = 0;
        for (const auto& r : m_screen->rows()) n += r.now != 0;
        return n;
    }

private:
    std::string m_home;
    std::shared_ptr<FakeSessionMgr> m_fake = std::make_shared<FakeSessionMgr>();
    core::ZavCore m_core{m_fake};
    shell::ControllerCustomSetting m_settings;
    shell::ZavServiceLocator m_locator{m_core, m_settings};
    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
    std::shared_ptr<quotes::EZavZXGController> m_screen;
    ui::Bitmap m_bitmap;
    bool m_ok = false;
    int m_passes = 0;
};

// Refreshes the list, sorted or in its own order, once per iteration.
void RunWatchListRefreshes(benchmark::State& state, bool sorted) {
    WatchListBench bench(sorted);
    if (!bench.ready()) {
        state.SkipWithError("the list does not hold its limit of securities");
        return;
    }
    int round = 2;
    for (auto _ : state) bench.Refresh(round++);
    state.counters["securities"] = kSecurities;
    state.counters["quoted"] = double(bench.quoted());
    state.counters["layout_passes_max"] = bench.passes();
}

void BM_WatchListRefreshSortedAndPainted(benchmark::State& state) {
    RunWatchListRefreshes(state, true);
}
BENCHMARK(BM_WatchListRefreshSortedAndPainted)->Unit(benchmark::kMillisecond);

void BM_WatchListRefreshInListOrderAndPainted(benchmark::State& state) {
    RunWatchListRefreshes(state, false);
}
BENCHMARK(BM_WatchListRefreshInListOrderAndPainted)->Unit(benchmark::kMillisecond);

}  // namespace
