// The engine log written from many threads: every line arrives whole.
#include <gtest/gtest.h>

#include <cstdarg>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ta_scratch.h"
#include "talog.h"

namespace {

BOOL LogWriteF(CTALogFile& log, DWORD dwLevel, const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    const BOOL b = log.Write(dwLevel, pszFormat, args);
    va_end(args);
    return b;
}

TEST(TALogThreads, LinesFromManyThreadsStayWhole) {
    TAScratchFolder folder;
    const std::string strPath = folder / "threads.log";
    CTALogFile log;
    ASSERT_TRUE(log.Open(strPath.c_str()));
    const int kThreads = 8;
    const int kLines = 200;
    const std::string strBody(300, 'z');
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) {
                switch (i % 3) {
                    case 0:
                        LogWriteF(log, TALOG_DETAIL, "t%d-%d %s", t, i, strBody.c_str());
                        break;
                    case 1: {
                        const std::string strRaw =
                            "t" + std::to_string(t) + "-" + std::to_string(i) + " PSWD=" + strBody;
                        log.WriteRedacted(TALOG_DETAIL, strRaw.data(), (DWORD)strRaw.size());
                        break;
                    }
                    default:
                        log.SetLevel(i % 2 ? TALOG_DETAIL : TALOG_BODY);
                        LogWriteF(log, TALOG_INFO, "t%d-%d %s", t, i, strBody.c_str());
                }
            }
        });
    }
    for (std::thread& th : threads) th.join();
    log.Close();

    const std::string strText = TAReadFile(strPath);
    std::set<std::string> seen;
    size_t nStart = strText.find('\n') + 1;  // after the banner
    int nLines = 0;
    for (size_t n; (n = strText.find('\n', nStart)) != std::string::npos; nStart = n + 1) {
        const std::string strLine = strText.substr(nStart, n - nStart);
        ++nLines;
        ASSERT_GT(strLine.size(), 16u);
        const std::string strText16 = strLine.substr(16);
        const size_t nSpace = strText16.find(' ');
        ASSERT_NE(std::string::npos, nSpace) << strLine;
        const std::string strRest = strText16.substr(nSpace + 1);
        EXPECT_TRUE(strRest == strBody || strRest == "PSWD=***") << strLine;
        EXPECT_TRUE(seen.insert(strText16.substr(0, nSpace)).second);
    }
    EXPECT_EQ(kThreads * kLines, nLines);
}

}  // namespace
