// Montgomery contexts, products and reduction on 32-bit words
// (P. L. Montgomery, Mathematics of Computation, 1985; REDC as in the
// Handbook of Applied Cryptography, Algorithm 14.32).
#include <cstring>

#include "mont.h"

void MontCtxInit(MontCtx* mont) {
    mont->ri = 0;
    BigNumInit(&mont->RR);
    BigNumInit(&mont->N);
    mont->nprime[0] = 0;
    mont->nprime[1] = 0;
}

int MontCtxSet(MontCtx* mont, const BigNum* m) {
    // R² of a longer modulus would not fit a record; such a modulus can only
    // come from outside (a peer's key), so it is refused instead of ending
    // the process under the capacity rule.
    if (m->top > MONT_MAX_MODULUS_WORDS || BigNumIsZero(m)) return 0;
    BigNumCopy(&mont->N, m);
    mont->N.neg = 0;
    mont->ri = (BigNumBits(m) + 31) / 32 * 32;

    // nprime = −m⁻¹ mod 2⁶⁴ from the low two words t of m:
    // ((2⁶⁴·Ri − 1) / t) where Ri = (2⁶⁴)⁻¹ mod t.
    BigNum t, Ri, R;
    BigNumInit(&t);
    BigNumInit(&Ri);
    BigNumInit(&R);
    t.d[0] = m->d[0];
    t.d[1] = m->top > 1 ? m->d[1] : 0;
    t.top = 2;
    BigNumNormalize(&t);
    BigNumSetBit(&R, 64);
    if (BigNumModInverse(&Ri, &R, &t) == nullptr) return 0;
    if (!BigNumLShift(&Ri, &Ri, 64)) return 0;
    if (!BigNumIsZero(&Ri)) {
        if (!BigNumSubWord(&Ri, 1)) return 0;
    } else {
        Ri.d[0] = 0xFFFFFFFFu;
        Ri.d[1] = 0xFFFFFFFFu;
        Ri.top = 2;
        Ri.neg = 0;
    }
    if (!BigNumDiv(&Ri, nullptr, &Ri, &t)) return 0;
    mont->nprime[0] = Ri.top > 0 ? Ri.d[0] : 0;
    mont->nprime[1] = Ri.top > 1 ? Ri.d[1] : 0;

    // RR = 2^(2·ri) mod N.
    BigNum q;
    BigNumInit(&q);
    BigNumSetWord(&mont->RR, 0);
    BigNumSetBit(&mont->RR, 2 * mont->ri);
    if (!BigNumDiv(&q, &mont->RR, &mont->RR, &mont->N)) return 0;
    return 1;
}

int MontCtxSetLocked(MontCtx** slot, int lock, const BigNum* m) {
    (void)slot;
    (void)lock;
    (void)m;
    return 0;
}

int WordsMulMont(uint32_t* r, const uint32_t* a, const uint32_t* b, const uint32_t* np,
                 const uint32_t* n0, int num) {
    // No word-level fast path: callers take the general product and REDC.
    (void)r;
    (void)a;
    (void)b;
    (void)np;
    (void)n0;
    (void)num;
    return 0;
}

int BigNumModMulMont(BigNum* r, const BigNum* a, const BigNum* b, MontCtx* mont) {
    BigNum t;
    BigNumInit(&t);
    if (!BigNumMulOrSqr(&t, a, b)) return 0;
    return BigNumFromMontWord(r, &t, mont);
}

int BigNumFromMont(BigNum* r, const BigNum* a, MontCtx* mont) {
    BigNum t;
    BigNumInit(&t);
    BigNumCopy(&t, a);
    const int ok = BigNumFromMontWord(r, &t, mont);
    BigNumClear(&t);
    return ok;
}

int BigNumFromMontWord(BigNum* ret, BigNum* r, MontCtx* mont) {
    const BigNum* n = &mont->N;
    const int nl = n->top;
    const int rl = mont->ri / 32;
    if (nl == 0 || rl == 0) {
        ret->top = 0;
        ret->neg = 0;
        return 1;
    }
    const int max = nl + rl + 1;
    BigNumExpandWords(r, max);
    r->neg ^= n->neg;
    for (int i = r->top; i < max; i++) r->d[i] = 0;
    r->top = max;

    const uint32_t n0 = mont->nprime[0];
    uint32_t* rp = r->d;
    for (int i = 0; i < nl; i++) {
        const uint32_t v = WordsMulAdd(rp + i, n->d, nl, rp[i] * n0);
        // Add the carry word into T[i + nl] and propagate it upward.
        uint32_t* up = rp + i + nl;
        uint32_t c = v;
        for (int k = 0; c != 0 && i + nl + k < max; k++) {
            const uint32_t s = up[k] + c;
            c = s < c ? 1 : 0;
            up[k] = s;
        }
    }
    BigNumNormalize(r);
    if (r->top <= rl) {
        ret->top = 0;
        ret->neg = 0;
        return 1;
    }
    const int al = r->top - rl;
    BigNumExpandWords(ret, rl);
    ret->top = al < rl ? al : rl;
    ret->neg = r->neg;
    uint32_t* ap = r->d + rl;
    // The difference (T ÷ R) − N over rl words works also for al < rl, since
    // the words of T above its top are zero.
    const uint32_t borrow = WordsSub(ret->d, ap, n->d, rl);
    // Keep the difference when T ÷ R is longer than rl words, or has rl words
    // and the subtraction did not borrow; else T ÷ R itself. Chosen by mask.
    const uint32_t al_lt = 0u - static_cast<uint32_t>(al < rl);
    const uint32_t al_gt = 0u - static_cast<uint32_t>(al > rl);
    const uint32_t use_t = ((al_lt | (0u - borrow)) & ~al_gt);
    for (int i = 0; i < rl; i++) {
        ret->d[i] = (ret->d[i] & ~use_t) | (ap[i] & use_t);
        ap[i] = 0;
    }
    BigNumNormalize(r);
    if (ret->top == 0) ret->neg = 0;
    BigNumNormalize(ret);
    return 1;
}
