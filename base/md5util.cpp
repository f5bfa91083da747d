#include "md5util.h"

#include <cstring>

#include "blockfeed.h"
#include "hextext.h"
#include "md5core.h"
#include "safevcrt.h"

void MD5Init(MD5Context* context) {
    Md5InitState(context->state);
    context->count[0] = 0;
    context->count[1] = 0;
}

void MD5Update(MD5Context* context, const void* data, DWORD length) {
    const BYTE* in = static_cast<const BYTE*>(data);
    const DWORD held = (context->count[0] >> 3) & 63;

    const DWORD bitsLow = length << 3;
    context->count[0] += bitsLow;
    if (context->count[0] < bitsLow) context->count[1]++;
    context->count[1] += length >> 29;

    FeedBlocks<64>(context->buffer, held, in, length, [context](const BYTE* p, size_t count) {
        Md5CompressBlocks(context->state, p, count);
    });
}

void MD5Final(BYTE digest[16], MD5Context* context) {
    BYTE lengthBytes[8];
    for (int i = 0; i < 4; ++i) {
        lengthBytes[i] = static_cast<BYTE>(context->count[0] >> (8 * i));
        lengthBytes[4 + i] = static_cast<BYTE>(context->count[1] >> (8 * i));
    }
    // 0x80 then zeros up to 56 mod 64, then the bit count: 1 to 64 pad bytes.
    static const BYTE kPadding[64] = {0x80};
    const DWORD held = (context->count[0] >> 3) & 63;
    const DWORD padLength = held < 56 ? 56 - held : 120 - held;
    MD5Update(context, kPadding, padLength);
    MD5Update(context, lengthBytes, 8);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<BYTE>(context->state[i] >> (8 * j));
    }
    std::memset(context, 0, sizeof(*context));
}

void MD5OfBuffer(const void* data, DWORD length, BYTE digest[16]) {
    std::memset(digest, 0, 16);
    if (data == nullptr || length == 0) return;
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, data, length);
    MD5Final(digest, &context);
}

void MD5HexOfBuffer(const void* data, DWORD length, char* hexOut) {
    if (hexOut == nullptr) return;
    BYTE d[16];
    MD5Context context;
    MD5Init(&context);
    if (data != nullptr && length != 0) MD5Update(&context, data, length);
    MD5Final(d, &context);
    *HexEncode(d, sizeof(d), hexOut, false) = '\0';
}

void MD5HexOfString(const char* text, char* hexOut) {
    MD5HexOfBuffer(text, text != nullptr ? static_cast<DWORD>(std::strlen(text)) : 0, hexOut);
}

BOOL MD5Equal(const BYTE* digestA, const BYTE* digestB) {
    if (digestA == nullptr || digestB == nullptr) return FALSE;
    return std::memcmp(digestA, digestB, 16) == 0 ? TRUE : FALSE;
}
