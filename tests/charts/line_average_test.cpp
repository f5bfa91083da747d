// The one-pass forms that write a line and its moving average (and MACD's
// lines) straight into the chart records on the AVX2 path, against the
// composed steps they stand for, bit for bit: the texts, the average as
// SMA makes it, the records as a drawing takes them, and nothing else of
// the records touched.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "calc_zb.h"
#include "emv_steps.h"
#include "float_bits.h"
#include "line_kernels.h"

using namespace charts;

namespace {

constexpr size_t kStride = 6;
constexpr float kUntouched = -9.0f;

float DrawableValue(float v) { return std::isfinite(v) ? v : kNoValue; }

// Prices with small changes, as the indicators' lines mostly are, and the
// same with values off every quick path among them: near float rounding
// points of the texts, huge, infinite, NaN, signed zeros and the "no
// value" mark (which the average counts as 0).
std::vector<std::vector<float>> Lines(size_t n) {
    std::mt19937 rng(41);
    std::uniform_int_distribution<int> step(-3, 3);
    std::vector<float> plain(n);
    float x = 20.0f;
    for (float& v : plain) v = x += 0.05f * float(step(rng));
    std::vector<float> odd = plain;
    const float inf = std::numeric_limits<float>::infinity();
    const float oddValues[] = {kNoValue, 2251.7998f, 3e9f,     inf,   -inf, std::nanf(""),
                               -0.0f,    -1e-7f,     kNoValue, 1e38f, 0.0f, 7.0000005f};
    for (size_t k = 0; k < std::size(oddValues); ++k)
        if (k * 23 + 5 < n) odd[k * 23 + 5] = oddValues[k];
    // A run of neighbouring floats whose texts lie near rounding points.
    float near = 1234.5f;
    for (size_t i = n / 2; i < n && i < n / 2 + 40; ++i, near = std::nextafter(near, 1e30f))
        odd[i] = near;
    return {plain, odd};
}

TEST(LineAverage, RecordsAsTheTextsAverageAndStoresComposed) {
    if (!avx2::Supported()) GTEST_SKIP() << "no AVX2 on this processor";
    EZavCalcZb z;
    for (size_t n : {size_t(0), size_t(1), size_t(5), size_t(63), size_t(64), size_t(65),
                     size_t(129), size_t(200), size_t(331)}) {
        for (const std::vector<float>& line : Lines(n)) {
            for (int N : {-1, 0, 1, 2, 6, 9, 50, int(n), int(n) + 1}) {
                for (bool texts : {true, false}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "n " << n << " N " << N << " texts " << texts);
                    Series average(line.size());
                    for (size_t i = 0; i < n; ++i) average[i] = texts ? AsText(line[i]) : line[i];
                    z.SMA(average, int16_t(n), int16_t(N));
                    std::vector<float> records((n + 1) * kStride, kUntouched);
                    std::vector<float> entries(n);
                    avx2::LineAndAverage({.line = line.data(),
                                          .texts = texts,
                                          .n = n,
                                          .N = size_t(std::max(N, 0)),
                                          .entries = entries.data(),
                                          .firstRecord = records.data() + 1,
                                          .stride = kStride});
                    for (size_t k = 0; k < records.size(); ++k) {
                        const size_t record = (k - 1) / kStride, field = (k - 1) % kStride;
                        float want = kUntouched;
                        if (k >= 1 && record < n && field == 0) want = DrawableValue(line[record]);
                        if (k >= 1 && record < n && field == 1)
                            want = DrawableValue(average[record]);
                        ASSERT_EQ(chartstest::FloatBits(records[k]), chartstest::FloatBits(want))
                            << "record " << record << " field " << field;
                    }
                }
            }
        }
    }
}

TEST(LineAverage, MacdRecordsAsThePlainLoop) {
    if (!avx2::Supported()) GTEST_SKIP() << "no AVX2 on this processor";
    const float inf = std::numeric_limits<float>::infinity(),
                big = std::numeric_limits<float>::max();
    // The bar is twice the difference of the drawable values: the mark
    // and overflowing differences reach it.
    const std::vector<float> odd = {1.5f,  -0.0f,    big,  -big,  inf,  -inf, std::nanf(""),
                                    0.0f,  3.0f,     big,  7.25f, -2.0f, kNoValue, 1e30f,
                                    0.1f,  -4.0f,    2.5f, 1e-45f, 0.25f, 1.0f, -big,
                                    -1e30f, kNoValue, 0.3f};
    // Long enough for the blocks of records; the odd values at shifting
    // places against each other.
    std::vector<float> dif, dea;
    for (size_t i = 0; i < 300; ++i) {
        dif.push_back(odd[i % odd.size()] * (i % 3 == 0 ? 1.0f : 0.5f));
        dea.push_back(odd[(i * 7 + 3) % odd.size()]);
    }
    for (size_t end : {0, 1, 3, 8, 17, 63, 64, 65, 127, 128, 129, 191, 192, 250, 300}) {
        SCOPED_TRACE(end);
        std::vector<float> records((dif.size() + 1) * kStride, kUntouched);
        avx2::StoreMacdLines(dif.data(), dea.data(), end, records.data() + 1, kStride);
        for (size_t k = 0; k < records.size(); ++k) {
            const size_t record = (k - 1) / kStride, field = (k - 1) % kStride;
            float want = kUntouched;
            if (k >= 1 && record < end && field < 3) {
                const float d = DrawableValue(dif[record]), e = DrawableValue(dea[record]);
                want = field == 0 ? d : field == 1 ? e : DrawableValue(2.0f * (d - e));
            }
            ASSERT_EQ(chartstest::FloatBits(records[k]), chartstest::FloatBits(want))
                << "record " << record << " field " << field;
        }
    }
}

// EMV's terms, each rounded as it is made: as the composed steps' lines,
// over prices and volumes with zero ranges and volumes, huge and
// non-finite values, the "no value" mark and volume ratios on either side
// of 2^32 (where the quick rounding stops being taken unchecked) among
// them.
TEST(LineAverage, EmvTermsAsTheComposedSteps) {
    if (!avx2::Supported()) GTEST_SKIP() << "no AVX2 on this processor";
    for (size_t n : {size_t(0), size_t(1), size_t(2), size_t(9), size_t(64), size_t(203)}) {
        const std::vector<std::vector<float>> lines = Lines(n);
        const std::vector<float>& high = lines[1];
        std::vector<float> low(n), volume(n), MAV(n), MAHL(n);
        for (size_t i = 0; i < n; ++i) {
            low[i] = i % 11 == 3 ? high[i] : lines[0][i] - 0.05f * float(i % 4);
            volume[i] = i % 13 == 7 ? 0.0f : float(1000 + 37 * i);
            MAV[i] = i % 17 == 2 ? kNoValue : volume[(i * 5) % n] * 1.5f;
            MAHL[i] = i % 19 == 4 ? 0.0f : AsText(0.01f * float(1 + i % 9));
        }
        const float ratios[] = {4294967040.0f, 4294967296.0f, -4294967040.0f, -4294967296.0f,
                                2251.7998f,    1e-7f};
        for (size_t k = 0; k < std::size(ratios); ++k) {
            if (k * 29 + 10 >= n) break;
            MAV[k * 29 + 10] = ratios[k];
            volume[k * 29 + 10] = 1.0f;
        }
        std::vector<float> HL(n), HmL(n), E(n);
        avx2::SumAndDifferenceTexts(high.data(), low.data(), n, HL.data(), HmL.data());
        for (size_t i = 0; i < n; ++i) {
            ASSERT_EQ(chartstest::FloatBits(HL[i]), chartstest::FloatBits(AsText(high[i] + low[i])))
                << i;
            ASSERT_EQ(chartstest::FloatBits(HmL[i]), chartstest::FloatBits(AsText(high[i] - low[i])))
                << i;
        }
        avx2::EmvTerms({.HL = HL.data(),
                        .HmL = HmL.data(),
                        .MAV = MAV.data(),
                        .volume = volume.data(),
                        .MAHL = MAHL.data(),
                        .n = n,
                        .E = E.data()});
        for (size_t i = 0; i < n; ++i) {
            const float want = chartstest::EmvTermByTheSteps(HL.data(), HmL.data(), MAV.data(),
                                                             volume.data(), MAHL.data(), i);
            ASSERT_EQ(chartstest::FloatBits(E[i]), chartstest::FloatBits(want)) << "n " << n << " " << i;
        }
    }
}

}  // namespace
