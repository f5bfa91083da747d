// Standard SHA-1 (FIPS 180-4): the one-shot function and the digest object of
// type 3.
#pragma once

#include "thashmodule.h"
#include "wintypes.h"

// Writes the 20-byte SHA-1 of the data to `output` and returns it; null, with
// nothing written, for a null data pointer, a capacity below 20 or a length
// below -8. Lengths -8..-1 digest an empty message whose length word holds the
// low 32 bits of 8 x length; for messages of 2^29 bytes or more only the low 32
// bits of the bit count are present.
BYTE* Sha1Once(const void* data, int length, BYTE* output, int capacity);

// Digest type 3. Every Update stores the SHA-1 of the data given (20 zero
// bytes when it cannot be computed); Final copies it out.
class TSHA1 : public THashModule {
public:
    TSHA1();
    void Update(const BYTE* data, DWORD length) override;
    void Final(BYTE* digest) override;
    DWORD DigestSize() override { return 20; }

private:
    BYTE m_digest[20];
};
