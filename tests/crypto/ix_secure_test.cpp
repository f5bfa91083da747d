// IX secure values: the length-prefixed block enciphered with Blowfish under
// the IX key, then base64. Checked independently with OpenSSL's BF-ECB, whose
// published byte order differs from the system's little-endian block halves.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>
#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "feature/iximplv2.h"
#include "ixkey.h"

namespace {

constexpr char kDefaultKey[] = "IX-placeholder!";

std::vector<BYTE> SecureSwapHalves(std::vector<BYTE> v) {
    for (size_t i = 0; i + 4 <= v.size(); i += 4) {
        std::swap(v[i], v[i + 3]);
        std::swap(v[i + 1], v[i + 2]);
    }
    return v;
}

// The secure form of a value, built with OpenSSL only.
std::string Reference(const std::string& value, const std::string& keyText, WORD prefix = 0xFFFF) {
    std::vector<BYTE> block((value.size() + 2 + 7) / 8 * 8, 0);
    WORD length = prefix == 0xFFFF ? (WORD)value.size() : prefix;
    block[0] = (BYTE)length;
    block[1] = (BYTE)(length >> 8);
    memcpy(block.data() + 2, value.data(), value.size());
    BF_KEY ks;
    BF_set_key(&ks, (int)keyText.size() + 1, (const BYTE*)keyText.c_str());  // with the zero byte
    std::vector<BYTE> in = SecureSwapHalves(block), out(in.size());
    for (size_t i = 0; i < in.size(); i += 8) BF_ecb_encrypt(&in[i], &out[i], &ks, BF_ENCRYPT);
    out = SecureSwapHalves(out);
    std::vector<unsigned char> text(out.size() * 2 + 4);
    int n = EVP_EncodeBlock(text.data(), out.data(), (int)out.size());
    return std::string((const char*)text.data(), (size_t)n);
}

std::string EncodeSecure(const std::string& value) {
    CIXCommon ix;
    std::vector<char> out(value.size() * 3 + 64);
    DWORD written = 0, needed = 0, fatal = 0;
    EXPECT_TRUE(ix.IXTryEncode((const BYTE*)value.data(), (WORD)value.size(), TRUE, TRUE, TRUE,
                               out.data(), (DWORD)out.size(), &written, &needed, &fatal))
        << "fatal " << fatal;
    return std::string(out.data(), written);
}

std::string DecodeSecure(const std::string& text) {
    CIXCommon ix;
    std::vector<BYTE> out(text.size() + 16);
    WORD length = 0;
    if (!ix.IXDecode(text.data(), (DWORD)text.size(), TRUE, TRUE, TRUE, out.data(),
                     (WORD)out.size(), &length))
        return "<fail>";
    return std::string((const char*)out.data(), length);
}

TEST(IXSecureTest, MatchesOpenSslBlowfishWithSwappedHalves) {
    // The key is installed before main: no explicit initialisation here.
    std::string value;
    for (int n = 0; n <= 40; ++n) {
        std::string text = EncodeSecure(value);
        EXPECT_EQ(text, Reference(value, kDefaultKey)) << "length " << n;
        EXPECT_EQ(DecodeSecure(text), value) << "length " << n;
        value += (char)(n * 37 + 1);  // includes bytes that need IX escaping
    }
    std::string gbk = "\xc3\xfb\xb3\xc6|\\\n";
    EXPECT_EQ(DecodeSecure(EncodeSecure(gbk)), gbk);
}

TEST(IXSecureTest, BlockSizes) {
    struct Case {
        size_t length, base64;
    } cases[] = {{0, 12}, {6, 12}, {7, 24}, {14, 24}, {15, 32}};
    for (const auto& c : cases) {
        std::string text = EncodeSecure(std::string(c.length, 'v'));
        EXPECT_EQ(text.size(), c.base64) << c.length;
        if (c.length == 7) {
            EXPECT_EQ(text.substr(22), "==");
        }
    }
    EXPECT_EQ(DecodeSecure(EncodeSecure("")), "");
}

TEST(IXSecureTest, MalformedSecureValuesAreRefused) {
    EXPECT_EQ(DecodeSecure(""), "<fail>");    // an empty column is no secure value
    std::string twelve = "AAAAAAAAAAAAAAAA";  // 12 bytes: not a multiple of 8
    EXPECT_EQ(DecodeSecure(twelve), "<fail>");
    // A length prefix beyond the deciphered block would leak work-area bytes.
    EXPECT_EQ(DecodeSecure(Reference("abc", kDefaultKey, 7)), "<fail>");
    EXPECT_EQ(DecodeSecure(Reference("abcdef", kDefaultKey, 6)), "abcdef");
    EXPECT_EQ(DecodeSecure(Reference("abc", kDefaultKey, 6)), std::string("abc\0\0\0", 6));
}

TEST(IXSecureTest, TheKeyIsASetting) {
    ASSERT_TRUE(IXSetKey("another-key-15c"));
    std::string text = EncodeSecure("secret");
    EXPECT_EQ(text, Reference("secret", "another-key-15c"));
    EXPECT_NE(text, Reference("secret", kDefaultKey));
    EXPECT_FALSE(IXSetKey(""));
    ASSERT_TRUE(IXSetKey(nullptr));  // back to the default
    EXPECT_EQ(EncodeSecure("secret"), Reference("secret", kDefaultKey));
    IXKeyInit();  // idempotent: keeps the current key
    EXPECT_EQ(EncodeSecure("secret"), Reference("secret", kDefaultKey));
}

TEST(IXSecureTest, SecureColumnOfADataset) {
    std::string secure = Reference("pass|word", kDefaultKey);
    std::string text = "IX,SPEC=530,STRUCT=1\r\n101,user|102,pwd|\r\nme|" + secure + "|\r\n";
    std::vector<char> buf(text.begin(), text.end());
    CIXCommon ix;
    ASSERT_TRUE(ix.CreateStructAs("0", buf.data(), (DWORD)buf.size(), (DWORD)buf.size(),
                                  IX_OPEN_READ, IX_SPEC_REQUEST));
    char out[64];
    ASSERT_NE(ix.GetItemRawBinaryValueByPhyIndex(1, out, sizeof(out), TRUE, IX_CURRENT_LINE, TRUE),
              nullptr);
    EXPECT_STREQ(out, "pass|word");
    EXPECT_EQ(ix.GetItemRawBinaryValueByPhyIndex(0, out, sizeof(out), TRUE, IX_CURRENT_LINE, TRUE),
              nullptr);  // "me" is no secure value
}

}  // namespace
