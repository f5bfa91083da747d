// INI profiles: reading, writing and rewriting files through the cache.
#include "profile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "registry.h"
#include "safevcrt.h"
#include "temp_folder.h"

namespace {

std::string Fixture(const std::string& strName) {
    return testsupport::ReadFixture("ini/" + strName);
}

// GetPrivateProfileString into a fresh buffer; the text and the result.
struct ReadResult {
    std::string text;
    DWORD result;
};

ReadResult Read(const std::string& strFile, const char* lpszSection, const char* lpszKey,
                const char* lpszDefault = "", DWORD nSize = 256) {
    std::vector<char> buffer(nSize + 1, '#');
    DWORD n = GetPrivateProfileString(lpszSection, lpszKey, lpszDefault, buffer.data(), nSize,
                                      strFile.c_str());
    return {std::string(buffer.data()), n};
}

// The raw list (names with their NULs) a listing call put in the buffer.
std::string ReadList(const std::string& strFile, const char* lpszSection, DWORD nSize,
                     DWORD* lpnResult) {
    std::vector<char> buffer(nSize, '#');
    *lpnResult = GetPrivateProfileString(lpszSection, nullptr, "dflt", buffer.data(), nSize,
                                         strFile.c_str());
    return std::string(buffer.data(), nSize);
}

void SetFileTime(const std::string& strPath, time_t nTime) {
    struct utimbuf times = {nTime, nTime};
    ASSERT_EQ(0, utime(strPath.c_str(), &times));
}

time_t FileTime(const std::string& strPath) {
    struct stat st;
    return stat(strPath.c_str(), &st) == 0 ? st.st_mtime : -1;
}

// Replaces a cached file's content behind the cache's back and gives it a
// new time stamp, as another program would.
void RewriteOutside(const std::string& strPath, const std::string& strContent, time_t nTime) {
    std::ofstream(strPath, std::ios::binary | std::ios::trunc) << strContent;
    SetFileTime(strPath, nTime);
}

class ProfileTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Leave nothing of this test's files in the process-wide cache.
        for (const std::string& strPath : m_Files) {
            WritePrivateProfileString(nullptr, nullptr, nullptr, strPath.c_str());
        }
    }
    std::string File(const std::string& strName, const std::string& strContent) {
        m_Files.push_back(m_Folder.Write(strName, strContent));
        return m_Files.back();
    }
    std::string MissingFile(const std::string& strName) {
        m_Files.push_back(m_Folder / strName);
        return m_Files.back();
    }

    TempFolder m_Folder;
    std::vector<std::string> m_Files;
};

TEST_F(ProfileTest, MissingFileGivesDefaultAndIsNotCreated) {
    std::string strFile = MissingFile("missing.ini");
    EXPECT_EQ("dflt", Read(strFile, "S", "k", "dflt  ").text);  // trailing blanks go
    EXPECT_EQ(4u, Read(strFile, "S", "k", "dflt").result);
    EXPECT_EQ("'q'", Read(strFile, "S", "k", "'q'").text);  // quotes stay here
    EXPECT_EQ(" ", Read(strFile, "S", "k", " ").text);      // the first character stays
    EXPECT_EQ("abc", Read(strFile, "S", "k", "abcdef", 4).text);
    EXPECT_EQ("dflt", Read(strFile, nullptr, nullptr, "dflt").text);

    char szBuffer[8] = "keep";
    EXPECT_EQ(0u, GetPrivateProfileString("S", "k", nullptr, szBuffer, 8, strFile.c_str()));
    EXPECT_STREQ("keep", szBuffer);
    EXPECT_EQ(0u, GetPrivateProfileString("S", "k", "d", nullptr, 8, strFile.c_str()));
    EXPECT_EQ(0u, GetPrivateProfileString("S", "k", "d", szBuffer, 0, strFile.c_str()));
    EXPECT_EQ(7, GetPrivateProfileInt("S", "k", 7, strFile.c_str()));
    EXPECT_FALSE(FileExists(strFile.c_str()));
}

// Folders and pipes are not INI files: reads give the default without
// waiting for a writer, and writes fail without touching them.
TEST_F(ProfileTest, NonRegularFilesCountAsMissing) {
    std::string strFolder = MissingFile("folder.ini");
    ASSERT_EQ(0, mkdir(strFolder.c_str(), 0700));
    std::string strPipe = MissingFile("pipe.ini");
    ASSERT_EQ(0, mkfifo(strPipe.c_str(), 0600));
    for (const std::string& strFile : {strFolder, strPipe}) {
        EXPECT_EQ("dflt", Read(strFile, "S", "k", "dflt").text) << strFile;
        EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", strFile.c_str())) << strFile;
    }
    struct stat st;
    ASSERT_EQ(0, stat(strPipe.c_str(), &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(ProfileTest, WritingCreatesTheFile) {
    std::string strFile = MissingFile("new.ini");
    EXPECT_TRUE(WritePrivateProfileString("Main", "Name", "  value", strFile.c_str()));
    EXPECT_TRUE(WritePrivateProfileInt("Main", "Count", -42, strFile.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Other", "x", "", strFile.c_str()));
    EXPECT_EQ("[Main]\r\nName=value\r\nCount=-42\r\n[Other]\r\nx=\r\n", TempFolder::Read(strFile));
    EXPECT_EQ(-42, static_cast<int>(GetPrivateProfileInt("main", "count", 0, strFile.c_str())));

    std::string strNoFolder = m_Folder / "no/such/folder.ini";
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", strNoFolder.c_str()));
}

// Comments, lines without '=', the header-less first section and duplicate
// sections survive a rewrite; lookups take the first match without case.
TEST_F(ProfileTest, RewriteKeepsCommentsAndFirstSection) {
    std::string strFile = File("comments.ini", Fixture("comments.ini"));
    EXPECT_EQ("1", Read(strFile, "s", "X").text);
    EXPECT_EQ("dflt", Read(strFile, "S", "y", "dflt").text);  // no value
    EXPECT_EQ("dflt", Read(strFile, "", "key1", "dflt").text);

    DWORD nResult = 0;
    EXPECT_EQ(std::string("x\0\0", 3), ReadList(strFile, "S", 64, &nResult).substr(0, 3));
    EXPECT_EQ(2u, nResult);

    EXPECT_TRUE(WritePrivateProfileString("T", "k", "v", strFile.c_str()));
    EXPECT_EQ("key1=a\r\n[S]\r\nx=1\r\n; note\r\ny\r\n[S]\r\nx=2\r\n[T]\r\nk=v\r\n",
              TempFolder::Read(strFile));
}

TEST_F(ProfileTest, LinesAreSplitAndTrimmedAsRead) {
    struct Case {
        const char* name;
        std::string content;
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"cr-only file", "[A]\rk=1\rj=2\r", "A", "j", "2"},
        {"cr inside an lf file", "[A]\r\nk=1\rj=2\n", "A", "k", "1\rj=2"},
        {"tabs, vt, ff and 0x1a trimmed", "\t[A]\x1a\n\v k \t=\f v v \x1a\r\n", "A", "k", "v v"},
        {"blanks inside brackets stay", "[ A ]\nk=1\n", " A ", "k", "dflt"},
        {"text after the bracket ignored", "[A] tail\nk=1\n", "A", "k", "1"},
        {"last bracket ends the name", "[A]B]\nk=1\n", "A]B", "k", "1"},
        {"first '=' splits", "[A]\nk==v=w\n", "A", "k", "=v=w"},
        {"nul ends a line", std::string("[A]\nk=ab\0cd\nj=2\n", 16), "A", "j", "2"},
        {"nul keeps the text before it", std::string("[A]\nk=ab\0cd\n", 12), "A", "k", "ab"},
        {"unclosed bracket is a line", "[A\nk=1\n", "A", "k", "dflt"},
        {"high bytes are not space", "[A]\nk=\xa1\xa1\n", "A", "k", "\xa1\xa1"},
        {"section names trimmed on lookup", "[A]\nk=1\n", "  A\t", " k ", "1"},
        {"key in first section only", "[A]\nk=1\n[A]\nj=2\n", "A", "j", "dflt"},
    };
    int i = 0;
    for (const Case& c : cases) {
        std::string strFile = File("lines" + std::to_string(i++) + ".ini", c.content);
        EXPECT_EQ(c.expected, Read(strFile, c.section, c.key, "dflt").text) << c.name;
    }
}

TEST_F(ProfileTest, RewriteNormalisesLines) {
    struct Case {
        std::string content;
        std::string written;
    } cases[] = {
        // Runs of lines with an empty name keep their first line.
        {"=a\n=b\nk=1\n=c\n", "=a\r\nk=1\r\n=c\r\n[Z]\r\nz=1\r\n"},
        // A line with '[' and no ']' comes back as it was.
        {"[A\n[B]\n[C=d\n", "[A\r\n[B]\r\n[C=d\r\n[Z]\r\nz=1\r\n"},
        // Empty lines go, CR-only line ends become CR LF.
        {"\r\n\r\n[A]\r\r\nk = v\r\n", "[A]\r\nk=v\r\n[Z]\r\nz=1\r\n"},
        {"[A]\rk=1\r", "[A]\r\nk=1\r\n[Z]\r\nz=1\r\n"},
        // An empty file has no first section.
        {"", "[Z]\r\nz=1\r\n"},
        // A file of blanks has an empty first section.
        {" \r\n", "[Z]\r\nz=1\r\n"},
        {"[]\nk=1\n", "[]\r\nk=1\r\n[Z]\r\nz=1\r\n"},
    };
    int i = 0;
    for (const Case& c : cases) {
        std::string strFile = File("norm" + std::to_string(i++) + ".ini", c.content);
        EXPECT_TRUE(WritePrivateProfileString("Z", "z", "1", strFile.c_str()));
        EXPECT_EQ(c.written, TempFolder::Read(strFile)) << c.content;
    }
}

TEST_F(ProfileTest, QuotesAroundValuesAreRemoved) {
    struct Case {
        const char* value;
        const char* expected;
    } cases[] = {
        {"'abc'", "abc"}, {"\"abc\"", "abc"},   {"'", "'"},       {"\"", "\""},
        {"''", ""},       {"'abc\"", "'abc\""}, {"a'b'", "a'b'"},
    };
    std::string strFile = MissingFile("quotes.ini");
    for (const Case& c : cases) {
        ASSERT_TRUE(WritePrivateProfileString("Q", "v", c.value, strFile.c_str()));
        EXPECT_EQ(c.expected, Read(strFile, "Q", "v").text) << c.value;
    }
    EXPECT_EQ("dq", Read(strFile, "Q", "missing", "'dq'").text);
}

TEST_F(ProfileTest, IntegersReadAsDecimal) {
    std::string strFile = File("ints.ini",
                               "[N]\na=0x10\nb= -12abc\nc=+7\nd=\ne=2147483647\nf=abc\n"
                               "g=123456789012345678901234567890\n");
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"a", 0}, {"b", -12}, {"c", 7}, {"d", 99}, {"e", 2147483647}, {"f", 0}, {"x", 99}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected,
                  static_cast<int>(GetPrivateProfileInt("N", c.key, 99, strFile.c_str())))
            << c.key;
    }
    // A value longer than 29 characters is read cut, and still converted.
    GetPrivateProfileInt("N", "g", 99, strFile.c_str());
}

TEST_F(ProfileTest, SectionNamesAreListedAndCut) {
    std::string strFile = File("names.ini", "k=0\n[A]\n[BB]\n[]\n[CCC]\n");
    struct Case {
        DWORD size;
        std::string list;
        DWORD result;
    } cases[] = {
        {16, std::string("A\0BB\0CCC\0\0", 10), 9},
        {10, std::string("A\0BB\0CCC\0\0", 10), 8},  // exactly full counts as cut
        {9, std::string("A\0BB\0CC\0\0", 9), 7},
        {6, std::string("A\0BB\0\0", 6), 4},
        {2, std::string("\0\0", 2), 0},
        {1, std::string("\0", 1), 0},
    };
    for (const Case& c : cases) {
        DWORD nResult = 0;
        std::string strList = ReadList(strFile, nullptr, c.size, &nResult);
        EXPECT_EQ(c.list, strList.substr(0, c.list.size())) << c.size;
        EXPECT_EQ(c.result, nResult) << c.size;
    }
    std::string strEmpty = File("empty.ini", "k=1\n");
    DWORD nResult = 5;
    EXPECT_EQ('\0', ReadList(strEmpty, nullptr, 8, &nResult)[0]);
    EXPECT_EQ(0u, nResult);
}

TEST_F(ProfileTest, KeyNamesAreListedAndCut) {
    std::string strFile = File("keys.ini", "[A]\nab=1\n;c=2\n=3\nnovalue\ncd=\nef=4\n[B]\nx\n");
    struct Case {
        const char* section;
        DWORD size;
        std::string list;
        DWORD result;
    } cases[] = {
        {"a", 32, std::string("ab\0cd\0ef\0\0", 10), 9},
        {"A", 7, std::string("ab\0cd\0\0", 7), 5},
        {"A", 3, std::string("a\0\0", 3), 1},
        {"A", 2, std::string("\0\0", 2), 0},
        {"", 32, std::string("\0", 1), 0},
        {"B", 32, std::string("dflt\0", 5), 4},   // no key has a value
        {"C", 32, std::string("dflt\0", 5), 4},   // no such section
        {" A", 32, std::string("dflt\0", 5), 4},  // compared as given
    };
    for (const Case& c : cases) {
        DWORD nResult = 0;
        std::string strList = ReadList(strFile, c.section, c.size, &nResult);
        EXPECT_EQ(c.list, strList.substr(0, c.list.size())) << c.section << " " << c.size;
        EXPECT_EQ(c.result, nResult) << c.section << " " << c.size;
    }
}

TEST_F(ProfileTest, DeletingSectionsAndKeys) {
    std::string strFile = File("delete.ini", "[A]\nk=1\n[B]\nk=2\nj=3\n[b]\nj=4\n[A]\nk=5\n");
    EXPECT_TRUE(WritePrivateProfileString("a", nullptr, nullptr, strFile.c_str()));
    EXPECT_EQ("[B]\r\nk=2\r\nj=3\r\n[b]\r\nj=4\r\n[A]\r\nk=5\r\n", TempFolder::Read(strFile));
    EXPECT_EQ("5", Read(strFile, "A", "k").text);

    // A key is removed from the first section of that name that holds it.
    EXPECT_TRUE(WritePrivateProfileString("B", "J", nullptr, strFile.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("B", "J", nullptr, strFile.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("B", "k", nullptr, strFile.c_str()));
    EXPECT_EQ("[B]\r\n[b]\r\n[A]\r\nk=5\r\n", TempFolder::Read(strFile));

    // Removing what is not there succeeds and leaves the file alone.
    SetFileTime(strFile, 1000000000);
    EXPECT_TRUE(WritePrivateProfileString("none", nullptr, nullptr, strFile.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("A", "none", nullptr, strFile.c_str()));
    EXPECT_EQ(1000000000, FileTime(strFile));

    EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "v", strFile.c_str()));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, nullptr, nullptr, strFile.c_str()));
}

TEST_F(ProfileTest, SameValueTwiceRewritesOnce) {
    std::string strFile = MissingFile("twice.ini");
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", strFile.c_str()));
    SetFileTime(strFile, 1000000000);
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", strFile.c_str()));
    EXPECT_TRUE(WritePrivateProfileString(" S ", " k ", "\t v", strFile.c_str()));
    EXPECT_EQ(1000000000, FileTime(strFile));
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "w", strFile.c_str()));
    EXPECT_NE(1000000000, FileTime(strFile));
}

// A section or key created with blanks around its name is stored trimmed, so
// writing the same names again finds it instead of adding another copy.
TEST_F(ProfileTest, NamesWithBlanksAreFoundAgain) {
    std::string strFile = MissingFile("blanks.ini");
    EXPECT_TRUE(WritePrivateProfileString("  S ", " k  ", "1", strFile.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("  S ", " k  ", "2", strFile.c_str()));
    EXPECT_EQ("[S]\r\nk=2\r\n", TempFolder::Read(strFile));
}

TEST_F(ProfileTest, ChangesMadeOutsideAreReadAgain) {
    std::string strFile = File("outside.ini", "[S]\nk=1\n");
    EXPECT_EQ("1", Read(strFile, "S", "k").text);
    // Same time stamp: the cached copy answers.
    time_t nTime = FileTime(strFile);
    RewriteOutside(strFile, "[S]\nk=2\n", nTime);
    EXPECT_EQ("1", Read(strFile, "S", "k").text);
    // A new time stamp: parsed again.
    RewriteOutside(strFile, "[S]\nk=3\n", nTime - 10);
    EXPECT_EQ("3", Read(strFile, "S", "k").text);
    // Removed: the default, and the file is not created again.
    ASSERT_EQ(0, unlink(strFile.c_str()));
    EXPECT_EQ("dflt", Read(strFile, "S", "k", "dflt").text);
    EXPECT_FALSE(FileExists(strFile.c_str()));
}

TEST_F(ProfileTest, EleventhFileEvictsTheFirst) {
    std::vector<std::string> files;
    for (int i = 0; i < 11; ++i) {
        files.push_back(File("f" + std::to_string(i) + ".ini", "[S]\nk=" + std::to_string(i)));
    }
    EXPECT_EQ("0", Read(files[0], "S", "k").text);
    time_t nTime = FileTime(files[0]);
    RewriteOutside(files[0], "[S]\nk=changed", nTime);
    for (int i = 1; i < 10; ++i) EXPECT_EQ(std::to_string(i), Read(files[i], "S", "k").text);
    EXPECT_EQ("0", Read(files[0], "S", "k").text);  // still cached, now most recent

    for (int i = 1; i < 11; ++i) Read(files[i], "S", "k");  // ten others
    EXPECT_EQ("changed", Read(files[0], "S", "k").text);
}

TEST_F(ProfileTest, DroppedFileIsReadFromDisk) {
    std::string strFile = File("drop.ini", "[S]\nk=1\n");
    EXPECT_EQ("1", Read(strFile, "S", "k").text);
    RewriteOutside(strFile, "[S]\nk=2\n", FileTime(strFile));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, nullptr, nullptr, strFile.c_str()));
    EXPECT_EQ("2", Read(strFile, "S", "k").text);
}

// A write that fails keeps the change in the cache and reports FALSE; the
// next successful write takes it along.
TEST_F(ProfileTest, FailedWriteKeepsTheChangePending) {
    std::string strFile = MissingFile("pending.ini");
    ASSERT_TRUE(WritePrivateProfileString("S", "a", "1", strFile.c_str()));

    struct rlimit previous;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &previous));
    struct rlimit none = previous;
    none.rlim_cur = 0;
    sighandler_t lpfnPrevious = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &none));
    BOOL bWritten = WritePrivateProfileString("S", "b", "2", strFile.c_str());
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, lpfnPrevious);

    EXPECT_FALSE(bWritten);
    EXPECT_TRUE(WritePrivateProfileString("S", "c", "3", strFile.c_str()));
    EXPECT_EQ("[S]\r\na=1\r\nb=2\r\nc=3\r\n", TempFolder::Read(strFile));
}

TEST_F(ProfileTest, RelativeNamesLieBesideTheExecutable) {
    char szPath[MAX_PATH];
    MakeModulePath("profile_test_relative.ini", szPath, sizeof(szPath));
    m_Files.push_back(szPath);
    unlink(szPath);
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", "profile_test_relative.ini"));
    EXPECT_EQ("[S]\r\nk=v\r\n", TempFolder::Read(szPath));
    EXPECT_EQ("v", Read("profile_test_relative.ini", "S", "k").text);
    unlink(szPath);
}

// ---------------------------------------------------------------------------
// Registry emulation

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_strPrevious = GetWorkFolder();
        SetWorkFolder((m_Folder.Path() + "/").c_str());
    }
    void TearDown() override {
        for (const char* lpszName : {"Acme-Tools-Pro.cu.ini", "Acme-Tools-Pro.lm.ini"}) {
            WritePrivateProfileString(nullptr, nullptr, nullptr, (m_Folder / lpszName).c_str());
        }
        SetWorkFolder(m_strPrevious.c_str());
    }
    static std::string FileOf(const CRegistry& registry) {
        char szPath[MAX_PATH];
        return registry.GetRegistryFile(szPath, sizeof(szPath));
    }

    TempFolder m_Folder;
    std::string m_strPrevious;
};

TEST_F(RegistryTest, KeySplitsIntoCompanyAndProduct) {
    struct Case {
        const char* key;
        const char* company;
        const char* product;
    } cases[] = {
        {"Acme/Tools/Pro", "Acme", "Tools-Pro"},
        {"Halvarin\\DaVav\\1.50", "Halvarin", "DaVav-1.50"},
        {"A\\B/C\\D", "A", "B-C-D"},
        {"/X", "Unknown Company", "X"},
        {"Acme", "Acme", "Unknown Product"},
        {"Acme/", "Acme", "Unknown Product"},
        {"", "Unknown Company", "Unknown Product"},
    };
    for (const Case& c : cases) {
        CRegistry registry;
        registry.SetRegistryKey(c.key);
        EXPECT_STREQ(c.key, registry.GetRegistryKey()) << c.key;
        EXPECT_STREQ(c.company, registry.GetCompany()) << c.key;
        EXPECT_STREQ(c.product, registry.GetProduct()) << c.key;
    }

    CRegistry user;
    user.SetRegistryKey("Acme/Tools/Pro");
    EXPECT_EQ(m_Folder / "Acme-Tools-Pro.cu.ini", FileOf(user));
    CRegistry machine(TRUE);
    machine.SetRegistryKey("Acme/Tools/Pro");
    EXPECT_EQ(m_Folder / "Acme-Tools-Pro.lm.ini", FileOf(machine));
}

// Key material in the form the engine keeps it: 4120 bytes under "PKI".
TEST_F(RegistryTest, BinaryValuesRoundTripInAPrivateFile) {
    CRegistry registry;
    registry.SetRegistryKey("Acme/Tools/Pro");
    std::vector<BYTE> key(4120);
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<BYTE>(i * 37 + 11);
    ASSERT_TRUE(registry.WriteBinary("PKI", "SKEY-1-2", key.data(), int(key.size())));
    ASSERT_TRUE(registry.WriteProfileValue("Version", "Version", "1.50"));

    std::string strFile = FileOf(registry);
    struct stat st;
    ASSERT_EQ(0, stat(strFile.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    std::string strText = TempFolder::Read(strFile);
    EXPECT_EQ(0u, strText.find("[PKI]\r\nSKEY-1-2=0B30557A9FC4E90E"));
    EXPECT_NE(std::string::npos, strText.find("[Version]\r\nVersion=1.50\r\n"));

    std::vector<BYTE> back(4120);
    EXPECT_TRUE(registry.ReadBinary("PKI", "SKEY-1-2", back.data(), int(back.size()), nullptr));
    EXPECT_EQ(key, back);
    CClibByteArray raw;
    EXPECT_TRUE(registry.ReadBinaryRaw("pki", "skey-1-2", raw));
    EXPECT_EQ(4120, raw.GetSize());
}

TEST_F(RegistryTest, BadBinaryValuesGiveTheDefault) {
    m_Folder.Write("Acme-Tools-Pro.cu.ini",
                   "[PKI]\nodd=ABCDEF1\nshort=ABCD\nlower=abcdef\nempty=\n");
    CRegistry registry;
    registry.SetRegistryKey("Acme/Tools/Pro");
    const BYTE defaults[3] = {1, 2, 3};
    struct Case {
        const char* name;
        const BYTE* fallback;
        BOOL result;
        std::vector<BYTE> expected;
    } cases[] = {
        {"odd", defaults, FALSE, {1, 2, 3}},           {"odd", nullptr, FALSE, {0, 0, 0}},
        {"short", defaults, FALSE, {1, 2, 3}},  // two bytes, three wanted
        {"lower", defaults, TRUE, {0xAB, 0xCD, 0xEF}}, {"empty", defaults, FALSE, {1, 2, 3}},
        {"missing", nullptr, FALSE, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> out(3, 0x55);
        EXPECT_EQ(c.result, registry.ReadBinary("PKI", c.name, out.data(), 3, c.fallback))
            << c.name;
        EXPECT_EQ(c.expected, out) << c.name;
    }
    CClibByteArray raw;
    EXPECT_FALSE(registry.ReadBinaryRaw("PKI", "odd", raw));
    EXPECT_TRUE(registry.ReadBinaryRaw("PKI", "short", raw));
    EXPECT_EQ(2, raw.GetSize());
}

// The file holds key material: one left readable by others is made private
// before a value goes in, and a link in its place is not written through.
TEST_F(RegistryTest, FilesAreKeptPrivate) {
    std::string strFile = m_Folder.Write("Acme-Tools-Pro.cu.ini", "[A]\nk=1\n");
    ASSERT_EQ(0, chmod(strFile.c_str(), 0644));
    CRegistry registry;
    registry.SetRegistryKey("Acme/Tools/Pro");
    const BYTE key[2] = {0xCA, 0xFE};
    EXPECT_TRUE(registry.WriteBinary("PKI", "SKEY-0-0", key, 2));
    struct stat st;
    ASSERT_EQ(0, stat(strFile.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    EXPECT_EQ("[A]\r\nk=1\r\n[PKI]\r\nSKEY-0-0=CAFE\r\n", TempFolder::Read(strFile));

    std::string strTarget = m_Folder.Write("target.txt", "untouched");
    CRegistry linked(TRUE);
    linked.SetRegistryKey("Acme/Tools/Pro");
    ASSERT_EQ(0, symlink(strTarget.c_str(), FileOf(linked).c_str()));
    EXPECT_FALSE(linked.WriteBinary("PKI", "SKEY-0-0", key, 2));
    EXPECT_EQ("untouched", TempFolder::Read(strTarget));
}

}  // namespace
