// The quote lists' wire records: requests byte for byte, answers built
// from a table and read into rows and texts, and every answer cut at every
// length (nothing read past its end, run under ASan).
#include "ranking_records.h"

#include <gtest/gtest.h>

#include <cstring>

#include "text/text_encoding.h"
#include "le_data.h"
#include "zav_util.h"

namespace {

using platform::Data;
using quotes::ListEntry;

using test_le::PutF;

// One answer row: market, code, name (UTF-8, written GB18030) and the
// values of the mask's bits as raw words, bit by bit.
struct Row {
    int16_t setcode;
    std::string code;
    std::string name;
    std::map<int, uint32_t> values;  // bit -> raw value
};

uint32_t F(float f) {
    uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    return v;
}

Data RowBytes(const Row& r, uint32_t mask) {
    Data d(quotes::QuoteEntrySize(mask), 0);
    test_le::Put16(d, 0, uint16_t(r.setcode));
    std::memcpy(d.data() + 2, r.code.data(), std::min<size_t>(r.code.size(), 22));
    const std::string gb = platform::Utf8ToGb18030(r.name).text;
    std::memcpy(d.data() + 24, gb.data(), std::min<size_t>(gb.size(), 44));
    size_t at = 68;
    for (int bit = 0; bit < 32; ++bit) {
        if ((mask >> bit & 1) == 0) continue;
        const auto v = r.values.find(bit);
        test_le::Put32(d, at, v == r.values.end() ? 0 : v->second);
        at += 4;
    }
    return d;
}

Data Answer(uint32_t mask, int32_t total, int16_t count, const std::vector<Row>& rows) {
    Data d(26, 0);
    test_le::Put32(d, 0, mask);
    test_le::Put32(d, 20, uint32_t(total));
    test_le::Put16(d, 24, uint16_t(count));
    for (const Row& r : rows) {
        const Data b = RowBytes(r, mask);
        d.insert(d.end(), b.begin(), b.end());
    }
    return d;
}

std::vector<std::string> Texts(const ListEntry& e) { return e.values; }

class RankingRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { core::ZavUtil::ResetForTesting(); }
};

TEST_F(RankingRecordsTest, RankingRequestByteForByte) {
    quotes::RankingRequestFields f;
    f.domain = 71;
    f.level2 = true;
    f.subcode = "ABCDEFGHIJKL";  // longer than the field: no terminator
    f.sortColID = 0x10E;
    f.sortType = 2;
    f.start = 0x01020304;
    f.pageSize = 20;
    f.embedded = true;
    f.mask = 0x8000001F;
    f.ggqsflag = 1;
    Data want(45, 0);
    test_le::Put16(want, 0, 4652);
    test_le::Put16(want, 2, 31);
    std::memcpy(want.data() + 4, "ABCDEFGHIJ", 10);
    test_le::Put16(want, 15, 0x10E);
    test_le::Put32(want, 17, 0x01020304);
    test_le::Put16(want, 21, 21);
    test_le::Put16(want, 23, 2);
    test_le::Put32(want, 25, 0x8000001F);
    want[44] = 1;
    EXPECT_EQ(quotes::RankingRequest(f), want);

    // Without the level-2 flag 71 stays; direction 0 sends column 0; a
    // short sub-code is zero-padded; a flag other than 1 is sent as 0.
    f.level2 = false;
    f.sortType = 0;
    f.subcode = "BK";
    f.embedded = false;
    f.ggqsflag = 2;
    const Data d = quotes::RankingRequest(f);
    EXPECT_EQ(d[2], 71);
    EXPECT_EQ(d[15] | d[16], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.data() + 4), 3), std::string("BK\0", 3));
    EXPECT_EQ(d[21], 20);
    EXPECT_EQ(d[44], 0);
    // Exactly ten bytes fill 4..13 and leave 14 zero.
    f.subcode = "0123456789";
    EXPECT_EQ(quotes::RankingRequest(f)[13], '9');
    EXPECT_EQ(quotes::RankingRequest(f)[14], 0);
}

TEST_F(RankingRecordsTest, SectorAndCombinedRequestsByteForByte) {
    const std::pair<int32_t, uint8_t> types[] = {{10001, 0}, {10004, 3}, {10005, 4}, {10006, 5}};
    for (const auto& [domain, type] : types) {
        Data want(20, 0);
        test_le::Put16(want, 0, 4657);
        test_le::Put16(want, 2, 300);
        want[4] = type;
        EXPECT_EQ(quotes::SectorRequest(domain), want) << domain;
    }
    std::vector<platform::Dictionary> secus;
    for (int i = 0; i < 81; ++i)
        secus.push_back(
            {{"ZQCODE", i == 0 ? std::string(24, '7') : "00700"}, {"ZQSETCODE", i == 1 ? 71 : 0}});
    const Data d = quotes::CombinedQuoteRequest(0x11, secus, true);
    ASSERT_EQ(d.size(), 24u + 24 * 80);  // 80 at most
    Data head(24, 0);
    test_le::Put16(head, 0, 4651);
    test_le::Put32(head, 2, 0x11);
    test_le::Put16(head, 22, 80);
    EXPECT_EQ(Data(d.begin(), d.begin() + 24), head);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.data() + 26), 22), std::string(22, '7'));
    EXPECT_EQ(d[48], 31);  // 71 written as 31
    EXPECT_EQ(quotes::CombinedQuoteRequest(0x11, secus, false)[48], 71);
}

TEST_F(RankingRecordsTest, RankingRowsTextsByColumnId) {
    const uint32_t mask = 0xFFFFFFFF;
    Row a{0, "000001", "样本银行", {}};
    a.values = {{0, F(10.0f)},   {1, F(10.1f)},   {2, F(10.9f)},   {3, F(9.8f)},
                {4, F(10.5f)},   {5, 99999},      {6, F(1.25f)},   {7, F(100000000.0f)},
                {8, 7},          {9, 8},          {15, F(2.5e9f)}, {16, F(12.345f)},
                {17, F(10.49f)}, {18, F(10.51f)}, {23, F(0.5f)},   {24, 300},
                {25, 400},       {26, 12},        {27, F(3.5f)},   {31, 3}};
    Row b{1, "600001", "样本钢铁", {{0, 0}, {4, F(5.0f)}, {5, 100000}, {7, 0}, {31, 99}}};
    // Columns: name, then ids in a chosen order, one the row has no text for.
    const std::vector<int32_t> ids = {1, 6, 12, 14, 9, 10, 35, 36, 39, 25, 23, 17, 19, 46, 2, 999};
    const auto read =
        quotes::ReadRankingAnswer(Answer(mask, 300, 2, {a, b}), ids, /*target=*/0, 20);
    ASSERT_TRUE(read.complete);
    EXPECT_EQ(read.total, 300);
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0].name, "样本银行");
    EXPECT_EQ(read.rows[0].code, "000001");
    EXPECT_EQ(read.rows[0].setcode, 0);
    EXPECT_EQ(
        Texts(read.rows[0]),
        (std::vector<std::string>{"10.500", "0.500", "5.00%", "99999", "10000.0万", "1.25", "3.50%",
                                  "25.00", "10.49", "300", "12.35", "7", "0.50%", "10.000", "--"}));
    // Decimals 99 clamp to 6; a zero previous close gives "--" for the
    // change and the percentage, never a division by zero; a volume of
    // 100000 and an amount of 0.
    EXPECT_EQ(
        Texts(read.rows[1]),
        (std::vector<std::string>{"5.000000", "--", "--", "10.0万", "-", "0.00", "0.00%", "0.00",
                                  "0.00", "0", "0.00", "0", "0.00%", "0.000000", "--"}));
    EXPECT_EQ(read.rows[1].security,
              (platform::Dictionary{
                  {"ZQCODE", "600001"}, {"ZQNAME", "样本钢铁"}, {"ZQSETCODE", 1}, {"TARGET", 0}}));
}

TEST_F(RankingRecordsTest, RankingRowsOfTargetOneAndPlainMask) {
    // Bits 0-4 only: 88-byte rows, prices in two decimals.
    const uint32_t mask = 0x1F;
    EXPECT_EQ(quotes::QuoteEntrySize(mask), 88u);
    EXPECT_EQ(quotes::QuoteEntrySize(0xFFFFFFFF), 196u);
    Row fund{33, "150001", "样本基金", {{0, F(1.0f)}, {4, F(1.1f)}}};
    Row future{38, "IF01", "样本期货", {{0, F(3000.0f)}, {4, F(3010.0f)}}};
    const std::vector<int32_t> ids = {1, 2, 168, 172, 173, 17, 12};
    const auto read =
        quotes::ReadRankingAnswer(Answer(mask, 2, 2, {fund, future}), ids, /*target=*/1, 20);
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(Texts(read.rows[0]),
              (std::vector<std::string>{"1.00", "1.10", "--", "--", "--", "0.10"}));
    // Set code 38 of target 1: no id 2, ids 172 and 173 instead.
    EXPECT_EQ(Texts(read.rows[1]),
              (std::vector<std::string>{"--", "--", "3010.00", "3000.00", "--", "10.00"}));
    EXPECT_EQ(read.rows[1].security["TARGET"].IntValue(), 1);
}

TEST_F(RankingRecordsTest, RankingCountIsNotTrusted) {
    const uint32_t mask = 0x11;
    std::vector<Row> rows;
    for (int i = 0; i < 6; ++i) rows.push_back({0, "00000" + std::to_string(i), "", {}});
    const std::vector<int32_t> ids = {1, 6};
    // More rows than the page: the page only (the embedded extra row is
    // counted, not shown).
    auto read = quotes::ReadRankingAnswer(Answer(mask, 6, 6, rows), ids, 0, 5);
    EXPECT_EQ(read.count, 6);
    EXPECT_EQ(read.rows.size(), 5u);
    EXPECT_TRUE(read.complete);
    // A count beyond the bytes: the whole rows are read, the answer is
    // marked cut; a negative count reads nothing.
    read = quotes::ReadRankingAnswer(Answer(mask, 6, 30, rows), ids, 0, 100);
    EXPECT_EQ(read.rows.size(), 6u);
    EXPECT_FALSE(read.complete);
    read = quotes::ReadRankingAnswer(Answer(mask, 6, -1, rows), ids, 0, 100);
    EXPECT_TRUE(read.rows.empty());
    EXPECT_TRUE(read.complete);
}

TEST_F(RankingRecordsTest, EveryAnswerCutAtEveryLength) {
    const uint32_t mask = 0x8000001F;
    const Data ranking = Answer(mask, 3, 3,
                                {{0, "000001", "样本银行", {{4, F(1.0f)}}},
                                 {1, "600001", "样本钢铁", {{31, 2}}},
                                 {0, "000002", "样本地产", {}}});
    const size_t entry = quotes::QuoteEntrySize(mask);
    for (size_t n = 0; n <= ranking.size(); ++n) {
        const Data cut(ranking.begin(), ranking.begin() + std::ptrdiff_t(n));
        const auto read = quotes::ReadRankingAnswer(cut, {1, 6, 14}, 0, 20);
        const size_t whole = n < 26 ? 0 : (n - 26) / entry;
        EXPECT_EQ(read.rows.size(), std::min<size_t>(whole, 3)) << n;
        EXPECT_EQ(read.complete, n == ranking.size()) << n;
        const auto combined = quotes::ReadCombinedAnswer(cut, 80);
        EXPECT_EQ(combined.entries.size(), std::min<size_t>(whole, 3)) << n;
    }
    // Asked for fewer than the answer holds: no more than asked.
    EXPECT_EQ(quotes::ReadCombinedAnswer(ranking, 2).entries.size(), 2u);
    Data sectors(2, 0);
    test_le::Put16(sectors, 0, 2);
    for (int i = 0; i < 4; ++i) {
        Data rec(80, 0);
        test_le::Put16(rec, 0, 1);
        std::memcpy(rec.data() + 2, " BK 0901", 8);
        const std::string gb = platform::Utf8ToGb18030("样本行业").text;
        std::memcpy(rec.data() + 24, gb.data(), gb.size());
        PutF(rec, 68, 1010.0f + float(i));
        PutF(rec, 76, 1000.0f);
        sectors.insert(sectors.end(), rec.begin(), rec.end());
    }
    for (size_t n = 0; n <= sectors.size(); ++n) {
        const Data cut(sectors.begin(), sectors.begin() + std::ptrdiff_t(n));
        const auto rows = quotes::ReadSectorAnswer(cut, 1);
        EXPECT_EQ(rows.size(), n < 2 ? 0 : std::min<size_t>((n - 2) / 160, 2)) << n;
    }
}

TEST_F(RankingRecordsTest, SectorRowsSortedByChange) {
    auto record = [](const char* code, const char* name, float now, float close) {
        Data rec(80, 0);
        test_le::Put16(rec, 0, 1);
        std::memcpy(rec.data() + 2, code, std::strlen(code));
        const std::string gb = platform::Utf8ToGb18030(name).text;
        std::memcpy(rec.data() + 24, gb.data(), gb.size());
        PutF(rec, 68, now);
        PutF(rec, 76, close);
        return rec;
    };
    Data d(2, 0);
    test_le::Put16(d, 0, 3);
    const std::vector<Data> recs = {
        record("BK 0901", "样本行业01", 1010, 1000), record("600001", "样本钢铁", 11, 10),
        record("BK0902", "样本行业02", 990, 1000),   record("000001", "样本银行", 9, 10),
        record("BK0903", "样本行业03", 1000, 0),     record("600002", "样本地产", 0, 10),
    };
    for (const Data& r : recs) d.insert(d.end(), r.begin(), r.end());
    auto codes = [](const std::vector<ListEntry>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.security["ZQCODE"].StringValue());
        return out;
    };
    const auto asc = quotes::ReadSectorAnswer(d, 2);
    EXPECT_EQ(codes(asc), (std::vector<std::string>{"BK0902", "BK0903", "BK0901"}));
    EXPECT_EQ(codes(quotes::ReadSectorAnswer(d, 1)),
              (std::vector<std::string>{"BK0901", "BK0903", "BK0902"}));
    EXPECT_EQ(codes(quotes::ReadSectorAnswer(d, 0)),
              (std::vector<std::string>{"BK0901", "BK0902", "BK0903"}));
    // The zero previous close: "--" (sorted as 0); the paired stock's name,
    // code and market.
    EXPECT_EQ(Texts(asc[1]), (std::vector<std::string>{"--", "样本地产", "600002", "1"}));
    EXPECT_EQ(asc[0].security["TARGET"].IntValue(), 0);
}

}  // namespace
