// Language string tables and the script and code-page converter.
#include "mlang.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <string>

#include "debug_capture.h"
#include "iconv_text.h"
#include "profile.h"
#include "temp_folder.h"

namespace {

const std::string kResFile = std::string(CLIENT_TEST_DATA) + "/ini/lang.res";

// A manager installed for one test with a resource file; uninstalled after.
class MLangTest : public ::testing::Test {
protected:
    void TearDown() override {
        CMLangMngr::SetModule(nullptr, 0, nullptr, 0);
        for (const std::string& strPath : m_Files) {
            WritePrivateProfileString(nullptr, nullptr, nullptr, strPath.c_str());
        }
    }
    void Install(CMLangMngr& mngr, const char* lpszModule, const std::string& strFile,
                 UINT nSize = 10240) {
        CMLangMngr::SetModule(&mngr, 0, lpszModule, nSize);
        mngr.SetResourceFile(strFile.c_str());
        m_Files.push_back(strFile);
    }
    std::string File(const std::string& strName, const std::string& strContent) {
        m_Files.push_back(m_Folder.Write(strName, strContent));
        return m_Files.back();
    }

    TempFolder m_Folder;
    std::vector<std::string> m_Files;
};

TEST_F(MLangTest, NoManagerGivesEmptyText) {
    EXPECT_STREQ("", GetMLangString(nullptr, 20090));
    CMLangMngr mngr;  // built but never initialised
    EXPECT_STREQ("noname", mngr.GetModuleName());
    EXPECT_STREQ("", mngr.GetString(20090));
    EXPECT_STREQ("", GetMLangString(&mngr, 20090));
}

TEST_F(MLangTest, TextsComeFromTheModuleSection) {
    CMLangMngr mngr;
    Install(mngr, "roved", kResFile);
    EXPECT_STREQ("connect failed", GetMLangString(nullptr, 20090));
    EXPECT_STREQ("direct connect failed: %d", mngr.GetString(20091));
    EXPECT_STREQ("\xb4\xfa\xc0\xed\xc1\xac\xbd\xd3\xca\xa7\xb0\xdc", mngr.GetString(20092));
    EXPECT_STREQ("quoted text", mngr.GetString(20251));
    EXPECT_STREQ("", mngr.GetString(1));  // only in the other module
}

TEST_F(MLangTest, EachNumberIsReadOnce) {
    std::string strFile = File("once.res", "[roved]\n20090=first\n");
    CMLangMngr mngr;
    Install(mngr, "roved", strFile);
    LPCSTR lpszFirst = mngr.GetString(20090);
    EXPECT_STREQ("first", lpszFirst);
    UINT nUsed = mngr.GetUsed();
    EXPECT_EQ(7u, nUsed);  // the text and two bytes

    std::ofstream(strFile, std::ios::trunc) << "[roved]\n20090=second\n20091=x\n";
    struct utimbuf times = {1000000000, 1000000000};
    utime(strFile.c_str(), &times);
    EXPECT_EQ(lpszFirst, mngr.GetString(20090));
    EXPECT_STREQ("first", mngr.GetString(20090));
    EXPECT_EQ(nUsed, mngr.GetUsed());

    // A missing number is cached as "" and takes two bytes.
    EXPECT_STREQ("", mngr.GetString(5));
    EXPECT_EQ(nUsed + 2, mngr.GetUsed());
    EXPECT_STREQ("", mngr.GetString(5));
    EXPECT_EQ(nUsed + 2, mngr.GetUsed());
}

// The table keeps 16-bit keys: 70000 is stored under 4464 and never found,
// so each request reads the file again and takes new room.
TEST_F(MLangTest, NumbersAbove65535AreNeverCached) {
    std::string strFile = File("wide.res", "[roved]\n70000=abc\n-5=neg\n");
    CMLangMngr mngr;
    Install(mngr, "roved", strFile);
    EXPECT_STREQ("abc", mngr.GetString(70000));
    EXPECT_EQ(5u, mngr.GetUsed());
    EXPECT_STREQ("abc", mngr.GetString(70000));
    EXPECT_EQ(10u, mngr.GetUsed());
    EXPECT_STREQ("neg", mngr.GetString(-5));
    EXPECT_STREQ("neg", mngr.GetString(-5));
    EXPECT_EQ(20u, mngr.GetUsed());
}

TEST_F(MLangTest, EmptyModuleNameIsNoname) {
    std::string strFile = File("noname.res", "[noname]\n7=seven\n");
    CMLangMngr mngr;
    Install(mngr, "", strFile);
    EXPECT_STREQ("noname", mngr.GetModuleName());
    EXPECT_STREQ("seven", GetMLangString(nullptr, 7));
}

// The session layer installs "davav", the engine then installs "roved" in its
// place: lookups go to the engine's manager and the first one is reset.
TEST_F(MLangTest, LastInstalledManagerAnswers) {
    CMLangMngr session;
    CMLangMngr engine;
    Install(session, "davav", kResFile);
    LPCSTR lpszSession = GetMLangString(nullptr, 20090);
    EXPECT_STREQ("session text", lpszSession);

    Install(engine, "roved", kResFile);
    EXPECT_EQ(&engine, CMLangMngr::GetInstalled());
    EXPECT_STREQ("connect failed", GetMLangString(nullptr, 20090));
    EXPECT_STREQ("", lpszSession);  // the reset zeroed the old buffer
    EXPECT_EQ(0u, session.GetUsed());
    // The reset also cleared its resource file: the default one has no texts.
    EXPECT_STREQ("", GetMLangString(&session, 20090));

    CMLangMngr::SetModule(nullptr, 0, nullptr, 0);
    EXPECT_STREQ("", GetMLangString(nullptr, 20090));
    EXPECT_EQ(0u, engine.GetUsed());
}

// A text that fills the room left must not move the mark past the buffer:
// later numbers get "" and nothing is written beyond its end.
TEST_F(MLangTest, FullBufferGivesEmptyText) {
    std::string strLong(5000, 'x');
    std::string strFile = File("full.res", "[roved]\n1=" + strLong + "\n2=two\n");
    CMLangMngr mngr;
    Install(mngr, "roved", strFile, 4096);
    EXPECT_EQ(std::string(4095, 'x'), mngr.GetString(1));
    EXPECT_EQ(4096u, mngr.GetUsed());
    EXPECT_STREQ("", mngr.GetString(2));
    EXPECT_STREQ("", mngr.GetString(3));
    EXPECT_EQ(4096u, mngr.GetUsed());

    CMLangMngr small;
    Install(small, "roved", strFile, 8);
    EXPECT_STREQ("xxxxxxx", small.GetString(1));
    EXPECT_STREQ("", small.GetString(2));
}

// ---------------------------------------------------------------------------
// Conversions, checked against iconv

std::string MlangBytes(const CClibByteArray& array) {
    return std::string(reinterpret_cast<const char*>(array.GetData()), array.GetSize());
}

const std::string kUtf8Text = "\xe4\xb8\xad\xe6\x96\x87 text \xe8\xa1\x8c\xe6\x83\x85";

TEST(MLangConvertTest, CodePagesMatchIconv) {
    std::string strGbk = testsupport::Converted("GBK", "UTF-8", kUtf8Text);
    struct Case {
        int from;
        UINT fromPage;
        int to;
        UINT toPage;
        std::string source;
        std::string expected;
    } cases[] = {
        {0, 65001, 0, 936, kUtf8Text, strGbk},    // 0 -> 1 -> 2
        {0, 936, 0, 65001, strGbk, kUtf8Text},    // 2 -> 1 -> 0
        {0, 0, 0, 65001, strGbk, kUtf8Text},      // 0 counts as 936
        {2, 54936, 0, 65001, strGbk, kUtf8Text},  // variant 2 is 0
        {0, 65001, 0, 1200, kUtf8Text,
         testsupport::Converted("UTF-16LE", "UTF-8", kUtf8Text)},  // 0 -> 1
        {0, 65001, 0, 1201, kUtf8Text,
         testsupport::Converted("UTF-16BE", "UTF-8", kUtf8Text)},  // re-encoded
        {0, 1201, 0, 65001, testsupport::Converted("UTF-16BE", "UTF-8", kUtf8Text),
         kUtf8Text},  // re-encoded
        {0, 1201, 0, 936, testsupport::Converted("UTF-16BE", "UTF-8", kUtf8Text),
         strGbk},  // swap, 1 -> 2
        {0, 936, 0, 1200, strGbk,
         testsupport::Converted("UTF-16LE", "UTF-8", kUtf8Text)},  // 2 -> 1
        {3, 65001, 3, 1200, kUtf8Text,
         testsupport::Converted("UTF-16LE", "UTF-8", kUtf8Text)},  // script kept
        {3, 1200, 3, 65001, testsupport::Converted("UTF-16LE", "UTF-8", kUtf8Text),
         kUtf8Text},                            // script kept
        {3, 65001, 0, 936, kUtf8Text, strGbk},  // 3 takes 0
        {1, 65001, 1, 1200, kUtf8Text,
         testsupport::Converted("UTF-16LE", "UTF-8", kUtf8Text)},  // 5 -> 4
        // Unicode bytes with an odd last byte: the pairs are swapped, the
        // last byte stays.
        {0, 1201, 0, 1200, std::string("\x4e\x2d\x00\x41\x7f", 5),
         std::string("\x2d\x4e\x41\x00\x7f", 5)},
    };
    DebugCapture capture;
    for (const Case& c : cases) {
        CClibByteArray result;
        BOOL bChanged = FALSE;
        EXPECT_TRUE(MLangConvert(c.from, c.fromPage, c.to, c.toPage, c.source.data(),
                                 static_cast<int>(c.source.size()), &bChanged, result))
            << c.fromPage << " -> " << c.toPage;
        EXPECT_TRUE(bChanged);
        EXPECT_EQ(c.expected, MlangBytes(result)) << c.fromPage << " -> " << c.toPage;
    }
    EXPECT_TRUE(capture.Texts().empty());
}

TEST(MLangConvertTest, EqualPairsConvertNothing) {
    struct Case {
        int from;
        UINT fromPage;
        int to;
        UINT toPage;
    } cases[] = {{0, 0, 0, 936}, {1, 1252, 0, 54936}, {3, 65001, 0, 65001}, {0, 950, 1, 950}};
    for (const Case& c : cases) {
        CClibByteArray result;
        result.SetData("keep", 4);
        BOOL bChanged = FALSE;
        EXPECT_TRUE(MLangConvert(c.from, c.fromPage, c.to, c.toPage, "abc", 3, &bChanged, result));
        EXPECT_FALSE(bChanged);
        EXPECT_EQ("keep", MlangBytes(result));
    }
}

TEST(MLangConvertTest, UnknownPairsFail) {
    struct Case {
        int from;
        UINT fromPage;
        int to;
        UINT toPage;
    } cases[] = {{0, 65001, 0, 437}, {0, 437, 0, 65001}, {5, 65001, 0, 936}};
    for (const Case& c : cases) {
        CClibByteArray result;
        BOOL bChanged = FALSE;
        EXPECT_FALSE(MLangConvert(c.from, c.fromPage, c.to, c.toPage, "abc", 3, &bChanged, result));
        EXPECT_TRUE(bChanged);
        EXPECT_EQ("abc", MlangBytes(result));  // the copy made before the lookup
    }
}

// The locale mapping between the scripts maps nothing here, so a walk that
// passes it leaves an empty text.
TEST(MLangConvertTest, ScriptMappingEmptiesTheText) {
    CClibByteArray result;
    BOOL bChanged = FALSE;
    EXPECT_TRUE(
        MLangConvert(0, 65001, 0, 950, kUtf8Text.data(), int(kUtf8Text.size()), &bChanged, result));
    EXPECT_EQ(0, result.GetSize());

    CClibByteArray text;
    text.SetData("\xd6\xd0", 2);
    MLangToTraditional(text, text);
    EXPECT_EQ(0, text.GetSize());
    text.SetData("\xd6\xd0", 2);
    MLangToSimplified(text, result);
    EXPECT_EQ(0, result.GetSize());
}

TEST(MLangConvertTest, ByteArrayConversionsInPlace) {
    CClibByteArray data;
    data.SetData(kUtf8Text.data(), int(kUtf8Text.size()));
    MLangToWide(65001, data, data);
    EXPECT_EQ(testsupport::Converted("UTF-16LE", "UTF-8", kUtf8Text), MlangBytes(data));
    MLangFromWide(936, data, data);
    EXPECT_EQ(testsupport::Converted("GBK", "UTF-8", kUtf8Text), MlangBytes(data));

    CClibByteArray empty;
    data.SetData("x", 1);
    MLangToWide(936, empty, data);
    EXPECT_EQ(0, data.GetSize());
    data.SetData("x", 1);
    MLangFromWide(936, data, data);  // one byte is no UTF-16 unit
    EXPECT_EQ(0, data.GetSize());
    data.SetData("abc", 3);
    MLangToWide(437, data, data);  // a code page nobody converts
    EXPECT_EQ(0, data.GetSize());
}

}  // namespace
