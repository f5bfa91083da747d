// The chat screen's progress overlays: a dark rounded panel in the middle of
// the view it lies on, with a label and, below it, a smaller details line
// (the queue's "排队中..." with the number of people waiting), or a text
// alone (a short notice). Touches pass through to the screen beneath. An
// overlay hides itself after its delay and then tells its owner.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/label.h"

namespace chat {

class ChatOverlay : public ui::View {
public:
    // With a details line (the queue) or the label alone (a notice).
    explicit ChatOverlay(bool withDetails);
    ~ChatOverlay() override;
    std::string className() const override { return "ChatOverlay"; }

    void setLabelText(const std::string& text);
    void setDetailsText(const std::string& text);
    const std::string& labelText() const { return m_label->text(); }
    const std::string& detailsText() const { return m_details->text(); }
    // Space around the texts inside the panel.
    void setMargin(double margin) { m_margin = margin; }

    // Lays the overlay over the whole view and hides it after the delay
    // (milliseconds), then calls onHidden (unless removed before).
    void showInView(ui::View& view, int64_t hideAfterMillis);
    // Takes the overlay away at once, without the call-back.
    void remove();
    std::function<void()> onHidden;

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::View> m_panel;
    std::shared_ptr<ui::Label> m_label, m_details;
    bool m_withDetails;
    double m_margin = 20;
};

}  // namespace chat
