// The trade service's answers for the account's services beside trading
// (trade_sim_services.cpp): the risk rating and the risk assessment, the
// fund flow, and new-share subscription with its results.
//
// Function numbers and fields:
//   140  risk rating: 120 customer, 1223 state ("0" never assessed, "1"
//        valid, "3" expired), 149 text, 1261 level (1-5), 1262 level
//        name, 1263 valid until
//   1140 risk assessment: F1264 the answers, one letter A-D per question;
//        answers 1223, 1261, 1262, 1263 and 149
//   1120 fund flow: F126/F127 date range (default today), paging; 142
//        date, 143 time, 131 business, 140, 141, 144 quantity, 145 price,
//        1168 change of the cash, 300 cash after, 146 serial; hidden 130
//        business type, 132 currency
//   1132 new issues open for subscription today: 140 subscription code,
//        141 name, 1271 stock code, 125 market kind, 145 issue price, 1266
//        most shares an application may take, 1265 the account's quota in
//        that market, 201 what it may still subscribe, 123 shareholder
//        account, 1270 ballot day
//   1134 subscription: F140 subscription code, F144 quantity; 146
//        application number, 149 text, 144
//   1136 subscriptions and ballot results: F126/F127 date range (default
//        today), paging; 142 date, 146 application number, 140, 141, 145,
//        144, 1267 first allotment number, 1268 numbers given, 1270 ballot
//        day, 1269 shares won, 147 state; hidden 125
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loopback/market_model.h"
#include "trade_sim_replies.h"

namespace loopback {

constexpr uint32_t kRiskRatingFunction = 140;
constexpr uint32_t kRiskAssessmentFunction = 1140;
constexpr uint32_t kFundFlowFunction = 1120;
constexpr uint32_t kNewIssuesFunction = 1132;
constexpr uint32_t kSubscribeFunction = 1134;
constexpr uint32_t kSubscriptionsFunction = 1136;

// What these answers need beyond the account.
struct TradeServiceContext {
    std::vector<NewShare> issues;  // the A-share new-share calendar around today
    bool market_open = false;      // subscriptions are taken now
    std::string risk_rating;       // state 1223 of an account never assessed
};

std::vector<uint32_t> TradeServiceFunctions();
// The answer of one of them; false for any other function.
bool TradeServiceReply(const TradeRequest& request, const TradeServiceContext& context,
                       TradeResult* result);

}  // namespace loopback
