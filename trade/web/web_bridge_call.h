// The calls trade web pages make by loading "js-frame:" addresses.
//
// The text after the first "js-frame:" is split at every ";;" into
// percent-escaped fields: 0 the call name, 1 the call-back id, 2 the frame
// id (or a menu code's parameter), 3 the function number, a menu code or
// "uinfo", 4 the arguments (a JSON array of objects), n-2 the page's script
// function for the answer and n-1 the function-id text echoed with it.
//
// A call either opens a native trade screen (a menu code with no arguments,
// or a function request whose first object has "gntype" 0, 4 or 7), asks
// for the account's identity ("uinfo") or sends a trade function. Pages
// never choose who they trade as: the account, password, session, branch
// and MAC fields are the client's, and only the functions the trade pages
// need may be sent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "value/value.h"

namespace trade {

enum class WebCallKind {
    kOpenScreen,  // a native screen: menuType, name, param
    kIdentity,    // the account's identity for the page
    kFunction,    // a trade function: funcId with args
};

struct WebBridgeCall {
    WebCallKind kind = WebCallKind::kFunction;
    // Opening a screen: 0 a menu id, 4 a trade page, 7 a plug-in screen.
    int menuType = 0;
    std::string name;
    std::string param;
    // Identity and function calls.
    std::string callName;
    int32_t callbackId = 0;
    std::string frameId;
    int32_t funcId = 0;
    platform::Array args;
    std::string scriptFunction;
    std::string funcIdText;
};

// Percent-encoding of every byte but ASCII letters, digits and "-_.~".
std::string PercentEncode(std::string_view text);

// Whether an address is a bridge call (it begins with "js-frame").
bool IsBridgeAddress(std::string_view url);

// The call of a "js-frame:" address, or nothing for one the client does not
// serve: fewer than five fields, arguments that are not a JSON array, a call
// name other than "Get_Ret", a script function that is not a plain name
// (anything else could run script of the sender's choice), or a function
// outside the pages' list.
std::optional<WebBridgeCall> ParseWebBridgeCall(std::string_view url);

// The trade functions the pages may send: queries of orders, fills,
// positions, funds, the fund flow, quotes and bank accounts, order entry,
// cancel and bank transfers, the risk rating and assessment, and new-share
// subscription with its results.
bool IsPageFunctionAllowed(int32_t funcId);

// Fields the client fills from the logged-in account and never takes from
// a page: login and fund account, trade password, order channel, session
// token and cookie, branch and MAC.
bool IsClientFilledField(uint64_t fieldId);

// The function fields of a call's arguments in the order written: object by
// object, member by member; a member name is the field number with an
// optional leading "F". Texts go as they are, numbers in decimal, any other
// value as an empty text. Members that are no field number, numbers outside
// 1-65535 and client-filled fields are left out.
std::vector<std::pair<uint64_t, std::string>> WebRequestFields(const platform::Array& args);

}  // namespace trade
