#include "thashmodule.h"

#include <cstring>

#include "blockfeed.h"
#include "safevcrt.h"

void THashModule::CalculateDigest(BYTE* digest, const BYTE* data, DWORD length) {
    Update(data, length);
    Final(digest);
}

TIteratedHash<unsigned int>::TIteratedHash(unsigned int blockSize, unsigned int digestSize)
    : blockSize(blockSize),
      countLo(0),
      countHi(0),
      data(m_aData),
      digest(m_aDigest),
      digestSize(digestSize),
      m_aData(),
      m_aDigest() {
    // Every digest of the family has 64-byte blocks and at most 32 bytes.
    CLIBVERIFY(blockSize <= sizeof(m_aData) && digestSize <= sizeof(m_aDigest));
}

TIteratedHash<unsigned int>::~TIteratedHash() {}

void TIteratedHash<unsigned int>::HashBlocks(const BYTE* blocks, size_t count) {
    for (; count > 0; --count, blocks += blockSize) {
        std::memcpy(data, blocks, blockSize);
        HashBlock(data);
    }
}

void TIteratedHash<unsigned int>::Update(const BYTE* input, DWORD length) {
    const unsigned int held = (countLo >> 3) & (blockSize - 1);
    const unsigned int bitsLow = length << 3;
    countLo += bitsLow;
    if (countLo < bitsLow) countHi++;
    countHi += length >> 29;

    // The block size is 64 for every digest of this family.
    FeedBlocks<64>(reinterpret_cast<BYTE*>(data), held, input, length,
                   [this](const BYTE* p, size_t count) {
                       if (p == reinterpret_cast<const BYTE*>(data)) {
                           HashBlock(data);
                       } else {
                           HashBlocks(p, count);
                       }
                   });
}

void TIteratedHash<unsigned int>::PadLastBlock(unsigned int lastBlockSize, BYTE padByte) {
    const unsigned int p = (countLo >> 3) & (blockSize - 1);
    BYTE* buffer = reinterpret_cast<BYTE*>(data);
    buffer[p] = padByte;
    if (p + 1 > lastBlockSize) {
        std::memset(buffer + p + 1, 0, blockSize - p - 1);
        HashBlock(data);
        std::memset(buffer, 0, lastBlockSize);
    } else {
        std::memset(buffer + p + 1, 0, lastBlockSize - p - 1);
    }
}
