// The DES family: single DES and its two- and three-block variants, keyed
// with a key text from which the key bytes are derived.
//
// A caller-owned context enciphers buffers in place, unit by unit (ECB, no
// padding). DES mode 0 is single DES; mode 1 runs one block through all three
// schedules (the second and third are all-zero on a cleared context and
// cancel); mode 2 takes 16-byte units of two blocks and mode 3 (and any
// higher mode) 24-byte units of three, each unit enciphered in three passes
// with 32-bit words exchanged between its blocks after the first and second
// passes. Blocks are big-endian words as FIPS 46-3 numbers the bits.
#pragma once

#include "tdes_settings.h"
#include "wintypes.h"

struct DesContext {
    DWORD mode;      // 0 single, 1 single in three passes, 2 double, 3+ triple
    WORD direction;  // 0: schedules built for enciphering, 1 for deciphering
    BYTE key[24];    // derived key bytes K1, K2, K3
    DWORD S[3][32];  // three key schedules
};

// Keys the context from a NUL-terminated key text (null: the default key
// text; at most the first 259 characters count). Sets the mode and direction
// 0, derives the key bytes and builds the enciphering schedules of the mode.
// Does not clear the context first.
void DesSetKey(DesContext* ctx, LPCSTR keyText, DWORD mode);
// Clears the context, then DesSetKey.
DesContext* DesInit(DesContext* ctx, LPCSTR keyText, DWORD mode);
// Clears the context and keys it from min(length, 259) key bytes read as a
// text: the key ends at its first zero byte.
DesContext* DesInitWithLength(DesContext* ctx, const BYTE* key, int keyLength, DWORD mode);
// The unit length of the mode: 8, 8, 16, 24, and 24 for higher modes.
DWORD DesKeyLength(const DesContext* ctx);

// En/decipher `length` bytes in place. 1 on success (length 0 included); 0,
// with the buffer untouched, when the length is not a multiple of the unit.
// A change of direction rebuilds the schedules first.
int DesEncrypt(DesContext* ctx, BYTE* buffer, DWORD length);
int DesDecrypt(DesContext* ctx, BYTE* buffer, DWORD length);
