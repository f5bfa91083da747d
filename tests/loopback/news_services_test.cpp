// The news and announcements through a raw client: the columns' articles
// dated on the market's calendar, the news and the announcements of a
// self-selected list, and the requests that name nothing the market has.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "clock.h"
#include "iconv_text.h"
#include "loopback/market_model.h"
#include "loopback/market_service.h"
#include "market_time.h"
#include "service_fixture.h"

using namespace rawclient;

namespace {

using markettime::ExchangeWall;

// Every value of a member in a JSON text, in order.
std::vector<std::string> Values(const std::string& json, const std::string& key) {
    std::vector<std::string> out;
    const std::string needle = "\"" + key + "\":\"";
    for (size_t at = json.find(needle); at != std::string::npos;
         at = json.find(needle, at + 1)) {
        const size_t from = at + needle.size();
        out.push_back(json.substr(from, json.find('"', from) - from));
    }
    return out;
}

class NewsServicesTest : public LoopbackServiceTest {
protected:
    void SetUp() override {
        loopback::MarketConfig market;
        market.seed = 3;
        StartWith(market_, market, folder_.Path());
    }
    std::string Call(const std::string& name, const std::string& body) {
        auto packet = CallNamed(*socket_, name, body);
        return packet ? testsupport::Converted("UTF-8", "GB18030", Text(packet->body))
                      : std::string();
    }

    // Tuesday 2026-03-10, 10:15:30 on the exchange's clock.
    clib::ManualClock clock_{ExchangeWall(10, 15, 30)};
    clib::ScopedClock scoped_{&clock_};
    std::unique_ptr<loopback::MarketService> market_;
};

// Articles are dated on the market's trading days, the newest at or before
// now, newest first, whatever the seed.
TEST_F(NewsServicesTest, ColumnArticlesAreDatedOnTheMarketsCalendar) {
    for (const char* column : {"yw", "gs", "sc", "yb"}) {
        SCOPED_TRACE(column);
        std::vector<std::string> times;
        for (int page = 1; page <= 3; ++page) {
            const std::string answer = Call(
                "ZX:NewsList",
                std::string("{\"column\":\"") + column + "\",\"page\":" + std::to_string(page) +
                    "}");
            for (const std::string& t : Values(answer, "time")) times.push_back(t);
        }
        ASSERT_EQ(times.size(), 30u);
        // Before now on the 10th: the 08:45 slot is the newest.
        EXPECT_EQ(times.front().substr(0, 10), "2026-03-10");
        EXPECT_LE(times.front().substr(11), "10:15");
        std::set<std::string> days;
        for (size_t i = 0; i < times.size(); ++i) {
            if (i > 0) {
                EXPECT_LT(times[i], times[i - 1]);
            }
            days.insert(times[i].substr(0, 10));
        }
        // Trading days only: the weekend of the 7th and 8th is passed over.
        EXPECT_EQ(days.count("2026-03-08"), 0u);
        EXPECT_EQ(days.count("2026-03-07"), 0u);
        EXPECT_EQ(days.count("2026-03-06"), 1u);
        // An article reads with the time its list gave.
        const std::string article = Call("ZX:NewsArticle", std::string("{\"id\":\"") + column + "-1\"}");
        EXPECT_EQ(Values(article, "time"), std::vector<std::string>{times.front()});
    }
}

TEST_F(NewsServicesTest, SelfSelectedStocksHaveTheirNewsAndAnnouncements) {
    const std::string codes = "1:600050,0:000001,31:00003";
    const std::string news =
        Call("ZX:NewsList", "{\"column\":\"zxg\",\"codes\":\"" + codes + "\",\"page\":1}");
    const auto ids = Values(news, "id");
    ASSERT_EQ(ids.size(), 10u);
    // The list's securities in turn.
    const auto listed = Values(news, "code");
    EXPECT_EQ(listed[0], "600050");
    EXPECT_EQ(listed[1], "000001");
    EXPECT_EQ(listed[2], "00003");
    EXPECT_EQ(listed[3], "600050");
    // Each reads by its id alone.
    const std::string article = Call("ZX:NewsArticle", "{\"id\":\"" + ids[4] + "\"}");
    EXPECT_EQ(Values(article, "code"), std::vector<std::string>{"000001"});
    EXPECT_EQ(Values(article, "time"), std::vector<std::string>{Values(news, "time")[4]});

    // The announcements: each security's, as its stock page lists them,
    // newest first.
    const std::string notices = Call("ZX:NoticeList", "{\"codes\":\"" + codes + "\"}");
    const auto dates = Values(notices, "date");
    const auto titles = Values(notices, "title");
    ASSERT_EQ(dates.size(), 30u);
    ASSERT_EQ(titles.size(), 30u);
    EXPECT_EQ(dates.front(), "20260310");
    for (size_t i = 1; i < dates.size(); ++i) EXPECT_LE(dates[i], dates[i - 1]);
    // Within a day in the list's order: one each today (02:00), three each
    // the day before.
    EXPECT_EQ(titles[0], "样本公告 600050 1");
    EXPECT_EQ(titles[1], "样本公告 000001 1");
    EXPECT_EQ(titles[2], "样本公告 00003 1");
    EXPECT_EQ(titles[3], "样本公告 600050 2");
    EXPECT_EQ(titles[6], "样本公告 000001 2");
    EXPECT_EQ(dates[3], "20260309");
}

TEST_F(NewsServicesTest, RequestsNamingNothingKnownGetNothing) {
    // An empty list, unknown codes and indexes: no news, no announcements.
    for (const char* codes : {"", "1:999998", "1:999999", "x:600050", "1600050", ":600050"}) {
        SCOPED_TRACE(codes);
        const std::string news = Call(
            "ZX:NewsList", std::string("{\"column\":\"zxg\",\"codes\":\"") + codes + "\"}");
        EXPECT_NE(news.find("\"Items\":[]"), std::string::npos) << news;
        const std::string notices =
            Call("ZX:NoticeList", std::string("{\"codes\":\"") + codes + "\"}");
        EXPECT_EQ(notices, "{\"Items\":[]}");
    }
    // Ids that name no article are refused; one that does reads.
    EXPECT_NE(Call("ZX:NewsArticle", "{\"id\":\"zxg-1-1-600050\"}").find("600050"),
              std::string::npos);
    for (const char* id : {"zxg-1-1-999998", "zxg-1-1", "zxg-31-1-600050", "zxg-0-1-600050",
                           "zz-1", "yw-31", "zxg-1-1600050"}) {
        const rawclient::Bytes option = Of(std::string("ZX:NewsArticle") + '\0');
        ASSERT_TRUE(socket_->Send(Encode(p_.Request(
            9803, next_++, Of(std::string("{\"id\":\"") + id + "\"}"), 0, false, option))));
        auto answer = ReadPacket(*socket_);
        ASSERT_TRUE(answer.has_value()) << id;
        EXPECT_NE(answer->function, 9803) << id;
    }
}

}  // namespace
