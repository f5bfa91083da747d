// The server's key pairs and root certificate in its data folder.
#include "loopback/server_keys.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "loopback/protection.h"
#include "tpki.h"

namespace loopback {
namespace {

constexpr uint32_t kMagic = 0x00494B50;
constexpr uint32_t kDigestSha512 = 9;
constexpr uint8_t kRootSizeCode = 2;

bool ReadFile(const std::string& path, Bytes* out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    out->clear();
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) out->insert(out->end(), buf, buf + n);
    std::fclose(f);
    return true;
}

bool WriteFile(const std::string& path, const Bytes& data, mode_t mode) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    const bool closed = std::fclose(f) == 0;
    chmod(path.c_str(), mode);
    return ok && closed;
}

}  // namespace

bool ReadKeyPairFile(const std::string& path, uint32_t type, uint8_t size_code, KeyPair* pair) {
    Bytes file;
    if (!ReadFile(path, &file)) return false;
    ByteReader r(file);
    uint32_t magic = 0, file_type = 0, bits = 0, pub = 0, priv = 0;
    if (!r.U32(&magic) || !r.U32(&file_type) || !r.U32(&bits) || !r.U32(&pub) || !r.U32(&priv))
        return false;
    TPKI pki;
    if (magic != kMagic || file_type != type || bits != pki.PkiKeyBits(type, size_code) ||
        pub != pki.PkiKeyBytes(type, size_code, TRUE) ||
        priv != pki.PkiKeyBytes(type, size_code, FALSE) || pub < 1 || pub > 1024 || priv < 1 ||
        priv > 3072 || file.size() != 20u + pub + priv)
        return false;
    KeyPair p;
    p.type = type;
    p.bits = bits;
    r.Raw(pub, &p.public_key);
    r.Raw(priv, &p.private_key);
    if (!pki.PkiVerifyKeyPair(type, p.public_key.data(), p.private_key.data())) return false;
    *pair = std::move(p);
    return true;
}

bool WriteKeyPairFile(const std::string& path, const KeyPair& pair) {
    Bytes file;
    ByteWriter w(file);
    w.U32(kMagic);
    w.U32(pair.type);
    w.U32(pair.bits);
    w.U32(static_cast<uint32_t>(pair.public_key.size()));
    w.U32(static_cast<uint32_t>(pair.private_key.size()));
    w.Raw(pair.public_key);
    w.Raw(pair.private_key);
    return WriteFile(path, file, 0600);
}

bool MakeKeyPair(uint32_t type, uint8_t size_code, KeyPair* pair) {
    TPKI pki;
    KeyPair p;
    p.type = type;
    p.bits = pki.PkiKeyBits(type, size_code);
    Bytes pub(1024, 0), priv(3072, 0);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The generator's own result codes differ by key type: the pair check decides.
        pki.PkiGenerateKeyPair(pub.data(), priv.data(), type, p.bits, 0);
        if (!pki.PkiVerifyKeyPair(type, pub.data(), priv.data())) continue;
        p.public_key.assign(pub.begin(), pub.begin() + pki.PkiKeyBytes(type, size_code, TRUE));
        p.private_key.assign(priv.begin(), priv.begin() + pki.PkiKeyBytes(type, size_code, FALSE));
        *pair = std::move(p);
        return true;
    }
    return false;
}

bool LoadOrMakeKeyPair(const std::string& path, uint32_t type, uint8_t size_code, bool renew,
                       KeyPair* pair, std::string* error) {
    struct stat st;
    const bool missing = lstat(path.c_str(), &st) != 0 && errno == ENOENT;
    if (!missing && ReadKeyPairFile(path, type, size_code, pair)) return true;
    if (!missing && !renew) {
        if (stat(path.c_str(), &st) != 0)
            *error = "cannot read " + path + ": " + std::strerror(errno);
        else if (!S_ISREG(st.st_mode))
            *error = path + " is not a file";
        else if (access(path.c_str(), R_OK) != 0)
            *error = "cannot read " + path + ": " + std::strerror(errno);
        else
            *error = path +
                     " is not a key pair of the kind the server uses (damaged?); remove it or "
                     "ask for new keys";
        return false;
    }
    if (!MakeKeyPair(type, size_code, pair)) {
        *error = "cannot make a key pair for " + path;
        return false;
    }
    if (!missing) std::remove(path.c_str());
    if (!WriteKeyPairFile(path, *pair)) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ServerKeys::Load(const std::string& folder, const KeySettings& settings, std::string* error) {
    std::string ignored;
    if (error == nullptr) error = &ignored;
    settings_ = settings;
    mkdir(folder.c_str(), 0700);
    const std::string server_path = folder + "/server-" + std::to_string(settings.type) + "-" +
                                    std::to_string(settings.size_code) + ".key";
    if (!LoadOrMakeKeyPair(folder + "/root.key", PKI_TYPE_SMALLRSA, kRootSizeCode, settings.renew,
                           &root_, error) ||
        !LoadOrMakeKeyPair(server_path, settings.type, settings.size_code, settings.renew, &server_,
                           error))
        return false;
    certificate_ = folder + "/" + settings.oem_name + ".pfx";
    if (!WriteFile(certificate_, root_.public_key, 0644)) {
        *error = "cannot write " + certificate_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

Bytes ServerKeys::Sign(const Bytes& data) const {
    const std::string hex = DigestHex(data.data(), data.size(), kDigestSha512);
    Bytes sig(4096, 0);
    std::copy(hex.begin(), hex.end(), sig.begin());
    TPKI pki;
    const int n =
        pki.PkiPrivateEncrypt(PKI_TYPE_SMALLRSA, sig.data(), static_cast<DWORD>(hex.size()),
                              static_cast<DWORD>(sig.size()), root_.private_key.data());
    if (n < 1) return {};
    sig.resize(static_cast<size_t>(n));
    return sig;
}

}  // namespace loopback
