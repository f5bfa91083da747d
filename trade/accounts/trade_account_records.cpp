#include "trade_account_records.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace trade {
namespace {

// The per-process key of the login input's password: kSecretMaxBytes bytes
// from the system's random source, drawn on first use.
const std::array<uint8_t, kSecretMaxBytes>& PasswordPad() {
    static const std::array<uint8_t, kSecretMaxBytes> pad = [] {
        std::array<uint8_t, kSecretMaxBytes> bytes{};
        size_t filled = 0;
        while (filled < bytes.size()) {
            ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
            if (n < 0) {
                if (errno == EINTR) continue;
                std::abort();  // no random source: refuse to keep passwords
            }
            filled += size_t(n);
        }
        return bytes;
    }();
    return pad;
}

SecretBuffer PadXor(const uint8_t* bytes, size_t length) {
    const auto& pad = PasswordPad();
    std::array<uint8_t, kSecretMaxBytes> work{};
    for (size_t i = 0; i < length && i < work.size(); ++i) work[i] = bytes[i] ^ pad[i];
    SecretBuffer out;
    out.Assign(work.data(), length);
    SecureZero(work.data(), work.size());
    return out;
}

}  // namespace

bool JYQSLoginMode::AppliesTo(int32_t hostType) const {
    for (const std::string& text : hosttypes) {
        if (text.empty() ? hostType == 0 : text == std::to_string(hostType)) return true;
    }
    return false;
}

std::optional<std::string> JYQSInfo::GetFirstBranchID(uint64_t hostType) const {
    for (const auto& branch : jsqsbranchs)
        if (branch->hosttype == hostType) return branch->branchid;
    return std::nullopt;
}

uint64_t JYQSInfo::GetBranchNum(uint64_t hostType) const {
    uint64_t n = 0;
    for (const auto& branch : jsqsbranchs)
        if (branch->hosttype == hostType) ++n;
    return n;
}

const std::string& JYQSInfo::SiteOf(int32_t hostType) const {
    static const std::string kNone;
    switch (hostType) {
        case kHostNormal:
            return ptjysite;
        case kHostCredit:
            return xyjysite;
        case kHostFutures:
            return qhjysite;
        case kHostHongKong:
            return ggjysite;
        case kHostOptions:
            return qqjysite;
        default:
            return kNone;
    }
}

JYInputSave::JYInputSave(const JYInputSave& other)
    : account(other.account),
      accoutType(other.accoutType),
      hostType(other.hostType),
      virtualbranchId(other.virtualbranchId) {
    SecretBuffer plain = other.password();
    setPassword(plain.view());
}

JYInputSave& JYInputSave::operator=(const JYInputSave& other) {
    if (this == &other) return *this;
    account = other.account;
    accoutType = other.accoutType;
    hostType = other.hostType;
    virtualbranchId = other.virtualbranchId;
    SecretBuffer plain = other.password();
    setPassword(plain.view());
    return *this;
}

bool JYInputSave::setPassword(std::string_view plain) {
    if (plain.size() > kSecretMaxBytes) {
        m_enciphered.Clear();
        return false;
    }
    m_enciphered = PadXor(reinterpret_cast<const uint8_t*>(plain.data()), plain.size());
    return true;
}

SecretBuffer JYInputSave::password() const {
    return PadXor(m_enciphered.data(), m_enciphered.size());
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // Every byte of the longer text is read whatever differs, so the time
    // tells nothing about where the texts part.
    size_t n = a.size() > b.size() ? a.size() : b.size();
    unsigned diff = unsigned(a.size() ^ b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= unsigned(x ^ y);
    }
    return diff == 0;
}

}  // namespace trade
