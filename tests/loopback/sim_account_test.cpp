// The simulated brokerage account on a table of quotes and a manual clock:
// freezes, fills at the crossing price, partial fills, cancels, T+1, lots
// and price steps, every refusal, and its text form.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "loopback/sim_margin.h"
#include "sim_quote_fixture.h"

using namespace loopback;
using simfixture::SimWallAt;

namespace {

constexpr int64_t kSimYuan = 1000;

class SimAccountTest : public simfixture::SimQuoteFixture {
protected:
    SimAccountTest() {
        Set("600001", kSimShanghai, 10 * kSimYuan, 10 * kSimYuan, 1000);
        Set("000001", kSimShenzhen, 5 * kSimYuan, 5 * kSimYuan, 1000);
        Set("00700", kSimHongKong, 300 * kSimYuan, 300 * kSimYuan, 1000);
        account_ = SimAccount::Open(
            "alice", {{kSimShanghai, "600001", "样本一", 1000, 0, 9 * kSimYuan * 1000}});
    }

    SimResult<SimOrder> Buy(const std::string& code, int64_t price, int64_t quantity) {
        return account_.Place(Market(), "", code, -1, SimSide::kBuy, price, quantity);
    }
    SimResult<SimOrder> Sell(const std::string& code, int64_t price, int64_t quantity) {
        return account_.Place(Market(), "", code, -1, SimSide::kSell, price, quantity);
    }
    SimOrder OrderOf(const std::string& number) {
        for (const SimOrder& o : account_.Orders(0, 0))
            if (o.number == number) return o;
        return {};
    }

    SimAccount account_;
};

TEST_F(SimAccountTest, OpensWithCashShareholdersAndSellableHoldings) {
    EXPECT_EQ(account_.Funds(Market()).balance, 1000000 * kSimYuan);
    EXPECT_EQ(account_.Funds(Market()).available, 1000000 * kSimYuan);
    ASSERT_EQ(account_.shareholders().size(), 3u);
    EXPECT_EQ(account_.ShareholderOf(kSimShanghai).size(), 10u);
    EXPECT_EQ(account_.ShareholderOf(kSimShanghai)[0], 'A');
    EXPECT_EQ(account_.ShareholderOf(kSimShenzhen).size(), 10u);
    EXPECT_FALSE(account_.ShareholderOf(kSimHongKong).empty());
    EXPECT_EQ(account_.fund_account().size(), 10u);
    EXPECT_EQ(account_.Sellable("600001", kSimShanghai), 1000);
    // Market value at 10.00 of shares that cost 9.00.
    EXPECT_EQ(account_.Funds(Market()).market_value, 10000 * kSimYuan);
    EXPECT_EQ(account_.Funds(Market()).profit, 1000 * kSimYuan);
    EXPECT_EQ(account_.Funds(Market()).total, 1010000 * kSimYuan);
    // The numbers derive from the login: another login, other numbers.
    const SimAccount other = SimAccount::Open("bob", {});
    EXPECT_NE(other.fund_account(), account_.fund_account());
    EXPECT_NE(other.ShareholderOf(kSimShanghai), account_.ShareholderOf(kSimShanghai));
}

TEST_F(SimAccountTest, BuyFreezesCashUntilThePriceCrossesThenFillsAtThatPrice) {
    const SimResult<SimOrder> placed = Buy("600001", 9900, 500);
    ASSERT_TRUE(placed.ok());
    EXPECT_EQ(placed.value->number, "00000001");
    EXPECT_EQ(placed.value->state, SimOrderState::kReported);
    SimFunds f = account_.Funds(Market());
    EXPECT_EQ(f.frozen, 9900 * 500);
    EXPECT_EQ(f.available, 1000000 * kSimYuan - 9900 * 500);
    EXPECT_EQ(f.balance, 1000000 * kSimYuan);

    // 9.95 crosses the limit of 9.90? No: a buy fills at or below its limit.
    Set("600001", kSimShanghai, 9950, 10 * kSimYuan, 1000);
    account_.Update(Market());
    EXPECT_EQ(OrderOf("00000001").filled, 0);

    Set("600001", kSimShanghai, 9850, 10 * kSimYuan, 1000);
    account_.Update(Market());
    const SimOrder filled = OrderOf("00000001");
    EXPECT_EQ(filled.state, SimOrderState::kFilled);
    EXPECT_EQ(filled.filled, 500);
    ASSERT_EQ(account_.Fills(0, 0).size(), 1u);
    EXPECT_EQ(account_.Fills(0, 0)[0].price, 9850);
    f = account_.Funds(Market());
    EXPECT_EQ(f.frozen, 0);
    EXPECT_EQ(f.balance, 1000000 * kSimYuan - 9850 * 500);
    // 1000 old shares and 500 new ones, of which only the old are sellable.
    EXPECT_EQ(account_.Sellable("600001", kSimShanghai), 1000);
}

TEST_F(SimAccountTest, PriceThatCrossedBetweenCallsFillsAtThatTick) {
    ASSERT_TRUE(Buy("600001", 9900, 300).ok());
    ASSERT_TRUE(Sell("600001", 10100, 200).ok());
    // Between two calls the price dipped to 9.85 (100 shares at the best
    // level) and rose to 10.10; now it is back at 10.00.
    std::vector<SimQuote> past;
    for (const auto& [last, volume, time] :
         {std::tuple{9850, 100, 100030u}, std::tuple{9950, 1000, 100100u},
          std::tuple{10100, 1000, 100130u}}) {
        Set("600001", kSimShanghai, last, 10 * kSimYuan, volume);
        past.push_back(quotes_["600001"]);
        past.back().time = time;
    }
    Set("600001", kSimShanghai, 10 * kSimYuan, 10 * kSimYuan, 1000);
    std::vector<uint64_t> asked;
    account_.Update(Market(), [&](const std::string&, int, uint64_t after) {
        asked.push_back(after);
        std::vector<SimQuote> out;
        for (const SimQuote& q : past)
            if (q.tick > after) out.push_back(q);
        return out;
    });
    const std::vector<SimFill> fills = account_.Fills(0, 0);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].price, 9850);
    EXPECT_EQ(fills[0].quantity, 100);
    EXPECT_EQ(fills[0].time, 100030u);
    EXPECT_EQ(fills[1].price, 10100);
    EXPECT_EQ(fills[1].quantity, 200);
    EXPECT_EQ(fills[1].time, 100130u);
    EXPECT_EQ(OrderOf("00000001").state, SimOrderState::kPartial);
    EXPECT_EQ(OrderOf("00000002").state, SimOrderState::kFilled);
    // Both orders asked from the tick they were placed at; a second update
    // asks from the current tick and finds nothing new.
    EXPECT_EQ(asked.size(), 2u);
    asked.clear();
    account_.Update(Market(), [&](const std::string&, int, uint64_t after) {
        asked.push_back(after);
        return std::vector<SimQuote>{};
    });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], quotes_["600001"].tick);
    EXPECT_EQ(OrderOf("00000001").filled, 100);
}

TEST_F(SimAccountTest, LargeOrderFillsInPartsOnePerMarketTick) {
    Set("000001", kSimShenzhen, 5 * kSimYuan, 5 * kSimYuan, 300);
    const SimResult<SimOrder> placed = Buy("000001", 5 * kSimYuan, 1000);
    ASSERT_TRUE(placed.ok());
    EXPECT_EQ(placed.value->state, SimOrderState::kPartial);
    EXPECT_EQ(placed.value->filled, 300);
    account_.Update(Market());  // the same tick takes nothing more
    EXPECT_EQ(OrderOf("00000001").filled, 300);
    Set("000001", kSimShenzhen, 4990, 5 * kSimYuan, 250);  // 250 → 200 in whole lots
    account_.Update(Market());
    EXPECT_EQ(OrderOf("00000001").filled, 500);
    EXPECT_EQ(account_.Fills(0, 0).back().price, 4990);
    // The freeze follows the remaining quantity at the limit.
    EXPECT_EQ(account_.Funds(Market()).frozen, 500 * 5 * kSimYuan);

    const SimResult<SimOrder> cancelled = account_.Cancel(Market(), "00000001");
    ASSERT_TRUE(cancelled.ok());
    EXPECT_EQ(cancelled.value->state, SimOrderState::kPartCancelled);
    EXPECT_EQ(cancelled.value->cancelled, 500);
    EXPECT_EQ(account_.Funds(Market()).frozen, 0);
    EXPECT_EQ(account_.Funds(Market()).balance,
              1000000 * kSimYuan - 300 * 5 * kSimYuan - 200 * 4990);
}

TEST_F(SimAccountTest, CancelStates) {
    ASSERT_TRUE(Buy("600001", 9 * kSimYuan, 100).ok());   // 00000001, open
    ASSERT_TRUE(Buy("600001", 10 * kSimYuan, 100).ok());  // 00000002, filled at once
    const SimResult<SimOrder> open = account_.Cancel(Market(), "00000001");
    ASSERT_TRUE(open.ok());
    EXPECT_EQ(open.value->state, SimOrderState::kCancelled);
    EXPECT_STREQ(SimStateText(open.value->state), "已撤");

    const struct {
        const char* number;
        int code;
    } kRefused[] = {{"00000001", sim_refusal::NotCancellable().code},
                    {"00000002", sim_refusal::NotCancellable().code},
                    {"00000009", sim_refusal::UnknownOrder().code}};
    for (const auto& c : kRefused) {
        SCOPED_TRACE(c.number);
        const SimResult<SimOrder> r = account_.Cancel(Market(), c.number);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.refusal.code, c.code);
    }
}

TEST_F(SimAccountTest, SharesBoughtTodaySellFromTheNextDayAndOpenOrdersLapse) {
    ASSERT_TRUE(Buy("000001", 5 * kSimYuan, 200).ok());  // fills at once
    ASSERT_TRUE(Buy("000001", 4800, 100).ok());          // stays open
    const SimResult<SimOrder> early = Sell("000001", 5 * kSimYuan, 200);
    ASSERT_FALSE(early.ok());
    EXPECT_EQ(early.refusal.text, "可用股份不足");
    const int64_t frozen = account_.Funds(Market()).frozen;
    EXPECT_EQ(frozen, 4800 * 100);

    clock_.Advance(24LL * 3600 * 1000);
    account_.Update(Market());
    EXPECT_EQ(account_.Sellable("000001", kSimShenzhen), 200);
    EXPECT_EQ(account_.Funds(Market()).frozen, 0);
    // Yesterday's orders are no longer today's; the lapsed one is cancelled.
    EXPECT_TRUE(account_.Orders(0, 0).empty());
    const std::vector<SimOrder> yesterday = account_.Orders(20261215, 20261215);
    ASSERT_EQ(yesterday.size(), 2u);
    EXPECT_EQ(yesterday[1].state, SimOrderState::kCancelled);
    const SimResult<SimOrder> sold = Sell("000001", 5 * kSimYuan, 200);
    ASSERT_TRUE(sold.ok());
    EXPECT_EQ(sold.value->state, SimOrderState::kFilled);
    // Today's proceeds buy but are not withdrawn before tomorrow.
    const SimFunds f = account_.Funds(Market());
    EXPECT_EQ(f.available - f.withdrawable, 5 * kSimYuan * 200);
}

TEST_F(SimAccountTest, SellFreezesSharesAndOddRemainderSellsOnlyWhole) {
    ASSERT_TRUE(Sell("600001", 11 * kSimYuan, 400).ok());
    EXPECT_EQ(account_.Sellable("600001", kSimShanghai), 600);
    EXPECT_FALSE(Sell("600001", 11 * kSimYuan, 650).ok());
    // 650 is not whole lots and not all that is left (600): refused; 600 is.
    EXPECT_EQ(Sell("600001", 11 * kSimYuan, 650).refusal.code,
              sim_refusal::InsufficientShares().code);
    ASSERT_TRUE(Sell("600001", 11 * kSimYuan, 600).ok());
    EXPECT_EQ(account_.Sellable("600001", kSimShanghai), 0);
    Set("600001", kSimShanghai, 11 * kSimYuan, 10 * kSimYuan, 1000);
    account_.Update(Market());
    EXPECT_TRUE(account_.holdings().empty());
    EXPECT_EQ(account_.Funds(Market()).balance, (1000000 + 11 * 1000) * kSimYuan);
}

TEST_F(SimAccountTest, EachRefusalWithItsText) {
    const struct {
        const char* name;
        std::string code;
        SimSide side;
        int64_t price;
        int64_t quantity;
        std::string shareholder;
        SimRefusal expected;
    } kCases[] = {
        {"unknown code", "999999", SimSide::kBuy, 10 * kSimYuan, 100, "", {-152, "证券代码不存在"}},
        {"above the limit",
         "600001",
         SimSide::kBuy,
         11010,
         100,
         "",
         {-153, "委托价格超出涨跌停价格范围"}},
        {"below the limit",
         "600001",
         SimSide::kSell,
         8990,
         100,
         "",
         {-153, "委托价格超出涨跌停价格范围"}},
        {"odd lot buy",
         "600001",
         SimSide::kBuy,
         10 * kSimYuan,
         150,
         "",
         {-155, "委托数量错误,买入数量必须为100股的整数倍"}},
        {"no quantity",
         "600001",
         SimSide::kBuy,
         10 * kSimYuan,
         0,
         "",
         {-155, "委托数量错误,买入数量必须为100股的整数倍"}},
        {"half a tick",
         "600001",
         SimSide::kBuy,
         10005,
         100,
         "",
         {-156, "委托价格错误,不是最小价格变动单位的整数倍"}},
        {"funds", "600001", SimSide::kBuy, 10 * kSimYuan, 100100, "", {-150, "可用资金不足"}},
        {"shares", "000001", SimSide::kSell, 5 * kSimYuan, 100, "", {-151, "可用股份不足"}},
        {"another's shareholder code",
         "600001",
         SimSide::kBuy,
         10 * kSimYuan,
         100,
         "A000000000",
         {-159, "股东代码不存在"}},
        // 92,233,720,368,547.759 x 100 wraps a 64-bit product negative: a
        // crafted order must not pass as costing nothing.
        {"wrapping product",
         "00700",
         SimSide::kBuy,
         92233720368547759,
         100,
         "",
         {-150, "可用资金不足"}},
        {"wide product",
         "00700",
         SimSide::kBuy,
         999999999999999,
         1000000,
         "",
         {-150, "可用资金不足"}},
        {"buy past the exchange's limit",
         "600001",
         SimSide::kBuy,
         10 * kSimYuan,
         1000100,
         "",
         {-161, "委托数量超过单笔最大委托数量(1000000股)"}},
        {"sell past the exchange's limit",
         "600001",
         SimSide::kSell,
         10 * kSimYuan,
         INT64_MAX,
         "",
         {-161, "委托数量超过单笔最大委托数量(1000000股)"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const SimResult<SimOrder> r =
            account_.Place(Market(), c.shareholder, c.code, -1, c.side, c.price, c.quantity);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.refusal.code, c.expected.code);
        EXPECT_EQ(r.refusal.text, c.expected.text);
    }
    EXPECT_TRUE(account_.Orders(0, 0).empty());
    EXPECT_EQ(account_.Funds(Market()).available, 1000000 * kSimYuan);
    // The customer's own code passes; Hong Kong prices go in thousandths.
    EXPECT_TRUE(account_
                    .Place(Market(), account_.ShareholderOf(kSimShanghai), "600001", -1,
                           SimSide::kBuy, 10 * kSimYuan, 100)
                    .ok());
    EXPECT_TRUE(Buy("00700", 300001, 100).ok());

    // Outside trading hours (12:00, and 15:30 for Shanghai but not Hong
    // Kong).
    for (int64_t wall : {SimWallAt(12, 0), SimWallAt(15, 30), SimWallAt(9, 0)}) {
        clock_.SetWall(wall);
        const SimResult<SimOrder> r = Buy("600001", 10 * kSimYuan, 100);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.refusal.text, "非交易时间,不能委托");
    }
    clock_.SetWall(SimWallAt(15, 30));
    EXPECT_TRUE(Buy("00700", 300 * kSimYuan, 100).ok());
}

// Amounts the account could not hold are refused, never wrapped; money
// moves in whole fen; credit orders keep to the same limits.
TEST_F(SimAccountTest, AmountsAreCheckedAndTheCashStaysWhole) {
    EXPECT_EQ(*account_.MaxQuantity(Market(), "00700", -1, SimSide::kBuy, INT64_MAX).value, 0);

    // Thousandths of a yuan would stay in the account for ever.
    EXPECT_EQ(account_.TransferOut(1005, Market()).refusal.code, -160);
    EXPECT_EQ(account_.TransferIn(1005).refusal.code, -160);
    EXPECT_TRUE(account_.TransferIn(1010).ok());
    EXPECT_TRUE(account_.TransferOut(1010, Market()).ok());

    // Credit orders: Shanghai and Shenzhen only, within the same limit.
    EXPECT_EQ(
        account_.PlaceCredit(Market(), "", "00700", -1, kSimMarginBuy, 300000, 100).refusal.text,
        sim_refusal::CreditNotOffered().text);
    EXPECT_EQ(account_.PlaceCredit(Market(), "", "600001", -1, kSimMarginBuy, 10000, 1000100)
                  .refusal.code,
              -161);
    EXPECT_EQ(account_.RepayCash(1005).refusal.code, -160);
}

// Hong Kong trades settle in the account's renminbi at the rate the
// replies show, in whole fen: what a buy freezes, what its fill takes, the
// maximum quantity, the positions' values and a sell's proceeds agree.
TEST_F(SimAccountTest, HongKongTradesSettleAtTheRateTheAccountShows) {
    EXPECT_EQ(SimHongKongRateText(), "0.9200");
    EXPECT_EQ(SimSettled(kSimHongKong, 251, 100), 23090);  // 23.092 yuan: 23.09
    EXPECT_EQ(SimSettled(kSimHongKong, 300 * kSimYuan, 100), 27600 * kSimYuan);
    EXPECT_EQ(SimSettled(kSimShanghai, 10005, 1), 10010);  // half a fen up
    EXPECT_FALSE(SimSettled(kSimHongKong, INT64_MAX, 2));
    EXPECT_FALSE(SimSettled(kSimShanghai, -10, 100));

    Set("00700", kSimHongKong, 300 * kSimYuan, 300 * kSimYuan, 100000);
    // 1,000,000.00 pays 36 lots of 27,600.00.
    EXPECT_EQ(*account_.MaxQuantity(Market(), "00700", -1, SimSide::kBuy, 0).value, 3600);
    EXPECT_EQ(Buy("00700", 300 * kSimYuan, 3700).refusal.code, -150);
    ASSERT_TRUE(Buy("00700", 300 * kSimYuan, 3600).ok());
    SimFunds f = account_.Funds(Market());
    EXPECT_EQ(f.balance, 6400 * kSimYuan) << "filled at once, settled at the rate";
    EXPECT_EQ(f.available, 6400 * kSimYuan);
    EXPECT_EQ(f.market_value, 10000 * kSimYuan + 993600 * kSimYuan);
    EXPECT_EQ(f.total, 1010000 * kSimYuan);
    for (const SimPosition& p : account_.Positions(Market())) {
        if (p.holding.code != "00700") continue;
        EXPECT_EQ(p.price, 300 * kSimYuan) << "the price in Hong Kong dollars";
        EXPECT_EQ(p.market_value, 993600 * kSimYuan);
        EXPECT_EQ(p.profit, 0);
    }

    // The next trading morning the shares sell, and the proceeds come back
    // at the same rate.
    clock_.SetWall(SimWallAt(10, 0, 16));
    Set("00700", kSimHongKong, 310 * kSimYuan, 300 * kSimYuan, 100000);
    ASSERT_TRUE(Sell("00700", 310 * kSimYuan, 100).ok());
    EXPECT_EQ(account_.Funds(Market()).balance, (6400 + 28520) * kSimYuan);
}

TEST_F(SimAccountTest, MaximumQuantityInWholeLots) {
    const SimResult<int64_t> buy =
        account_.MaxQuantity(Market(), "600001", -1, SimSide::kBuy, 10 * kSimYuan);
    ASSERT_TRUE(buy.ok());
    EXPECT_EQ(*buy.value, 100000);
    EXPECT_EQ(*account_.MaxQuantity(Market(), "600001", -1, SimSide::kBuy, 30 * kSimYuan).value,
              33300);
    EXPECT_EQ(*account_.MaxQuantity(Market(), "600001", -1, SimSide::kSell, 0).value, 1000);
    EXPECT_FALSE(account_.MaxQuantity(Market(), "123456", -1, SimSide::kBuy, 0).ok());
}

TEST_F(SimAccountTest, TextFormKeepsEverything) {
    ASSERT_TRUE(Buy("000001", 5 * kSimYuan, 200).ok());
    ASSERT_TRUE(Buy("600001", 9 * kSimYuan, 300).ok());
    // A market-price sell, bounded by a limit of its own.
    const SimResult<SimOrder> market =
        account_.Place(Market(), "", "600001", -1, SimSide::kSell, 11 * kSimYuan, 100, 4);
    ASSERT_TRUE(market.ok());
    account_.SetFundPassword("246810");
    ASSERT_TRUE(account_.TransferIn(1000 * kSimYuan).ok());
    const std::string text = account_.Serialize();
    const std::optional<SimAccount> back = SimAccount::Parse(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Serialize(), text);
    EXPECT_TRUE(back->CheckFundPassword("246810"));
    EXPECT_FALSE(back->CheckFundPassword("000000"));
    EXPECT_EQ(back->Funds(Market()).frozen, account_.Funds(Market()).frozen);
    EXPECT_EQ(back->Sellable("600001", kSimShanghai), 900);
    std::map<std::string, int> types;
    for (const SimOrder& o : back->Orders(0, 0)) types[o.number] = o.price_type;
    EXPECT_EQ(types[market.value->number], 4);
    EXPECT_EQ(std::count_if(types.begin(), types.end(), [](auto& t) { return t.second == 0; }), 2);

    // Order lines written before price types (ending with the credit type,
    // or before that with the tick) read as limit orders.
    for (int cut : {1, 2}) {
        std::string old;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at) + 1;
            std::string line = text.substr(at, end - at);
            if (line.rfind("order\t", 0) == 0)
                for (int i = 0; i < cut; ++i) line.erase(line.rfind('\t')).push_back('\n');
            old += line;
            at = end;
        }
        const std::optional<SimAccount> before = SimAccount::Parse(old);
        ASSERT_TRUE(before.has_value()) << cut;
        ASSERT_EQ(before->Orders(0, 0).size(), 3u);
        for (const SimOrder& o : before->Orders(0, 0)) EXPECT_EQ(o.price_type, 0) << cut;
    }

    for (const std::string& bad : {std::string(), std::string("sim-account\t2\n"),
                                   text + "holding\tx\n", text.substr(0, 12)}) {
        EXPECT_FALSE(SimAccount::Parse(bad).has_value()) << bad;
    }
}

TEST_F(SimAccountTest, BankTransfersMoveWithinWhatEachSideHolds) {
    EXPECT_TRUE(account_.TransferIn(500000 * kSimYuan).ok());
    EXPECT_FALSE(account_.TransferIn(1).ok());
    EXPECT_EQ(account_.bank_balance(), 0);
    EXPECT_FALSE(account_.TransferOut(1500001 * kSimYuan, Market()).ok());
    EXPECT_TRUE(account_.TransferOut(1500000 * kSimYuan, Market()).ok());
    EXPECT_FALSE(account_.TransferOut(0, Market()).ok());
}

TEST(SimAccountNumbers, PriceStepsAndTexts) {
    const struct {
        int64_t price, step;
    } kSteps[] = {{100, 1},      {250, 1},      {251, 5},       {499, 5},
                  {500, 10},     {9990, 10},    {10000, 20},    {20000, 50},
                  {100000, 100}, {300000, 200}, {5000000, 5000}};
    for (const auto& c : kSteps) EXPECT_EQ(SimHongKongStep(c.price), c.step) << c.price;
    EXPECT_EQ(SimMoney(1234565), "1234.57");
    EXPECT_EQ(SimMoney(-1500), "-1.50");
    EXPECT_EQ(SimMoney(1005, 3), "1.005");
    EXPECT_EQ(SimParseMilli("10.5"), 10500);
    EXPECT_EQ(SimParseMilli("0.001"), 1);
    EXPECT_EQ(SimParseMilli("10.0010"), 10001);
    for (const char* bad : {"", ".", "1.0001", "-1", "1e3", "1.2.3", "abc"})
        EXPECT_EQ(SimParseMilli(bad), -1) << bad;
}

}  // namespace
