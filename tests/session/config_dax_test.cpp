// The enciphered dax form, checked against OpenSSL's Blowfish as an
// independent decipher. The system stores each 32-bit half of a block least
// significant byte first; OpenSSL takes them most significant byte first, so
// the reference swaps each 4-byte word around its call.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include <cstring>

#include "config_support.h"

namespace {

using namespace cfgtest;

const char kPackKey[] = "plumb@velostrak@quirnd@fejo@wab@";

void SwapWords(std::string& strData) {
    for (size_t i = 0; i + 4 <= strData.size(); i += 4) {
        std::swap(strData[i], strData[i + 3]);
        std::swap(strData[i + 1], strData[i + 2]);
    }
}

std::string ReferenceCipher(std::string strData, const std::string& strKey, int nMode) {
    BF_KEY key;
    BF_set_key(&key, (int)strKey.size(), reinterpret_cast<const unsigned char*>(strKey.data()));
    SwapWords(strData);
    for (size_t i = 0; i + 8 <= strData.size(); i += 8) {
        auto* p = reinterpret_cast<unsigned char*>(&strData[i]);
        BF_ecb_encrypt(p, p, &key, nMode);
    }
    SwapWords(strData);
    return strData;
}

class DaxCfg : public ::testing::Test {
protected:
    void TearDown() override { LocalCfgSetDaxKey(nullptr); }
    TempFolder folder;
};

TEST_F(DaxCfg, ImageSizesAndPadding) {
    struct Case {
        size_t nText;
        size_t nImage;
    } cases[] = {{0, 8}, {5, 8}, {6, 16}, {13, 16}, {14, 24}, {21, 24}, {22, 32}};
    for (const Case& c : cases) {
        std::string strText(c.nText, 'a');
        std::string strImage = LocalCfgDaxEncipher(strText.data(), strText.size());
        EXPECT_EQ(strImage.size(), c.nImage) << c.nText;
        std::string strPlain = ReferenceCipher(strImage, kPackKey, BF_DECRYPT);
        EXPECT_EQ(strPlain.substr(0, c.nText), strText);
        EXPECT_EQ(strPlain.substr(c.nText), std::string(c.nImage - c.nText, '\0'))
            << "at least three zero bytes follow the text";
    }
}

TEST_F(DaxCfg, ShippedFixtureOpensLikeItsPlainForm) {
    std::string strDax = CopyFixture(folder, "syscfg/roved.dax");
    std::string strPlain = ReferenceCipher(TempFolder::Read(strDax), kPackKey, BF_DECRYPT);
    std::string strXml = TempFolder::Read(Fixture("syscfg/roved.xml"));
    EXPECT_EQ(strPlain.substr(0, strXml.size()), strXml);

    CfgPtr dax = Open(CfgType_XML, strDax);
    CfgPtr xml = Open(CfgType_XML, CopyFixture(folder, "syscfg/roved.xml"));
    EXPECT_TRUE(dax->IsEnciphered());
    EXPECT_FALSE(xml->IsEnciphered());
    EXPECT_STREQ(dax->GetCfgString(), xml->GetCfgString());
    EXPECT_EQ(GetString(dax.get(), "TAEngine/ClusterGroup/Cluster/Host", "Addr", 0), "127.0.0.1");
}

TEST_F(DaxCfg, SavedFilesDecipherWithTheReference) {
    std::string strPath = folder / "state.dax";
    {
        CfgPtr cfg = Open(CfgType_Json, strPath);
        cfg->SetString("Upgrade", "FileName", "sample.pkg", LOCALCFG_NOROW, 0);
        EXPECT_EQ(cfg->FlushCfg(TRUE), 0);
        std::string strImage = TempFolder::Read(strPath);
        EXPECT_EQ(strImage.size() % 8, 0u);
        std::string strText = cfg->GetCfgString();
        std::string strPlain = ReferenceCipher(strImage, kPackKey, BF_DECRYPT);
        EXPECT_EQ(std::string(strPlain.c_str()), strText);
        EXPECT_EQ(strImage.find("sample"), std::string::npos);
    }
    CfgPtr again = Open(CfgType_Json, strPath);
    EXPECT_EQ(GetString(again.get(), "Upgrade", "FileName"), "sample.pkg");

    // Plain files in the dax form: SetCfgText enciphers, GetCfgString deciphers.
    std::string strList = folder / "list.dax";
    CfgPtr other = Open(CfgType_Other, strList);
    EXPECT_EQ(other->SetCfgText("600000\n"), 1);
    EXPECT_EQ(std::string(ReferenceCipher(TempFolder::Read(strList), kPackKey, BF_DECRYPT).c_str()),
              "600000\n");
    EXPECT_STREQ(other->GetCfgString(), "600000\n");
}

TEST_F(DaxCfg, KeyIsASetting) {
    EXPECT_FALSE(LocalCfgSetDaxKey(""));
    const std::string strKey = "another-deployment-key";
    ASSERT_TRUE(LocalCfgSetDaxKey(strKey.c_str()));
    std::string strImage = LocalCfgDaxEncipher("{\"a\":1}", 7);
    EXPECT_EQ(std::string(ReferenceCipher(strImage, strKey, BF_DECRYPT).c_str()), "{\"a\":1}");
    // The shipped pack no longer opens under another key: its defaults stand.
    CfgPtr dax = Open(CfgType_XML, CopyFixture(folder, "syscfg/roved.dax"));
    EXPECT_EQ(dax->GetCount("TAEngine/ClusterGroup", "Cluster", 0), 0);
    LocalCfgSetDaxKey(nullptr);
    EXPECT_EQ(ReferenceCipher(LocalCfgDaxEncipher("x", 1), kPackKey, BF_DECRYPT)[0], 'x');
}

// A dax file whose length is no multiple of 8 (cut short): its whole blocks
// are deciphered, the tail is dropped by the text's end, nothing is read past
// the data.
TEST_F(DaxCfg, TruncatedImageIsReadWithinItsBlocks) {
    std::string strImage = TempFolder::Read(Fixture("syscfg/roved.dax"));
    for (size_t nCut : {(size_t)1, (size_t)3, (size_t)7, (size_t)8, strImage.size() - 1}) {
        folder.Write("cut.dax", strImage.substr(0, nCut));
        CfgPtr cfg = Open(CfgType_XML, folder / "cut.dax");
        EXPECT_EQ(cfg->GetCount("TAEngine/ClusterGroup", "Cluster", 0), 0) << nCut;
    }
}

}  // namespace
