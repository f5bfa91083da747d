// The answer of the feedback service: what the feedback form makes of the
// text the server sends back when it took the request.
#pragma once

#include <string>

namespace settings {

enum class FeedbackReply {
    kNone,        // an empty answer, or one that refuses: nothing is shown
    kUnreadable,  // not JSON: the form says the data was wrong
    kAccepted,    // "ErrorCode" 0, a number or a text, or none: the thank-you
};

// The reply of an answer's "KEY_DATA".
FeedbackReply ReadFeedbackReply(const std::string& keyData);

}  // namespace settings
