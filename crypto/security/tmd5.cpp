#include "tmd5.h"

#include "md5core.h"

TMD5::TMD5() : TIteratedHash<unsigned int>(64, 16) { Init(); }

void TMD5::Init() {
    countLo = 0;
    countHi = 0;
    Md5InitState(digest);
}

void TMD5::HashBlock(const unsigned int* block) {
    Md5CompressBlocksBE(digest, reinterpret_cast<const uint8_t*>(block), 1);
}

void TMD5::HashBlocks(const BYTE* blocks, size_t count) {
    Md5CompressBlocksBE(digest, blocks, count);
}

void TMD5::Final(BYTE* out) {
    PadLastBlock(56);
    for (int i = 0; i < 14; ++i) data[i] = __builtin_bswap32(data[i]);
    data[14] = countLo;
    data[15] = countHi;
    Md5CompressWords(digest, data);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<BYTE>(digest[i] >> (24 - 8 * j));
    }
    Init();
}
