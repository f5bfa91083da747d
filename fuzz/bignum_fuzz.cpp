// Big numbers from bytes of any content: the byte round trip, division
// (q·d + r = num with |r| < |d|), the NIST reductions against the general
// remainder, and the exponentiation forms against each other.
#include <cstdlib>
#include <cstring>

#include "bignum.h"
#include "modnist.h"
#include "mont.h"

namespace {

// Big-endian bytes back from a number equal the input less its leading zeros.
void CheckRoundTrip(const uint8_t* data, size_t size, const BigNum& a) {
    size_t lead = 0;
    while (lead < size && data[lead] == 0) lead++;
    uint8_t out[BIGNUM_BYTES];
    const int n = BigNumToBytes(&a, out);
    if (static_cast<size_t>(n) != size - lead) abort();
    if (n > 0 && std::memcmp(out, data + lead, n) != 0) abort();
    if (a.top > 0 && a.d[a.top - 1] == 0) abort();
}

void CheckDivision(BigNum num, BigNum d, bool flagged) {
    if (BigNumIsZero(&d)) return;
    if (flagged) num.flags |= BIGNUM_FLG_CONSTTIME;
    BigNum q, r, back;
    BigNumInit(&q);
    BigNumInit(&r);
    BigNumInit(&back);
    if (!BigNumDiv(&q, &r, &num, &d)) abort();
    if (BigNumUCmp(&r, &d) >= 0) abort();
    BigNumMul(&back, &q, &d);
    BigNumAdd(&back, &back, &r);
    if (BigNumCmp(&back, &num) != 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs past the record's capacity end the process by design.
    if (size < 1 || size > 2 * 200) return 0;
    const size_t split = data[0] % size;
    const uint8_t* a_bytes = data + 1;
    const size_t a_len = split;
    const uint8_t* b_bytes = data + 1 + split;
    const size_t b_len = size - 1 - split;

    BigNum a, b;
    BigNumInit(&a);
    BigNumInit(&b);
    if (BigNumFromBytes(a_bytes, static_cast<int>(a_len), &a) != &a) abort();
    if (BigNumFromBytes(b_bytes, static_cast<int>(b_len), &b) != &b) abort();
    CheckRoundTrip(a_bytes, a_len, a);
    CheckRoundTrip(b_bytes, b_len, b);

    BigNum na = a;
    BigNumSetNegative(&na, data[0] & 1);
    CheckDivision(na, b, false);
    CheckDivision(na, b, true);

    // Each reduction agrees with the general remainder.
    const BigNumNistModFunc mods[] = {BigNumNistModP192, BigNumNistModP224, BigNumNistModP256,
                                      BigNumNistModP384, BigNumNistModP521};
    const BigNum* primes[] = {BigNumNistP192(), BigNumNistP224(), BigNumNistP256(),
                              BigNumNistP384(), BigNumNistP521()};
    for (int i = 0; i < 5; i++) {
        BigNum r1, r2;
        BigNumInit(&r1);
        BigNumInit(&r2);
        if (!mods[i](&r1, &na, nullptr) || !BigNumNnMod(&r2, &na, primes[i])) abort();
        if (BigNumCmp(&r1, &r2) != 0) abort();
    }

    // Both exponentiation forms give the same residue for an odd modulus.
    if (BigNumIsOdd(&b) && b.top <= 16 && a.top <= 16) {
        BigNum r1, r2, e = a;
        BigNumInit(&r1);
        BigNumInit(&r2);
        const int ok1 = BigNumModExpMont(&r1, &na, &a, &b, nullptr);
        e.flags |= BIGNUM_FLG_CONSTTIME;
        const int ok2 = BigNumModExpMont(&r2, &na, &e, &b, nullptr);
        if (ok1 != 1 || ok2 != 1 || BigNumCmp(&r1, &r2) != 0) abort();
    }
    return 0;
}
