// The stock page's wire records: each request byte for byte from a table
// of its fields, each answer built from its fields and read back, and each
// answer cut at every length (a cut answer reads as nothing, under ASan).
#include "stock_page_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "text/text_encoding.h"

namespace {

using platform::Data;
using namespace quotes;

// A zero-filled record written at fixed offsets.
struct Writer {
    Data d;
    explicit Writer(size_t n) : d(n, 0) {}
    Writer& u8(size_t at, uint8_t v) {
        d[at] = v;
        return *this;
    }
    Writer& u16(size_t at, uint32_t v) {
        d[at] = uint8_t(v);
        d[at + 1] = uint8_t(v >> 8);
        return *this;
    }
    Writer& u32(size_t at, uint32_t v) {
        u16(at, v);
        return u16(at + 2, v >> 16);
    }
    Writer& f32(size_t at, float f) {
        uint32_t v = 0;
        std::memcpy(&v, &f, 4);
        return u32(at, v);
    }
    Writer& text(size_t at, std::string_view s) {
        std::memcpy(d.data() + at, s.data(), s.size());
        return *this;
    }
};

// Every prefix shorter than the whole answer reads as nothing; the whole
// answer reads.
void ExpectCutsUnreadable(const Data& whole, const std::function<bool(const Data&)>& reads) {
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_FALSE(reads(Data(whole.begin(), whole.begin() + long(n)))) << "cut at " << n;
    EXPECT_TRUE(reads(whole));
}

TEST(StockPageRequests, EveryRecordByteForByte) {
    const RecordSecurity sh{1, "600100"};
    struct Case {
        const char* name;
        Data got;
        Data want;
    };
    const Case cases[] = {
        {"quote", PageQuoteRequest(sh),
         Writer(48).u16(0, 4651).u32(2, 0xFFFFFFFF).u16(22, 1).u16(24, 1).text(26, "600100").d},
        {"minute", MinuteRequest(sh),
         Writer(40).u16(0, 4653).u16(2, 1).text(4, "600100").u8(30, 1).d},
        {"five days", FiveDayRequest(sh),
         Writer(40).u16(0, 4670).u16(2, 1).text(4, "600100").u16(30, 5).u8(32, 1).d},
        {"levels", LevelsRequest({0, "000100"}, 10),
         Writer(42).u16(0, 4650).text(4, "000100").u8(31, 10).d},
        {"ticks", TicksRequest({31, "00700"}, 20),
         Writer(46).u16(0, 4655).u16(2, 31).text(4, "00700").u16(34, 20).d},
        {"day bars", KLineRequest(sh, {4, 0, 120, 1}),
         Writer(48)
             .u16(0, 4654)
             .u16(2, 1)
             .text(4, "600100")
             .u16(26, 4)
             .u16(28, 1)
             .u16(34, 120)
             .u16(36, 1)
             .u16(38, 257)
             .d},
        {"period 8 bars", KLineRequest(sh, {8, 240, 60, 0}),
         Writer(48)
             .u16(0, 4654)
             .u16(2, 1)
             .text(4, "600100")
             .u16(26, 8)
             .u16(28, 45)
             .u32(30, 240)
             .u16(34, 60)
             .u16(38, 257)
             .d},
        {"information", InfoListRequest({71, "00700"}, 0x1F5),
         Writer(74).u16(0, 4630).u8(2, 3).u16(7, 6).u16(9, 71).text(11, "00700").u8(44, 0xF5).d},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(StockPageRequests, CodeFieldIsCutTo22Bytes) {
    const std::string c22(22, '7');
    const Data full = MinuteRequest({1, c22});
    EXPECT_EQ(Data(full.begin() + 4, full.begin() + 26), Data(22, '7'));
    EXPECT_EQ(full[26], 0);
    const Data cut = MinuteRequest({1, c22 + "9"});
    EXPECT_EQ(cut, full);
    const Data quote = PageQuoteRequest({1, c22 + "9"});
    EXPECT_EQ(quote.size(), 48u);
    EXPECT_EQ(quote[47], '7');
}

TEST(StockPageRequests, HongKongLevel2MarketCode) {
    EXPECT_EQ(RecordMarket(71, true), 31);
    EXPECT_EQ(RecordMarket(71, false), 71);
    EXPECT_EQ(RecordMarket(31, true), 31);
    EXPECT_EQ(RecordMarket(1, true), 1);
}

TEST(StockPageAnswers, QuoteValuesFollowTheMaskInBitOrder) {
    // Mask 0x80000001: previous close at 94 and the decimals at 98.
    const Data two = Writer(102).u32(0, 0x80000001).u16(24, 1).f32(94, 9.5f).u32(98, 3).d;
    charts::EZavSinHqInfo s;
    s.nowP = 7;
    const auto a = ReadPageQuote(two, s);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->count, 1);
    EXPECT_FLOAT_EQ(s.closeP, 9.5f);
    EXPECT_EQ(s.xsflag, 3);
    EXPECT_EQ(s.dataPre, 3);
    EXPECT_FLOAT_EQ(s.nowP, 7);  // bit clear: kept

    // Bid/ask one-level lists from bits 17 and 24.
    const Data levels =
        Writer(102).u32(0, (1u << 17) | (1u << 24)).u16(24, 1).f32(94, 10.25f).u32(98, 300).d;
    ASSERT_TRUE(ReadPageQuote(levels, s));
    EXPECT_EQ(*s.buyP, charts::LevelList{"10.250000"});
    EXPECT_EQ(*s.buyV, charts::LevelList{"300"});

    // No securities: nothing read beyond the head.
    charts::EZavSinHqInfo none;
    const auto empty = ReadPageQuote(Writer(26).u32(0, 0xFFFFFFFF).d, none);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->count, 0);

    Writer all(94 + 32 * 4);
    all.u32(0, 0xFFFFFFFF).u16(24, 1).f32(94 + 4 * 4, 12.5f);
    ExpectCutsUnreadable(all.d, [](const Data& d) {
        charts::EZavSinHqInfo x;
        x.nowP = 1;
        const bool read = ReadPageQuote(d, x).has_value();
        if (!read) {
            EXPECT_FLOAT_EQ(x.nowP, 1);  // a cut answer changes nothing
        }
        return read;
    });
}

// A quote block with distinct values in its fields.
void FillBlock(Writer& w, size_t at, bool floatVolume) {
    w.u8(at + 44, 3).u8(at + 45, 1).u32(at + 56, 20261215).u32(at + 60, 93000);
    w.f32(at + 64, 10.0f).f32(at + 80, 10.5f).f32(at + 112, 10.2f).u32(at + 116, 7);
    if (floatVolume)
        w.f32(at + 88, 1234.0f);
    else
        w.u32(at + 88, 1234);
}

void ExpectBlock(const charts::EZavSinHqInfo& s) {
    EXPECT_EQ(s.xsflag, 3);
    EXPECT_EQ(s.zsflag, 1);
    EXPECT_EQ(s.hqdate, 20261215);
    EXPECT_FLOAT_EQ(s.closeP, 10.0f);
    EXPECT_FLOAT_EQ(s.nowP, 10.5f);
    EXPECT_FLOAT_EQ(s.volume, 1234.0f);
    EXPECT_FLOAT_EQ(s.faverage, 10.2f);
    EXPECT_EQ(s.belonghy, 7);
}

Data MinuteAnswerBytes(uint16_t market) {
    Writer w(35 + 2 * 18 + kQuoteBlockSize);
    w.u16(0, market).u8(28, 1).u16(33, 2);
    w.u16(35, 571).f32(37, 10.1f).f32(41, 10.05f).u32(45, 500).u32(49, 0x41200000);  // 10.0f
    w.u16(53, 572).f32(55, 10.2f).u32(63, 600).u32(67, 77);
    FillBlock(w, 71, false);
    return w.d;
}

TEST(StockPageAnswers, MinutePointsByMarketAndTheirBlock) {
    const auto lead = ReadMinuteAnswer(MinuteAnswerBytes(0));
    ASSERT_TRUE(lead);
    ASSERT_EQ(lead->points.size(), 2u);
    EXPECT_EQ(lead->points[0].minute, 571);
    EXPECT_FLOAT_EQ(lead->points[0].lead, 10.0f);
    EXPECT_EQ(lead->points[0].volinstock, 0);
    EXPECT_TRUE(lead->attached);
    ExpectBlock(lead->info);

    const auto interest = ReadMinuteAnswer(MinuteAnswerBytes(28));
    ASSERT_TRUE(interest);
    EXPECT_EQ(interest->points[1].volinstock, 77);
    EXPECT_FLOAT_EQ(interest->points[1].lead, 0);

    Data unattached = MinuteAnswerBytes(1);
    unattached[28] = 0;
    unattached.resize(35 + 36);
    const auto plain = ReadMinuteAnswer(unattached);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->attached);
    EXPECT_EQ(plain->info.xsflag, 2);  // a fresh snapshot

    ExpectCutsUnreadable(MinuteAnswerBytes(0),
                         [](const Data& d) { return ReadMinuteAnswer(d).has_value(); });
}

// A five-day answer: `closes` per day, `perDay` minutes, points with the
// given minutes, and the quote block after them.
Data FiveDayBytes(const std::vector<float>& closes, int16_t perDay,
                  const std::vector<int16_t>& minutes) {
    Writer w(71 + 14 * minutes.size() + kQuoteBlockSize);
    w.u16(0, 1).text(2, "600100").u8(66, 1).u16(67, uint16_t(perDay));
    w.u16(69, uint16_t(minutes.size()));
    for (size_t i = 0; i < closes.size(); ++i)
        w.u32(24 + 4 * i, uint32_t(20261211 + i)).f32(44 + 4 * i, closes[i]);
    for (size_t i = 0; i < minutes.size(); ++i)
        w.u16(71 + 14 * i, uint16_t(minutes[i])).f32(73 + 14 * i, 10.0f + float(i));
    FillBlock(w, 71 + 14 * minutes.size(), false);
    return w.d;
}

TEST(StockPageAnswers, FiveDayPointsWithoutMinuteAreSkippedAndTheBlockReadAtItsPlace) {
    const auto a = ReadFiveDayAnswer(FiveDayBytes({9, 9, 9, 9, 9}, 240, {570, 571, 0, 573}));
    ASSERT_TRUE(a);
    ASSERT_EQ(a->points.size(), 3u);
    EXPECT_EQ(a->points[2].minute, 573);
    EXPECT_FLOAT_EQ(a->points[2].now, 13.0f);
    ASSERT_TRUE(a->attached);
    ExpectBlock(a->info);  // read after the four points announced
    EXPECT_EQ(a->header.num, 3);
    EXPECT_EQ(a->header.recentnum, 1);
    EXPECT_EQ(a->header.setcode, 1);
    EXPECT_EQ(std::string(a->header.code.data()), "600100");

    ExpectCutsUnreadable(FiveDayBytes({9, 9}, 240, {570, 571}),
                         [](const Data& d) { return ReadFiveDayAnswer(d).has_value(); });
}

TEST(StockPageAnswers, FiveDayHeaderKeepsTheDaysThePointsFill) {
    struct Case {
        std::vector<float> closes;
        int16_t perDay;
        size_t points;
        int16_t days;
    };
    // The days kept are those the points reach into: whole days of minutes
    // and one last, partial day; the rest are left out with their dates.
    const Case cases[] = {
        {{9, 9, 9, 9, 9}, 240, 720, 3},  // three whole days
        {{9, 9, 9, 9, 9}, 240, 721, 4},  // and one minute of a fourth
        {{9, 9, 9, 9, 9}, 240, 1200, 5},
        {{9, 9, 9, 9, 9}, 240, 1080, 5},  // today's minutes so far, then four days
        {{9, 9, 9, 9, 9}, 240, 960, 4},
        {{9, 9, 9, 9, 9}, 240, 1, 1},
        {{9, 9, 9, 9, 9}, 0, 480, 2},     // minutes per day below 1 count as 240
        {{9, 9, 9, 9, 9}, 330, 1320, 4},  // Hong Kong's 330 minutes a day
        {{9, 0, 9, 0, 9}, 240, 1200, 3},  // days without a close are left out
        {{9, 9, 9, 9, 9}, 240, 0, 0},
    };
    for (const Case& c : cases) {
        const auto a = ReadFiveDayAnswer(
            FiveDayBytes(c.closes, c.perDay, std::vector<int16_t>(c.points, 600)));
        ASSERT_TRUE(a);
        EXPECT_EQ(a->header.recentnum, c.days) << c.points << " points";
        EXPECT_EQ(a->header.jyminlen, c.perDay);
        // The newest date stays first: each day keeps its own date.
        if (c.days > 0) {
            EXPECT_EQ(a->header.ldate[0], 20261211);
        }
        for (int day = c.days; day < 5; ++day) EXPECT_EQ(a->header.ldate[size_t(day)], 0);
    }
    const auto gaps =
        ReadFiveDayAnswer(FiveDayBytes({9, 0, 8, 0, 7}, 240, std::vector<int16_t>(1200, 600)));
    EXPECT_EQ(gaps->header.ldate[1], 20261213);
    EXPECT_FLOAT_EQ(gaps->header.fClose[2], 7.0f);
}

TEST(StockPageAnswers, LevelsStartAfterTheBlocksTheFlagsAnnounce) {
    struct Case {
        uint8_t flags[5];
        size_t start;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, 96},  {{1, 0, 0, 0, 0}, 216},  {{1, 0, 1, 0, 0}, 456},
        {{0, 1, 0, 0, 0}, 176}, {{1, 1, 1, 1, 1}, 1016},
    };
    for (const Case& c : cases) {
        Writer w(c.start + 2 * 20);
        for (size_t i = 0; i < 5; ++i) w.u8(i, c.flags[i]);
        w.u8(5, 2).u8(76, 2);
        w.f32(c.start, 10.01f).u32(c.start + 4, 800).u16(c.start + 8, 3).f32(c.start + 10, 10.02f);
        w.u32(c.start + 14, 900).f32(c.start + 20, 10.0f);
        const auto a = ReadLevelsAnswer(w.d, 10);
        ASSERT_TRUE(a) << c.start;
        ASSERT_EQ(a->levels.size(), 2u);
        EXPECT_EQ(a->decimals, 2);
        EXPECT_FLOAT_EQ(a->levels[0].buyp, 10.01f);
        EXPECT_EQ(a->levels[0].buyv, 800u);
        EXPECT_EQ(a->levels[0].buyseatnum, 3);
        EXPECT_EQ(a->levels[0].sellv, 900u);
        EXPECT_FLOAT_EQ(a->levels[1].buyp, 10.0f);
        EXPECT_EQ(ReadLevelsAnswer(w.d, 1)->levels.size(), 1u);  // one level wanted
        if (c.start == 456)
            ExpectCutsUnreadable(w.d,
                                 [](const Data& d) { return ReadLevelsAnswer(d, 10).has_value(); });
    }
}

TEST(StockPageAnswers, TicksEndInTheFlagsOfTheirMarket) {
    Writer w(39 + 18);
    w.u16(29, 1).u32(39, 93001).f32(43, 10.5f).u32(47, 700).u32(51, 0xFFFFFFFE).u8(55, 2).u8(56, 1);
    const auto a = ReadTicksAnswer(w.d, false);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->size(), 1u);
    EXPECT_EQ((*a)[0].second, 93001);
    EXPECT_EQ((*a)[0].nowVol, 700u);
    EXPECT_EQ((*a)[0].volinstock_dif, -2);
    EXPECT_EQ((*a)[0].inOutFlag, 0x102);
    EXPECT_EQ((*a)[0].hkttflag, 0);
    const auto hk = ReadTicksAnswer(w.d, true);
    EXPECT_EQ((*hk)[0].hkttflag, 2);
    EXPECT_EQ((*hk)[0].hkinoutflag, 1);
    EXPECT_EQ((*hk)[0].inOutFlag, 0);
    ExpectCutsUnreadable(w.d, [](const Data& d) { return ReadTicksAnswer(d, true).has_value(); });
}

TEST(StockPageAnswers, KLineBarsWithoutPricesAreDroppedAndTheBlockFollows) {
    Writer w(33 + 3 * 36 + kQuoteBlockSize);
    w.u8(26, 1).u16(27, 3).u32(29, 55);
    const float lows[] = {0.00005f, 0.0001f, 9.0f};
    for (size_t i = 0; i < 3; ++i) {
        const size_t at = 33 + 36 * i;
        w.u32(at, uint32_t(20261210 + i))
            .f32(at + 12, 10.0f)
            .f32(at + 16, lows[i])
            .f32(at + 24, 99.0f);
        w.f32(at + 28, 1500.7f);
    }
    FillBlock(w, 33 + 3 * 36, true);
    const auto a = ReadKLineAnswer(w.d, 1);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->offset, 55u);
    ASSERT_EQ(a->bars.size(), 2u);
    EXPECT_EQ(a->bars[0].date, 20261211);
    EXPECT_FLOAT_EQ(a->bars[0].amount, 99.0f);
    EXPECT_EQ(a->bars[0].volumn, 1500);
    ExpectBlock(a->info);
    EXPECT_FLOAT_EQ(ReadKLineAnswer(w.d, 28)->bars[0].fVolInStock, 99.0f);
    ExpectCutsUnreadable(w.d, [](const Data& d) { return ReadKLineAnswer(d, 1).has_value(); });
}

TEST(StockPageAnswers, InformationItemsWithGbTexts) {
    Writer w(10 + 2 * kInfoItemSize);
    w.u16(8, 2);
    const std::string title = platform::Utf8ToGb18030("公司公告一则").text;
    w.u32(10, 41).u32(14, 20261214).u32(18, 153000).text(22, title).u8(10 + 134, 5);
    w.text(10 + 139, platform::Utf8ToGb18030("本地资讯").text)
        .text(10 + 171, "https://x.invalid/1");
    const auto a = ReadInfoListAnswer(w.d);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->size(), 2u);
    EXPECT_EQ((*a)[0].rec_id, 41);
    EXPECT_EQ((*a)[0].title, "公司公告一则");
    EXPECT_EQ((*a)[0].type_id, 5);
    EXPECT_EQ((*a)[0].info_src, "本地资讯");
    EXPECT_EQ((*a)[0].info_url, "https://x.invalid/1");
    EXPECT_TRUE((*a)[1].title.empty());
    EXPECT_TRUE(ReadInfoListAnswer(Writer(10).u16(8, 0xFFFF).d)->empty());  // negative count
    ExpectCutsUnreadable(w.d, [](const Data& d) { return ReadInfoListAnswer(d).has_value(); });
}

}  // namespace
