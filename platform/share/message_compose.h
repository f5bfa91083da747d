// Text messages (SMS) as recorded intents: the client sends no message
// itself; a screen hands the message it would send (recipients and text) to
// the message composer, which keeps it in order and tells its watchers, so
// the screen can show the user what was sent and tests (acting as the
// carrier) can read it back and deliver it. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "intent_recorder.h"

namespace platform {

struct MessageIntent {
    std::vector<std::string> recipients;
    std::string body;

    bool operator==(const MessageIntent&) const = default;
};

// The text that shows the user what would be sent: the recipients, comma
// separated, on the first line, then the message.
std::string DescribeMessageIntent(const MessageIntent& intent);

// How a composition ended, as the composer reports it to its caller.
enum class MessageComposeResult { kCancelled, kSent, kFailed };

class MessageComposer : public IntentRecorder<MessageIntent> {
public:
    MessageComposer() = default;

    // The client's composer.
    static MessageComposer& Main();

    // Whether this device can send text messages. The recorder takes every
    // message, so it can unless a setting (or a test) says otherwise.
    bool canSendText() const { return m_canSendText; }
    void SetCanSendText(bool can) { m_canSendText = can; }

    // Records the message and tells the watchers: kSent. kFailed, with
    // nothing recorded, when the device cannot send text, when there is no
    // recipient or an empty one, or when the message is empty.
    MessageComposeResult Send(MessageIntent intent);

private:
    bool m_canSendText = true;
};

}  // namespace platform
