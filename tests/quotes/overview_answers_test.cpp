// What the overview's tiles read from their answers: the ranking rows'
// price and second texts by list kind, the column mask, the sector pairs
// and the connect quotas, each from tables and cut at every length.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "connect_quota_tile.h"
#include "overview_records.h"
#include "ranking_tile_answers.h"
#include "sector_zone.h"
#include "zone_info.h"

namespace {

using namespace overview_records;
using quotes::GgAnswerKind;

constexpr uint32_t kMask = 0x1 | 0x10 | 0x40 | 0x80 | 0x800000 | 0x4000 | 0x8000000 | 0x80000000;

struct RowCase {
    const char* what;
    GgAnswerKind kind;
    int option;
    int xsflag;
    std::map<int, float> values;  // bit -> value
    const char *price, *second;
    int colorflag, direction;
};

TEST(OverviewRankingAnswers, PriceAndSecondTextsByListKind) {
    const RowCase cases[] = {
        {"change up",
         GgAnswerKind::kChange,
         0,
         2,
         {{4, 10.5f}, {0, 10.0f}},
         "10.50",
         "+5.00%",
         1,
         1},
        {"no last price", GgAnswerKind::kChange, 0, 2, {{4, 0}, {0, 8.0f}}, "8.00", "0.00%", 0, 2},
        {"change down",
         GgAnswerKind::kChange,
         0,
         2,
         {{4, 9.0f}, {0, 10.0f}},
         "9.00",
         "-10.00%",
         2,
         2},
        {"no prices", GgAnswerKind::kChange, 0, 2, {}, "", "0.00%", 0, 0},
        {"speed down",
         GgAnswerKind::kChange,
         2,
         2,
         {{4, 5}, {0, 5}, {23, -0.5f}},
         "5.00",
         "-0.50%",
         2,
         0},
        {"speed up", GgAnswerKind::kChange, 2, 2, {{23, 1.25f}}, "", "+1.25%", 1, 0},
        {"amount 亿", GgAnswerKind::kChange, 4, 2, {{7, 123456789}}, "", "1.23亿", 0, 0},
        {"amount 万", GgAnswerKind::kChange, 4, 2, {{7, 56789}}, "", "5.7万", 0, 0},
        {"no amount", GgAnswerKind::kChange, 4, 2, {{7, 0}}, "", "-", 0, 0},
        {"ratio below", GgAnswerKind::kChange, 5, 2, {{6, 0.85f}}, "", "0.85", 2, 0},
        {"ratio even", GgAnswerKind::kChange, 5, 2, {{6, 1.0f}}, "", "1.00", 0, 0},
        {"turnover",
         GgAnswerKind::kTurnover,
         6,
         2,
         {{27, 3.456f}, {4, 3}, {0, 2}},
         "3.00",
         "3.46%",
         0,
         1},
        {"shown change",
         GgAnswerKind::kShown,
         0,
         3,
         {{4, 25.3456f}, {0, 25.0f}},
         "25.346",
         "+1.38%",
         1,
         1},
        {"no close", GgAnswerKind::kShown, 0, 2, {{4, 7.5f}}, "7.50", "", 0, 1},
        {"tiny fall",
         GgAnswerKind::kShown,
         0,
         3,
         {{4, 99.996f}, {0, 100.0f}},
         "99.996",
         "-0.00%",
         0,
         2},
        {"fund value",
         GgAnswerKind::kFundValue,
         0,
         2,
         {{14, 1.23456f}, {4, -0.5f}, {0, 1.2f}},
         "1.2346",
         "-0.50%",
         2,
         1},
        // Decimals outside 0 to 6 are held to the range.
        {"many decimals", GgAnswerKind::kShown, 0, 9, {{4, 1.5f}}, "1.500000", "", 0, 1},
        {"negative decimals", GgAnswerKind::kShown, 0, -3, {{4, 12.5f}}, "12", "", 0, 1},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        GgRecord r;
        r.floats = c.values;
        r.ints[31] = c.xsflag;
        const auto rows = quotes::ReadGgAnswer(GgAnswer(kMask, {r}), kMask, c.kind, c.option, 10);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].code, "600001");
        EXPECT_EQ(rows[0].name, "样本股份");
        EXPECT_EQ(rows[0].price, c.price);
        EXPECT_EQ(rows[0].second, c.second);
        EXPECT_EQ(rows[0].colorflag, c.colorflag);
        EXPECT_EQ(rows[0].direction, c.direction);
        EXPECT_EQ(rows[0].second_form,
                  c.kind == GgAnswerKind::kChange || c.kind == GgAnswerKind::kTurnover);
    }
}

TEST(OverviewRankingAnswers, ColumnMaskAndRecordSize) {
    std::vector<core::ShowCont> columns(3);
    columns[0].ncolid = 2;
    columns[1].ncolid = 6;
    columns[2].ncolid = 36;
    const uint32_t mask = quotes::GgColumnMask(columns);
    EXPECT_EQ(mask, 0x1u | 0x10u | 0x8000000u | 0x80000000u);
    EXPECT_EQ(quotes::GgRecordSize(mask), 84u);
    // Ids outside the table add nothing; 38 adds two bits, 107 two more.
    columns = std::vector<core::ShowCont>(3);
    columns[0].ncolid = 0;
    columns[1].ncolid = 38;
    columns[2].ncolid = 107;
    EXPECT_EQ(quotes::GgColumnMask(columns), 0x810u | 0x600000u | 0x80000000u);
    // The values of such a mask come in ascending bit order.
    GgRecord r;
    r.floats = {{0, 25.0f}, {4, 25.5f}, {27, 1.5f}};
    r.ints = {{31, 2}};
    const auto rows =
        quotes::ReadGgAnswer(GgAnswer(mask, {r}), mask, GgAnswerKind::kTurnover, 6, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].second, "1.50%");
    EXPECT_EQ(rows[0].price, "25.50");
}

TEST(OverviewRankingAnswers, CountsAndCutAnswers) {
    std::vector<GgRecord> records(3);
    for (int i = 0; i < 3; ++i) {
        records[size_t(i)].code = "60000" + std::to_string(i + 1);
        records[size_t(i)].floats = {{0, 10}, {4, 10.0f + float(i)}};
        records[size_t(i)].ints = {{31, 2}};
    }
    const platform::Data full = GgAnswer(kMask, records);
    // Three records on a tile of ten rows: three updates; of two rows: two.
    EXPECT_EQ(quotes::ReadGgAnswer(full, kMask, GgAnswerKind::kChange, 0, 10).size(), 3u);
    EXPECT_EQ(quotes::ReadGgAnswer(full, kMask, GgAnswerKind::kChange, 0, 2).size(), 2u);
    // A count of 0 or below updates nothing.
    EXPECT_TRUE(
        quotes::ReadGgAnswer(GgAnswer(kMask, records, 0), kMask, GgAnswerKind::kChange, 0, 10)
            .empty());
    EXPECT_TRUE(
        quotes::ReadGgAnswer(GgAnswer(kMask, records, -4), kMask, GgAnswerKind::kChange, 0, 10)
            .empty());
    // Cut at every length: no read past the end; below the head nothing;
    // a record whose code or name is cut reads empty texts (its row is
    // cleared); values past the end read as 0.
    const size_t size = quotes::GgRecordSize(kMask);
    for (size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE(n);
        const platform::Data cut(full.begin(), full.begin() + std::ptrdiff_t(n));
        const auto rows = quotes::ReadGgAnswer(cut, kMask, GgAnswerKind::kChange, 0, 10);
        if (n < 26) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        ASSERT_EQ(rows.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const size_t at = 26 + size * i;
            EXPECT_EQ(rows[i].code.empty(), n < at + 24);
            EXPECT_EQ(rows[i].name.empty(), n < at + 68);
            if (n < at + 72) {
                EXPECT_EQ(rows[i].price, "") << i;
            }
        }
    }
}

TEST(OverviewSectorAnswers, ChangesFlagsAndPairs) {
    struct Case {
        float now;
        const char* change;
        int flag;
    };
    for (const Case& c : {Case{11, "10.00%", 1}, Case{9, "-10.00%", 2}, Case{0, "0.00%", 0}}) {
        SCOPED_TRACE(c.change);
        platform::Data d(2 + 160, 0);
        overview_records::Put16(d, 0, 1);
        SectorRecord(d, 2, 1, "BK 0901", "样本行业01", c.now, 10);
        SectorRecord(d, 82, 1, "600001", "样本股份", 10.5f, 10);
        const auto cells = quotes::ReadSectorZone(d);
        ASSERT_TRUE(cells[0].has_value());
        EXPECT_EQ(cells[0]->change, c.change);
        EXPECT_EQ(cells[0]->direction, c.flag);
        EXPECT_EQ(cells[0]->code, "BK0901");  // blanks removed
        EXPECT_EQ(cells[0]->name, "样本行业01");
        EXPECT_EQ(cells[0]->stockCode, "600001");
        EXPECT_EQ(cells[0]->stockName, "样本股份");
        EXPECT_EQ(cells[0]->stockChange, "5.00%");
        EXPECT_EQ(cells[0]->stockDirection, 1);
        for (size_t k = 1; k < 6; ++k) EXPECT_FALSE(cells[k].has_value());
    }
    // The count only has to be above 0: the pairs in the data fill cells.
    auto answer = [](int16_t count, size_t pairs) {
        platform::Data d(2 + 160 * pairs, 0);
        overview_records::Put16(d, 0, uint32_t(count));
        for (size_t k = 0; k < pairs; ++k) {
            SectorRecord(d, 2 + 160 * k, 1, "BK090" + std::to_string(k), "样本行业", 1010, 1000);
            SectorRecord(d, 82 + 160 * k, 0, "00000" + std::to_string(k), "样本股份", 10, 10);
        }
        return d;
    };
    auto filled = [](const auto& cells) {
        size_t n = 0;
        for (const auto& c : cells) n += c.has_value();
        return n;
    };
    EXPECT_EQ(filled(quotes::ReadSectorZone(answer(3, 6))), 6u);
    EXPECT_EQ(filled(quotes::ReadSectorZone(answer(6, 4))), 4u);
    EXPECT_EQ(filled(quotes::ReadSectorZone(answer(0, 6))), 0u);
    EXPECT_EQ(filled(quotes::ReadSectorZone(answer(-1, 6))), 0u);
    EXPECT_EQ(filled(quotes::ReadSectorZone(answer(8, 8))), 6u);
    // Cut at every length: a cell fills once its sector's name and prices
    // are in; the leading stock's missing fields read empty or 0.
    const platform::Data full = answer(6, 6);
    for (size_t n = 0; n <= full.size(); ++n) {
        SCOPED_TRACE(n);
        const auto cells =
            quotes::ReadSectorZone(platform::Data(full.begin(), full.begin() + std::ptrdiff_t(n)));
        for (size_t k = 0; k < 6; ++k) {
            const size_t at = 2 + 160 * k;
            ASSERT_EQ(cells[k].has_value(), n > at + 68) << k;
            if (cells[k] && n <= at + 80 + 68) {
                EXPECT_EQ(cells[k]->stockName, "");
            }
            if (cells[k] && n <= at + 80 + 24) {
                EXPECT_EQ(cells[k]->stockCode, "");
            }
        }
    }
}

TEST(OverviewQuotaAnswers, RequestTextsAndEntriesInAnyOrder) {
    const platform::Data request = quotes::QuotaRequest();
    platform::Data expected(72, 0);
    overview_records::Put16(expected, 0, 4651);
    overview_records::Put32(expected, 2, 0x00800000);
    overview_records::Put16(expected, 22, 2);
    overview_records::Put16(expected, 24, 71);
    std::memcpy(expected.data() + 26, "SHGGT", 5);
    overview_records::Put16(expected, 48, 27);
    std::memcpy(expected.data() + 50, "HSI", 3);
    EXPECT_EQ(request, expected);
    struct Case {
        float value;
        const char* text;
    };
    for (const Case& c :
         {Case{5.2e10f, "520.00亿"}, Case{35000, "3.50万"}, Case{9876.5f, "9876.50"},
          Case{100000000, "1.00亿"}, Case{10000, "1.00万"}, Case{0, "0.00"}})
        EXPECT_EQ(quotes::QuotaText(c.value), c.text);
}

// The quota follows the values of the mask's lower bits; the last whole
// entry of a code wins; a quota that is no finite number, a code that is
// not text and an entry of another code fill nothing.
TEST(OverviewQuotaAnswers, QuotasByCodeAfterTheLowerBitsValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const uint32_t alone = 0x00800000, after = 0x00800000 | 0x10 | 0x1;
    // Each entry carries 7 and 8 under bits 0 and 4, read only when the
    // mask has them.
    auto entry = [](const std::string& code, float quota) {
        GgRecord r;
        r.code = code;
        r.floats[0] = 7;
        r.floats[4] = 8;
        r.floats[23] = quota;
        return r;
    };
    auto answer = [](uint32_t mask, const std::vector<GgRecord>& records) {
        platform::Data d = GgAnswer(mask, records);
        Put32(d, 0, mask);
        return d;
    };
    struct Case {
        const char* what;
        platform::Data data;
        std::optional<float> south, north;
    };
    const Case cases[] = {
        {"quota alone", answer(alone, {entry("SHGGT", 5e10f)}), 5e10f, std::nullopt},
        {"after two values", answer(after, {entry("HSI", 35000), entry("SHGGT", 12)}), 12, 35000},
        {"last entry wins", answer(alone, {entry("HSI", 1), entry("HSI", 2)}), std::nullopt, 2},
        {"not a number", answer(alone, {entry("HSI", nan)}), std::nullopt, std::nullopt},
        {"other code", answer(alone, {entry("SHGGTX", 3)}), std::nullopt, std::nullopt},
        {"no quota bit", answer(0x10, {entry("HSI", 3)}), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const quotes::ConnectQuotas read = quotes::ReadConnectQuotas(c.data);
        EXPECT_EQ(read.south, c.south);
        EXPECT_EQ(read.north, c.north);
    }
}

}  // namespace
