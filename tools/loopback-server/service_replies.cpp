#include "service_replies.h"

#include "text_convert.h"

namespace loopback {

ServiceResult GbkReply(const std::string& utf8) {
    const std::string text = ConvertText(utf8, "GB18030", "UTF-8");
    ServiceResult r;
    r.fragments.push_back(Fragment{{}, Bytes(text.begin(), text.end())});
    return r;
}

ServiceResult ServiceRefusal(const std::string& why) {
    ServiceResult r;
    r.error = -1;
    r.error_text = why;
    return r;
}

}  // namespace loopback
