// The query requests of the classic trade data object: the paged queries
// (holdings, orders, fills, the margin account's lists), a query for one
// security, the shareholder-account and bank-account queries, the login
// itself and the queries of the ordinary counterpart account that a margin
// client names by its client number.
//
// As with the order requests, an index a builder does not accept sends
// nothing and never answers; each answers the bridge's job or 0.
#pragma once

#include <cstdint>
#include <string>

#include "secret_buffer.h"
#include "trade_data_object.h"

namespace trade {

// The page of a paged query.
struct PageRequest {
    int32_t StartIndex = 0;   // first row wanted
    int32_t ReqLines = 0;     // rows wanted
    int32_t TotleLine = 0;    // total rows known (another number for some indexes)
    std::string positionstr;  // position text the previous page's reply gave
};

// The function number of a margin query index (8120–8194); 0 for none.
int32_t getRZRQCXTag(int32_t index);
// Whether a margin query index carries the history date range.
bool checkRZRQLSTag(int32_t index);

// Paged queries: 6 holdings (1114), 7 and 12 (506, 508), 37 orders and 38
// fills by date range (1156, 1116), 123 risk flag (140), and the margin
// indexes with a function.
int64_t sendTradeQueryData(EGetData& data, int16_t index, const ReplyTo& to,
                           const PageRequest& page);
// The counterpart account's paged queries (8173, 8150) by client number.
int64_t sendTradeQueryData(EGetData& data, int16_t index, const ReplyTo& to,
                           const PageRequest& page, std::string_view khh);
// One security's information (129 → 1158).
int64_t sendTradeQueryData(EGetData& data, int16_t index, const ReplyTo& to, std::string_view zqdm);
// The counterpart's shareholder accounts (137 with its password, 124
// without → 1122).
int64_t sendTradeQueryData(EGetData& data, int16_t index, const ReplyTo& to, std::string_view khh,
                           const SecretBuffer& khmm);
// Login-type requests: 1 login (100), 2 shareholder accounts (1122), 3 bank
// accounts (922).
int64_t sendTradeQueryData(EGetData& data, int16_t index, const ReplyTo& to);
// The login on the session the flag chooses (4 set, 3 clear).
int64_t sendTradeQueryDataXy(EGetData& data, bool xyflag, const ReplyTo& to);
// The login with an order method of the caller's.
int64_t sendLoginData(EGetData& data, bool xyflag, const ReplyTo& to, int32_t wtfs);
// Shareholder accounts (2 and 214 → 1122), with the Hong Kong connect ones
// when ggtflag is set.
int64_t sendGdQueryData(EGetData& data, int16_t index, const ReplyTo& to, bool ggtflag);

}  // namespace trade
