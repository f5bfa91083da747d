// The loopback market's options: the listed months, the chain of a fund's
// month, option prices against the fund's path (intrinsic value plus a time
// value that falls to expiry), and the three records read at the offsets
// of their layouts.
#include <gtest/gtest.h>

#include <cstring>

#include "loopback/market_model.h"
#include "loopback/market_options.h"
#include "market_time.h"

namespace market_options_test {

using loopback::Bytes;
using markettime::F32;
using markettime::ExchangeWall;

Bytes FundRequest(uint16_t job, uint16_t market, const std::string& code, size_t size,
                  int32_t month = 0) {
    Bytes r(size, 0);
    r[0] = uint8_t(job);
    r[1] = uint8_t(job >> 8);
    r[2] = uint8_t(market);
    std::memcpy(r.data() + 4, code.data(), code.size());
    if (size >= 32) {
        std::memcpy(r.data() + 26, &month, 4);
        r[30] = 100;
    }
    return r;
}

uint16_t U16(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t U32(const Bytes& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
std::string TextAt(const Bytes& b, size_t at, size_t field) {
    const char* p = reinterpret_cast<const char*>(b.data() + at);
    return std::string(p, strnlen(p, field));
}

TEST(MarketOptionsTest, MonthsRollAfterExpiryAndEndInQuarterMonths) {
    const struct {
        int day;
        std::vector<int32_t> months;
    } cases[] = {{10, {202603, 202604, 202606, 202609}}, {26, {202604, 202605, 202606, 202609}}};
    for (const auto& c : cases)
        EXPECT_EQ(loopback::OptionMonthsAt(ExchangeWall(10, 0, 0, c.day)), c.months) << c.day;
}

TEST(MarketOptionsTest, ChainPricesFollowTheFundAndLoseTimeValue) {
    loopback::MarketModel model(7);
    const int64_t wall = ExchangeWall(10, 30);
    const auto chain = loopback::OptionChain(model, 0, 202603, wall);
    ASSERT_EQ(chain.size(), 18u);
    EXPECT_TRUE(loopback::OptionChain(model, 0, 202512, wall).empty());
    const auto fund = loopback::FundSecurity(model, 1, "510901");
    ASSERT_TRUE(fund);
    const auto index = model.QuoteAt(*model.Find(1, "999999"), wall);
    const auto u = loopback::FundQuoteAt(model, *fund, wall);
    ASSERT_TRUE(u);
    EXPECT_NEAR(u->now, index.now / 1000, 0.0006);
    for (const auto& o : chain) {
        SCOPED_TRACE(o.code);
        const auto found = loopback::FindOption(model, o.market, o.code, wall);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->strike, o.strike);
        const auto q = loopback::OptionQuoteAt(model, o, wall);
        const float intrinsic = std::max(0.0f, o.call ? u->now - o.strike : o.strike - u->now);
        EXPECT_GE(q.now, intrinsic - 0.0001f);
        EXPECT_LE(q.low, q.now);
        EXPECT_GE(q.high, q.now);
        // At expiry only the intrinsic value is left.
        const int64_t expiry = ExchangeWall(15, 0, 0, 25);
        const auto ue = loopback::FundQuoteAt(model, *fund, expiry);
        const float left = std::max(0.0001f, o.call ? ue->now - o.strike : o.strike - ue->now);
        EXPECT_NEAR(loopback::OptionQuoteAt(model, o, expiry).now, left, 0.00015);
    }
    EXPECT_FALSE(loopback::FindOption(model, 1, "99031000", wall));
}

TEST(MarketOptionsTest, RecordsAtTheirOffsets) {
    loopback::MarketModel model(7);
    const int64_t wall = ExchangeWall(10, 30);
    const auto months =
        loopback::OptionMonthAnswer(model, FundRequest(4661, 1, "510901", 26), wall);
    ASSERT_TRUE(months);
    ASSERT_EQ(months->size(), 202u);
    EXPECT_EQ(U16(*months, 0), 4);
    EXPECT_EQ(U32(*months, 2), 202603u);
    EXPECT_EQ(U32(*months, 14), 202609u);
    // An unknown fund lists no months; a short request is refused.
    EXPECT_EQ(U16(*loopback::OptionMonthAnswer(model, FundRequest(4661, 1, "600001", 26), wall), 0),
              0);
    EXPECT_FALSE(loopback::OptionMonthAnswer(model, FundRequest(4661, 1, "510901", 25), wall));

    const auto contracts =
        loopback::OptionContractAnswer(model, FundRequest(4662, 1, "510901", 32, 202603), wall);
    ASSERT_TRUE(contracts);
    ASSERT_EQ(U16(*contracts, 0), 9);
    ASSERT_EQ(contracts->size(), 2u + 52 * 9);
    const auto chain = loopback::OptionChain(model, 0, 202603, wall);
    for (size_t i = 0; i < 9; ++i) {
        const size_t at = 2 + 52 * i;
        EXPECT_EQ(F32(*contracts, at), chain[2 * i].strike);
        EXPECT_EQ(U16(*contracts, at + 4), 1);
        EXPECT_EQ(TextAt(*contracts, at + 6, 22), chain[2 * i].code);
        EXPECT_EQ(TextAt(*contracts, at + 30, 22), chain[2 * i + 1].code);
    }

    // The board's quote request: a share, the fund, an option and an
    // unknown code; the option's row carries its open interest.
    const uint32_t mask = 0x804000BD;
    Bytes q(24 + 24 * 4, 0);
    q[0] = 4651 & 0xFF;
    q[1] = 4651 >> 8;
    std::memcpy(q.data() + 2, &mask, 4);
    q[22] = 4;
    const char* codes[] = {"600001", "510901", chain[0].code.c_str(), "99999990"};
    for (size_t i = 0; i < 4; ++i) {
        q[24 + 24 * i] = 1;
        std::memcpy(q.data() + 26 + 24 * i, codes[i], std::strlen(codes[i]));
    }
    const auto answer = loopback::QuoteWithOptionsAnswer(model, q, wall);
    ASSERT_TRUE(answer);
    EXPECT_EQ(U32(*answer, 0), mask);
    ASSERT_EQ(U16(*answer, 24), 3);
    ASSERT_EQ(answer->size(), 26u + 3 * 100);
    const size_t option = 26 + 200;
    EXPECT_EQ(TextAt(*answer, option + 2, 22), chain[0].code);
    const auto oq = loopback::OptionQuoteAt(model, chain[0], wall);
    EXPECT_EQ(F32(*answer, option + 68), oq.close);
    EXPECT_EQ(F32(*answer, option + 68 + 12), oq.now);
    EXPECT_EQ(U32(*answer, option + 68 + 24), loopback::OptionOpenInterest(chain[0]));
    EXPECT_EQ(U32(*answer, option + 68 + 28), 4u);
    EXPECT_EQ(F32(*answer, 26 + 100 + 68 + 12),
              loopback::FundQuoteAt(model, *loopback::FundSecurity(model, 1, "510901"), wall)->now);
}

}  // namespace market_options_test
