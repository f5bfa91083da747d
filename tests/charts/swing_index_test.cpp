// ASI's line in its vector form against the bar-by-bar sum of swing
// indexes, bit for bit: bars on a tick grid (so that the largest of the
// three ranges is often tied and a zero range is common), lengths around
// the blocks of eight, and odd prices.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "calc_zb.h"
#include "float_bits.h"
#include "line_kernels.h"
#include "swing_index.h"

using namespace charts;

namespace {

struct Prices {
    std::vector<float> O, H, L, C;
};

Prices TickBars(size_t n, unsigned seed, float tick) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> step(-2, 2), reach(0, 2);
    Prices p;
    float close = 20.0f;
    for (size_t i = 0; i < n; ++i) {
        const float open = close;
        close = std::max(tick, close + tick * float(step(rng)));
        p.O.push_back(open);
        p.C.push_back(close);
        p.H.push_back(std::max(open, close) + tick * float(reach(rng)));
        p.L.push_back(std::min(open, close) - tick * float(reach(rng)));
    }
    return p;
}

void ExpectAsBarByBar(const Prices& p, float period) {
    const size_t n = p.O.size();
    std::vector<float> want(n), got(n, -1.0f);
    want[0] = 0;
    for (size_t i = 1; i < n; ++i)
        want[i] = AsText(want[i - 1] + SwingIndex(p.O[i - 1], p.L[i - 1], p.C[i - 1], p.O[i],
                                                  p.H[i], p.L[i], p.C[i], period));
    avx2::SwingIndexSums(p.O.data(), p.H.data(), p.L.data(), p.C.data(), n, period, got.data());
    for (size_t i = 0; i < n; ++i) {
        if (std::isnan(want[i]) && std::isnan(got[i])) continue;
        ASSERT_EQ(chartstest::FloatBits(got[i]), chartstest::FloatBits(want[i])) << "bar " << i;
    }
}

TEST(SwingIndexSums, AsTheBarByBarSums) {
    if (!avx2::Supported()) GTEST_SKIP() << "no AVX2 on this processor";
    for (size_t n = 1; n <= 40; ++n) {
        SCOPED_TRACE(n);
        ExpectAsBarByBar(TickBars(n, unsigned(n), 0.01f), 6.0f);
    }
    for (float tick : {0.01f, 0.05f, 0.001f, 1.0f}) {
        for (float period : {1.0f, 6.0f, 26.0f}) {
            SCOPED_TRACE(::testing::Message() << "tick " << tick << " period " << period);
            ExpectAsBarByBar(TickBars(5000, 7, tick), period);
        }
    }
}

// Highs and lows as far from the previous close as each other, give or
// take less than the 0.000001 that decides a tie: the first range that
// ties with the largest picks the formula.
TEST(SwingIndexSums, NearTiesAsTheBarByBarSums) {
    if (!avx2::Supported()) GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 rng(29);
    std::uniform_int_distribution<int> ticks(1, 40), nudge(-3, 3);
    Prices p;
    // Near 1, where floats lie closer together than 0.000001.
    float close = 1.0f;
    for (size_t i = 0; i < 3000; ++i) {
        const float reach = 0.001f * float(ticks(rng));
        const float nudged = reach + 2e-7f * float(nudge(rng));
        const bool highFirst = (rng() & 1) != 0;
        p.O.push_back(close);
        p.H.push_back(close + (highFirst ? reach : nudged));
        p.L.push_back(close - (highFirst ? nudged : reach));
        close = std::max(0.5f, close + 0.001f * float(nudge(rng)));
        p.C.push_back(close);
    }
    ExpectAsBarByBar(p, 6.0f);
}

TEST(SwingIndexSums, OddPricesAsTheBarByBarSums) {
    if (!avx2::Supported()) GTEST_SKIP() << "no AVX2 on this processor";
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Flat bars (every range 0), ranges just either side of the 0.000001
    // that decides a tie, two ranges within it of each other but unequal, huge prices whose sums leave the quick rounding,
    // and values that are not finite.
    const std::vector<std::vector<float>> odd = {
        {5.0f, 5.0f, 5.0f, 5.0f},
        {1.0f, 1.000001f, 0.999999f, 1.0000005f},
        {1.0f, 1.0000002f, 0.9999999f, 1.0f},
        {3e9f, 3.1e9f, 2.9e9f, 3e9f},
        {-0.0f, 0.0f, -0.0f, 0.0f},
        {inf, inf, 1.0f, 2.0f},
        {nan, 2.0f, 1.0f, 1.5f},
    };
    for (size_t k = 0; k < odd.size(); ++k) {
        for (size_t at : {size_t(0), size_t(3), size_t(8), size_t(17), size_t(30)}) {
            SCOPED_TRACE(::testing::Message() << "case " << k << " at " << at);
            Prices p = TickBars(41, 3, 0.01f);
            for (size_t i = at; i < at + 3 && i < 41; ++i) {
                p.O[i] = odd[k][0];
                p.H[i] = odd[k][1];
                p.L[i] = odd[k][2];
                p.C[i] = odd[k][3];
            }
            ExpectAsBarByBar(p, 6.0f);
        }
    }
}

}  // namespace
