// The market model's history: day bars on the trading days of the tools'
// calendar only (no weekends, no closing days), weeks and months of those
// days, closes that walk at random with a drift and a volatility that
// changes, the same walk whatever order a model is asked in, and a day
// without trading that shows the last trading day, closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "loopback/market_model.h"
#include "market_time.h"
#include "trading_days.h"

namespace {

using markettime::ExchangeWall;

std::vector<double> Returns(const std::vector<loopback::Bar>& bars) {
    std::vector<double> out;
    for (size_t i = 1; i < bars.size(); ++i)
        out.push_back(std::log(double(bars[i].close) / double(bars[i - 1].close)));
    return out;
}

double Deviation(const std::vector<double>& r, size_t from, size_t n) {
    double mean = 0, square = 0;
    for (size_t i = from; i < from + n; ++i) mean += r[i];
    mean /= double(n);
    for (size_t i = from; i < from + n; ++i) square += (r[i] - mean) * (r[i] - mean);
    return std::sqrt(square / double(n));
}

TEST(MarketHistoryTest, DayBarsFallOnTradingDaysOnly) {
    const loopback::MarketModel m(2029);
    // Late in 2026: the National Day week and weekends lie among the bars.
    const int64_t wall = ExchangeWall(16, 0, 0, 10) + int64_t(240) * 86400000;
    for (uint16_t market : {1, 31}) {
        const bool hongKong = market == 31;
        const loopback::Security* s = nullptr;
        for (const auto& one : m.securities())
            if (one.market == market && !one.index && s == nullptr) s = &one;
        ASSERT_NE(s, nullptr);
        SCOPED_TRACE(s->code);
        const auto bars = m.BarsAt(*s, wall, 4, 0, 300);
        ASSERT_EQ(bars.size(), 300u);
        for (size_t i = 0; i < bars.size(); ++i) {
            EXPECT_TRUE(tools::IsTradingDay(hongKong, bars[i].date)) << bars[i].date;
            if (i > 0) {
                EXPECT_EQ(bars[i].date, tools::TradingDaysFrom(hongKong, bars[i - 1].date, 1))
                    << "no trading day is left out";
            }
        }
        // Weeks end on the last trading day of their calendar week, months
        // on the last of their month, one bar each.
        const auto weeks = m.BarsAt(*s, wall, 5, 1, 30);
        ASSERT_EQ(weeks.size(), 30u);
        for (size_t i = 0; i < weeks.size(); ++i) {
            const uint32_t next = tools::TradingDaysFrom(hongKong, weeks[i].date, 1);
            EXPECT_GT(tools::DayNumber(next) - tools::DayNumber(weeks[i].date), 0);
            EXPECT_NE((tools::DayNumber(next) + 3) / 7, (tools::DayNumber(weeks[i].date) + 3) / 7)
                << weeks[i].date;
            if (i > 0) {
                EXPECT_LT(weeks[i - 1].date, weeks[i].date);
            }
        }
        const auto months = m.BarsAt(*s, wall, 6, 1, 12);
        ASSERT_EQ(months.size(), 12u);
        for (size_t i = 1; i < months.size(); ++i)
            EXPECT_NE(months[i].date / 100, months[i - 1].date / 100) << months[i].date;
    }
}

// The closes of a year of trading days look like a market's: as many up
// days as down ones, roughly, neither a smooth wave nor a trend that only
// rises (an RSI pinned at 100), and calm and wild stretches.
TEST(MarketHistoryTest, ClosesWalkAtRandomWithChangingVolatility) {
    const loopback::MarketModel m(2029);
    const int64_t wall = ExchangeWall(16, 0);
    for (size_t i = 0; i < m.securities().size(); i += 13) {
        const loopback::Security& s = m.securities()[i];
        SCOPED_TRACE(s.code);
        const auto bars = m.BarsAt(s, wall, 4, 0, 501);
        ASSERT_EQ(bars.size(), 501u);
        const std::vector<double> r = Returns(bars);
        size_t up = 0, turns = 0;
        for (size_t k = 0; k < r.size(); ++k) {
            up += r[k] > 0;
            if (k > 0 && (r[k] > 0) != (r[k - 1] > 0)) ++turns;
        }
        EXPECT_GT(up, 150u);
        EXPECT_LT(up, 350u);
        EXPECT_GT(turns, 150u) << "a smooth wave turns a few times a year";
        // A 14-day RSI never stays at 100: some fall lies in every window
        // of the last hundred days.
        for (size_t end = r.size() - 100; end < r.size(); ++end) {
            double gain = 0, loss = 0;
            for (size_t k = end - 13; k <= end; ++k) (r[k] > 0 ? gain : loss) += std::fabs(r[k]);
            ASSERT_GT(loss, 0) << "RSI at 100 on day " << end;
            ASSERT_GT(gain, 0) << "RSI at 0 on day " << end;
        }
        // The volatility of 50-day stretches changes.
        double calm = 1, wild = 0;
        for (size_t from = 0; from + 50 <= r.size(); from += 50) {
            calm = std::min(calm, Deviation(r, from, 50));
            wild = std::max(wild, Deviation(r, from, 50));
        }
        EXPECT_GT(wild, 1.3 * calm);
        for (double one : r) EXPECT_LE(std::fabs(one), 0.095);
    }
}

TEST(MarketHistoryTest, TheWalkIsTheSameWhateverIsAskedFirst) {
    const loopback::MarketModel a(99), b(99);
    const loopback::Security& s = a.securities()[40];
    const int64_t today = ExchangeWall(14, 0);
    const int64_t earlier = today - int64_t(400) * 86400000;
    // Model b first works out an older stretch, then today's.
    const auto old = b.BarsAt(b.securities()[40], earlier, 4, 0, 30);
    const auto fromA = a.BarsAt(s, today, 4, 0, 600);
    const auto fromB = b.BarsAt(b.securities()[40], today, 4, 0, 600);
    ASSERT_EQ(fromA.size(), fromB.size());
    for (size_t i = 0; i < fromA.size(); ++i)
        ASSERT_EQ(std::memcmp(&fromA[i], &fromB[i], sizeof(loopback::Bar)), 0) << i;
    const auto oldA = a.BarsAt(s, earlier, 4, 0, 30);
    ASSERT_EQ(oldA.size(), old.size());
    for (size_t i = 0; i < old.size(); ++i) EXPECT_EQ(oldA[i].close, old[i].close) << i;
    // The quote's previous close is the close of the trading day before.
    EXPECT_EQ(a.QuoteAt(s, today).close, fromA[fromA.size() - 2].close);
}

TEST(MarketHistoryTest, AWeekendShowsFridayClosed) {
    const loopback::MarketModel m(2029);
    const loopback::Security& s = *m.Find(1, "600001");
    // 2026-03-13 is a Friday, the 14th and 15th the weekend.
    const auto friday = m.QuoteAt(s, ExchangeWall(17, 0, 0, 13));
    for (int day : {14, 15}) {
        SCOPED_TRACE(day);
        const auto q = m.QuoteAt(s, ExchangeWall(11, 0, 0, day));
        EXPECT_EQ(q.date, 20260313u);
        EXPECT_EQ(q.now, friday.now);
        EXPECT_EQ(q.close, friday.close);
        EXPECT_EQ(q.volume, friday.volume);
        EXPECT_EQ(m.MinutesAt(s, ExchangeWall(11, 0, 0, day)).size(), 240u);
        const auto bars = m.BarsAt(s, ExchangeWall(11, 0, 0, day), 4, 0, 2);
        ASSERT_EQ(bars.size(), 2u);
        EXPECT_EQ(bars.back().date, 20260313u);
        EXPECT_EQ(bars.front().date, 20260312u);
    }
    // Monday's previous close is Friday's close.
    EXPECT_EQ(m.QuoteAt(s, ExchangeWall(10, 0, 0, 16)).close, friday.now);
}

}  // namespace
