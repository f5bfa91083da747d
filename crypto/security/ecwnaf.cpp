// Multi-scalar multiplication by interleaved windowed non-adjacent forms: all
// scalars share one run of doublings, and each adds its own precomputed odd
// multiples, made affine together so that the additions take the mixed path.
#include <cstdint>
#include <cstdlib>

#include "ecgroup.h"

namespace {

constexpr int kMaxScalars = 2;
constexpr int kMaxScalarBits = 800;
constexpr int kMaxDigits = kMaxScalarBits + 1;
constexpr int kMaxWindowPoints = 8;  // 2^(w−1) for w = 4

int WindowBits(int bits) {
    if (bits >= 2000) return 6;
    if (bits >= 800) return 5;
    if (bits >= 300) return 4;
    if (bits >= 70) return 3;
    if (bits >= 20) return 2;
    return 1;
}

// Recodes a scalar into a modified wNAF of window w: odd digits with
// |digit| < 2^w, separated by at least w zeros; the top digits are kept
// positive so that the string is never longer than the scalar plus one.
int ComputeWnaf(const BigNum* scalar, int w, int8_t* digits) {
    if (BigNumIsZero(scalar)) {
        digits[0] = 0;
        return 1;
    }
    const int bit = 1 << w;
    const int next = bit << 1;
    const int mask = next - 1;
    const int sign = scalar->neg ? -1 : 1;
    const int len = BigNumBits(scalar);
    int window = static_cast<int>(scalar->d[0] & static_cast<uint32_t>(mask));
    int j = 0;
    while (window != 0 || j + w + 1 < len) {
        int digit = 0;
        if (window & 1) {
            if (window & bit) {
                digit = window - next;
                if (j + w + 1 >= len) digit = window & (mask >> 1);
            } else {
                digit = window;
            }
            window -= digit;
        }
        digits[j++] = static_cast<int8_t>(sign * digit);
        window = window / 2 + bit * BigNumIsBitSet(scalar, j + w);
    }
    return j;
}

}  // namespace

int EcWnafMul(const EcGroup* group, EcPoint* r, const BigNum* g_scalar, size_t num,
              const EcPoint* points[], const BigNum* scalars[]) {
    if (group == nullptr || r == nullptr || r->meth != group->meth) return 0;
    for (size_t i = 0; i < num; i++)
        if (points[i] == nullptr || points[i]->meth != group->meth) return 0;
    if (g_scalar == nullptr && num == 0) return EcPointSetToInfinity(group, r);
    if (g_scalar != nullptr && group->generator == nullptr) return 0;
    const size_t total = num + (g_scalar != nullptr ? 1 : 0);
    if (total > kMaxScalars) return 0;

    const EcPoint* bases[kMaxScalars];
    const BigNum* mults[kMaxScalars];
    for (size_t i = 0; i < num; i++) {
        bases[i] = points[i];
        mults[i] = scalars[i];
    }
    if (g_scalar != nullptr) {
        bases[num] = group->generator;
        mults[num] = g_scalar;
    }

    int8_t wnaf[kMaxScalars][kMaxDigits];
    int wnaf_len[kMaxScalars];
    int window[kMaxScalars];
    int max_len = 0;
    for (size_t i = 0; i < total; i++) {
        const int bits = BigNumBits(mults[i]);
        if (bits >= kMaxScalarBits) return 0;
        window[i] = WindowBits(bits);
        wnaf_len[i] = ComputeWnaf(mults[i], window[i], wnaf[i]);
        if (wnaf_len[i] > max_len) max_len = wnaf_len[i];
    }

    // Odd multiples P, 3P, 5P, … (2^w − 1)P of every base.
    EcPoint val[kMaxScalars][kMaxWindowPoints];
    EcPoint* all[kMaxScalars * kMaxWindowPoints];
    size_t all_count = 0;
    EcPoint tmp;
    if (EcPointInit(group, &tmp) == nullptr) return 0;
    for (size_t i = 0; i < total; i++) {
        const int count = 1 << (window[i] - 1);
        for (int j = 0; j < count; j++) {
            if (EcPointInit(group, &val[i][j]) == nullptr) return 0;
            all[all_count++] = &val[i][j];
        }
        if (!EcPointCopy(&val[i][0], bases[i])) return 0;
        if (window[i] > 1) {
            if (!EcPointDbl(group, &tmp, &val[i][0])) return 0;
            for (int j = 1; j < count; j++)
                if (!EcPointAdd(group, &val[i][j], &val[i][j - 1], &tmp)) return 0;
        }
    }
    if (!EcPointsMakeAffine(group, all_count, all)) return 0;

    bool r_is_inf = true;
    bool r_is_inverted = false;
    for (int k = max_len - 1; k >= 0; k--) {
        if (!r_is_inf && !EcPointDbl(group, r, r)) return 0;
        for (size_t i = 0; i < total; i++) {
            if (wnaf_len[i] <= k) continue;
            const int digit = wnaf[i][k];
            if (digit == 0) continue;
            const bool is_neg = digit < 0;
            if (is_neg != r_is_inverted) {
                if (!r_is_inf && !EcPointInvert(group, r)) return 0;
                r_is_inverted = !r_is_inverted;
            }
            const EcPoint* add = &val[i][std::abs(digit) >> 1];
            if (r_is_inf) {
                if (!EcPointCopy(r, add)) return 0;
                r_is_inf = false;
            } else if (!EcPointAdd(group, r, r, add)) {
                return 0;
            }
        }
    }
    if (r_is_inf) return EcPointSetToInfinity(group, r);
    if (r_is_inverted && !EcPointInvert(group, r)) return 0;
    return 1;
}
