// Minute data entry: the three answers, the mode each is taken in, the
// five-day reordering, the live merge of a snapshot into the last minute,
// and the bounds kept on what the answers carry.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "zst_fixture.h"

using namespace zst_test;

TEST(ZstDataEntry, OneDayEntryTakesSnapshotAndPointsAndScales) {
    Chart c(true, true);
    auto q = Snapshot(44, "600001", 10.0f);
    c.view->showMinute(Day(30, 10.0f), q);
    EXPECT_TRUE(c.view->hasData());
    EXPECT_EQ(c.view->minuteData().size(), 30u);
    EXPECT_EQ(c.view->currInfoRef().setcode, 1);  // 44 is kept as 1
    EXPECT_GT(c.view->maxPrice(), 10.0f);
    EXPECT_FALSE(c.view->maxPriceLabel()->text().empty());
    // The view keeps its own copy of the snapshot.
    q.closeP = 99;
    EXPECT_EQ(c.view->currInfoRef().closeP, 10.0f);
}

TEST(ZstDataEntry, EntriesOutsideTheirModeAreIgnored) {
    Chart c(true, true);
    c.view->showMinute(Day(10, 10.0f), Snapshot(1, "600001", 10.0f));
    c.view->showHisMinute(Day(20, 10.0f), Snapshot(1, "600001", 10.0f), 20261201);
    EXPECT_EQ(c.view->minuteData().size(), 10u);
    c.view->m_bhisflag = true;
    c.view->showMinute(Day(5, 10.0f), Snapshot(1, "600001", 10.0f));
    EXPECT_EQ(c.view->minuteData().size(), 10u);
    c.view->showHisMinute(Day(20, 10.0f), Snapshot(1, "600001", 10.0f), 20261201);
    EXPECT_EQ(c.view->minuteData().size(), 20u);
    EXPECT_EQ(c.view->shownDate(), 20261201);
    EXPECT_EQ(c.view->historyDateLabel()->text(), "20261201");
}

TEST(ZstDataEntry, PastDayTakesHighAndLowFromThePoints) {
    Chart c(true, true);
    c.view->m_bhisflag = true;
    c.view->slideFlag = true;
    auto q = Snapshot(1, "A00001", 10.0f);
    q.maxP = 50;
    q.minP = 1;
    std::vector<Minute_Unit> pts = {Point(570, 10.5f, 10.5f, 1), Point(571, 0, 10.5f, 1),
                                    Point(572, 10.8f, 10.6f, 1), Point(573, 10.2f, 10.5f, 1)};
    c.view->showHisMinute(pts, q, 20260105);
    EXPECT_EQ(c.view->currInfoRef().maxP, 10.8f);
    EXPECT_EQ(c.view->currInfoRef().minP, 10.2f);
    EXPECT_FALSE(c.view->slideFlag);
    EXPECT_TRUE(c.view->m_bwpflag);  // a code starting with "A"
    c.view->showHisMinute({Point(570, 0, 0, 0)}, q, 20260106);
    EXPECT_EQ(c.view->currInfoRef().maxP, 0.0f);
    EXPECT_EQ(c.view->currInfoRef().minP, 999999.0f);
}

TEST(ZstDataEntry, ForeignFlagAndMarketTypes) {
    Chart c(true, true);
    struct Case {
        int32_t setcode;
        const char* code;
        int16_t type;
    } cases[] = {{12, "600000", 100}, {12, "HSI", 105},   {15, "700", 102},   {15, "000001", 100},
                 {10, "SPX", 104},    {31, "00700", 101}, {71, "00700", 101}, {40, "CL", 103},
                 {28, "ru", 102},     {-3, "x", 102},     {200, "x", 102},    {44, "600000", 100}};
    for (const Case& k : cases) {
        c.view->showMinute(Day(3, 10.0f), Snapshot(k.setcode, k.code, 10.0f));
        EXPECT_EQ(
            c.view->getMarketTypeFromSetCode(static_cast<int16_t>(c.view->currInfoRef().setcode)),
            k.type)
            << k.setcode << " " << k.code;
    }
    // Set code 25 leaves the flag as it was.
    c.view->showMinute(Day(3, 10.0f), Snapshot(12, "HSI", 10.0f));
    c.view->showMinute(Day(3, 10.0f), Snapshot(25, "x", 10.0f));
    EXPECT_TRUE(c.view->m_bwpflag);
}

TEST(ZstDataEntry, ForeignFuturesLoseTheLastMinutesVolume) {
    Chart c(true, true);
    c.view->showMinute(Day(5, 70.0f), Snapshot(40, "CL", 70.0f));
    EXPECT_EQ(c.view->minuteData().back().nowvol, 0);
    EXPECT_NE(c.view->minuteData().front().nowvol, 0);
}

// An answer without points (a day not open yet) replaces what the chart
// showed: no line, and the scales of its own snapshot.
TEST(ZstDataEntry, EmptyAnswerClearsTheLineAndScalesToItsSnapshot) {
    Chart c(true, true);
    c.view->showMinute(Day(10, 10.0f), Snapshot(1, "600001", 10.0f));
    ASSERT_FALSE(StrokesIn(*c.Draw(), ColourOfField("HQ_NOWLINECOLOR")).empty());
    c.view->showMinute({}, Snapshot(1, "600001", 20.0f));
    EXPECT_TRUE(c.view->minuteData().empty());
    EXPECT_TRUE(c.view->needsDisplay());
    EXPECT_TRUE(StrokesIn(*c.Draw(), ColourOfField("HQ_NOWLINECOLOR")).empty());
    // Two floored steps of 0.01 either side of the close.
    EXPECT_FLOAT_EQ(c.view->maxPrice(), 20.02f);
    EXPECT_FLOAT_EQ(c.view->minPrice(), 19.98f);
    EXPECT_EQ(c.view->maxVol(), 0);
}

// The hosts switch between one and five days before they ask for the
// other answer: until it comes, the points of the other mode are not drawn.
TEST(ZstDataEntry, PointsOfTheOtherModeAreNotDrawn) {
    Chart c(true, true);
    const ui::Color line = ColourOfField("HQ_NOWLINECOLOR");
    c.view->showMinute(Day(100, 10.0f), Snapshot(1, "600001", 10.0f));
    ASSERT_FALSE(StrokesIn(*c.Draw(), line).empty());
    c.view->m_bduorzst = true;
    EXPECT_TRUE(StrokesIn(*c.Draw(), line).empty());
    c.view->m_bduorzst = false;
    EXPECT_FALSE(StrokesIn(*c.Draw(), line).empty());

    charts::mp_5zst_ans h;
    h.recentnum = 1;
    h.jyminlen = 240;
    h.num = 100;
    h.ldate[0] = 20261215;
    h.fClose[0] = 10.0f;
    c.view->m_bduorzst = true;
    c.view->show5Minute(Day(100, 11.0f), h, Snapshot(1, "600001", 10.0f));
    ASSERT_FALSE(StrokesIn(*c.Draw(), line).empty());
    c.view->m_bduorzst = false;
    EXPECT_TRUE(StrokesIn(*c.Draw(), line).empty());
}

namespace {

std::vector<Minute_Unit> Numbered(int n) {
    std::vector<Minute_Unit> out;
    for (int i = 0; i < n; ++i) out.push_back(Point(static_cast<int16_t>(i + 1), 10, 10, i));
    return out;
}

charts::mp_5zst_ans Header(int16_t days, int16_t perDay, int16_t num) {
    charts::mp_5zst_ans h;
    h.recentnum = days;
    h.jyminlen = perDay;
    h.num = num;
    for (int i = 0; i < 5; ++i) {
        h.ldate[static_cast<size_t>(i)] = 20260110 - i;
        h.fClose[static_cast<size_t>(i)] = 10.0f + static_cast<float>(i);
    }
    return h;
}

}  // namespace

TEST(ZstDataEntry, FiveDayAnswerIsKeptOldestDayFirst) {
    Chart c(true, true);
    c.view->m_bduorzst = true;
    c.view->show5Minute(Numbered(600), Header(3, 240, 600), Snapshot(1, "600001", 10.0f));
    const auto& pts = c.view->minuteData();
    ASSERT_EQ(pts.size(), 600u);
    // 360..599, then 120..359, then 0..119 (volumes carry the index).
    EXPECT_EQ(pts[0].nowvol, 360);
    EXPECT_EQ(pts[239].nowvol, 599);
    EXPECT_EQ(pts[240].nowvol, 120);
    EXPECT_EQ(pts[480].nowvol, 0);
    EXPECT_EQ(pts[599].nowvol, 119);
    const auto& h = c.view->fiveDayHeader();
    EXPECT_EQ(h.ldate[0], 20260108);
    EXPECT_EQ(h.ldate[2], 20260110);
    EXPECT_EQ(h.fClose[0], 12.0f);
}

TEST(ZstDataEntry, FiveDayAnswerEdges) {
    struct Case {
        const char* what;
        int16_t days, perDay;
        int points;
        size_t kept;
    } cases[] = {
        {"one day keeps at most a day", 1, 240, 300, 240},
        {"one short day", 1, 240, 100, 100},
        {"no days", 0, 240, 300, 0},
        {"no minutes a day", 3, 0, 300, 0},
        // More days than the record holds: bounded to five.
        {"seven days", 7, 10, 70, 50},
        {"negative count", -2, 240, 100, 0},
    };
    for (const Case& k : cases) {
        Chart c(true, true);
        c.view->m_bduorzst = true;
        c.view->show5Minute(Numbered(k.points), Header(k.days, k.perDay, 0),
                            Snapshot(1, "600001", 10.0f));
        EXPECT_EQ(c.view->minuteData().size(), k.kept) << k.what;
        EXPECT_LE(c.view->fiveDayHeader().recentnum, 5) << k.what;
    }
}

TEST(ZstDataEntry, FiveDayHeaderRecordReadsCutAtEveryLength) {
    const auto full = Header(3, 240, 600).Write();
    for (size_t n = 0; n <= full.size(); ++n) {
        const auto h = charts::mp_5zst_ans::Read({full.data(), n});
        // Whatever did not arrive reads as zero; what did arrive is exact.
        EXPECT_EQ(h.recentnum, n >= 66 ? 3 : 0) << n;
        EXPECT_EQ(h.jyminlen, n >= 69 ? 240 : 0) << n;
        EXPECT_EQ(h.num, n >= 71 ? 600 : 0) << n;
        EXPECT_EQ(h.ldate[0], n >= 28 ? 20260110 : 0) << n;
    }
}

TEST(ZstDataEntry, IndustryCaptionStaysInsideTheList) {
    struct Case {
        int16_t hy;
        const char* value;
    } cases[] = {{1, "金融行业"}, {52, "非金属品"}, {53, " "}, {300, " "}};
    for (const Case& k : cases) {
        Chart c(true, true);
        auto q = Snapshot(1, "600001", 10.0f);
        q.J_hy = k.hy;
        c.view->showMinute(Day(3, 10.0f), q);
        EXPECT_EQ(c.view->industryValueLabel()->text(), k.value) << k.hy;
        EXPECT_EQ(c.view->industryValueLabel()->alpha(), 1.0);
    }
    Chart narrow(true, true, {0, 0, 320, 300});
    auto q = Snapshot(1, "600001", 10.0f);
    q.J_hy = 3;
    narrow.view->showMinute(Day(3, 10.0f), q);
    EXPECT_EQ(narrow.view->industryValueLabel()->alpha(), 0.0);
}

TEST(ZstDataEntry, TrimCutsAtTheFirstNul) {
    EXPECT_EQ(EZavZstView::trim(std::string("IF300")), "IF300");
    EXPECT_EQ(EZavZstView::trim(std::string("IF3\0XX", 6)), "IF3");
    EXPECT_EQ(EZavZstView::trim(std::nullopt), "");
}

// ---- Live merge ----

namespace {

// A chart of the A-share day holding `stored` minutes from 9:30.
Chart LiveChart(int stored, int32_t setcode = 1, const std::string& code = "600001") {
    Chart c(true, true);
    std::vector<Minute_Unit> pts;
    for (int i = 0; i < stored; ++i)
        pts.push_back(Point(static_cast<int16_t>(570 + i), 10, 10, 100));
    c.view->showMinute(pts, Snapshot(setcode, code, 10.0f));
    return c;
}

EZavSinHqInfo Live(float now, float volume, float amount, int32_t setcode = 1) {
    auto q = Snapshot(setcode, "600001", 10.0f);
    q.nowP = now;
    q.volume = volume;
    q.amount = amount;
    return q;
}

}  // namespace

TEST(ZstLiveMerge, MinuteNumberAgainstStoredPoints) {
    struct Case {
        const char* what;
        int hour, minute;
        bool answer;
        size_t size;
    } cases[] = {
        {"next minute appends", 9, 40, true, 11},   // minute number 11
        {"same minute replaces", 9, 39, true, 10},  // 10
        {"two ahead asks for a reload", 9, 41, false, 10},
        {"behind changes nothing", 9, 38, true, 10},  // 9
        {"after the close", 15, 30, true, 10},        // 0
    };
    for (const Case& k : cases) {
        Chart c = LiveChart(10);
        EXPECT_EQ(c.view->refreshMinute(Live(10.5f, 2000, 0), k.hour, k.minute), k.answer)
            << k.what;
        EXPECT_EQ(c.view->minuteData().size(), k.size) << k.what;
    }
}

TEST(ZstLiveMerge, NewMinuteCarriesPriceVolumeAndClockMinute) {
    Chart c = LiveChart(10);
    // Stock of markets 0 and 1: volume less the stored minutes', average in
    // hands of 100.
    ASSERT_TRUE(c.view->refreshMinute(Live(10.5f, 1500, 1500 * 100 * 10.2f), 9, 40));
    const Minute_Unit& u = c.view->minuteData().back();
    EXPECT_EQ(u.minute, 580);
    EXPECT_EQ(u.now, 10.5f);
    EXPECT_EQ(u.nowvol, 500);
    EXPECT_NEAR(u.average, 10.2f, 1e-4);
    // The same minute again replaces it.
    ASSERT_TRUE(c.view->refreshMinute(Live(10.6f, 1600, 0), 9, 40));
    EXPECT_EQ(c.view->minuteData().size(), 11u);
    EXPECT_EQ(c.view->minuteData().back().now, 10.6f);
    EXPECT_EQ(c.view->minuteData().back().nowvol, 600);
    // No amount: the average of 0 is repaired to the minute before's.
    EXPECT_EQ(c.view->minuteData().back().average, 10.0f);
}

// The server's volumes need not fit an int: the stored minutes' volumes are
// summed wide, and the new minute's volume is held to an int's range.
TEST(ZstLiveMerge, VolumesBeyondAnIntAreHeldToItsRange) {
    const struct {
        const char* what;
        int32_t stored;
        float volume;
        int32_t nowvol;
    } cases[] = {
        {"the stored minutes' sum past an int", 2000000000, 2.05e10f, 500000768},
        {"a volume beyond an int", 100, 1e20f, INT32_MAX},
        {"a volume below an int", 100, -1e20f, INT32_MIN},
        {"a volume that is no number", 100, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& k : cases) {
        Chart c(true, true);
        std::vector<Minute_Unit> pts;
        for (int i = 0; i < 10; ++i)
            pts.push_back(Point(static_cast<int16_t>(570 + i), 10, 10, k.stored));
        c.view->showMinute(pts, Snapshot(1, "600001", 10.0f));
        ASSERT_TRUE(c.view->refreshMinute(Live(10.5f, k.volume, 0), 9, 40)) << k.what;
        EXPECT_EQ(c.view->minuteData().back().nowvol, k.nowvol) << k.what;
    }
}

TEST(ZstLiveMerge, DelayedHongKongQuotesRunFifteenMinutesBehind) {
    // 9:30-12:00 and 13:00-16:00; 100 stored points, the clock at minute 116.
    Chart c = LiveChart(100, 31, "00700");
    ASSERT_TRUE(c.view->refreshMinute(Live(10.5f, 100000, 0, 31), 11, 25));
    EXPECT_EQ(c.view->minuteData().size(), 101u);
    // The new point's clock minute still comes from the undelayed number.
    EXPECT_EQ(c.view->minuteData().back().minute, 685);
    c.host->realTime = true;
    EXPECT_FALSE(c.view->refreshMinute(Live(10.5f, 100000, 0, 31), 11, 40));
}

TEST(ZstLiveMerge, IndexAverageWithFewerThanThreeAsks) {
    struct Case {
        std::vector<std::string> asks;
        float want;
    } cases[] = {
        {{"10.1", "10.2", "2.0"}, 11.0f},  // J_zgb times the third ask
        {{"10.1"}, 5.5f},                  // no third ask: J_zgb alone
        {{}, 5.5f},
    };
    for (const Case& k : cases) {
        Chart c = LiveChart(10);
        auto q = Live(10.5f, 0, 5000);
        q.zsflag = 1;
        q.J_zgb = 5.5f;
        q.minP = 5.0f;  // a wide day, so the scale step keeps the average
        q.sellP = std::make_shared<charts::LevelList>(k.asks);
        ASSERT_TRUE(c.view->refreshMinute(q, 9, 40));
        EXPECT_FLOAT_EQ(c.view->minuteData().back().average, k.want);
    }
}

TEST(ZstLiveMerge, IgnoredInPastDayAndWithoutPoints) {
    Chart c = LiveChart(0);
    EXPECT_TRUE(c.view->refreshMinute(Live(10.5f, 100, 0), 9, 40));
    EXPECT_TRUE(c.view->minuteData().empty());
    Chart d = LiveChart(10);
    d.view->m_bhisflag = true;
    EXPECT_FALSE(d.view->refreshMinute(Live(10.5f, 100, 0), 9, 40));
}

TEST(ZstHost, AHostThatWentIsNoLongerAsked) {
    Chart c = LiveChart(10);
    c.host.reset();  // the view held it weakly
    EXPECT_TRUE(c.view->refreshMinute(Live(10.5f, 100, 0), 9, 40));
    EXPECT_EQ(c.view->minuteData().size(), 10u);
    auto rec = c.Draw();
    EXPECT_FALSE(rec->calls().empty());
    EXPECT_TRUE(AllFinite(*rec));
}
