// The K-line chart's indicators: all 22 over 120 to 32,767 bars (the goal:
// linear in bars, all 22 over 5,000 bars within 1 ms on one core), and each
// textbook indicator beside Tulip Indicators' C code computing the same
// lines in the same run (the goal: no slower), when that code was fetched.
// The kernel path that ran heads the output (CHART_KERNEL_PATH=portable,
// avx2 or avx512 in the environment forces a narrower one); run with
// --benchmark_enable_random_interleaving=true so that a loaded machine
// slows ours and the reference alike.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kline_calc.h"
#include "line_kernels.h"

#ifdef HAVE_TULIP_REFERENCE
extern "C" {
#include "indicators.h"
}
#endif

namespace {

using charts::KLineCalc;

std::vector<charts::Analyse_Unit> Bars(size_t n) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> step(-3, 3);
    std::vector<charts::Analyse_Unit> bars(n);
    float close = 20;
    for (size_t i = 0; i < n; ++i) {
        charts::Analyse_Unit& b = bars[i];
        b.openp = close;
        close = std::max(5.0f, close + 0.05f * float(step(rng)));
        b.closep = close;
        b.highp = std::max(b.openp, close) + 0.05f * float(step(rng) + 3);
        b.lowp = std::min(b.openp, close) - 0.05f * float(step(rng) + 3);
        b.volumn = 10000 + int64_t(rng() % 900000);
    }
    return bars;
}

const std::vector<std::vector<int16_t>> kParams = {
    {12, 26, 9}, {9, 3, 3},    {6, 12, 24}, {6, 12, 24}, {10, 50, 10}, {30},    {12, 6},
    {12, 6},     {26, 10, 20}, {14, 6},     {26},        {26, 6},      {12, 9}, {14, 9},
    {10, 6},     {14},         {12, 6},     {20, 6},     {20},         {6},     {10, 2, 2, 20}};

KLineCalc Chart(size_t n) {
    KLineCalc c;
    c.m_AnalyseData = Bars(n);
    c.m_ReadNum = int32_t(n);
    c.m_DrawNum = 80;
    c.m_LeftNum = int32_t(n > 80 ? n - 80 : 0);
    c.getZbmxfromZbType = [](int16_t type) {
        auto def = std::make_shared<core::Zbxxmx>();
        if (type < 0 || size_t(type) >= kParams.size()) return def;
        const std::vector<int16_t>& p = kParams[size_t(type)];
        def->nParam1 = p.size() > 0 ? p[0] : 0;
        def->nParam2 = p.size() > 1 ? p[1] : 0;
        def->nParam3 = p.size() > 2 ? p[2] : 0;
        def->nParam4 = p.size() > 3 ? p[3] : 0;
        return def;
    };
    return c;
}

// VOL (the volume averages) and the 21 calculated indicators.
void BM_AllIndicators(benchmark::State& state) {
    KLineCalc c = Chart(size_t(state.range(0)));
    for (auto _ : state) {
        c.calVol();
        for (int32_t index = 1; index < charts::kIndicatorCount; ++index) {
            c.zbIndex = index;
            c.calZB();
        }
        benchmark::DoNotOptimize(c.m_ZbData.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AllIndicators)
    ->Arg(120)
    ->Arg(600)
    ->Arg(5000)
    ->Arg(32767)
    ->Unit(benchmark::kMicrosecond);

constexpr int kCompareBars = 5000;

// One indicator as a redraw computes it: after the pass's volume averages,
// which also bring the bar fields that every indicator reads up to date
// (that share of the pass is Chart/VOL).
void RunOurs(benchmark::State& state, int32_t index) {
    KLineCalc c = Chart(kCompareBars);
    c.calVol();
    c.zbIndex = index;
    for (auto _ : state) {
        c.calZB();
        benchmark::DoNotOptimize(c.m_ZbData.data());
    }
    state.SetItemsProcessed(state.iterations() * kCompareBars);
}

// The volume averages with the pass's bar fields.
void BM_Volume(benchmark::State& state) {
    KLineCalc c = Chart(kCompareBars);
    for (auto _ : state) {
        c.calVol();
        benchmark::DoNotOptimize(c.m_ZbData.data());
    }
    state.SetItemsProcessed(state.iterations() * kCompareBars);
}
BENCHMARK(BM_Volume)->Name("Chart/VOL")->Unit(benchmark::kMicrosecond);

#ifdef HAVE_TULIP_REFERENCE
struct TulipInput {
    std::vector<double> open, high, low, close, volume;
    TulipInput() {
        for (const charts::Analyse_Unit& b : Bars(kCompareBars)) {
            open.push_back(b.openp);
            high.push_back(b.highp);
            low.push_back(b.lowp);
            close.push_back(b.closep);
            volume.push_back(double(b.volumn));
        }
    }
};

// One Tulip indicator call over a size; outputs into scratch lines.
struct Lines {
    std::vector<double> a = std::vector<double>(kCompareBars), b = a, c = a, d = a, e = a, f = a;
};

int Call(ti_indicator_function fn, int size, std::initializer_list<const double*> in,
         std::initializer_list<double> options, std::initializer_list<double*> out) {
    std::vector<const double*> ins(in);
    std::vector<double> opts(options);
    if (opts.empty()) opts.push_back(0);
    std::vector<double*> outs(out);
    return fn(size, ins.data(), opts.data(), outs.data());
}

// The lines of each textbook indicator as Tulip computes them, with the
// same averages of a line that the chart draws beside it.
const std::vector<std::pair<int32_t, std::function<void(const TulipInput&, Lines&)>>>& Tulip() {
    static const std::vector<std::pair<int32_t, std::function<void(const TulipInput&, Lines&)>>>
        kTulip = {
            {charts::kMACD,
             [](const TulipInput& t, Lines& l) {
                 Call(ti_macd, kCompareBars, {t.close.data()}, {12, 26, 9},
                      {l.a.data(), l.b.data(), l.c.data()});
             }},
            {charts::kBIAS,
             [](const TulipInput& t, Lines& l) {
                 for (double p : {6.0, 12.0, 24.0}) {
                     Call(ti_sma, kCompareBars, {t.close.data()}, {p}, {l.a.data()});
                     const int start = int(p) - 1;
                     for (int i = 0; i < kCompareBars - start; ++i)
                         l.b[size_t(i)] =
                             (t.close[size_t(i + start)] - l.a[size_t(i)]) / l.a[size_t(i)] * 100;
                 }
             }},
            {charts::kDMA,
             [](const TulipInput& t, Lines& l) {
                 Call(ti_sma, kCompareBars, {t.close.data()}, {10}, {l.a.data()});
                 Call(ti_sma, kCompareBars, {t.close.data()}, {50}, {l.b.data()});
                 for (int i = 0; i < kCompareBars - 49; ++i)
                     l.c[size_t(i)] = l.a[size_t(i + 40)] - l.b[size_t(i)];
                 Call(ti_sma, kCompareBars - 49, {l.c.data()}, {10}, {l.d.data()});
             }},
            {charts::kOBV,
             [](const TulipInput& t, Lines& l) {
                 Call(ti_obv, kCompareBars, {t.close.data(), t.volume.data()}, {}, {l.a.data()});
                 Call(ti_sma, kCompareBars, {l.a.data()}, {30}, {l.b.data()});
             }},
            {charts::kROC,
             [](const TulipInput& t, Lines& l) {
                 Call(ti_roc, kCompareBars, {t.close.data()}, {12}, {l.a.data()});
                 Call(ti_sma, kCompareBars - 12, {l.a.data()}, {6}, {l.b.data()});
             }},
            {charts::kMTM,
             [](const TulipInput& t, Lines& l) {
                 Call(ti_mom, kCompareBars, {t.close.data()}, {12}, {l.a.data()});
                 Call(ti_sma, kCompareBars - 12, {l.a.data()}, {6}, {l.b.data()});
             }},
            {charts::kBRAR,
             [](const TulipInput& t, Lines& l) {
                 for (size_t i = 1; i < size_t(kCompareBars); ++i) {
                     l.a[i] = std::max(t.high[i] - t.close[i - 1], 0.0);
                     l.b[i] = std::max(t.close[i - 1] - t.low[i], 0.0);
                     l.c[i] = t.high[i] - t.open[i];
                     l.d[i] = t.open[i] - t.low[i];
                 }
                 for (std::vector<double>* v : {&l.a, &l.b, &l.c, &l.d})
                     Call(ti_sum, kCompareBars, {v->data()}, {26}, {l.e.data()});
             }},
            {charts::kVR,
             [](const TulipInput& t, Lines& l) {
                 for (size_t i = 1; i < size_t(kCompareBars); ++i) {
                     const double d = t.close[i] - t.close[i - 1];
                     l.a[i] = d > 0 ? t.volume[i] : 0;
                     l.b[i] = d < 0 ? t.volume[i] : 0;
                     l.c[i] = d == 0 ? t.volume[i] : 0;
                 }
                 Call(ti_sum, kCompareBars, {l.a.data()}, {26}, {l.d.data()});
                 Call(ti_sum, kCompareBars, {l.b.data()}, {26}, {l.e.data()});
                 Call(ti_sum, kCompareBars, {l.c.data()}, {26}, {l.f.data()});
                 for (size_t i = 0; i + 25 < size_t(kCompareBars); ++i)
                     l.a[i] = (2 * l.d[i] + l.f[i]) * 100 / (2 * l.e[i] + l.f[i]);
                 Call(ti_sma, kCompareBars - 25, {l.a.data()}, {6}, {l.b.data()});
             }},
            {charts::kTRIX,
             [](const TulipInput& t, Lines& l) {
                 Call(ti_trix, kCompareBars, {t.close.data()}, {12}, {l.a.data()});
                 Call(ti_sma, kCompareBars - 33, {l.a.data()}, {9}, {l.b.data()});
             }},
            {charts::kEMV,
             [](const TulipInput& t, Lines& l) {
                 Call(ti_emv, kCompareBars, {t.high.data(), t.low.data(), t.volume.data()}, {},
                      {l.a.data()});
                 Call(ti_sma, kCompareBars - 1, {l.a.data()}, {14}, {l.b.data()});
                 Call(ti_sma, kCompareBars - 14, {l.b.data()}, {9}, {l.c.data()});
             }},
            {charts::kWR,
             [](const TulipInput& t, Lines& l) {
                 Call(ti_willr, kCompareBars, {t.high.data(), t.low.data(), t.close.data()}, {10},
                      {l.a.data()});
                 Call(ti_willr, kCompareBars, {t.high.data(), t.low.data(), t.close.data()}, {6},
                      {l.b.data()});
             }},
            {charts::kCCI,
             [](const TulipInput& t, Lines& l) {
                 Call(ti_cci, kCompareBars, {t.high.data(), t.low.data(), t.close.data()}, {14},
                      {l.a.data()});
             }},
            {charts::kPSY,
             [](const TulipInput& t, Lines& l) {
                 for (size_t i = 1; i < size_t(kCompareBars); ++i)
                     l.a[i] = t.close[i] - t.close[i - 1] > 0.0001 ? 1 : 0;
                 Call(ti_sum, kCompareBars, {l.a.data()}, {12}, {l.b.data()});
                 for (double& v : l.b) v = v / 12 * 100;
                 Call(ti_sma, kCompareBars - 11, {l.b.data()}, {6}, {l.c.data()});
             }},
            {charts::kDPO,
             [](const TulipInput& t, Lines& l) {
                 Call(ti_dpo, kCompareBars, {t.close.data()}, {20}, {l.a.data()});
                 Call(ti_sma, kCompareBars - 19, {l.a.data()}, {6}, {l.b.data()});
             }},
            {charts::kBOLL,
             [](const TulipInput& t, Lines& l) {
                 Call(ti_bbands, kCompareBars, {t.close.data()}, {20, 2},
                      {l.a.data(), l.b.data(), l.c.data()});
             }},
        };
    return kTulip;
}
#endif

const char* const kNames[] = {"VOL", "MACD", "KDJ", "RSI",  "BIAS", "DMA",  "OBV", "ROC",
                              "MTM", "CR",   "DMI", "BRAR", "VR",   "TRIX", "EMV", "WR",
                              "CCI", "PSY",  "DPO", "BOLL", "ASI",  "SAR"};

const bool kRegistered = [] {
    benchmark::AddCustomContext("kernel_path", charts::KernelPathName(charts::KernelPathInUse()));
    for (int32_t index = 1; index < charts::kIndicatorCount; ++index) {
        benchmark::RegisterBenchmark(("Chart/" + std::string(kNames[index])).c_str(),
                                     [index](benchmark::State& s) { RunOurs(s, index); })
            ->Unit(benchmark::kMicrosecond);
    }
#ifdef HAVE_TULIP_REFERENCE
    for (const auto& [index, run] : Tulip()) {
        benchmark::RegisterBenchmark(("Tulip/" + std::string(kNames[index])).c_str(),
                                     [fn = run](benchmark::State& s) {
                                         static const TulipInput input;
                                         Lines lines;
                                         for (auto _ : s) {
                                             fn(input, lines);
                                             benchmark::DoNotOptimize(lines.a.data());
                                         }
                                         s.SetItemsProcessed(s.iterations() * kCompareBars);
                                     })
            ->Unit(benchmark::kMicrosecond);
    }
#endif
    return true;
}();

}  // namespace
