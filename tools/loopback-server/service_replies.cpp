#include "service_replies.h"

#include "loopback/login_throttle.h"
#include "loopback/shell_services.h"
#include "market_registrations.h"
#include "text_convert.h"

namespace loopback {

ServiceResult GbkReply(const std::string& utf8) {
    const std::string text = ConvertText(utf8, "GB18030", "UTF-8");
    ServiceResult r;
    r.fragments.push_back(Fragment{{}, Bytes(text.begin(), text.end())});
    return r;
}

ServiceResult CodeRefusal(int32_t checked, int64_t held_ms) {
    switch (checked) {
        case -1:
            return GbkReply(JsonAnswer(-1, "验证码错误", {}, {}));
        case -3:
            return GbkReply(JsonAnswer(-3, "验证码错误次数过多,请重新获取", {}, {}));
        case kLoginHeldCode:
            return GbkReply(JsonAnswer(checked, LoginHeldText(held_ms), {}, {}));
        default:
            return GbkReply(JsonAnswer(-2, "验证码已失效,请重新获取", {}, {}));
    }
}

ServiceResult ServiceRefusal(const std::string& why, int32_t code) {
    ServiceResult r;
    r.error = code;
    r.error_text = why;
    return r;
}

ServiceResult CallerRefusal(Caller caller) {
    const CallerRefusalCode refusal = RefusalOf(caller);
    return ServiceRefusal(refusal.text, refusal.code);
}

std::optional<ServiceResult> OwnAccountKey(const ServiceCall& call, const std::string& named,
                                           std::string* key) {
    const Caller caller = CallerNamed(call, named);
    if (caller != Caller::kOwn) return CallerRefusal(caller);
    *key = OneAccountId(call.user);
    if (!SafeName(*key)) return ServiceRefusal("the account cannot name a file");
    return std::nullopt;
}

}  // namespace loopback
