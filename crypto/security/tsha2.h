// SHA-224 and SHA-256 (FIPS 180-4): the incremental state functions and the
// digest object of types 6 and 7.
#pragma once

#include "tsharestart.h"
#include "wintypes.h"

struct Sha256State {
    DWORD lengthLo;  // message length in bytes, low half (carries into lengthHi)
    DWORD lengthHi;
    DWORD H[8];
    BYTE buffer[64];
    BYTE variant;  // 1 for SHA-224
};

void Sha256Start(Sha256State* state, int variant);
// Adds data; a length of 0 or less does nothing.
void Sha256Update(Sha256State* state, const BYTE* data, int length);
void Sha256Block(Sha256State* state, const BYTE block[64]);
// Writes 28 bytes (SHA-224) or 32 bytes (SHA-256).
void Sha256Finish(Sha256State* state, BYTE* output);

// The accelerated compression of whole blocks (used when the CPU has the SHA
// extensions) and the portable one; callers use Sha256Update / Sha256Block.
void Sha256CompressNI(DWORD H[8], const BYTE* blocks, size_t count);
void Sha256CompressPortable(DWORD H[8], const BYTE* blocks, size_t count);

// Digest types 6 (variant 1, SHA-224) and 7 (variant 0, SHA-256). Every
// Update starts a new digest of the data given.
class TSHA2 : public TShaRestarting<Sha256State, Sha256Start, Sha256Update, Sha256Finish> {
public:
    using TShaRestarting::TShaRestarting;
    DWORD DigestSize() override { return m_variant ? 28 : 32; }
};
