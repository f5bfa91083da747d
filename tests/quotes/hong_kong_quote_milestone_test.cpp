// Real-time Hong Kong quotes end to end: the client's second quote session
// (type 1, cluster "200") logs into real-time Hong Kong quotes with
// "ACL.checkuser" of the account category 290 through the bridge, and the
// quote of a Hong Kong security it then asks turns from the delayed feed's
// (fifteen minutes old) to the real-time one, while the first quote session,
// which did not log in, keeps the delayed one.
#include <gtest/gtest.h>

#include <cstring>

#include "bridge_rig.h"
#include "clock/clock.h"
#include "loopback/ix_text_codec.h"
#include "loopback/market_model.h"
#include "market_client_rig.h"
#include "milestone_locator.h"
#include "temp_folder.h"

namespace {

using bridgetest::AnswerTo;
using bridgetest::ConnectionTo;
using bridgetest::Requester;

uint32_t U32(const platform::Data& d, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, d.data() + at, 4);
    return v;
}

TEST(HongKongQuoteMilestone, TheSecondQuoteSessionTurnsRealTimeByItsLogin) {
    TempFolder dir;
    clib::ManualClock clock(0);
    clib::ScopedClock scoped(&clock);
    auto market =
        marketrig::ConnectMarketAt(clock, milestone::ExchangeWall(10, 15, 30), dir.Path() + "/client");
    ASSERT_NE(market, nullptr);
    market->server.server->accounts().Add("hk0001", "hk-pass");
    marketrig::Client& client = *market->client;

    auto second = std::make_shared<Requester>();
    ASSERT_TRUE(client.bridge->ConnectSession(1, ConnectionTo(second), "200"));
    ASSERT_TRUE(marketrig::Client::RunUntil([&] { return !second->connections.empty(); }));
    ASSERT_TRUE(second->connections[0].IsNull()) << second->connections[0].Description();

    // The quote time (hhmmss) of 00005 as a session answers it.
    auto screen = std::make_shared<Requester>();
    auto quoteTime = [&](int sessionType, uint32_t target) -> uint32_t {
        const size_t before = screen->answers.size();
        if (client.bridge->CallRedirectJob(4650, target, 0, marketrig::QuoteRequest(31, "00005"),
                                           sessionType, AnswerTo(screen)) == 0)
            return 0;
        if (!marketrig::Client::RunUntil([&] { return screen->answers.size() > before; })) return 0;
        const platform::Value& a = screen->answers.back();
        EXPECT_EQ(0, a["ERR_CODE"].IntValue()) << a.Description();
        const platform::Data bytes = a["KEY_DATA"].Bytes();
        return bytes.size() >= 104 ? U32(bytes, 100) : 0;
    };
    EXPECT_EQ(quoteTime(0, 1), 100030u) << "delayed on the first session";
    EXPECT_EQ(quoteTime(1, 3), 100030u) << "delayed on the second before its login";

    // The login the Hong Kong quote login screen sends, password protected.
    namespace ix = loopback::ixtext;
    const std::string login =
        "IX,SPEC=2834,STRUCT=ACL.checkuser\r\n1,InputZH|2,PWD|3,InputZHLB|4,YWLX|5,SSOMode|\r\n"
        "hk0001|" +
        ix::Escape(ix::Protect("hk-pass", "IX-placeholder!")) + "|290|0|2|\r\n";
    auto answer = std::make_shared<Requester>();
    ASSERT_NE(0, client.bridge->CallKwL("ACL.checkuser", login, 1, AnswerTo(answer)));
    ASSERT_TRUE(marketrig::Client::RunUntil([&] { return !answer->answers.empty(); }));
    const std::string text = answer->answers[0]["KEY_DATA"].String();
    EXPECT_NE(text.find("RightEx"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n0|"), std::string::npos) << "return number 0: " << text;

    EXPECT_EQ(quoteTime(1, 3), 101530u) << "real-time on the session that logged in";
    EXPECT_EQ(quoteTime(0, 1), 100030u) << "still delayed on the first session";
}

}  // namespace
