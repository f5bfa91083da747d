#include "trade_cipher.h"

#include <zlib.h>

#include <cstring>

#include "secret_buffer.h"
#include "tdes_core.h"

namespace trade {
namespace {

// The default key block of the public-domain triple-DES routines: the start
// value of the key derivation unless the setting replaces it.
constexpr std::array<uint8_t, kCipherGroup> kDefaultStartValue = {
    0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0xfe, 0xdc, 0xba, 0x98,
    0x76, 0x54, 0x32, 0x10, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67};

struct CipherState {
    std::string keyText = kDefaultTradeKeyText;
    std::array<uint8_t, kCipherGroup> startValue = kDefaultStartValue;
    std::array<uint8_t, kCipherGroup> workingKey{};
};

CipherState& State() {
    static CipherState state;
    return state;
}

// Three DES schedules of one mode.
struct Schedules {
    DWORD s[3][32];
    ~Schedules() { SecureZero(s, sizeof(s)); }
};

// Encipher: E(K1), D(K2), E(K3). Decipher: D(K3), E(K2), D(K1).
void MakeSchedules(const std::array<uint8_t, kCipherGroup>& key, int mode, Schedules& out) {
    const bool decipher = mode != 0;
    DesBuildSchedule(key.data() + (decipher ? 16 : 0), out.s[0], decipher);
    DesBuildSchedule(key.data() + 8, out.s[1], !decipher);
    DesBuildSchedule(key.data() + (decipher ? 0 : 16), out.s[2], decipher);
}

DWORD LoadBE(const uint8_t* p) {
    return (DWORD(p[0]) << 24) | (DWORD(p[1]) << 16) | (DWORD(p[2]) << 8) | DWORD(p[3]);
}

void StoreBE(DWORD v, uint8_t* p) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// One 24-byte group: three lanes, each through the three schedules, with the
// right half of a lane and the left half of the next exchanged between passes.
void CryptGroup(uint8_t* group, const Schedules& sched) {
    DWORD w[6];
    for (int i = 0; i < 6; ++i) w[i] = LoadBE(group + 4 * i);
    for (int pass = 0; pass < 3; ++pass) {
        if (pass > 0) {
            std::swap(w[1], w[2]);
            std::swap(w[3], w[4]);
        }
        for (int lane = 0; lane < 3; ++lane)
            DesCryptWords(&w[2 * lane], &w[2 * lane + 1], sched.s[pass]);
    }
    for (int i = 0; i < 6; ++i) StoreBE(w[i], group + 4 * i);
    SecureZero(w, sizeof(w));
}

}  // namespace

void TradeCipherSetKeyText(std::string_view text) {
    State().keyText = text.empty() ? std::string(kDefaultTradeKeyText) : std::string(text);
}

std::string TradeCipherKeyText() { return State().keyText; }

void TradeCipherSetStartValue(const uint8_t* value24) {
    if (value24 == nullptr) {
        State().startValue = kDefaultStartValue;
    } else {
        std::memcpy(State().startValue.data(), value24, kCipherGroup);
    }
}

std::array<uint8_t, kCipherGroup> TradeCipherStartValue() { return State().startValue; }

std::array<uint8_t, kCipherGroup> Des3DeriveKey(std::string_view keyText,
                                                const std::array<uint8_t, kCipherGroup>& start) {
    // The text ends at its first NUL, as the key text of the routines is a C
    // text; the scratch copy is cleared as its characters are used.
    std::string scratch(keyText.substr(0, keyText.find('\0')));
    Schedules sched;
    MakeSchedules(start, 0, sched);
    std::array<uint8_t, kCipherGroup> key = start;
    size_t pos = 0;
    bool first = true;
    while (pos < scratch.size() || first) {
        for (size_t i = 0; i < kCipherGroup && pos < scratch.size(); ++i, ++pos) {
            key[i] ^= uint8_t(scratch[pos]) & 0x7f;
            scratch[pos] = '\0';
        }
        CryptGroup(key.data(), sched);
        first = false;
    }
    SecureZero(scratch.data(), scratch.size());
    return key;
}

void Des3SetKeyString(const char* keyText) {
    State().workingKey = Des3DeriveKey(
        keyText == nullptr ? std::string_view() : std::string_view(keyText), State().startValue);
}

std::array<uint8_t, kCipherGroup> Des3WorkingKey() { return State().workingKey; }

void Des3CryptBuffer(int mode, const std::array<uint8_t, kCipherGroup>& key, uint8_t* bytes,
                     size_t length) {
    Schedules sched;
    MakeSchedules(key, mode, sched);
    for (size_t off = 0; off + kCipherGroup <= length; off += kCipherGroup)
        CryptGroup(bytes + off, sched);
}

void Des3EncryptBuffer(uint8_t* bytes, size_t length) {
    Des3CryptBuffer(0, State().workingKey, bytes, length);
}

void Des3DecryptBuffer(uint8_t* bytes, size_t length) {
    Des3CryptBuffer(1, State().workingKey, bytes, length);
}

int InflateBuffer(const uint8_t* input, size_t inputLength, uint8_t* output, size_t* outputLength) {
    if (outputLength == nullptr) return -1;
    z_stream stream{};
    // Window bits 47: a 32 KB window, zlib or gzip header found by itself.
    if (inflateInit2(&stream, 47) != Z_OK) return -1;
    const size_t capacity = *outputLength;
    size_t consumed = 0;
    size_t produced = 0;
    // One byte in and one byte of room per call: a stream that stops early
    // or overflows the capacity still hands back what it produced.
    while (produced < capacity && consumed < inputLength) {
        stream.next_in = const_cast<Bytef*>(input + consumed);
        stream.avail_in = 1;
        stream.next_out = output + produced;
        stream.avail_out = 1;
        const int result = inflate(&stream, Z_NO_FLUSH);
        consumed += 1 - stream.avail_in;
        produced += 1 - stream.avail_out;
        if (result == Z_STREAM_END) break;
        if (result == Z_OK) continue;
        if (result == Z_DATA_ERROR) {
            // A body without a header: offer a zlib header and go on.
            Bytef header[2] = {0x78, 0x01};
            stream.next_in = header;
            stream.avail_in = 2;
            stream.next_out = output + produced;
            stream.avail_out = 1;
            if (inflate(&stream, Z_NO_FLUSH) != Z_OK) {
                inflateEnd(&stream);
                return -1;
            }
            produced += 1 - stream.avail_out;
            continue;
        }
        inflateEnd(&stream);
        return -1;
    }
    if (inflateEnd(&stream) != Z_OK) return -1;
    *outputLength = produced;
    return 0;
}

}  // namespace trade
