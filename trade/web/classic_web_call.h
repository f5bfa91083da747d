// The calls of the classic trade layer's pages. Besides what every trade
// page may call (native screens, the account's identity, trade functions:
// ParseWebBridgeCall), a classic page may ask to open an address
// ("Openurl"), read and write the pages' key/value store
// ("ZavLocalStorage") and check a text against the trade password
// (function 99999).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "value/value.h"
#include "web_bridge_call.h"

namespace trade {

inline constexpr int32_t kPasswordCheckFunction = 99999;

enum class ClassicWebCallKind {
    kShared,         // a call every trade page may make: see `shared`
    kOpenUrl,        // param: the address
    kLocalStorage,   // args[0]: "LocalStorageType", "key", "value"
    kPasswordCheck,  // param: the text to compare
};

struct ClassicWebCall {
    ClassicWebCallKind kind = ClassicWebCallKind::kShared;
    WebBridgeCall shared;
    std::string frameId;  // field 2 as sent
    std::string param;    // the call's parameter text, decoded
    platform::Array args;
    std::string scriptFunction;
    std::string funcIdText;
};

// The call of a "js-frame:" address, or nothing for one that is not served
// (see ParseWebBridgeCall; the classic calls likewise need the call name
// "Get_Ret", and a store read a plain script function name).
std::optional<ClassicWebCall> ParseClassicWebCall(std::string_view url);

// The script that answers a store read: func({"key":"value"}), written as
// JSON safe inside script; empty for a function that is not a plain name.
std::string LocalStorageAnswerScript(std::string_view function, std::string_view key,
                                     std::string_view value);

// The script that answers the password check: Get_Ret(frame,99999,result,[])
// with the frame id as a number when it is one, else as a string literal.
std::string PasswordCheckScript(std::string_view frameId, int result);

}  // namespace trade
