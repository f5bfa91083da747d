#include "tsha1.h"

#include <cstring>

#include "safevcrt.h"
#include "sha1core.h"

BYTE* Sha1Once(const void* data, int length, BYTE* output, int capacity) {
    if (data == nullptr || output == nullptr || capacity < 20 || length < -8) return nullptr;

    uint32_t state[5];
    Sha1InitState(state);
    const BYTE* in = static_cast<const BYTE*>(data);
    const size_t messageLength = length > 0 ? static_cast<size_t>(length) : 0;
    const size_t whole = messageLength / 64;
    if (whole != 0) Sha1CompressBlocks(state, in, whole);

    // The tail: the rest of the message, 0x80, zeros and the 32-bit bit count
    // in the last word; the word before it stays zero.
    BYTE tail[128] = {};
    const size_t rest = messageLength % 64;
    if (rest != 0) std::memcpy(tail, in + whole * 64, rest);
    tail[rest] = 0x80;
    const size_t tailBlocks = rest + 1 + 8 <= 64 ? 1 : 2;
    const uint32_t bits = static_cast<uint32_t>(length) << 3;
    BYTE* lengthWord = tail + tailBlocks * 64 - 4;
    for (int i = 0; i < 4; ++i) lengthWord[i] = static_cast<BYTE>(bits >> (24 - 8 * i));
    Sha1CompressBlocks(state, tail, tailBlocks);

    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) output[4 * i + j] = static_cast<BYTE>(state[i] >> (24 - 8 * j));
    }
    return output;
}

TSHA1::TSHA1() { std::memset(m_digest, 0, sizeof(m_digest)); }

void TSHA1::Update(const BYTE* data, DWORD length) {
    if (Sha1Once(data, static_cast<int>(length), m_digest, sizeof(m_digest)) == nullptr) {
        std::memset(m_digest, 0, sizeof(m_digest));
    }
}

void TSHA1::Final(BYTE* digest) {
    if (digest == nullptr) {
        ClibVerifyFailed("security/tsha1", 16, "digest!=NULL");
        return;
    }
    std::memcpy(digest, m_digest, sizeof(m_digest));
}
