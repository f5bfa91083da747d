// Hong Kong quotes per connection: delayed by fifteen minutes until the
// connection logs into real-time Hong Kong quotes, real-time after; the
// other markets and the other connections are untouched by that login.
#include <gtest/gtest.h>

#include <cstring>

#include "clock.h"
#include "loopback/market_model.h"
#include "loopback/market_service.h"
#include "market_time.h"
#include "service_fixture.h"

using namespace rawclient;

namespace {

class HongKongQuoteDelay : public LoopbackServiceTest {
protected:
    void SetUp() override {
        loopback::MarketConfig market;
        market.seed = 1234;
        StartWith(market_, market, folder_.Path());
        if (HasFatalFailure()) return;
        server_->accounts().Add("30001", "right-pw");
    }

    // The quote block (date, time, price now) of a 4650 record for the
    // security, read on the socket; the time is 0 when no answer came.
    struct QuoteSeen {
        uint32_t time = 0;
        float now = 0;
    };
    QuoteSeen Quote(Socket& s, uint16_t market, const std::string& code) {
        Bytes record(42, 0);
        record[0] = 4650 & 0xFF;
        record[1] = 4650 >> 8;
        record[2] = static_cast<uint8_t>(market);
        std::memcpy(record.data() + 4, code.data(), code.size());
        record[26] = 1;  // the quote block only
        Bytes option;
        Put16(option, 4650);
        option.push_back(0);
        EXPECT_TRUE(s.Send(Encode(p_.Request(9908, next_++, record, 0, false, option))));
        auto answer = ReadPacket(s);
        if (!answer || answer->function != 9908) return {};
        const std::optional<Bytes> plain = p_.Plain(*answer);
        if (!plain || plain->size() < 96 + 120) return {};
        const Bytes& body = *plain;
        QuoteSeen seen;
        std::memcpy(&seen.time, body.data() + 100, 4);
        seen.now = markettime::F32(body, 96 + 28);
        return seen;
    }
    clib::ManualClock clock_{markettime::ExchangeWall(10, 15, 30)};
    clib::ScopedClock scoped_{&clock_};
    std::unique_ptr<loopback::MarketService> market_;
};

TEST_F(HongKongQuoteDelay, RealTimeOnlyOnTheConnectionThatLoggedIn) {
    const loopback::MarketModel& model = market_->model();
    const loopback::Security* hk = model.Find(loopback::kMarketHongKong, "00005");
    ASSERT_NE(hk, nullptr);
    const int64_t now = clock_.WallMillis();
    const float live = model.QuoteAt(*hk, now).now;
    const float delayed = model.QuoteAt(*hk, now - loopback::kHongKongDelayMillis).now;
    ASSERT_NE(live, delayed) << "the fixture's time must move the price in fifteen minutes";

    Socket other(server_->port());
    struct Step {
        const char* name;
        uint16_t market;
        const char* code;
        uint32_t time;
        float price;
    };
    auto check = [&](Socket& s, const Step& step) {
        SCOPED_TRACE(step.name);
        const QuoteSeen seen = Quote(s, step.market, step.code);
        EXPECT_EQ(seen.time, step.time);
        if (step.price != 0) {
            EXPECT_EQ(seen.now, step.price);
        }
    };
    // Before any login Hong Kong is fifteen minutes old on every connection;
    // an A share is not.
    check(*socket_, {"hk before", loopback::kMarketHongKong, "00005", 100030, delayed});
    check(other, {"hk other before", loopback::kMarketHongKong, "00005", 100030, delayed});
    check(*socket_, {"a share", loopback::kMarketShanghai, "600007", 101530, 0});

    // A refused login grants nothing.
    EXPECT_EQ(HongKongQuoteLogin(*socket_, "30001", "wrong"), -1);
    check(*socket_, {"hk after refusal", loopback::kMarketHongKong, "00005", 100030, delayed});

    ASSERT_EQ(HongKongQuoteLogin(*socket_, "30001", "right-pw"), 0);
    check(*socket_, {"hk real-time", loopback::kMarketHongKong, "00005", 101530, live});
    check(other, {"hk other still delayed", loopback::kMarketHongKong, "00005", 100030, delayed});
    check(*socket_, {"a share after", loopback::kMarketShanghai, "600007", 101530, 0});

    // A new connection starts delayed again, whatever an earlier one had.
    Socket fresh(server_->port());
    check(fresh, {"hk new connection", loopback::kMarketHongKong, "00005", 100030, delayed});
}

}  // namespace
