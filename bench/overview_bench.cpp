// The market overview on the main thread, over the generated pack and the
// fake session manager: the whole page repainted (recording and Qt
// painter), and one refresh cycle's answers applied to the tiles in view,
// from the answers' delivery to the tiles' texts set. The fake answers at
// once, so the time is the client's alone.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "fake_session_mgr.h"
#include "overview_page.h"
#include "screen_rig.h"
#include "text/text_encoding.h"
#include "ui/bitmap.h"
#include "ui/image.h"
#include "ui/test_driver.h"
#include "zav_core.h"
#include "zav_service_locator.h"
#include "zav_util.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

constexpr char kZones[] = "hs_zs,hs_lzbk,hs_hgt,hs_sj_xgrl,hs_gg_zfb,hs_gg_dfb,hs_gg_hslb";

void Put(platform::Data& d, size_t at, const void* v, size_t n) {
    std::memcpy(d.data() + at, v, n);
}

void PutName(platform::Data& d, size_t at, size_t field, const std::string& utf8) {
    const std::string gb = platform::Utf8ToGb18030(utf8).text;
    Put(d, at, gb.data(), std::min(gb.size(), field));
}

// A quote record of `count` entries under the mask: every float 10 + i
// and some, decimals 2, the new-share count 1,003,001.
platform::Data Entries(uint32_t mask, size_t count, const platform::Data* request, int tick) {
    const size_t size = 68 + 4 * size_t(std::popcount(mask));
    platform::Data d(26 + size * count, 0);
    Put(d, 0, &mask, 4);
    const int16_t n = int16_t(count);
    Put(d, 24, &n, 2);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = 26 + size * i;
        if (request && request->size() >= 24 + 24 * (i + 1))
            Put(d, at, request->data() + 24 + 24 * i, 24);  // market and code as asked
        else
            PutName(d, at + 2, 22, std::to_string(600000 + i));
        PutName(d, at + 24, 44, "样本股份" + std::to_string(i));
        size_t value = at + 68;
        for (int bit = 0; bit < 32; ++bit) {
            if ((mask >> bit & 1) == 0) continue;
            if (bit == 31) {
                const int32_t decimals = 2;
                Put(d, value, &decimals, 4);
            } else if (bit == 22) {
                const int32_t counts = 1003001;
                Put(d, value, &counts, 4);
            } else {
                const float v =
                    bit == 0 ? 10.0f : 10.0f + float(i % 7) * 0.1f + float(tick % 5) * 0.01f;
                Put(d, value, &v, 4);
            }
            value += 4;
        }
    }
    return d;
}

platform::Data Sectors(int tick) {
    platform::Data d(2 + 160 * 6, 0);
    const int16_t n = 6;
    Put(d, 0, &n, 2);
    for (size_t k = 0; k < 12; ++k) {
        const size_t at = 2 + 80 * k;
        const uint16_t market = 1;
        Put(d, at, &market, 2);
        PutName(d, at + 2, 22, k % 2 ? "600001" : "BK0901");
        PutName(d, at + 24, 44, k % 2 ? "样本股份" : "样本行业");
        const float now = 10.5f + float(tick % 3) * 0.01f, close = 10;
        Put(d, at + 68, &now, 4);
        Put(d, at + 76, &close, 4);
    }
    return d;
}

class OverviewBench {
public:
    OverviewBench() {
        core::ZavUtil::ResetForTesting();
        m_rig.core.InitAfterCfg();
        m_page = std::make_shared<quotes::ZavHQZoneViewController>(m_rig.locator, Zones());
        ui::ViewController::SetRootViewController(m_rig.driver, m_page);
        m_rig.driver.RunTurn();
        m_rig.driver.AdvanceClock(100);
        AnswerAll();
        m_rig.driver.RunTurn();
    }
    ~OverviewBench() {
        ui::ViewController::ClearRootViewController(m_rig.driver);
        m_rig.driver.RunTurn();
    }

    static std::vector<std::string> Zones() {
        std::vector<std::string> out;
        std::string all = kZones;
        for (size_t start = 0, comma;; start = comma + 1) {
            comma = all.find(',', start);
            out.push_back(all.substr(start, comma - start));
            if (comma == std::string::npos) break;
        }
        return out;
    }

    // Answers every request under way the way the server would.
    size_t AnswerAll() {
        ++m_tick;
        size_t answered = 0;
        std::map<uint32_t, const FakeSessionMgr::Call*> calls;
        for (const auto& c : m_rig.fake->Calls()) calls[c.jobNumber] = &c;
        for (uint32_t job : m_rig.fake->Pending()) {
            const FakeSessionMgr::Call& call = *calls.at(job);
            const platform::Data request(call.body.begin(), call.body.end());
            platform::Data data;
            if (call.name == "4657") {
                data = Sectors(m_tick);
            } else if (call.name == "4652") {
                uint32_t mask = 0;
                std::memcpy(&mask, request.data() + 25, 4);
                const uint16_t rows = uint16_t(request[21] | request[22] << 8);
                data = Entries(mask, rows, nullptr, m_tick);
            } else if (call.name == "4651") {
                uint32_t mask = 0;
                std::memcpy(&mask, request.data() + 2, 4);
                const uint16_t n = uint16_t(request[22] | request[23] << 8);
                data = Entries(mask, n, &request, m_tick);
            } else {
                continue;
            }
            m_rig.fake->Answer(job, {{"ERR_CODE", 0}, {"KEY_DATA", data}});
            ++answered;
        }
        return answered;
    }

    void Refresh() { m_page->flushZoneData(); }
    ui::TestDriver& driver() { return m_rig.driver; }
    void Invalidate() { m_page->view()->setNeedsDisplay(); }

private:
    bench_pack::ScreenRig m_rig{"overview-bench"};
    std::shared_ptr<quotes::ZavHQZoneViewController> m_page;
    int m_tick = 0;
};

// One refresh cycle: the units in view send their requests, then every
// answer is applied to its tile.
void BM_OverviewCycleAnswersApplied(benchmark::State& state) {
    OverviewBench bench;
    size_t answers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.Refresh();
        state.ResumeTiming();
        answers = bench.AnswerAll();
    }
    state.counters["answers"] = double(answers);
    if (answers == 0) state.SkipWithError("no tile asked");
}
BENCHMARK(BM_OverviewCycleAnswersApplied)->Unit(benchmark::kMicrosecond);

// The whole page drawn into a recording.
void BM_OverviewRepaintRecording(benchmark::State& state) {
    OverviewBench bench;
    for (auto _ : state) {
        auto recording = bench.driver().Record();
        benchmark::DoNotOptimize(recording);
    }
}
BENCHMARK(BM_OverviewRepaintRecording)->Unit(benchmark::kMillisecond);

// The whole page painted with the Qt painter (Qt's offscreen platform).
void BM_OverviewRepaintQPainter(benchmark::State& state) {
    OverviewBench bench;
    for (auto _ : state) {
        ui::Bitmap bitmap = ui::RenderToBitmap(bench.driver());
        benchmark::DoNotOptimize(bitmap.width());
    }
    state.SetLabel("375x667 @2x, QPainter offscreen");
}
BENCHMARK(BM_OverviewRepaintQPainter)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
