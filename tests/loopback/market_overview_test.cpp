// The market overview's answers through a raw client: the two connect
// quotas as a quote field beside the model's own securities, falling
// through the trading day, and the leading sectors ranked by their change.
#include <gtest/gtest.h>

#include <cstring>

#include "clock.h"
#include "loopback/market_model.h"
#include "loopback/market_service.h"
#include "market_time.h"
#include "service_fixture.h"

using namespace rawclient;

namespace overview_answers {

class MarketOverviewTest : public LoopbackServiceTest {
protected:
    void SetUp() override {
        loopback::MarketConfig market;
        market.seed = 91;
        StartWith(market_, market, folder_.Path());
    }

    // A combined quote request of the securities under the mask.
    static Bytes Quotes(uint32_t mask, const std::vector<std::pair<uint16_t, std::string>>& secs) {
        Bytes r(24 + 24 * secs.size(), 0);
        r[0] = 4651 & 0xFF;
        r[1] = 4651 >> 8;
        std::memcpy(r.data() + 2, &mask, 4);
        r[22] = static_cast<uint8_t>(secs.size());
        for (size_t i = 0; i < secs.size(); ++i) {
            r[24 + 24 * i] = static_cast<uint8_t>(secs[i].first);
            std::memcpy(r.data() + 26 + 24 * i, secs[i].second.data(), secs[i].second.size());
        }
        return r;
    }
    static std::string Code(const Bytes& b, size_t at) {
        const char* p = reinterpret_cast<const char*>(b.data() + at);
        return std::string(p, strnlen(p, 22));
    }

    clib::ManualClock clock_{markettime::ExchangeWall(10, 0)};
    clib::ScopedClock scoped_{&clock_};
    std::unique_ptr<loopback::MarketService> market_;
};

TEST_F(MarketOverviewTest, QuotasAnswerBesideTheModelsSecuritiesAndFallThroughTheDay) {
    // The quota field alone: 72-byte entries, the model's stock first.
    auto a = Redirect(4651, Quotes(0x00800000, {{71, "SHGGT"}, {1, "600001"}, {27, "HSI"}}));
    ASSERT_TRUE(a.has_value());
    ASSERT_EQ(Get16(&(*a)[24]), 3);
    ASSERT_EQ(a->size(), 26u + 3 * 72);
    EXPECT_EQ(Code(*a, 26 + 2), "600001");
    EXPECT_EQ(Code(*a, 26 + 72 + 2), "SHGGT");
    EXPECT_EQ(Code(*a, 26 + 144 + 2), "HSI");
    const float south = markettime::F32(*a, 26 + 72 + 68),
                north = markettime::F32(*a, 26 + 144 + 68);
    EXPECT_GT(south, 0.6f * 42e9f);
    EXPECT_LT(south, 42e9f);
    EXPECT_GT(north, south);
    // Later in the day less is left; before the open the whole quota.
    clock_.SetWall(markettime::ExchangeWall(11, 0));
    a = Redirect(4651, Quotes(0x00800000, {{71, "SHGGT"}}));
    ASSERT_TRUE(a.has_value());
    ASSERT_EQ(Get16(&(*a)[24]), 1);
    EXPECT_LT(markettime::F32(*a, 26 + 68), south);
    clock_.SetWall(markettime::ExchangeWall(9, 0));
    a = Redirect(4651, Quotes(0x00800000, {{71, "SHGGT"}}));
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(markettime::F32(*a, 26 + 68), 42e9f);
    // The quota securities under a wider mask: the quota in its place.
    a = Redirect(4651, Quotes(0x80800011, {{27, "HSI"}}));
    ASSERT_TRUE(a.has_value());
    ASSERT_EQ(a->size(), 26u + 68 + 16);
    EXPECT_GT(markettime::F32(*a, 26 + 68 + 8), 0.6f * 52e9f);
}

TEST_F(MarketOverviewTest, LeadingSectorsComeByTheirChange) {
    Bytes r(20, 0);
    r[0] = 4657 & 0xFF;
    r[1] = 4657 >> 8;
    r[2] = 6;
    r[4] = 2;
    auto a = Redirect(4657, r);
    ASSERT_TRUE(a.has_value());
    ASSERT_EQ(Get16(a->data()), 6);
    ASSERT_EQ(a->size(), 2u + 6 * 160);
    for (size_t i = 0; i + 1 < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(markettime::F32(*a, 2 + 160 * i + 72),
                  markettime::F32(*a, 2 + 160 * (i + 1) + 72));
        EXPECT_EQ(Code(*a, 2 + 160 * i + 2).substr(0, 4), "BK09");
    }
    // The other sector types are answered as before.
    r[4] = 3;
    a = Redirect(4657, r);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(Code(*a, 4), "BK1301");
}

}  // namespace overview_answers
