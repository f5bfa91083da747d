// The lockstep smoothing runs in every form the processor runs against
// their lane-by-lane arithmetic, bit for bit: lanes that start storing
// within a block of steps, lane counts that leave a vector half filled,
// step counts off the blocks, and inputs whose results lie near the
// rounding points of their texts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "calc_zb.h"
#include "float_bits.h"
#include "line_kernels.h"

using namespace charts;

namespace {

using SmoothingRun = void (*)(const SmoothingLane*, int, int, int, float, float, float (*)[2]);
using KdjRun = void (*)(const SmoothingLane*, int, int, float, float (*)[2]);

struct LaneForm {
    const char* name;
    bool runs;
    SmoothingRun smoothing;
    KdjRun kdj;
    int kdjGroups;  // the most groups of four its KDJ lanes take
};

std::vector<LaneForm> LaneForms() {
    return {{"avx2", avx2::Supported(), avx2::SmoothingLanes, avx2::KdjLanes, 4},
            {"portable", true, SmoothingLanes, KdjLanes, 3}};
}

constexpr float kRoomValue = -9.5f;

// Lines for `lanes` lanes: each reads its own stretch of one input line and
// writes its own stretch of the output lines, with room around it that
// must stay untouched.
struct LaneSetup {
    std::vector<float> input;
    std::vector<std::vector<float>> outputs;
    std::vector<SmoothingLane> lanes;
    std::vector<std::array<float, 2>> state;
};

LaneSetup MakeLanes(const std::vector<float>& values, int count, int steps, int passes,
                    unsigned seed) {
    LaneSetup s;
    std::mt19937 rng(seed);
    const size_t stride = size_t(steps) + 5;
    s.input.resize(stride * size_t(count) + 8);
    for (size_t i = 0; i < s.input.size(); ++i) s.input[i] = values[(i * 7 + seed) % values.size()];
    s.outputs.assign(size_t(passes), std::vector<float>(s.input.size(), kRoomValue));
    for (int q = 0; q < count; ++q) {
        SmoothingLane l{};
        l.in = s.input.data() + size_t(q) * stride + 1;
        for (int p = 0; p < passes; ++p) l.out[p] = s.outputs[size_t(p)].data() + size_t(q) * stride + 1;
        // The first lane stores from its first step, the others from a step
        // anywhere in the run, on a block edge or not, or never.
        l.writeFrom = q == 0 ? 0 : int(rng() % unsigned(steps + 2));
        s.lanes.push_back(l);
        s.state.push_back({values[(size_t(q) * 13) % values.size()],
                           values[(size_t(q) * 29 + 3) % values.size()]});
    }
    return s;
}

// Values whose smoothed results step through texts near float rounding
// points, among ordinary prices, zeros, huge values and infinities.
std::vector<float> LaneInputs() {
    std::vector<float> v;
    float x = 1234.5f;
    for (int i = 0; i < 400; ++i, x = std::nextafter(x, 1e30f)) v.push_back(x);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> price(5.0f, 50.0f);
    for (int i = 0; i < 400; ++i) v.push_back(price(rng));
    for (float odd : {0.0f, -0.0f, 2251.799813f, 3e9f, -2.3e9f,
                      std::numeric_limits<float>::infinity(), 1e-7f})
        v.push_back(odd);
    return v;
}

TEST(SmoothingLanes, EveryFormAsItsLanesOneByOne) {
    const std::vector<float> values = LaneInputs();
    const float prevWeight = 13.0f, divisor = 15.0f;
    for (const LaneForm& form : LaneForms()) {
        if (!form.runs) continue;
        for (int passes : {1, 2}) {
            for (int groups = 1; groups <= (passes == 1 ? 6 : 3); ++groups) {
                for (int steps : {1, 7, 8, 9, 64, 203}) {
                    SCOPED_TRACE(::testing::Message() << form.name << ", " << passes << " passes, "
                                                      << groups << " groups, " << steps << " steps");
                    const int count = 4 * groups;
                    LaneSetup want = MakeLanes(values, count, steps, passes, unsigned(steps + groups));
                    LaneSetup got = MakeLanes(values, count, steps, passes, unsigned(steps + groups));
                    for (int q = 0; q < count; ++q) {
                        const SmoothingLane& l = want.lanes[size_t(q)];
                        float s[2] = {want.state[size_t(q)][0], want.state[size_t(q)][1]};
                        for (int j = 0; j < steps; ++j) {
                            float f = l.in[j];
                            for (int p = 0; p < passes; ++p) {
                                s[p] = AsText((prevWeight * s[p] + 2.0f * f) / divisor);
                                f = s[p];
                                if (j >= l.writeFrom) l.out[p][j] = s[p];
                            }
                        }
                        want.state[size_t(q)] = {s[0], s[1]};
                    }
                    form.smoothing(got.lanes.data(), groups, passes, steps, prevWeight, divisor,
                                   reinterpret_cast<float (*)[2]>(got.state.data()));
                    for (int q = 0; q < count; ++q)
                        for (int p = 0; p < passes; ++p)
                            ASSERT_EQ(chartstest::FloatBits(got.state[size_t(q)][size_t(p)]),
                                      chartstest::FloatBits(want.state[size_t(q)][size_t(p)]))
                                << "state of lane " << q << " pass " << p;
                    for (int p = 0; p < passes; ++p)
                        for (size_t i = 0; i < want.outputs[size_t(p)].size(); ++i)
                            ASSERT_EQ(chartstest::FloatBits(got.outputs[size_t(p)][i]),
                                      chartstest::FloatBits(want.outputs[size_t(p)][i]))
                                << "pass " << p << " entry " << i;
                }
            }
        }
    }
}

// K and D of KDJ: the same lanes, the stochastic values among them large
// enough for the smoothing to overflow into the mark.
TEST(SmoothingLanes, KdjEveryFormAsItsLanesOneByOne) {
    std::vector<float> values = LaneInputs();
    values.push_back(std::numeric_limits<float>::max());
    values.push_back(-std::numeric_limits<float>::max());
    const float m = 3.0f;
    auto drawable = [](float v) { return std::isfinite(v) ? v : kNoValue; };
    for (const LaneForm& form : LaneForms()) {
        if (!form.runs) continue;
        for (int groups = 1; groups <= form.kdjGroups; ++groups) {
            for (int steps : {1, 7, 8, 9, 64, 203}) {
                SCOPED_TRACE(::testing::Message() << form.name << ", " << groups << " groups, "
                                                  << steps << " steps");
                const int count = 4 * groups;
                LaneSetup want = MakeLanes(values, count, steps, 2, unsigned(steps * 3 + groups));
                LaneSetup got = MakeLanes(values, count, steps, 2, unsigned(steps * 3 + groups));
                for (int q = 0; q < count; ++q) {
                    const SmoothingLane& l = want.lanes[size_t(q)];
                    float k = want.state[size_t(q)][0], d = want.state[size_t(q)][1];
                    for (int j = 0; j < steps; ++j) {
                        const float kNew = (l.in[j] + (m - 1.0f) * k) / m;
                        d = drawable((kNew + (m - 1.0f) * d) / m);
                        k = drawable(kNew);
                        if (j >= l.writeFrom) {
                            l.out[0][j] = k;
                            l.out[1][j] = d;
                        }
                    }
                    want.state[size_t(q)] = {k, d};
                }
                form.kdj(got.lanes.data(), groups, steps, m,
                         reinterpret_cast<float (*)[2]>(got.state.data()));
                for (int q = 0; q < count; ++q)
                    for (int p = 0; p < 2; ++p)
                        ASSERT_EQ(chartstest::FloatBits(got.state[size_t(q)][size_t(p)]),
                                  chartstest::FloatBits(want.state[size_t(q)][size_t(p)]))
                            << "state of lane " << q << " line " << p;
                for (int p = 0; p < 2; ++p)
                    for (size_t i = 0; i < want.outputs[size_t(p)].size(); ++i)
                        ASSERT_EQ(chartstest::FloatBits(got.outputs[size_t(p)][i]),
                                  chartstest::FloatBits(want.outputs[size_t(p)][i]))
                            << "line " << p << " entry " << i;
            }
        }
    }
}

}  // namespace
