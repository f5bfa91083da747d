// BOLL's bands as the plain element-by-element steps make them, the
// reference the band kernels are checked against (unit tests and the fuzz
// target): the moving average (the "no value" mark taken as 0, the bars
// before the first full window averaged over the bars so far), the moving
// mean's chain and the root mean square of the deviations from it (the
// close itself before the first full window), each to its text; a band
// that is not finite is the mark, as a drawing gets it.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "calc_zb.h"

namespace chartstest {

struct BollStepBands {
    std::vector<float> mid, up, low;
};

inline BollStepBands BollBandsByTheSteps(const std::vector<float>& x, size_t N) {
    const size_t n = x.size();
    const float fN = float(N);
    std::vector<float> w(n), M(n), S(x), means(n);
    for (size_t i = 0; i < n; ++i) w[i] = x[i] == charts::kNoValue ? 0.0f : x[i];
    float head = 0;
    for (size_t i = 0; i + 1 < N; ++i) {
        head += w[i];
        M[i] = charts::AsText(head / float(i + 1));
    }
    float m = 0;
    for (size_t j = 0; j < N; ++j) m = m + x[j] / fN;
    means[N - 1] = m;
    for (size_t i = N; i < n; ++i) means[i] = m = m + (x[i] - x[i - N]) / fN;
    for (size_t i = N - 1; i < n; ++i) {
        float sum = 0, squares = 0;
        for (size_t j = i + 1 - N; j <= i; ++j) sum += w[j];
        for (size_t k = 0; k < N; ++k) {
            const float d = x[i - k] - means[i];
            squares = squares + d * d;
        }
        M[i] = charts::AsText(sum / fN);
        S[i] = charts::AsText(std::sqrt(squares / fN));
    }
    auto drawn = [](float v) { return std::isfinite(v) ? v : charts::kNoValue; };
    BollStepBands b;
    for (size_t i = 0; i < n; ++i) {
        b.mid.push_back(drawn(M[i]));
        b.up.push_back(drawn(M[i] + 2.0f * S[i]));
        b.low.push_back(drawn(M[i] - 2.0f * S[i]));
    }
    return b;
}

}  // namespace chartstest
