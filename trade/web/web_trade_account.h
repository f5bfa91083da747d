// The logged-in trade account as the trade web pages use it.
//
// The account registry implements this; the pages' bridge only builds
// requests on it, sends them on its session and reads its identity. The
// account's own fields (login and fund account, trade password, account
// type, MAC, order channel) are written by the account, never by a page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "session_call_param.h"
#include "value/value.h"

class IXCommon;

namespace trade {

class WebTradeAccount {
public:
    virtual ~WebTradeAccount() = default;
    // Starts a request (WriteInit) and writes the account's common fields
    // into it; false when the account cannot trade now.
    virtual bool WriteCommonFields(IXCommon& request) const = 0;
    // The text of a request: the common fields, then the function's fields
    // (each value escaped so that it cannot add fields of its own), one row;
    // nothing when the account cannot trade now. By default written with
    // WriteCommonFields.
    using Fields = std::vector<std::pair<uint64_t, std::string>>;
    virtual std::optional<std::string> RequestText(const Fields& fields) const;
    // Sends a request text on the account's trade session; the answer
    // dictionary reaches the record. 0 when nothing was sent.
    virtual int64_t Send(uint32_t funcId, const std::string& text,
                         const SessionCallParamRef& record) = 0;
    // What the identity call answers of the account (see WebIdentity).
    virtual platform::Dictionary Identity() const = 0;
};

// Who holds the active account of each host type (0 normal, 1 credit,
// 2 futures, 3 Hong Kong, 4 options).
class WebTradeAccounts {
public:
    virtual ~WebTradeAccounts() = default;
    // Not held by the caller beyond the call; nothing when no account of
    // the host type is logged in.
    virtual WebTradeAccount* ActiveAccount(unsigned hostType) = 0;
    // The logged-in account whose trade session has the id, whatever its
    // host type; nothing when no logged-in account has it (and from holders
    // that keep no sessions of their own).
    virtual WebTradeAccount* SessionAccount(int64_t sessionId);
};

// The identity of an account as the pages read it.
struct WebIdentity {
    std::vector<std::pair<int, std::string>> shareholders;  // account kind, shareholder code
    int orderChannel = 0;                                   // wtfs
    std::string customer;                                   // login account
    std::vector<std::string> fundAccounts;                  // the main one first
    int brokerId = 0;
    bool traditional = false;  // the traditional-character display is on
    std::string branchCode;    // may be empty
    std::string customerCode;  // may be empty
};

// The members of an identity answer: "gddm" ("kind-code" joined by "|"),
// "wtfs", "khh", "zjzh" (joined by "|"), "qsid", "useft" ("1"/"0"), and
// "fzdm" and "khdm" only when not empty.
platform::Dictionary WebIdentityMembers(const WebIdentity& identity);

// The text of a page's trade request: the account's common fields, then
// the call's function fields (WebRequestFields), one row; nothing when the
// account cannot start a request.
std::optional<std::string> BuildWebRequest(const WebTradeAccount& account,
                                           const platform::Array& args);

}  // namespace trade
