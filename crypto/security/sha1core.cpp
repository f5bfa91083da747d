// Portable SHA-1 compression, with the message schedule kept in a rolling
// 16-word window.
#include "sha1core.h"

#include <cstring>

#include "shacpu.h"

namespace {

inline uint32_t Rotl(uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

template <bool BigEndian>
inline uint32_t LoadWord(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (BigEndian == (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__))
        v = __builtin_bswap32(v);
    return v;
}

#define SHA1_W(t) \
    (w[(t)&15] = Rotl(w[((t) + 13) & 15] ^ w[((t) + 8) & 15] ^ w[((t) + 2) & 15] ^ w[(t)&15], 1))

#define SHA1_R0(a, b, c, d, e, t)                              \
    e += Rotl(a, 5) + (d ^ (b & (c ^ d))) + w[t] + 0x5a827999; \
    b = Rotl(b, 30);
#define SHA1_R1(a, b, c, d, e, t)                                   \
    e += Rotl(a, 5) + (d ^ (b & (c ^ d))) + SHA1_W(t) + 0x5a827999; \
    b = Rotl(b, 30);
#define SHA1_R2(a, b, c, d, e, t)                           \
    e += Rotl(a, 5) + (b ^ c ^ d) + SHA1_W(t) + 0x6ed9eba1; \
    b = Rotl(b, 30);
#define SHA1_R3(a, b, c, d, e, t)                                         \
    e += Rotl(a, 5) + (((b | c) & d) | (b & c)) + SHA1_W(t) + 0x8f1bbcdc; \
    b = Rotl(b, 30);
#define SHA1_R4(a, b, c, d, e, t)                           \
    e += Rotl(a, 5) + (b ^ c ^ d) + SHA1_W(t) + 0xca62c1d6; \
    b = Rotl(b, 30);

// Five rounds rotate the roles of a..e back to where they started.
#define SHA1_FIVE(R, t)       \
    R(a, b, c, d, e, (t) + 0) \
    R(e, a, b, c, d, (t) + 1) \
    R(d, e, a, b, c, (t) + 2) \
    R(c, d, e, a, b, (t) + 3) \
    R(b, c, d, e, a, (t) + 4)

template <bool BigEndian>
void CompressPortable(uint32_t state[5], const uint8_t* p, size_t count) {
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (; count > 0; --count, p += 64) {
        uint32_t w[16];
        for (int i = 0; i < 16; ++i) w[i] = LoadWord<BigEndian>(p + 4 * i);
        const uint32_t a0 = a, b0 = b, c0 = c, d0 = d, e0 = e;
        SHA1_FIVE(SHA1_R0, 0)
        SHA1_FIVE(SHA1_R0, 5)
        SHA1_FIVE(SHA1_R0, 10)
        SHA1_R0(a, b, c, d, e, 15)
        SHA1_R1(e, a, b, c, d, 16)
        SHA1_R1(d, e, a, b, c, 17)
        SHA1_R1(c, d, e, a, b, 18)
        SHA1_R1(b, c, d, e, a, 19)
        SHA1_FIVE(SHA1_R2, 20)
        SHA1_FIVE(SHA1_R2, 25)
        SHA1_FIVE(SHA1_R2, 30)
        SHA1_FIVE(SHA1_R2, 35)
        SHA1_FIVE(SHA1_R3, 40)
        SHA1_FIVE(SHA1_R3, 45)
        SHA1_FIVE(SHA1_R3, 50)
        SHA1_FIVE(SHA1_R3, 55)
        SHA1_FIVE(SHA1_R4, 60)
        SHA1_FIVE(SHA1_R4, 65)
        SHA1_FIVE(SHA1_R4, 70)
        SHA1_FIVE(SHA1_R4, 75)
        a += a0;
        b += b0;
        c += c0;
        d += d0;
        e += e0;
    }
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
    state[4] = e;
}

}  // namespace

void Sha1InitState(uint32_t state[5]) {
    state[0] = 0x67452301;
    state[1] = 0xefcdab89;
    state[2] = 0x98badcfe;
    state[3] = 0x10325476;
    state[4] = 0xc3d2e1f0;
}

void Sha1CompressBlocks(uint32_t state[5], const uint8_t* blocks, size_t count) {
    if (ShaHardwareInUse()) {
        Sha1CompressBlocksNI(state, blocks, count, false);
    } else {
        CompressPortable<true>(state, blocks, count);
    }
}

void Sha1CompressBlocksLE(uint32_t state[5], const uint8_t* blocks, size_t count) {
    if (ShaHardwareInUse()) {
        Sha1CompressBlocksNI(state, blocks, count, true);
    } else {
        CompressPortable<false>(state, blocks, count);
    }
}
