// The password cipher against an independent reference built from
// OpenSSL's single DES, and its round trips.
#include <openssl/des.h>
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "trade_cipher.h"

namespace {

using Key24 = std::array<uint8_t, trade::kCipherGroup>;

// One DES pass of a lane with OpenSSL.
void OpenSslDes(uint8_t* lane, const uint8_t* key8, bool encipher) {
    DES_cblock keyBlock;
    std::memcpy(keyBlock, key8, 8);
    DES_key_schedule schedule;
    DES_set_key_unchecked(&keyBlock, &schedule);
    DES_cblock in, out;
    std::memcpy(in, lane, 8);
    DES_ecb_encrypt(&in, &out, &schedule, encipher ? DES_ENCRYPT : DES_DECRYPT);
    std::memcpy(lane, out, 8);
}

// The group transform written from its description: three lanes, three
// passes, the right half of each lane exchanged with the left half of the
// next between passes.
void ReferenceGroup(uint8_t* group, const Key24& key, bool encipher) {
    const uint8_t* keys[3];
    bool directions[3];
    if (encipher) {
        keys[0] = key.data(), keys[1] = key.data() + 8, keys[2] = key.data() + 16;
        directions[0] = true, directions[1] = false, directions[2] = true;
    } else {
        keys[0] = key.data() + 16, keys[1] = key.data() + 8, keys[2] = key.data();
        directions[0] = false, directions[1] = true, directions[2] = false;
    }
    for (int pass = 0; pass < 3; ++pass) {
        if (pass > 0) {
            uint8_t t[4];
            std::memcpy(t, group + 4, 4), std::memcpy(group + 4, group + 8, 4),
                std::memcpy(group + 8, t, 4);
            std::memcpy(t, group + 12, 4), std::memcpy(group + 12, group + 16, 4),
                std::memcpy(group + 16, t, 4);
        }
        for (int lane = 0; lane < 3; ++lane)
            OpenSslDes(group + 8 * lane, keys[pass], directions[pass]);
    }
}

TEST(TradeCipher, GroupsMatchTheReferenceBothWays) {
    const Key24 key = trade::Des3DeriveKey("ABCD#@1234#56", trade::TradeCipherStartValue());
    uint8_t buffer[48];
    for (int i = 0; i < 48; ++i) buffer[i] = uint8_t(i * 37 + 11);
    uint8_t expected[48];
    std::memcpy(expected, buffer, 48);
    ReferenceGroup(expected, key, true);
    ReferenceGroup(expected + 24, key, true);
    trade::Des3CryptBuffer(0, key, buffer, 48);
    EXPECT_EQ(0, std::memcmp(buffer, expected, 48));
    ReferenceGroup(expected, key, false);
    ReferenceGroup(expected + 24, key, false);
    trade::Des3CryptBuffer(1, key, buffer, 48);
    EXPECT_EQ(0, std::memcmp(buffer, expected, 48));
    for (int i = 0; i < 48; ++i) EXPECT_EQ(buffer[i], uint8_t(i * 37 + 11));
}

// The key derivation written from its description over the reference group
// transform: the start value keys the schedules and is the first key; up to
// 24 characters at a time are folded in (low seven bits) and the key is
// enciphered, at least once.
Key24 ReferenceDerive(const std::string& text, const Key24& start) {
    Key24 key = start;
    size_t pos = 0;
    do {
        for (size_t i = 0; i < 24 && pos < text.size(); ++i, ++pos)
            key[i] ^= uint8_t(text[pos]) & 0x7f;
        ReferenceGroup(key.data(), start, true);
    } while (pos < text.size());
    return key;
}

TEST(TradeCipher, KeyDerivationMatchesTheReference) {
    const Key24 start = trade::TradeCipherStartValue();
    // The default start value is the classic default key block.
    EXPECT_EQ(0x01, start[0]);
    EXPECT_EQ(0x10, start[15]);
    EXPECT_EQ(0x67, start[23]);
    const std::string texts[] = {"", "ABCD#@1234#56", trade::kDefaultTradeKeyText,
                                 std::string(30, '\xC1'), std::string(49, 'k')};
    for (const std::string& text : texts) {
        const Key24 key = trade::Des3DeriveKey(text, start);
        EXPECT_EQ(ReferenceDerive(text, start), key) << text;
        EXPECT_EQ(key, trade::Des3DeriveKey(text, start));  // the same on every run
        EXPECT_NE(start, key);                              // even the empty text runs one round
    }
    // The text ends at a NUL as a C text does.
    EXPECT_EQ(trade::Des3DeriveKey("AB", start),
              trade::Des3DeriveKey(std::string("AB\0CD", 5), start));
}

TEST(TradeCipher, KeySettingsReplaceAndRestoreTheDefaults) {
    EXPECT_EQ(13u, std::string(trade::kDefaultTradeKeyText).size());
    trade::Des3SetKeyString(trade::TradeCipherKeyText().c_str());
    const Key24 defaultKey = trade::Des3WorkingKey();

    trade::TradeCipherSetKeyText("WXYZ#@0000#00");
    trade::Des3SetKeyString(trade::TradeCipherKeyText().c_str());
    EXPECT_NE(defaultKey, trade::Des3WorkingKey());
    Key24 otherStart{};
    otherStart.fill(0x5a);
    trade::TradeCipherSetKeyText("");
    trade::TradeCipherSetStartValue(otherStart.data());
    trade::Des3SetKeyString(trade::TradeCipherKeyText().c_str());
    EXPECT_EQ(trade::Des3DeriveKey(trade::kDefaultTradeKeyText, otherStart),
              trade::Des3WorkingKey());

    trade::TradeCipherSetStartValue(nullptr);
    trade::Des3SetKeyString(trade::TradeCipherKeyText().c_str());
    EXPECT_EQ(defaultKey, trade::Des3WorkingKey());
}

TEST(TradeCipher, GroupsAreIndependentAndLanesMix) {
    trade::Des3SetKeyString(trade::kDefaultTradeKeyText);
    uint8_t a[48] = {}, b[48] = {};
    std::memset(a, 'x', 30);
    std::memset(b, 'x', 30);
    b[40] = 'y';  // differs in the second group only
    trade::Des3EncryptBuffer(a, 48);
    trade::Des3EncryptBuffer(b, 48);
    EXPECT_EQ(0, std::memcmp(a, b, 24));
    EXPECT_NE(0, std::memcmp(a + 24, b + 24, 24));
    // A change in the third lane reaches the first lane of its group.
    uint8_t c[24] = {}, d[24] = {};
    d[20] = 1;
    trade::Des3EncryptBuffer(c, 24);
    trade::Des3EncryptBuffer(d, 24);
    EXPECT_NE(0, std::memcmp(c, d, 8));
    // A length that is not whole groups leaves the remainder alone.
    uint8_t e[30];
    std::memset(e, 7, sizeof(e));
    trade::Des3EncryptBuffer(e, sizeof(e));
    for (int i = 24; i < 30; ++i) EXPECT_EQ(7, e[i]);
}

std::vector<uint8_t> Deflate(const std::string& text, int windowBits) {
    z_stream z{};
    EXPECT_EQ(Z_OK, deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY));
    std::vector<uint8_t> out(text.size() + 128);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(Z_STREAM_END, deflate(&z, Z_FINISH));
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST(TradeCipher, InflateBufferReadsZlibAndGzipStreams) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "F120=" + std::to_string(i) + "&";
    const struct {
        const char* what;
        int windowBits;
        size_t capacity;
        int result;
        size_t produced;
    } cases[] = {
        {"zlib", 15, 8192, 0, text.size()},
        {"gzip", 31, 8192, 0, text.size()},
        {"capacity short of the body", 15, 100, 0, 100},
        {"no header", -15, 8192, -1, 0},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> packed = Deflate(text, c.windowBits);
        std::vector<uint8_t> out(c.capacity);
        size_t length = out.size();
        EXPECT_EQ(c.result, trade::InflateBuffer(packed.data(), packed.size(), out.data(), &length))
            << c.what;
        if (c.result != 0) continue;
        ASSERT_EQ(c.produced, length) << c.what;
        EXPECT_EQ(text.substr(0, length), std::string(out.begin(), out.begin() + long(length)));
    }
    // A stream cut short gives what it had.
    const std::vector<uint8_t> packed = Deflate(text, 15);
    std::vector<uint8_t> out(8192);
    size_t length = out.size();
    EXPECT_EQ(0, trade::InflateBuffer(packed.data(), packed.size() / 2, out.data(), &length));
    EXPECT_LT(length, text.size());
    EXPECT_EQ(text.substr(0, length), std::string(out.begin(), out.begin() + long(length)));
}

}  // namespace
