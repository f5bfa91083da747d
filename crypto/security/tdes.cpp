// DES family contexts: key-text derivation, schedules by mode, and the one-,
// two- and three-block unit transforms.
#include "tdes.h"

#include <cstring>

#include "tcipherwords.h"

#include "tdes_core.h"

namespace {

inline void Swap(DWORD& a, DWORD& b) {
    DWORD t = a;
    a = b;
    b = t;
}

DWORD UnitLength(DWORD mode) {
    switch (mode) {
        case 0:
        case 1:
            return 8;
        case 2:
            return 16;
        default:
            return 24;
    }
}

template <int W>
inline void LoadWords(const BYTE* p, DWORD* w) {
    for (int i = 0; i < W; ++i) w[i] = LoadBE32(p + 4 * i);
}

template <int W>
inline void StoreWords(BYTE* p, const DWORD* w) {
    for (int i = 0; i < W; ++i) StoreBE32(p + 4 * i, w[i]);
}

// B blocks through S1, S2 and S3 in turn. With `exchange`, the blocks form
// one unit: between passes the second word of each block changes places
// with the first word of the next (L1 with R0 for two blocks; A1 with M0 and
// M1 with Z0 for three). Without it the blocks are independent.
template <int B>
inline void CryptThreePasses(BYTE* p, const DWORD (*s)[32], bool exchange) {
    DWORD w[2 * B];
    LoadWords<2 * B>(p, w);
    for (int pass = 0; pass < 3; ++pass) {
        if (pass > 0 && exchange) {
            for (int b = 0; b + 1 < B; ++b) Swap(w[2 * b + 1], w[2 * b + 2]);
        }
        DesCryptWordsN<B>(w, s[pass]);
    }
    StoreWords<2 * B>(p, w);
}

// Single DES over B independent blocks.
template <int B>
inline void CryptSingle(BYTE* p, const DWORD* s) {
    DWORD w[2 * B];
    LoadWords<2 * B>(p, w);
    DesCryptWordsN<B>(w, s);
    StoreWords<2 * B>(p, w);
}

void DesCryptBlock3(BYTE* block, const DWORD (*s)[32]) { CryptThreePasses<1>(block, s, false); }
void DesCryptUnit2(BYTE* unit, const DWORD (*s)[32]) { CryptThreePasses<2>(unit, s, true); }
void DesCryptUnit3(BYTE* unit, const DWORD (*s)[32]) { CryptThreePasses<3>(unit, s, true); }

// The schedules of `mode` from the context's key bytes, for `direction`.
void BuildSchedules(DesContext* ctx, DWORD mode, WORD direction) {
    const BYTE* k1 = ctx->key;
    const BYTE* k2 = ctx->key + 8;
    const BYTE* k3 = ctx->key + 16;
    bool dec = direction != 0;
    if (mode <= 1) {
        DesBuildSchedule(k1, ctx->S[0], dec);
    } else if (mode == 2) {
        DesBuildSchedule(k1, ctx->S[0], dec);
        DesBuildSchedule(k2, ctx->S[1], !dec);
        DesBuildSchedule(k1, ctx->S[2], dec);
    } else {
        DesBuildSchedule(dec ? k3 : k1, ctx->S[0], dec);
        DesBuildSchedule(k2, ctx->S[1], !dec);
        DesBuildSchedule(dec ? k1 : k3, ctx->S[2], dec);
    }
}

// Derives n (8, 16 or 24) key bytes from a key text: the derivation key's
// first n bytes, with the text's characters (top bit cleared) XORed in n at
// a time, enciphered after each group with the derivation key. The
// context's schedules are kept aside and put back.
void DesMakeKeyN(DesContext* ctx, const char* text, int n, BYTE* out) {
    DWORD saved[3][32];
    memcpy(saved, ctx->S, sizeof(saved));

    BYTE dk[kDesDerivationKeyLength];
    DesGetDerivationKey(dk);
    // n = 8 and 16 encipher as DES mode 2 with D1, D2; n = 24 as mode 3.
    DesBuildSchedule(dk, ctx->S[0], false);
    DesBuildSchedule(dk + 8, ctx->S[1], true);
    DesBuildSchedule(n == 24 ? dk + 16 : dk, ctx->S[2], false);

    BYTE k[24];
    memcpy(k, dk, n);
    const char* p = text;
    do {
        for (int i = 0; i < n && *p != '\0'; ++i, ++p) k[i] ^= (BYTE)(*p & 0x7f);
        if (n == 8) {
            DesCryptBlock3(k, ctx->S);
        } else if (n == 16) {
            DesCryptUnit2(k, ctx->S);
        } else {
            DesCryptUnit3(k, ctx->S);
        }
    } while (*p != '\0');

    memcpy(out, k, n);
    memcpy(ctx->S, saved, sizeof(saved));
    explicit_bzero(k, sizeof(k));
    explicit_bzero(dk, sizeof(dk));
    explicit_bzero(saved, sizeof(saved));
}

void DesMakeKey(DesContext* ctx, const char* text) { DesMakeKeyN(ctx, text, 8, ctx->key); }
void DesMake2Key(DesContext* ctx, const char* text) { DesMakeKeyN(ctx, text, 16, ctx->key); }
void DesMake3Key(DesContext* ctx, const char* text) { DesMakeKeyN(ctx, text, 24, ctx->key); }

// Switches the context to `direction` if needed, then runs every unit of the
// buffer through the mode's transform.
int DesCrypt(DesContext* ctx, BYTE* buffer, DWORD length, WORD direction) {
    DWORD unit = UnitLength(ctx->mode);
    if (length % unit != 0) return 0;
    if (ctx->direction != direction) {
        // D(k) is E(k) with the rounds reversed, and the schedules always
        // follow the key bytes of the mode, so switching direction reverses
        // each schedule in place; in the triple mode S1 and S3 also trade
        // keys (E(K1)/E(K3) become D(K3)/D(K1)). This is what rebuilding
        // from the key bytes gives, at a fraction of the cost.
        ctx->direction = direction;
        DesReverseSchedule(ctx->S[0]);
        if (ctx->mode >= 2) {
            DesReverseSchedule(ctx->S[1]);
            DesReverseSchedule(ctx->S[2]);
            if (ctx->mode >= 3) {
                DWORD t[32];
                memcpy(t, ctx->S[0], sizeof(t));
                memcpy(ctx->S[0], ctx->S[2], sizeof(t));
                memcpy(ctx->S[2], t, sizeof(t));
            }
        }
    }
    // Blocks are taken two at a time where they are independent, so the
    // rounds of both overlap.
    DWORD off = 0;
    switch (ctx->mode) {
        case 0:
            for (; off + 16 <= length; off += 16) CryptSingle<2>(buffer + off, ctx->S[0]);
            if (off < length) CryptSingle<1>(buffer + off, ctx->S[0]);
            break;
        case 1:
            for (; off + 16 <= length; off += 16) CryptThreePasses<2>(buffer + off, ctx->S, false);
            if (off < length) DesCryptBlock3(buffer + off, ctx->S);
            break;
        case 2:
            for (; off < length; off += 16) DesCryptUnit2(buffer + off, ctx->S);
            break;
        default:
            for (; off < length; off += 24) DesCryptUnit3(buffer + off, ctx->S);
            break;
    }
    return 1;
}

}  // namespace

void DesSetKey(DesContext* ctx, LPCSTR keyText, DWORD mode) {
    char scratch[kDesMaxKeyText + 1];
    if (keyText == nullptr) {
        DesGetDefaultKeyText(scratch);
    } else {
        size_t n = strnlen(keyText, kDesMaxKeyText);
        memcpy(scratch, keyText, n);
        scratch[n] = '\0';
    }
    ctx->mode = mode;
    ctx->direction = 0;
    if (mode <= 1) {
        DesMakeKey(ctx, scratch);
    } else if (mode == 2) {
        DesMake2Key(ctx, scratch);
    } else {
        DesMake3Key(ctx, scratch);
    }
    BuildSchedules(ctx, mode, 0);
    explicit_bzero(scratch, sizeof(scratch));
}

DesContext* DesInit(DesContext* ctx, LPCSTR keyText, DWORD mode) {
    memset(ctx, 0, sizeof(*ctx));
    DesSetKey(ctx, keyText, mode);
    return ctx;
}

DesContext* DesInitWithLength(DesContext* ctx, const BYTE* key, int keyLength, DWORD mode) {
    memset(ctx, 0, sizeof(*ctx));
    char text[kDesMaxKeyText + 1] = {};
    if (key != nullptr && keyLength > 0) {
        memcpy(text, key, keyLength < kDesMaxKeyText ? keyLength : kDesMaxKeyText);
    }
    DesSetKey(ctx, text, mode);
    explicit_bzero(text, sizeof(text));
    return ctx;
}

DWORD DesKeyLength(const DesContext* ctx) { return UnitLength(ctx->mode); }

int DesEncrypt(DesContext* ctx, BYTE* buffer, DWORD length) {
    return DesCrypt(ctx, buffer, length, 0);
}

int DesDecrypt(DesContext* ctx, BYTE* buffer, DWORD length) {
    return DesCrypt(ctx, buffer, length, 1);
}
