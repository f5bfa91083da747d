// Hexadecimal text of bytes and bytes of hexadecimal text: the one coder the
// library's digests, logs, stored binary values and escapes use.
#pragma once

#include <cstddef>
#include <string>

// Writes the 2n digits of n bytes to out, high digit first, without a
// terminator; returns the end of what was written.
char* HexEncode(const void* data, size_t n, char* out, bool bUpper);
std::string HexString(const void* data, size_t n, bool bUpper);

// The value of one digit 0-9, A-F or a-f; -1 for any other character.
int HexDigitValue(int c);
// The value the lenient decoders give any character, which they never reject:
// letters count 10 and up from 'A' or 'a', everything else its code - '0'.
int HexDigitLoose(int c);

// Decodes length characters into length / 2 bytes. Fails, writing nothing,
// when the length is odd, a character is not a digit or the bytes would not fit
// in size.
bool HexDecode(const char* hex, size_t length, void* out, size_t size);
