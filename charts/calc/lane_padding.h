// The lockstep lane kernels of eight lanes to a vector take groups of four
// lanes (as the portable ones do) made groups of eight.
#pragma once

#include <algorithm>

#include "line_kernels.h"

namespace charts {

// Groups of four lanes made groups of eight, an odd one filled with copies
// of its last lane that store nothing, and run by run(padded, wideGroups,
// padState); the state of the lanes given comes back.
template <class Run>
inline void PaddedLanes(const SmoothingLane* lanes, int groups, int steps, float (*state)[2],
                        const Run& run) {
    constexpr int kMost = 24;
    const int count = 4 * groups;
    if (count < 1 || count > kMost) return;
    const int wideGroups = (groups + 1) / 2;
    SmoothingLane padded[kMost];
    float padState[kMost][2];
    for (int k = 0; k < 8 * wideGroups; ++k) {
        const int from = std::min(k, count - 1);
        padded[k] = lanes[from];
        padState[k][0] = state[from][0];
        padState[k][1] = state[from][1];
        if (k >= count) padded[k].writeFrom = steps;
    }
    if (!run(padded, wideGroups, padState)) return;
    for (int k = 0; k < count; ++k) {
        state[k][0] = padState[k][0];
        state[k][1] = padState[k][1];
    }
}

}  // namespace charts
