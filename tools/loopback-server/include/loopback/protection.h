// The body protection of one family-11 connection as the server keeps it:
// the Blowfish key the client handed over in its touch, and the session
// cipher with its optional digests after the key exchange. Decodes request
// bodies at each cipher and compression code of the header's first byte and
// encodes answer bodies the same way (decipher then decompress; compress
// then encipher).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "loopback/bytes.h"

class TSessionRender;
struct BlowfishContext;

namespace loopback {

// Cipher codes of the header (bits 6-7 of byte 0) and the zlib compression
// code (bits 4-5).
enum Cipher : uint8_t { kCipherNone = 0, kCipherSession = 1, kCipherBlowfish = 2, kCipherDes3 = 3 };
constexpr uint8_t kCompressZlib = 3;

// The session cipher's settings, as the touch answer announces them.
struct SessionSettings {
    uint8_t mode = 3;           // session cipher mode of the crypto kit's selector
    bool digest_before = true;  // digest of the plain body appended before enciphering
    bool digest_after = true;   // digest of the cipher text appended after it
    uint8_t digest_type = 7;    // digest of the crypto kit's digest selector
};

class Protection {
public:
    Protection();
    ~Protection();
    Protection(const Protection&) = delete;
    Protection& operator=(const Protection&) = delete;

    void SetBlowfishKey(const std::string& key);
    bool has_blowfish() const { return blowfish_ != nullptr; }
    // Deciphers the whole 8-byte blocks of the data in place (a shorter
    // tail stays as it is), as the client's public key travels.
    void BlowfishDecipherBlocks(Bytes* data) const;
    // Keys the session cipher; false when the mode cannot use the key.
    bool SetSessionKey(const SessionSettings& settings, const Bytes& key);
    bool has_session() const { return session_ != nullptr; }

    // The plain body of a request whose header byte 0 is `flags`; nothing
    // when the cipher has no key, the bytes do not decipher or decompress,
    // or the plain length is not the header's raw length.
    std::optional<Bytes> Decode(uint8_t flags, const Bytes& packed, size_t raw_length) const;
    // The protected body of an answer: its header byte 0 bits (cipher and
    // compression) go to *flags. Nothing when the cipher has no key.
    std::optional<Bytes> Encode(uint8_t cipher, bool compress, const Bytes& body,
                                uint8_t* flags) const;

private:
    std::optional<Bytes> SessionDecode(Bytes data) const;
    std::optional<Bytes> SessionEncode(const Bytes& body) const;

    std::unique_ptr<BlowfishContext> blowfish_;
    std::unique_ptr<TSessionRender> session_;
    SessionSettings settings_;
};

// zlib in one piece. Inflate stops at the end of the stream (trailing block
// padding is ignored) and fails unless exactly `raw_length` bytes come out.
std::optional<Bytes> Deflate(const Bytes& data);
std::optional<Bytes> Inflate(const Bytes& data, size_t raw_length);
// The upper-case hex of the digest of the given type; empty for an unknown
// type.
std::string DigestHex(const uint8_t* data, size_t size, uint32_t digest_type);
Bytes Digest(const uint8_t* data, size_t size, uint32_t digest_type);

}  // namespace loopback
