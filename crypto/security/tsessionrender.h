// Session cipher selector: turns the session cipher mode agreed with the
// server into a keyed block-cipher object and enciphers packet bodies with it.
//
// The mode numbers travel on the wire; both ends map them alike:
//   0  RC2, 1024 effective bits, key cut to 128 bytes     8-byte blocks
//   1  RC2, 1024 effective bits, key cut to 128 bytes     8-byte blocks
//   2  RC5-32, 12 rounds                                  8-byte blocks
//   3  RC6-32, 20 rounds                                  16-byte blocks
//   4  IDEA, the key's first 16 bytes (zero-filled)       8-byte blocks
//   5  DES mode 3 (triple) on the key read as a key text  24-byte units
//   6  DES mode 2 (double)                                16-byte units
//   7  DES mode 1 (single in three passes)                8-byte blocks
//   8  DES mode 0 (single)                                8-byte blocks
//   9  Blowfish, key length as a signed 16-bit count      8-byte blocks
#pragma once

#include "tblocktrans.h"
#include "wintypes.h"

class TSessionRender {
public:
    TSessionRender();
    virtual ~TSessionRender();
    TSessionRender(const TSessionRender&) = delete;
    TSessionRender& operator=(const TSessionRender&) = delete;

    // Drops the keyed cipher and stores the mode unchecked; returns 1. The
    // selector must be keyed again afterwards.
    int SetMode(DWORD mode);
    // Drops the keyed cipher and keys a new one for the stored mode. Returns
    // 1, or 0 for a mode above 9, a null key or a key the mode cannot use
    // (empty, except for the DES modes, which read the key as a text).
    int SetKey(const BYTE* key, int keyLength);

    // Enciphers `length` bytes of `input` into `output` (null: in place).
    // Returns the bytes written (whole blocks plus the 4-byte length
    // trailer), 0 for an empty input or a mode above 9, -1 when `capacity`
    // is too small or no cipher is keyed.
    int Encrypt(BYTE* input, DWORD length, BYTE* output, DWORD capacity);
    // Deciphers into `output` (null: in place). Returns the plaintext length
    // (the zero fill follows it as far as `capacity` allows); 0 for an empty
    // input or a mode above 9; -1 for a malformed buffer, a plaintext longer
    // than `capacity` or no keyed cipher.
    int Decrypt(BYTE* input, DWORD length, BYTE* output, DWORD capacity);

    DWORD GetMode() const { return mode; }

private:
    DWORD mode;
    TBlockTransformation* cipher;
};
