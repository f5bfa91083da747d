// The password operations of the classic trade data object: a password typed
// at login is enciphered at once into the login input and deciphered only
// while a request text or a comparison is being made. Clear texts come back
// in SecretBuffer, so they are cleared when the caller drops them.
//
// A password takes its UTF-8 bytes padded with zeros to whole 24-byte groups;
// at most 96 bytes (four groups) are accepted: longer input is refused and
// the stored value stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "input_save.h"
#include "secret_buffer.h"

namespace trade {

// Result of storing a password.
enum class PasswordStore {
    kStored,   // enciphered and stored
    kKept,     // empty text: the stored value was kept
    kTooLong,  // over 96 bytes: refused, the stored value was kept
};

// Makes the process's working key from the key text setting; the trade data
// object calls it once when it is created, before any password is handled.
void InitPasswordCipher();

// The trade and authentication passwords: an empty text keeps the old value.
PasswordStore EncryptJymm(InputSave& input, std::string_view clear);
PasswordStore EncryptauthPass(InputSave& input, std::string_view clear);
// The counter-party and fund passwords: an empty text stores an empty value.
PasswordStore EncryptDfjymm(InputSave& input, std::string_view clear);
PasswordStore EncryptZjmm(InputSave& input, std::string_view clear);
// Empties `data`, then puts the enciphered text in it (nothing for an empty
// text). kTooLong leaves `data` empty.
PasswordStore Encryptmm2(std::string_view clear, SecretBuffer& data);
// Store already enciphered bytes, or clear the password with null.
void EncryptJymm3(InputSave& input, const SecretBuffer* enciphered);
void EncryptauthPass3(InputSave& input, const SecretBuffer* enciphered);

// The passwords in clear (UTF-8); empty when none is stored.
SecretBuffer GetJymmString(const InputSave& input);
SecretBuffer GetauthpassString(const InputSave& input);
SecretBuffer GetDfjymmString(const InputSave& input);
SecretBuffer GetZjmmString(const InputSave& input);
// Deciphers given enciphered bytes: the text up to the first zero byte.
SecretBuffer GetMmString2(const uint8_t* enciphered, size_t length);

// The reply body after `headerLength` bytes, deciphered (whole groups only;
// a remainder is dropped) and read as GB18030 up to its first zero byte;
// returned as UTF-8.
std::string getDecrypt(const uint8_t* data, size_t length, int32_t headerLength);
// The reply body after `headerLength` bytes, inflated and cut at
// `rawLength`, as UTF-8 text; empty when it does not inflate.
std::string getDepress(const uint8_t* data, size_t length, int32_t headerLength, int32_t rawLength);
// Diagnostic: logs the length of a buffer before and after encipherment.
void getEncrypted(const uint8_t* data, size_t length);

}  // namespace trade
