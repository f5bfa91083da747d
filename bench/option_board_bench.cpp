// The option board painted whole on the Qt painter (Qt's offscreen
// platform): a 375 x 667 point screen at scale 2 with a board of 40 strikes
// (80 contracts). "refresh" applies a quotes answer for every contract (the
// call and put tables rebuild their rows in view) and paints the screen;
// "repaint" paints it again unchanged. The goal is a repaint within 4 ms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "client_ui_settings.h"
#include "fake_session_mgr.h"
#include "files/folders.h"
#include "option_board.h"
#include "screen_rig.h"
#include "ui/bitmap.h"
#include "ui/test_driver.h"
#include "zav_core.h"
#include "zav_service_locator.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

constexpr int kStrikes = 40;

void Put16(platform::Data& d, size_t at, uint32_t v) {
    d[at] = uint8_t(v);
    d[at + 1] = uint8_t(v >> 8);
}
void Put32(platform::Data& d, size_t at, uint32_t v) {
    Put16(d, at, v);
    Put16(d, at + 2, v >> 16);
}
void PutF(platform::Data& d, size_t at, float f) {
    uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    Put32(d, at, v);
}
std::string Code(int strike, bool call) {
    return "90" + std::to_string(100 + strike) + (call ? "10" : "20");
}

platform::Data Contracts() {
    platform::Data d(2 + 52 * kStrikes, 0);
    Put16(d, 0, kStrikes);
    for (int i = 0; i < kStrikes; ++i) {
        const size_t at = 2 + 52 * size_t(i);
        PutF(d, at, 2.0f + 0.05f * float(i));
        Put16(d, at + 4, 1);
        std::memcpy(d.data() + at + 6, Code(i, true).data(), 7);
        Put16(d, at + 28, 1);
        std::memcpy(d.data() + at + 30, Code(i, false).data(), 7);
    }
    return d;
}

platform::Data Quotes(int tick) {
    platform::Data d(26 + 100 * 2 * kStrikes, 0);
    Put32(d, 0, quotes::kOptionQuoteMask);
    Put16(d, 24, 2 * kStrikes);
    for (int i = 0; i < 2 * kStrikes; ++i) {
        const size_t at = 26 + 100 * size_t(i);
        Put16(d, at, 1);
        std::memcpy(d.data() + at + 2, Code(i / 2, i % 2 == 0).data(), 7);
        const float close = 0.05f + 0.01f * float(i % 17);
        PutF(d, at + 68, close);
        PutF(d, at + 68 + 4, close * 1.1f);
        PutF(d, at + 68 + 8, close * 0.9f);
        PutF(d, at + 68 + 12, close + 0.001f * float((i + tick) % 5 - 2));
        Put32(d, at + 68 + 16, uint32_t(1000 * (i + 1)));
        PutF(d, at + 68 + 20, 3.0e6f * float(i + 1));
        Put32(d, at + 68 + 24, uint32_t(20000 + i));
        Put32(d, at + 68 + 28, 4);
    }
    return d;
}

class BoardBench {
public:
    BoardBench() {
        m_rig.core.InitAfterCfg();
        m_rig.core.ChangeScheme(0);
        auto root = ui::MakeView<ui::View>(ui::Rect{0, 0, 375, 667});
        root->setBackgroundColor(ui::Color::White());
        m_board = std::make_shared<quotes::ZavQqView>(ui::Rect{0, 64, 375, 603}, m_rig.locator,
                                                      "510901", 1, 202603);
        root->addSubview(m_board);
        m_rig.driver.setRootView(root);
        Answer(Contracts());
        Refresh();
        m_rig.driver.RunTurn();
        ui::RenderToBitmap(m_rig.driver);
    }

    void Refresh() {
        m_board->m_brefflag = false;
        m_board->GetQqHy();
        Answer(Quotes(++m_tick));
    }
    ui::TestDriver& driver() { return m_rig.driver; }

private:
    void Answer(platform::Data data) {
        const auto pending = m_rig.fake->Pending();
        if (pending.empty()) return;
        m_rig.fake->Answer(pending.back(),
                           {{"ERR_CODE", 0}, {"KEY_DATA", platform::Value(std::move(data))}});
    }

    bench_pack::ScreenRig m_rig{"option-board-bench"};
    std::shared_ptr<quotes::ZavQqView> m_board;
    int m_tick = 0;
};

void BM_OptionBoardQPainter(benchmark::State& state) {
    BoardBench bench;
    const bool refresh = state.range(0) != 0;
    for (auto _ : state) {
        if (refresh) bench.Refresh();
        ui::Bitmap bitmap = ui::RenderToBitmap(bench.driver());
        benchmark::DoNotOptimize(bitmap.width());
    }
    state.SetLabel(refresh ? "quotes answer and paint, 40 strikes, QPainter offscreen"
                           : "repaint, 40 strikes, QPainter offscreen");
}
BENCHMARK(BM_OptionBoardQPainter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
