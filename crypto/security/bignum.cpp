// Big-number records: set-up, capacity, comparison, bytes, addition,
// subtraction, word operations and shifts.
#include "bignum.h"

#include <cstdlib>
#include <cstring>

void BigNumInit(BigNum* r) {
    std::memset(r, 0, sizeof(*r));
    r->dmax = BIGNUM_WORDS;
    r->flags = BIGNUM_FLG_STATIC;
}

void BigNumClear(BigNum* r) {
    // volatile stores so that clearing a secret is not optimised away.
    volatile uint32_t* d = r->d;
    for (int i = 0; i < r->dmax; i++) d[i] = 0;
    r->top = 0;
    r->neg = 0;
}

int BigNumSetWord(BigNum* r, uint32_t w) {
    r->neg = 0;
    r->d[0] = w;
    r->top = w != 0 ? 1 : 0;
    return 1;
}

BigNum* BigNumCopy(BigNum* r, const BigNum* a) {
    if (r == nullptr) return nullptr;
    if (r == a) return r;
    BigNumExpandWords(r, a->top);
    std::memcpy(r->d, a->d, sizeof(uint32_t) * a->top);
    r->top = a->top;
    r->neg = a->neg;
    return r;
}

void BigNumSetNegative(BigNum* r, int flag) { r->neg = (flag != 0 && r->top != 0) ? 1 : 0; }

BigNum* BigNumExpandWords(BigNum* r, int words) {
    // The record cannot grow: a result past its capacity is a fault of the
    // caller inside the kit, and the process ends rather than compute garbage.
    if (words > r->dmax || words > BIGNUM_WORDS) std::exit(1);
    return r;
}

BigNum* BigNumExpandBits(BigNum* r, int bits) { return BigNumExpandWords(r, (bits + 31) / 32); }

void BigNumNormalize(BigNum* r) {
    int top = r->top;
    while (top > 0 && r->d[top - 1] == 0) top--;
    r->top = top;
    if (top == 0) r->neg = 0;
}

int BigNumBitsWord(uint32_t w) {
    static const uint8_t kBits[256] = {
        0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
        5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
        6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
        7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
        7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
        8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
        8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
        8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
        8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    };
    if (w & 0xFFFF0000u) {
        if (w & 0xFF000000u) return kBits[w >> 24] + 24;
        return kBits[w >> 16] + 16;
    }
    if (w & 0xFF00u) return kBits[w >> 8] + 8;
    return kBits[w];
}

int BigNumBits(const BigNum* a) {
    if (a->top == 0) return 0;
    return 32 * (a->top - 1) + BigNumBitsWord(a->d[a->top - 1]);
}

int BigNumIsBitSet(const BigNum* a, int n) {
    if (n < 0) return 0;
    const int w = n / 32;
    if (w >= a->top) return 0;
    return static_cast<int>((a->d[w] >> (n % 32)) & 1);
}

int BigNumSetBit(BigNum* r, int n) {
    if (n < 0) return 0;
    const int w = n / 32;
    if (w >= r->top) {
        BigNumExpandWords(r, w + 1);
        for (int i = r->top; i <= w; i++) r->d[i] = 0;
        r->top = w + 1;
    }
    r->d[w] |= 1u << (n % 32);
    return 1;
}

int BigNumUCmp(const BigNum* a, const BigNum* b) {
    if (a->top != b->top) return a->top - b->top;
    for (int i = a->top - 1; i >= 0; i--) {
        if (a->d[i] != b->d[i]) return a->d[i] > b->d[i] ? 1 : -1;
    }
    return 0;
}

int BigNumCmp(const BigNum* a, const BigNum* b) {
    if (a == nullptr || b == nullptr) {
        if (a != nullptr) return -1;
        if (b != nullptr) return 1;
        return 0;
    }
    if (a->neg != b->neg) return a->neg ? -1 : 1;
    // Same sign: a larger magnitude is greater for positives, smaller for
    // negatives.
    const int gt = a->neg ? -1 : 1;
    if (a->top != b->top) return a->top > b->top ? gt : -gt;
    for (int i = a->top - 1; i >= 0; i--) {
        if (a->d[i] != b->d[i]) return a->d[i] > b->d[i] ? gt : -gt;
    }
    return 0;
}

int WordsCmpBigNum(const uint32_t* words, int n, const BigNum* b) {
    if (n != b->top) return n - b->top;
    for (int i = n - 1; i >= 0; i--) {
        if (words[i] != b->d[i]) return words[i] > b->d[i] ? 1 : -1;
    }
    return 0;
}

BigNum* BigNumFromBytes(const uint8_t* bytes, int length, BigNum* r) {
    if (r == nullptr) return nullptr;
    if (length < 0) length = 0;
    const int words = (length + 3) / 4;
    BigNumExpandWords(r, words);
    r->neg = 0;
    r->top = words;
    // The first word takes the 1 to 4 leading bytes.
    for (int i = 0; i < length; i++) {
        const int pos = length - 1 - i;  // byte position from the least significant end
        if (pos % 4 == 3 || i == 0) r->d[pos / 4] = 0;
        r->d[pos / 4] |= static_cast<uint32_t>(bytes[i]) << (8 * (pos % 4));
    }
    BigNumNormalize(r);
    return r;
}

int BigNumToBytes(const BigNum* a, uint8_t* out) {
    const int n = (BigNumBits(a) + 7) / 8;
    for (int i = 0; i < n; i++) {
        const int pos = n - 1 - i;
        out[i] = static_cast<uint8_t>(a->d[pos / 4] >> (8 * (pos % 4)));
    }
    return n;
}

int BigNumUAdd(BigNum* r, const BigNum* a, const BigNum* b) {
    if (a->top < b->top) {
        const BigNum* t = a;
        a = b;
        b = t;
    }
    const int max = a->top;
    const int min = b->top;
    BigNumExpandWords(r, max + 1);
    uint32_t carry = WordsAdd(r->d, a->d, b->d, min);
    for (int i = min; i < max; i++) {
        const uint32_t t = a->d[i] + carry;
        carry = (t < carry) ? 1 : 0;
        r->d[i] = t;
    }
    r->d[max] = carry;
    r->top = max + static_cast<int>(carry);
    r->neg = 0;
    return 1;
}

int BigNumUSub(BigNum* r, const BigNum* a, const BigNum* b) {
    const int max = a->top;
    const int min = b->top;
    if (max < min) return 0;
    BigNumExpandWords(r, max);
    uint32_t borrow = WordsSub(r->d, a->d, b->d, min);
    for (int i = min; i < max; i++) {
        const uint32_t t = a->d[i];
        r->d[i] = t - borrow;
        borrow = (t < borrow) ? 1 : 0;
    }
    if (borrow) return 0;
    r->top = max;
    r->neg = 0;
    BigNumNormalize(r);
    return 1;
}

// Signed sum of a and b, b's sign taken as `bneg`: equal signs add
// magnitudes, different signs subtract the smaller from the larger and take
// the larger's sign.
static int AddSigned(BigNum* r, const BigNum* a, const BigNum* b, int bneg) {
    const int aneg = a->neg;
    if (aneg == bneg) {
        if (!BigNumUAdd(r, a, b)) return 0;
        r->neg = aneg;
        BigNumNormalize(r);
        return 1;
    }
    if (BigNumUCmp(a, b) < 0) {
        if (!BigNumUSub(r, b, a)) return 0;
        r->neg = bneg;
    } else {
        if (!BigNumUSub(r, a, b)) return 0;
        r->neg = aneg;
    }
    BigNumNormalize(r);
    return 1;
}

int BigNumAdd(BigNum* r, const BigNum* a, const BigNum* b) { return AddSigned(r, a, b, b->neg); }

int BigNumSub(BigNum* r, const BigNum* a, const BigNum* b) {
    return AddSigned(r, a, b, b->neg ? 0 : 1);
}

int BigNumAddWord(BigNum* r, uint32_t w) {
    if (w == 0) return 1;
    if (r->top == 0) return BigNumSetWord(r, w);
    if (r->neg) {
        // −|r| + w = −(|r| − w)
        r->neg = 0;
        const int ok = BigNumSubWord(r, w);
        if (r->top != 0) r->neg = !r->neg;
        return ok;
    }
    int i = 0;
    for (; w != 0 && i < r->top; i++) {
        const uint32_t t = r->d[i] + w;
        w = (t < w) ? 1 : 0;
        r->d[i] = t;
    }
    if (w != 0 && i == r->top) {
        BigNumExpandWords(r, r->top + 1);
        r->d[r->top++] = 1;
    }
    return 1;
}

int BigNumSubWord(BigNum* r, uint32_t w) {
    if (w == 0) return 1;
    if (r->top == 0) {
        BigNumSetWord(r, w);
        r->neg = 1;
        return 1;
    }
    if (r->neg) {
        // −|r| − w = −(|r| + w)
        r->neg = 0;
        const int ok = BigNumAddWord(r, w);
        r->neg = 1;
        return ok;
    }
    if (r->top == 1 && r->d[0] < w) {
        r->d[0] = w - r->d[0];
        r->neg = 1;
        return 1;
    }
    for (int i = 0; w != 0; i++) {
        const uint32_t t = r->d[i];
        r->d[i] = t - w;
        w = (t < w) ? 1 : 0;
    }
    BigNumNormalize(r);
    return 1;
}

uint32_t BigNumModWord(const BigNum* a, uint32_t w) {
    if (w == 0) return 0xFFFFFFFFu;
    uint64_t rem = 0;
    for (int i = a->top - 1; i >= 0; i--) rem = ((rem << 32) | a->d[i]) % w;
    return static_cast<uint32_t>(rem);
}

int BigNumLShift1(BigNum* r, const BigNum* a) { return BigNumLShift(r, a, 1); }

int BigNumRShift1(BigNum* r, const BigNum* a) { return BigNumRShift(r, a, 1); }

int BigNumLShift(BigNum* r, const BigNum* a, int n) {
    if (n < 0) return 0;
    const int nw = n / 32;
    const int lb = n % 32;
    const int top = a->top;
    BigNumExpandWords(r, top + nw + 1);
    const int neg = a->neg;
    // From the top down, so that r may be a.
    if (lb == 0) {
        for (int i = top - 1; i >= 0; i--) r->d[nw + i] = a->d[i];
        r->d[top + nw] = 0;
    } else {
        uint32_t carry = 0;
        for (int i = top - 1; i >= 0; i--) {
            const uint32_t l = a->d[i];
            r->d[nw + i + 1] = carry | (l >> (32 - lb));
            carry = l << lb;
        }
        r->d[nw] = carry;
        if (top == 0) r->d[nw] = 0;
    }
    for (int i = 0; i < nw; i++) r->d[i] = 0;
    r->top = top + nw + 1;
    r->neg = neg;
    BigNumNormalize(r);
    return 1;
}

int BigNumRShift(BigNum* r, const BigNum* a, int n) {
    if (n < 0) return 0;
    const int nw = n / 32;
    const int rb = n % 32;
    if (nw >= a->top) {
        r->top = 0;
        r->neg = 0;
        return 1;
    }
    const int neg = a->neg;
    const int top = a->top - nw;
    BigNumExpandWords(r, top);
    // From the bottom up, so that r may be a.
    if (rb == 0) {
        for (int i = 0; i < top; i++) r->d[i] = a->d[i + nw];
    } else {
        for (int i = 0; i < top - 1; i++) {
            r->d[i] = (a->d[i + nw] >> rb) | (a->d[i + nw + 1] << (32 - rb));
        }
        r->d[top - 1] = a->d[a->top - 1] >> rb;
    }
    r->top = top;
    r->neg = neg;
    BigNumNormalize(r);
    return 1;
}
