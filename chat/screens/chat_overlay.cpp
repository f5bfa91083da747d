#include "chat_overlay.h"

#include <algorithm>

#include "chat_style.h"
#include "runloop/run_loop.h"
#include "ui/text.h"

namespace chat {

namespace {

std::shared_ptr<ui::Label> OverlayLabel(const ui::Font& font) {
    auto label = std::make_shared<ui::Label>();
    label->setFont(font);
    label->setTextColor(ui::Color::White());
    label->setTextAlignment(ui::TextAlignment::kCenter);
    label->setBackgroundColor(ui::Color::Clear());
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

ChatOverlay::ChatOverlay(bool withDetails) : m_withDetails(withDetails) {
    setBackgroundColor(ui::Color::Clear());
    // The screen beneath keeps its touches.
    setUserInteractionEnabled(false);
    m_panel = std::make_shared<ui::View>();
    m_panel->setBackgroundColor(style::OverlayPanel());
    m_panel->setCornerRadius(10);
    addSubview(m_panel);
    m_label = OverlayLabel(ui::Font::BoldSystemFont(16));
    m_details = OverlayLabel(ui::Font::BoldSystemFont(12));
    m_details->setHidden(!withDetails);
    m_panel->addSubview(m_label);
    m_panel->addSubview(m_details);
}

ChatOverlay::~ChatOverlay() { platform::RunLoop::Main().CancelDelayed(this); }

void ChatOverlay::setLabelText(const std::string& text) {
    m_label->setText(text);
    setNeedsLayout();
}

void ChatOverlay::setDetailsText(const std::string& text) {
    m_details->setText(text);
    setNeedsLayout();
}

void ChatOverlay::showInView(ui::View& view, int64_t hideAfterMillis) {
    setFrame(view.bounds());
    setAutoresizingMask(ui::kAutoresizingFlexibleWidth | ui::kAutoresizingFlexibleHeight);
    view.addSubview(shared_from_this());
    platform::RunLoop::Main().CancelDelayed(this);
    std::weak_ptr<ui::View> weak = weak_from_this();
    platform::RunLoop::Main().PostDelayed(
        hideAfterMillis,
        [weak] {
            auto self = std::static_pointer_cast<ChatOverlay>(weak.lock());
            if (!self || !self->superview()) return;
            self->removeFromSuperview();
            if (self->onHidden) self->onHidden();
        },
        this);
}

void ChatOverlay::remove() {
    platform::RunLoop::Main().CancelDelayed(this);
    removeFromSuperview();
}

void ChatOverlay::layoutSubviews() {
    const ui::Size size = bounds().size;
    const double most = std::max(40.0, size.width - 4 * m_margin);
    const ui::Size label = ui::MeasureText(m_label->text(), m_label->font(), most);
    ui::Size details{0, 0};
    if (m_withDetails) details = ui::MeasureText(m_details->text(), m_details->font(), most);
    double w = std::max(label.width, details.width) + 2 * m_margin;
    double h = label.height + (m_withDetails ? details.height + 4 : 0) + 2 * m_margin;
    // The queue's panel is square, as wide as it is high.
    if (m_withDetails) w = h = std::max(w, h);
    m_panel->setFrame(ui::Rect{{(size.width - w) / 2, (size.height - h) / 2}, {w, h}});
    const double top = (h - label.height - (m_withDetails ? details.height + 4 : 0)) / 2;
    m_label->setFrame(ui::Rect{{0, top}, {w, label.height}});
    m_details->setFrame(ui::Rect{{0, top + label.height + 4}, {w, details.height}});
}

}  // namespace chat
