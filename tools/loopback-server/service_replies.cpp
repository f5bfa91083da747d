#include "service_replies.h"

#include "market_registrations.h"
#include "text_convert.h"

namespace loopback {

ServiceResult GbkReply(const std::string& utf8) {
    const std::string text = ConvertText(utf8, "GB18030", "UTF-8");
    ServiceResult r;
    r.fragments.push_back(Fragment{{}, Bytes(text.begin(), text.end())});
    return r;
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
