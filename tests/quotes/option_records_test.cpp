// The option board's records: the three requests byte for byte, the
// months, contracts and quotes answers from tables and cut at every
// length, and the column texts of a side with their formats and edges.
#include "option_records.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "option_record_bytes.h"
#include "text/text_encoding.h"

namespace option_records_test {

using platform::Data;
using quotes::OptionRow;

using namespace option_bytes;

OptionRow Row(const std::string& strike, const std::string& call, const std::string& put) {
    OptionRow r;
    r.xqj = strike;
    r.market_left = r.market_right = "1";
    r.code_left = call;
    r.code_right = put;
    return r;
}

TEST(OptionRecordsTest, RequestsByteForByte) {
    Data month(26, 0);
    option_bytes::Put16(month, 0, 4661);
    option_bytes::Put16(month, 2, 0x0001);
    std::memcpy(month.data() + 4, "510901", 6);
    EXPECT_EQ(quotes::OptionMonthRequest(0x10001, "510901"), month);
    // The code is cut at 22 bytes.
    const Data longCode = quotes::OptionMonthRequest(1, std::string(30, 'A'));
    EXPECT_EQ(std::string(longCode.begin() + 4, longCode.end()), std::string(22, 'A'));

    Data contract(32, 0);
    option_bytes::Put16(contract, 0, 4662);
    option_bytes::Put16(contract, 2, 1);
    std::memcpy(contract.data() + 4, "510901", 6);
    option_bytes::Put32(contract, 26, 202603);
    option_bytes::Put16(contract, 30, 100);
    EXPECT_EQ(quotes::OptionContractRequest(1, "510901", 202603), contract);

    // Empty codes send no entry; the record keeps 48 bytes a row.
    const std::vector<OptionRow> rows = {Row("2.9000", "90031000", ""),
                                         Row("3.0000", "90031010", "90032010")};
    Data quote(24 + 96, 0);
    option_bytes::Put16(quote, 0, 4651);
    option_bytes::Put32(quote, 2, 0x804000BD);
    option_bytes::Put16(quote, 22, 3);
    const char* codes[] = {"90031000", "90031010", "90032010"};
    for (size_t i = 0; i < 3; ++i) {
        option_bytes::Put16(quote, 24 + 24 * i, 1);
        std::memcpy(quote.data() + 26 + 24 * i, codes[i], 8);
    }
    EXPECT_EQ(quotes::OptionQuoteRequest(rows), quote);
}

TEST(OptionRecordsTest, MonthsAnswer) {
    Data d(202, 0);
    option_bytes::Put16(d, 0, 3);
    option_bytes::Put32(d, 2, 202603);
    option_bytes::Put32(d, 6, 202604);
    option_bytes::Put32(d, 10, 202606);
    auto m = quotes::ReadOptionMonths(d);
    EXPECT_EQ(m.count, 3);
    EXPECT_EQ(m.months, (std::vector<int32_t>{202603, 202604, 202606}));
    // A count beyond the area's 50 months reads 50.
    option_bytes::Put16(d, 0, 70);
    EXPECT_EQ(quotes::ReadOptionMonths(d).months.size(), 50u);
    // A short answer reads its area as zeros; no count, no months.
    for (size_t n = 0; n < 202; ++n) {
        Data cut(d.begin(), d.begin() + long(n));
        const auto r = quotes::ReadOptionMonths(cut);
        if (n < 2) {
            EXPECT_TRUE(r.months.empty()) << n;
            continue;
        }
        ASSERT_EQ(r.months.size(), 50u) << n;
        EXPECT_EQ(r.months.front(), 0) << n;
    }
    option_bytes::Put16(d, 0, uint32_t(-2));
    EXPECT_TRUE(quotes::ReadOptionMonths(d).months.empty());
}

Data Contracts() {
    Data d(2 + 52 * 2, 0);
    option_bytes::Put16(d, 0, 2);
    PutF(d, 2, 2.95f);
    option_bytes::Put16(d, 6, 1);
    PutText(d, 8, "90031000");
    option_bytes::Put16(d, 30, 1);
    PutText(d, 32, "90032000");
    PutF(d, 54, 3.0f);
    option_bytes::Put16(d, 58, 1);
    PutText(d, 60, std::string(22, '9'));  // a code filling its field
    option_bytes::Put16(d, 82, 1);
    return d;
}

TEST(OptionRecordsTest, ContractsAnswerAndCuts) {
    const auto c = quotes::ReadOptionContracts(Contracts());
    ASSERT_EQ(c.rows.size(), 2u);
    EXPECT_EQ(c.rows[0].xqj, "2.9500");
    EXPECT_EQ(c.rows[0].market_left, "1");
    EXPECT_EQ(c.rows[0].code_left, "90031000");
    EXPECT_EQ(c.rows[0].code_right, "90032000");
    EXPECT_EQ(c.rows[1].code_left, std::string(22, '9'));
    EXPECT_EQ(c.rows[1].code_right, "");
    // Cut anywhere: a row for each whole record, none for a cut one.
    const Data full = Contracts();
    for (size_t n = 0; n <= full.size(); ++n) {
        const auto r = quotes::ReadOptionContracts(Data(full.begin(), full.begin() + long(n)));
        const size_t whole = n < 2 ? 0 : (n - 2) / 52;
        ASSERT_EQ(r.rows.size(), whole) << n;
        if (whole >= 1) {
            EXPECT_EQ(r.rows[0].xqj, "2.9500") << n;
            EXPECT_EQ(r.rows[0].code_right, "90032000") << n;
        }
    }
    // The count as sent, the rows as held: a count past the records (or
    // one with no records at all) makes no empty contracts.
    struct Case {
        const char* what;
        Data data;
        int16_t count;
        size_t rows;
    };
    auto counted = [](uint32_t count) {
        Data d = Contracts();
        option_bytes::Put16(d, 0, count);
        return d;
    };
    const Case cases[] = {
        {"largest count, no records", Data{0xFF, 0x7F}, 32767, 0},
        {"count 3, two records", counted(3), 3, 2},
        {"count 1, two records", counted(1), 1, 1},
        {"negative count", counted(uint32_t(-2)), -2, 0},
    };
    for (const Case& c : cases) {
        const auto r = quotes::ReadOptionContracts(c.data);
        EXPECT_EQ(r.count, c.count) << c.what;
        EXPECT_EQ(r.rows.size(), c.rows) << c.what;
    }
}

// One entry with previous close, high, low, last, volume, amount, open
// interest and decimals.
Data Quotes(uint32_t mask = 0x804000BD, float now = 0.1234f) {
    const size_t size = 68 + 4 * size_t(std::popcount(mask));
    Data d(26 + size, 0);
    option_bytes::Put32(d, 0, mask);
    option_bytes::Put16(d, 24, 1);
    option_bytes::Put16(d, 26, 1);
    PutText(d, 28, "90031000");
    PutText(d, 50, "样本ETF购3月2950");
    size_t at = 26 + 68;
    const struct {
        int bit;
        uint32_t value;
    } values[] = {{0, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 123456}, {7, 0}, {22, 4321}, {31, 3}};
    for (int bit = 0; bit < 32; ++bit) {
        if ((mask >> bit & 1) == 0) continue;
        for (const auto& v : values)
            if (v.bit == bit) option_bytes::Put32(d, at, v.value);
        if (bit == 0) PutF(d, at, 0.1200f);
        if (bit == 2) PutF(d, at, 0.1300f);
        if (bit == 3) PutF(d, at, 0.1100f);
        if (bit == 4) PutF(d, at, now);
        if (bit == 7) PutF(d, at, 150000.0f);
        at += 4;
    }
    return d;
}

TEST(OptionRecordsTest, QuotesAnswerAndCuts) {
    auto q = quotes::ReadOptionQuotes(Quotes());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].market, 1);
    EXPECT_EQ(q[0].code, "90031000");
    EXPECT_EQ(q[0].name, "样本ETF购3月2950");
    const auto& hq = *q[0].hq;
    EXPECT_FLOAT_EQ(hq.closeP, 0.12f);
    EXPECT_FLOAT_EQ(hq.maxP, 0.13f);
    EXPECT_FLOAT_EQ(hq.minP, 0.11f);
    EXPECT_FLOAT_EQ(hq.nowP, 0.1234f);
    EXPECT_FLOAT_EQ(hq.volume, 123456.0f);
    EXPECT_FLOAT_EQ(hq.amount, 150000.0f);
    EXPECT_EQ(hq.volInstock, 4321);
    EXPECT_EQ(hq.xsflag, 3);
    // Without bit 31: 4 decimals. No trade yet: the previous close.
    EXPECT_EQ(quotes::ReadOptionQuotes(Quotes(0x004000BD))[0].hq->xsflag, 4);
    EXPECT_FLOAT_EQ(quotes::ReadOptionQuotes(Quotes(0x804000BD, 0))[0].hq->nowP, 0.12f);
    // A bit the board does not know still takes its 4 bytes.
    const auto extra = quotes::ReadOptionQuotes(Quotes(0x804000BF));
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_FLOAT_EQ(extra[0].hq->nowP, 0.1234f);
    EXPECT_EQ(extra[0].hq->xsflag, 3);
    // Cut: an entry is read only whole.
    const Data full = Quotes();
    for (size_t n = 0; n < full.size(); ++n)
        EXPECT_TRUE(quotes::ReadOptionQuotes(Data(full.begin(), full.begin() + long(n))).empty())
            << n;
}

charts::EZavSinHqInfo Snapshot(float close, float now, float volume = 0, float amount = 0,
                               int decimals = 4) {
    charts::EZavSinHqInfo hq;
    hq.closeP = close;
    hq.nowP = now;
    hq.volume = volume;
    hq.amount = amount;
    hq.volInstock = 321;
    hq.xsflag = decimals;
    return hq;
}

TEST(OptionRecordsTest, ColumnTexts) {
    // Call at strike 3.0, underlying 3.1: leverage, premium, moneyness,
    // interest, volume, amount, percent, change, price.
    auto call =
        quotes::OptionColumnTexts(Snapshot(0.1f, 0.12f, 100000, 100000000), 3.0f, 3.1f, true);
    EXPECT_EQ(call, (std::array<std::string, 9>{"25.83%", "0.65%", "3.33%", "321", "10.0万",
                                                "10000.0万", "+20.00%", "+0.0200", "0.1200"}));
    auto put = quotes::OptionColumnTexts(Snapshot(0.1f, 0.12f, 99999, 0, 3), 3.0f, 3.1f, false);
    EXPECT_EQ(put, (std::array<std::string, 9>{"0.120", "+0.020", "+20.00%", "0.00", "99999", "321",
                                               "-3.33%", "7.10%", "25.83%"}));
    // No underlying price yet; a flat contract; no previous close.
    auto flat = quotes::OptionColumnTexts(Snapshot(0.1f, 0.1f, 0, 250000000), 3.0f, 0, true);
    EXPECT_EQ(flat[0], "0.00%");
    EXPECT_EQ(flat[1], "-");
    EXPECT_EQ(flat[2], "-100.00%");
    EXPECT_EQ(flat[5], "2.5亿");
    EXPECT_EQ(flat[6], "0.00%");
    EXPECT_EQ(flat[7], "0.0000");
    EXPECT_EQ(quotes::OptionColumnTexts(Snapshot(0.1f, 0.1f), 3.0f, 0, false)[6], "100.00%");
    EXPECT_EQ(quotes::OptionColumnTexts(Snapshot(0, 0.1f), 3.0f, 3.0f, true)[6], "+0.00%");
    // No strike, no price: "-"; decimals kept within 0 to 6.
    auto none = quotes::OptionColumnTexts(Snapshot(0, 0, 0, 0, 12), 0, 3.0f, true);
    EXPECT_EQ(none[0], "-");
    EXPECT_EQ(none[2], "-");
    EXPECT_EQ(none[8], "0.000000");
    EXPECT_EQ(quotes::OptionColumnTexts(Snapshot(0, 1.5f, 0, 0, -3), 1, 1, true)[8], "2");

    const struct {
        float close, now;
        size_t row;
        int flag;
    } flags[] = {{1, 2, 0, 5}, {2, 1, 0, 6}, {1, 1, 0, 4},
                 {1, 2, 1, 8}, {2, 1, 3, 9}, {1, 1, 5, 7}};
    for (const auto& f : flags)
        EXPECT_EQ(quotes::OptionRowFlag(Snapshot(f.close, f.now), f.row), f.flag);
}

}  // namespace option_records_test
