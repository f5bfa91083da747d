// The five-level bid/ask panel's quote refresh: an answer of five levels
// and the quote taken in (levels, change, limit prices from the session's
// rule) and the panel painted on the Qt painter (Qt's offscreen platform),
// over the generated pack and the bridge's stand-in. Each refresh of the
// panel should stay under 1 ms of main-thread time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "client_ui_settings.h"
#include "fake_session_mgr.h"
#include "files/folders.h"
#include "five_level_panel.h"
#include "screen_rig.h"
#include "ui/bitmap.h"
#include "ui/test_driver.h"
#include "zav_core.h"
#include "zav_service_locator.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

class FiveLevelBench {
public:
    FiveLevelBench() {
        m_rig.core.InitAfterCfg();
        m_rig.core.ChangeScheme(0);
        m_rig.fake->m_zdt = {platform::Value("13.750"), platform::Value("11.250")};
        m_panel = std::make_shared<trade::ZavPKView_V2>(ui::Rect{0, 0, 125, 330}, m_rig.locator);
        m_panel->setExchangeNameCode(1);
        m_rig.driver.setRootView(m_panel);
        m_panel->changeStockCode("600001");
        Refresh();
        m_rig.driver.RunTurn();
        ui::RenderToBitmap(m_rig.driver);
    }

    void Refresh() {
        ++m_tick;
        const double shift = double(m_tick % 7 - 3) * 0.01;
        platform::Array levels;
        for (int i = 0; i < 5; ++i)
            levels.push_back(platform::Dictionary{{"BuyP", 12.49 - 0.01 * i + shift},
                                                  {"SellP", 12.51 + 0.01 * i + shift},
                                                  {"BuyV", 1200.0 + 100 * i + m_tick},
                                                  {"SellV", 900.0 + 100 * i + m_tick}});
        platform::Dictionary quote{{"Name", "样本股份"}, {"Close", 12.5}, {"Now", 12.5 + shift}};
        m_panel->OnGetHQinfo(
            platform::Dictionary{
                {"ERR_CODE", 0},
                {"KEY_DATA", platform::Dictionary{{"HQInfo", quote}, {"BspInfo", levels}}}},
            platform::Value());
    }
    ui::TestDriver& driver() { return m_rig.driver; }
    trade::ZavPKView_V2& panel() { return *m_panel; }

private:
    bench_pack::ScreenRig m_rig{"five-level-bench", ui::Size{125, 330}, 2};
    std::shared_ptr<trade::ZavPKView_V2> m_panel;
    int m_tick = 0;
};

void BM_FiveLevelPanelRefreshAndPaint(benchmark::State& state) {
    FiveLevelBench bench;
    for (auto _ : state) {
        bench.Refresh();
        ui::Bitmap bitmap = ui::RenderToBitmap(bench.driver());
        benchmark::DoNotOptimize(bitmap.width());
    }
    state.SetLabel("five-level answer into 10 rows, QPainter offscreen");
}
BENCHMARK(BM_FiveLevelPanelRefreshAndPaint)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_FiveLevelPanelAnswerOnly(benchmark::State& state) {
    FiveLevelBench bench;
    for (auto _ : state) {
        bench.Refresh();
        bench.panel().layoutIfNeeded();
    }
    state.SetLabel("five-level answer taken in and laid out, no painting");
}
BENCHMARK(BM_FiveLevelPanelAnswerOnly)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
