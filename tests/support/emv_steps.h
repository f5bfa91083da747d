// EMV's term of entry i as the plain steps make it, the reference the term
// kernels are checked against (unit tests and the fuzz target): the volume
// ratio, the mid-point move in percent and their product over the range's
// average, each to its text. HL holds the high-low sums, HmL the high-low
// differences, MAHL their averages, MAV and volume the volume's average and
// the volume.
#pragma once

#include <cstddef>

#include "calc_zb.h"
#include "indicator_steps.h"

namespace chartstest {

inline float EmvTermByTheSteps(const float* HL, const float* HmL, const float* MAV,
                               const float* volume, const float* MAHL, size_t i) {
    const float back = HL[i == 0 ? 0 : i - 1];
    const float v = charts::AsText(charts::Ratio(MAV[i], volume[i]));
    const float mid = charts::AsText(charts::Ratio((HL[i] - back) * 100.0f, HL[i]));
    return charts::AsText(charts::Ratio(mid * v * HmL[i], MAHL[i]));
}

}  // namespace chartstest
