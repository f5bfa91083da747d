// Digit-array arithmetic of the small RSA: 32-bit digits, least significant
// first, at most 33 digits per number (66 for a product). Temporaries are
// cleared before returning, since they hold key material.
#include <cstring>
#include <initializer_list>

#include "bignum.h"
#include "mont.h"
#include "tsmallrsa.h"

namespace {

constexpr int kDigitsMax = SMALLRSA_MAX_DIGITS;

void Wipe(uint32_t* a, int digits) {
    volatile uint32_t* p = a;
    for (int i = 0; i < digits; i++) p[i] = 0;
}

int DigitBits(uint32_t a) {
    int n = 0;
    while (a != 0) {
        a >>= 1;
        n++;
    }
    return n;
}

// a = b·2^bits over `digits` digits (bits < 32); returns the digit shifted out.
uint32_t ShiftLeft(uint32_t* a, const uint32_t* b, int bits, int digits) {
    if (bits == 0) {
        DigitsCopy(a, b, digits);
        return 0;
    }
    uint32_t carry = 0;
    for (int i = 0; i < digits; i++) {
        const uint32_t t = b[i];
        a[i] = (t << bits) | carry;
        carry = t >> (32 - bits);
    }
    return carry;
}

// a = b / 2^bits over `digits` digits (bits < 32).
void ShiftRight(uint32_t* a, const uint32_t* b, int bits, int digits) {
    if (bits == 0) {
        DigitsCopy(a, b, digits);
        return;
    }
    uint32_t carry = 0;
    for (int i = digits - 1; i >= 0; i--) {
        const uint32_t t = b[i];
        a[i] = (t >> bits) | carry;
        carry = t << (32 - bits);
    }
}

// a = b − c·d over `digits` digits; returns the borrow digit.
uint32_t SubDigitMul(uint32_t* a, const uint32_t* b, uint32_t c, const uint32_t* d, int digits) {
    uint32_t borrow = 0;
    for (int i = 0; i < digits; i++) {
        const uint64_t prod = static_cast<uint64_t>(c) * d[i] + borrow;
        const uint32_t lo = static_cast<uint32_t>(prod);
        borrow = static_cast<uint32_t>(prod >> 32);
        const uint32_t t = b[i];
        a[i] = t - lo;
        if (a[i] > t) borrow++;
    }
    return borrow;
}

}  // namespace

void DigitsDecode(uint32_t* a, int digits, const uint8_t* b, uint32_t len) {
    int i = 0;
    int64_t j = static_cast<int64_t>(len) - 1;
    for (; i < digits && j >= 0; i++) {
        uint32_t t = 0;
        for (int u = 0; j >= 0 && u < 32; j--, u += 8) t |= static_cast<uint32_t>(b[j]) << u;
        a[i] = t;
    }
    for (; i < digits; i++) a[i] = 0;
}

void DigitsEncode(uint8_t* a, uint32_t len, const uint32_t* b, int digits) {
    int64_t j = static_cast<int64_t>(len) - 1;
    for (int i = 0; i < digits && j >= 0; i++) {
        const uint32_t t = b[i];
        for (int u = 0; j >= 0 && u < 32; j--, u += 8) a[j] = static_cast<uint8_t>(t >> u);
    }
    for (; j >= 0; j--) a[j] = 0;
}

void DigitsCopy(uint32_t* a, const uint32_t* b, int digits) {
    for (int i = 0; i < digits; i++) a[i] = b[i];
}

void DigitsZero(uint32_t* a, int digits) { Wipe(a, digits); }

void DigitsFill(uint8_t* a, uint8_t value, uint32_t len) {
    volatile uint8_t* p = a;
    for (uint32_t i = 0; i < len; i++) p[i] = value;
}

void DigitsCopyBytes(uint8_t* a, const uint8_t* b, uint32_t len) {
    if (len > 0) std::memmove(a, b, len);
}

int DigitsLength(const uint32_t* a, int digits) {
    int i = digits - 1;
    while (i >= 0 && a[i] == 0) i--;
    return i + 1;
}

int DigitsCmp(const uint32_t* a, const uint32_t* b, int digits) {
    for (int i = digits - 1; i >= 0; i--) {
        if (a[i] > b[i]) return 1;
        if (a[i] < b[i]) return -1;
    }
    return 0;
}

// Sums and differences are the kit's word-array primitives.
uint32_t DigitsAdd(uint32_t* a, const uint32_t* b, const uint32_t* c, int digits) {
    return WordsAdd(a, b, c, digits);
}

uint32_t DigitsSub(uint32_t* a, const uint32_t* b, const uint32_t* c, int digits) {
    return WordsSub(a, b, c, digits);
}

void DigitsMul(uint32_t* a, const uint32_t* b, const uint32_t* c, int digits) {
    uint32_t t[2 * kDigitsMax];
    Wipe(t, 2 * digits);
    const int bl = DigitsLength(b, digits);
    const int cl = DigitsLength(c, digits);
    for (int i = 0; i < bl; i++) {
        uint64_t carry = 0;
        for (int j = 0; j < cl; j++) {
            carry += static_cast<uint64_t>(b[i]) * c[j] + t[i + j];
            t[i + j] = static_cast<uint32_t>(carry);
            carry >>= 32;
        }
        t[i + cl] = static_cast<uint32_t>(carry);
    }
    DigitsCopy(a, t, 2 * digits);
    Wipe(t, 2 * digits);
}

void DigitsDivDigit(uint32_t* q, uint32_t hi, uint32_t lo, uint32_t divisor) {
    *q = static_cast<uint32_t>(((static_cast<uint64_t>(hi) << 32) | lo) / divisor);
}

void DigitsDiv(uint32_t* q, uint32_t* r, const uint32_t* c, int cDigits, const uint32_t* d,
               int dDigits) {
    const int dl = DigitsLength(d, dDigits);
    if (dl == 0) return;

    // Normalise so that the divisor's top digit has its high bit set.
    uint32_t cc[2 * kDigitsMax + 1], dd[kDigitsMax];
    const int shift = 32 - DigitBits(d[dl - 1]);
    Wipe(cc, 2 * kDigitsMax + 1);  // a dividend shorter than the divisor reads zeros above it
    cc[cDigits] = ShiftLeft(cc, c, shift, cDigits);
    ShiftLeft(dd, d, shift, dl);
    const uint32_t t = dd[dl - 1];
    DigitsZero(q, cDigits);

    for (int i = cDigits - dl; i >= 0; i--) {
        // Under-estimate the quotient digit with t + 1, then correct upward.
        uint32_t ai;
        if (t == 0xFFFFFFFFu) {
            ai = cc[i + dl];
        } else {
            DigitsDivDigit(&ai, cc[i + dl], cc[i + dl - 1], t + 1);
        }
        cc[i + dl] -= SubDigitMul(&cc[i], &cc[i], ai, dd, dl);
        while (cc[i + dl] != 0 || DigitsCmp(&cc[i], dd, dl) >= 0) {
            ai++;
            cc[i + dl] -= DigitsSub(&cc[i], &cc[i], dd, dl);
        }
        q[i] = ai;
    }

    DigitsZero(r, dDigits);
    ShiftRight(r, cc, shift, dl);
    Wipe(cc, cDigits + 1);
    Wipe(dd, dl);
}

void DigitsMod(uint32_t* r, const uint32_t* c, int cDigits, const uint32_t* d, int dDigits) {
    uint32_t q[2 * kDigitsMax];
    DigitsDiv(q, r, c, cDigits, d, dDigits);
    Wipe(q, cDigits);
}

void DigitsModMul(uint32_t* r, const uint32_t* a, const uint32_t* b, const uint32_t* m,
                  int digits) {
    uint32_t t[2 * kDigitsMax];
    DigitsMul(t, a, b, digits);
    DigitsMod(r, t, 2 * digits, m, digits);
    Wipe(t, 2 * digits);
}

namespace {

// b^c mod m for an odd m through the kit's constant-time Montgomery
// exponentiation: the same result as the windowed loop below, without
// a division per product and without branches on the exponent's bits.
bool ModExpOdd(uint32_t* r, const uint32_t* b, const uint32_t* c, int cDigits, const uint32_t* m,
               int mDigits) {
    if (mDigits < 1 || (m[0] & 1) == 0 || m[mDigits - 1] == 0) return false;
    BigNum bb, cc, mm, rr;
    for (BigNum* x : {&bb, &cc, &mm, &rr}) BigNumInit(x);
    std::memcpy(bb.d, b, sizeof(uint32_t) * mDigits);
    bb.top = mDigits;
    std::memcpy(cc.d, c, sizeof(uint32_t) * cDigits);
    cc.top = cDigits;
    std::memcpy(mm.d, m, sizeof(uint32_t) * mDigits);
    mm.top = mDigits;
    BigNumNormalize(&bb);
    BigNumNormalize(&cc);
    cc.flags |= BIGNUM_FLG_CONSTTIME;
    const bool ok = BigNumModExpMont(&rr, &bb, &cc, &mm, nullptr) == 1;
    if (ok) {
        DigitsZero(r, mDigits);
        DigitsCopy(r, rr.d, rr.top);
    }
    for (BigNum* x : {&bb, &cc, &rr}) BigNumClear(x);
    return ok;
}

}  // namespace

void DigitsModExp(uint32_t* r, const uint32_t* b, const uint32_t* c, int cDigits, const uint32_t* m,
                  int mDigits) {
    // A zero exponent gives 1, also for m = 1, as the windowed loop does.
    if (DigitsLength(c, cDigits) > 0 && ModExpOdd(r, b, c, cDigits, m, mDigits)) return;

    // Left to right over 2-bit windows: b, b² and b³ mod m precomputed.
    uint32_t power[3][kDigitsMax], t[kDigitsMax];
    DigitsCopy(power[0], b, mDigits);
    DigitsModMul(power[1], power[0], b, m, mDigits);
    DigitsModMul(power[2], power[1], b, m, mDigits);
    DigitsZero(t, mDigits);
    t[0] = 1;

    cDigits = DigitsLength(c, cDigits);
    for (int i = cDigits - 1; i >= 0; i--) {
        uint32_t ci = c[i];
        int ciBits = 32;
        if (i == cDigits - 1) {
            // Leading zero pairs of the top digit are skipped.
            while ((ci >> 30) == 0) {
                ci <<= 2;
                ciBits -= 2;
            }
        }
        for (int j = 0; j < ciBits; j += 2, ci <<= 2) {
            DigitsModMul(t, t, t, m, mDigits);
            DigitsModMul(t, t, t, m, mDigits);
            const uint32_t s = ci >> 30;
            if (s != 0) DigitsModMul(t, t, power[s - 1], m, mDigits);
        }
    }
    DigitsCopy(r, t, mDigits);
    Wipe(&power[0][0], 3 * kDigitsMax);
    Wipe(t, kDigitsMax);
}

void DigitsModInverse(uint32_t* r, const uint32_t* b, const uint32_t* m, int digits) {
    // Extended Euclid keeping the coefficient non-negative; its sign is
    // tracked apart. Assumes gcd(b, m) = 1.
    uint32_t q[kDigitsMax], t1[kDigitsMax], t3[kDigitsMax], u1[kDigitsMax], u3[kDigitsMax],
        v1[kDigitsMax], v3[kDigitsMax], w[2 * kDigitsMax];
    DigitsZero(u1, digits);
    u1[0] = 1;
    DigitsZero(v1, digits);
    DigitsCopy(u3, b, digits);
    DigitsCopy(v3, m, digits);
    int sign = 1;
    while (DigitsLength(v3, digits) != 0) {
        DigitsDiv(q, t3, u3, digits, v3, digits);
        DigitsMul(w, q, v1, digits);
        DigitsAdd(t1, u1, w, digits);
        DigitsCopy(u1, v1, digits);
        DigitsCopy(v1, t1, digits);
        DigitsCopy(u3, v3, digits);
        DigitsCopy(v3, t3, digits);
        sign = -sign;
    }
    if (sign < 0) {
        DigitsSub(r, m, u1, digits);
    } else {
        DigitsCopy(r, u1, digits);
    }
    for (uint32_t* p : {q, t1, t3, u1, u3, v1, v3}) Wipe(p, kDigitsMax);
    Wipe(w, 2 * kDigitsMax);
}
