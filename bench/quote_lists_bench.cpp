// The ranking list on the main thread: an 80-row ranking answer (every
// field bit) applied to the quote grid, from the answer's delivery to the
// grid laid out and painted. The fake session manager answers at once, so
// the time is the client's alone: the rows read into snapshots and texts,
// the grid's rows replaced and the grid flushed and drawn.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fake_session_mgr.h"
#include "files/folders.h"
#include "multi_hq_xml_util.h"
#include "ranking_list_screen.h"
#include "text/text_encoding.h"
#include "ui/image.h"
#include "ui/test_driver.h"
#include "zav_core.h"
#include "zav_service_locator.h"
#include "zav_util.h"
#include "screen_rig.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

constexpr int kRows = 80;

platform::Dictionary EightyRows() {
    const uint32_t mask = 0xFFFFFFFF;
    platform::Data d(26, 0);
    std::memcpy(d.data(), &mask, 4);
    const int32_t total = 300;
    std::memcpy(d.data() + 20, &total, 4);
    const int16_t count = kRows;
    std::memcpy(d.data() + 24, &count, 2);
    for (int i = 0; i < kRows; ++i) {
        platform::Data r(68 + 128, 0);
        const std::string code = std::to_string(600000 + i);
        std::memcpy(r.data() + 2, code.data(), code.size());
        const std::string name = platform::Utf8ToGb18030("样本股份" + std::to_string(i)).text;
        std::memcpy(r.data() + 24, name.data(), name.size());
        for (int bit = 0; bit < 31; ++bit) {
            const float v = 10.0f + float(i) * 0.01f + float(bit);
            std::memcpy(r.data() + 68 + 4 * bit, &v, 4);
        }
        const int32_t decimals = 2;
        std::memcpy(r.data() + 68 + 124, &decimals, 4);
        d.insert(d.end(), r.begin(), r.end());
    }
    return platform::Dictionary{{"ERR_CODE", 0}, {"KEY_DATA", platform::Value(d)}};
}

class RankingBench {
public:
    RankingBench() {
        m_rig.core.InitAfterCfg();
        auto set = std::make_shared<core::multiHqInfo>();
        set->nodeName = "BENCH";
        set->sortColID = 14;
        set->ulMask = 0xFFFFFFFF;
        const std::pair<const char*, int> cols[] = {
            {"名称", 0},  {"最新", 6},  {"涨幅", 14}, {"涨跌", 12}, {"成交量", 9},
            {"金额", 10}, {"换手", 36}, {"量比", 35}, {"最高", 4},  {"最低", 5}};
        for (const auto& [name, id] : cols)
            set->hqmxArray.push_back(
                std::make_shared<core::multiHqmx>(core::multiHqmx{name, 70, id}));
        m_rig.locator.GetMultiHqXmlUtil()->multiHqXmlArray.push_back(set);
        m_list = std::make_shared<quotes::EZavGridController>(m_rig.locator);
        m_list->setDomain = 6;
        m_list->coltypeID = "BENCH";
        m_list->m_nPageSize = kRows;
        ui::ViewController::SetRootViewController(m_rig.driver, m_list);
        m_rig.driver.RunTurn();
    }
    ~RankingBench() {
        ui::ViewController::ClearRootViewController(m_rig.driver);
        m_rig.driver.RunTurn();
    }

    // One answer delivered and applied to the grid (rows read, the grid's
    // content replaced and flushed); painted too when asked.
    void Apply(bool paint) {
        m_list->FetchMutilHQInfo();
        m_rig.fake->Answer(m_rig.fake->Pending().back(), m_answer);
        if (!paint) return;
        m_rig.driver.RunTurn();
        m_rig.driver.RunPass();
        auto recording = m_rig.driver.Record();
        benchmark::DoNotOptimize(recording);
    }
    size_t Rows() const { return m_list->grid()->rows.size(); }

private:
    bench_pack::ScreenRig m_rig{"ranking-bench"};
    std::shared_ptr<quotes::EZavGridController> m_list;
    const platform::Dictionary m_answer = EightyRows();
};

// The answer applied: what the answer operation itself costs the main
// thread.
void BM_RankingAnswerApplied(benchmark::State& state) {
    RankingBench bench;
    bench.Apply(true);
    if (bench.Rows() != kRows) state.SkipWithError("the grid does not hold 80 rows");
    for (auto _ : state) bench.Apply(false);
}
BENCHMARK(BM_RankingAnswerApplied)->Unit(benchmark::kMicrosecond);

// The answer applied, then the next pass lays out and paints the grid.
void BM_RankingAnswerToPaintedGrid(benchmark::State& state) {
    RankingBench bench;
    bench.Apply(true);
    if (bench.Rows() != kRows) state.SkipWithError("the grid does not hold 80 rows");
    for (auto _ : state) bench.Apply(true);
}
BENCHMARK(BM_RankingAnswerToPaintedGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
