// One step of SAR's stop-and-reverse chain, shared by the bar-by-bar run,
// the carried runs of its segments and the lanes' exact steps.
#pragma once

#include <algorithm>

namespace charts {

// The chain's state after a bar: the stop as a text (the next bar's
// previous stop), the extreme price of the trend, the step factor, 1 while
// rising (0 while falling), and the stop before its rounding.
enum SarSlot { kSarStop, kSarExtreme, kSarFactor, kSarRising, kSarRaw, kSarSlots };

struct SarFactors {
    float start, step, most;
};

// The state after a bar with high h and low l, following one with high pH
// and low pL; text rounds the stop.
template <class Text>
inline void SarStep(float (&s)[kSarSlots], float h, float l, float pH, float pL,
                    const SarFactors& f, Text text) {
    const float PS = s[kSarStop];
    float EP = s[kSarExtreme], AF = s[kSarFactor];
    bool rising = s[kSarRising] != 0.0f;
    auto step = [&] { AF = (AF + f.step >= f.most) ? f.most : AF + f.step; };
    float SAR;
    if (rising) {
        if (double(l - PS) < -0.00001) {
            SAR = std::max(EP + f.start * (l - EP), std::max(h, pH));
            rising = false;
            AF = f.start;
            EP = l;
        } else {
            if (double(h - EP) > 0.00001) {
                EP = h;
                step();
            }
            SAR = std::min(PS + AF * (EP - PS), std::min(l, pL));
        }
    } else {
        if (double(h - PS) > 0.00001) {
            SAR = std::min(PS + f.start * (h - EP), std::min(l, pL));
            rising = true;
            AF = f.start;
            EP = h;
        } else {
            if (double(l - EP) < -0.00001) {
                EP = l;
                step();
            }
            SAR = std::max(PS + AF * (EP - PS), std::max(h, pH));
        }
    }
    s[kSarStop] = text(SAR);
    s[kSarExtreme] = EP;
    s[kSarFactor] = AF;
    s[kSarRising] = rising ? 1.0f : 0.0f;
    s[kSarRaw] = SAR;
}

// The lines a run of the chain writes, one entry a bar.
struct SarLines {
    float *stop, *raw, *extreme, *factor, *falling;
};

// SarLanes' work: `lanes` (at most 24) runs of the chain side by side over
// the highs H and lows L, lane q from bar begin[q] (at least 1) with the
// state state[q], for `steps` bars; lane 0 stores from its first bar, the
// others from their bar `warmup` on, into the lines: the stop's text, the
// stop, the extreme, the factor and 1 where falling (0 where rising); the
// extreme and the factor (which only the matching of runs reads) at least
// for the bars from `warmup` to warmup + matchWithin. state[q] is left with
// each lane's last state.
struct SarLaneRun {
    const float *H, *L;
    const int* begin;
    int lanes, warmup, steps, matchWithin;
    SarFactors factors;
    float (*state)[kSarSlots];
    SarLines out;
};

}  // namespace charts
