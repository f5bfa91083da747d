// Modular forms on big numbers: quick addition, subtraction and shifts for
// reduced operands, full products reduced by division, the binary gcd and the
// modular inverse.
#include <utility>

#include "mont.h"

int BigNumModAddQuick(BigNum* r, const BigNum* a, const BigNum* b, const BigNum* m) {
    if (!BigNumUAdd(r, a, b)) return 0;
    if (BigNumUCmp(r, m) >= 0) return BigNumUSub(r, r, m);
    return 1;
}

int BigNumModSubQuick(BigNum* r, const BigNum* a, const BigNum* b, const BigNum* m) {
    if (!BigNumSub(r, a, b)) return 0;
    if (r->neg) return BigNumAdd(r, r, m);
    return 1;
}

int BigNumModMul(BigNum* r, const BigNum* a, const BigNum* b, const BigNum* m) {
    BigNum t;
    BigNumInit(&t);
    if (!BigNumMulOrSqr(&t, a, b)) return 0;
    return BigNumNnMod(r, &t, m);
}

int BigNumModSqr(BigNum* r, const BigNum* a, const BigNum* m) {
    BigNum t;
    BigNumInit(&t);
    if (!BigNumSqr(&t, a)) return 0;
    return BigNumNnMod(r, &t, m);
}

int BigNumModLShift1Quick(BigNum* r, const BigNum* a, const BigNum* m) {
    if (!BigNumLShift1(r, a)) return 0;
    if (BigNumCmp(r, m) >= 0) return BigNumSub(r, r, m);
    return 1;
}

int BigNumModLShiftNQuick(BigNum* r, const BigNum* a, int n, const BigNum* m) {
    if (BigNumCopy(r, a) == nullptr) return 0;
    while (n > 0) {
        int room = BigNumBits(m) - BigNumBits(r);
        if (room < 0) return 0;
        if (room > n) room = n;
        if (room > 0) {
            if (!BigNumLShift(r, r, room)) return 0;
            n -= room;
        } else {
            if (!BigNumLShift1(r, r)) return 0;
            n--;
        }
        if (BigNumCmp(r, m) >= 0 && !BigNumSub(r, r, m)) return 0;
    }
    return 1;
}

int BigNumGcd(BigNum* r, const BigNum* a, const BigNum* b) {
    BigNum x, y;
    BigNumInit(&x);
    BigNumInit(&y);
    BigNumCopy(&x, a);
    BigNumCopy(&y, b);
    x.neg = 0;
    y.neg = 0;
    BigNum* pa = &x;
    BigNum* pb = &y;
    if (BigNumCmp(pa, pb) < 0) std::swap(pa, pb);
    int shifts = 0;
    while (!BigNumIsZero(pb)) {
        const bool a_odd = BigNumIsOdd(pa);
        const bool b_odd = BigNumIsOdd(pb);
        if (a_odd && b_odd) {
            if (!BigNumSub(pa, pa, pb) || !BigNumRShift1(pa, pa)) return 0;
        } else if (a_odd) {
            if (!BigNumRShift1(pb, pb)) return 0;
        } else if (b_odd) {
            if (!BigNumRShift1(pa, pa)) return 0;
        } else {
            if (!BigNumRShift1(pa, pa) || !BigNumRShift1(pb, pb)) return 0;
            shifts++;
        }
        if (BigNumCmp(pa, pb) < 0) std::swap(pa, pb);
    }
    if (!BigNumLShift(r, pa, shifts)) return 0;
    r->neg = 0;
    return 1;
}

namespace {

// Halves x modulo the odd number n as often as b has trailing zero bits,
// dividing b by the same power of two.
int HalveWithModulus(BigNum* b, BigNum* x, const BigNum* n) {
    int shift = 0;
    while (!BigNumIsBitSet(b, shift)) {
        shift++;
        if (BigNumIsOdd(x) && !BigNumUAdd(x, x, n)) return 0;
        if (!BigNumRShift1(x, x)) return 0;
    }
    return shift == 0 || BigNumRShift(b, b, shift);
}

// Binary extended gcd for an odd modulus. Invariants, with sign −1:
// −sign·X·a ≡ B and sign·Y·a ≡ A (mod n).
int InverseBinary(BigNum* A, BigNum* Y, const BigNum* b, const BigNum* n) {
    BigNum B, X;
    BigNumInit(&B);
    BigNumInit(&X);
    BigNumCopy(&B, b);
    BigNumSetWord(&X, 1);
    BigNumCopy(A, n);
    BigNumSetWord(Y, 0);
    while (!BigNumIsZero(&B)) {
        if (!HalveWithModulus(&B, &X, n) || !HalveWithModulus(A, Y, n)) return 0;
        // Both odd now; the difference makes one of them even.
        if (BigNumUCmp(&B, A) >= 0) {
            if (!BigNumUAdd(&X, &X, Y) || !BigNumUSub(&B, &B, A)) return 0;
        } else {
            if (!BigNumUAdd(Y, Y, &X) || !BigNumUSub(A, A, &B)) return 0;
        }
    }
    return BigNumSub(Y, n, Y);
}

// Extended Euclid (Knuth Algorithm X) on copies flagged constant-time, so
// every division takes its constant-time form. Serves even moduli too.
int InverseEuclid(BigNum* A, BigNum* Y, const BigNum* b, const BigNum* n) {
    BigNum rec[5];
    for (BigNum& x : rec) {
        BigNumInit(&x);
        x.flags |= BIGNUM_FLG_CONSTTIME;
    }
    BigNum* pA = A;
    BigNum* pY = Y;
    BigNum* B = &rec[0];
    BigNum* X = &rec[1];
    BigNum* D = &rec[2];
    BigNum* M = &rec[3];
    BigNum* T = &rec[4];
    pA->flags |= BIGNUM_FLG_CONSTTIME;
    BigNumCopy(pA, n);
    BigNumCopy(B, b);
    BigNumSetWord(X, 1);
    BigNumSetWord(pY, 0);
    int sign = -1;
    while (!BigNumIsZero(B)) {
        // A = D·B + M, then (A, B) = (B, M) and (X, Y) = (D·X + Y, X).
        if (!BigNumDiv(D, M, pA, B)) return 0;
        if (!BigNumMul(T, D, X) || !BigNumAdd(T, T, pY)) return 0;
        std::swap(pA, B);
        std::swap(B, M);
        std::swap(pY, X);
        std::swap(X, T);
        sign = -sign;
    }
    if (sign < 0 && !BigNumSub(pY, n, pY)) return 0;
    if (pA != A) BigNumCopy(A, pA);
    if (pY != Y) BigNumCopy(Y, pY);
    return 1;
}

}  // namespace

BigNum* BigNumModInverse(BigNum* r, const BigNum* a, const BigNum* n) {
    const bool ct = BigNumIsConstTime(a) || BigNumIsConstTime(n);
    BigNum nn, b, A, Y;
    BigNumInit(&nn);
    BigNumInit(&b);
    BigNumInit(&A);
    BigNumInit(&Y);
    BigNumCopy(&nn, n);
    nn.neg = 0;
    if (BigNumIsZero(&nn)) return nullptr;
    if (ct) {
        nn.flags |= BIGNUM_FLG_CONSTTIME;
        b.flags |= BIGNUM_FLG_CONSTTIME;
    }
    if (a->neg || BigNumUCmp(a, &nn) >= 0) {
        if (!BigNumNnMod(&b, a, &nn)) return nullptr;
    } else {
        BigNumCopy(&b, a);
    }
    if (ct) {
        if (!InverseEuclid(&A, &Y, &b, &nn)) return nullptr;
    } else {
        if (!BigNumIsOdd(&nn) || BigNumBits(&nn) > 2048) return nullptr;
        if (!InverseBinary(&A, &Y, &b, &nn)) return nullptr;
    }
    if (!BigNumIsOne(&A)) return nullptr;
    if (!Y.neg && BigNumUCmp(&Y, &nn) < 0) {
        BigNumCopy(r, &Y);
    } else if (!BigNumNnMod(r, &Y, &nn)) {
        return nullptr;
    }
    BigNumClear(&b);
    BigNumClear(&Y);
    return r;
}
