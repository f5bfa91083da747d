// Incremental standard SHA-1: block buffering and the final padding around
// the shared compression function.
#include "randpool_sha1.h"

#include <cstring>

#include "sha1core.h"

void RandPoolSha1Init(RandPoolSha1* c) {
    Sha1InitState(c->state);
    c->length = 0;
    c->used = 0;
}

void RandPoolSha1Update(RandPoolSha1* c, const void* data, size_t length) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    c->length += length;
    if (c->used > 0) {
        const size_t take = length < 64 - c->used ? length : 64 - c->used;
        std::memcpy(c->block + c->used, p, take);
        c->used += take;
        p += take;
        length -= take;
        if (c->used < 64) return;
        Sha1CompressBlocks(c->state, c->block, 1);
        c->used = 0;
    }
    const size_t whole = length / 64;
    if (whole > 0) Sha1CompressBlocks(c->state, p, whole);
    p += whole * 64;
    length -= whole * 64;
    std::memcpy(c->block, p, length);
    c->used = length;
}

void RandPoolSha1Final(RandPoolSha1* c, uint8_t digest[20]) {
    // 0x80, zeros to 56 bytes of the last block, the bit count big-endian.
    const uint64_t bits = c->length * 8;
    c->block[c->used++] = 0x80;
    if (c->used > 56) {
        std::memset(c->block + c->used, 0, 64 - c->used);
        Sha1CompressBlocks(c->state, c->block, 1);
        c->used = 0;
    }
    std::memset(c->block + c->used, 0, 56 - c->used);
    for (int i = 0; i < 8; i++) c->block[56 + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    Sha1CompressBlocks(c->state, c->block, 1);
    for (int i = 0; i < 5; i++) {
        digest[4 * i] = static_cast<uint8_t>(c->state[i] >> 24);
        digest[4 * i + 1] = static_cast<uint8_t>(c->state[i] >> 16);
        digest[4 * i + 2] = static_cast<uint8_t>(c->state[i] >> 8);
        digest[4 * i + 3] = static_cast<uint8_t>(c->state[i]);
    }
    std::memset(c, 0, sizeof(*c));
}
