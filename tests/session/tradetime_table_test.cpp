// The trading-session table over invented timecfg.ini files: which entry a
// security finds, and the minute index of the trading day on the test clock.
#include "tradetime_table.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "clock/clock.h"
#include "log/system_log.h"
#include "temp_folder.h"
#include "test_day.h"

namespace {

class TradeTimeTable : public ::testing::Test {
protected:
    bool Load(const std::string& strText) {
        folder.Write("syscfg/timecfg.ini", strText);
        return table.Load((folder.Path() + "/").c_str());
    }
    int IndexAt(int nSetcode, const char* lpszCode, int nHour, int nMinute, int nOffsetSeconds = 0,
                bool bNotToday = false) {
        clock.SetWall(LocalMillis(nHour, nMinute));
        return CTradeTimeTable::MinuteIndex(table.Find(nSetcode, lpszCode),
                                            CTradeTimeTable::IsForeign(nSetcode), bNotToday,
                                            nOffsetSeconds);
    }

    TempFolder folder;
    CTradeTimeTable table;
    clib::ManualClock clock;
    clib::ScopedClock scoped{&clock};
};

const char kMarkets[] =
    "KH,????,0930,1200,0,0,1300,1600\r\n"                    // lunch break (market 31)
    "US,????,2100,2630\r\n"                                  // past midnight (market 74)
    "SQ,????,0900,1015,0,0,1030,1130,1330,1500,2100,2300\n"  // four sessions (9)
    "CZ,IF??,0915,1130,0,0,1300,1515\n"                      // code pattern first (47)
    "CZ,????,0930,1130,0,0,1300,1500\n"
    "OZOD,????,0800,1000\n"                 // two markets (4 and 5)
    "NONE,????,0930,1130,0,0,1300,1500\n";  // domestic markets

TEST_F(TradeTimeTable, MinuteIndexByMarketAndClock) {
    ASSERT_TRUE(Load(kMarkets));
    struct Case {
        int nSetcode;
        const char* lpszCode;
        int nHour, nMinute;
        int nExpected;
    } cases[] = {
        // Domestic hours: open, inside, last minute before lunch, lunch, after.
        {1, "600000", 8, 0, 1},
        {1, "600000", 9, 30, 1},
        {1, "600000", 9, 45, 16},
        {0, "000001", 11, 29, 120},
        {0, "000001", 11, 30, 120},
        {1, "600000", 12, 0, 120},
        {1, "600000", 13, 0, 121},
        {1, "600000", 14, 59, 240},
        {1, "600000", 15, 0, 240},
        {1, "600000", 23, 59, 240},
        // Lunch break of another length.
        {31, "00700", 12, 0, 150},
        {31, "00700", 12, 30, 150},
        {31, "00700", 13, 0, 151},
        {31, "00700", 16, 30, 330},
        // A session past midnight: early hours belong to the evening's session.
        {74, "AAPL", 21, 0, 1},
        {74, "AAPL", 22, 0, 61},
        {74, "AAPL", 1, 0, 241},
        {74, "AAPL", 4, 30, 330},
        {74, "AAPL", 12, 0, 330},
        // Four sessions: breaks count the sessions already ended.
        {9, "cu2409", 10, 20, 75},
        {9, "cu2409", 10, 30, 76},
        {9, "cu2409", 14, 0, 166},
        {9, "cu2409", 20, 0, 225},
        {9, "cu2409", 22, 58, 344},
        {9, "cu2409", 23, 0, 345},
        // A matching code pattern wins over the market's general entry.
        {47, "IF2409", 9, 15, 1},
        {47, "XIF1", 9, 20, 6},
        {47, "AU2409", 9, 20, 1},
        {47, "AU2409", 15, 10, 240},
        {47, "IF2409", 15, 10, 266},
        // One line for two markets.
        {4, "X", 9, 0, 61},
        {5, "Y", 9, 0, 61},
        // A market number beyond 16 bits is taken as its low half.
        {65536 + 31, "00700", 13, 0, 151},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.nSetcode << " " << c.lpszCode << " " << c.nHour << ":" << c.nMinute);
        EXPECT_EQ(IndexAt(c.nSetcode, c.lpszCode, c.nHour, c.nMinute), c.nExpected);
    }
}

TEST_F(TradeTimeTable, ServerOffsetNotTodayAndMidnightFallback) {
    ASSERT_TRUE(Load(kMarkets));
    // The server runs an hour ahead of the local clock.
    EXPECT_EQ(IndexAt(1, "600000", 9, 0, 3600), 31);
    // A domestic server clock of exactly midnight reads the local clock.
    EXPECT_EQ(IndexAt(1, "600000", 10, 0, -10 * 3600), 31);
    // A foreign one does not.
    EXPECT_EQ(IndexAt(31, "00700", 10, 0, -10 * 3600), 1);
    // A quote not of today is at the end of its day, whatever the clock.
    EXPECT_EQ(IndexAt(9, "cu2409", 9, 0, 0, true), 345);
    EXPECT_EQ(IndexAt(74, "AAPL", 22, 0, 0, true), 330);
}

TEST_F(TradeTimeTable, EntryFieldsAndLineRules) {
    ASSERT_TRUE(
        Load("abc\n"            // too short: no slot
             "KR,,0930,1130\n"  // the empty pattern collapses
             "KT,12??,0100,0200,x,y,0300,0400,0500,0600,0700,0800,0900,1000\n"
             ",,,,,,\n"        // no field at all
             "KB,????,0900\n"  // a session without its close
             "TI,????,0930,1130,0,0,1300\n"));
    const TradeTimeEntry& cut = table.Entry(1);
    EXPECT_STREQ(cut.szMarkets, "KR");
    EXPECT_STREQ(cut.szPattern, "0930") << "the opening time became the pattern";
    EXPECT_EQ(cut.sessions[0][0], 0) << "a session without its close is not read";
    EXPECT_EQ(cut.wSessionCount, 0);

    const TradeTimeEntry& five = table.Entry(2);
    EXPECT_STREQ(five.szPattern, "12");
    EXPECT_EQ(five.nFirstOpen, 60);
    EXPECT_EQ(five.sessions[3][0], 420);
    EXPECT_EQ(five.sessions[3][1], 480);
    EXPECT_EQ(five.wSessionCount, 0) << "a fifth session leaves count, length and close unset";
    EXPECT_EQ(five.wTotalMinutes, 0);
    EXPECT_EQ(five.nLastClose, 0);
    EXPECT_EQ(table.Find(49, "5123"), &five) << "pattern anywhere in the code";

    const TradeTimeEntry& open = table.Entry(3);
    EXPECT_STREQ(open.szMarkets, "KB");
    EXPECT_EQ(open.wSessionCount, 0);
    EXPECT_EQ(open.sessions[0][0], 0);

    const TradeTimeEntry& one = table.Entry(4);
    EXPECT_EQ(one.wSessionCount, 1);
    EXPECT_EQ(one.wTotalMinutes, 120);
    EXPECT_EQ(one.nFirstOpen, 570);
    EXPECT_EQ(one.nLastClose, 690);
    EXPECT_EQ(table.Entry(5).szMarkets[0], '\0');

    const TradeTimeEntry& def = table.Entry(0);
    EXPECT_EQ(def.wSessionCount, 2);
    EXPECT_EQ(def.wTotalMinutes, 240);
    EXPECT_EQ(def.nFirstOpen, 0);
    EXPECT_EQ(table.Find(1, "600000"), &def);
}

TEST_F(TradeTimeTable, LongNamesAndPatternsAreCut) {
    ASSERT_TRUE(Load("ABCDEFGHIJKLMNOPQRS,1234567890123,0930,1130\n"));
    EXPECT_STREQ(table.Entry(1).szMarkets, "ABCDEFGHIJKLMN");
    EXPECT_STREQ(table.Entry(1).szPattern, "123456789");
}

TEST_F(TradeTimeTable, EntriesPast149AreIgnored) {
    std::string strText;
    for (int i = 1; i <= 149; ++i) strText += "KH,9" + std::to_string(1000 + i) + ",0930,1200\n";
    strText += "US,????,2100,2630\n";
    ASSERT_TRUE(Load(strText));
    EXPECT_STREQ(table.Entry(149).szPattern, "91149");
    EXPECT_EQ(table.Find(74, "AAPL"), &table.Entry(0)) << "the 150th line was not read";
}

TEST_F(TradeTimeTable, MissingFileKeepsTheTable) {
    EXPECT_EQ(IndexAt(1, "600000", 10, 0), 0) << "nothing loaded: no sessions";
    ASSERT_TRUE(Load(kMarkets));
    std::filesystem::remove(folder / "syscfg/timecfg.ini");
    EXPECT_FALSE(table.Load((folder.Path() + "/").c_str()));
    EXPECT_EQ(IndexAt(31, "00700", 13, 0), 151);
}

// A file that cannot be opened, or holds no line of the table's form, says
// so in the system log once; a sound one says nothing.
TEST_F(TradeTimeTable, AnUnusableFileSaysItOnce) {
    platform::LogCapture capture;
    ASSERT_TRUE(Load(kMarkets));
    EXPECT_TRUE(capture.Lines().empty());
    ASSERT_TRUE(Load("\x89PNG\r\n\x1a\n garbage of a damaged file\n"));
    std::filesystem::remove(folder / "syscfg/timecfg.ini");
    EXPECT_FALSE(table.Load((folder.Path() + "/").c_str()));
    const std::vector<std::string> lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("timecfg.ini holds no trading-time line"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("cannot open"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("default trading session"), std::string::npos) << lines[1];
}

TEST_F(TradeTimeTable, SessionLayerFixtureNamesItsMarkets) {
    // The session layer's fixture lists Hong Kong, US shares and one futures
    // market; the domestic markets take the default hours.
    ASSERT_TRUE(table.Load((std::string(CLIENT_TEST_DATA) + "/session/").c_str()));
    for (int nSetcode : {0, 1}) EXPECT_EQ(table.Find(nSetcode, "600000"), &table.Entry(0));
    for (int nSetcode : {31, 74, 9}) EXPECT_NE(table.Find(nSetcode, "00700"), &table.Entry(0));
    EXPECT_EQ(IndexAt(1, "600000", 13, 30, 0), 151);
    EXPECT_EQ(IndexAt(31, "00700", 13, 0, 0), 151);  // after 150 morning minutes
    EXPECT_EQ(IndexAt(31, "00700", 16, 0, 0), 330);
}

}  // namespace
