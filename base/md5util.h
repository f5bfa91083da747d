// A small C-style MD5 toolkit (RFC 1321): an incremental context, one-shot
// digests of buffers and texts, lowercase hex forms and a digest comparison.
#pragma once

#include "wintypes.h"

struct MD5Context {
    DWORD state[4];   // chaining words A, B, C, D
    DWORD count[2];   // message length in bits, low half first
    BYTE buffer[64];  // bytes of the block not yet complete
};

void MD5Init(MD5Context* context);
void MD5Update(MD5Context* context, const void* data, DWORD length);
// Pads, appends the bit count and writes the 16-byte digest. The context must
// be initialised again before further use.
void MD5Final(BYTE digest[16], MD5Context* context);

// Writes the digest of the buffer; a null or empty buffer gives 16 zero bytes
// (callers use the zero digest to mean "nothing digested").
void MD5OfBuffer(const void* data, DWORD length, BYTE digest[16]);
// Writes the digest as 32 lowercase hex characters and a NUL (33 bytes). A
// length of 0 gives the digest of the empty message; a null output is ignored.
void MD5HexOfBuffer(const void* data, DWORD length, char* hexOut);
void MD5HexOfString(const char* text, char* hexOut);
// True when both digests are present and their 16 bytes are equal.
BOOL MD5Equal(const BYTE* digestA, const BYTE* digestB);
