#include "account_file.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>

#include "account_key.h"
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

// The key setting; empty: the installation's own key.
std::string& KeySetting() {
    static std::string key;
    return key;
}

// What clients before the installation keys enciphered tokens under; read
// only, so that a user keeps the login an older client remembered.
constexpr std::string_view kOlderClientsKey = "ACCOUNT-placeholder-key";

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

void CipherKey(BlowfishContext* ctx, std::string_view keyText) {
    uint8_t key[32];
    Digest("account-token-cipher", {keyText}, key);
    BlowfishInit(ctx, key, int(sizeof(key)));
}

std::string Check(std::string_view keyText, std::string_view startAndCipher) {
    uint8_t mac[32];
    Digest("account-token-check", {keyText, startAndCipher}, mac);
    return std::string(reinterpret_cast<const char*>(mac), kCheck);
}

// The key in force for the account file at path: the setting, or the
// installation's key (made when asked to and there is none yet).
std::optional<std::string> KeyFor(const std::string& path, bool make) {
    if (!KeySetting().empty()) return KeySetting();
    const std::string keyPath = AccountKeyPath(path);
    return make ? MakeAccountKey(keyPath) : ReadAccountKey(keyPath);
}

bool FieldFits(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80 || c == ':' || c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

}  // namespace

void SetAccountFileKey(std::string_view key) { KeySetting() = std::string(key); }
const std::string& AccountFileKey() { return KeySetting(); }

std::string AccountFilePath() { return platform::Folders::Documents() + "/account.txt"; }

std::string SealAccountToken(std::string_view token, std::string_view key) {
    if (token.empty()) return std::string();
    uint8_t start[kBlock];
    if (!RandKernelBytes(start, sizeof(start))) return std::string();
    std::string plain(token);
    const size_t pad = kBlock - plain.size() % kBlock;
    plain.append(pad, char(pad));
    BlowfishContext ctx;
    CipherKey(&ctx, key);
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
    sealed += Check(key, sealed);
    return kSealPrefix + HexString(sealed.data(), sealed.size(), false);
}

std::optional<std::string> OpenAccountToken(std::string_view field, std::string_view key) {
    const std::string_view prefix = kSealPrefix;
    if (field.substr(0, prefix.size()) != prefix) return std::string(field);
    const std::string_view hex = field.substr(prefix.size());
    if (hex.size() % 2 != 0 || hex.size() / 2 > kMaxTokenBytes) return std::nullopt;
    std::string bytes(hex.size() / 2, '\0');
    if (!HexDecode(hex.data(), hex.size(), bytes.data(), bytes.size())) return std::nullopt;
    if (bytes.size() < 2 * kBlock + kCheck || (bytes.size() - kCheck) % kBlock != 0)
        return std::nullopt;
    const std::string_view body(bytes.data(), bytes.size() - kCheck);
    if (Check(key, body) != std::string_view(bytes).substr(body.size())) return std::nullopt;
    BlowfishContext ctx;
    CipherKey(&ctx, key);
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
    if (parts.size() < 2) return parts;
    const std::string field = parts[1];
    const std::optional<std::string> key = KeyFor(path, false);
    std::optional<std::string> token = key ? OpenAccountToken(field, *key) : std::nullopt;
    if (!token) {
        token = OpenAccountToken(field, kOlderClientsKey);
        // Under the older clients' key anyone with the program can read the
        // token: the file is written again under this installation's key,
        // with the same fields (the old file stays when that fails).
        if (token && parts.size() == 3) WriteAccountFile(parts[0], *token, parts[2], path);
    }
    parts[1] = token.value_or(std::string());
    return parts;
}

bool WriteAccountFile(const std::string& uid, const std::string& token, const std::string& oid,
                      const std::string& path) {
    if (!FieldFits(uid) || !FieldFits(token) || !FieldFits(oid)) return false;
    std::string sealed;
    if (!token.empty()) {
        const std::optional<std::string> key = KeyFor(path, true);
        if (!key) return false;
        sealed = SealAccountToken(token, *key);
        if (sealed.empty()) return false;
    }
    if (!platform::WriteFileAtomically(path, uid + ":" + sealed + ":" + oid, 0600)) return false;
    // An older file keeps its bits through the atomic write: narrow them.
    return ::chmod(path.c_str(), 0600) == 0;
}

}  // namespace shell
