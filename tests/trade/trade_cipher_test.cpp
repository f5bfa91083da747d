// The password cipher against an independent reference built from
// OpenSSL's single DES, and its round trips.
#include <openssl/des.h>
#include <gtest/gtest.h>

#include <cstring>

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
    trade::Des3CryptBuffer(1, key, buffer, 48);
    EXPECT_EQ(0, std::memcmp(buffer, expected, 48));
    for (int i = 0; i < 48; ++i) EXPECT_EQ(buffer[i], uint8_t(i * 37 + 11));
}

}  // namespace
