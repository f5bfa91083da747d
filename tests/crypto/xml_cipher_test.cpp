// The enciphered XML file form: a little-endian plain length, then the text
// and filler enciphered in DES mode 3. Files are made here with the kit's
// DesEncrypt and read back through CXML::LoadFromFile.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "fixture.h"
#include "litexml/xml.h"
#include "tdes.h"
#include "xmlcipher.h"
#include "xml_test_tree.h"

namespace {

std::string ReadFixture(const std::string& name) { return testsupport::ReadFixture("xml/" + name); }

// The enciphered form of a text; the filler bytes are not zero so that a
// reader that looked at them would notice.
std::string Encipher(const std::string& text, const char* pszKey) {
    size_t nBody = (text.size() + 23) / 24 * 24;
    std::string body = text;
    for (size_t i = text.size(); i < nBody; ++i) body += static_cast<char>(0xA5 ^ i);
    DesContext ctx;
    DesInit(&ctx, pszKey, 3);
    EXPECT_EQ(DesEncrypt(&ctx, reinterpret_cast<BYTE*>(body.data()), static_cast<DWORD>(nBody)), 1);
    std::string out(4, '\0');
    DWORD n = static_cast<DWORD>(text.size());
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>(n >> (8 * i));
    return out + body;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class XmlCipher : public ::testing::Test {
protected:
    void SetUp() override {
        XmlInstallDesCipher();
        m_strDir = m_folder.Path();
    }
    void TearDown() override { XmlSetDecipher(nullptr); }
    std::string File(const char* pszName) { return m_strDir + "/" + pszName; }

    TempFolder m_folder;
    std::string m_strDir;
};

TEST_F(XmlCipher, RoundTripsThroughTheEncipheredForm) {
    const char* files[] = {"config.xml", "gbk.xml", "mixed.xml", "utf16le.xml"};
    for (const char* pszFile : files) {
        SCOPED_TRACE(pszFile);
        std::string plain = ReadFixture(pszFile);
        CXML doc(nullptr, 936);
        ASSERT_EQ(doc.LoadFromBuffer(plain.data(), static_cast<int>(plain.size()), 936), 1);
        int nNeed = 0;
        doc.SaveToBuffer(nullptr, 0, &nNeed, 936, 65001);
        std::vector<char> saved(static_cast<size_t>(nNeed));
        int nLength = 0;
        ASSERT_EQ(doc.SaveToBuffer(saved.data(), nNeed, &nLength, 936, 65001), 1);
        WriteFile(File("cfg.dat"), Encipher(std::string(saved.data(), nLength), "secret key"));
        // The same bytes read as plain text give the tree to expect.
        CXML plainBack(nullptr, 936);
        ASSERT_EQ(plainBack.LoadFromBuffer(saved.data(), nLength, 936), 1);
        std::string expected = XmlDump(plainBack);

        CXML back(nullptr, 936);
        ASSERT_EQ(back.LoadFromFile(File("cfg.dat").c_str(), "secret key", 936), 1);
        EXPECT_EQ(XmlDump(back), expected);
    }
}

TEST_F(XmlCipher, BadFilesFailAndLeaveTheDocumentAlone) {
    std::string text = "<a k=\"v\"><b/></a>";
    std::string good = Encipher(text, "k1");
    std::string longer = good;
    longer[0] = static_cast<char>(text.size() + 24);  // claims another unit
    struct Case {
        const char* pszName;
        std::string bytes;
        const char* pszKey;
    } cases[] = {
        {"short", "\x01\x00\x00", "k1"}, {"ragged", good + "x", "k1"},
        {"length", longer, "k1"},        {"plain", ReadFixture("config.xml"), "k1"},
        {"wrongkey", good, "k2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        WriteFile(File(c.pszName), c.bytes);
        CXML doc("Kept", 936);
        doc.AddChild(doc.GetRootElement(), "child", XMLNODE_ELEMENT, 0);
        EXPECT_EQ(doc.LoadFromFile(File(c.pszName).c_str(), c.pszKey, 936), 0);
        if (std::string(c.pszName) != "wrongkey") {
            EXPECT_EQ(XmlDump(doc), "2 Kept\n  2 child\n");
        }
    }
    // The good file with its key, and without the cipher installed.
    WriteFile(File("good"), good);
    CXML doc(nullptr, 936);
    EXPECT_EQ(doc.LoadFromFile(File("good").c_str(), "k1", 936), 1);
    EXPECT_EQ(XmlDump(doc), "2 a @k=[v]\n  1 b\n");
    EXPECT_EQ(XmlSetDecipher(nullptr), &XmlDesDecipher);
    EXPECT_EQ(doc.LoadFromFile(File("good").c_str(), "k1", 936), 0);
    // Without a key an enciphered file is read as plain text, and fails.
    EXPECT_EQ(doc.LoadFromFile(File("good").c_str(), nullptr, 936), 0);
}

TEST_F(XmlCipher, DecipherChecksItsArguments) {
    BYTE body[24] = {};
    EXPECT_EQ(XmlDesDecipher(nullptr, body, 24), FALSE);
    EXPECT_EQ(XmlDesDecipher("k", body, 23), FALSE);
    EXPECT_EQ(XmlDesDecipher("k", body, 24), TRUE);
    EXPECT_EQ(XmlDesDecipher("k", nullptr, 0), TRUE);
}

}  // namespace
