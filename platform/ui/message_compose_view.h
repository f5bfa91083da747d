// The message composer as a desktop user sees it: an alert with the
// composer's title, the recipients and the text of the message, and two
// buttons, cancel and send. Send hands the message to the composer (which
// records it; nothing leaves the machine); once the alert is gone the
// caller hears how the composition ended: cancelled, sent, or failed when
// the composer refused the message.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "share/message_compose.h"
#include "ui/alert_view.h"

namespace ui {

struct MessageComposeTexts {
    std::string title;
    std::string cancel;
    std::string send;
};

class MessageComposeView : public AlertView, private AlertViewDelegate {
public:
    using Finished = std::function<void(platform::MessageComposeResult)>;

    MessageComposeView(platform::MessageIntent intent, const MessageComposeTexts& texts,
                       Finished finished,
                       platform::MessageComposer& composer = platform::MessageComposer::Main());

    const platform::MessageIntent& intent() const { return m_intent; }

    // Shows a composer for the message; it keeps itself while it shows.
    static std::shared_ptr<MessageComposeView> Present(
        platform::MessageIntent intent, const MessageComposeTexts& texts, Finished finished,
        platform::MessageComposer& composer = platform::MessageComposer::Main());

private:
    void alertViewDidDismissWithButtonIndex(AlertView&, int buttonIndex) override;

    platform::MessageIntent m_intent;
    Finished m_finished;
    platform::MessageComposer& m_composer;
};

}  // namespace ui
