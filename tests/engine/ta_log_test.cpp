// The engine log: line prefix, levels, raw and hex lines, cutting, the file's
// mode and the redaction of secrets.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "safevcrt.h"
#include "ta_scratch.h"
#include "talog.h"

namespace {

std::vector<std::string> Lines(const std::string& strText) {
    std::vector<std::string> lines;
    size_t nStart = 0;
    for (size_t n; (n = strText.find('\n', nStart)) != std::string::npos; nStart = n + 1)
        lines.push_back(strText.substr(nStart, n - nStart));
    return lines;
}

// Whether the text has the shape: '#' stands for a digit, '?' for any
// character, anything else for itself.
bool HasShape(const std::string& strText, const std::string& strShape) {
    if (strText.size() != strShape.size()) return false;
    for (size_t i = 0; i < strText.size(); ++i) {
        if (strShape[i] == '#' ? !isdigit((unsigned char)strText[i])
                               : strShape[i] != '?' && strShape[i] != strText[i])
            return false;
    }
    return true;
}

BOOL WriteF(CTALogFile& log, DWORD dwLevel, const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    BOOL b = log.Write(dwLevel, pszFormat, args);
    va_end(args);
    return b;
}

TEST(TALogPrefix, TimeAndTagMakeSixteenCharacters) {
    // 1970-01-01 plus some hours in local time; only the shape is checked.
    char prefix[16];
    const UINT64 u64Millis = 1765700000123ull;
    const struct {
        DWORD dwLevel;
        const char* pszTag;
    } cases[] = {{1, " [E]"}, {2, " [W]"}, {3, " [I]"}, {4, " [D]"}, {TALOG_BODY, " [D]"}};
    for (const auto& c : cases) {
        TALogFormatPrefix(prefix, c.dwLevel, u64Millis);
        std::string strPrefix(prefix, 16);
        EXPECT_TRUE(HasShape(strPrefix.substr(0, 12), "##:##:##.123")) << strPrefix;
        EXPECT_EQ(c.pszTag, strPrefix.substr(12));
    }
    TALogFormatPrefix(prefix, 0, u64Millis);
    EXPECT_EQ(std::string(4, '\0'), std::string(prefix + 12, 4));
}

TEST(TALogFile, LinesFollowLevelsAndFormats) {
    TAScratchFolder folder;
    const std::string strPath = folder / "engine.log";
    CTALogFile log;
    // Closed: nothing is written, success is reported.
    EXPECT_TRUE(WriteF(log, 1, "early %d", 1));

    ASSERT_TRUE(log.Open(strPath.c_str()));
    log.SetLevel(1);
    EXPECT_TRUE(WriteF(log, 1, "error %s %d", "text", 42));
    EXPECT_TRUE(WriteF(log, 3, "info is above level 1"));
    EXPECT_TRUE(WriteF(log, 1, nullptr));
    EXPECT_TRUE(log.WriteRaw(1, "", 0));
    EXPECT_TRUE(log.WriteRaw(1, nullptr, 5));
    log.SetLevel(4);
    const unsigned char abBytes[] = {0x01, 0xAB};
    EXPECT_TRUE(log.WriteHex(2, abBytes, 2));
    EXPECT_TRUE(log.WriteRaw(4, "raw\0body", 8));
    EXPECT_TRUE(log.WriteRaw(TALOG_BODY, "body at the default level", 25));
    EXPECT_TRUE(WriteF(log, 0, "plain"));

    // A second open keeps the first file.
    const std::string strOther = folder / "other.log";
    EXPECT_TRUE(log.Open(strOther.c_str()));
    EXPECT_TRUE(WriteF(log, 3, "still first"));
    log.Close();
    EXPECT_FALSE(std::filesystem::exists(strOther));

    std::vector<std::string> lines = Lines(TAReadFile(strPath));
    ASSERT_EQ(6u, lines.size());
    // The banner is written before the level is lowered.
    EXPECT_EQ(" [I]", lines[0].substr(12, 4));
    EXPECT_TRUE(HasShape(lines[0].substr(16), "roved version v1.1.0.10c ??? ?# ####,##:##:##"))
        << lines[0];
    EXPECT_EQ(" [E]error text 42", lines[1].substr(12));
    EXPECT_EQ(" [W]01AB", lines[2].substr(12));
    EXPECT_EQ(std::string(" [D]raw\0body", 12), lines[3].substr(12));
    EXPECT_EQ(std::string("\0\0\0\0plain", 9), lines[4].substr(12));
    EXPECT_EQ(" [I]still first", lines[5].substr(12));
}

TEST(TALogFile, LongTextsAreCutNotRejected) {
    TAScratchFolder folder;
    const std::string strPath = folder / "long.log";
    CTALogFile log;
    ASSERT_TRUE(log.Open(strPath.c_str()));
    log.SetLevel(4);
    std::string strBig(TALOG_BUFFER_SIZE + 100, 'a');
    EXPECT_TRUE(WriteF(log, 4, "%s", strBig.c_str()));
    EXPECT_TRUE(log.WriteRaw(4, strBig.data(), (DWORD)strBig.size()));
    EXPECT_TRUE(log.WriteHex(4, strBig.data(), (DWORD)strBig.size()));
    const std::string strExact(1048558, 'b');  // the largest formatted text that fits
    EXPECT_TRUE(WriteF(log, 4, "%s", strExact.c_str()));
    log.Close();
    std::vector<std::string> lines = Lines(TAReadFile(strPath));
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ(16u + 1048557u, lines[1].size());
    EXPECT_EQ(16u + 1048558u, lines[2].size());
    EXPECT_EQ(16u + 2u * 524279u, lines[3].size());
    EXPECT_EQ(16u + 1048558u, lines[4].size());
}

TEST(TALogFile, DefaultFileIsPrivateInTheWorkFolder) {
    TAScratchFolder folder;
    const std::string strWork = folder.Path() + "/";
    std::string strSaved = GetWorkFolder();
    SetWorkFolder(strWork.c_str());
    {
        CTALogFile log;
        ASSERT_TRUE(log.Open(nullptr));
        EXPECT_TRUE(WriteF(log, 1, "x"));
    }
    SetWorkFolder(strSaved.c_str());
    struct stat st;
    ASSERT_EQ(0, lstat((folder / "roved.log").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);

    // A link planted at the log's place is not followed.
    const std::string strTarget = folder / "target";
    { std::ofstream(strTarget) << "keep"; }
    ASSERT_EQ(0, symlink(strTarget.c_str(), (folder / "link.log").c_str()));
    CTALogFile log;
    EXPECT_FALSE(log.Open((folder / "link.log").c_str()));
    EXPECT_TRUE(WriteF(log, 1, "nothing"));
    EXPECT_EQ("keep", TAReadFile(strTarget));
}

TEST(TALogRedaction, PasswordValuesAreReplaced) {
    const struct {
        const char* pszIn;
        const char* pszOut;
    } cases[] = {
        {"<Host LoginID=\"u1\" LoginPass=\"s3cret\" Port=\"7709\"/>",
         "<Host LoginID=\"u1\" LoginPass=\"***\" Port=\"7709\"/>"},
        {"<Host AID='a' PSWD='x y' UID='9'/>", "<Host AID='a' PSWD='***' UID='9'/>"},
        {"<Proxy><Password Val=\"pp\"/><Port Val=\"80\"/></Proxy>",
         "<Proxy><Password Val=\"***\"/><Port Val=\"80\"/></Proxy>"},
        {"user=bob&pswd=hunter2&x=1", "user=bob&pswd=***&x=1"},
        {"LOGINPASS = abc\r\nNEXT=1", "LOGINPASS = ***\r\nNEXT=1"},
        {"{\"Password\":\"p\\\"q\",\"User\":\"u\"}", "{\"Password\":\"***\",\"User\":\"u\"}"},
        {"MyPassword=keep&PSWDX=keep&Password", "MyPassword=keep&PSWDX=keep&Password"},
        {"Password=", "Password="},
        {"<Peer BlowfishKey=\"k3y-text\" MinUnit=\"4\"/>",
         "<Peer BlowfishKey=\"***\" MinUnit=\"4\"/>"},
        {"no secrets here", "no secrets here"},
    };
    char out[256];
    for (const auto& c : cases) {
        DWORD n = TARedactSecrets(c.pszIn, (DWORD)strlen(c.pszIn), out, sizeof(out));
        EXPECT_EQ(std::string(c.pszOut), std::string(out, n)) << c.pszIn;
    }
    // Bounded output.
    const char* pszIn = "PSWD=abcdef";
    EXPECT_EQ(6u, TARedactSecrets(pszIn, (DWORD)strlen(pszIn), out, 6));
    EXPECT_EQ("PSWD=*", std::string(out, 6));
}

TEST(TALogRedaction, RedactedLinesHoldNoSecretInFileOrOutput) {
    TAScratchFolder folder;
    const std::string strPath = folder / "redact.log";
    CTALogFile log;
    ASSERT_TRUE(log.Open(strPath.c_str()));
    const std::string strConfig =
        "<TAEngine><INetGroup><Host UniqueName=\"a\" LoginPass=\"topsecret\" PSWD=\"pw2\"/>"
        "</INetGroup><Proxy><Password Val=\"proxypw\"/></Proxy></TAEngine>";
    testing::internal::CaptureStdout();
    EXPECT_TRUE(log.WriteRedacted(4, strConfig.data(), (DWORD)strConfig.size()));
    const std::string strStdout = testing::internal::GetCapturedStdout();
    log.Close();
    const std::string strFile = TAReadFile(strPath);
    for (const std::string& strText : {strFile, strStdout}) {
        EXPECT_EQ(std::string::npos, strText.find("topsecret"));
        EXPECT_EQ(std::string::npos, strText.find("pw2"));
        EXPECT_EQ(std::string::npos, strText.find("proxypw"));
        EXPECT_NE(std::string::npos, strText.find("UniqueName=\"a\" LoginPass=\"***\""));
    }
}

}  // namespace
