// The one-account user's named-service calls as the account screens send
// them: the session type rules, the request bodies (one JSON object in an
// array, written by the JSON writer, so that a quote, a backslash or any
// other character of a typed value stays inside its string), the
// "ACL.checkuser" login dataset of each login type, and the reading of the
// answer tables ("KEY_DATA": a JSON array of rows, row 0 the status row,
// data rows from row 3). Request bodies carry passwords, codes and tokens:
// they are never logged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "value/value.h"

class SessionMgrProtocol;

namespace account {

inline constexpr int32_t kServerSession = 6;
inline constexpr int32_t kGuestSession = 7;
inline constexpr int32_t kQuoteSession = 0;

// Session 7 (the session of a user not logged in) while the configured
// session type is 6 and the user is not logged in (login type not 2).
int32_t LoginStateSessionType(int32_t configured, int64_t loginType);
// Session 7 while the configured session type is 6 and the user record
// holds no token.
int32_t TokenSessionType(int32_t configured, const std::string& token);

// The request bodies; nothing when a value is not valid UTF-8.
std::optional<std::string> NewCodeBody(const std::string& phone, const std::string& purpose);
std::optional<std::string> RegisterBody(const std::string& phone, const std::string& password,
                                        const std::string& code, const std::string& machineID,
                                        bool autoLogin);
std::optional<std::string> ApplySsoBody(const std::string& accountID);
std::optional<std::string> BoundAccountsBody(const std::string& accountType,
                                             const std::string& accountID);
// The social binding: bind (opt 1) or unbind (0) the account of the type;
// the nickname goes as "BD_SID".
std::optional<std::string> ConnectAccountBody(const std::string& accountID, int opt,
                                              int accountType, const std::string& nickname);
// The one-key registration: the serial number's request, and the binding
// poll with the serial number, the device and the purpose (1 verification,
// 0 registration).
std::optional<std::string> ApplySnBody();
std::optional<std::string> TryBindBody(const std::string& serial, const std::string& machineID,
                                       int busiType);
std::optional<std::string> DeviceOfflineBody(const std::string& deviceToken);
std::optional<std::string> QueryMsgCountBody();

// The login types of "ACL.checkuser".
enum class LoginKind { kPassword = 1, kToken = 2, kSmsCode = 3, kSignOn = 5 };

struct LoginInput {
    LoginKind kind = LoginKind::kPassword;
    // The password, SMS code or token.
    std::string credential;
    // The mobile number (the password and SMS-code logins).
    std::string account;
    std::string machineInfo;
    std::string oid;
    // The device push token (empty: none).
    std::string pushToken;
    int32_t configuredSessionType = kServerSession;
};

// The login dataset in UTF-8: the fields of the login type in the order of
// the check-user request; nothing when it cannot be written.
std::optional<std::string> LoginRequest(const LoginInput& input);

// The answer dictionary's "ERR_CODE" (0 when missing), "ERR_INFO", and
// whether it reports a failed connection ("CON_ERR").
int64_t ErrCode(const platform::Value& answer);
std::string ErrInfo(const platform::Value& answer);

// "KEY_DATA" read as an answer table: the rows when it is a JSON array;
// nothing when it is empty, not JSON or not an array.
std::optional<platform::Array> ReadAnswerTable(const platform::Value& answer);
// Whether "KEY_DATA" is empty or missing.
bool EmptyKeyData(const platform::Value& answer);
// A cell of a row as text (numbers as their integer digits); empty when the
// row or the cell is missing or neither a text nor a number.
std::string Cell(const platform::Array& table, size_t row, size_t column);
// The number of cells of a row (0 when missing or not an array).
size_t RowSize(const platform::Array& table, size_t row);
// A cell's integer value (texts read as decimal; 0 when not a number).
int64_t CellInt(const platform::Array& table, size_t row, size_t column);

// One account row of the bound-account list ("PUL.cget_zh_connect"): its
// type (320 Weibo, 311 QQ, 310 WeChat, 1008 and 1009 trade accounts), the
// bound account id, the nick name or the trade account's JSON text, and the
// branch.
struct BoundAccountRow {
    int64_t type = 0;    // cell 1
    std::string id;      // cell 2
    std::string detail;  // cell 3
    std::string branch;  // cell 4
};

// An answer of the one-account services read once into what the account
// screens take from it, so that no screen reads the table itself. Texts are
// the cells as Cell gives them, numbers as CellInt; a missing row or cell
// reads as no cells and empty texts.
struct OneAccountAnswer {
    int64_t errCode = 0;    // "ERR_CODE", 0 when missing
    std::string errInfo;    // "ERR_INFO"
    bool hasData = false;   // "KEY_DATA" is a text that is not empty
    bool readable = false;  // ...and reads as a JSON array of rows
    size_t rows = 0;
    // Row 0, the status row.
    struct {
        size_t cells = 0;
        std::string code;  // cell 0 as written: "0" when the service agreed
        int64_t codeValue = 0;
        std::string message;  // cell 1: why it refused
        std::string token;    // cell 3: the login token of an SMS check or a binding
        std::string account;  // cell 6: the account text a registration remembers
    } status;
    // Row 3, the first data row.
    struct {
        size_t cells = 0;
        // cell 0: the serial number, a token, the account id, the head photo's
        // text or a binding's state, as the service answers
        std::string value;
        int64_t valueNumber = 0;
        std::string phone;       // cell 1: the mobile number of a binding
        std::string newAccount;  // cell 6: the account id of a registration
    } first;
    // The bound-account list: the rows from row 3 on, as long as each holds
    // at least nine cells.
    std::vector<BoundAccountRow> bound;
};
OneAccountAnswer ReadOneAccountAnswer(const platform::Value& answer);

}  // namespace account
