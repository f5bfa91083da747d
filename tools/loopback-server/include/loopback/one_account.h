// The one-account user's services of the INET server (the client's own user
// account, identified by an 11-digit mobile number), over the accounts of
// the data folder's "accounts.txt":
//   "PUL.new_yzm"           [{"PHONE", "FUNCID"}]: a six-digit code for that
//                           phone and purpose ("PUL.login_by_yzm",
//                           "PUL.register_account.0", "PUL.register_account.1",
//                           "PUL.reset_password"), valid 180 s; it is "sent" as
//                           the line "one-account code <phone> <purpose>
//                           <code>" of the code log (standard error unless a
//                           test sets it). A new code for the same phone and
//                           purpose within 60 s is refused (-4).
//   "PUL.register_account"  [{"BTYPE", "ATYPE", "AID", "APASD", "YZM",
//                           "MACHINEID", "AUTOLOGIN"}]: AUTOLOGIN "0" adds the
//                           account AID with the password APASD when the code
//                           of "PUL.register_account.0" is right and the
//                           account is new (a connection without a login
//                           is then that account's, as after a login: see
//                           InetServer::SetConnectionUser); AUTOLOGIN "1" (the phone
//                           verification) checks the code of
//                           "PUL.register_account.1", adds the account when new
//                           (with a random password: it logs in by SMS code)
//                           and hands out a login token for it. The answer:
//                           status row [code, message, 1, <token or "">, 0,
//                           "", <AID>], the names ["ZAVID", "YYB", "QSID",
//                           "ZHLB", "ZH", "OID", "AID"], their infos and one
//                           row of them (so the account id is element 6 of
//                           both the status row and the first data row).
//   "PUL.device_offline"    [{"DEVICE_TOKEN"}]: the head [0, "", 0, "", 0].
// "ACL.checkuser" (loopback/trade_logins.h) takes the codes of
// "PUL.login_by_yzm" and the tokens handed out here for its login type 3.
// Answers are sent in GB18030. Codes and tokens are never logged.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "loopback/sim_sms.h"

namespace loopback {

class InetServer;

// The codes of one server, by purpose and phone. Any thread.
class OneAccountCodes {
public:
    // Wrong codes count into the throttle's streak of their phone (none:
    // not counted).
    explicit OneAccountCodes(std::shared_ptr<LoginThrottle> throttle = nullptr)
        : codes_(std::move(throttle)) {}
    // A new code for the phone and purpose (SmsCodes::Send's results).
    int32_t Send(const std::string& purpose, const std::string& phone, std::string* digits);
    // SmsCodes::Check's results for the phone's code of the purpose.
    int32_t Check(const std::string& purpose, const std::string& phone, const std::string& typed);
    // How much longer the phone is held (0: not held).
    int64_t Held(const std::string& phone) const { return codes_.Held(phone); }

private:
    SmsCodes codes_;
};

// Whether a text is a mobile number of the one-account service: 11 digits.
bool IsMobileNumber(const std::string& text);

// Where the codes are "sent" (standard error by default). Process-wide.
void SetOneAccountCodeLog(std::function<void(const std::string&)> log);

void AddOneAccountServices(InetServer& server, std::shared_ptr<OneAccountCodes> codes);

}  // namespace loopback
