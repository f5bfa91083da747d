// Reductions modulo the NIST primes P-192, P-224, P-256, P-384 (sums of
// rearranged words, FIPS 186-4 D.2.1 to D.2.4) and P-521 (split at bit 521).
#include "modnist.h"

#include <cstring>

namespace {

constexpr int kMaxN = 17;  // words of P-521
constexpr int kMaxRows = 5;

// One term of a prime's sum: the input word placed at each of the n result
// positions (least significant first), −1 for a zero word.
struct Term {
    int sign;  // +1 added, −1 subtracted
    int8_t idx[12];
};

struct PrimeForm {
    const BigNum* (*prime)();
    int n;
    int rows;  // stored multiples p, 2p, …
    const Term* terms;
    int nterms;
};

// P-192: T + S1 + S2 + S3 (T, the low words, is the starting value).
constexpr Term kTerms192[] = {
    {+1, {6, 7, 6, 7, -1, -1}},
    {+1, {-1, -1, 8, 9, 8, 9}},
    {+1, {10, 11, 10, 11, 10, 11}},
};
// P-224: T + S1 + S2 − D1 − D2.
constexpr Term kTerms224[] = {
    {+1, {-1, -1, -1, 7, 8, 9, 10}},
    {+1, {-1, -1, -1, 11, 12, 13, -1}},
    {-1, {7, 8, 9, 10, 11, 12, 13}},
    {-1, {11, 12, 13, -1, -1, -1, -1}},
};
// P-256: T + 2·S1 + 2·S2 + S3 + S4 − D1 − D2 − D3 − D4.
constexpr Term kTerms256[] = {
    {+1, {-1, -1, -1, 11, 12, 13, 14, 15}}, {+1, {-1, -1, -1, 11, 12, 13, 14, 15}},
    {+1, {-1, -1, -1, 12, 13, 14, 15, -1}}, {+1, {-1, -1, -1, 12, 13, 14, 15, -1}},
    {+1, {8, 9, 10, -1, -1, -1, 14, 15}},   {+1, {9, 10, 11, 13, 14, 15, 13, 8}},
    {-1, {11, 12, 13, -1, -1, -1, 8, 10}},  {-1, {12, 13, 14, 15, -1, -1, 9, 11}},
    {-1, {13, 14, 15, 8, 9, 10, -1, 12}},   {-1, {14, 15, -1, 9, 10, 11, -1, 13}},
};
// P-384: T + 2·S1 + S2 + S3 + S4 + S5 + S6 − D1 − D2 − D3.
constexpr Term kTerms384[] = {
    {+1, {-1, -1, -1, -1, 21, 22, 23, -1, -1, -1, -1, -1}},
    {+1, {-1, -1, -1, -1, 21, 22, 23, -1, -1, -1, -1, -1}},
    {+1, {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
    {+1, {21, 22, 23, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
    {+1, {-1, 23, -1, 20, 12, 13, 14, 15, 16, 17, 18, 19}},
    {+1, {-1, -1, -1, -1, 20, 21, 22, 23, -1, -1, -1, -1}},
    {+1, {20, -1, -1, 21, 22, 23, -1, -1, -1, -1, -1, -1}},
    {-1, {23, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
    {-1, {-1, 20, 21, 22, 23, -1, -1, -1, -1, -1, -1, -1}},
    {-1, {-1, -1, -1, 23, 23, -1, -1, -1, -1, -1, -1, -1}},
};

constexpr PrimeForm kForm192 = {BigNumNistP192, 6, 3, kTerms192, 3};
constexpr PrimeForm kForm224 = {BigNumNistP224, 7, 2, kTerms224, 4};
constexpr PrimeForm kForm256 = {BigNumNistP256, 8, 5, kTerms256, 10};
constexpr PrimeForm kForm384 = {BigNumNistP384, 12, 5, kTerms384, 10};

// Read-only data of one prime: the p² bound and the low n words of k·p.
struct Tables {
    BigNum sq;
    uint32_t rows[kMaxRows][kMaxN];
};

Tables MakeTables(const BigNum* p, int rows) {
    Tables t;
    BigNumInit(&t.sq);
    BigNumSqr(&t.sq, p);
    std::memset(t.rows, 0, sizeof(t.rows));
    const int n = p->top;
    std::memcpy(t.rows[0], p->d, sizeof(uint32_t) * n);
    for (int k = 1; k < rows; k++) WordsAdd(t.rows[k], t.rows[k - 1], p->d, n);
    return t;
}

// Built once, on first use (thread-safe initialisation), then only read.
const Tables& TablesFor(const PrimeForm& s) {
    static const Tables t192 = MakeTables(BigNumNistP192(), kForm192.rows);
    static const Tables t224 = MakeTables(BigNumNistP224(), kForm224.rows);
    static const Tables t256 = MakeTables(BigNumNistP256(), kForm256.rows);
    static const Tables t384 = MakeTables(BigNumNistP384(), kForm384.rows);
    switch (s.n) {
        case 6:
            return t192;
        case 7:
            return t224;
        case 8:
            return t256;
        default:
            return t384;
    }
}

// Steps shared by the five reductions before the fast path: a negative input
// or one of p² or more takes the general remainder, one not above p is
// answered at once. Returns 1 or 0 when done, −1 to go on.
int CommonFrame(BigNum* r, const BigNum* a, const BigNum* p, const BigNum* sq) {
    if (a->neg || BigNumUCmp(a, sq) >= 0) return BigNumNnMod(r, a, p);
    const int c = BigNumUCmp(p, a);
    if (c == 0) return BigNumSetWord(r, 0);
    if (c > 0) return BigNumCopy(r, a) != nullptr;
    return -1;
}

// Copies the chosen n words into r as a non-negative, normalised result.
void StoreResult(BigNum* r, const uint32_t* words, int n) {
    BigNumExpandWords(r, n);
    std::memcpy(r->d, words, sizeof(uint32_t) * n);
    r->top = n;
    r->neg = 0;
    BigNumNormalize(r);
}

int NistReduce(BigNum* r, const BigNum* a, const PrimeForm& s) {
    const BigNum* p = s.prime();
    const Tables& tab = TablesFor(s);
    const int done = CommonFrame(r, a, p, &tab.sq);
    if (done >= 0) return done;

    const int n = s.n;
    uint32_t in[2 * kMaxN] = {};
    std::memcpy(in, a->d, sizeof(uint32_t) * a->top);
    uint32_t acc[kMaxN], term[kMaxN];
    std::memcpy(acc, in, sizeof(uint32_t) * n);

    // The sum of the terms, its carries and borrows in one signed count.
    int carry = 0;
    for (int t = 0; t < s.nterms; t++) {
        for (int i = 0; i < n; i++) {
            const int k = s.terms[t].idx[i];
            term[i] = k >= 0 ? in[k] : 0;
        }
        if (s.terms[t].sign > 0) {
            carry += static_cast<int>(WordsAdd(acc, acc, term, n));
        } else {
            carry -= static_cast<int>(WordsSub(acc, acc, term, n));
        }
    }
    if (carry > s.rows || -carry > s.rows) return BigNumNnMod(r, a, p);

    // Remove the carry with a stored multiple of p. `fits` is 1 when the
    // value now lies in acc's n words, 0 when it is acc ± 2^(32n).
    uint32_t fits = 1;
    uint32_t use_add = 0;
    if (carry > 0) {
        fits = WordsSub(acc, acc, tab.rows[carry - 1], n);
    } else if (carry < 0) {
        fits = WordsAdd(acc, acc, tab.rows[-carry - 1], n);
        use_add = 1 - fits;
    }

    // Candidate acc − p (acc + p after an addition that did not carry), and
    // a mask choosing between it and acc.
    uint32_t sub[kMaxN], add[kMaxN];
    const uint32_t borrow = WordsSub(sub, acc, p->d, n);
    WordsAdd(add, acc, p->d, n);
    const uint32_t add_mask = 0u - use_add;
    const uint32_t keep = (0u - fits) & (0u - borrow);  // acc itself is the residue
    for (int i = 0; i < n; i++) {
        const uint32_t cand = (add[i] & add_mask) | (sub[i] & ~add_mask);
        acc[i] = (acc[i] & keep) | (cand & ~keep);
    }
    StoreResult(r, acc, n);
    return 1;
}

}  // namespace

int BigNumNistModP192(BigNum* r, const BigNum* a, const BigNum*) {
    return NistReduce(r, a, kForm192);
}

int BigNumNistModP224(BigNum* r, const BigNum* a, const BigNum*) {
    return NistReduce(r, a, kForm224);
}

int BigNumNistModP256(BigNum* r, const BigNum* a, const BigNum*) {
    return NistReduce(r, a, kForm256);
}

int BigNumNistModP384(BigNum* r, const BigNum* a, const BigNum*) {
    return NistReduce(r, a, kForm384);
}

int BigNumNistModP521(BigNum* r, const BigNum* a, const BigNum*) {
    const BigNum* p = BigNumNistP521();
    static const Tables tab = MakeTables(p, 1);
    const int done = CommonFrame(r, a, p, &tab.sq);
    if (done >= 0) return done;

    // a = high·2^521 + low ≡ high + low (mod 2^521 − 1).
    constexpr int n = kMaxN;
    uint32_t in[2 * n] = {};
    std::memcpy(in, a->d, sizeof(uint32_t) * a->top);
    uint32_t acc[n], high[n], sub[n];
    for (int i = 0; i < n; i++) high[i] = (in[n - 1 + i] >> 9) | (in[n + i] << 23);
    std::memcpy(acc, in, sizeof(uint32_t) * n);
    acc[n - 1] &= 0x1FF;
    WordsAdd(acc, acc, high, n);
    const uint32_t keep = 0u - WordsSub(sub, acc, p->d, n);
    for (int i = 0; i < n; i++) acc[i] = (acc[i] & keep) | (sub[i] & ~keep);
    StoreResult(r, acc, n);
    return 1;
}

BigNumNistModFunc BigNumNistModForPrime(const BigNum* p) {
    if (BigNumUCmp(p, BigNumNistP192()) == 0) return BigNumNistModP192;
    if (BigNumUCmp(p, BigNumNistP224()) == 0) return BigNumNistModP224;
    if (BigNumUCmp(p, BigNumNistP256()) == 0) return BigNumNistModP256;
    if (BigNumUCmp(p, BigNumNistP384()) == 0) return BigNumNistModP384;
    if (BigNumUCmp(p, BigNumNistP521()) == 0) return BigNumNistModP521;
    return nullptr;
}
