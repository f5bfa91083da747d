// The stock search on the main thread: from a key press to the result list
// of 50 securities painted. The fake session manager answers at once, so
// the time is the client's alone: the request built and sent, the answer
// read and moved to the main thread, the list reloaded and painted.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "client_ui_settings.h"
#include "fake_session_mgr.h"
#include "files/folders.h"
#include "pack_home.h"
#include "stock_search_screen.h"
#include "text/text_encoding.h"
#include "ui/image.h"
#include "ui/test_driver.h"
#include "zav_core.h"
#include "zav_service_locator.h"
#include "zav_util.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

platform::Dictionary FiftyResults() {
    std::string area;
    for (int i = 1; i <= 50; ++i) {
        char code[8];
        std::snprintf(code, sizeof(code), "6000%02d", i);
        area += char(1);
        area += std::string(code) + '\0' + platform::Utf8ToGb18030("样本股份").text + code + '\0' +
                '\0' + std::string(4, '\0');
    }
    platform::Data d{50, 0, uint8_t(area.size()), uint8_t(area.size() >> 8)};
    d.insert(d.end(), area.begin(), area.end());
    return platform::Dictionary{{"ERR_CODE", 0}, {"KEY_DATA", platform::Value(d)}};
}

class SearchBench {
public:
    SearchBench() {
        m_home = bench_pack::LayOutPackHome("search-bench");
        m_core.InitAfterCfg();
        m_core.InitEGetData(&m_locator);
        m_screen = std::make_shared<quotes::StockSearchScreen>(
            m_locator, quotes::StockSearchController::Create(m_locator));
        ui::ViewController::SetRootViewController(m_driver, m_screen);
        m_driver.RunTurn();
    }
    ~SearchBench() {
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
        platform::Folders::SetRoot("");
    }

    // One key: the request, its answer, the list painted.
    void Key() {
        m_screen->controller().ShowKeyValue("6", 0);
        m_fake->Answer(m_fake->Pending().back(), m_answer);
        m_driver.RunTurn();
        m_driver.RunPass();
        auto recording = m_driver.Record();
        benchmark::DoNotOptimize(recording);
        m_screen->controller().SetText("");
    }
    size_t Rows() { return size_t(m_screen->tableView()->numberOfRowsInSection(0)); }

private:
    std::string m_home;
    std::shared_ptr<FakeSessionMgr> m_fake = std::make_shared<FakeSessionMgr>();
    core::ZavCore m_core{m_fake};
    shell::ControllerCustomSetting m_settings;
    shell::ZavServiceLocator m_locator{m_core, m_settings};
    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
    std::shared_ptr<quotes::StockSearchScreen> m_screen;
    const platform::Dictionary m_answer = FiftyResults();
};

void BM_SearchKeyToPaintedList(benchmark::State& state) {
    SearchBench bench;
    bench.Key();
    if (bench.Rows() != 50) state.SkipWithError("the list does not hold 50 results");
    for (auto _ : state) bench.Key();
}
BENCHMARK(BM_SearchKeyToPaintedList)->Unit(benchmark::kMicrosecond);

}  // namespace
