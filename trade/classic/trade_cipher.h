// The password cipher of the classic trade layer and the inflate routine of
// its compressed reply bodies.
//
// The cipher is DES (FIPS 46-3) run three times over 24-byte groups: each
// group is three 8-byte lanes, every lane goes through one DES pass with
// schedule 1, the right half of lane 0 trades places with the left half of
// lane 1 and the right half of lane 1 with the left half of lane 2, the lanes
// go through schedule 2, the same halves are exchanged again and schedule 3
// ends the group. Groups are independent (no chaining, no randomness), so a
// stored password can be compared and re-sent byte for byte.
//
// The 24-byte working key is derived once per process from a 13-character
// key text (Des3SetKeyString). Both the key text and the 24-byte start value
// of the derivation are settings of this file (TradeCipherSetKeyText,
// TradeCipherSetStartValue); their defaults are the values every installation
// shares, so a build configured otherwise cannot read passwords stored by
// another. The state is process-wide without a lock: call from one thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace trade {

constexpr size_t kCipherGroup = 24;

// --- Settings -------------------------------------------------------------

// The default key text handed to Des3SetKeyString by the trade data object.
constexpr char kDefaultTradeKeyText[] = "ZAVT#@7316#25";
// Replaces the key text of the trade data object (the empty text restores
// the default). Takes effect at the next Des3SetKeyString.
void TradeCipherSetKeyText(std::string_view text);
// The key text in force (copied into the caller's zeroed storage by
// Des3SetKeyString's caller; never logged).
std::string TradeCipherKeyText();
// Replaces the 24-byte start value of the key derivation (null restores the
// default, the default key block of the public-domain triple-DES routines).
void TradeCipherSetStartValue(const uint8_t* value24);
std::array<uint8_t, kCipherGroup> TradeCipherStartValue();

// --- The cipher -----------------------------------------------------------

// Derives the 24-byte working key from a NUL-terminated key text and keeps
// it for the process. The text is read, not changed (the derivation works on
// a scratch copy that it clears).
void Des3SetKeyString(const char* keyText);
// The working key in force (for tests and diagnostics; never logged).
std::array<uint8_t, kCipherGroup> Des3WorkingKey();

// Encipher or decipher `length` bytes in place, 24 at a time. `length` must
// be a multiple of 24; a remainder is left untouched.
void Des3EncryptBuffer(uint8_t* bytes, size_t length);
void Des3DecryptBuffer(uint8_t* bytes, size_t length);

// Derives a 24-byte key from a key text with a given start value; the pure
// form of Des3SetKeyString (it does not touch the process's working key).
std::array<uint8_t, kCipherGroup> Des3DeriveKey(std::string_view keyText,
                                                const std::array<uint8_t, kCipherGroup>& start);
// One buffer with an explicit key: mode 0 enciphers, mode 1 deciphers.
void Des3CryptBuffer(int mode, const std::array<uint8_t, kCipherGroup>& key, uint8_t* bytes,
                     size_t length);

// --- Inflate --------------------------------------------------------------

// Unpacks a zlib or gzip stream into `output`; on entry *outputLength is the
// capacity, on success the number of bytes produced. 0 on success, -1 when
// the stream cannot be read. Input without a header is retried once with a
// zlib header put in front.
int InflateBuffer(const uint8_t* input, size_t inputLength, uint8_t* output, size_t* outputLength);

}  // namespace trade
