// SMS verification codes and the phone binding of the simulated account.
#include "loopback/sim_sms.h"

#include <sys/random.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "clock.h"
#include "json_member.h"
#include "loopback/inet.h"
#include "loopback/shell_services.h"
#include "service_replies.h"
#include "text_convert.h"

namespace loopback {
namespace {

std::mutex g_logMu;
std::function<void(const std::string&)> g_log;
std::mutex g_fixedMu;
std::string g_fixedCode;

// The client reads answers as GB18030 text.
ServiceResult Head(int32_t code, const std::string& message) {
    const std::string text = ConvertText(JsonAnswer(code, message, {}, {}), "GB18030", "UTF-8");
    ServiceResult r;
    r.fragments.push_back(Fragment{{}, Bytes(text.begin(), text.end())});
    return r;
}

std::string BodyText(const Bytes& body) { return std::string(body.begin(), body.end()); }

// Six decimal digits from the system's random source, without the bias of a
// plain remainder.
bool SixDigits(std::string* out) {
    {
        std::lock_guard<std::mutex> lock(g_fixedMu);
        if (!g_fixedCode.empty()) {
            *out = g_fixedCode;
            return true;
        }
    }
    uint32_t value = 0;
    const uint32_t limit = 4294000000u;  // a multiple of 1,000,000
    do {
        if (getrandom(&value, sizeof value, 0) != ssize_t(sizeof value)) return false;
    } while (value >= limit);
    char text[8];
    std::snprintf(text, sizeof text, "%06u", unsigned(value % 1000000));
    *out = text;
    return true;
}

bool AllDigits(const std::string& text) {
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

ServiceResult SendCode(SmsCodes& codes, const ServiceCall& call) {
    const std::optional<std::string> phone = JsonMember(BodyText(call.body), "phoneid");
    if (!phone || !AllDigits(*phone)) return Head(-9, "手机号码不正确");
    std::string digits;
    const int32_t code = codes.Send(*phone, &digits);
    if (code == -4) return Head(code, "验证码发送过于频繁,请稍后再试");
    if (code != 0) return Head(code, "验证码生成失败");
    const std::string line = "sms code " + *phone + " " + digits;
    std::lock_guard<std::mutex> lock(g_logMu);
    if (g_log)
        g_log(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
    return Head(0, "验证码已发送");
}

ServiceResult CheckAnswer(const SmsCodes& codes, const std::string& account, int32_t code) {
    if (code == 0) return Head(0, "验证通过");
    return CodeRefusal(code, codes.Held(account));
}

ServiceResult CheckPhoneCode(SmsCodes& codes, const ServiceCall& call) {
    const std::string body = BodyText(call.body);
    const std::optional<std::string> phone = JsonMember(body, "phoneid");
    if (!phone) return Head(-9, "手机号码不正确");
    return CheckAnswer(codes, *phone,
                       codes.Check(*phone, JsonMember(body, "yzm").value_or(""), true, *phone));
}

ServiceResult CheckAccountCode(SmsCodes& codes, const ServiceCall& call) {
    const std::string body = BodyText(call.body);
    const std::optional<std::string> account = JsonMember(body, "AID");
    if (!account) return Head(-9, "账号不正确");
    return CheckAnswer(
        codes, *account,
        codes.Check(*account, JsonMember(body, "YZM").value_or(""), false, *account));
}

// The binding record: the phone's slot is its first 16 bytes.
ServiceResult Bind(const SmsCodes& codes, const RawCall& call) {
    uint8_t status = 0;
    if (call.body.size() == 145 || call.body.size() == 33) {
        const char* begin = reinterpret_cast<const char*>(call.body.data());
        if (codes.Verified(std::string(begin, strnlen(begin, 16)))) status = 1;
    }
    ServiceResult r;
    r.fragments.push_back(Fragment{{}, Bytes{status}});
    return r;
}

}  // namespace

int32_t SmsCodes::Send(const std::string& key, std::string* digits) {
    std::lock_guard<std::mutex> lock(mu_);
    const int64_t now = clib::ClockMonotonicMillis();
    // The last sending counts even when its code is gone (used up or
    // dropped), so that codes cannot be asked for without bound.
    auto last = sent_.find(key);
    if (last != sent_.end() && now - last->second < kResendMs) return -4;
    Code code;
    if (!SixDigits(&code.digits)) return -5;
    sent_[key] = now;
    code.expires = now + kValidMs;
    codes_[key] = code;
    *digits = code.digits;
    return 0;
}

int32_t SmsCodes::Check(const std::string& key, const std::string& typed, bool bindsPhone,
                        const std::string& account) {
    if (Held(account) != 0) return kLoginHeldCode;
    std::lock_guard<std::mutex> lock(mu_);
    auto it = codes_.find(key);
    if (it == codes_.end()) return -2;
    if (clib::ClockMonotonicMillis() >= it->second.expires) {
        codes_.erase(it);
        return -2;
    }
    const bool right = typed == it->second.digits;
    // Only a code that was sent counts: a check with none to compare
    // guesses nothing.
    if (throttle_) throttle_->Note(account, right);
    if (!right) {
        if (++it->second.wrong < kMaxAttempts) return -1;
        codes_.erase(it);
        return -3;
    }
    codes_.erase(it);
    if (bindsPhone) verified_.insert(key);
    return 0;
}

bool SmsCodes::Verified(const std::string& phone) const {
    std::lock_guard<std::mutex> lock(mu_);
    return verified_.count(phone) != 0;
}

void SetSmsCodeLog(std::function<void(const std::string&)> log) {
    std::lock_guard<std::mutex> lock(g_logMu);
    g_log = std::move(log);
}

bool SetFixedSmsCode(const std::string& digits) {
    if (!digits.empty() &&
        (digits.size() != 6 || digits.find_first_not_of("0123456789") != std::string::npos))
        return false;
    std::lock_guard<std::mutex> lock(g_fixedMu);
    g_fixedCode = digits;
    return true;
}

void AddSmsServices(InetServer& server) {
    auto codes = std::make_shared<SmsCodes>(server.accounts().throttle());
    // A code goes to its phone, never into an answer; a check takes the
    // code itself as its proof.
    server.AddService("SMS:SendYZM",
                      OpenAccess("sends a code to the phone named, never to the caller"),
                      [codes](const ServiceCall& c) { return SendCode(*codes, c); });
    const AccessRule code = OpenAccess("the request's SMS code");
    server.AddService("SMS:CheckYZM", code,
                      [codes](const ServiceCall& c) { return CheckPhoneCode(*codes, c); });
    server.AddService("PUL:check_yzm", code,
                      [codes](const ServiceCall& c) { return CheckAccountCode(*codes, c); });
    server.AddRaw(SmsCodes::kBindEntry, OpenAccess("answers whether the phone named was verified"),
                  [codes](const RawCall& c) { return Bind(*codes, c); });
}

}  // namespace loopback
