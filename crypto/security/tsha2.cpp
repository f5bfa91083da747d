#include "tsha2.h"

#include <cstring>

#include "blockfeed.h"
#include "shacpu.h"

namespace {

const DWORD kInit224[8] = {0xc1059ed8, 0x367cd507, 0x3070dd17, 0xf70e5939,
                           0xffc00b31, 0x68581511, 0x64f98fa7, 0xbefa4fa4};
const DWORD kInit256[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

inline DWORD Rotr(DWORD x, int s) { return (x >> s) | (x << (32 - s)); }

inline DWORD LoadBE(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, 4);
    return __builtin_bswap32(v);
}

#define S0(x) (Rotr(x, 2) ^ Rotr(x, 13) ^ Rotr(x, 22))
#define S1(x) (Rotr(x, 6) ^ Rotr(x, 11) ^ Rotr(x, 25))
#define s0(x) (Rotr(x, 7) ^ Rotr(x, 18) ^ ((x) >> 3))
#define s1(x) (Rotr(x, 17) ^ Rotr(x, 19) ^ ((x) >> 10))
#define CH(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MAJ(x, y, z) (((x) & (y)) | ((z) & ((x) | (y))))

// W(t) for t >= 16 over a rolling 16-word window.
#define W16(t) (w[(t)&15] += s1(w[((t) + 14) & 15]) + w[((t) + 9) & 15] + s0(w[((t) + 1) & 15]))

#define ROUND(a, b, c, d, e, f, g, h, t, k, wt)                \
    {                                                          \
        const DWORD t1 = h + S1(e) + CH(e, f, g) + (k) + (wt); \
        d += t1;                                               \
        h = t1 + S0(a) + MAJ(a, b, c);                         \
    }

// Eight rounds rotate a..h back to where they started.
#define EIGHT(t, K0, K1, K2, K3, K4, K5, K6, K7, WF)        \
    ROUND(a, b, c, d, e, f, g, h, (t) + 0, K0, WF((t) + 0)) \
    ROUND(h, a, b, c, d, e, f, g, (t) + 1, K1, WF((t) + 1)) \
    ROUND(g, h, a, b, c, d, e, f, (t) + 2, K2, WF((t) + 2)) \
    ROUND(f, g, h, a, b, c, d, e, (t) + 3, K3, WF((t) + 3)) \
    ROUND(e, f, g, h, a, b, c, d, (t) + 4, K4, WF((t) + 4)) \
    ROUND(d, e, f, g, h, a, b, c, (t) + 5, K5, WF((t) + 5)) \
    ROUND(c, d, e, f, g, h, a, b, (t) + 6, K6, WF((t) + 6)) \
    ROUND(b, c, d, e, f, g, h, a, (t) + 7, K7, WF((t) + 7))

#define WLOAD(t) w[(t)]

void Tsha2Compress(DWORD H[8], const BYTE* p, size_t count) {
    DWORD a = H[0], b = H[1], c = H[2], d = H[3], e = H[4], f = H[5], g = H[6], h = H[7];
    for (; count > 0; --count, p += 64) {
        DWORD w[16];
        for (int i = 0; i < 16; ++i) w[i] = LoadBE(p + 4 * i);
        EIGHT(0, 0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
              0xab1c5ed5, WLOAD)
        EIGHT(8, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7,
              0xc19bf174, WLOAD)
        EIGHT(16, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa,
              0x5cb0a9dc, 0x76f988da, W16)
        EIGHT(24, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147,
              0x06ca6351, 0x14292967, W16)
        EIGHT(32, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb,
              0x81c2c92e, 0x92722c85, W16)
        EIGHT(40, 0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624,
              0xf40e3585, 0x106aa070, W16)
        EIGHT(48, 0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a,
              0x5b9cca4f, 0x682e6ff3, W16)
        EIGHT(56, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb,
              0xbef9a3f7, 0xc67178f2, W16)
        a += H[0];
        b += H[1];
        c += H[2];
        d += H[3];
        e += H[4];
        f += H[5];
        g += H[6];
        h += H[7];
        H[0] = a;
        H[1] = b;
        H[2] = c;
        H[3] = d;
        H[4] = e;
        H[5] = f;
        H[6] = g;
        H[7] = h;
    }
}

#undef S0
#undef S1
#undef s0
#undef s1
#undef CH
#undef MAJ
#undef W16
#undef ROUND
#undef EIGHT
#undef WLOAD

inline void CompressBlocks(DWORD H[8], const BYTE* p, size_t count) {
    if (ShaHardwareInUse()) {
        Sha256CompressNI(H, p, count);
    } else {
        Tsha2Compress(H, p, count);
    }
}

}  // namespace

void Sha256CompressPortable(DWORD H[8], const BYTE* blocks, size_t count) {
    Tsha2Compress(H, blocks, count);
}

void Sha256Start(Sha256State* state, int variant) {
    state->lengthLo = 0;
    state->lengthHi = 0;
    std::memcpy(state->H, variant ? kInit224 : kInit256, sizeof(state->H));
    state->variant = variant ? 1 : 0;
}

void Sha256Block(Sha256State* state, const BYTE block[64]) { CompressBlocks(state->H, block, 1); }

void Sha256Update(Sha256State* state, const BYTE* data, int length) {
    if (length <= 0) return;
    const DWORD n = static_cast<DWORD>(length);
    const DWORD held = state->lengthLo & 63;
    state->lengthLo += n;
    if (state->lengthLo < n) state->lengthHi++;

    FeedBlocks<64>(state->buffer, held, data, n,
                   [state](const BYTE* p, size_t count) { CompressBlocks(state->H, p, count); });
}

void Sha256Finish(Sha256State* state, BYTE* output) {
    const DWORD high = (state->lengthHi << 3) | (state->lengthLo >> 29);
    const DWORD low = state->lengthLo << 3;
    BYTE lengthBytes[8];
    for (int i = 0; i < 4; ++i) {
        lengthBytes[i] = static_cast<BYTE>(high >> (24 - 8 * i));
        lengthBytes[4 + i] = static_cast<BYTE>(low >> (24 - 8 * i));
    }
    static const BYTE kPadding[64] = {0x80};
    const DWORD held = state->lengthLo & 63;
    const DWORD padLength = held < 56 ? 56 - held : 120 - held;
    Sha256Update(state, kPadding, static_cast<int>(padLength));
    Sha256Update(state, lengthBytes, 8);
    const int words = state->variant ? 7 : 8;
    for (int i = 0; i < words; ++i) {
        for (int j = 0; j < 4; ++j)
            output[4 * i + j] = static_cast<BYTE>(state->H[i] >> (24 - 8 * j));
    }
}
