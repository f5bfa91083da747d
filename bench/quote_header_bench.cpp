// The stock page's quote header refilled and painted on the Qt painter
// (Qt's offscreen platform), over the generated pack: a 375-point phone at
// scale 2, the A-share field set, each frame a new quote (price, change,
// volume and amount move) written into every slot with its colour and
// fitted font, then the header row painted. The header is redrawn on every
// refresh of the page; its share of the page's 4 ms refresh budget should
// stay well under 1 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "client_ui_settings.h"
#include "fake_session_mgr.h"
#include "files/folders.h"
#include "screen_rig.h"
#include "quote_header.h"
#include "ui/bitmap.h"
#include "ui/test_driver.h"
#include "zav_core.h"
#include "zav_service_locator.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

class HeaderBench {
public:
    HeaderBench() {
        m_rig.core.InitAfterCfg();
        m_rig.core.ChangeScheme(0);
        m_header =
            std::make_shared<quotes::EZavBaseInfoView>(ui::Rect{0, 0, 375, 118}, m_rig.locator);
        m_rig.driver.setRootView(m_header);
        Refresh();
        m_rig.driver.RunTurn();
        ui::RenderToBitmap(m_rig.driver);
    }

    void Refresh() {
        ++m_tick;
        charts::EZavSinHqInfo s;
        s.hqdate = 20261215;
        s.hqtime = 101500 + m_tick;
        s.closeP = 12.5f;
        s.nowP = 12.5f + float(m_tick % 7 - 3) * 0.01f;
        s.openP = 12.4f;
        s.maxP = 12.8f;
        s.minP = 12.2f;
        s.volume = 20000000.f + float(m_tick) * 100;
        s.amount = 250000000.f + float(m_tick) * 1000;
        s.hsl = 1.61f;
        s.ActiveCapital = 100000;
        m_header->showBase(s, "ABGG");
    }
    ui::TestDriver& driver() { return m_rig.driver; }

private:
    bench_pack::ScreenRig m_rig{"stock-header-bench", ui::Size{375, 118}, 2};
    std::shared_ptr<quotes::EZavBaseInfoView> m_header;
    int m_tick = 0;
};

void BM_StockHeaderRefreshAndPaint(benchmark::State& state) {
    HeaderBench bench;
    for (auto _ : state) {
        bench.Refresh();
        ui::Bitmap bitmap = ui::RenderToBitmap(bench.driver());
        benchmark::DoNotOptimize(bitmap.width());
    }
    state.SetLabel("new quote into 35 slots, QPainter offscreen");
}
BENCHMARK(BM_StockHeaderRefreshAndPaint)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
