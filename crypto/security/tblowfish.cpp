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

// Runs every 8-byte block of the buffer through `transform`, halves read
// and written little-endian.
template <class Transform>
inline int CryptBuffer(const BlowfishContext* ctx, BYTE* buffer, DWORD length,
                       Transform transform) {
    if (!ctx->keyed || (length & 7) != 0) return 0;
    for (DWORD off = 0; off < length; off += 8) {
        DWORD l = LoadLE32(buffer + off), r = LoadLE32(buffer + off + 4);
        transform(ctx, &l, &r);
        StoreLE32(buffer + off, l);
        StoreLE32(buffer + off + 4, r);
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
    DWORD l = *left, r = *right;
    const DWORD* p = ctx->P;
    for (int i = 0; i < 16; i += 2) {
        l ^= p[i];
        r ^= F(ctx, l);
        r ^= p[i + 1];
        l ^= F(ctx, r);
    }
    *left = r ^ p[17];
    *right = l ^ p[16];
}

void BlowfishDecipherBlock(const BlowfishContext* ctx, DWORD* left, DWORD* right) {
    DWORD l = *left, r = *right;
    const DWORD* p = ctx->P;
    for (int i = 17; i > 1; i -= 2) {
        l ^= p[i];
        r ^= F(ctx, l);
        r ^= p[i - 1];
        l ^= F(ctx, r);
    }
    *left = r ^ p[0];
    *right = l ^ p[1];
}

int BlowfishEncrypt(const BlowfishContext* ctx, BYTE* buffer, DWORD length) {
    return CryptBuffer(ctx, buffer, length, BlowfishEncipherBlock);
}

int BlowfishDecrypt(const BlowfishContext* ctx, BYTE* buffer, DWORD length) {
    return CryptBuffer(ctx, buffer, length, BlowfishDecipherBlock);
}
