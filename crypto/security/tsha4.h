// SHA-384 and SHA-512 (FIPS 180-4): the incremental state functions and the
// digest object of types 8 and 9.
#pragma once

#include <cstdint>

#include "tsharestart.h"
#include "wintypes.h"

struct Sha512State {
    uint64_t lengthLo;  // message length in bytes, low half (carries into lengthHi)
    uint64_t lengthHi;
    uint64_t H[8];
    BYTE buffer[128];
    BYTE variant;  // 1 for SHA-384
};

void Sha512Start(Sha512State* state, int variant);
// Adds data; a length of 0 or less does nothing.
void Sha512Update(Sha512State* state, const BYTE* data, int length);
void Sha512Block(Sha512State* state, const BYTE block[128]);
// Writes 48 bytes (SHA-384) or 64 bytes (SHA-512).
void Sha512Finish(Sha512State* state, BYTE* output);

// Digest types 8 (variant 1, SHA-384) and 9 (variant 0, SHA-512). Every
// Update starts a new digest of the data given.
class TSHA4 : public TShaRestarting<Sha512State, Sha512Start, Sha512Update, Sha512Finish> {
public:
    using TShaRestarting::TShaRestarting;
    DWORD DigestSize() override { return m_variant ? 48 : 64; }
};
