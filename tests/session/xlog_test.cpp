// The DataModule.log writer: line prefix, level threshold, file name and
// mode, long messages and secrets kept out of the file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "clock/clock.h"
#include "scoped_time_zone.h"
#include "temp_folder.h"
#include "xlog.h"

namespace {

class XLogFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_strDir.empty()); }
    static std::string Read(const std::string& strPath) {
        std::ifstream in(strPath);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    ScopedTimeZone m_zone{"UTC"};
    // 2016-05-04 09:31:07.015 UTC
    clib::ManualClock m_clock{1462354267015LL};
    clib::ScopedClock m_scoped{&m_clock};
    TempFolder m_folder;
    const std::string m_strDir = m_folder.Path();
};

TEST_F(XLogFile, PrefixCarriesDateTimeThreadLevelCodeSourceAndLine) {
    XLog log;
    char sz[XLOG_PREFIX_SIZE];
    const std::string s =
        log.FormatPrefix(XLOG_ERR, -1, 54, "/src/AppCore/AppCore.cpp", sz, sizeof(sz));
    const DWORD dwThread = (DWORD)(uintptr_t)GetCurrentThreadId();
    char szThread[16];
    snprintf(szThread, sizeof(szThread), "%08X", dwThread);
    EXPECT_EQ("[2016-05-04/09:31:07.015][" + std::string(szThread) + "][ERR ][ -1][AppCore:  54]:",
              s);
    struct Case {
        int nLevel, nCode;
        const char* lpszTail;
    };
    const Case cases[] = {{XLOG_WARN, 0, "[WARN][  0]"},
                          {XLOG_NOTICE, 12, "[NOTICE][ 12]"},
                          {XLOG_INFO, 3, "[INFO][  3]"},
                          {XLOG_DEBUG, 1234, "[DEBUG][ 1234]"}};
    for (const Case& c : cases) {
        const std::string p = log.FormatPrefix(c.nLevel, c.nCode, 7, "a/b.c", sz, sizeof(sz));
        EXPECT_NE(std::string::npos, p.find(c.lpszTail)) << p;
        EXPECT_NE(std::string::npos, p.find("[b:   7]:")) << p;
    }
    strcpy(sz, "kept");
    EXPECT_STREQ("", log.FormatPrefix(5, 0, 1, "x.cpp", sz, sizeof(sz)));
    EXPECT_STREQ("kept", sz) << "a level above 4 leaves the buffer alone";
    char szSmall[10];
    log.FormatPrefix(XLOG_ERR, 0, 1, "x.cpp", szSmall, sizeof(szSmall));
    EXPECT_STREQ("[2016-05-", szSmall) << "cut to the caller's buffer";
}

TEST_F(XLogFile, ThresholdDecidesWhichLevelsAreWritten) {
    for (int nThreshold : {0, 2, 4}) {
        XLog log;
        log.Open(nThreshold, m_strDir.c_str(), "levels.log", FALSE);
        for (int nLevel = 0; nLevel <= 6; ++nLevel) log.Write(nLevel, "", "level %d", nLevel);
        log.Close();
        std::string s = Read(m_strDir + "/levels.log");
        for (int nLevel = 0; nLevel <= 6; ++nLevel) {
            const bool bWritten =
                s.find("level " + std::to_string(nLevel) + "\n") != std::string::npos;
            EXPECT_EQ(nLevel <= nThreshold, bWritten)
                << "threshold " << nThreshold << " level " << nLevel;
        }
        unlink((m_strDir + "/levels.log").c_str());
    }
}

TEST_F(XLogFile, PathsDateInNameAndTrailingSlash) {
    XLog a, b, c;
    a.Open(0, m_strDir.c_str(), "DataModule.log", FALSE);
    b.Open(0, (m_strDir + "/").c_str(), "DataModule.log", FALSE);
    EXPECT_STREQ(a.GetPath(), b.GetPath());
    EXPECT_EQ(m_strDir + "/DataModule.log", a.GetPath());
    c.Open(0, m_strDir.c_str(), "DataModule.log", TRUE);
    EXPECT_EQ(m_strDir + "/2016-05-04DataModule.log", c.GetPath());
    char sz[XLOG_PREFIX_SIZE];
    EXPECT_EQ(0,
              strncmp("[/09:31:07.015]", c.FormatPrefix(XLOG_ERR, 0, 1, "x", sz, sizeof(sz)), 15))
        << "with the date in the name the prefix has no date";
}

TEST_F(XLogFile, FileIsPrivateAndALinkAtItsNameIsNotFollowed) {
    XLog log;
    ASSERT_NE(nullptr, log.Open(0, m_strDir.c_str(), "DataModule.log", FALSE));
    log.Write(XLOG_ERR, "", "x");
    struct stat st;
    ASSERT_EQ(0, stat((m_strDir + "/DataModule.log").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    // A link planted where the log goes: the target stays untouched.
    const std::string strTarget = m_strDir + "/target";
    { std::ofstream(strTarget) << "precious\n"; }
    ASSERT_EQ(0, symlink(strTarget.c_str(), (m_strDir + "/Linked.log").c_str()));
    XLog linked;
    EXPECT_EQ(nullptr, linked.Open(0, m_strDir.c_str(), "Linked.log", FALSE));
    linked.Write(XLOG_ERR, "", "should not land");
    EXPECT_EQ("precious\n", Read(strTarget));
}

TEST_F(XLogFile, LongMessageIsCutAndSecretsAreRedacted) {
    XLog log;
    log.Open(4, m_strDir.c_str(), "DataModule.log", FALSE);
    const std::string strLong(5000, 'm');
    log.Write(XLOG_ERR, "[p]", "%s", strLong.c_str());
    log.Write(XLOG_INFO, "[p]", "login LoginPass=%s&user=%s Token=\"%s\"", "hunter2", "ann",
              "tk-9");
    log.Close();
    const std::string s = Read(m_strDir + "/DataModule.log");
    EXPECT_EQ("[p]" + std::string(3071, 'm') + "\n", s.substr(0, 3075));
    EXPECT_EQ(std::string::npos, s.find("hunter2"));
    EXPECT_EQ(std::string::npos, s.find("tk-9"));
    EXPECT_NE(std::string::npos, s.find("LoginPass=***&user=ann Token=\"***\""));
}

TEST_F(XLogFile, UnopenedWriterDropsLinesAndAClosedFileOpensAgain) {
    XLog log;
    log.Write(XLOG_ERR, "", "dropped");  // empty path: nothing to open
    log.Open(0, m_strDir.c_str(), "again.log", FALSE);
    log.Close();
    log.Write(XLOG_ERR, "", "after close");
    log.Close();
    EXPECT_EQ("after close\n", Read(m_strDir + "/again.log"));
}

TEST_F(XLogFile, CheckMacroWritesTheConditionThroughTheSharedWriter) {
    XLog& shared = XLogShared();
    shared.Open(0, m_strDir.c_str(), "shared.log", FALSE);
    const void* pNull = nullptr;
    XLOG_CHECK(pNull != nullptr);
    XLOG(XLOG_INFO, 0, "above the threshold");
    shared.Close();
    const std::string s = Read(m_strDir + "/shared.log");
    EXPECT_NE(std::string::npos, s.find("[ERR ][ -1][xlog_test:"));
    EXPECT_NE(std::string::npos, s.find("]:pNull != nullptr Must be True\n"));
    EXPECT_EQ(std::string::npos, s.find("above the threshold"));
    shared.Open(0, "", "", FALSE);
    shared.Close();
}

}  // namespace
