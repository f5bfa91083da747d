// Big-number products: schoolbook multiplication (Comba's column method for
// the 8-word case) and schoolbook squaring.
#include <cstring>

#include "bignum.h"

int BigNumMul(BigNum* r, const BigNum* a, const BigNum* b) {
    const int na = a->top;
    const int nb = b->top;
    if (na == 0 || nb == 0) {
        r->top = 0;
        r->neg = 0;
        return 1;
    }
    const int top = na + nb;
    BigNumExpandWords(r, top);
    const int neg = a->neg ^ b->neg;
    BigNum scratch;
    BigNum* rr = r;
    if (r == a || r == b) {
        scratch.dmax = BIGNUM_WORDS;
        rr = &scratch;
    }
    if (na == 8 && nb == 8) {
        WordsMulComba8(rr->d, a->d, b->d);
    } else {
        WordsMulNormal(rr->d, a->d, na, b->d, nb);
    }
    if (rr != r) std::memcpy(r->d, rr->d, sizeof(uint32_t) * top);
    r->top = top;
    r->neg = neg;
    BigNumNormalize(r);
    return 1;
}

int BigNumSqr(BigNum* r, const BigNum* a) {
    const int n = a->top;
    if (n == 0) {
        r->top = 0;
        r->neg = 0;
        return 1;
    }
    const int top = 2 * n;
    BigNumExpandWords(r, top);
    uint32_t tmp[BIGNUM_WORDS];
    BigNum scratch;
    BigNum* rr = r;
    if (r == a) {
        scratch.dmax = BIGNUM_WORDS;
        rr = &scratch;
    }
    WordsSqrNormal(rr->d, a->d, n, tmp);
    if (rr != r) std::memcpy(r->d, rr->d, sizeof(uint32_t) * top);
    r->top = top;
    r->neg = 0;
    BigNumNormalize(r);
    return 1;
}

int BigNumMulOrSqr(BigNum* r, const BigNum* a, const BigNum* b) {
    return a == b ? BigNumSqr(r, a) : BigNumMul(r, a, b);
}
