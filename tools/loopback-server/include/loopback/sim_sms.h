// The simulated account's SMS verification and phone binding, as INET
// services of the server:
//   "SMS:SendYZM"    [{"phoneid", "type", "yzm_len", "yzm_content", "remark"}]:
//                    makes a six-digit code from the system's random source,
//                    valid for 180 seconds of the server's clock, and "sends"
//                    it: the server's code log gets "sms code <phone>
//                    <code>" for the tests to read. A new code for the same
//                    phone within 60 seconds is refused (-4).
//   "SMS:CheckYZM"   [{"phoneid", "type", "yzm", "expire", "flag"}]: 0 when
//                    the code is the phone's and still valid; the phone is
//                    then verified for binding and the code used up. A wrong
//                    code answers -1; after five wrong codes the code is
//                    dropped (-3); an expired or missing code answers -2;
//                    while the phone's wrong tries hold it (see
//                    loopback/login_throttle.h), -10 unchecked.
//   "PUL:check_yzm"  [{"ATYPE", "AID", "YZM", "BFLAG"}]: the same check for
//                    a code sent under the account id.
//   raw 10001        the binding record (phone in 16 bytes, then the
//                    machine id): the one-byte answer 1 when the phone was
//                    verified, else 0.
// Each server keeps its own codes. Answers to the named services are the JSON head [code,
// "message", 0, "", 0].
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "loopback/login_throttle.h"

namespace loopback {

class InetServer;

// The codes and verified phones of one server, on the clock seam.
class SmsCodes {
public:
    static constexpr int64_t kValidMs = 180 * 1000;
    static constexpr int64_t kResendMs = 60 * 1000;
    static constexpr int kMaxAttempts = 5;
    // The raw entry of the binding request.
    static constexpr uint16_t kBindEntry = 10001;

    // Wrong codes count into the throttle's streak of the account they are
    // checked for (none: not counted).
    explicit SmsCodes(std::shared_ptr<LoginThrottle> throttle = nullptr)
        : throttle_(std::move(throttle)) {}

    // A new code for the key (a phone or an account id): 0 and the code in
    // *digits, -4 within kResendMs of the last one, -5 when the random
    // source fails.
    int32_t Send(const std::string& key, std::string* digits);
    // The check of a code typed for the account (the phone or account id
    // the key's code was sent for): 0 for the key's valid code (used up; a
    // phone is then verified), -1 a wrong code, -3 the wrong code that used
    // up the attempts (the code is dropped), -2 no code or an expired one,
    // kLoginHeldCode while the account is held (not checked; the code
    // stays). A right code ends the account's streak, a wrong one adds to it.
    int32_t Check(const std::string& key, const std::string& typed, bool bindsPhone,
                  const std::string& account);
    // How much longer the account is held (0: not held).
    int64_t Held(const std::string& account) const {
        return throttle_ ? throttle_->Held(account) : 0;
    }
    bool Verified(const std::string& phone) const;

private:
    struct Code {
        std::string digits;
        int64_t expires = 0;  // monotonic milliseconds
        int wrong = 0;
    };
    std::shared_ptr<LoginThrottle> throttle_;
    mutable std::mutex mu_;
    std::map<std::string, Code> codes_;
    std::map<std::string, int64_t> sent_;  // the last sending by key
    std::set<std::string> verified_;
};

// Where the codes are "sent": the line for each code (stderr by default).
// Process-wide; tests set it before they ask for a code.
void SetSmsCodeLog(std::function<void(const std::string&)> log);
// Scripted runs: every code the simulated carrier sends (these services and
// the one-account user's) is this six-digit text instead of a random one,
// so that a script can hand it to whoever types it; empty (the default)
// for random codes. Process-wide; false for a text that is not six digits.
bool SetFixedSmsCode(const std::string& digits);

void AddSmsServices(InetServer& server);

}  // namespace loopback
