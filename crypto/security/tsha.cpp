#include "tsha.h"

#include "sha1core.h"

TSHA::TSHA() : TIteratedHash<unsigned int>(64, 20) { Init(); }

void TSHA::Init() {
    countLo = 0;
    countHi = 0;
    Sha1InitState(digest);
}

void TSHA::HashBlock(const unsigned int* block) {
    Sha1CompressBlocksLE(digest, reinterpret_cast<const uint8_t*>(block), 1);
}

void TSHA::HashBlocks(const BYTE* blocks, size_t count) {
    Sha1CompressBlocksLE(digest, blocks, count);
}

void TSHA::Final(BYTE* out) {
    PadLastBlock(56);
    data[14] = countHi;
    data[15] = countLo;
    HashBlock(data);
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<BYTE>(digest[i] >> (8 * j));
    }
    Init();
}
