// A trade account as the account managers list it (broker, account,
// account type, branch, host type, customer number, all texts), its
// equality, the badge text of its host type, the records of the login
// history and of the bound-account answer, and the bodies of the trade
// account binding request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "value/value.h"

namespace account {

struct ZavAccountInfoStruct {
    std::string qsid;
    std::string account;
    std::string accountType;
    std::string branchID;
    std::string hostType;
    std::string khh;
};

// The leading decimal integer of a text; 0 when it has none.
int64_t LeadingInt(const std::string& text);

// Same account, account type, host type and branch; broker and customer
// number take no part. A record without an account or a branch equals none.
bool isStructEqual(const ZavAccountInfoStruct& a, const ZavAccountInfoStruct& b);

// The badge of a host type: 0 normal, 1 credit, 2 futures, 3 Hong Kong (the
// trade core's numbering); empty for any other.
std::string HostTypeBadge(int64_t hostType);

// The login history's accounts of host type 0, then of host type 1, each
// list in its order (the last logged-in first). withKhh: the customer
// number is taken too.
std::vector<ZavAccountInfoStruct> RecordsFromHistory(
    const std::optional<platform::Dictionary>& history, bool withKhh);

// The trade accounts of a bound-account answer ("PUL.cget_zh_connect"):
// data rows from row 3 until the first missing row or one of fewer than 9
// columns; rows of type 1008 or 1009 whose column 3 is the account's
// identity object. Nothing when the answer does not read as a table.
std::optional<std::vector<ZavAccountInfoStruct>> BoundTradeAccounts(const platform::Value& answer);

// What the binding request says of one trade account.
struct TradeBinding {
    std::string qsid, account, accountType, hostType;
    std::string branch, khh;
    // The broker's tag.
    std::string qsTag;
};
// "1008" for account type 8, else "1009".
std::string AccountCategory(int64_t accountType);
// The body of "PUL.connect_account" binding (bind) or unbinding the trade
// account; written by the JSON writer, the identity as a JSON object.
// Nothing when a value is not valid UTF-8.
std::optional<std::string> TradeBindingBody(const TradeBinding& binding, bool bind);

}  // namespace account
