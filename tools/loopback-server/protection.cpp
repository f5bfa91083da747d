// Body protection of a family-11 connection: Blowfish, the session cipher
// with its digests, and zlib.
#include "loopback/protection.h"

#include <zlib.h>

#include "loopback/hex_text.h"
#include "safevcrt_text.h"
#include "tblowfish.h"
#include "thashrender.h"
#include "tsessionrender.h"

namespace loopback {

Protection::Protection() = default;
Protection::~Protection() = default;

void Protection::SetBlowfishKey(const std::string& key) {
    blowfish_ = std::make_unique<BlowfishContext>();
    BlowfishInit(blowfish_.get(), reinterpret_cast<const BYTE*>(key.data()),
                 static_cast<int>(key.size()));
}

void Protection::BlowfishDecipherBlocks(Bytes* data) const {
    const size_t whole = data->size() / 8 * 8;
    if (blowfish_ && whole > 0)
        BlowfishDecrypt(blowfish_.get(), data->data(), static_cast<DWORD>(whole));
}

bool Protection::SetSessionKey(const SessionSettings& settings, const Bytes& key) {
    auto render = std::make_unique<TSessionRender>();
    render->SetMode(settings.mode);
    if (key.empty() || !render->SetKey(key.data(), static_cast<int>(key.size()))) return false;
    session_ = std::move(render);
    settings_ = settings;
    return true;
}

Bytes Digest(const uint8_t* data, size_t size, uint32_t digest_type) {
    THashRender render;
    if (!render.SetType(digest_type)) return {};
    Bytes out(render.DigestSize() > 256 ? render.DigestSize() : 256);
    render.Update(data, static_cast<DWORD>(size));
    render.Final(out.data());
    out.resize(render.DigestSize());
    return out;
}

std::string DigestHex(const uint8_t* data, size_t size, uint32_t digest_type) {
    const Bytes digest = Digest(data, size, digest_type);
    return HexText(digest.data(), digest.size(), true);
}

std::optional<Bytes> Deflate(const Bytes& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    if (compress(out.data(), &size, data.data(), static_cast<uLong>(data.size())) != Z_OK)
        return std::nullopt;
    out.resize(size);
    return out;
}

std::optional<Bytes> Inflate(const Bytes& data, size_t raw_length) {
    Bytes out(raw_length + 1);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    const size_t produced = out.size() - z.avail_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END || produced != raw_length) return std::nullopt;
    out.resize(produced);
    return out;
}

std::optional<Bytes> Protection::SessionDecode(Bytes data) const {
    if (!session_) return std::nullopt;
    const size_t ds = Digest(nullptr, 0, settings_.digest_type).size();
    if (settings_.digest_after) {
        if (ds < 1 || ds > data.size()) return std::nullopt;
        const size_t n = data.size() - ds;
        if (Digest(data.data(), n, settings_.digest_type) != Bytes(data.begin() + n, data.end()))
            return std::nullopt;
        data.resize(n);
    }
    if (data.empty()) return std::nullopt;
    Bytes plain(data.size());
    const int n = session_->Decrypt(data.data(), static_cast<DWORD>(data.size()), plain.data(),
                                    static_cast<DWORD>(plain.size()));
    if (n < 0) return std::nullopt;
    plain.resize(static_cast<size_t>(n));
    if (settings_.digest_before) {
        if (ds < 1 || ds > plain.size()) return std::nullopt;
        const size_t m = plain.size() - ds;
        if (Digest(plain.data(), m, settings_.digest_type) != Bytes(plain.begin() + m, plain.end()))
            return std::nullopt;
        plain.resize(m);
    }
    return plain;
}

std::optional<Bytes> Protection::SessionEncode(const Bytes& body) const {
    if (!session_) return std::nullopt;
    Bytes in = body;
    if (settings_.digest_before) {
        const Bytes d = Digest(body.data(), body.size(), settings_.digest_type);
        if (d.empty()) return std::nullopt;
        in.insert(in.end(), d.begin(), d.end());
    }
    Bytes out(in.size() + 64);
    const int n = session_->Encrypt(in.data(), static_cast<DWORD>(in.size()), out.data(),
                                    static_cast<DWORD>(out.size()));
    if (n <= 0) return std::nullopt;
    out.resize(static_cast<size_t>(n));
    if (settings_.digest_after) {
        const Bytes d = Digest(out.data(), out.size(), settings_.digest_type);
        if (d.empty()) return std::nullopt;
        out.insert(out.end(), d.begin(), d.end());
    }
    return out;
}

std::optional<Bytes> Protection::Decode(uint8_t flags, const Bytes& packed,
                                        size_t raw_length) const {
    const uint8_t cipher = flags >> 6;
    const uint8_t compression = (flags >> 4) & 3;
    if (packed.empty()) {
        if (raw_length != 0) return std::nullopt;
        return Bytes{};
    }
    Bytes data = packed;
    switch (cipher) {
        case kCipherNone:
            break;
        case kCipherSession: {
            auto plain = SessionDecode(std::move(data));
            if (!plain) return std::nullopt;
            data = std::move(*plain);
            break;
        }
        case kCipherBlowfish:
            if (!blowfish_ || data.size() % 8 != 0 ||
                !BlowfishDecrypt(blowfish_.get(), data.data(), static_cast<DWORD>(data.size())))
                return std::nullopt;
            break;
        default:  // triple DES is never keyed on a family-11 connection
            return std::nullopt;
    }
    if (compression != 0) return Inflate(data, raw_length);
    // Block padding beyond the plain length is dropped; less is an error.
    if (data.size() < raw_length) return std::nullopt;
    data.resize(raw_length);
    return data;
}

std::optional<Bytes> Protection::Encode(uint8_t cipher, bool compress, const Bytes& body,
                                        uint8_t* flags) const {
    Bytes data = body;
    if (compress && !body.empty()) {
        auto packed = Deflate(body);
        if (!packed) return std::nullopt;
        data = std::move(*packed);
    }
    if (!data.empty()) {
        switch (cipher) {
            case kCipherNone:
                break;
            case kCipherSession: {
                auto sealed = SessionEncode(data);
                if (!sealed) return std::nullopt;
                data = std::move(*sealed);
                break;
            }
            case kCipherBlowfish:
                if (!blowfish_) return std::nullopt;
                data.resize((data.size() + 7) / 8 * 8, 0);
                BlowfishEncrypt(blowfish_.get(), data.data(), static_cast<DWORD>(data.size()));
                break;
            default:
                return std::nullopt;
        }
    }
    *flags = static_cast<uint8_t>((cipher << 6) |
                                  ((compress && !body.empty()) ? kCompressZlib << 4 : 0));
    return data;
}

}  // namespace loopback
