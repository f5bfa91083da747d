#include "account_file.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>

#include "files/atomic_file.h"
#include "files/folders.h"
#include "hextext.h"
#include "randpool.h"
#include "tblowfish.h"
#include "tsha2.h"

namespace shell {

namespace {

constexpr char kSealPrefix[] = "enc1-";
constexpr size_t kBlock = 8;
constexpr size_t kCheck = 8;
// Tokens are short texts; a field longer than this is not one of ours.
constexpr size_t kMaxTokenBytes = 4096;

std::string& KeyText() {
    static std::string key = "ACCOUNT-placeholder-key";
    return key;
}

// SHA-256 of a label and the parts, so the cipher key and the check key
// differ although both come from the one setting.
void Digest(std::string_view label, std::initializer_list<std::string_view> parts,
            uint8_t out[32]) {
    Sha256State state;
    Sha256Start(&state, 0);
    Sha256Update(&state, reinterpret_cast<const BYTE*>(label.data()), int(label.size()));
    for (std::string_view part : parts)
        Sha256Update(&state, reinterpret_cast<const BYTE*>(part.data()), int(part.size()));
    Sha256Finish(&state, out);
}

void CipherKey(BlowfishContext* ctx) {
    uint8_t key[32];
    Digest("account-token-cipher", {KeyText()}, key);
    BlowfishInit(ctx, key, int(sizeof(key)));
}

std::string Check(std::string_view startAndCipher) {
    uint8_t mac[32];
    Digest("account-token-check", {KeyText(), startAndCipher}, mac);
    return std::string(reinterpret_cast<const char*>(mac), kCheck);
}

bool FieldFits(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80 || c == ':' || c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

}  // namespace

void SetAccountFileKey(std::string_view key) { KeyText() = std::string(key); }
const std::string& AccountFileKey() { return KeyText(); }

std::string AccountFilePath() { return platform::Folders::Documents() + "/account.txt"; }

std::string SealAccountToken(std::string_view token) {
    if (token.empty()) return std::string();
    uint8_t start[kBlock];
    if (!RandKernelBytes(start, sizeof(start))) return std::string();
    std::string plain(token);
    const size_t pad = kBlock - plain.size() % kBlock;
    plain.append(pad, char(pad));
    BlowfishContext ctx;
    CipherKey(&ctx);
    std::string sealed(reinterpret_cast<const char*>(start), kBlock);
    uint8_t chain[kBlock];
    std::memcpy(chain, start, kBlock);
    for (size_t at = 0; at < plain.size(); at += kBlock) {
        uint8_t block[kBlock];
        for (size_t i = 0; i < kBlock; ++i) block[i] = uint8_t(plain[at + i]) ^ chain[i];
        BlowfishEncrypt(&ctx, block, kBlock);
        std::memcpy(chain, block, kBlock);
        sealed.append(reinterpret_cast<const char*>(block), kBlock);
    }
    sealed += Check(sealed);
    return kSealPrefix + HexString(sealed.data(), sealed.size(), false);
}

std::optional<std::string> OpenAccountToken(std::string_view field) {
    const std::string_view prefix = kSealPrefix;
    if (field.substr(0, prefix.size()) != prefix) return std::string(field);
    const std::string_view hex = field.substr(prefix.size());
    if (hex.size() % 2 != 0 || hex.size() / 2 > kMaxTokenBytes) return std::nullopt;
    std::string bytes(hex.size() / 2, '\0');
    if (!HexDecode(hex.data(), hex.size(), bytes.data(), bytes.size())) return std::nullopt;
    if (bytes.size() < 2 * kBlock + kCheck || (bytes.size() - kCheck) % kBlock != 0)
        return std::nullopt;
    const std::string_view body(bytes.data(), bytes.size() - kCheck);
    if (Check(body) != std::string_view(bytes).substr(body.size())) return std::nullopt;
    BlowfishContext ctx;
    CipherKey(&ctx);
    std::string plain;
    uint8_t chain[kBlock];
    std::memcpy(chain, body.data(), kBlock);
    for (size_t at = kBlock; at < body.size(); at += kBlock) {
        uint8_t block[kBlock];
        std::memcpy(block, body.data() + at, kBlock);
        BlowfishDecrypt(&ctx, block, kBlock);
        for (size_t i = 0; i < kBlock; ++i) plain += char(block[i] ^ chain[i]);
        std::memcpy(chain, body.data() + at, kBlock);
    }
    const size_t pad = uint8_t(plain.back());
    if (pad == 0 || pad > kBlock || pad > plain.size()) return std::nullopt;
    plain.resize(plain.size() - pad);
    return plain;
}

std::optional<std::vector<std::string>> ReadAccountFile(const std::string& path) {
    std::optional<std::string> text = platform::ReadWholeFile(path);
    if (!text || text->empty()) return std::nullopt;
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        const size_t colon = text->find(':', at);
        parts.push_back(text->substr(at, colon == std::string::npos ? colon : colon - at));
        if (colon == std::string::npos) break;
        at = colon + 1;
    }
    if (parts.size() >= 2) parts[1] = OpenAccountToken(parts[1]).value_or(std::string());
    return parts;
}

bool WriteAccountFile(const std::string& uid, const std::string& token, const std::string& oid,
                      const std::string& path) {
    if (!FieldFits(uid) || !FieldFits(token) || !FieldFits(oid)) return false;
    const std::string sealed = SealAccountToken(token);
    if (!token.empty() && sealed.empty()) return false;
    if (!platform::WriteFileAtomically(path, uid + ":" + sealed + ":" + oid, 0600)) return false;
    // An older file keeps its bits through the atomic write: narrow them.
    return ::chmod(path.c_str(), 0600) == 0;
}

}  // namespace shell
