// The login input's passwords: stored only enciphered, in whole groups,
// read back in clear on demand, long input refused, nothing in the log, and
// the storage cleared when a password is dropped.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "log/system_log.h"
#include "text/text_encoding.h"
#include "password_protection.h"
#include "trade_cipher.h"

namespace {

using trade::InputSave;
using trade::PasswordStore;
using trade::SecretBuffer;

class PasswordProtection : public ::testing::Test {
protected:
    void SetUp() override { trade::InitPasswordCipher(); }
};

TEST_F(PasswordProtection, PasswordsTakeWholeGroupsAndComeBack) {
    const struct {
        size_t length;
        size_t stored;
    } cases[] = {{1, 24}, {6, 24}, {24, 24}, {25, 48}, {72, 72}, {95, 96}, {96, 96}};
    for (const auto& c : cases) {
        std::string clear;
        for (size_t i = 0; i < c.length; ++i) clear += char('!' + i % 90);
        InputSave input;
        ASSERT_EQ(PasswordStore::kStored, trade::EncryptJymm(input, clear)) << c.length;
        ASSERT_TRUE(input.password.has_value());
        EXPECT_EQ(c.stored, input.password->size()) << c.length;
        // The stored bytes are the cipher of the zero-padded text, not the text.
        uint8_t expected[96] = {};
        std::memcpy(expected, clear.data(), clear.size());
        trade::Des3EncryptBuffer(expected, c.stored);
        EXPECT_EQ(0, std::memcmp(expected, input.password->data(), c.stored));
        if (c.length >= 6) {
            EXPECT_EQ(std::string_view::npos, input.password->view().find(clear.substr(0, 6)));
        }
        EXPECT_EQ(clear, trade::GetJymmString(input).view()) << c.length;
    }
}

TEST_F(PasswordProtection, EveryPasswordFieldRoundTrips) {
    InputSave input;
    ASSERT_EQ(PasswordStore::kStored, trade::EncryptJymm(input, "135790"));
    ASSERT_EQ(PasswordStore::kStored, trade::EncryptauthPass(input, "auth-pass"));
    ASSERT_EQ(PasswordStore::kStored, trade::EncryptDfjymm(input, "counter"));
    ASSERT_EQ(PasswordStore::kStored, trade::EncryptZjmm(input, "fund 2468"));
    EXPECT_EQ("135790", trade::GetJymmString(input).view());
    EXPECT_EQ("auth-pass", trade::GetauthpassString(input).view());
    EXPECT_EQ("counter", trade::GetDfjymmString(input).view());
    EXPECT_EQ("fund 2468", trade::GetZjmmString(input).view());
    // The same password twice gives the same bytes.
    InputSave again;
    trade::EncryptJymm(again, "135790");
    EXPECT_EQ(*input.password, *again.password);
    // A non-ASCII password comes back as typed.
    trade::EncryptJymm(again, "密码12");
    EXPECT_EQ("密码12", trade::GetJymmString(again).view());
    // Enciphered bytes taken from elsewhere decipher the same way.
    EXPECT_EQ("135790", trade::GetMmString2(input.password->data(), input.password->size()).view());
    trade::EncryptJymm3(again, &*input.password);
    EXPECT_EQ("135790", trade::GetJymmString(again).view());
    trade::EncryptauthPass3(again, &*input.authpassword);
    EXPECT_EQ("auth-pass", trade::GetauthpassString(again).view());
    trade::EncryptJymm3(again, nullptr);
    trade::EncryptauthPass3(again, nullptr);
    EXPECT_FALSE(again.password || again.authpassword);
}

TEST_F(PasswordProtection, EmptyAndOverlongInput) {
    InputSave input;
    EXPECT_TRUE(trade::GetJymmString(input).empty());  // nothing stored
    trade::EncryptJymm(input, "old-one");
    trade::EncryptauthPass(input, "old-auth");
    trade::EncryptZjmm(input, "fund");
    trade::EncryptDfjymm(input, "counter");

    // Empty: the trade and authentication passwords stay; the counter-party
    // and fund passwords become empty.
    EXPECT_EQ(PasswordStore::kKept, trade::EncryptJymm(input, ""));
    EXPECT_EQ(PasswordStore::kKept, trade::EncryptauthPass(input, ""));
    EXPECT_EQ(PasswordStore::kStored, trade::EncryptZjmm(input, ""));
    EXPECT_EQ(PasswordStore::kStored, trade::EncryptDfjymm(input, ""));
    EXPECT_EQ("old-one", trade::GetJymmString(input).view());
    EXPECT_EQ("old-auth", trade::GetauthpassString(input).view());
    ASSERT_TRUE(input.zjmm.has_value());
    EXPECT_TRUE(input.zjmm->empty());
    EXPECT_TRUE(trade::GetZjmmString(input).empty());
    EXPECT_TRUE(trade::GetDfjymmString(input).empty());

    // Over 96 bytes: refused, whatever was stored stays.
    trade::EncryptZjmm(input, "fund");
    const std::string overlong(97, 'p');
    EXPECT_EQ(PasswordStore::kTooLong, trade::EncryptJymm(input, overlong));
    EXPECT_EQ(PasswordStore::kTooLong, trade::EncryptauthPass(input, overlong));
    EXPECT_EQ(PasswordStore::kTooLong, trade::EncryptZjmm(input, overlong));
    EXPECT_EQ(PasswordStore::kTooLong, trade::EncryptDfjymm(input, std::string(500, 'q')));
    EXPECT_EQ("old-one", trade::GetJymmString(input).view());
    EXPECT_EQ("old-auth", trade::GetauthpassString(input).view());
    EXPECT_EQ("fund", trade::GetZjmmString(input).view());
    EXPECT_TRUE(trade::GetDfjymmString(input).empty());
    EXPECT_FALSE(input.setjyPassword(reinterpret_cast<const uint8_t*>(overlong.data()), 97));
    EXPECT_EQ("old-one", trade::GetJymmString(input).view());

    SecretBuffer data;
    trade::Encryptmm2("abc", data);
    EXPECT_EQ(24u, data.size());
    EXPECT_EQ(PasswordStore::kKept, trade::Encryptmm2("", data));
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(PasswordStore::kTooLong, trade::Encryptmm2(overlong, data));
    EXPECT_TRUE(data.empty());
}

TEST_F(PasswordProtection, CleanDataAndLogoutDropThePasswordsOnly) {
    InputSave input;
    input.accout = "10001234";
    input.branchId = "101";
    input.gddm = "A123";
    input.wtfs = "32";
    input.authtype = 2;
    input.yhdm = "B1";
    input.nreloginaccoutType = 8;
    input.reloginbranchid = "102";
    for (auto store :
         {trade::EncryptJymm, trade::EncryptauthPass, trade::EncryptDfjymm, trade::EncryptZjmm})
        store(input, "secret");
    input.cleandata();
    EXPECT_EQ("", input.accout);
    EXPECT_EQ("", input.branchId);
    EXPECT_EQ("", input.gddm);
    EXPECT_FALSE(input.password || input.authpassword || input.dfjymm || input.zjmm);
    EXPECT_TRUE(trade::GetJymmString(input).empty());
    EXPECT_EQ("32", input.wtfs);
    EXPECT_EQ(2, input.authtype);
    EXPECT_EQ("B1", input.yhdm);
    EXPECT_EQ(8, input.nreloginaccoutType);
    EXPECT_EQ("102", input.reloginbranchid);
    input.branchId = "105";
    input.GenReloginBranchId();
    EXPECT_EQ("105", input.reloginbranchid);
    EXPECT_EQ(-1, InputSave().nbz);
}

TEST_F(PasswordProtection, SecretBuffersClearTheirBytes) {
    SecretBuffer buffer(reinterpret_cast<const uint8_t*>("hunter22"), 8);
    const uint8_t* storage = buffer.data();
    buffer.Clear();
    for (size_t i = 0; i < trade::kSecretMaxBytes; ++i) ASSERT_EQ(0, storage[i]);
    buffer.Assign(reinterpret_cast<const uint8_t*>("hunter22"), 8);
    SecretBuffer moved(std::move(buffer));
    EXPECT_EQ("hunter22", moved.view());
    EXPECT_TRUE(buffer.empty());  // NOLINT(bugprone-use-after-move): the source is cleared
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(0, storage[i]);
    EXPECT_TRUE(moved.Append(reinterpret_cast<const uint8_t*>("!"), 1));
    EXPECT_FALSE(moved.Append(storage, trade::kSecretMaxBytes));
    EXPECT_EQ("hunter22!", moved.view());
    EXPECT_FALSE(moved.Assign(storage, trade::kSecretMaxBytes + 1));
    EXPECT_TRUE(moved.empty());
}

TEST_F(PasswordProtection, ReplyBodiesAndTheLog) {
    platform::LogCapture log;
    // An enciphered reply body after a 4-byte header; the tail that is not a
    // whole group is dropped.
    std::string body = "F120=10001234&F134=135790&";
    std::vector<uint8_t> data(4 + 48, 0);
    std::memcpy(data.data() + 4, body.data(), body.size());
    trade::Des3EncryptBuffer(data.data() + 4, 48);
    data.push_back('Z');
    EXPECT_EQ(body, trade::getDecrypt(data.data(), data.size(), 4));
    EXPECT_EQ("", trade::getDecrypt(data.data(), data.size(), 200));

    // A compressed body after the header, cut at its raw length.
    const std::string text = "F149=欢迎&F120=10001234&";
    const std::string raw = platform::Utf8ToGb18030(text).text;  // as the wire has it
    std::vector<uint8_t> packed(4 + compressBound(uLong(raw.size())), 0);
    uLongf packedLength = uLongf(packed.size() - 4);
    ASSERT_EQ(Z_OK, compress(packed.data() + 4, &packedLength,
                             reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size())));
    packed.resize(4 + packedLength);
    EXPECT_EQ(text, trade::getDepress(packed.data(), packed.size(), 4, int32_t(raw.size())));
    EXPECT_EQ("F149", trade::getDepress(packed.data(), packed.size(), 4, 4));
    EXPECT_EQ("", trade::getDepress(packed.data(), packed.size(), 5, int32_t(raw.size())));

    trade::getEncrypted(reinterpret_cast<const uint8_t*>("135790"), 6);
    InputSave input;
    trade::EncryptJymm(input, "135790");
    trade::GetJymmString(input);
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(std::string::npos, line.find("135790")) << line;
        EXPECT_EQ(std::string::npos, line.find("10001234")) << line;
    }
    EXPECT_TRUE(log.Contains("24"));
}

}  // namespace
