// Blowfish key schedule and block transform, and the in-place buffer calls.
#include "tblowfish.h"

#include <cstring>

#include "tcipherwords.h"

namespace {

#include "tblowfish_init.inc"

inline DWORD F(const BlowfishContext* ctx, DWORD x) {
    return ((ctx->S[0][x >> 24] + ctx->S[1][(x >> 16) & 0xff]) ^ ctx->S[2][(x >> 8) & 0xff]) +
           ctx->S[3][x & 0xff];
}

// The 16 rounds over N independent blocks (halves l[i], r[i]), interleaved
// so the processor overlaps their S-box lookups. `p` runs forwards for
// enciphering and backwards for deciphering.
template <int N, bool kDecipher>
inline void Rounds(const BlowfishContext* ctx, DWORD* l, DWORD* r) {
    const DWORD* P = ctx->P;
    auto key = [P](int i) { return kDecipher ? P[17 - i] : P[i]; };
#pragma GCC unroll 8
    for (int i = 0; i < 16; i += 2) {
        for (int b = 0; b < N; ++b) {
            l[b] ^= key(i);
            r[b] ^= F(ctx, l[b]);
        }
        for (int b = 0; b < N; ++b) {
            r[b] ^= key(i + 1);
            l[b] ^= F(ctx, r[b]);
        }
    }
    for (int b = 0; b < N; ++b) {
        DWORD t = l[b];
        l[b] = r[b] ^ key(17);
        r[b] = t ^ key(16);
    }
}

// Runs every 8-byte block of the buffer through the rounds, halves read and
// written little-endian, two blocks at a time where it can.
template <bool kDecipher>
inline int CryptBuffer(const BlowfishContext* ctx, BYTE* buffer, DWORD length) {
    if (!ctx->keyed || (length & 7) != 0) return 0;
    DWORD off = 0;
    for (; off + 16 <= length; off += 16) {
        BYTE* p = buffer + off;
        DWORD l[2] = {LoadLE32(p), LoadLE32(p + 8)};
        DWORD r[2] = {LoadLE32(p + 4), LoadLE32(p + 12)};
        Rounds<2, kDecipher>(ctx, l, r);
        StoreLE32(p, l[0]);
        StoreLE32(p + 4, r[0]);
        StoreLE32(p + 8, l[1]);
        StoreLE32(p + 12, r[1]);
    }
    if (off < length) {
        BYTE* p = buffer + off;
        DWORD l = LoadLE32(p), r = LoadLE32(p + 4);
        Rounds<1, kDecipher>(ctx, &l, &r);
        StoreLE32(p, l);
        StoreLE32(p + 4, r);
    }
    return 1;
}

}  // namespace

void BlowfishReset(BlowfishContext* ctx) {
    ctx->keyed = 0;
    memcpy(ctx->P, kInitP, sizeof(ctx->P));
    memcpy(ctx->S[0], kInitS0, sizeof(ctx->S[0]));
    memcpy(ctx->S[1], kInitS1, sizeof(ctx->S[1]));
    memcpy(ctx->S[2], kInitS2, sizeof(ctx->S[2]));
    memcpy(ctx->S[3], kInitS3, sizeof(ctx->S[3]));
}

BlowfishContext* BlowfishSetKey(BlowfishContext* ctx, const BYTE* key, int keyLength) {
    if (ctx->keyed) BlowfishReset(ctx);
    if (key == nullptr || keyLength < 1) return ctx;

    // Key bytes go into P four at a time as big-endian words, cycling
    // through the key.
    int k = 0;
    for (int i = 0; i < 18; ++i) {
        DWORD word = 0;
        for (int j = 0; j < 4; ++j) {
            word = (word << 8) | key[k];
            if (++k >= keyLength) k = 0;
        }
        ctx->P[i] ^= word;
    }

    // The all-zero block, enciphered again and again, replaces P and then
    // the S-boxes two words at a time.
    DWORD left = 0, right = 0;
    for (int i = 0; i < 18; i += 2) {
        BlowfishEncipherBlock(ctx, &left, &right);
        ctx->P[i] = left;
        ctx->P[i + 1] = right;
    }
    for (int s = 0; s < 4; ++s) {
        for (int i = 0; i < 256; i += 2) {
            BlowfishEncipherBlock(ctx, &left, &right);
            ctx->S[s][i] = left;
            ctx->S[s][i + 1] = right;
        }
    }
    ctx->keyed = 1;
    return ctx;
}

BlowfishContext* BlowfishInit(BlowfishContext* ctx, const BYTE* key, int keyLength) {
    BlowfishReset(ctx);
    return BlowfishSetKey(ctx, key, keyLength);
}

void BlowfishEncipherBlock(const BlowfishContext* ctx, DWORD* left, DWORD* right) {
    Rounds<1, false>(ctx, left, right);
}

void BlowfishDecipherBlock(const BlowfishContext* ctx, DWORD* left, DWORD* right) {
    Rounds<1, true>(ctx, left, right);
}

int BlowfishEncrypt(const BlowfishContext* ctx, BYTE* buffer, DWORD length) {
    return CryptBuffer<false>(ctx, buffer, length);
}

int BlowfishDecrypt(const BlowfishContext* ctx, BYTE* buffer, DWORD length) {
    return CryptBuffer<true>(ctx, buffer, length);
}
