// Big-number division (Knuth, TAOCP Vol. 2, 4.3.1 Algorithm D) in a normal
// form and a constant-time form, and the non-negative remainder.
//
// Both operands are normalised into shifted copies: the divisor so that its
// top word has its high bit set, the dividend by one word more, so that every
// quotient window has a third word below it for the two-word estimate and the
// quotient loop never reaches the dividend's lowest word.
#include "bignum.h"

namespace {

// Estimates the quotient word of the window whose top three words are
// r2, r1, r0 for a divisor with top words d1, d0. The estimate is never too
// small and at most one too large.
uint32_t EstimateQuotient(uint32_t r2, uint32_t r1, uint32_t r0, uint32_t d1, uint32_t d0) {
    const uint64_t top = (static_cast<uint64_t>(r2) << 32) | r1;
    uint32_t q = (r2 == d1) ? 0xFFFFFFFFu : WordsDiv(r2, r1, d1);
    // Partial remainder r2:r1 − q·d1; while it fits one word, lower q while
    // q·d0 exceeds rem·2³² + r0.
    uint64_t rem = top - static_cast<uint64_t>(q) * d1;
    while (rem <= 0xFFFFFFFFu) {
        const uint64_t lhs = static_cast<uint64_t>(q) * d0;
        const uint64_t rhs = (rem << 32) | r0;
        if (lhs <= rhs) break;
        q--;
        rem += d1;
    }
    return q;
}

}  // namespace

int BigNumDiv(BigNum* dv, BigNum* rm, const BigNum* num, const BigNum* d) {
    const bool ct = BigNumIsConstTime(num) || BigNumIsConstTime(d);
    if (num->top > 0 && num->d[num->top - 1] == 0) return 0;
    if (d->top == 0) return 0;

    if (!ct && BigNumUCmp(num, d) < 0) {
        if (rm != nullptr && BigNumCopy(rm, num) == nullptr) return 0;
        if (dv != nullptr) BigNumSetWord(dv, 0);
        return 1;
    }
    if (dv == nullptr) return 0;

    const int num_neg = num->neg;
    const int d_neg = d->neg;

    // Normalise: the divisor by s bits (1..32), the dividend by s + 32.
    BigNum sdiv, snum;
    BigNumInit(&sdiv);
    BigNumInit(&snum);
    int shift = 32 - (BigNumBits(d) % 32);
    if (!BigNumLShift(&sdiv, d, shift)) return 0;
    sdiv.neg = 0;
    shift += 32;
    if (!BigNumLShift(&snum, num, shift)) return 0;
    snum.neg = 0;

    if (ct) {
        // A fixed number of quotient rounds for operands of these lengths.
        if (snum.top <= sdiv.top + 1) {
            BigNumExpandWords(&snum, sdiv.top + 2);
            for (int i = snum.top; i < sdiv.top + 2; i++) snum.d[i] = 0;
            snum.top = sdiv.top + 2;
        } else {
            BigNumExpandWords(&snum, snum.top + 1);
            snum.d[snum.top] = 0;
            snum.top++;
        }
    }

    const int div_n = sdiv.top;
    const int num_n = snum.top;
    const int loop = num_n - div_n;
    const uint32_t d1 = sdiv.d[div_n - 1];
    const uint32_t d0 = div_n == 1 ? 0 : sdiv.d[div_n - 2];

    uint32_t quot[BIGNUM_WORDS];
    int qtop = loop;
    if (!ct) {
        // Top window: the divisor goes into it at most once.
        if (WordsCmpBigNum(&snum.d[loop], div_n, &sdiv) >= 0) {
            WordsSub(&snum.d[loop], &snum.d[loop], sdiv.d, div_n);
            quot[loop - 1] = 1;
        } else {
            qtop--;
        }
    } else {
        qtop--;
    }

    uint32_t tmp[BIGNUM_WORDS + 1];
    // Window base p covers snum[p .. p + div_n]; its quotient word is p − 1.
    for (int p = loop - 1; p >= 1; p--) {
        const uint32_t r2 = snum.d[p + div_n];
        const uint32_t r1 = snum.d[p + div_n - 1];
        const uint32_t r0 = snum.d[p + div_n - 2];
        uint32_t q = EstimateQuotient(r2, r1, r0, d1, d0);
        tmp[div_n] = WordsMul(tmp, sdiv.d, div_n, q);
        const uint32_t borrow = WordsSub(&snum.d[p], &snum.d[p], tmp, div_n + 1);
        // An estimate one too large is corrected by adding the divisor back;
        // in the constant-time form the addition is always done, masked.
        if (ct) {
            const uint32_t mask = 0u - borrow;
            for (int i = 0; i < div_n; i++) tmp[i] = sdiv.d[i] & mask;
            snum.d[p + div_n] += WordsAdd(&snum.d[p], &snum.d[p], tmp, div_n);
            q -= borrow;
        } else if (borrow) {
            q--;
            snum.d[p + div_n] += WordsAdd(&snum.d[p], &snum.d[p], sdiv.d, div_n);
        }
        quot[p - 1] = q;
    }

    // Remainder first: the quotient record may be the dividend when no
    // remainder is asked for.
    if (rm != nullptr) {
        snum.top = div_n + 1;
        BigNumNormalize(&snum);
        if (!BigNumRShift(rm, &snum, shift)) return 0;
        rm->neg = rm->top != 0 ? num_neg : 0;
    }
    BigNumExpandWords(dv, qtop);
    for (int i = 0; i < qtop; i++) dv->d[i] = quot[i];
    dv->top = qtop;
    dv->neg = num_neg ^ d_neg;
    BigNumNormalize(dv);
    return 1;
}

int BigNumNnMod(BigNum* r, const BigNum* a, const BigNum* m) {
    BigNum q;
    BigNumInit(&q);
    // The scratch quotient inherits the flags of the operands through Div.
    if (!BigNumDiv(&q, r, a, m)) return 0;
    if (!r->neg) return 1;
    return m->neg ? BigNumSub(r, r, m) : BigNumAdd(r, r, m);
}
