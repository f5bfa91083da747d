// OBV's one-pass kernel against the indicator's arithmetic written out bar
// by bar (signed volumes, the running sum's texts, the moving average's
// window sums and texts, the records' drawable values), bit for bit, over
// lengths and periods around the kernel's blocks and stages, with volumes
// that are and are not whole numbers, sums that overflow, NaN closes, the
// "no value" mark, and rises of exactly 0.01.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "calc_zb.h"
#include "float_bits.h"
#include "line_kernels.h"

using namespace charts;

namespace {

struct ObvTestSeries {
    const char* name;
    std::vector<float> close, volume;
};

// The two lines as the indicator defines them, one bar at a time.
void ObvTestReference(const ObvTestSeries& s, size_t n, size_t N, std::vector<float>& obv,
                      std::vector<float>& average) {
    obv.assign(n, 0.0f);
    average.assign(n, 0.0f);
    float r = 0;
    for (size_t i = 0; i < n; ++i) {
        const float d = s.close[i] - (i == 0 ? s.close[0] : s.close[i - 1]);
        const float signedVolume = d > 0.01f ? s.volume[i] : d < -0.01f ? -s.volume[i] : 0.0f;
        r = r + signedVolume;
        obv[i] = AsText(r);
    }
    std::vector<float> w(n);
    for (size_t i = 0; i < n; ++i) w[i] = obv[i] == kNoValue ? 0.0f : obv[i];
    for (size_t i = 0; i < n; ++i) {
        float sum = 0;
        if (i + 1 < N) {
            for (size_t k = 0; k <= i; ++k) sum += w[k];
            average[i] = AsText(sum / float(i + 1));
        } else {
            for (size_t k = i + 1 - N; k <= i; ++k) sum = sum + w[k];
            average[i] = AsText(sum / float(N));
        }
    }
}

std::vector<ObvTestSeries> ObvTestSeriesSet() {
    constexpr size_t kBars = 700;
    std::mt19937 rng(29);
    std::uniform_int_distribution<int> step(-3, 3);
    std::uniform_int_distribution<int> shares(0, 2000000);
    std::vector<ObvTestSeries> out;
    // A walk of the benchmark's kind: whole-number volumes, sums in the
    // tens of millions, most averages whole numbers too.
    ObvTestSeries walk{"walk of whole volumes", {}, {}};
    float c = 20.0f;
    for (size_t i = 0; i < kBars; ++i) {
        c = std::max(1.0f, c + 0.05f * float(step(rng)));
        walk.close.push_back(c);
        walk.volume.push_back(float(10000 + shares(rng)));
    }
    out.push_back(walk);
    // Volumes in lots of a hundred: fractions, so no text is its own.
    ObvTestSeries lots{"fractional volumes", walk.close, {}};
    for (size_t i = 0; i < kBars; ++i) lots.volume.push_back(float(shares(rng)) / 100.0f);
    out.push_back(lots);
    // Small sums: averages mostly not whole; closes between 0 and 0.01,
    // whose differences are exactly 0.01f (no change) or 0.02f; signed
    // zero volumes.
    ObvTestSeries small{"small sums and 0.01 steps", {}, {}};
    const float levels[] = {0.0f, 0.01f, 0.02f};
    for (size_t i = 0; i < kBars; ++i) {
        small.close.push_back(levels[rng() % 3]);
        small.volume.push_back(i % 11 == 3 ? -0.0f : float(step(rng) + 3));
    }
    out.push_back(small);
    // Odd values: the mark as a volume and as a sum, NaN and infinite
    // closes, sums that overflow to infinity and come back as NaN.
    ObvTestSeries odd = walk;
    odd.name = "odd values";
    odd.volume[40] = kNoValue;
    odd.close[39] = 1.0f, odd.close[40] = 2.0f;
    odd.close[100] = std::numeric_limits<float>::quiet_NaN();
    odd.close[200] = std::numeric_limits<float>::infinity();
    odd.close[201] = std::numeric_limits<float>::infinity();
    odd.close[399] = 1.0f, odd.close[400] = 2.0f, odd.close[401] = 3.0f;
    odd.volume[400] = 3e38f, odd.volume[401] = 3e38f;
    odd.close[402] = 1.0f;
    odd.volume[402] = 3e38f;
    out.push_back(odd);
    // The running sum standing on the mark itself.
    ObvTestSeries mark{"sum equal to the mark", {}, {}};
    for (size_t i = 0; i < 90; ++i) {
        mark.close.push_back(float(i));
        mark.volume.push_back(i == 1 ? kNoValue : i % 2 ? 5.0f : 0.0f);
    }
    out.push_back(mark);
    return out;
}

TEST(ObvLines, RecordsAndLinesAsTheBarByBarArithmetic) {
    struct Form {
        const char* name;
        bool runs;
        void (*lines)(const wide::ObvPass&);
    };
    const Form forms[] = {{"wide", wide::Available(), wide::ObvLines},
                          {"avx2", avx2::Supported(), avx2::ObvLines}};
    if (!forms[0].runs && !forms[1].runs) GTEST_SKIP() << "no vector forms on this processor";
    for (const Form& form : forms) {
        if (!form.runs) continue;
        SCOPED_TRACE(form.name);
        constexpr size_t kStride = 34;  // a chart record's floats
        constexpr float kUntouched = -9.5f;
        for (const ObvTestSeries& s : ObvTestSeriesSet()) {
            const size_t most = s.close.size();
            for (size_t n : {size_t(1), size_t(2), size_t(15), size_t(16), size_t(17), size_t(33),
                             size_t(47), size_t(63), size_t(64), size_t(65), size_t(79), size_t(80),
                             size_t(81), size_t(90), size_t(111), size_t(130), size_t(257), most}) {
                if (n > most) continue;
                for (size_t N : {size_t(1), size_t(2), size_t(3), size_t(15), size_t(16), size_t(17),
                                 size_t(30), size_t(33), size_t(64), n - 1, n}) {
                    if (N < 1 || N > n) continue;
                    SCOPED_TRACE(::testing::Message() << s.name << " n=" << n << " N=" << N);
                    std::vector<float> obv, average;
                    ObvTestReference(s, n, N, obv, average);
                    std::vector<float> signedVolumes(n), sums(n), windowed(n), averages(n);
                    std::vector<float> records(n * kStride + 2, kUntouched);
                    form.lines({.close = s.close.data(),
                                    .volume = s.volume.data(),
                                    .n = n,
                                    .N = N,
                                    .signedVolumes = signedVolumes.data(),
                                    .sums = sums.data(),
                                    .windowed = windowed.data(),
                                    .averages = averages.data(),
                                    .firstRecord = records.data() + 1,
                                    .stride = kStride});
                    auto drawable = [](float v) { return std::isfinite(v) ? v : kNoValue; };
                    for (size_t i = 0; i < records.size(); ++i) {
                        const size_t record = (i - 1) / kStride, field = (i - 1) % kStride;
                        float want = kUntouched;
                        if (i >= 1 && record < n && field == 0) want = drawable(obv[record]);
                        if (i >= 1 && record < n && field == 1) want = drawable(average[record]);
                        ASSERT_EQ(chartstest::FloatBits(records[i]), chartstest::FloatBits(want))
                            << "record " << record << " field " << field;
                    }
                    for (size_t i = 0; i < n; ++i) {
                        ASSERT_EQ(chartstest::FloatBits(sums[i]), chartstest::FloatBits(obv[i]))
                            << "sum " << i;
                        ASSERT_EQ(chartstest::FloatBits(averages[i]), chartstest::FloatBits(average[i]))
                            << "average " << i;
                    }
                }
            }
        }
    }
}

}  // namespace
