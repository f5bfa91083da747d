// Random big numbers from a random pool: numbers of a given bit length and
// uniform numbers below a bound.
#include <cstring>
#include <ctime>

#include "randpool.h"

namespace {

constexpr int kMaxRandBytes = 520;  // 4,160 bits

}  // namespace

int BigNumRandBits(int pseudo, BigNum* r, int bits, int top, int bottom, RandPool* pool) {
    if (bits == 0) return BigNumSetWord(r, 0);
    if (bits < 0 || bits > 8 * kMaxRandBytes) return 0;
    const int bytes = (bits + 7) / 8;
    const int bit = (bits - 1) % 8;
    const int mask = 0xFF << (bit + 1);

    uint8_t buf[kMaxRandBytes + 1];
    const time_t now = time(nullptr);
    RandPoolAdd(&now, sizeof(now), pool, 0.0);
    const int drawn =
        pseudo ? RandPoolPseudoBytes(buf, bytes, pool) : RandPoolBytes(buf, bytes, pool);
    // A pool that could not seed itself has produced nothing; the pseudo
    // form does not look at the answer otherwise.
    if ((!pseudo && drawn != 1) || !pool->initialized) return 0;

    if (top != -1) {
        if (top) {
            if (bit == 0) {
                buf[0] = 1;
                buf[1] |= 0x80;
            } else {
                buf[0] |= static_cast<uint8_t>(3 << (bit - 1));
            }
        } else {
            buf[0] |= static_cast<uint8_t>(1 << bit);
        }
    }
    buf[0] &= static_cast<uint8_t>(~mask);
    if (bottom) buf[bytes - 1] |= 1;
    const bool ok = BigNumFromBytes(buf, bytes, r) != nullptr;
    volatile uint8_t* wipe = buf;
    for (int i = 0; i < bytes + 1; i++) wipe[i] = 0;
    return ok ? 1 : 0;
}

int BigNumRand(BigNum* r, int bits, int top, int bottom, RandPool* pool) {
    return BigNumRandBits(0, r, bits, top, bottom, pool);
}

int BigNumPseudoRand(BigNum* r, int bits, int top, int bottom, RandPool* pool) {
    return BigNumRandBits(1, r, bits, top, bottom, pool);
}

int BigNumRandRangeWith(int pseudo, BigNum* r, const BigNum* range, RandPool* pool) {
    if (range->neg || BigNumIsZero(range)) return 0;
    const int n = BigNumBits(range);
    if (n == 1) return BigNumSetWord(r, 0);
    // range = 100…₂: 3·range has n + 1 bits, so an (n + 1)-bit draw less
    // range once or twice lands below range more than 3/4 of the time.
    const bool wide = !BigNumIsBitSet(range, n - 2) && !BigNumIsBitSet(range, n - 3);
    for (int draws = 1;; draws++) {
        if (!BigNumRandBits(pseudo, r, wide ? n + 1 : n, -1, 0, pool)) return 0;
        if (wide) {
            for (int k = 0; k < 2 && BigNumCmp(r, range) >= 0; k++) {
                if (!BigNumSub(r, r, range)) return 0;
            }
        }
        if (BigNumCmp(r, range) < 0) return 1;
        if (draws == 100) return 0;
    }
}

int BigNumRandRange(BigNum* r, const BigNum* range, RandPool* pool) {
    return BigNumRandRangeWith(0, r, range, pool);
}

int BigNumPseudoRandRange(BigNum* r, const BigNum* range, RandPool* pool) {
    return BigNumRandRangeWith(1, r, range, pool);
}
