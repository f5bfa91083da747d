// The simulated credit account's orders and operations on a table of
// quotes and a manual clock: margin buys and short sales open contracts
// when they fill, within the limits; buys to return, sells to repay, held
// shares returned and cash repaid close them; collateral moves in and out
// while the maintenance ratio allows; credit orders outlive the file.
#include <gtest/gtest.h>

#include <iterator>

#include "loopback/sim_margin.h"
#include "sim_quote_fixture.h"

namespace margin_operations_test {

using namespace loopback;

constexpr int64_t kYuan = 1000;

class MarginOperationsTest : public simfixture::SimQuoteFixture {
protected:
    MarginOperationsTest() {
        Set("600001", kSimShanghai, 10 * kYuan, 10 * kYuan, 100000);
        Set("000001", kSimShenzhen, 5 * kYuan, 5 * kYuan, 100000);
        // 2,000 shares at 9.00: the credit account opens with 1,000 of them
        // as collateral on a financing contract of 9,000.00.
        account_ =
            SimAccount::Open("carol", {{kSimShanghai, "600001", "样本一", 2000, 0, 18'000'000},
                                       {kSimShenzhen, "000001", "样本二", 1000, 0, 5'000'000}});
    }

    SimResult<SimOrder> Credit(int type, const std::string& code, int64_t price, int64_t quantity) {
        return account_.PlaceCredit(Market(), "", code, -1, type, price, quantity);
    }
    SimCreditSummary Summary() {
        return SimSummarizeCredit(account_.credit(), Market(), SimToday());
    }
    int64_t Collateral(const std::string& code) {
        for (const SimHolding& h : account_.credit().collateral)
            if (h.code == code) return h.quantity;
        return 0;
    }
    int64_t Held(const std::string& code) {
        for (const SimHolding& h : account_.holdings())
            if (h.code == code) return h.quantity;
        return 0;
    }
    int64_t Lent(const std::string& code) {
        int64_t lent = 0;
        for (const SimCreditContract& c : account_.credit().contracts)
            if (!c.financing && c.code == code) lent += c.quantity;
        return lent;
    }

    SimAccount account_;
};

TEST_F(MarginOperationsTest, MarginBuyWaitsForThePriceThenOwesItsCost) {
    const int64_t before =
        *account_.CreditMaxQuantity(Market(), "600001", -1, kSimMarginBuy, 9'900).value;
    const SimResult<SimOrder> buy = Credit(kSimMarginBuy, "600001", 9'900, 1000);
    ASSERT_TRUE(buy.ok()) << buy.refusal.text;
    EXPECT_EQ(buy.value->state, SimOrderState::kReported);
    // The open order holds its value of the financing limit back, not cash.
    EXPECT_EQ(*account_.CreditMaxQuantity(Market(), "600001", -1, kSimMarginBuy, 9'900).value,
              before - 1000);
    EXPECT_EQ(account_.Funds(Market()).frozen, 0);
    EXPECT_EQ(Summary().financing_debt, 9'000'000);

    Set("600001", kSimShanghai, 9'900, 10 * kYuan, 100000);
    account_.Update(Market());
    EXPECT_EQ(account_.Orders(0, 0).back().state, SimOrderState::kFilled);
    EXPECT_EQ(Summary().financing_debt, 9'000'000 + 9'900'000);
    EXPECT_EQ(Collateral("600001"), 2000);
    EXPECT_EQ(account_.Funds(Market()).balance, 1'000'000'000);
    // Bought today: held as collateral but free only from the next day.
    EXPECT_EQ(account_.FreeCollateral("600001", kSimShanghai), 1000);
    clock_.Advance(24LL * 3600 * 1000);
    account_.Update(Market());
    EXPECT_EQ(account_.FreeCollateral("600001", kSimShanghai), 2000);
}

TEST_F(MarginOperationsTest, OrdersBeyondTheirLimitsAreRefused) {
    struct Case {
        int type;
        const char* code;
        int64_t price, quantity;
        int refusal;
    } cases[] = {
        {kSimMarginBuy, "600001", 10'000, 100'000, -172},  // 1,000,000.00 > the limit left
        {kSimShortSale, "000001", 5'000, 100'100, -173},   // 500,500.00 > 500,000.00
        {kSimBuyToReturn, "000001", 5'000, 100, -174},     // nothing lent
        {kSimSellToRepay, "600001", 10'000, 1100, -151},   // 1,000 free
        {kSimMarginBuy, "600001", 10'000, 150, -155},      // not a lot
        {kSimMarginBuy, "999999", 10'000, 100, -152},
        {kSimMarginBuy, "600001", 30'000, 100, -153},
        {kSimRepayCash, "600001", 10'000, 100, -171},  // acts at once: not an order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const SimResult<SimOrder> r = Credit(c.type, c.code, c.price, c.quantity);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.refusal.code, c.refusal);
    }
    EXPECT_TRUE(account_.Orders(0, 0).empty());
}

TEST_F(MarginOperationsTest, ShortSaleThenBuyToReturnAndReturnHeldShares) {
    ASSERT_TRUE(Credit(kSimShortSale, "000001", 5'000, 1000).ok());  // fills at once
    EXPECT_EQ(Lent("000001"), 1000);
    EXPECT_EQ(account_.credit().cash, 300'000'000 + 5'000'000);
    EXPECT_EQ(Summary().lending_debt, 5'000'000);

    // Bought back below the sale price: the debt of 600 shares goes.
    Set("000001", kSimShenzhen, 4'500, 5 * kYuan, 100000);
    ASSERT_TRUE(Credit(kSimBuyToReturn, "000001", 4'500, 600).ok());
    EXPECT_EQ(Lent("000001"), 400);
    EXPECT_EQ(account_.credit().cash, 305'000'000 - 2'700'000);
    EXPECT_EQ(Credit(kSimBuyToReturn, "000001", 4'500, 500).refusal.code, -155);  // owes 400

    // The rest from ordinary shares moved into the credit account.
    EXPECT_EQ(account_.ReturnShares(Market(), "000001", -1, 400).refusal.code, -151);
    ASSERT_TRUE(account_.TransferCollateral(Market(), "000001", -1, 400, true).ok());
    EXPECT_EQ(Held("000001"), 600);
    const SimResult<int64_t> returned = account_.ReturnShares(Market(), "000001", -1, 400);
    ASSERT_TRUE(returned.ok()) << returned.refusal.text;
    EXPECT_EQ(Lent("000001"), 0);
    EXPECT_EQ(Collateral("000001"), 0);
    EXPECT_EQ(account_.ReturnShares(Market(), "000001", -1, 100).refusal.code, -174);
}

TEST_F(MarginOperationsTest, SellToRepayAndCashRepayment) {
    // 1,000 collateral shares sold at 10.00: 9,000.00 repays the contract,
    // the rest joins the credit cash.
    ASSERT_TRUE(Credit(kSimSellToRepay, "600001", 10'000, 1000).ok());
    EXPECT_EQ(Summary().financing_debt, 0);
    EXPECT_EQ(account_.credit().cash, 301'000'000);
    EXPECT_EQ(Credit(kSimSellToRepay, "600001", 10'000, 100).refusal.code, -174);

    Set("600001", kSimShanghai, 9'000, 10 * kYuan, 100000);
    ASSERT_TRUE(Credit(kSimMarginBuy, "600001", 9'000, 1000).ok());
    EXPECT_EQ(*account_.RepayCash(4'000'000).value, 4'000'000);
    EXPECT_EQ(Summary().financing_debt, 5'000'000);
    // More than owed repays the debt only.
    EXPECT_EQ(*account_.RepayCash(100'000'000).value, 5'000'000);
    EXPECT_EQ(account_.credit().cash, 301'000'000 - 9'000'000);
    EXPECT_EQ(account_.RepayCash(1'000).refusal.code, -174);
}

TEST_F(MarginOperationsTest, CollateralOutOnlyWhileTheRatioHolds) {
    ASSERT_TRUE(account_.TransferCollateral(Market(), "600001", -1, 500, true).ok());
    EXPECT_EQ(Held("600001"), 1500);
    EXPECT_EQ(Collateral("600001"), 1500);
    EXPECT_EQ(account_.TransferCollateral(Market(), "600001", -1, 1600, false).refusal.code, -151);
    EXPECT_EQ(account_.TransferCollateral(Market(), "600001", -1, 5000, true).refusal.code, -151);

    // Without the credit cash the collateral barely covers the debt.
    account_.credit().cash = 0;
    EXPECT_EQ(account_.TransferCollateral(Market(), "600001", -1, 100, false).refusal.code, -175);
    EXPECT_EQ(Collateral("600001"), 1500);
    account_.credit().cash = 300'000'000;
    ASSERT_TRUE(account_.TransferCollateral(Market(), "600001", -1, 1500, false).ok());
    EXPECT_EQ(Held("600001"), 3000);
    EXPECT_EQ(Collateral("600001"), 0);
}

TEST_F(MarginOperationsTest, CreditOrdersOutliveTheFile) {
    ASSERT_TRUE(Credit(kSimMarginBuy, "600001", 9'500, 300).ok());
    const std::optional<SimAccount> back = SimAccount::Parse(account_.Serialize());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Serialize(), account_.Serialize());
    ASSERT_EQ(back->Orders(0, 0).size(), 1u);
    EXPECT_EQ(back->Orders(0, 0)[0].credit, kSimMarginBuy);
    // Still holding its part of the limit after the restart.
    EXPECT_EQ(*back->CreditMaxQuantity(Market(), "600001", -1, kSimMarginBuy, 9'500).value,
              *account_.CreditMaxQuantity(Market(), "600001", -1, kSimMarginBuy, 9'500).value);
}

TEST_F(MarginOperationsTest, JournalKeepsEachMovementInOrderAcrossTheFile) {
    ASSERT_TRUE(Credit(kSimShortSale, "000001", 5'000, 1000).ok());
    Set("000001", kSimShenzhen, 4'500, 5 * kYuan, 100000);
    ASSERT_TRUE(Credit(kSimBuyToReturn, "000001", 4'500, 600).ok());
    ASSERT_TRUE(account_.TransferCollateral(Market(), "000001", -1, 400, true).ok());
    ASSERT_TRUE(account_.ReturnShares(Market(), "000001", -1, 400).ok());
    ASSERT_TRUE(account_.RepayCash(1'000).ok());

    // Type, quantity, change of cash and cash after; a contract closes
    // after the movement that closed it.
    const struct {
        int type;
        int64_t quantity, amount, cash;
    } kWant[] = {
        {kSimShortSale, 1000, 5'000'000, 305'000'000},
        {kSimBuyToReturn, 600, -2'700'000, 302'300'000},
        {kSimCollateralIn, 400, 0, 302'300'000},
        {kSimReturnShares, 400, 0, 302'300'000},
        {kSimLendingClosed, 0, 0, 302'300'000},
        {kSimRepayCash, 0, -1'000, 302'299'000},
    };
    const std::vector<SimCreditEvent>& events = account_.credit().events;
    ASSERT_EQ(events.size(), std::size(kWant));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, kWant[i].type) << i;
        EXPECT_EQ(events[i].quantity, kWant[i].quantity) << i;
        EXPECT_EQ(events[i].amount, kWant[i].amount) << i;
        EXPECT_EQ(events[i].cash, kWant[i].cash) << i;
        EXPECT_EQ(events[i].date, 20261215u) << i;
    }
    EXPECT_EQ(events[4].code, "000001");
    EXPECT_EQ(events[4].reference.size(), 8u);  // the contract's number

    const std::optional<SimAccount> back = SimAccount::Parse(account_.Serialize());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Serialize(), account_.Serialize());
    EXPECT_EQ(back->credit().events.size(), events.size());
    // A journal line that does not read makes the file unreadable, as the
    // other credit lines do.
    EXPECT_FALSE(SimAccount::Parse(account_.Serialize() + "credit-event\t1\t2\n").has_value());
}

TEST_F(MarginOperationsTest, JournalKeepsOnlyTheNewestEvents) {
    for (size_t i = 0; i < kSimCreditEventsKept / 2 + 10; ++i) {
        ASSERT_TRUE(account_.TransferCollateral(Market(), "600001", -1, 100, true).ok());
        ASSERT_TRUE(account_.TransferCollateral(Market(), "600001", -1, 100, false).ok());
    }
    const std::vector<SimCreditEvent>& events = account_.credit().events;
    ASSERT_EQ(events.size(), kSimCreditEventsKept);
    EXPECT_EQ(events.back().type, kSimCollateralOut);
    EXPECT_EQ(events.front().type, kSimCollateralIn);
}

}  // namespace margin_operations_test
