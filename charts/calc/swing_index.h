// ASI's swing index of one bar, shared by the element-by-element form and
// the tails of the vector form.
#pragma once

#include <algorithm>
#include <cmath>

namespace charts {

// The swing index of a bar (open O, high H, low L, close C) after one with
// open pO, low pL and close pC, divided by the period.
inline float SwingIndex(float pO, float pL, float pC, float O, float H, float L, float C,
                        float period) {
    const float AA = std::fabs(H - pC), BB = std::fabs(L - pC), CC = std::fabs(H - pL),
                DD = std::fabs(pC - pO);
    const float MX = std::max(std::max(AA, BB), CC);
    float R = 0;
    if (double(std::fabs(MX - AA)) < 0.000001) {
        R = AA + BB * 0.5f + DD * 0.25f;
    } else if (double(std::fabs(MX - BB)) < 0.000001) {
        R = BB + AA * 0.5f + DD * 0.25f;
    } else if (double(std::fabs(MX - CC)) < 0.000001) {
        R = CC + DD * 0.25f;
    }
    if (double(std::fabs(R)) < 0.000001) return 0.0f;
    const float X = (pC + ((C - pC) + (C - O) * 0.5f)) - pO;
    return 50.0f * X / R * std::max(AA, BB) / period;
}

}  // namespace charts
