// Small RSA: key-pair generation with its prime search, and the raw public
// and private block operations (RSAEP/RSADP of PKCS #1, the private one by
// the Chinese remainder theorem).
#include <cstdlib>
#include <initializer_list>

#include "randpool.h"
#include "tsmallrsa.h"

namespace {

constexpr int kMax = SMALLRSA_MAX_DIGITS;
// Miller–Rabin rounds with random witnesses: a composite passes all of them
// with probability below 2^-80, whatever the candidate.
constexpr int kPrimeRounds = 40;

uint32_t ReadBits(const uint8_t* key) {
    return static_cast<uint32_t>(key[0]) | static_cast<uint32_t>(key[1]) << 8 |
           static_cast<uint32_t>(key[2]) << 16 | static_cast<uint32_t>(key[3]) << 24;
}

void WriteBits(uint8_t* key, uint32_t bits) {
    for (int i = 0; i < 4; i++) key[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// A key's bit count comes from a buffer that may come from a peer; the
// output length and every digit count follow from it, so it must lie in
// the served range before anything is computed.
bool KeyBitsServed(uint32_t bits) { return bits >= 1 && bits <= SMALLRSA_MAX_BITS; }

// Decodes an input block; false when it has non-zero bytes beyond the 33
// digits (it is then certainly not below any modulus).
bool DecodeInput(uint32_t* c, const uint8_t* input, uint32_t len) {
    const uint32_t room = 4 * kMax;
    if (len > room) {
        for (uint32_t i = 0; i < len - room; i++) {
            if (input[i] != 0) return false;
        }
        input += len - room;
        len = room;
    }
    DigitsDecode(c, kMax, input, len);
    return true;
}

// c < n, with c over all its digits and n of significant length nl.
bool BelowModulus(const uint32_t* c, const uint32_t* n, int nl) {
    if (DigitsLength(c, kMax) > nl) return false;
    return DigitsCmp(c, n, nl) < 0;
}

bool DivisibleBySmallPrime(const uint32_t* c, int digits) {
    static const uint32_t kSmall[] = {3, 5, 7, 11};
    for (uint32_t p : kSmall) {
        uint32_t d[1] = {p}, r[1];
        DigitsMod(r, c, digits, d, 1);
        if (r[0] == 0) return true;
    }
    return false;
}

bool IsOne(const uint32_t* a, int digits) { return a[0] == 1 && DigitsLength(a, digits) <= 1; }

// gcd(a, b) = 1 by Euclid's algorithm on DigitsMod.
bool Coprime(const uint32_t* a, const uint32_t* b, int digits) {
    uint32_t x[kMax], y[kMax], t[kMax];
    DigitsCopy(x, a, digits);
    DigitsCopy(y, b, digits);
    while (DigitsLength(y, digits) != 0) {
        DigitsMod(t, x, digits, y, digits);
        DigitsCopy(x, y, digits);
        DigitsCopy(y, t, digits);
    }
    const bool one = IsOne(x, digits);
    DigitsZero(x, kMax);
    DigitsZero(t, kMax);
    return one;
}

// Random digits from the kernel; without them no key may be made, so the
// process stops.
void KernelDigits(uint32_t* out, int digits) {
    if (!RandKernelBytes(reinterpret_cast<uint8_t*>(out), sizeof(uint32_t) * digits)) std::abort();
}

// Miller–Rabin with random witnesses in [2, c − 2]; c is odd and above 11.
bool ProbablePrime(const uint32_t* c, int digits) {
    uint32_t cm1[kMax], d[kMax], x[kMax], a[kMax], range[kMax], two[kMax];
    DigitsZero(two, digits);
    two[0] = 2;
    DigitsCopy(cm1, c, digits);
    cm1[0] -= 1;  // c is odd: no borrow
    // c − 1 = 2^s·d with d odd.
    int s = 0;
    DigitsCopy(d, cm1, digits);
    while ((d[0] & 1) == 0) {
        for (int i = 0; i < digits; i++) {
            d[i] = (d[i] >> 1) | (i + 1 < digits ? d[i + 1] << 31 : 0);
        }
        s++;
    }
    DigitsSub(range, cm1, two, digits);  // witnesses: 2 + (random mod (c − 3))

    bool prime = true;
    for (int round = 0; round < kPrimeRounds && prime; round++) {
        uint32_t rnd[kMax];
        KernelDigits(rnd, digits);
        DigitsMod(a, rnd, digits, range, digits);
        DigitsAdd(a, a, two, digits);
        DigitsModExp(x, a, d, digits, c, digits);
        if (IsOne(x, digits) || DigitsCmp(x, cm1, digits) == 0) continue;
        bool witness = true;
        for (int k = 1; k < s && witness; k++) {
            DigitsModMul(x, x, x, c, digits);
            if (DigitsCmp(x, cm1, digits) == 0) witness = false;
        }
        if (witness) prime = false;
    }
    for (uint32_t* p : {cm1, d, x, a, range}) DigitsZero(p, kMax);
    return prime;
}

// Start value of a prime: 4·digits random bytes, each 1…255.
void DrawStart(uint32_t* start, int digits) {
    uint8_t buf[4 * kMax];
    DigitsFill(buf, 0, sizeof(buf));
    for (int i = 0; i < 4 * digits; i++) {
        uint32_t v;
        do {
            v = SmallRsaRandom(256);
        } while ((v & 0xFF) == 0);
        buf[i] = static_cast<uint8_t>(v);
    }
    DigitsDecode(start, digits, buf, 4 * digits);
    DigitsFill(buf, 0, sizeof(buf));
}

}  // namespace

uint32_t SmallRsaRandom(uint32_t n) {
    // Uniform in [0, n] by rejection from 32-bit kernel draws. Without the
    // kernel's randomness no key may be made, so the process stops.
    const uint64_t span = static_cast<uint64_t>(n) + 1;
    const uint64_t limit = (uint64_t{1} << 32) / span * span;
    for (;;) {
        uint32_t v;
        KernelDigits(&v, 1);
        if (v < limit) return static_cast<uint32_t>(v % span);
    }
}

void SmallRsaGeneratePrime(uint32_t* prime, uint32_t bits, const uint32_t* start, int digits,
                           const uint32_t* e, int eDigits) {
    // Range [L, 2^b − 1] with L = 3·2^(b−2), W = 2^(b−2), U = 2^b − 2.
    uint32_t L[kMax], W[kMax], U[kMax], c[kMax], two[kMax], ee[kMax];
    DigitsZero(W, digits);
    W[(bits - 2) / 32] = 1u << ((bits - 2) % 32);
    DigitsAdd(L, W, W, digits);
    DigitsAdd(L, L, W, digits);
    DigitsZero(two, digits);
    two[0] = 2;
    DigitsSub(U, L, two, digits);  // (L − 2) + W: no intermediate reaches 2^b
    DigitsAdd(U, U, W, digits);
    DigitsZero(ee, digits);
    DigitsCopy(ee, e, eDigits < digits ? eDigits : digits);

    DigitsMod(c, start, digits, W, digits);
    DigitsAdd(c, c, L, digits);
    if ((c[0] & 1) == 0) c[0] += 1;  // even: no carry

    for (;;) {
        uint32_t cm1[kMax];
        DigitsCopy(cm1, c, digits);
        cm1[0] -= 1;
        // Small factors, then gcd(c − 1, e) = 1, then Miller–Rabin: the
        // cheap tests first; a candidate must pass all three.
        if (!DivisibleBySmallPrime(c, digits) && Coprime(cm1, ee, digits) &&
            ProbablePrime(c, digits)) {
            break;
        }
        if (DigitsCmp(c, U, digits) > 0) DigitsSub(c, c, W, digits);
        DigitsAdd(c, c, two, digits);
    }
    DigitsCopy(prime, c, digits);
    for (uint32_t* p : {L, W, U, c}) DigitsZero(p, kMax);
}

uint32_t SmallRsaGenerateKeyPair(uint32_t bits, int use65537, uint8_t* publicKey,
                                 uint8_t* privateKey) {
    if (bits - 1 > SMALLRSA_MAX_BITS - 1 || bits < SMALLRSA_MIN_BITS) return SMALLRSA_ERR_KEY_SIZE;
    const int nDigits = static_cast<int>((bits + 31) / 32);
    const int pDigits = (nDigits + 1) / 2;

    uint32_t start1[kMax], start2[kMax], e[kMax], p[kMax], q[kMax], n[kMax], d[kMax];
    uint32_t phi[kMax], pm1[kMax], qm1[kMax], dP[kMax], dQ[kMax], qInv[kMax], t[2 * kMax];
    uint32_t one[kMax];
    DigitsZero(one, kMax);
    one[0] = 1;
    DrawStart(start1, pDigits);
    DrawStart(start2, pDigits);

    DigitsZero(e, nDigits);
    e[0] = use65537 ? 65537 : 3;

    DigitsZero(p, kMax);
    DigitsZero(q, kMax);
    SmallRsaGeneratePrime(p, (bits + 1) / 2, start1, pDigits, e, 1);
    SmallRsaGeneratePrime(q, bits / 2, start2, pDigits, e, 1);
    // Equal primes (possible for the smallest sizes) make no key: draw again.
    while (DigitsCmp(p, q, pDigits) == 0) {
        DrawStart(start2, pDigits);
        SmallRsaGeneratePrime(q, bits / 2, start2, pDigits, e, 1);
    }
    if (DigitsCmp(p, q, pDigits) < 0) {
        DigitsCopy(t, p, pDigits);
        DigitsCopy(p, q, pDigits);
        DigitsCopy(q, t, pDigits);
    }

    DigitsMul(t, p, q, pDigits);
    DigitsZero(n, kMax);
    DigitsCopy(n, t, nDigits);
    DigitsModInverse(qInv, q, p, pDigits);
    DigitsZero(pm1, kMax);
    DigitsZero(qm1, kMax);
    DigitsSub(pm1, p, one, pDigits);
    DigitsSub(qm1, q, one, pDigits);
    DigitsMul(t, pm1, qm1, pDigits);
    DigitsZero(phi, kMax);
    DigitsCopy(phi, t, nDigits);
    DigitsModInverse(d, e, phi, nDigits);
    DigitsMod(dP, d, nDigits, pm1, pDigits);
    DigitsMod(dQ, d, nDigits, qm1, pDigits);

    WriteBits(publicKey, bits);
    DigitsEncode(publicKey + SMALLRSA_OFF_MODULUS, SMALLRSA_MAX_BYTES, n, nDigits);
    DigitsEncode(publicKey + SMALLRSA_OFF_EXPONENT, SMALLRSA_MAX_BYTES, e, 1);
    DigitsCopyBytes(privateKey, publicKey, SMALLRSA_PUBLIC_KEY_SIZE);
    DigitsEncode(privateKey + SMALLRSA_OFF_PRIVATE_EXPONENT, SMALLRSA_MAX_BYTES, d, nDigits);
    DigitsEncode(privateKey + SMALLRSA_OFF_PRIME1, SMALLRSA_PRIME_BYTES, p, pDigits);
    DigitsEncode(privateKey + SMALLRSA_OFF_PRIME2, SMALLRSA_PRIME_BYTES, q, pDigits);
    DigitsEncode(privateKey + SMALLRSA_OFF_EXP1, SMALLRSA_PRIME_BYTES, dP, pDigits);
    DigitsEncode(privateKey + SMALLRSA_OFF_EXP2, SMALLRSA_PRIME_BYTES, dQ, pDigits);
    DigitsEncode(privateKey + SMALLRSA_OFF_COEF, SMALLRSA_PRIME_BYTES, qInv, pDigits);

    for (uint32_t* x : {start1, start2, e, p, q, n, d, phi, pm1, qm1, dP, dQ, qInv}) {
        DigitsZero(x, kMax);
    }
    DigitsZero(t, 2 * kMax);
    return SMALLRSA_OK;
}

uint32_t SmallRsaPublicBlock(uint8_t* output, uint32_t* outputLen, const uint8_t* input,
                             uint32_t inputLen, const uint8_t* publicKey) {
    const uint32_t bits = ReadBits(publicKey);
    if (!KeyBitsServed(bits)) return SMALLRSA_ERR_KEY_SIZE;
    uint32_t c[kMax], n[kMax], e[kMax], m[kMax];
    if (!DecodeInput(c, input, inputLen)) return SMALLRSA_ERR_DATA;
    DigitsDecode(n, kMax, publicKey + SMALLRSA_OFF_MODULUS, SMALLRSA_MAX_BYTES);
    DigitsDecode(e, kMax, publicKey + SMALLRSA_OFF_EXPONENT, SMALLRSA_MAX_BYTES);
    const int nl = DigitsLength(n, kMax);
    const int el = DigitsLength(e, kMax);
    if (!BelowModulus(c, n, nl)) return SMALLRSA_ERR_DATA;

    DigitsZero(m, kMax);
    DigitsModExp(m, c, e, el, n, nl);
    *outputLen = (bits + 7) / 8;
    DigitsEncode(output, *outputLen, m, nl);
    for (uint32_t* x : {c, m}) DigitsZero(x, kMax);
    return SMALLRSA_OK;
}

uint32_t SmallRsaPrivateBlock(uint8_t* output, uint32_t* outputLen, const uint8_t* input,
                              uint32_t inputLen, const uint8_t* privateKey) {
    const uint32_t bits = ReadBits(privateKey);
    if (!KeyBitsServed(bits)) return SMALLRSA_ERR_KEY_SIZE;
    uint32_t c[kMax], n[kMax], p[kMax], q[kMax], dP[kMax], dQ[kMax], qInv[kMax];
    uint32_t cP[kMax], cQ[kMax], mP[kMax], mQ[kMax], t[2 * kMax];
    if (!DecodeInput(c, input, inputLen)) return SMALLRSA_ERR_DATA;
    DigitsDecode(n, kMax, privateKey + SMALLRSA_OFF_MODULUS, SMALLRSA_MAX_BYTES);
    DigitsDecode(p, kMax, privateKey + SMALLRSA_OFF_PRIME1, SMALLRSA_PRIME_BYTES);
    DigitsDecode(q, kMax, privateKey + SMALLRSA_OFF_PRIME2, SMALLRSA_PRIME_BYTES);
    DigitsDecode(dP, kMax, privateKey + SMALLRSA_OFF_EXP1, SMALLRSA_PRIME_BYTES);
    DigitsDecode(dQ, kMax, privateKey + SMALLRSA_OFF_EXP2, SMALLRSA_PRIME_BYTES);
    DigitsDecode(qInv, kMax, privateKey + SMALLRSA_OFF_COEF, SMALLRSA_PRIME_BYTES);
    const int cl = DigitsLength(c, kMax);
    const int nl = DigitsLength(n, kMax);
    const int pl = DigitsLength(p, kMax);
    if (!BelowModulus(c, n, nl)) return SMALLRSA_ERR_DATA;

    for (uint32_t* x : {cP, cQ, mP, mQ}) DigitsZero(x, kMax);
    DigitsZero(t, 2 * kMax);
    // m = ((mP − mQ)·qInv mod p)·q + mQ with mP = c^dP mod p, mQ = c^dQ mod q.
    DigitsMod(cP, c, cl, p, pl);
    DigitsMod(cQ, c, cl, q, pl);
    DigitsModExp(mP, cP, dP, pl, p, pl);
    DigitsZero(mQ, nl);
    DigitsModExp(mQ, cQ, dQ, pl, q, pl);
    if (DigitsCmp(mP, mQ, pl) >= 0) {
        DigitsSub(t, mP, mQ, pl);
    } else {
        DigitsSub(t, mQ, mP, pl);
        DigitsSub(t, p, t, pl);
    }
    DigitsModMul(t, t, qInv, p, pl);
    DigitsMul(t, t, q, pl);
    DigitsAdd(t, t, mQ, nl);

    *outputLen = (bits + 7) / 8;
    DigitsEncode(output, *outputLen, t, nl);
    for (uint32_t* x : {c, p, q, dP, dQ, qInv, cP, cQ, mP, mQ}) DigitsZero(x, kMax);
    DigitsZero(t, 2 * kMax);
    return SMALLRSA_OK;
}
