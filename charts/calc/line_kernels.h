// Whole-line kernels under the indicator primitives: the six-decimal
// rounding of a line and the moving-window sums, each giving exactly what
// the element-by-element form gives (the same float operations in the same
// order per element), only many elements at a time.
#pragma once

#include <cstddef>

namespace charts {

// out[i] = AsText(in[i]) for i in [0, n); in and out may be the same line.
void TextsOf(const float* in, float* out, size_t n);

// out[i] = AsText(in[i] / divisor) for i in [0, n); in and out may be the
// same line.
void TextsOfQuotients(const float* in, float divisor, float* out, size_t n);

// out[i] = w[i] + w[i+1] + ... + w[i+N-1] for i in [0, count), each sum
// taken in float from its oldest entry to its newest.
void WindowSums(const float* w, size_t count, size_t N, float* out);

// sums[i - first] = |x[i] - m[i]| + |x[i-1] - m[i]| + ... + |x[i-N+1] - m[i]|
// for i in [first, end), each added in float from the newest entry to the
// oldest.
void WindowAbsDeviations(const float* x, const float* m, size_t first, size_t end, size_t N,
                         float* sums);
// The same with the squares of the differences.
void WindowSquaredDeviations(const float* x, const float* m, size_t first, size_t end, size_t N,
                             float* sums);

}  // namespace charts
