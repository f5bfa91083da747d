#include "message_compose.h"

#include <algorithm>

namespace platform {

std::string DescribeMessageIntent(const MessageIntent& intent) {
    std::string to;
    for (const std::string& r : intent.recipients) to += (to.empty() ? "" : ", ") + r;
    return to + "\n" + intent.body;
}

MessageComposer& MessageComposer::Main() {
    static MessageComposer composer;
    return composer;
}

MessageComposeResult MessageComposer::Send(MessageIntent intent) {
    const bool blankRecipient = std::any_of(intent.recipients.begin(), intent.recipients.end(),
                                            [](const std::string& r) { return r.empty(); });
    if (!m_canSendText || intent.recipients.empty() || blankRecipient || intent.body.empty())
        return MessageComposeResult::kFailed;
    Record(std::move(intent));
    return MessageComposeResult::kSent;
}

}  // namespace platform
