// The chart library's whole-line kernels over lines of any floats: the
// portable form and, where the processor has them, the 512-bit form and
// the 256-bit roundings must give bit for bit what the element-by-element
// arithmetic they stand for gives (both NaN counts as equal). The first
// byte picks the kernel, the second the window; the rest are the line's
// floats (NaN entries become 0 for the window extremes, which require
// none). Two kernels write chart records on the AVX2 path, where the
// processor has it: a line with its moving average (the second byte also
// picks whether the average is of the line's texts), and MACD's lines;
// with either, BOLL's bands of the line taken as closes and EMV's terms.
//
// In the fuzz build this target compiles the kernels' own sources with the
// chart library's options and links nothing else, so that the clang build
// of the kernels is quick to check.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "boll_steps.h"
#include "calc_zb.h"
#include "emv_steps.h"
#include "line_kernels.h"

namespace {

bool Same(float a, float b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    uint32_t x, y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return x == y;
}

void Check(const std::vector<float>& want, const std::vector<float>& got) {
    for (size_t i = 0; i < want.size(); ++i)
        if (!Same(want[i], got[i])) __builtin_trap();
}

using Sums = void (*)(const float*, size_t, size_t, float*);
using Deviations = void (*)(const float*, const float*, size_t, size_t, size_t, float*);
using Extremes = void (*)(const float*, size_t, size_t, size_t, float*);
using Texts = void (*)(const float*, float*, size_t);

struct Form {
    bool runs;
    Texts texts;
    Sums sums;
    Deviations abs, squared;
    Extremes highs, lows;
};

std::vector<Form> Forms() {
    using namespace charts;
    return {{true, portable::TextsOf, portable::WindowSums, portable::WindowAbsDeviations,
             portable::WindowSquaredDeviations, portable::WindowHighs, portable::WindowLows},
            {wide::Available(), wide::TextsOf, wide::WindowSums, wide::WindowAbsDeviations,
             wide::WindowSquaredDeviations, wide::WindowHighs, wide::WindowLows},
            {avx2::Supported(), avx2::TextsOf, portable::WindowSums, portable::WindowAbsDeviations,
             portable::WindowSquaredDeviations, portable::WindowHighs, portable::WindowLows}};
}

// A value as a drawing takes it.
float Drawn(float v) { return std::isfinite(v) ? v : charts::kNoValue; }

// The records of a line and its average (texts: of the line's texts) as
// the element-by-element steps make them, three floats a record, the last
// untouched.
std::vector<float> LineAndAverageRecords(const std::vector<float>& x, size_t N, bool texts) {
    const size_t n = x.size();
    std::vector<float> t(n);
    for (size_t i = 0; i < n; ++i) t[i] = texts ? charts::AsText(x[i]) : x[i];
    std::vector<float> average = t;
    if (N <= n) {
        std::vector<float> w(n);
        for (size_t i = 0; i < n; ++i) w[i] = t[i] == charts::kNoValue ? 0.0f : t[i];
        float head = 0;
        for (size_t i = 0; i + 1 < N; ++i) {
            head += w[i];
            average[i] = charts::AsText(head / float(i + 1));
        }
        for (size_t e = N - 1; e < n; ++e) {
            float sum = 0;
            for (size_t j = e + 1 - N; j <= e; ++j) sum += w[j];
            average[e] = charts::AsText(sum / float(N));
        }
    }
    std::vector<float> records(3 * n, -9.0f);
    for (size_t i = 0; i < n; ++i) {
        records[3 * i] = Drawn(x[i]);
        records[3 * i + 1] = Drawn(average[i]);
    }
    return records;
}

// The record-writing kernels of the AVX2 path.
void CheckRecordKernels(int kernel, const std::vector<float>& x, const std::vector<float>& m,
                        size_t N, bool texts) {
    const size_t n = x.size();
    std::vector<float> got(3 * n, -9.0f), want;
    if (kernel == 6) {
        want = LineAndAverageRecords(x, N, texts);
        std::vector<float> entries(n);
        charts::avx2::LineAndAverage({.line = x.data(),
                                      .texts = texts,
                                      .n = n,
                                      .N = N,
                                      .entries = entries.data(),
                                      .firstRecord = got.data(),
                                      .stride = 3});
    } else {
        want.assign(3 * n, -9.0f);
        for (size_t i = 0; i < n; ++i) {
            const float dif = Drawn(x[i]), dea = Drawn(m[i]);
            want[3 * i] = dif;
            want[3 * i + 1] = dea;
            want[3 * i + 2] = Drawn(2.0f * (dif - dea));
        }
        // A stride of four, so that a store of a record's three values
        // that reached its fourth float shows.
        std::vector<float> wide(4 * n, -9.0f);
        charts::avx2::StoreMacdLines(x.data(), m.data(), n, wide.data(), 4);
        for (size_t i = 0; i < n; ++i) {
            for (size_t k = 0; k < 3; ++k) got[3 * i + k] = wide[4 * i + k];
            if (!Same(wide[4 * i + 3], -9.0f)) __builtin_trap();
        }
    }
    Check(want, got);
}

// BOLL's bands of closes x over N as the element-by-element steps make
// them, three floats a record.
std::vector<float> BollRecords(const std::vector<float>& x, size_t N) {
    const chartstest::BollStepBands b = chartstest::BollBandsByTheSteps(x, N);
    std::vector<float> records(3 * x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        records[3 * i] = b.mid[i];
        records[3 * i + 1] = b.up[i];
        records[3 * i + 2] = b.low[i];
    }
    return records;
}

// The AVX2 pass of BOLL's bands against BollRecords, where the chart runs
// it: a period the closes reach and a first close that is not the mark.
void CheckBollBands(const std::vector<float>& x, size_t N) {
    const size_t n = x.size();
    if (N > n || x[0] == charts::kNoValue) return;
    const std::vector<float> want = BollRecords(x, N);
    std::vector<float> wide(4 * n, -9.0f), entries(n), d(n), means(n), got(3 * n);
    charts::avx2::BollBands(x.data(), n, N, entries.data(), d.data(), means.data(), wide.data(), 4);
    for (size_t i = 0; i < n; ++i) {
        for (size_t k = 0; k < 3; ++k) got[3 * i + k] = wide[4 * i + k];
        if (!Same(wide[4 * i + 3], -9.0f)) __builtin_trap();
    }
    Check(want, got);
}

// EMV's terms on the AVX2 path against their composed steps: the sums and
// differences of x and m as texts, then the terms of x as the sums, m as
// the differences, the line turned around as the ratios' divisors.
void CheckEmvTerms(const std::vector<float>& x, const std::vector<float>& m) {
    const size_t n = x.size();
    std::vector<float> sum(n), difference(n), want(2 * n), got(2 * n);
    charts::avx2::SumAndDifferenceTexts(x.data(), m.data(), n, sum.data(), difference.data());
    for (size_t i = 0; i < n; ++i) {
        want[2 * i] = charts::AsText(x[i] + m[i]);
        want[2 * i + 1] = charts::AsText(x[i] - m[i]);
        got[2 * i] = sum[i];
        got[2 * i + 1] = difference[i];
    }
    Check(want, got);
    std::vector<float> E(n);
    charts::avx2::EmvTerms({.HL = x.data(),
                            .HmL = m.data(),
                            .MAV = sum.data(),
                            .volume = difference.data(),
                            .MAHL = m.data(),
                            .n = n,
                            .E = E.data()});
    want.resize(n);
    for (size_t i = 0; i < n; ++i)
        want[i] = chartstest::EmvTermByTheSteps(x.data(), m.data(), sum.data(), difference.data(),
                                                m.data(), i);
    Check(want, E);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int kernel = data[0] % 8;
    const size_t N = 1 + data[1] % 24;
    std::vector<float> x((size - 2) / 4);
    if (!x.empty()) std::memcpy(x.data(), data + 2, x.size() * 4);
    const size_t n = x.size();
    // The means the deviations are taken from: the line turned around.
    std::vector<float> m(x.rbegin(), x.rend());
    if (kernel >= 6) {
        if (charts::avx2::Supported()) {
            CheckRecordKernels(kernel, x, m, N, (data[1] / 24) % 2 == 1);
            CheckBollBands(x, N);
            CheckEmvTerms(x, m);
        }
        return 0;
    }
    static const std::vector<Form> forms = Forms();
    for (const Form& form : forms) {
        if (!form.runs) continue;
        switch (kernel) {
            case 0: {
                std::vector<float> want(n), got(n);
                for (size_t i = 0; i < n; ++i) want[i] = charts::AsText(x[i]);
                form.texts(x.data(), got.data(), n);
                Check(want, got);
                // In place, as the indicators call it.
                std::vector<float> same = x;
                form.texts(same.data(), same.data(), n);
                Check(want, same);
                break;
            }
            case 1: {
                if (n < N) return 0;
                const size_t count = n - N + 1;
                std::vector<float> want(count), got(count);
                for (size_t i = 0; i < count; ++i) {
                    float sum = 0;
                    for (size_t j = 0; j < N; ++j) sum += x[i + j];
                    want[i] = sum;
                }
                form.sums(x.data(), count, N, got.data());
                Check(want, got);
                break;
            }
            case 2:
            case 3: {
                if (n < N) return 0;
                const bool squared = kernel == 3;
                const size_t first = N - 1;
                std::vector<float> want(n - first), got(n - first);
                for (size_t i = first; i < n; ++i) {
                    float sum = 0;
                    for (size_t j = 0; j < N; ++j) {
                        const float d = x[i - j] - m[i];
                        sum += squared ? d * d : std::fabs(d);
                    }
                    want[i - first] = sum;
                }
                (squared ? form.squared : form.abs)(x.data(), m.data(), first, n, N, got.data());
                Check(want, got);
                break;
            }
            default: {
                if (n < N) return 0;
                const bool highs = kernel == 4;
                std::vector<float> line = x;
                for (float& v : line)
                    if (std::isnan(v)) v = 0;
                std::vector<float> want(n), got(n);
                for (size_t i = N - 1; i < n; ++i) {
                    float v = line[i + 1 - N];
                    for (size_t j = i + 2 - N; j <= i; ++j)
                        if (highs ? line[j] >= v : line[j] <= v) v = line[j];
                    want[i] = v;
                }
                (highs ? form.highs : form.lows)(line.data(), N - 1, n, N, got.data());
                for (size_t i = 0; i + 1 < N; ++i) got[i] = want[i];
                Check(want, got);
                break;
            }
        }
    }
    return 0;
}
