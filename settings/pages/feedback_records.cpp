#include "feedback_records.h"

#include <cstdint>
#include <optional>

#include "json/value_json.h"

namespace settings {

FeedbackReply ReadFeedbackReply(const std::string& keyData) {
    if (keyData.empty()) return FeedbackReply::kNone;
    std::optional<platform::Value> reply = platform::ReadJson(keyData);
    if (!reply) return FeedbackReply::kUnreadable;
    // A missing "ErrorCode" counts as accepted; it may be a number or text.
    const platform::Value& code = (*reply)["ErrorCode"];
    const int64_t errorCode = code.IsNull() ? 0 : code.IntValue();
    return errorCode == 0 ? FeedbackReply::kAccepted : FeedbackReply::kNone;
}

}  // namespace settings
