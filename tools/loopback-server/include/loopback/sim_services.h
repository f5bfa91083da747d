// The simulated account's further services beside trading: the journal of
// its cash movements (the fund flow), its new-share subscriptions with
// their allotment numbers and ballot results, and its risk assessment.
// Pure logic like the account itself: dates and times come from the clock
// seam, the new-share calendar from the caller.
//
// The journal is written by watching the account: a caller marks the
// account before a call and records what changed after it (new fills of
// the ordinary account, a bank transfer), so the trading code needs no
// part in it and every entry carries the cash balance after it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loopback/market_model.h"
#include "loopback/sim_account.h"
#include "loopback/sim_service_records.h"

namespace loopback {

// The journal keeps this many entries, dropping the oldest.
constexpr size_t kSimCashKept = 1000;

// --- the cash journal (sim_cash_journal.cpp) ---

// The account as a call found it: its cash and how many fills it had.
struct SimCashMark {
    int64_t cash = 0;
    size_t fills = 0;
};
SimCashMark SimMarkCash(const SimAccount& account, const SimMarket& market);
// Journals what changed since the mark: each new fill of the ordinary
// account at its price times quantity, then `transfer` (a bank transfer's
// amount, positive in, negative out; 0 for none), and whatever else moved
// the cash (a conversion, a fee) to the last fill or, without one, as an
// entry of its own, so that the balances add up to the cash.
void SimJournalSince(SimAccount& account, const SimMarket& market, const SimCashMark& mark,
                     int64_t transfer);
// Entries of the dates from..to (YYYYMMDD; 0 for both: today), newest first.
std::vector<SimCashEntry> SimCashFlow(const SimAccount& account, uint32_t from, uint32_t to);

// --- new shares (sim_subscriptions.cpp) ---

// Shares a subscription is made in multiples of.
constexpr int64_t kSimSubscriptionUnit = 500;

// The account's subscription quota in a market kind now: 1,000 shares for
// each whole 10,000.00 of Shanghai holdings' value, 500 shares for each
// whole 5,000.00 of Shenzhen holdings' value.
int64_t SimSubscriptionQuota(const SimAccount& account, const SimMarket& market, int kind);
// The most the account may still subscribe of an issue today (0 when it
// has subscribed already or the issue is not open today).
int64_t SimSubscribable(const SimAccount& account, const SimMarket& market, const NewShare& issue);
// Subscribes: the issue must open today; the quantity whole units within
// the issue's limit and the quota; one subscription per issue.
SimResult<SimApplication> SimSubscribe(SimAccount& account, const SimMarket& market,
                                       const NewShare& issue, int64_t quantity);
// The shares an application won: known from its ballot day on.
bool SimBallotPublished(const SimApplication& application);
int64_t SimBallotWon(const SimApplication& application);

// --- risk assessment (sim_risk_assessment.cpp) ---

// How many questions the questionnaire has, and how long a result holds.
constexpr size_t kSimRiskQuestions = 8;
constexpr int kSimRiskValidYears = 2;
// The level of the answers (one letter A-D per question, A the most
// careful), or 0 when they are not a full set.
int SimRiskLevel(const std::string& answers);
const char* SimRiskLevelName(int level);  // UTF-8; "" outside 1-5
// The day the assessment stops holding (YYYYMMDD).
uint32_t SimRiskValidUntil(const SimRiskAssessment& risk);
bool SimRiskValid(const SimRiskAssessment& risk);

// --- the account file (sim_services_store.cpp) ---

std::string SimServiceLines(const SimServices& services);
// False when the line is not one of them or does not read.
bool SimReadServiceLine(const std::vector<std::string>& fields, SimServices* services);

namespace sim_refusal {
SimRefusal NotSubscribable();
SimRefusal SubscribedAlready();
SimRefusal BadSubscription();
SimRefusal IncompleteAnswers();
}  // namespace sim_refusal

}  // namespace loopback
