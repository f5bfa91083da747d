#include "ui/message_compose_view.h"

namespace ui {

MessageComposeView::MessageComposeView(platform::MessageIntent intent,
                                       const MessageComposeTexts& texts, Finished finished,
                                       platform::MessageComposer& composer)
    : AlertView(texts.title, platform::DescribeMessageIntent(intent), nullptr, texts.cancel,
                {texts.send}),
      m_intent(std::move(intent)),
      m_finished(std::move(finished)),
      m_composer(composer) {
    setDelegate(this);
}

std::shared_ptr<MessageComposeView> MessageComposeView::Present(
    platform::MessageIntent intent, const MessageComposeTexts& texts, Finished finished,
    platform::MessageComposer& composer) {
    auto view =
        MakeView<MessageComposeView>(std::move(intent), texts, std::move(finished), composer);
    view->show();
    return view;
}

void MessageComposeView::alertViewDidDismissWithButtonIndex(AlertView&, int buttonIndex) {
    const platform::MessageComposeResult result = buttonIndex == firstOtherButtonIndex()
                                                      ? m_composer.Send(m_intent)
                                                      : platform::MessageComposeResult::kCancelled;
    // Once: the call-back goes with the composition.
    Finished finished = std::move(m_finished);
    m_finished = nullptr;
    if (finished) finished(result);
}

}  // namespace ui
