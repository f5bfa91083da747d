// The trading-time table over the generated pack (Shanghai, Shenzhen, Hong
// Kong, futures, US shares), its minute indexes at session edges and across
// lunch breaks, the daylight adjustment and broken session tables.
#include <gtest/gtest.h>

#include "clock/clock.h"
#include "log/system_log.h"
#include "pack_fixture.h"
#include "text/text_encoding.h"
#include "timecfg_info.h"

namespace {

using core::timecfgInfo;
using core::TradingTimes;

constexpr int64_t kSummerDay = 1781496000000LL;  // 2026-06-15 04:00 UTC
constexpr int64_t kWinterDay = 1797220800000LL;  // 2026-12-14 04:00 UTC

class TradingTimesTest : public PackTest {
protected:
    timecfgInfo Load(int64_t wallMillis = kWinterDay) {
        clib::ManualClock clock(wallMillis);
        clib::ScopedClock scoped(&clock);
        timecfgInfo info;
        info.loadTimeCfgFromFile();
        return info;
    }
    void WriteSessions(const std::string& utf8) {
        WriteBundle("timecfg.ini", platform::Utf8ToGb18030(utf8).text);
    }
};

std::vector<std::string> Texts(std::initializer_list<int> minutes) {
    std::vector<std::string> out;
    for (int m : minutes) out.push_back(std::to_string(m));
    return out;
}

TEST_F(TradingTimesTest, SessionsOfThePack) {
    timecfgInfo info = Load();
    struct Case {
        int32_t setcode;
        const char* code;
        int32_t minutes, sessions;
        std::vector<std::string> times;
    };
    const Case cases[] = {
        {1, "600000", 240, 2, Texts({570, 690, 780, 900, 900, 900, 900, 900})},
        {0, "000001", 240, 2, Texts({570, 690, 780, 900, 900, 900, 900, 900})},
        {31, "00700", 330, 2, Texts({570, 720, 780, 960, 960, 960, 960, 960})},
        {71, "00700", 330, 2, Texts({570, 720, 780, 960, 960, 960, 960, 960})},
        {47, "IF2606", 240, 2, Texts({570, 690, 780, 900, 900, 900, 900, 900})},
        {47, "T2606", 270, 2, Texts({555, 690, 780, 915, 915, 915, 915, 915})},
        {29, "m2609", 225, 3, Texts({540, 615, 630, 690, 810, 900, 900, 900})},
        {28, "cu2607", 345, 4, Texts({540, 615, 630, 690, 810, 900, 1260, 1380, 1380, 1380})},
        {74, "AAPL", 330, 2, Texts({1350, 1440, 0, 240, 240, 240, 240, 240})},
        {12, "A11X", 330, 2, Texts({1350, 1440, 0, 240, 240, 240, 240, 240})},
        {12, "B001", 360, 2, Texts({540, 720, 780, 960, 960, 960, 960, 960})},
        {99, "X", 0, 0, {}},
    };
    for (const Case& c : cases) {
        TradingTimes t = info.Lookup(c.setcode, c.code);
        EXPECT_EQ(t.allMinNum, c.minutes) << c.setcode << " " << c.code;
        EXPECT_EQ(t.secNum, c.sessions) << c.setcode << " " << c.code;
        EXPECT_EQ(t.timeArray, c.times) << c.setcode << " " << c.code;
    }
}

TEST_F(TradingTimesTest, MinuteIndexesAtEdgesAndAcrossBreaks) {
    timecfgInfo info = Load();
    struct Case {
        int32_t setcode;
        const char* code;
        int32_t hhmm;
        int32_t index;
    };
    const Case cases[] = {
        {1, "600000", 929, -1},   {1, "600000", 930, 0},    {1, "600000", 1129, 119},
        {1, "600000", 1130, -1},  {1, "600000", 1230, -1},  {1, "600000", 1300, 120},
        {1, "600000", 1459, 239}, {1, "600000", 1500, 239}, {1, "600000", 1501, -1},
        {31, "00700", 930, 0},    {31, "00700", 1159, 149}, {31, "00700", 1200, -1},
        {31, "00700", 1259, -1},  {31, "00700", 1300, 150}, {31, "00700", 1559, 329},
        {31, "00700", 1600, 329}, {31, "00700", 1610, -1},  {28, "cu", 1015, -1},
        {28, "cu", 1030, 75},     {28, "cu", 2100, 225},    {28, "cu", 2300, 344},
    };
    for (const Case& c : cases) {
        TradingTimes t = info.Lookup(c.setcode, c.code);
        EXPECT_EQ(core::TradingMinuteIndex(t, timecfgInfo::transferFromNum(c.hhmm)), c.index)
            << c.setcode << " " << c.hhmm;
    }
}

TEST_F(TradingTimesTest, DaylightPeriodUsesTheLinesAsWritten) {
    timecfgInfo summer = Load(kSummerDay);
    EXPECT_EQ(summer.Lookup(74, "AAPL").timeArray[0], "1290");
    EXPECT_EQ(summer.Lookup(74, "AAPL").allMinNum, 390);
    EXPECT_EQ(summer.Lookup(12, "A11X").timeArray[0], "1290");
    RemoveHome("config/mgrule.xml");
    platform::LogCapture log;
    EXPECT_EQ(Load(kSummerDay).Lookup(74, "AAPL").timeArray[0], "1350");
    EXPECT_TRUE(log.Contains("mgrule.xml"));
}

TEST_F(TradingTimesTest, PatternsAndConversions) {
    core::Timecfgmx m;
    EXPECT_EQ(m.GetSameIndex("anything"), 0);
    m.setPzdms("A11?");
    EXPECT_EQ(m.GetSameIndex("A1103"), 3);
    EXPECT_EQ(m.GetSameIndex("A1203"), -1);
    EXPECT_EQ(m.GetSameIndex("A1"), -1);
    m.setPzdms("(null)");
    EXPECT_EQ(m.GetSameIndex("A1"), 0);
    m.setPzdms("ABC");
    EXPECT_EQ(m.GetSameIndex("ABCD"), 3);
    for (auto [hhmm, minutes] : {std::pair{930, 570}, {1500, 900}, {0, 0}, {2400, 1440}})
        EXPECT_EQ(timecfgInfo::transferFromNum(hhmm), minutes);
    EXPECT_EQ(timecfgInfo::stringTransferFromNum(930), "570");

    timecfgInfo info = Load();
    core::Timecfgmx back = core::Timecfgmx::Decode(info.timecfgs[2]->Encode());
    EXPECT_EQ(back.timeArray, info.timecfgs[2]->timeArray);
    EXPECT_EQ(back.allMinNum, info.timecfgs[2]->allMinNum);
    EXPECT_EQ(info.Encode()["timecfgInfoArray"].Count(), info.timecfgs.size());
    timecfgInfo decoded = timecfgInfo::Decode(info.Encode());
    ASSERT_EQ(decoded.timecfgs.size(), info.timecfgs.size());
    EXPECT_EQ(decoded.Lookup(28, "cu").allMinNum, info.Lookup(28, "cu").allMinNum);
}

// Times outside 0000 to 4800, or with 60 minutes or more, are read as 0 with
// a log line; before, the daylight hour added to a huge opening time and the
// minute sums overflowed.
TEST_F(TradingTimesTest, TimesOutOfRangeReadAsZero) {
    struct Case {
        const char* line;
        int32_t setcode;
        int32_t minutes;
        std::vector<std::string> times;
        bool logged;
    };
    const Case cases[] = {
        {"'US',????,2147483647,2400,0,0,0000,0400", 74, 1620,
         Texts({60, 1440, 0, 240, 240, 240, 240, 240}), true},
        {"'HK',????,-2147483648,2147483647,0,0,1300,1600", 31, 180,
         Texts({0, 0, 780, 960, 960, 960, 960, 960}), true},
        {"'SQ',????,0900,1015,0,0,1030,1130,1330,1500,99999999999,2300", 28, 1605,
         Texts({540, 615, 630, 690, 810, 900, 0, 1380, 1380, 1380}), true},
        {"'HK',????,0975,4800,0,0,4801,1600", 31, 3840,
         Texts({0, 2880, 0, 960, 960, 960, 960, 960}), true},
        {"'HK',????,0000,2359,0,0,2400,4800", 31, 2879,
         Texts({0, 1439, 1440, 2880, 2880, 2880, 2880, 2880}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WriteSessions(std::string(c.line) + "\n");
        platform::LogCapture log;
        timecfgInfo info = Load();
        TradingTimes t = info.Lookup(c.setcode, "A1100");
        EXPECT_EQ(t.allMinNum, c.minutes);
        EXPECT_EQ(t.timeArray, c.times);
        EXPECT_EQ(log.Contains("out of range"), c.logged);
    }
}

TEST_F(TradingTimesTest, Market71AlsoTakesTheEntriesOf31) {
    WriteSessions("'HKC',????,0930,1200,0,0,1300,1600\n'HK',007?,0900,1200,0,0,1300,1610\n");
    timecfgInfo info = Load();
    EXPECT_EQ(info.Lookup(71, "00700").timeArray[0], "540");
    EXPECT_EQ(info.Lookup(71, "01800").timeArray[0], "570");
    EXPECT_EQ(info.Lookup(31, "01800").allMinNum, 0);
}

TEST_F(TradingTimesTest, BrokenSessionTables) {
    struct Case {
        const char* name;
        const char* text;  // UTF-8; nullptr: the file is removed
        size_t entries;
        const char* logged;
    };
    const std::string longLine = "'HK',????,0930,1200,0,0,1300,1600," + std::string(300, '9');
    const Case cases[] = {
        {"missing", nullptr, 0, "timecfg.ini"},
        {"short lines", "'HK',????,0930,1200\n'HK'\n,,,\n'HK',????,0930,1200,0,0,1300\n", 0,
         "8 needed"},
        {"unknown market and blanks", "  \t\r\n'XX',????,1,2,3,4,5,6\n", 0, ""},
        {"nine fields", "'HK',????,0930,1200,0,0,1300,1600,1700\n", 1, ""},
        {"letters for times", "'HK',????,ab,cd,0,0,ef,gh\n", 1, ""},
        {"too long", longLine.c_str(), 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text != nullptr)
            WriteSessions(c.text);
        else
            std::filesystem::remove(m_bundle + "/timecfg.ini");
        platform::LogCapture log;
        timecfgInfo info = Load();
        EXPECT_EQ(info.timecfgs.size(), c.entries);
        if (*c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
        for (const auto& m : info.timecfgs) EXPECT_GE(m->timeArray.size(), 4u);
    }
    WriteBundle("timecfg.ini", "'HK',????,0930,1200,0,0,1300,1600\n'HK',\xFF\xFF,1,2,3,4,5,6\n");
    timecfgInfo info = Load();
    EXPECT_EQ(info.timecfgs.size(), 1u);
    RemoveHome("config/bigMarket.xml");
    EXPECT_TRUE(Load().timecfgs.empty());
}

}  // namespace
