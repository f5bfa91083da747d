// Blowfish: the 64-bit block cipher with 16 rounds and keys of 1 to 72 bytes.
//
// A caller-owned context enciphers buffers in place, block by block (ECB, no
// padding). Blocks are two 32-bit halves stored little-endian: bytes 0-3 the
// left half and bytes 4-7 the right half, least significant byte first. This
// is the block layout every peer of the system expects; the published test
// vectors write each half most significant byte first instead.
#pragma once

#include "wintypes.h"

struct BlowfishContext {
    BYTE keyed;  // non-zero once a key schedule has been run
    DWORD P[18];
    DWORD S[4][256];
};

// Loads the initial P-array and S-boxes and clears `keyed`.
void BlowfishReset(BlowfishContext* ctx);
// Runs the key schedule on a reset or keyed context (a keyed one is reset
// first, so re-keying never builds on an earlier key). Only the first 72 key
// bytes matter. A length below 1 leaves the context reset and unkeyed.
BlowfishContext* BlowfishSetKey(BlowfishContext* ctx, const BYTE* key, int keyLength);
// BlowfishReset followed by BlowfishSetKey.
BlowfishContext* BlowfishInit(BlowfishContext* ctx, const BYTE* key, int keyLength);

// En/decipher `length` bytes in place. 1 on success (length 0 included); 0,
// with the buffer untouched, when the context is unkeyed or the length is not
// a multiple of 8.
int BlowfishEncrypt(const BlowfishContext* ctx, BYTE* buffer, DWORD length);
int BlowfishDecrypt(const BlowfishContext* ctx, BYTE* buffer, DWORD length);

// The 16-round transform of one block given as its two halves.
void BlowfishEncipherBlock(const BlowfishContext* ctx, DWORD* left, DWORD* right);
void BlowfishDecipherBlock(const BlowfishContext* ctx, DWORD* left, DWORD* right);
