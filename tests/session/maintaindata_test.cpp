// The maintained quote store over records built from their layouts: the
// minute chart extended to the trading-session table's minute on the test
// clock, ticks built from merged pushes (duplicates, older items, price-only
// changes), the K-line's last bar, the combined quote's slots, the notices,
// the timers of each mode, and every answer and push item cut at every byte.
#include "maintaindata.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "datasvc_fakes.h"
#include "jsonmember.h"
#include "quote_record_builder.h"
#include "temp_folder.h"
#include "test_day.h"
#include "tradetime_table.h"

namespace {

using zav::mobile::ByteArray;
using zav::mobile::CJsonMember;
using zav::mobile::CMaintainData;
using namespace qrec;

class Owner : public zav::mobile::IMaintainOwner {
public:
    explicit Owner(dsfake::Session* pSession) : m_pSession(pSession) {}
    zav::mobile::ISession* MaintainSession() override { return m_pSession; }
    int ServerOffset() override { return m_nOffset; }
    void PostNotice(HJSONVARIANT hContent, const char*) override {
        std::string s = CJsonMember(hContent, "OperType").Text();
        s += "/" + CJsonMember(hContent, "Code").Text() + "/" +
             std::to_string(CJsonMember(hContent, "SetCode").Int());
        m_notices.push_back(s);
    }
    // The operations of the notices so far, emptied.
    std::vector<std::string> Take() {
        std::vector<std::string> v;
        for (const std::string& s : m_notices) v.push_back(s.substr(0, s.find('/')));
        m_notices.clear();
        return v;
    }

    dsfake::Session* m_pSession;
    int m_nOffset = 0;
    std::vector<std::string> m_notices;
};

const char kTimecfg[] =
    "NONE,????,0930,1130,0,0,1300,1500\n"
    "KH,????,0930,1200,0,0,1300,1600\n";

class MaintainStore : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string strPath = folder.Write("timecfg.ini", kTimecfg);
        ASSERT_TRUE(CTradeTimeTable::Shared().LoadFile(strPath.c_str()));
        clock.SetWall(LocalMillis(10, 0));
    }
    // A store of the security in the mode (absent: no key).
    std::unique_ptr<CMaintainData> Make(int nMarket = 1, const char* lpszCode = "600000",
                                        const char* lpszMode = nullptr) {
        if (lpszMode != nullptr) core.m_sysCfg.SetString("HQ", "HQMaintainMode", lpszMode, -1, 0);
        return std::make_unique<CMaintainData>(&owner, &core, lpszCode, nMarket);
    }
    static bool SetQuote(CMaintainData& store, const Bytes& answer) {
        return store.SetHQInfo(Request(4650, 1, "600000").data(), answer.data() + 8,
                               answer.data() + 96, answer.data(), answer.size());
    }
    static Bytes Get(CMaintainData& store, size_t (CMaintainData::*pfn)(ByteArray*)) {
        ByteArray out;
        (store.*pfn)(&out);
        return out;
    }

    TempFolder folder;
    clib::ManualClock clock;
    clib::ScopedClock scoped{&clock};
    dsfake::Session session;
    dsfake::Client client{&session};
    dsfake::AppCore core{&session, &client, ""};
    Owner owner{&session};
};

// ---- minute chart --------------------------------------------------------------

TEST_F(MaintainStore, MinuteChartGrowsToTheTradingMinuteOfTheClock) {
    struct Case {
        const char* lpszWhat;
        int nMarket;
        int nHour, nMinute;
        int nPoints;
        uint32_t dwQuoteDate;
        bool bTail;
        int nExpected;
    } cases[] = {
        {"morning gap", 1, 9, 45, 5, 20260303, false, 16},
        {"lunch break holds the morning's end", 1, 12, 0, 5, 20260303, false, 120},
        {"first afternoon minute", 0, 13, 0, 5, 20260303, true, 121},
        {"after the close", 1, 15, 30, 230, 20260303, false, 240},
        {"index below the count only refreshes", 1, 9, 30, 5, 20260303, false, 5},
        {"quote of another day: the whole day", 1, 10, 0, 5, 20260302, false, 240},
        {"new day's quote before the open", 1, 9, 0, 5, 20260303, false, 5},
        {"foreign market's own sessions", 31, 12, 30, 100, 20260303, true, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        clock.SetWall(LocalMillis(c.nHour, c.nMinute));
        auto store = Make(c.nMarket, "600000");
        std::vector<Point> points;
        for (int i = 0; i < c.nPoints; ++i)
            points.push_back({(int16_t)(570 + i), 10.0f + i * 0.01f, 10.0f, 10});
        const Bytes minutes = MinuteAnswer(points, c.bTail);
        ASSERT_TRUE(store->SetZST(Request(4653, c.nMarket, "600000").data(), 40, minutes.data(),
                                  minutes.size()));
        Quote q;
        q.market = c.nMarket;
        q.date = c.dwQuoteDate;
        q.volume = 5000;
        q.price = 11.5f;
        q.average = 11.25f;
        const Bytes answer = QuoteAnswer(q);
        ASSERT_TRUE(store->SetHQInfo(Request(4650, c.nMarket, "600000").data(), answer.data() + 8,
                                     answer.data() + 96, answer.data(), answer.size()));
        core.RunTimers(2);
        EXPECT_EQ(std::vector<std::string>{"ZSTUpdate"}, owner.Take());

        const Bytes kept = Get(*store, &CMaintainData::GetZST);
        ASSERT_EQ(35u + c.nExpected * 18u + (c.bTail ? 120u : 0u), kept.size());
        ASSERT_EQ(c.nExpected, (int16_t)Get16(kept, 33));
        uint32_t dwEarlier = 0;
        for (int i = 0; i < c.nExpected; ++i) {
            const size_t at = 35 + i * 18;
            EXPECT_EQ(570 + i, (int16_t)Get16(kept, at)) << i;
            if (i < c.nExpected - 1) {
                // Filled points repeat the last captured point's data.
                const int nFrom = std::min(i, c.nPoints - 1);
                EXPECT_FLOAT_EQ(10.0f + nFrom * 0.01f, GetF(kept, at + 2)) << i;
                EXPECT_EQ(0xC0C0C0C0u, Get32(kept, at + 14)) << i;
                dwEarlier += Get32(kept, at + 10);
            }
        }
        const size_t last = 35 + (c.nExpected - 1) * 18;
        EXPECT_FLOAT_EQ(11.5f, GetF(kept, last + 2));
        EXPECT_FLOAT_EQ(11.25f, GetF(kept, last + 6));
        EXPECT_EQ(5000u - dwEarlier, Get32(kept, last + 10));
        if (c.bTail) {
            EXPECT_EQ(0x7A, kept.back());
        }
    }
}

TEST_F(MaintainStore, MinuteVolumeNeverWrapsBelowTheEarlierMinutes) {
    auto store = Make();
    const Bytes minutes = MinuteAnswer({{570, 10, 10, 4000}, {571, 10, 10, 4000}});
    ASSERT_TRUE(store->SetZST(nullptr, 0, minutes.data(), minutes.size()));
    Quote q;
    q.volume = 3000;  // less than the first minute alone
    ASSERT_TRUE(SetQuote(*store, QuoteAnswer(q)));
    store->UpdateMinutes(true);
    const Bytes kept = Get(*store, &CMaintainData::GetZST);
    EXPECT_EQ(0u, Get32(kept, 35 + (Get16(kept, 33) - 1) * 18 + 10));
}

TEST_F(MaintainStore, UnforcedMinuteUpdatesComeAtMostEveryThreeSeconds) {
    auto store = Make();
    const Bytes minutes = MinuteAnswer({{570, 10, 10, 10}});
    ASSERT_TRUE(store->SetZST(nullptr, 0, minutes.data(), minutes.size()));
    // Nothing runs before the quote is seen.
    core.RunTimers(2);
    EXPECT_TRUE(owner.Take().empty());
    ASSERT_TRUE(SetQuote(*store, QuoteAnswer(Quote{})));
    core.RunTimers(2);
    EXPECT_EQ(1u, owner.Take().size());
    clock.Advance(2999);
    core.RunTimers(2);
    EXPECT_TRUE(owner.Take().empty());
    clock.Advance(1);
    core.RunTimers(2);
    EXPECT_EQ(1u, owner.Take().size());
    // A forced update (a new tick) is not held back.
    store->UpdateMinutes(true);
    EXPECT_EQ(1u, owner.Take().size());
}

// ---- merging pushes into ticks ------------------------------------------------------

TEST_F(MaintainStore, PushesMergeIntoTicksInOrderOfArrival) {
    clock.SetWall(LocalMillis(10, 30));
    auto store = Make();
    // The first quote sets the last trade; the ticks come after it.
    Quote q;
    q.price = 10.2f;
    q.volume = 1000;
    ASSERT_TRUE(SetQuote(*store, QuoteAnswer(q)));
    const Bytes ticks = TickAnswer(3, true);
    ASSERT_TRUE(store->SetTick(nullptr, 0, ticks.data(), ticks.size()));
    const Bytes minutes = MinuteAnswer({{570, 10, 10, 10}});
    ASSERT_TRUE(store->SetZST(nullptr, 0, minutes.data(), minutes.size()));
    owner.Take();

    struct Step {
        const char* lpszWhat;
        float fPrice;
        uint32_t dwVolume;
        int nTicks;       // ticks held afterwards
        int32_t nVolume;  // volume of the last tick when one was added
    } steps[] = {
        {"more volume", 10.3f, 1100, 4, 100},
        {"duplicate item", 10.3f, 1100, 4, 0},
        {"price only (domestic market)", 10.4f, 1100, 5, 0},
        {"older item, lower volume", 10.4f, 1050, 5, 0},
        {"volume again past the last trade", 10.5f, 1200, 6, 100},
        {"no price", 0.0f, 1300, 6, 0},
    };
    int nTicks = 3;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.lpszWhat);
        Push p;
        p.price = s.fPrice;
        p.volume = s.dwVolume;
        ASSERT_TRUE(store->PushData(PushItem(p).data(), PushItem(p).size()));
        const Bytes kept = Get(*store, &CMaintainData::GetTick);
        ASSERT_EQ(s.nTicks, (int16_t)Get16(kept, 29));
        ASSERT_EQ(39u + s.nTicks * 18u + 120u, kept.size());
        std::vector<std::string> expected;
        if (s.nTicks > nTicks) {
            const size_t at = 39 + (s.nTicks - 1) * 18;
            EXPECT_EQ((10u * 60 + 30) * 60, Get32(kept, at));
            EXPECT_FLOAT_EQ(s.fPrice, GetF(kept, at + 4));
            EXPECT_EQ(s.nVolume, (int32_t)Get32(kept, at + 8));
            EXPECT_EQ(2u, Get16(kept, at + 16));  // the push's direction
            // The tail follows the new tick with the quote's values.
            EXPECT_EQ(20260303u, Get32(kept, at + 18 + 56));
            EXPECT_FLOAT_EQ(s.fPrice, GetF(kept, at + 18 + 80));
            EXPECT_EQ(s.dwVolume, Get32(kept, at + 18 + 88));
            EXPECT_EQ(0x5B, kept[at + 18 + 0]);
            expected = {"TickUpdate", "ZSTUpdate"};
        }
        EXPECT_EQ(expected, owner.Take());
        nTicks = s.nTicks;
    }
}

TEST_F(MaintainStore, TickVolumeByMarketKind) {
    struct Case {
        const char* lpszWhat;
        int nMarket;  // also the answered market
        bool bAmountVolume;
        int nHour, nMinute;
        uint32_t dwHundredths;
        float fAmount2;
        uint32_t dwVolume2;
        bool bTick;
        uint32_t dwSeconds;
        int32_t nVolume;
        uint16_t wDirection;
    } cases[] = {
        {"domestic", 1, false, 10, 0, 0, 2.0e6f, 1500, true, 36000, 500, 2},
        {"amount measure", 1, true, 10, 0, 0, 3.0e6f, 1000, true, 36000, 300 - 1, 2},
        // The last measure of a foreign market carries the hundredths: 1000.5.
        {"foreign: no time, volume above the last measure", 31, false, 10, 0, 50, 1.0e6f, 1500,
         true, 0, 499, 2},
        {"market 44 until 15:20", 44, false, 15, 20, 0, 1.0e6f, 1500, true, 0, 500, 2},
        {"market 44 after 15:20", 44, false, 15, 21, 0, 1.0e6f, 1500, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        clock.SetWall(LocalMillis(c.nHour, c.nMinute));
        auto store = Make(c.nMarket);
        Quote q;
        q.market = c.nMarket;
        q.amountVolume = c.bAmountVolume;
        q.volume = 1000;
        q.amount = 1.0e6f;
        q.hundredths = c.dwHundredths;
        const Bytes first = QuoteAnswer(q);
        ASSERT_TRUE(store->SetHQInfo(nullptr, first.data() + 8, first.data() + 96, first.data(),
                                     first.size()));
        const Bytes ticks = TickAnswer(1);
        ASSERT_TRUE(store->SetTick(nullptr, 0, ticks.data(), ticks.size()));
        q.volume = c.dwVolume2;
        q.amount = c.fAmount2;
        q.direction = 2;
        const Bytes second = QuoteAnswer(q);
        ASSERT_TRUE(store->SetHQInfo(nullptr, second.data() + 8, second.data() + 96, second.data(),
                                     second.size()));
        const Bytes kept = Get(*store, &CMaintainData::GetTick);
        ASSERT_EQ(c.bTick ? 2 : 1, (int16_t)Get16(kept, 29));
        if (!c.bTick) continue;
        EXPECT_EQ(c.dwSeconds, Get32(kept, 39 + 18));
        if (c.bAmountVolume) {
            // The first quote set the measure to volume / 1000; the second
            // measures amount / 10000.
            EXPECT_EQ(300 - 1, (int32_t)Get32(kept, 39 + 18 + 8));
        } else {
            EXPECT_EQ(c.nVolume, (int32_t)Get32(kept, 39 + 18 + 8));
        }
        EXPECT_EQ(c.wDirection, Get16(kept, 39 + 18 + 16));
    }
}

TEST_F(MaintainStore, TickTimeFollowsTheServerClock) {
    clock.SetWall(LocalMillis(10, 0));
    owner.m_nOffset = 125 * 60;  // the server is 2 h 5 min ahead
    auto store = Make();
    Quote q;
    ASSERT_TRUE(SetQuote(*store, QuoteAnswer(q)));
    const Bytes ticks = TickAnswer(0);
    ASSERT_TRUE(store->SetTick(nullptr, 0, ticks.data(), ticks.size()));
    Push p;
    ASSERT_TRUE(store->PushData(PushItem(p).data(), PushItem(p).size()));
    const Bytes kept = Get(*store, &CMaintainData::GetTick);
    ASSERT_EQ(1, (int16_t)Get16(kept, 29));
    EXPECT_EQ((12u * 60 + 5) * 60, Get32(kept, 39));
}

// ---- push items into the quote ------------------------------------------------------

TEST_F(MaintainStore, PushPatchesTheQuoteAndItsLevels) {
    auto store = Make();
    Push p;
    EXPECT_FALSE(store->PushData(PushItem(p).data(), PushItem(p).size()));  // no quote yet
    Quote q;
    q.levels = 5;
    q.extra = true;
    const Bytes before = QuoteAnswer(q);
    ASSERT_TRUE(SetQuote(*store, before));
    p.levels = 5;
    p.price = 12.5f;
    p.volume = 4321;
    p.amount = 7.0e6f;
    p.high = 12.9f;
    ASSERT_TRUE(store->PushData(PushItem(p).data(), PushItem(p).size()));
    const Bytes after = Get(*store, &CMaintainData::GetHQInfo);
    ASSERT_EQ(before.size(), after.size());
    EXPECT_FLOAT_EQ(12.5f, GetF(after, 96 + 28));
    EXPECT_FLOAT_EQ(12.9f, GetF(after, 96 + 20));
    EXPECT_EQ(4321u, Get32(after, 96 + 36));
    EXPECT_FLOAT_EQ(7.0e6f, GetF(after, 96 + 40));
    EXPECT_EQ(2, after[96 + 52]);
    EXPECT_EQ(Get32(before, 96 + 82), Get32(after, 96 + 82));  // not pushed
    for (int i = 0; i < 5; ++i) EXPECT_EQ(0x60 + i, after[after.size() - (5 - i) * 20]) << i;
    // The extra block and the blocks before the levels are untouched.
    EXPECT_TRUE(std::equal(before.begin() + 216, before.begin() + 296, after.begin() + 216));

    // An item without levels leaves the kept levels.
    p.levels = 0;
    p.price = 12.6f;
    ASSERT_TRUE(store->PushData(PushItem(p).data(), PushItem(p).size()));
    const Bytes third = Get(*store, &CMaintainData::GetHQInfo);
    EXPECT_FLOAT_EQ(12.6f, GetF(third, 96 + 28));
    EXPECT_EQ(0x60, third[third.size() - 100]);
}

// ---- K-line -----------------------------------------------------------------------------

TEST_F(MaintainStore, KLineLastBarFollowsTheQuote) {
    struct Case {
        const char* lpszWhat;
        int nBars;
        float fOpen, fHigh, fLow, fPrice;
        bool bUnit;
        Bar expected;
    } cases[] = {
        {"all present", 3, 10.1f, 10.5f, 9.9f, 10.2f, false, {10.1f, 10.5f, 9.9f, 10.2f, 1000}},
        {"price above the high",
         2,
         10.1f,
         10.5f,
         9.9f,
         10.8f,
         false,
         {10.1f, 10.8f, 9.9f, 10.8f, 1000}},
        {"price below the low",
         1,
         10.1f,
         10.5f,
         9.9f,
         9.5f,
         false,
         {10.1f, 10.5f, 9.5f, 9.5f, 1000}},
        {"no high or low: the open",
         2,
         10.1f,
         0,
         0,
         10.3f,
         false,
         {10.1f, 10.3f, 10.1f, 10.3f, 1000}},
        {"no open, three bars: the close before",
         3,
         0,
         10.5f,
         9.9f,
         10.2f,
         false,
         {8.2f, 10.5f, 8.2f, 10.2f, 1000}},
        {"no open, two bars: zero",
         2,
         0,
         10.5f,
         9.9f,
         10.2f,
         false,
         {0.0f, 10.5f, 0.0f, 10.2f, 1000}},
        {"nothing traded, three bars", 3, 0, 0, 0, 0, false, {8.2f, 8.2f, 8.2f, 8.2f, 1000}},
        {"volume in units",
         1,
         10.1f,
         10.5f,
         9.9f,
         10.2f,
         true,
         {10.1f, 10.5f, 9.9f, 10.2f, 100000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        auto store = Make();
        std::vector<Bar> bars;
        for (int i = 0; i < c.nBars; ++i)
            bars.push_back({7.0f + i, 9.0f + i, 6.0f + i, 7.2f + i, 5});
        const Bytes kline = KLineAnswer(bars);
        ASSERT_TRUE(store->SetFXT(nullptr, 0, kline.data(), kline.size()));
        Quote q;
        q.open = c.fOpen;
        q.high = c.fHigh;
        q.low = c.fLow;
        q.price = c.fPrice;
        q.unitFlag = c.bUnit;
        ASSERT_TRUE(SetQuote(*store, QuoteAnswer(q)));
        const Bytes kept = Get(*store, &CMaintainData::GetFXT);
        ASSERT_EQ(kline.size(), kept.size());  // no bar added
        const size_t at = 33 + (c.nBars - 1) * 36;
        EXPECT_FLOAT_EQ(c.expected.open, GetF(kept, at + 8));
        EXPECT_FLOAT_EQ(c.expected.high, GetF(kept, at + 12));
        EXPECT_FLOAT_EQ(c.expected.low, GetF(kept, at + 16));
        EXPECT_FLOAT_EQ(c.expected.close, GetF(kept, at + 20));
        EXPECT_EQ(c.expected.volume, Get32(kept, at + 28));
        // Earlier bars keep their values.
        EXPECT_TRUE(std::equal(kline.begin(), kline.begin() + (ptrdiff_t)at, kept.begin()));
    }
}

// ---- combined quote -----------------------------------------------------------------------

TEST_F(MaintainStore, CombinedQuoteSlotsFollowTheQuote) {
    const uint32_t dwMask = (1u << 0) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6) |
                            (1u << 7) | (1u << 8) | (1u << 9) | (1u << 10) | (1u << 27) |
                            (1u << 29) | (1u << 31);
    for (bool bExtra : {false, true}) {
        SCOPED_TRACE(bExtra ? "with the extra block" : "without the extra block");
        auto store = Make();
        const Bytes comb = CombAnswer(dwMask);
        ASSERT_TRUE(
            store->SetCombHQ(CombRequest(1, "600000").data(), 60, comb.data(), comb.size()));
        Quote q;
        q.extra = bExtra;
        const Bytes answer = QuoteAnswer(q);
        ASSERT_TRUE(SetQuote(*store, answer));
        EXPECT_EQ(std::vector<std::string>{"CombHQUpdate"}, owner.Take());
        const Bytes kept = Get(*store, &CMaintainData::GetCombHQ);
        ASSERT_EQ(comb.size(), kept.size());
        const struct {
            int nBit;
            size_t nQuote;
        } fields[] = {{2, 20}, {3, 24}, {4, 28}, {5, 36}, {6, 86},
                      {7, 40}, {8, 44}, {9, 48}, {27, 90}};
        for (const auto& f : fields)
            EXPECT_EQ(Get32(answer, 96 + f.nQuote), CombValue(kept, f.nBit)) << f.nBit;
        for (int nBit : {0, 10, 31}) EXPECT_EQ(0xEE000000u + nBit, CombValue(kept, nBit)) << nBit;
        EXPECT_EQ(bExtra ? 0x33333333u : 0xEE000000u + 29, CombValue(kept, 29));
    }
}

// ---- notices -----------------------------------------------------------------------------------

TEST_F(MaintainStore, EachChangeIsAnnouncedOnce) {
    auto store = Make(1, "600000");
    Quote q;
    ASSERT_TRUE(SetQuote(*store, QuoteAnswer(q)));
    EXPECT_TRUE(owner.Take().empty());  // nothing held that a quote changes
    q.levels = 1;
    ASSERT_TRUE(SetQuote(*store, QuoteAnswer(q)));
    EXPECT_EQ(std::vector<std::string>{"HQINFOUpdate/600000/1"}, owner.m_notices);
    owner.Take();
    const Bytes ticks = TickAnswer(1);
    ASSERT_TRUE(store->SetTick(nullptr, 0, ticks.data(), ticks.size()));
    const Bytes comb = CombAnswer(0x30);
    ASSERT_TRUE(store->SetCombHQ(nullptr, 0, comb.data(), comb.size()));
    q.levels = 0;
    q.volume += 10;
    ASSERT_TRUE(SetQuote(*store, QuoteAnswer(q)));
    // No minute chart held: the forced minute update changes nothing.
    EXPECT_EQ((std::vector<std::string>{"CombHQUpdate", "TickUpdate"}), owner.Take());
    const Bytes minutes = MinuteAnswer({{570, 10, 10, 10}});
    ASSERT_TRUE(store->SetZST(nullptr, 0, minutes.data(), minutes.size()));
    q.volume += 10;
    ASSERT_TRUE(SetQuote(*store, QuoteAnswer(q)));
    EXPECT_EQ((std::vector<std::string>{"CombHQUpdate", "TickUpdate", "ZSTUpdate"}), owner.Take());
}

// ---- timers and requests
// -------------------------------------------------------------------------

TEST_F(MaintainStore, TimersAndPollsByMode) {
    struct Case {
        const char* lpszMode;
        std::vector<int> intervals;
    } cases[] = {
        {nullptr, {2, 10, 1}}, {"0", {2, 10, 1}}, {"1", {2, 2}},
        {"2", {2, 10, 60}},    {"3", {2, 10, 1}}, {"-1", {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpszMode != nullptr ? c.lpszMode : "absent");
        auto store = Make(1, "600000", c.lpszMode);
        std::vector<int> intervals;
        for (const auto& t : core.Timers()) intervals.push_back(t.nInterval);
        EXPECT_EQ(c.intervals, intervals);
        store.reset();
        EXPECT_TRUE(core.Timers().empty());
    }
}

TEST_F(MaintainStore, PollRequestsOnceTheQuoteIsSeen) {
    auto store = Make(31, "00700", "0");
    core.RunTimers(10);
    core.RunTimers(1);
    EXPECT_TRUE(session.Sent().empty());
    Quote q;
    q.market = 31;
    const Bytes answer = QuoteAnswer(q);
    Bytes req = Request(4650, 31, "00700");
    req[26] = req[27] = req[31] = 0;
    ASSERT_TRUE(store->SetHQInfo(req.data(), answer.data() + 8, answer.data() + 96, answer.data(),
                                 answer.size()));
    core.RunTimers(10);
    core.RunTimers(1);
    const auto sent = session.Sent();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("CTAJob_Redirect", sent[0]->m_strClass);
    EXPECT_EQ(4650u, sent[0]->m_dwReqNo);
    EXPECT_EQ(1u, sent[0]->m_dwTarget);  // a foreign market
    Bytes expected = Request(4650, 31, "00700");
    Put16(expected, 26, 257);
    expected[31] = 5;
    EXPECT_EQ(std::string(expected.begin(), expected.end()), sent[0]->m_strBody);
    EXPECT_EQ(4680u, sent[1]->m_dwReqNo);
    EXPECT_EQ(0u, sent[1]->m_dwTarget);
    Bytes update = Request(4680, 31, "00700");
    update[26] = 5;
    EXPECT_EQ(std::string(update.begin(), update.end()), sent[1]->m_strBody);
}

TEST_F(MaintainStore, SubscriptionTextsInModeTwo) {
    auto store = Make(1, "600000", "2");
    ASSERT_TRUE(SetQuote(*store, QuoteAnswer(Quote{})));
    ASSERT_TRUE(SetQuote(*store, QuoteAnswer(Quote{})));  // only the first subscribes
    core.RunTimers(60);
    store->SendSubscribe(true);
    const auto sent = session.Sent();
    ASSERT_EQ(3u, sent.size());
    const std::string strSubscribe =
        "IX,SPEC=3874,STRUCT=FastHQ.Subscribe\r\n0||1|||\r\n1,SC|2,CODE|\r\n1|600000|\r\n";
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ("CTAJob_InetKwL", sent[i]->m_strClass);
        EXPECT_EQ("FastHQ.Subscribe", sent[i]->m_strName);
        EXPECT_EQ(strSubscribe, sent[i]->m_strBody);
    }
    EXPECT_EQ("IX,SPEC=3874,STRUCT=FastHQ.Subscribe\r\n0||1|||\r\n1,Unused|\r\n|\r\n",
              sent[2]->m_strBody);
    // Other modes never subscribe.
    auto other = Make(1, "600000", "1");
    other->SendSubscribe(false);
    EXPECT_EQ(3u, session.Sent().size());
}

TEST_F(MaintainStore, CopyGetterNeedsRoomForTheWholeAnswer) {
    auto store = Make();
    uint8_t buffer[512];
    EXPECT_EQ(0u, store->GetZST(buffer, sizeof(buffer)));
    const Bytes minutes = MinuteAnswer({{570, 10, 10, 10}, {571, 11, 10, 20}});
    ASSERT_TRUE(store->SetZST(nullptr, 0, minutes.data(), minutes.size()));
    memset(buffer, 0xAB, sizeof(buffer));
    EXPECT_EQ(minutes.size(), store->GetZST(buffer, minutes.size() - 1));
    EXPECT_EQ(0xAB, buffer[0]);
    EXPECT_EQ(minutes.size(), store->GetZST(buffer, minutes.size()));
    EXPECT_TRUE(std::equal(minutes.begin(), minutes.end(), buffer));
}

// ---- answers and pushes cut at every byte
// -----------------------------------------------------------

TEST_F(MaintainStore, CutAnswersLeaveTheLastGoodData) {
    using Setter = bool (*)(CMaintainData&, const Bytes&);
    using Getter = size_t (CMaintainData::*)(ByteArray*);
    Quote good;
    Quote next;
    next.price = 11.0f;
    next.levels = 3;
    next.extra = true;
    struct Kind {
        const char* lpszWhat;
        Setter set;
        Getter get;
        Bytes first, second;
    } kinds[] = {
        {"quote",
         [](CMaintainData& s, const Bytes& b) {
             // Pointers past a short answer are never formed.
             return s.SetHQInfo(nullptr, b.data(), b.data(), b.data(), b.size());
         },
         &CMaintainData::GetHQInfo, QuoteAnswer(good), QuoteAnswer(next)},
        {"minute chart",
         [](CMaintainData& s, const Bytes& b) { return s.SetZST(nullptr, 0, b.data(), b.size()); },
         &CMaintainData::GetZST, MinuteAnswer({{570, 1, 1, 1}}),
         MinuteAnswer({{570, 2, 2, 2}, {571, 3, 3, 3}}, true)},
        {"ticks",
         [](CMaintainData& s, const Bytes& b) { return s.SetTick(nullptr, 0, b.data(), b.size()); },
         &CMaintainData::GetTick, TickAnswer(1), TickAnswer(3, true)},
        {"K-line",
         [](CMaintainData& s, const Bytes& b) { return s.SetFXT(nullptr, 0, b.data(), b.size()); },
         &CMaintainData::GetFXT, KLineAnswer({{1, 2, 0.5f, 1.5f, 9}}),
         KLineAnswer({{1, 2, 0.5f, 1.5f, 9}, {2, 3, 1, 2, 8}})},
        {"combined quote",
         [](CMaintainData& s, const Bytes& b) {
             return s.SetCombHQ(nullptr, 0, b.data(), b.size());
         },
         &CMaintainData::GetCombHQ, CombAnswer(0x3), CombAnswer(0xF0000F0Fu)},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.lpszWhat);
        auto store = Make();
        ASSERT_TRUE(k.set(*store, k.first));
        for (size_t n = 0; n < k.second.size(); ++n) {
            // A heap block of exactly the cut length, so a read past it is caught.
            const Bytes cut(k.second.begin(), k.second.begin() + (ptrdiff_t)n);
            EXPECT_FALSE(k.set(*store, cut)) << n;
            ASSERT_EQ(k.first, Get(*store, k.get)) << n;
        }
        EXPECT_TRUE(k.set(*store, k.second));
        EXPECT_EQ(k.second, Get(*store, k.get));
    }
}

TEST_F(MaintainStore, CountsThatPromiseMoreThanTheAnswerAreRefused) {
    auto store = Make();
    Bytes minutes = MinuteAnswer({{570, 1, 1, 1}});
    Put16(minutes, 33, 0xFFFF);  // a negative count
    EXPECT_FALSE(store->SetZST(nullptr, 0, minutes.data(), minutes.size()));
    Put16(minutes, 33, 2);
    EXPECT_FALSE(store->SetZST(nullptr, 0, minutes.data(), minutes.size()));
    Bytes ticks = TickAnswer(2);
    ticks[28] = 1;  // a tail that is not there
    EXPECT_FALSE(store->SetTick(nullptr, 0, ticks.data(), ticks.size()));
    Quote q;
    Bytes answer = QuoteAnswer(q);
    answer[5] = 0xFF;  // -1 levels
    EXPECT_FALSE(SetQuote(*store, answer));
    answer[5] = 1;  // one level beyond the answer
    EXPECT_FALSE(SetQuote(*store, answer));
    answer[5] = 0;
    answer[0] = 0;  // no quote block
    EXPECT_FALSE(SetQuote(*store, answer));
    EXPECT_EQ(0u, store->GetHQInfo(nullptr, 0));
}

TEST_F(MaintainStore, CutPushItemsLeaveTheQuote) {
    auto store = Make();
    Quote q;
    q.levels = 2;
    const Bytes answer = QuoteAnswer(q);
    ASSERT_TRUE(SetQuote(*store, answer));
    Push p;
    p.levels = 2;
    p.price = 13.0f;
    const Bytes item = PushItem(p);
    for (size_t n = 0; n < item.size(); ++n) {
        const Bytes cut(item.begin(), item.begin() + (ptrdiff_t)n);
        EXPECT_FALSE(store->PushData(cut.data(), cut.size())) << n;
        ASSERT_EQ(answer, Get(*store, &CMaintainData::GetHQInfo)) << n;
    }
    // A code that fills its field without a terminator is refused too.
    Bytes unterminated = item;
    memset(unterminated.data() + 2, '6', 22);
    EXPECT_FALSE(store->PushData(unterminated.data(), unterminated.size()));
    ASSERT_TRUE(store->PushData(item.data(), item.size()));
    EXPECT_FLOAT_EQ(13.0f, GetF(Get(*store, &CMaintainData::GetHQInfo), 96 + 28));
}

}  // namespace
