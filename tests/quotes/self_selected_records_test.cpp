// The self-selected list's records: request groups and their masks (the
// stored entries untouched), the index-strip setting, answer values, the
// column orderings and the new-issue answer read at every length.
#include "self_selected_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using namespace quotes;

platform::Dictionary Entry(const std::string& code, int setcode) {
    return {{"ZQCODE", code}, {"ZQNAME", "名" + code}, {"ZQSETCODE", setcode}};
}

TEST(SelfSelectedRecords, GroupsMasksAndTheStripSetting) {
    EXPECT_EQ(SelfSelectedMask(0, false), 0x88018011u);
    EXPECT_EQ(SelfSelectedMask(1, true), 0x88018031u);
    EXPECT_EQ(SelfSelectedMask(3, false), 0x80000011u);
    EXPECT_EQ(SelfSelectedMask(3, true), 0x80000031u);

    const struct {
        int64_t setcode;
        int type;
        bool level2;
        int group;
    } cases[] = {{-1, 0, false, 0},   {0, 0, false, 0},   {1, 0, true, 0},
                 {71, 101, false, 1}, {71, 101, true, 3}, {47, 5, true, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(DefaultGroup(c.setcode, c.type, c.level2), c.group) << c.setcode;

    const auto strip = ParseStripSetting("1,999999,0,0,399001,0,0,399006");
    ASSERT_EQ(strip.size(), 2u);  // the incomplete last triple is left out
    EXPECT_EQ(strip[1].code, "399001");
    EXPECT_TRUE(ParseStripSetting("").empty());
    // At most three; numbers held inside the 32-bit range, not wrapped.
    const auto held = ParseStripSetting("99999999999,a,-99999999999, x1,b, 2x,1,c,1,1,d,1");
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[0].setcode, INT32_MAX);
    EXPECT_EQ(held[0].target, INT32_MIN);
    EXPECT_EQ(held[1].setcode, 0);
    EXPECT_EQ(held[1].target, 2);
    EXPECT_EQ(held[2].code, "c");

    // An entry without a target is asked in its group but stays as stored.
    const platform::Dictionary bare = Entry("600001", 1);
    std::vector<SelfSelectedRow> rows = {FreshRow(bare, 0), FreshRow(Entry("00700", 71), 3)};
    rows.push_back(FreshRow({{"ZQCODE", "HK1"}, {"ZQSETCODE", 71}, {"TARGET", 1}}, 3));
    EXPECT_EQ(rows[0].entry, bare);
    EXPECT_FALSE(rows[0].entry.Contains("TARGET"));
    EXPECT_EQ(rows[2].target, 1);  // a stored target wins
    const auto g0 = GroupSecurities(strip, rows, 0);
    ASSERT_EQ(g0.size(), 3u);  // strip first, then the rows
    EXPECT_EQ(g0[0]["ZQCODE"].StringValue(), "999999");
    EXPECT_EQ(g0[2]["ZQCODE"].StringValue(), "600001");
    EXPECT_EQ(g0[2]["TARGET"].IntValue(), 0);
    EXPECT_EQ(GroupSecurities(strip, rows, 3).size(), 1u);
    EXPECT_EQ(GroupSecurities(strip, rows, 1).size(), 1u);
}

QuoteEntry Quote(uint32_t mask, float close, float now) {
    QuoteEntry e;
    e.mask = mask;
    e.info.closeP = close;
    e.info.nowP = now;
    e.info.volume = 1234;
    e.info.J_zsz = 5e9f;
    e.info.hsl = 2.5f;
    e.info.xsflag = 3;
    e.info.gpcode = "600001";
    e.info.setcode = 1;
    e.info.gpname = "样本";
    return e;
}

TEST(SelfSelectedRecords, AnswerValues) {
    // No last price: the previous close stands in, no change.
    SelfSelectedQuote q = ReadSelfSelectedQuote(Quote(0x88018031, 10, 0), true);
    EXPECT_DOUBLE_EQ(q.now, 10);
    EXPECT_DOUBLE_EQ(q.change, 0);
    EXPECT_EQ(q.direction, 0);
    EXPECT_EQ(q.decimals, 3);
    EXPECT_DOUBLE_EQ(q.volume, 1234);
    q = ReadSelfSelectedQuote(Quote(0x88018011, 10, 11), false);
    EXPECT_NEAR(q.ratio, 0.1, 1e-9);
    EXPECT_EQ(q.direction, 1);
    EXPECT_DOUBLE_EQ(q.volume, 0);  // three columns ask no volume
    // The Hong Kong mask carries neither indicators nor decimals.
    q = ReadSelfSelectedQuote(Quote(0x00000011, 10, 9), false);
    EXPECT_EQ(q.decimals, 2);
    EXPECT_DOUBLE_EQ(q.indicators[3], 0);
    EXPECT_EQ(q.direction, -1);

    SelfSelectedRow row = FreshRow(Entry("600001", 1), 0);
    EXPECT_EQ(row.indicators.size(), 3u);
    ApplyQuote(row, ReadSelfSelectedQuote(Quote(0x88018031, 10, 11), true));
    EXPECT_EQ(row.shownName(), "样本");
    EXPECT_EQ(row.entry["ZQNAME"].StringValue(), "名600001");  // the stored name stays
    EXPECT_EQ(row.indicators.size(), 4u);
}

SelfSelectedRow Quoted(const std::string& code, double now, double change, double turnover) {
    SelfSelectedRow r = FreshRow({{"ZQCODE", code}, {"ZQSETCODE", 0}, {"TARGET", 0}}, 0);
    r.quoted = true;
    r.now = now;
    r.change = change;
    r.indicators = {change / 10, 0, 0, turnover};
    return r;
}

std::string Codes(const std::vector<SelfSelectedRow>& rows) {
    std::string out;
    for (const auto& r : rows) out += r.code();
    return out;
}

TEST(SelfSelectedRecords, OrderingsByColumn) {
    const std::vector<SelfSelectedRow> base = {Quoted("a", 3, 0.5, 1), Quoted("b", 1, -1, 3),
                                               FreshRow(Entry("c", 0), 0), Quoted("d", 2, 2, 2)};
    const struct {
        int key, indicator;
        uint64_t type;
        const char* order;
    } cases[] = {
        {1, 0, 1, "adbc"},                     // price, descending; the fresh row's price is 0
        {1, 0, 2, "cbda"}, {4, 0, 1, "dabc"},  // change: the row without a quote stays behind
        {4, 0, 2, "badc"}, {2, 3, 1, "bdac"},  // turnover rate
        {2, 3, 2, "cadb"}, {0, 0, 1, "abcd"},  // the name column keeps the order
        {1, 0, 0, "abcd"},                     // unsorted
    };
    for (const auto& c : cases) {
        auto rows = base;
        SortRows(rows, c.key, c.indicator, c.type);
        EXPECT_EQ(Codes(rows), c.order) << c.key << "/" << c.type;
    }
    // Back to the list's order; rows no longer listed are dropped.
    const platform::Array list = {
        platform::Value(platform::Dictionary{{"ZQCODE", "d"}, {"ZQSETCODE", 0}, {"TARGET", 0}}),
        platform::Value(Entry("c", 0)), platform::Value(Entry("x", 0))};
    EXPECT_EQ(Codes(ListOrder(base, list)), "dc");
    // An entry takes the first row of its code, market and (when it names
    // one) target; a code listed in two markets is two rows.
    auto row = [](const char* code, int setcode, int target, double now) {
        SelfSelectedRow r = FreshRow(Entry(code, setcode), target);
        r.now = now;
        return r;
    };
    const std::vector<SelfSelectedRow> rows = {row("a", 1, 1, 1), row("a", 0, 0, 2),
                                               row("b", 0, 3, 3), row("a", 0, 0, 4)};
    const platform::Array twice = {
        platform::Value(Entry("a", 0)),
        platform::Value(platform::Dictionary{{"ZQCODE", "b"}, {"ZQSETCODE", 0}, {"TARGET", 1}}),
        platform::Value(platform::Dictionary{{"ZQCODE", "a"}, {"ZQSETCODE", 1}, {"TARGET", 1}}),
        platform::Value(Entry("b", 0)), platform::Value(Entry("a", 0))};
    std::string prices;
    for (const SelfSelectedRow& r : ListOrder(rows, twice)) prices += std::to_string(int(r.now));
    EXPECT_EQ(prices, "2132");
}

platform::Data Issues(const std::vector<std::array<int32_t, 3>>& dates, int16_t count) {
    platform::Data d(2, 0);
    std::memcpy(d.data(), &count, 2);
    for (const auto& r : dates) {
        platform::Data rec(kNewShareRecordSize, 0);
        std::memcpy(rec.data() + 24, &r[0], 4);
        std::memcpy(rec.data() + 36, &r[1], 4);
        std::memcpy(rec.data() + 52, &r[2], 4);
        d.insert(d.end(), rec.begin(), rec.end());
    }
    return d;
}

TEST(SelfSelectedRecords, NewIssueAnswerAtEveryLength) {
    const platform::Data request = NewShareRequest();
    ASSERT_EQ(request.size(), kNewShareRequestSize);
    EXPECT_EQ(request[0] | request[1] << 8, kNewShareJob);

    const int32_t today = 20261215;
    for (int field = 0; field < 3; ++field) {
        std::array<int32_t, 3> dates{20261201, 20261202, 20261203};
        dates[size_t(field)] = today;
        EXPECT_EQ(NewShareToday(Issues({{1, 1, 1}, dates}, 2), today), true) << field;
    }
    // A count above the records present reads only those present; a count
    // below them stops early; a count of 0 or less reads none.
    EXPECT_EQ(NewShareToday(Issues({{1, 1, 1}}, 9), today), false);
    EXPECT_EQ(NewShareToday(Issues({{1, 1, 1}, {today, 0, 0}}, 1), today), false);
    EXPECT_EQ(NewShareToday(Issues({{today, 0, 0}}, -1), today), false);

    // Cut at every length, with today in one of the second record's dates:
    // each date is read once it lies whole within the data, whatever of its
    // record is cut off after it; a date cut short never matches, and
    // nothing past the end is read.
    const struct {
        int field;  // which date holds today
        size_t at;  // its offset within the record
    } dates[] = {{0, 24}, {1, 36}, {2, 52}};
    for (const auto& d : dates) {
        std::array<int32_t, 3> second{0, 0, 0};
        second[size_t(d.field)] = today;
        const platform::Data full = Issues({{1, 1, 1}, second}, 2);
        const size_t whole = 2 + kNewShareRecordSize + d.at + 4;
        for (size_t n = 0; n <= full.size(); ++n) {
            const platform::Data cut(full.begin(), full.begin() + std::ptrdiff_t(n));
            const auto found = NewShareToday(cut, today);
            if (n < 2) {
                EXPECT_FALSE(found.has_value()) << d.field << " " << n;
            } else {
                ASSERT_TRUE(found.has_value()) << d.field << " " << n;
                EXPECT_EQ(*found, n >= whole) << d.field << " " << n;
            }
        }
    }
}

// The new-share count in a multiple-quote answer: 72-byte entries with the
// count after the name when the mask has bit 22, the last whole entry
// winning, its value modulo 1,000,000 with the sign kept.
TEST(SelfSelectedRecords, NewShareCountInQuotesAtEveryLength) {
    auto answer = [](uint32_t mask, std::vector<int32_t> values, int16_t count) {
        platform::Data d(26, 0);
        std::memcpy(d.data(), &mask, 4);
        std::memcpy(d.data() + 24, &count, 2);
        for (int32_t v : values) {
            platform::Data e(72, 0);
            std::memcpy(e.data() + 68, &v, 4);
            d.insert(d.end(), e.begin(), e.end());
        }
        return d;
    };
    const uint32_t bit22 = 1u << 22;
    const struct {
        platform::Data data;
        std::optional<int32_t> count;
    } cases[] = {
        {answer(bit22, {3004000}, 1), 4000},
        {answer(bit22, {12000, 2025003000}, 2), 3000},   // the last entry wins
        {answer(bit22, {-2005000}, 1), -5000},           // the sign is kept
        {answer(bit22, {12000, 2025003000}, 1), 12000},  // no more than counted
        {answer(bit22, {12000}, 5), 12000},              // no entry past the end
        {answer(0x88018031, {12000}, 1), std::nullopt},  // no open-interest bit
        {answer(bit22, {}, 0), std::nullopt},
        {answer(bit22, {12000}, -1), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(NewShareCountInQuotes(c.data), c.count);
    // Cut at every length: only whole entries are read.
    const platform::Data two = answer(bit22, {12000, 2025003000}, 2);
    for (size_t n = 0; n < two.size(); ++n) {
        const platform::Data cut(two.begin(), two.begin() + long(n));
        const std::optional<int32_t> got = NewShareCountInQuotes(cut);
        if (n < 26 + 72)
            EXPECT_EQ(got, std::nullopt) << n;
        else
            EXPECT_EQ(got, 12000) << n;
    }
}

}  // namespace
