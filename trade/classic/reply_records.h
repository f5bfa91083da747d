// Reading trade replies into the client state: the login reply into the
// client's flags and accounts, the shareholder-account replies (replacing,
// merging, or for a linked credit client), the linked credit clients, the
// bank accounts, and the list replies into display rows with the paging
// total and the position text of the next page.
//
// Every count and field is read against what arrived: rows and cells that a
// reply lacks read as empty and are never indexed past.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "parse_recv.h"
#include "trade_data_object.h"

namespace trade {

// Shows a failed list reply to the user: title, message, button.
using ReplyAlert = std::function<void(const std::string&, const std::string&, const std::string&)>;

// The login reply (function 100); false for an absent or failed reply.
bool getKHJYInfo(EGetData& data, const ParseRecv* reply);
// The shareholder accounts (1122), replacing the list; false for an absent
// or failed reply, true without rows (nothing changes then).
bool getGDCXInfo(EGetData& data, const ParseRecv* reply);
// As getGDCXInfo, merging: an account already listed with the same code and
// market kind is not added again.
bool getGDCXInfo2(EGetData& data, const ParseRecv* reply);
// The shareholder accounts of linked credit client `index`; false too when
// there is no such client.
bool getXyPtGDCXInfo(EGetData& data, const ParseRecv* reply, int32_t index);
// The linked credit clients named in field 149; false too when it is empty.
bool getxyglzhCXInfo(EGetData& data, const ParseRecv* reply);
// The bank accounts (922), replacing the list.
bool getYHXXInfo(EGetData& data, const ParseRecv* reply);

// A list reply into display rows for query index q, appended to `list`.
// rownum: the total rows (-2 for a failed reply); sucflag: the filter flag
// in (for q 27 and 87), 1 out for a successful reply. Answers the position
// text of the next page. A failed reply with btipflag set goes to `alert`.
std::string getCXInfo(EGetData& data, ParseRecv* reply, std::vector<RowItems>& list, int32_t q,
                      int32_t& rownum, uint8_t& sucflag, const ReplyAlert& alert = {});
// The fund list: rows only for q 10; their texts widen the columns of
// `columns` when given. The total is field 1289 with no fallback.
std::string getCXInfo(EGetData& data, ParseRecv* reply, ParseRecv* columns,
                      std::vector<RowItems>& list, int32_t q, int32_t& rownum, uint8_t& sucflag,
                      const ReplyAlert& alert = {});

// Reads a field as the reply's integers are read: leading blanks and a
// sign, then digits up to the first other character; 0 without digits.
int64_t ReplyInteger(std::string_view text);

}  // namespace trade
