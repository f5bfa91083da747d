// The credit account beside a simulated customer: its standing at the
// market's prices, interest by the day, and its lines in the account file
// (files written before it existed still read).
#include "loopback/sim_margin.h"

#include <gtest/gtest.h>

namespace {

using namespace loopback;

SimHolding Holding(const std::string& code, int64_t quantity, int64_t cost) {
    SimHolding h;
    h.code = code;
    h.name = "样本";
    h.quantity = quantity;
    h.cost = cost;
    return h;
}

SimMarket PriceOf(int64_t last) {
    return [last](const std::string&, int) {
        SimQuote q;
        q.last = last;
        return std::optional<SimQuote>(q);
    };
}

TEST(SimMarginTest, StandingFollowsThePricesAndTheContracts) {
    // 1,000 shares bought at 10.00 on a financing contract of 10,000.00.
    SimCredit credit = SimOpenCredit({Holding("600001", 2000, 20'000'000)}, 20261215);
    ASSERT_EQ(credit.contracts.size(), 1u);
    const SimCreditSummary s = SimSummarizeCredit(credit, PriceOf(12'000), 20261215);
    EXPECT_EQ(s.collateral_value, 12'000'000);
    EXPECT_EQ(s.assets, 300'000'000 + 12'000'000);
    EXPECT_EQ(s.financing_debt, 10'000'000);
    EXPECT_EQ(s.financing_available, 990'000'000);
    // One day at 8.60% a year on 10,000.00.
    EXPECT_EQ(s.interest, 10'000'000LL * 860 / (10000 * 360));
    EXPECT_EQ(s.maintenance_ratio, s.assets * 1000 / (s.financing_debt + s.interest));

    // Shares lent are a debt at their latest price.
    SimCreditContract lent;
    lent.financing = false;
    lent.code = "600002";
    lent.quantity = 100;
    lent.amount = 1'000'000;
    credit.contracts.push_back(lent);
    const SimCreditSummary later = SimSummarizeCredit(credit, PriceOf(12'000), 20261217);
    EXPECT_EQ(later.lending_debt, 1'200'000);
    EXPECT_EQ(later.lending_available, 499'000'000);
    EXPECT_GT(later.interest, s.interest);
}

TEST(SimMarginTest, DaysBetweenDates) {
    EXPECT_EQ(SimDaysBetween(20261215, 20261215), 0);
    EXPECT_EQ(SimDaysBetween(20261230, 20270102), 3);
    EXPECT_EQ(SimDaysBetween(20270102, 20261230), 0);
    EXPECT_EQ(SimDaysBetween(0, 20261230), 0);
}

TEST(SimMarginTest, AccountFileKeepsTheCreditAccount) {
    SimAccount account = SimAccount::Open("margin", {Holding("600001", 1000, 10'000'000)});
    ASSERT_TRUE(account.credit().opened);
    const std::string text = account.Serialize();
    const std::optional<SimAccount> back = SimAccount::Parse(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Serialize(), text);
    EXPECT_EQ(back->credit().contracts.size(), 1u);
    EXPECT_EQ(back->credit().collateral.size(), 1u);

    // A file from before the credit account reads, with none opened yet.
    std::string old;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at) + 1;
        const std::string line = text.substr(at, end - at);
        if (line.rfind("credit", 0) != 0) old += line;
        at = end;
    }
    const std::optional<SimAccount> before = SimAccount::Parse(old);
    ASSERT_TRUE(before.has_value());
    EXPECT_FALSE(before->credit().opened);

    // A damaged credit line makes the file unreadable, like any other.
    EXPECT_FALSE(SimAccount::Parse(old + "credit-contract\t1\tx\n").has_value());
    EXPECT_FALSE(SimAccount::Parse(old + "credit\t1\t2\n").has_value());
}

}  // namespace
