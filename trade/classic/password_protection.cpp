#include "password_protection.h"

#include <algorithm>
#include <cstring>

#include "log/system_log.h"
#include "text/text_encoding.h"
#include "trade_cipher.h"

namespace trade {
namespace {

// The work buffer of every operation: four cipher groups and a terminator.
constexpr size_t kWorkBuffer = 100;

size_t RoundToGroups(size_t length) {
    return (length + kCipherGroup - 1) / kCipherGroup * kCipherGroup;
}

// Enciphers a clear text into `out` (empty for an empty text).
PasswordStore Encipher(std::string_view clear, SecretBuffer& out) {
    out.Clear();
    if (clear.empty()) return PasswordStore::kKept;
    if (clear.size() > kSecretMaxBytes) return PasswordStore::kTooLong;
    uint8_t work[kWorkBuffer] = {};
    std::memcpy(work, clear.data(), clear.size());
    const size_t length = RoundToGroups(clear.size());
    Des3EncryptBuffer(work, length);
    out.Assign(work, length);
    SecureZero(work, sizeof(work));
    return PasswordStore::kStored;
}

// The clear bytes of a password as UTF-8 without leaving a copy behind.
// Passwords are enciphered from their UTF-8 bytes, so bytes that form UTF-8
// (ASCII included) are taken as they are; others are read as GB18030.
SecretBuffer ClearText(const uint8_t* bytes, size_t length) {
    SecretBuffer out;
    if (platform::IsValidUtf8(std::string_view(reinterpret_cast<const char*>(bytes), length))) {
        out.Assign(bytes, length);
        return out;
    }
    platform::TextConversion text =
        platform::Gb18030ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes), length));
    // A clear text that grows past the limit in UTF-8 is kept up to it.
    out.Assign(reinterpret_cast<const uint8_t*>(text.text.data()),
               std::min(text.text.size(), kSecretMaxBytes));
    SecureZero(text.text.data(), text.text.size());
    return out;
}

SecretBuffer Decipher(const uint8_t* enciphered, size_t length) {
    if (enciphered == nullptr || length == 0) return {};
    uint8_t work[kWorkBuffer] = {};
    // Stored values never exceed four groups; anything longer is damaged and
    // only its first four groups are read.
    const size_t used = std::min(length, kSecretMaxBytes);
    std::memcpy(work, enciphered, used);
    Des3DecryptBuffer(work, std::min(RoundToGroups(used), kSecretMaxBytes));
    const size_t clearLength = strnlen(reinterpret_cast<const char*>(work), kSecretMaxBytes);
    SecretBuffer out = ClearText(work, clearLength);
    SecureZero(work, sizeof(work));
    return out;
}

SecretBuffer DecipherField(const std::optional<SecretBuffer>& field) {
    if (!field || field->empty()) return {};
    return Decipher(field->data(), field->size());
}

PasswordStore StoreInto(std::optional<SecretBuffer>& field, std::string_view clear,
                        bool keepOnEmpty) {
    SecretBuffer enciphered;
    const PasswordStore result = Encipher(clear, enciphered);
    if (result == PasswordStore::kTooLong) return result;
    if (result == PasswordStore::kKept) {
        if (keepOnEmpty) return result;
        field = SecretBuffer();
        return PasswordStore::kStored;
    }
    field = std::move(enciphered);
    return result;
}

std::string ReplyText(const uint8_t* bytes, size_t length) {
    const size_t end = strnlen(reinterpret_cast<const char*>(bytes), length);
    return platform::Gb18030ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes), end))
        .text;
}

}  // namespace

void InitPasswordCipher() {
    std::string keyText = TradeCipherKeyText();
    Des3SetKeyString(keyText.c_str());
    SecureZero(keyText.data(), keyText.size());
}

PasswordStore EncryptJymm(InputSave& input, std::string_view clear) {
    return StoreInto(input.password, clear, true);
}

PasswordStore EncryptauthPass(InputSave& input, std::string_view clear) {
    return StoreInto(input.authpassword, clear, true);
}

PasswordStore EncryptDfjymm(InputSave& input, std::string_view clear) {
    return StoreInto(input.dfjymm, clear, false);
}

PasswordStore EncryptZjmm(InputSave& input, std::string_view clear) {
    return StoreInto(input.zjmm, clear, false);
}

PasswordStore Encryptmm2(std::string_view clear, SecretBuffer& data) {
    return Encipher(clear, data);
}

void EncryptJymm3(InputSave& input, const SecretBuffer* enciphered) {
    if (enciphered == nullptr) {
        input.releasePassword();
    } else {
        input.password = *enciphered;
    }
}

void EncryptauthPass3(InputSave& input, const SecretBuffer* enciphered) {
    if (enciphered == nullptr) {
        input.releaseauthPassword();
    } else {
        input.authpassword = *enciphered;
    }
}

SecretBuffer GetJymmString(const InputSave& input) { return DecipherField(input.password); }
SecretBuffer GetauthpassString(const InputSave& input) { return DecipherField(input.authpassword); }
SecretBuffer GetDfjymmString(const InputSave& input) { return DecipherField(input.dfjymm); }
SecretBuffer GetZjmmString(const InputSave& input) { return DecipherField(input.zjmm); }

SecretBuffer GetMmString2(const uint8_t* enciphered, size_t length) {
    return Decipher(enciphered, length);
}

std::string getDecrypt(const uint8_t* data, size_t length, int32_t headerLength) {
    if (data == nullptr || headerLength < 0 || size_t(headerLength) >= length) return {};
    std::string body(reinterpret_cast<const char*>(data) + headerLength, length - headerLength);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(body.data());
    // Only whole groups can be deciphered; a remainder is dropped.
    const size_t whole = body.size() / kCipherGroup * kCipherGroup;
    Des3DecryptBuffer(bytes, whole);
    std::string text = ReplyText(bytes, whole);
    SecureZero(body.data(), body.size());
    // The body is account data: only its size goes to the log.
    platform::SystemLogf("deciphered a reply body of %zu bytes", text.size());
    return text;
}

std::string getDepress(const uint8_t* data, size_t length, int32_t headerLength,
                       int32_t rawLength) {
    if (data == nullptr || headerLength < 0 || rawLength < 0 || size_t(headerLength) > length)
        return {};
    std::vector<uint8_t> out(size_t(rawLength) + 1024 + 1, 0);
    size_t produced = out.size() - 1;
    if (InflateBuffer(data + headerLength, length - headerLength, out.data(), &produced) != 0)
        return {};
    out[std::min(produced, size_t(rawLength))] = 0;
    return ReplyText(out.data(), std::min(produced, size_t(rawLength)));
}

void getEncrypted(const uint8_t* data, size_t length) {
    platform::SystemLogf("加密前的长度是%zu", length);
    std::vector<uint8_t> copy(RoundToGroups(length), 0);
    if (length > 0) std::memcpy(copy.data(), data, length);
    Des3EncryptBuffer(copy.data(), copy.size());
    platform::SystemLogf("加密后的长度是%zu", copy.size());
    SecureZero(copy.data(), copy.size());
}

}  // namespace trade
