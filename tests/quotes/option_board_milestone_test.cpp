// The option board end to end: its requests go through the real bridge,
// application core, session manager and engine to the loopback server's
// market service; the board of an invented index fund fills with the
// server's months, strikes and option quotes, and a refresh later in the
// session shows prices moved with the fund, whose own price the board
// takes before each quotes request.
#include <gtest/gtest.h>

#include "../shell_screens/screen_fixture.h"
#include "loopback/market_options.h"
#include "market_client_rig.h"
#include "milestone_locator.h"
#include "option_board.h"
#include "option_underlying_price.h"

namespace option_board_milestone_test {

using milestone::BridgeLocator;
using milestone::ExchangeWall;

class OptionBoardMilestone : public ScreenTest {};

TEST_F(OptionBoardMilestone, BoardFillsAndARefreshMovesWithTheUnderlying) {
    auto market =
        marketrig::ConnectMarketAt(m_driver.clock(), ExchangeWall(10, 15, 30), m_root.Path());
    ASSERT_TRUE(market);
    marketrig::Client& client = *market->client;
    BridgeLocator locator(m_core, m_settings, *client.bridge);
    const loopback::MarketModel& model = market->server.market->model();

    // The board takes the fund's price as the option screen gives it.
    auto board = std::make_shared<quotes::ZavQqView>(ui::Rect{0, 0, 375, 600}, locator, "510901", 1,
                                                     -1, quotes::UnderlyingPriceSource(locator));
    auto complete = [&] {
        for (const auto& r : board->m_hyarr)
            if (!r.hq_left || !r.hq_right) return false;
        return !board->m_hyarr.empty();
    };
    // As the screen's timer does, a board that is not waiting asks again.
    auto filled = [&] {
        if (complete()) return true;
        if (!board->m_brefflag) board->GetQqHy();
        return false;
    };
    ASSERT_TRUE(marketrig::Client::RunUntil(filled));
    const auto months = loopback::OptionMonthsAt(ExchangeWall(10, 15, 30));
    EXPECT_EQ(board->m_ndate, months.front());
    const auto chain = loopback::OptionChain(model, 0, months.front(), ExchangeWall(10, 15, 30));
    ASSERT_EQ(board->m_hyarr.size(), chain.size() / 2);
    std::vector<float> before;
    for (size_t i = 0; i < board->m_hyarr.size(); ++i) {
        const auto& r = board->m_hyarr[i];
        EXPECT_EQ(r.code_left, chain[2 * i].code);
        EXPECT_EQ(r.code_right, chain[2 * i + 1].code);
        const auto q = loopback::OptionQuoteAt(model, chain[2 * i], ExchangeWall(10, 15, 30));
        EXPECT_FLOAT_EQ(r.hq_left->nowP, q.now);
        EXPECT_EQ(r.hq_left->xsflag, 4);
        EXPECT_EQ(r.hq_left->volInstock, int32_t(loopback::OptionOpenInterest(chain[2 * i])));
        before.push_back(r.hq_left->nowP);
    }
    const auto fund = loopback::FundSecurity(model, 1, "510901");
    ASSERT_TRUE(fund);
    const auto fundQuote = loopback::FundQuoteAt(model, *fund, ExchangeWall(10, 15, 30));
    ASSERT_TRUE(fundQuote);
    EXPECT_FLOAT_EQ(board->m_fbdzqprice, fundQuote->now);

    // Later in the session the fund has moved: so have the options. (The
    // loop above may have asked the price more than once; a refresh that
    // follows such a surplus answer skips the price, the next one asks it.)
    const int64_t later = ExchangeWall(11, 5, 0);
    m_driver.clock().SetWall(later);
    const float laterPrice = loopback::FundQuoteAt(model, *fund, later)->now;
    ASSERT_FALSE(board->m_brefflag);
    for (auto& r : board->m_hyarr) r.hq_left.reset();
    auto refreshed = [&] {
        if (complete() && board->m_fbdzqprice == laterPrice) return true;
        if (!board->m_brefflag) board->GetQqHy();
        return false;
    };
    ASSERT_TRUE(marketrig::Client::RunUntil(refreshed));
    int moved = 0;
    for (size_t i = 0; i < board->m_hyarr.size(); ++i) {
        const auto q = loopback::OptionQuoteAt(model, chain[2 * i], later);
        EXPECT_FLOAT_EQ(board->m_hyarr[i].hq_left->nowP, q.now);
        moved += board->m_hyarr[i].hq_left->nowP != before[i];
    }
    EXPECT_GT(moved, 0);
    EXPECT_NE(laterPrice, fundQuote->now);
    board.reset();
    client.Close();
}

}  // namespace option_board_milestone_test
