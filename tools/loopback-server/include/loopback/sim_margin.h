// The credit (margin) account beside a simulated customer's ordinary one:
// collateral cash and securities, a financing and a securities-lending
// limit, and the contracts that make its debts (money lent for a margin
// buy, shares lent for a short sale), with interest by the day. Pure logic
// like the ordinary account: prices come from the market given to each
// call, dates from the clock seam.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "loopback/sim_account.h"

namespace loopback {

// The credit trade types of an order request's buy/sell flag (field 130).
constexpr int kSimMarginBuy = 69;     // buy with money lent
constexpr int kSimShortSale = 70;     // sell shares lent
constexpr int kSimBuyToReturn = 71;   // buy shares to give back lent ones
constexpr int kSimReturnShares = 73;  // give back lent shares from collateral held
constexpr int kSimRepayCash = 75;     // repay money lent from the credit cash
constexpr int kSimSellToRepay = 76;   // sell collateral to repay money lent
// Whether a flag is one of the credit types above.
bool SimCreditType(int type);

// The event types of the credit account's journal besides the credit
// trade types above.
constexpr int kSimCollateralIn = 1;     // shares moved from the ordinary account
constexpr int kSimCollateralOut = 2;    // shares moved to the ordinary account
constexpr int kSimFinancingClosed = 3;  // a financing contract repaid whole
constexpr int kSimLendingClosed = 4;    // a lending contract given back whole
// The most events the journal keeps; older ones drop.
constexpr size_t kSimCreditEventsKept = 500;
// Adds an event at the clock's time (today's date given) with the credit
// cash after it.
void SimRecordCreditEvent(SimCredit& credit, uint32_t today, SimCreditEvent event);
// The name of an event or credit trade type as the lists show it.
const char* SimCreditEventName(int type);

// What the credit account stands at with the market's prices.
struct SimCreditSummary {
    int64_t cash = 0;
    int64_t collateral_value = 0;  // the collateral securities at the latest prices
    int64_t assets = 0;            // cash + collateral value
    int64_t financing_debt = 0;    // money lent
    int64_t lending_debt = 0;      // the lent shares at the latest prices
    int64_t interest = 0;          // interest owed to today
    int64_t financing_available = 0;
    int64_t lending_available = 0;
    // Assets over debts in thousandths (0 without debts).
    int64_t maintenance_ratio = 0;
};

// A new credit account for a customer with these ordinary holdings: cash
// 300,000.00, limits of 1,000,000.00 (financing) and 500,000.00 (lending),
// the first holding's 1,000 shares as collateral, bought today on a margin
// contract of their cost.
SimCredit SimOpenCredit(const std::vector<SimHolding>& holdings, uint32_t today);

SimCreditSummary SimSummarizeCredit(const SimCredit& credit, const SimMarket& market,
                                    uint32_t today);
// Interest of one contract to today: value x yearly rate x days / 360, the
// day it opened counted.
int64_t SimContractInterest(const SimCredit& credit, const SimCreditContract& contract,
                            const SimMarket& market, uint32_t today);
// Days from one YYYYMMDD to another (0 when the second is not later).
int64_t SimDaysBetween(uint32_t from, uint32_t to);

// The credit account's lines of the account file, and reading one back
// (false when the line is not one of them or does not read).
std::string SimCreditLines(const SimCredit& credit);
bool SimReadCreditLine(const std::vector<std::string>& fields, SimCredit* credit);

namespace sim_refusal {
SimRefusal CreditNotOffered();
SimRefusal FinancingLimit();
SimRefusal LendingLimit();
SimRefusal NoDebt();
SimRefusal MaintenanceRatio();
}  // namespace sim_refusal

}  // namespace loopback
