// The crypto kit's digest interface and the base of its 64-byte-block digests.
#pragma once

#include "talgobase.h"
#include "wintypes.h"

class THashModule : public TAlgoBase {
public:
    virtual void Update(const BYTE* data, DWORD length) = 0;
    // Writes DigestSize() bytes and leaves the object ready for a new message.
    virtual void Final(BYTE* digest) = 0;
    virtual DWORD DigestSize() = 0;
    // Update followed by Final.
    virtual void CalculateDigest(BYTE* digest, const BYTE* data, DWORD length);
};

template <class T>
class TIteratedHash;

// A digest over 64-byte blocks of sixteen 32-bit words with a 64-bit bit
// count (MD5 and the SHA-1 of the iterated family).
template <>
class TIteratedHash<unsigned int> : public THashModule {
public:
    TIteratedHash(unsigned int blockSize, unsigned int digestSize);
    ~TIteratedHash() override;
    TIteratedHash(const TIteratedHash&) = delete;
    TIteratedHash& operator=(const TIteratedHash&) = delete;

    void Update(const BYTE* data, DWORD length) override;
    DWORD DigestSize() override { return digestSize; }

    // Resets the bit count and the chaining state.
    virtual void Init() = 0;
    // Compresses one block whose words are in host order.
    virtual void HashBlock(const unsigned int* block) = 0;

protected:
    // Compresses `count` whole blocks straight from bytes; the default copies
    // each into `data` and calls HashBlock. Digests override it with their
    // word order so long messages skip the copy.
    virtual void HashBlocks(const BYTE* blocks, size_t count);
    // Writes the pad byte after the message bytes held in `data` and zero
    // fills up to lastBlockSize, compressing an extra block when the pad
    // byte leaves no room.
    void PadLastBlock(unsigned int lastBlockSize, BYTE padByte = 0x80);

    unsigned int blockSize;
    unsigned int countLo;
    unsigned int countHi;
    unsigned int* data;
    unsigned int* digest;

private:
    unsigned int digestSize;
    // The storage `data` and `digest` point to, inside the object so that
    // making a digest takes no separate allocation that could fail.
    unsigned int m_aData[16];
    unsigned int m_aDigest[8];
};
