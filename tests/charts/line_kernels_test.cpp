// The whole-line kernels in both their forms (512-bit vectors and the
// portable one) against the element-by-element arithmetic they stand for,
// bit for bit: the indicators' values must not depend on the processor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "boll_steps.h"
#include "calc_zb.h"
#include "float_bits.h"
#include "line_kernels.h"

using namespace charts;

namespace {

// The kernels of one form, as plain function pointers.
struct KernelForm {
    const char* name;
    bool runs;
    void (*texts)(const float*, float*, size_t);
    void (*quotients)(const float*, float, float*, size_t);
    void (*roots)(const float*, float, float*, size_t);
    void (*sums)(const float*, size_t, size_t, float*);
    void (*absDeviations)(const float*, const float*, size_t, size_t, size_t, float*);
    void (*squaredDeviations)(const float*, const float*, size_t, size_t, size_t, float*);
    void (*highs)(const float*, size_t, size_t, size_t, float*);
    void (*lows)(const float*, size_t, size_t, size_t, float*);
};

std::vector<KernelForm> KernelForms() {
    return {
        {"wide", wide::Available(), wide::TextsOf, wide::TextsOfQuotients, wide::TextsOfRoots,
         wide::WindowSums, wide::WindowAbsDeviations, wide::WindowSquaredDeviations,
         wide::WindowHighs, wide::WindowLows},
        {"avx2", avx2::Supported(), avx2::TextsOf, avx2::TextsOfQuotients, avx2::TextsOfRoots,
         portable::WindowSums, portable::WindowAbsDeviations, portable::WindowSquaredDeviations,
         portable::WindowHighs, portable::WindowLows},
        {"portable", true, portable::TextsOf, portable::TextsOfQuotients, portable::TextsOfRoots,
         portable::WindowSums, portable::WindowAbsDeviations, portable::WindowSquaredDeviations,
         portable::WindowHighs, portable::WindowLows},
    };
}

// The fused kernels of one form: the 512-bit ones and the AVX2 ones, each
// where the processor runs it.
struct FusedForm {
    const char* name;
    bool runs;
    void (*storeBands)(const float*, const float*, size_t, float*, size_t);
    void (*storePairs)(const float*, const float*, size_t, float*, size_t);
    void (*meansAndSquaredDeviations)(const float*, size_t, size_t, size_t, float*, float*);
    void (*runningSumTexts)(const float*, size_t, size_t, size_t, float*);
    void (*bollBands)(const float*, size_t, size_t, float*, float*, float*, float*, size_t);
};

std::vector<FusedForm> FusedForms() {
    std::vector<FusedForm> all = {
        {"wide", wide::Available(), wide::StoreBands, wide::StorePairs,
         wide::MeansAndSquaredDeviations, wide::RunningSumTexts, wide::BollBands},
        {"avx2", avx2::Supported(), avx2::StoreBands, avx2::StorePairs,
         avx2::MeansAndSquaredDeviations, avx2::RunningSumTexts, avx2::BollBands},
    };
    std::vector<FusedForm> running;
    for (const FusedForm& f : all)
        if (f.runs) running.push_back(f);
    return running;
}

// Values that take every path of the rounding: all magnitudes, runs of
// neighbouring floats whose millionths lie near float rounding points,
// values at and past 2^51 millionths, signed zeros, tiny negatives (which
// read back as -0), infinities, NaN and the "no value" mark, in blocks
// where one odd value sits among ordinary ones.
std::vector<float> RoundingInputs() {
    std::vector<float> v;
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    for (int i = 0; i < 4000; ++i) v.push_back(std::ldexp(mantissa(rng), int(rng() % 80) - 40));
    for (float start : {7.0f, 1234.5f, 0.001f, -96.25f, 3.0e6f}) {
        float x = start;
        for (int i = 0; i < 3000; ++i, x = std::nextafter(x, 1e30f)) v.push_back(x);
    }
    const float odd[] = {0.0f,
                         -0.0f,
                         -1e-7f,
                         4e-7f,
                         2251.799813f,
                         2251.7998f,
                         2.3e9f,
                         -2.3e9f,
                         kNoValue,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
    for (float o : odd) {
        for (int k = 0; k < 7; ++k) v.push_back(12.25f * float(k));
        v.push_back(o);
    }
    v.push_back(1.5f);  // an odd length, so the tails run too
    return v;
}

TEST(LineKernels, RoundingFormsReadBackAsEachValueAlone) {
    const std::vector<float> in = RoundingInputs();
    for (const KernelForm& form : KernelForms()) {
        if (!form.runs) continue;
        SCOPED_TRACE(form.name);
        for (size_t offset : {size_t(0), size_t(5)}) {
            const size_t n = in.size() - offset;
            const float* x = in.data() + offset;
            std::vector<float> out(n), same(x, x + n);
            form.texts(x, out.data(), n);
            form.texts(same.data(), same.data(), n);
            for (size_t i = 0; i < n; ++i) {
                ASSERT_EQ(chartstest::FloatBits(out[i]), chartstest::FloatBits(AsText(x[i])))
                    << x[i];
                ASSERT_EQ(chartstest::FloatBits(same[i]), chartstest::FloatBits(out[i])) << x[i];
            }
            for (float divisor : {3.0f, 7.0f, 20.0f, 0.5f, 0.0f}) {
                form.quotients(x, divisor, out.data(), n);
                for (size_t i = 0; i < n; ++i)
                    ASSERT_EQ(chartstest::FloatBits(out[i]),
                              chartstest::FloatBits(AsText(x[i] / divisor)))
                        << x[i] << " / " << divisor;
                same.assign(x, x + n);
                form.roots(same.data(), divisor, same.data(), n);
                for (size_t i = 0; i < n; ++i)
                    ASSERT_EQ(chartstest::FloatBits(same[i]),
                              chartstest::FloatBits(AsText(std::sqrt(x[i] / divisor))))
                        << x[i] << " / " << divisor;
            }
        }
    }
}

// The one-value rounding of the AVX2 path's chains: every value as AsText
// reads it back.
TEST(LineKernels, OneValueRoundingAsAsText) {
    if (!avx2::Supported()) GTEST_SKIP() << "no AVX2 on this processor";
    for (float v : RoundingInputs())
        ASSERT_EQ(chartstest::FloatBits(avx2::TextOfOne(v)), chartstest::FloatBits(AsText(v)))
            << v;
}

// RSI's split of the changes into rises and falls, against the bar-by-bar
// split on the change in whole thousandths: ticks a little under and over
// 0.01 either way at several price levels, changes too large for whole
// thousandths, signed zeros, infinities and NaN.
TEST(LineKernels, ChangesSplitAsBarByBar) {
    if (!avx2::Supported()) GTEST_SKIP() << "no AVX2 on this processor";
    std::vector<float> C;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> tick(-3, 3);
    for (float level : {0.35f, 3.45f, 48.6f, 1688.0f}) {
        float c = level;
        for (int i = 0; i < 61; ++i) C.push_back(c = c + 0.005f * float(tick(rng)));
    }
    const float inf = std::numeric_limits<float>::infinity();
    for (float odd : {3e12f, -3e12f, 0.0f, -0.0f, inf, 5.0f, -inf, std::nanf(""), 1.0f, 1.01f,
                      1.0f, 0.99f, 1.0f, 1.009f})
        C.push_back(odd);
    const size_t n = C.size();
    std::vector<float> rises[2], falls[2];
    for (int k = 0; k < 2; ++k) {
        rises[k].assign(n, -7.0f);
        falls[k].assign(n, -7.0f);
    }
    float* r[2] = {rises[0].data(), rises[1].data()};
    float* f[2] = {falls[0].data(), falls[1].data()};
    const size_t done = avx2::SplitChanges(C.data(), n, r, f, 2);
    ASSERT_GT(done, n - 8);
    for (size_t i = 0; i < n; ++i) {
        float wantRise = -7.0f, wantFall = -7.0f;
        if (i >= 1 && i < done) {
            const float d = C[i] - C[i - 1];
            const double scaled = double(d) * 1000.0;
            const double whole = ((scaled + 6755399441055744.0) - 6755399441055744.0) / 1000.0;
            const double change = std::fabs(scaled) < 2251799813685248.0 ? whole : double(d);
            const bool intoRise = change >= 0.01 || std::fabs(change) < 0.01;
            wantRise = intoRise ? d : 0.0f;
            wantFall = intoRise ? 0.0f : -d;
        }
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(chartstest::FloatBits(rises[k][i]), chartstest::FloatBits(wantRise))
                << "rise " << i << " copy " << k;
            ASSERT_EQ(chartstest::FloatBits(falls[k][i]), chartstest::FloatBits(wantFall))
                << "fall " << i << " copy " << k;
        }
    }
}

// KDJ's raw stochastic values against the bar-by-bar choices: windows
// not yet full (the mark), flat windows and bar ranges either side of
// their thresholds, zero divisors, overflowing quotients and NaN.
TEST(LineKernels, StochasticValuesAsBarByBar) {
    if (!avx2::Supported()) GTEST_SKIP() << "no AVX2 on this processor";
    const float nan = std::nanf(""), big = std::numeric_limits<float>::max();
    const float flat = 0.00001f, narrow = 0.0001f;
    struct Bar {
        float hh, ll, h, l, c;
    };
    std::vector<Bar> bars = {
        {kNoValue, kNoValue, 10.5f, 9.5f, 10.0f},  {kNoValue, 9.0f, 10.5f, 10.5f, 10.0f},
        {11.0f, kNoValue, 10.0f + narrow, 10.0f, 10.0f},
        {kNoValue, kNoValue, narrow, 0.0f, 1.0f},  {kNoValue, kNoValue, std::nextafter(narrow, 1.0f), 0.0f, 1.0f},
        {11.0f, 9.0f, 10.5f, 9.5f, 10.0f},         {10.0f, 10.0f, 10.5f, 9.5f, 10.0f},
        {flat, 0.0f, 1.0f, 0.0f, 0.5f},            {std::nextafter(flat, 0.0f), 0.0f, 1.0f, 0.0f, 0.5f},
        {std::nextafter(flat, 1.0f), 0.0f, 1.0f, 0.0f, 0.5f},
        {big, -big, 1.0f, 0.0f, 0.5f},             {1e-30f, -1e-30f, 1.0f, 0.0f, big},
        {nan, 9.0f, 10.5f, 9.5f, 10.0f},           {11.0f, nan, 10.5f, 9.5f, 10.0f},
        {11.0f, 9.0f, 10.5f, 9.5f, nan},           {kNoValue, kNoValue, nan, 9.5f, 10.0f},
        {11.0f, 9.0f, 10.5f, 9.5f, -0.0f},         {-0.0f, 0.0f, 0.0f, -0.0f, 0.0f},
    };
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> price(5.0f, 6.0f);
    for (int i = 0; i < 40; ++i) {
        const float a = price(rng), b = price(rng);
        bars.push_back({std::max(a, b), std::min(a, b), a, std::min(a, b), price(rng)});
    }
    std::vector<float> HH, LL, H, L, C;
    for (const Bar& b : bars) {
        HH.push_back(b.hh);
        LL.push_back(b.ll);
        H.push_back(b.h);
        L.push_back(b.l);
        C.push_back(b.c);
    }
    auto ratio = [big](float num, float den) {
        const float q = num / den;
        return den != 0.0f && std::fabs(q) <= big ? q : 0.0f;
    };
    const size_t n = bars.size();
    std::vector<float> got(n, -7.0f);
    const size_t done = avx2::StochasticValues(HH.data(), LL.data(), H.data(), L.data(), C.data(),
                                               n, got.data());
    ASSERT_GT(done, n - 8);
    for (size_t i = 0; i < n; ++i) {
        float want = -7.0f;
        if (i < done) {
            if (HH[i] < kNoValue && LL[i] < kNoValue) {
                want = double(std::fabs(HH[i] - LL[i])) < 0.00001
                           ? 50.0f
                           : ratio((C[i] - LL[i]) * 100.0f, HH[i] - LL[i]);
            } else {
                const float range = H[i] - L[i];
                want = double(range) > 0.0001 ? ratio((C[i] - L[i]) * 100.0f, range) : 0.0f;
            }
            if (!std::isfinite(want)) want = kNoValue;
        }
        ASSERT_EQ(chartstest::FloatBits(got[i]), chartstest::FloatBits(want)) << "bar " << i;
    }
}

// CR's moves from the bar before's midpoint against the bar-by-bar form:
// moves either way, none, NaN and infinite prices, and midpoints whose
// texts lie off the quick rounding's path.
TEST(LineKernels, MidpointMovesAsBarByBar) {
    if (!avx2::Supported()) GTEST_SKIP() << "no AVX2 on this processor";
    std::vector<float> H, L;
    std::mt19937 rng(12);
    std::uniform_int_distribution<int> tick(-4, 4);
    float mid = 20.0f;
    for (int i = 0; i < 90; ++i) {
        mid += 0.01f * float(tick(rng));
        H.push_back(mid + 0.01f * float(tick(rng) + 4));
        L.push_back(mid - 0.01f * float(tick(rng) + 4));
    }
    float x = 2251.799813f;
    for (int i = 0; i < 40; ++i, x = std::nextafter(x, 1e30f)) {
        H.push_back(x);
        L.push_back(x);
    }
    // Prices off any grid below 2, whose sums have digits past the sixth.
    std::uniform_real_distribution<float> price(0.1f, 2.0f);
    for (int i = 0; i < 40; ++i) {
        const float a = price(rng), b = price(rng);
        H.push_back(std::max(a, b));
        L.push_back(std::min(a, b));
    }
    const float inf = std::numeric_limits<float>::infinity();
    for (float odd : {std::nanf(""), inf, -inf, 0.0f, -0.0f, 3e9f, 1e-7f}) {
        H.push_back(odd);
        L.push_back(1.0f);
        H.push_back(2.0f);
        L.push_back(odd);
    }
    const size_t n = H.size();
    std::vector<float> up(n, -7.0f), down(n, -7.0f);
    const size_t done = avx2::MidpointMoves(H.data(), L.data(), n, up.data(), down.data());
    ASSERT_GT(done, n - 8);
    for (size_t i = 0; i < n; ++i) {
        float wantUp = -7.0f, wantDown = -7.0f;
        if (i >= 1 && i < done) {
            const float m = AsText(H[i - 1] + L[i - 1]) * 0.5f;
            const float u = H[i] - m, d = m - L[i];
            wantUp = AsText(u > 0 ? u : 0.0f);
            wantDown = AsText(d > 0 ? d : 0.0f);
        }
        ASSERT_EQ(chartstest::FloatBits(up[i]), chartstest::FloatBits(wantUp)) << "up " << i;
        ASSERT_EQ(chartstest::FloatBits(down[i]), chartstest::FloatBits(wantDown)) << "down " << i;
    }
}

// DMI's true range and movements against the bar-by-bar form: ties among
// the three ranges, moves either way and none, prices off any grid below
// 2, NaN and infinities.
TEST(LineKernels, DirectionalMovesAsBarByBar) {
    if (!avx2::Supported()) GTEST_SKIP() << "no AVX2 on this processor";
    std::vector<float> H, L, C;
    std::mt19937 rng(14);
    std::uniform_int_distribution<int> tick(-3, 3);
    float c = 20.0f;
    for (int i = 0; i < 80; ++i) {
        c += 0.01f * float(tick(rng));
        C.push_back(c);
        H.push_back(c + 0.01f * float(tick(rng) + 3));
        L.push_back(c - 0.01f * float(tick(rng) + 3));
    }
    std::uniform_real_distribution<float> price(0.1f, 2.0f);
    for (int i = 0; i < 40; ++i) {
        const float a = price(rng), b = price(rng);
        H.push_back(std::max(a, b));
        L.push_back(std::min(a, b));
        C.push_back(price(rng));
    }
    const float inf = std::numeric_limits<float>::infinity();
    for (float odd : {std::nanf(""), inf, -inf, 0.0f, -0.0f, 3e9f}) {
        H.push_back(odd);
        L.push_back(1.0f);
        C.push_back(1.5f);
        H.push_back(2.0f);
        L.push_back(odd);
        C.push_back(odd);
    }
    const size_t n = H.size();
    std::vector<float> tr(n, -7.0f), plus(n, -7.0f), minus(n, -7.0f);
    const size_t done = avx2::DirectionalMoves(H.data(), L.data(), C.data(), n, tr.data(),
                                               plus.data(), minus.data());
    ASSERT_GT(done, n - 8);
    for (size_t i = 0; i < n; ++i) {
        float wantTR = -7.0f, wantPlus = -7.0f, wantMinus = -7.0f;
        if (i >= 1 && i < done) {
            float range = H[i] - L[i];
            const float up = std::fabs(H[i] - C[i - 1]), down = std::fabs(C[i - 1] - L[i]);
            range = range < up ? up : range;
            wantTR = AsText(range < down ? down : range);
            const float hd = AsText(H[i] - H[i - 1]), ld = AsText(L[i - 1] - L[i]);
            wantPlus = hd > 0 && hd > ld ? hd : 0.0f;
            wantMinus = ld > 0 && ld > hd ? ld : 0.0f;
        }
        ASSERT_EQ(chartstest::FloatBits(tr[i]), chartstest::FloatBits(wantTR)) << "TR " << i;
        ASSERT_EQ(chartstest::FloatBits(plus[i]), chartstest::FloatBits(wantPlus)) << "+DM " << i;
        ASSERT_EQ(chartstest::FloatBits(minus[i]), chartstest::FloatBits(wantMinus)) << "-DM " << i;
    }
}

TEST(LineKernels, WindowFormsFoldEachWindowInItsOrder) {
    // Prices of very different sizes, so that the order of the additions
    // shows in the sums; ties and signed zeros for the extremes.
    std::mt19937 rng(23);
    std::uniform_int_distribution<int> pick(-3, 3);
    std::vector<float> x(1000 + 37);
    for (float& v : x) {
        const int k = pick(rng);
        v = k == 0 ? (rng() % 2 ? -0.0f : 0.0f) : std::ldexp(float(k) * 1.1f, int(rng() % 40) - 20);
    }
    std::vector<float> mean(x.size());
    for (float& m : mean) m = float(pick(rng)) * 0.37f;
    for (const KernelForm& form : KernelForms()) {
        if (!form.runs) continue;
        for (size_t N : {1, 2, 5, 16, 17, 64, 130}) {
            SCOPED_TRACE(::testing::Message() << form.name << " window " << N);
            for (size_t count : {size_t(0), size_t(15), size_t(70), x.size() - N + 1}) {
                std::vector<float> out(count, 42.0f);
                form.sums(x.data(), count, N, out.data());
                for (size_t i = 0; i < count; ++i) {
                    float want = 0;
                    for (size_t j = 0; j < N; ++j) want += x[i + j];
                    ASSERT_EQ(chartstest::FloatBits(out[i]), chartstest::FloatBits(want)) << i;
                }
            }
            const size_t first = N - 1 + 3, end = x.size() - 2;
            std::vector<float> abs(end - first), squared(end - first);
            form.absDeviations(x.data(), mean.data(), first, end, N, abs.data());
            form.squaredDeviations(x.data(), mean.data(), first, end, N, squared.data());
            std::vector<float> highs(x.size(), 42.0f), lows(x.size(), 42.0f);
            form.highs(x.data(), first, end, N, highs.data());
            form.lows(x.data(), first, end, N, lows.data());
            for (size_t i = first; i < end; ++i) {
                float a = 0, s = 0;
                for (size_t k = 0; k < N; ++k) {
                    const float d = x[i - k] - mean[i];
                    a += std::fabs(d);
                    s += d * d;
                }
                ASSERT_EQ(chartstest::FloatBits(abs[i - first]), chartstest::FloatBits(a)) << i;
                ASSERT_EQ(chartstest::FloatBits(squared[i - first]), chartstest::FloatBits(s)) << i;
                float high = x[i - N + 1], low = high;
                for (size_t j = i - N + 2; j <= i; ++j) {
                    high = high > x[j] ? high : x[j];
                    low = low < x[j] ? low : x[j];
                }
                ASSERT_EQ(chartstest::FloatBits(highs[i]), chartstest::FloatBits(high)) << i;
                ASSERT_EQ(chartstest::FloatBits(lows[i]), chartstest::FloatBits(low)) << i;
            }
            EXPECT_EQ(highs[first - 1], 42.0f);
            EXPECT_EQ(lows[end], 42.0f);
        }
    }
}

// The moving average's windows summed and rounded in one pass on the AVX2
// path: as the sums and then their quotients' texts, for every count
// around the pass's blocks of 32 windows and window lengths short and
// long, with sums off the rounding's quick path (huge, infinite, NaN), and
// runs of neighbouring floats either side of 16 and -16 (from there on
// floats are their own texts, below not all are).
TEST(LineKernels, WindowAverageTextsAsSumsThenTexts) {
    if (!avx2::Supported()) GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 rng(29);
    std::uniform_real_distribution<float> value(-20.0f, 80.0f);
    std::vector<float> w(160);
    for (float& v : w) v = value(rng);
    std::vector<float> odd = w;
    odd[40] = 3e9f;
    odd[75] = std::numeric_limits<float>::infinity();
    odd[110] = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> around16;
    for (float edge : {16.0f, -16.0f}) {
        float below = edge, above = edge;
        for (int i = 0; i < 100; ++i) {
            around16.push_back(below = std::nextafter(below, 0.0f));
            around16.push_back(above);
            above = std::nextafter(above, 2.0f * edge);
        }
    }
    for (const std::vector<float>* line : {&w, &odd, &around16}) {
        for (size_t N : {size_t(1), size_t(2), size_t(9), size_t(30), size_t(64)}) {
            for (size_t count = 0; count + N - 1 <= line->size(); count += 1 + count % 6) {
                SCOPED_TRACE(::testing::Message() << "N " << N << " count " << count);
                std::vector<float> sums(count), want(count, -1.0f), got(count + 1, -1.0f);
                portable::WindowSums(line->data(), count, N, sums.data());
                for (size_t i = 0; i < count; ++i) want[i] = AsText(sums[i] / float(N));
                avx2::WindowAverageTexts(line->data(), count, N, got.data());
                for (size_t i = 0; i < count; ++i)
                    ASSERT_EQ(chartstest::FloatBits(got[i]), chartstest::FloatBits(want[i])) << i;
                ASSERT_EQ(got[count], -1.0f) << "written past the windows";
            }
        }
    }
}

// The average's entries on the AVX2 path: the "no value" mark as +0, every
// other value (-0 and NaN among them) as it is, at every tail length.
TEST(LineKernels, MarksAsZeroLeavesAllElse) {
    if (!avx2::Supported()) GTEST_SKIP() << "no AVX2 on this processor";
    const std::vector<float> values = {kNoValue,
                                       1.5f,
                                       -0.0f,
                                       std::nanf(""),
                                       kNoValue,
                                       7654320.5f,
                                       -kNoValue,
                                       0.0f,
                                       kNoValue,
                                       3.0f,
                                       kNoValue,
                                       1e30f,
                                       std::numeric_limits<float>::infinity(),
                                       kNoValue,
                                       2.0f,
                                       -1.0f,
                                       kNoValue,
                                       9.0f,
                                       0.25f};
    for (size_t n = 0; n <= values.size(); ++n) {
        std::vector<float> got(n + 1, -5.0f);
        avx2::MarksAsZero(values.data(), got.data(), n);
        for (size_t i = 0; i < n; ++i) {
            const float want = values[i] == kNoValue ? 0.0f : values[i];
            ASSERT_EQ(chartstest::FloatBits(got[i]), chartstest::FloatBits(want)) << n << " " << i;
        }
        ASSERT_EQ(got[n], -5.0f) << n;
    }
}

// The record stores: each record's values as the plain Drawable forms give
// them, with infinities, NaN and overflowing sums turned into the mark, the
// float after them and the records past the end untouched, at every tail
// length.
TEST(LineKernels, RecordStoresWriteOnlyTheirLines) {
    const std::vector<FusedForm> forms = FusedForms();
    if (forms.empty()) GTEST_SKIP() << "no vector forms on this processor";
    for (const FusedForm& form : forms) {
        SCOPED_TRACE(form.name);
        const float inf = std::numeric_limits<float>::infinity(),
                    big = std::numeric_limits<float>::max();
        const std::vector<float> mids = {1.5f,   -0.0f, big, -big,  inf,   -inf, std::nanf(""),
                                         1e-40f, 3.0f,  big, 7.25f, -2.0f, 0.0f, 1e30f};
        const std::vector<float> devs = {0.25f, 1.0f, big,  0.0f,          1.0f, 2.0f,   1.0f,
                                         -inf,  big,  -big, std::nanf(""), 0.5f, 1e-45f, 1e30f};
        auto drawable = [](float v) { return std::isfinite(v) ? v : kNoValue; };
        constexpr size_t kStride = 6;
        for (size_t end = 0; end <= mids.size(); ++end) {
            SCOPED_TRACE(end);
            std::vector<float> bands((mids.size() + 1) * kStride, -9.0f), pairs = bands;
            form.storeBands(mids.data(), devs.data(), end, bands.data() + 1, kStride);
            form.storePairs(mids.data(), devs.data(), end, pairs.data() + 1, kStride);
            for (size_t i = 0; i < bands.size(); ++i) {
                const size_t record = (i - 1) / kStride, field = (i - 1) % kStride;
                float band = -9.0f, pair = -9.0f;
                if (i >= 1 && record < end) {
                    const float m = mids[record], d = devs[record];
                    if (field == 0) band = pair = drawable(m);
                    if (field == 1) band = drawable(m + 2.0f * d), pair = drawable(d);
                    if (field == 2) band = drawable(m - 2.0f * d);
                }
                ASSERT_EQ(chartstest::FloatBits(bands[i]), chartstest::FloatBits(band))
                    << "bands at " << i;
                ASSERT_EQ(chartstest::FloatBits(pairs[i]), chartstest::FloatBits(pair))
                    << "pairs at " << i;
            }
        }
    }
}

// Three and four lines into records: each record's values as Drawable
// gives them, the floats after them and the records past the end
// untouched, at every tail length.
TEST(LineKernels, ThreeAndFourLineStoresWriteOnlyTheirLines) {
    if (!avx2::Supported()) GTEST_SKIP() << "no AVX2 on this processor";
    const float inf = std::numeric_limits<float>::infinity(),
                big = std::numeric_limits<float>::max();
    const std::vector<float> values = {1.5f, -0.0f, big,   -big, inf,  -inf,  std::nanf(""),
                                       1e-40f, 3.0f, 7.25f, -2.0f, 0.0f, 1e30f, kNoValue};
    std::vector<std::vector<float>> lines(4);
    for (size_t k = 0; k < 4; ++k)
        for (size_t i = 0; i < values.size(); ++i)
            lines[k].push_back(values[(i * (k + 3) + k) % values.size()]);
    const float* sources[4] = {lines[0].data(), lines[1].data(), lines[2].data(),
                               lines[3].data()};
    auto drawable = [](float v) { return std::isfinite(v) ? v : kNoValue; };
    constexpr size_t kStride = 6;
    for (int count : {3, 4}) {
        for (size_t end = 0; end <= values.size(); ++end) {
            SCOPED_TRACE(::testing::Message() << count << " lines, " << end << " records");
            std::vector<float> records((values.size() + 1) * kStride, -9.0f);
            avx2::StoreLines(sources, count, end, records.data() + 1, kStride);
            for (size_t i = 0; i < records.size(); ++i) {
                const size_t record = (i - 1) / kStride, field = (i - 1) % kStride;
                float want = -9.0f;
                if (i >= 1 && record < end && field < size_t(count))
                    want = drawable(lines[field][record]);
                ASSERT_EQ(chartstest::FloatBits(records[i]), chartstest::FloatBits(want))
                    << "at " << i;
            }
        }
    }
}

// The moving mean with its squared deviations, the mean's chain and the
// windows' sums interleaved: both as the plain loops give them, for every
// window length, start and tail, values of mixed magnitudes included.
TEST(LineKernels, MeanAndDeviationsAsThePlainLoops) {
    const std::vector<FusedForm> forms = FusedForms();
    if (forms.empty()) GTEST_SKIP() << "no vector forms on this processor";
    for (const FusedForm& form : forms) {
        SCOPED_TRACE(form.name);
        std::mt19937 rng(19);
        std::uniform_real_distribution<float> value(-50.0f, 50.0f);
        std::vector<float> x(300);
        for (float& v : x) v = value(rng);
        x[100] = 3e7f;
        x[101] = -1e-3f;
        for (size_t N : {size_t(1), size_t(2), size_t(20), size_t(33)}) {
            for (size_t st : {size_t(0), size_t(5)}) {
                for (size_t end = st + N; end <= x.size(); end += 1 + end % 7) {
                    SCOPED_TRACE(::testing::Message() << N << " " << st << " " << end);
                    const float fN = float(N);
                    std::vector<float> means(end, -1.0f), sums(end - (st + N - 1), -1.0f);
                    std::vector<float> wantMeans(end, -1.0f), wantSums(sums.size());
                    float m = 0;
                    for (size_t j = st; j < st + N; ++j) m = m + x[j] / fN;
                    wantMeans[st + N - 1] = m;
                    for (size_t i = st + N; i < end; ++i)
                        wantMeans[i] = m = m + (x[i] - x[i - N]) / fN;
                    for (size_t i = st + N - 1; i < end; ++i) {
                        float sum = 0;
                        for (size_t k = 0; k < N; ++k) {
                            const float d = x[i - k] - wantMeans[i];
                            sum = sum + d * d;
                        }
                        wantSums[i - (st + N - 1)] = sum;
                    }
                    form.meansAndSquaredDeviations(x.data(), st, end, N, means.data(), sums.data());
                    for (size_t i = st + N - 1; i < end; ++i)
                        ASSERT_EQ(chartstest::FloatBits(means[i]),
                                  chartstest::FloatBits(wantMeans[i]))
                            << i;
                    for (size_t i = 0; i < sums.size(); ++i)
                        ASSERT_EQ(chartstest::FloatBits(sums[i]),
                                  chartstest::FloatBits(wantSums[i]))
                            << i;
                }
            }
        }
    }
}

// The running sum with its texts taken a block behind: as the plain loop and
// the rounding of each sum give them, for whole and moving windows, every
// start and tail, with sums beyond 2^51 millionths and infinities that leave
// the rounding's quick path.
TEST(LineKernels, RunningSumTextsAsThePlainLoop) {
    const std::vector<FusedForm> forms = FusedForms();
    if (forms.empty()) GTEST_SKIP() << "no vector forms on this processor";
    for (const FusedForm& form : forms) {
        SCOPED_TRACE(form.name);
        std::mt19937 rng(23);
        std::uniform_int_distribution<int> volume(-900000, 900000);
        std::vector<float> x(260);
        for (float& v : x) v = float(volume(rng)) * 0.37f;
        x[70] = 3e9f;
        x[71] = 1e38f;
        x[72] = 1e38f;
        x[73] = 1e38f;
        x[200] = std::numeric_limits<float>::quiet_NaN();
        for (size_t w : {size_t(1), size_t(7), size_t(30), x.size()}) {
            for (size_t st : {size_t(0), size_t(3)}) {
                for (size_t end = st; end <= x.size(); end += 1 + end % 5) {
                    SCOPED_TRACE(::testing::Message() << w << " " << st << " " << end);
                    std::vector<float> want(end, -1.0f), got(end, -1.0f);
                    float r = 0;
                    for (size_t j = st; j < end; ++j) {
                        r = j - st < w ? r + x[j] : r + (x[j] - x[j - w]);
                        want[j] = AsText(r);
                    }
                    form.runningSumTexts(x.data(), st, end, w, got.data());
                    for (size_t j = 0; j < end; ++j)
                        ASSERT_EQ(chartstest::FloatBits(got[j]), chartstest::FloatBits(want[j]))
                            << j;
                }
            }
        }
        // Sums stepping through consecutive floats, some of which lie near a
        // rounding point of their texts (off the quick path).
        for (float start : {7.0f, 1234.5f, 3.0e6f}) {
            SCOPED_TRACE(start);
            std::vector<float> steps(3000, std::nextafter(start, 1e30f) - start);
            steps[0] = start;
            std::vector<float> want(steps.size()), got(steps.size());
            float r = 0;
            for (size_t j = 0; j < steps.size(); ++j) want[j] = AsText(r = r + steps[j]);
            form.runningSumTexts(steps.data(), 0, steps.size(), steps.size(), got.data());
            for (size_t j = 0; j < steps.size(); ++j)
                ASSERT_EQ(chartstest::FloatBits(got[j]), chartstest::FloatBits(want[j])) << j;
        }
    }
}

// BOLL's bands in one pass against the plain element-by-element arithmetic
// of the average, the deviation and the band stores, over series lengths
// around the pass's blocks of sixteen bars.

// Runs the pass into records of kStride floats whose bands start at the
// second float, then checks every float: the bands as the steps give
// them, everything else as it was.
void ExpectBollAsComposed(const FusedForm& form, const std::vector<float>& x, size_t N);

// The same for every form the processor runs.
void ExpectBollAsComposed(const std::vector<float>& x, size_t N) {
    for (const FusedForm& form : FusedForms()) {
        SCOPED_TRACE(form.name);
        ExpectBollAsComposed(form, x, N);
    }
}

void ExpectBollAsComposed(const FusedForm& form, const std::vector<float>& x, size_t N) {
    constexpr size_t kStride = 5;
    constexpr float kUntouched = -9.0f;
    const size_t n = x.size();
    std::vector<float> records((n + 1) * kStride, kUntouched), entries(n, 42.0f), d(n, 42.0f),
        means(n, 42.0f);
    form.bollBands(x.data(), n, N, entries.data(), d.data(), means.data(), records.data() + 1,
                   kStride);
    const chartstest::BollStepBands want = chartstest::BollBandsByTheSteps(x, N);
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t record = (i - 1) / kStride, field = (i - 1) % kStride;
        float expected = kUntouched;
        if (i >= 1 && record < n && field < 3) {
            expected = field == 0   ? want.mid[record]
                       : field == 1 ? want.up[record]
                                    : want.low[record];
        }
        ASSERT_EQ(chartstest::FloatBits(records[i]), chartstest::FloatBits(expected))
            << "record " << record << " field " << field << " close " << x[std::min(record, n - 1)];
    }
}

// A random walk of prices around `start` in steps of `tick`.
std::vector<float> BollTestWalk(size_t n, unsigned seed, float start, float tick) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> step(-3, 3);
    std::vector<float> x(n);
    float c = start;
    for (float& v : x) v = c = std::max(tick, c + tick * float(step(rng)));
    return x;
}

bool BollTestSkip() { return FusedForms().empty(); }

TEST(BollBands, AsTheComposedStepsAroundTheBlocks) {
    if (BollTestSkip()) GTEST_SKIP() << "no vector forms on this processor";
    // Every length through four blocks and a bit and some beyond, each
    // period that fits among 1, 2, 15 to 17 (a window of a block, give or
    // take one), 20 and the whole series.
    std::vector<size_t> lengths;
    for (size_t n = 1; n <= 70; ++n) lengths.push_back(n);
    // Rounds of 32 windows with the chain well ahead, and their tails.
    for (size_t n : {97, 128, 129, 150, 161}) lengths.push_back(n);
    for (size_t n : lengths) {
        const std::vector<float> x = BollTestWalk(n, unsigned(n), 20.0f, 0.05f);
        for (size_t N : {size_t(1), size_t(2), size_t(15), size_t(16), size_t(17), size_t(20), n}) {
            if (N > n) continue;
            SCOPED_TRACE(::testing::Message() << "n " << n << " N " << N);
            ExpectBollAsComposed(x, N);
        }
    }
    const std::vector<float> x = BollTestWalk(5000, 5, 20.0f, 0.05f);
    for (size_t N : {size_t(1), size_t(2), size_t(20), size_t(63), size_t(5000)}) {
        SCOPED_TRACE(::testing::Message() << "5000 bars, N " << N);
        ExpectBollAsComposed(x, N);
    }
}

TEST(BollBands, OddClosesAsTheComposedSteps) {
    if (BollTestSkip()) GTEST_SKIP() << "no vector forms on this processor";
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float big = std::numeric_limits<float>::max();
    const float tiny = std::numeric_limits<float>::denorm_min();
    struct Case {
        const char* name;
        std::vector<float> odd;  // placed among ordinary closes
    };
    const std::vector<Case> cases = {
        {"the mark", {kNoValue, kNoValue}},
        {"signed zeros", {0.0f, -0.0f, -0.0f, -0.0f, 0.0f}},
        {"an infinity", {inf}},
        {"a NaN", {nan}},
        {"sums that overflow", {big, big, -big}},
        {"tiny values", {tiny, -tiny, 1e-30f, 1e-7f, -4e-7f}},
        {"huge values", {3e9f, 2.3e12f, -2.3e12f, 1e20f}},
    };
    for (const Case& c : cases) {
        for (size_t at : {size_t(0), size_t(9), size_t(40), size_t(77), size_t(150), size_t(201)}) {
            std::vector<float> x = BollTestWalk(300, 3, 12.0f, 0.01f);
            for (size_t k = 0; k < c.odd.size(); ++k) x[at + k] = c.odd[k];
            // The pass expects a first close that is not the mark.
            if (x[0] == kNoValue) continue;
            for (size_t N : {size_t(1), size_t(3), size_t(20)}) {
                SCOPED_TRACE(::testing::Message() << c.name << " at " << at << " N " << N);
                ExpectBollAsComposed(x, N);
            }
        }
    }
    // Whole series of one kind: every window alike.
    for (float v : {0.0f, -0.0f, 7.0f, 1e-40f, 2e6f}) {
        SCOPED_TRACE(v);
        ExpectBollAsComposed(std::vector<float>(53, v), 20);
    }
}

TEST(BollBands, ClosesNearTextRoundingPointsAsTheComposedSteps) {
    if (BollTestSkip()) GTEST_SKIP() << "no vector forms on this processor";
    // Runs of neighbouring floats: their averages and deviations step
    // through values whose millionths lie near a float rounding point,
    // which the quick rounding leaves to the exact one.
    for (float start : {7.0f, 1234.5f, 2251.799813f, 3.0e6f, 0.001f}) {
        std::vector<float> x(300);
        float v = start;
        for (float& e : x) e = v = std::nextafter(v, 1e30f);
        for (size_t N : {size_t(1), size_t(2), size_t(20)}) {
            SCOPED_TRACE(::testing::Message() << start << " N " << N);
            ExpectBollAsComposed(x, N);
        }
    }
    // Averages that land on texts ending in 5 in the seventh decimal.
    std::vector<float> halves(90);
    for (size_t i = 0; i < halves.size(); ++i) halves[i] = float(i % 7) * 0.0000005f + 1.0f;
    ExpectBollAsComposed(halves, 2);
    ExpectBollAsComposed(halves, 1);
}

TEST(BollBands, TextsOfEveryMagnitudeAsTheComposedSteps) {
    if (BollTestSkip()) GTEST_SKIP() << "no vector forms on this processor";
    // Closes of both signs in every binade up to 2^28, past the largest
    // the quick rounding takes alone (2^22), every other one small, so that
    // no block of averages is of values that are their own texts; with the
    // period 1 the averages are the closes themselves. Then closes just
    // inside and just outside that bound.
    std::mt19937 rng(29);
    std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
    std::vector<float> x;
    for (int binade = -30; binade < 28; ++binade) {
        for (int k = 0; k < 24; ++k) {
            x.push_back(std::ldexp(mantissa(rng), binade) * (k % 4 == 1 ? -1.0f : 1.0f));
            x.push_back(1.25f + 0.0625f * float(k % 5));
        }
    }
    for (size_t N : {size_t(1), size_t(2), size_t(7)}) {
        SCOPED_TRACE(::testing::Message() << "every binade, N " << N);
        ExpectBollAsComposed(x, N);
    }
    const float bound = 0x1p22f;
    for (float edge : {std::nextafter(bound, 0.0f), bound, -std::nextafter(bound, 0.0f), -bound}) {
        std::vector<float> y = BollTestWalk(120, 7, 3.0f, 0.01f);
        y[61] = edge;
        SCOPED_TRACE(edge);
        ExpectBollAsComposed(y, 1);
        ExpectBollAsComposed(y, 20);
    }
}

}  // namespace
