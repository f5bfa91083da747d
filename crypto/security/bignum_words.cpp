// Word-array primitives of the big numbers: carries, borrows and products on
// bare arrays of 32-bit words, least significant first, with 64-bit
// intermediates.
#include "bignum.h"

uint32_t WordsAdd(uint32_t* r, const uint32_t* a, const uint32_t* b, int n) {
    uint64_t c = 0;
    for (int i = 0; i < n; i++) {
        c += static_cast<uint64_t>(a[i]) + b[i];
        r[i] = static_cast<uint32_t>(c);
        c >>= 32;
    }
    return static_cast<uint32_t>(c);
}

uint32_t WordsSub(uint32_t* r, const uint32_t* a, const uint32_t* b, int n) {
    uint32_t borrow = 0;
    for (int i = 0; i < n; i++) {
        uint64_t t = static_cast<uint64_t>(a[i]) - b[i] - borrow;
        r[i] = static_cast<uint32_t>(t);
        borrow = static_cast<uint32_t>(t >> 63);
    }
    return borrow;
}

uint32_t WordsMul(uint32_t* r, const uint32_t* a, int n, uint32_t w) {
    uint64_t c = 0;
    for (int i = 0; i < n; i++) {
        c += static_cast<uint64_t>(a[i]) * w;
        r[i] = static_cast<uint32_t>(c);
        c >>= 32;
    }
    return static_cast<uint32_t>(c);
}

uint32_t WordsMulAdd(uint32_t* r, const uint32_t* a, int n, uint32_t w) {
    uint64_t c = 0;
    for (int i = 0; i < n; i++) {
        // a·w + r + c < 2^64: (2^32−1)² + 2·(2^32−1) = 2^64 − 1.
        c += static_cast<uint64_t>(a[i]) * w + r[i];
        r[i] = static_cast<uint32_t>(c);
        c >>= 32;
    }
    return static_cast<uint32_t>(c);
}

void WordsSqr(uint32_t* r, const uint32_t* a, int n) {
    for (int i = 0; i < n; i++) {
        uint64_t s = static_cast<uint64_t>(a[i]) * a[i];
        r[2 * i] = static_cast<uint32_t>(s);
        r[2 * i + 1] = static_cast<uint32_t>(s >> 32);
    }
}

uint32_t WordsDiv(uint32_t h, uint32_t l, uint32_t d) {
    if (d == 0) return 0xFFFFFFFFu;
    uint64_t q = ((static_cast<uint64_t>(h) << 32) | l) / d;
    return static_cast<uint32_t>(q);
}

namespace {

// One column step of Comba's method: (c2, c1, c0) += x·y.
inline void MulAddColumn(uint32_t x, uint32_t y, uint32_t& c0, uint32_t& c1, uint32_t& c2) {
    uint64_t t = static_cast<uint64_t>(x) * y + c0;
    c0 = static_cast<uint32_t>(t);
    t = (t >> 32) + c1;
    c1 = static_cast<uint32_t>(t);
    c2 += static_cast<uint32_t>(t >> 32);
}

}  // namespace

void WordsMulComba8(uint32_t* r, const uint32_t* a, const uint32_t* b) {
    // Column k collects every a[i]·b[k−i]; the loops have constant bounds so
    // the compiler unrolls them completely.
    uint32_t c0 = 0, c1 = 0, c2 = 0;
    for (int k = 0; k < 15; k++) {
        const int lo = k < 8 ? 0 : k - 7;
        const int hi = k < 8 ? k : 7;
        for (int i = lo; i <= hi; i++) MulAddColumn(a[i], b[k - i], c0, c1, c2);
        r[k] = c0;
        c0 = c1;
        c1 = c2;
        c2 = 0;
    }
    r[15] = c0;
}

void WordsMulNormal(uint32_t* r, const uint32_t* a, int na, const uint32_t* b, int nb) {
    // The longer operand is the multiplicand; one row per word of the other.
    if (na < nb) {
        const uint32_t* t = a;
        a = b;
        b = t;
        int tn = na;
        na = nb;
        nb = tn;
    }
    if (nb <= 0) {
        for (int i = 0; i < na; i++) r[i] = 0;
        return;
    }
    r[na] = WordsMul(r, a, na, b[0]);
    for (int j = 1; j < nb; j++) r[na + j] = WordsMulAdd(r + j, a, na, b[j]);
}

void WordsSqrNormal(uint32_t* r, const uint32_t* a, int n, uint32_t* tmp) {
    const int max = 2 * n;
    if (n <= 0) return;
    r[0] = 0;
    r[max - 1] = 0;
    // Cross products a[i]·a[j] for i < j, row by row.
    if (n > 1) {
        r[n] = WordsMul(r + 1, a + 1, n - 1, a[0]);
        for (int i = 1; i < n - 1; i++) {
            r[n + i] = WordsMulAdd(r + 2 * i + 1, a + i + 1, n - i - 1, a[i]);
        }
    } else {
        r[1] = 0;
    }
    // Doubled, then the squares of the single words added.
    WordsAdd(r, r, r, max);
    WordsSqr(tmp, a, n);
    WordsAdd(r, r, tmp, max);
}
