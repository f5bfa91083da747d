#include "ui/button.h"

#include <algorithm>

#include "ui/draw_context.h"

namespace ui {

template <class T>
T Button::Lookup(const std::map<unsigned, T>& map, unsigned state, const T& none) {
    auto it = map.find(state);
    if (it != map.end()) return it->second;
    // A combined state falls back to its parts, highlighted first.
    for (unsigned part : {unsigned(kControlStateHighlighted), unsigned(kControlStateDisabled),
                          unsigned(kControlStateSelected)}) {
        if (!(state & part)) continue;
        it = map.find(part);
        if (it != map.end()) return it->second;
    }
    it = map.find(kControlStateNormal);
    return it != map.end() ? it->second : none;
}

void Button::setTitle(const std::string& title, unsigned state) {
    m_titles[state] = title;
    setNeedsDisplay();
}
void Button::setTitleColor(Color color, unsigned state) {
    m_titleColors[state] = color;
    setNeedsDisplay();
}
void Button::setImage(ImagePtr image, unsigned state) {
    m_images[state] = std::move(image);
    setNeedsDisplay();
}
void Button::setBackgroundImage(ImagePtr image, unsigned state) {
    m_backgrounds[state] = std::move(image);
    setNeedsDisplay();
}
void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    m_imageInsets = insets;
    setNeedsDisplay();
}
void Button::setTitleFont(const Font& font) {
    m_font = font;
    setNeedsDisplay();
}

std::string Button::titleForState(unsigned state) const {
    return Lookup(m_titles, state, std::string());
}
Color Button::titleColorForState(unsigned state) const {
    return Lookup(m_titleColors, state, Color::White());
}
ImagePtr Button::imageForState(unsigned state) const { return Lookup(m_images, state, ImagePtr()); }
ImagePtr Button::backgroundImageForState(unsigned state) const {
    return Lookup(m_backgrounds, state, ImagePtr());
}

unsigned Button::state() const {
    unsigned s = kControlStateNormal;
    if (m_highlighted) s |= kControlStateHighlighted;
    if (!m_enabled) s |= kControlStateDisabled;
    if (m_selected) s |= kControlStateSelected;
    return s;
}

void Button::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled) m_highlighted = false;
    setNeedsDisplay();
}
void Button::hoverEntered() {
    m_hovered = true;
    setNeedsDisplay();
}
void Button::hoverExited() {
    m_hovered = false;
    setNeedsDisplay();
}
void Button::setSelected(bool selected) {
    m_selected = selected;
    setNeedsDisplay();
}
void Button::setHighlighted(bool highlighted) {
    if (m_highlighted == highlighted) return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

int Button::addTarget(Action action, unsigned events) {
    int id = m_nextTarget++;
    m_targets.push_back({id, std::move(action), events});
    return id;
}

void Button::removeTarget(int id) {
    m_targets.erase(std::remove_if(m_targets.begin(), m_targets.end(),
                                   [&](const Target& t) { return t.id == id; }),
                    m_targets.end());
}

void Button::sendActionsForControlEvents(unsigned events) {
    // An action may remove targets or the button itself; keep both.
    auto self = weak_from_this().lock();
    auto targets = m_targets;
    for (const Target& t : targets)
        if ((t.events & events) && t.action) t.action(*this);
}

Size Button::sizeThatFits(Size) const {
    Size s = MeasureText(currentTitle(), m_font, kUnbounded, LineBreakMode::kClip);
    if (ImagePtr image = imageForState(state())) {
        s.width += image->size().width;
        s.height = std::max(s.height, image->size().height);
    }
    if (ImagePtr bg = backgroundImageForState(state())) {
        s.width = std::max(s.width, bg->size().width);
        s.height = std::max(s.height, bg->size().height);
    }
    return s;
}

Rect Button::imageRect() const {
    ImagePtr image = imageForState(state());
    if (!image) return Rect();
    const Rect& b = bounds();
    const Size natural = image->size();
    if (m_imageInsets == EdgeInsets{}) {
        const std::string title = currentTitle();
        const Size titleSize =
            title.empty() ? Size{} : MeasureText(title, m_font, kUnbounded, LineBreakMode::kClip);
        const double width = std::min(b.width(), titleSize.width + natural.width);
        return Rect(b.MidX() - width / 2, b.MidY() - natural.height / 2, natural.width,
                    natural.height);
    }
    const Rect room = b.Inset(m_imageInsets);
    double scale = 1;
    if (natural.width > 0 && natural.height > 0)
        scale = std::min({1.0, std::max(0.0, room.width()) / natural.width,
                          std::max(0.0, room.height()) / natural.height});
    const Size shown{natural.width * scale, natural.height * scale};
    return Rect(room.MidX() - shown.width / 2, room.MidY() - shown.height / 2, shown.width,
                shown.height);
}

void Button::drawRect(const Rect&) {
    DrawContext* ctx = CurrentContext();
    if (!ctx) return;
    unsigned s = state();
    const Rect& b = bounds();
    if (ImagePtr bg = backgroundImageForState(s)) ctx->DrawImage(*bg, b);
    if (m_hovered && m_enabled) {
        ctx->SetFillColor(HoverShade());
        ctx->FillRect(b);
    }
    std::string title = titleForState(s);
    ImagePtr image = imageForState(s);
    // Image and title side by side, centred together.
    Size titleSize =
        title.empty() ? Size{} : MeasureText(title, m_font, kUnbounded, LineBreakMode::kClip);
    Size imageSize = image ? image->size() : Size{};
    double width = std::min(b.width(), titleSize.width + imageSize.width);
    double x = b.MidX() - width / 2;
    if (image) {
        const Rect at = imageRect();
        ctx->DrawImage(*image, at);
        x = m_imageInsets == EdgeInsets{} ? at.MaxX() : b.MidX() - titleSize.width / 2;
    }
    if (!title.empty()) {
        ctx->SaveGState();
        ctx->SetTextColor(titleColorForState(s));
        double w = std::max(0.0, b.MaxX() - x);
        ctx->DrawTextInRect(title, Rect(x, b.MidY() - titleSize.height / 2, w, titleSize.height),
                            m_font, TextAlignment::kLeft, LineBreakMode::kTruncateMiddle);
        ctx->RestoreGState();
    }
}

bool Button::InsideForTracking(const Touch* touch) const {
    return bounds().Inset(-kTrackingSlop, -kTrackingSlop).Contains(touch->locationInView(this));
}

void Button::touchesBegan(const TouchSet& touches, const Event&) {
    if (!m_enabled) return;
    setHighlighted(true);
    unsigned events = kControlEventTouchDown;
    if (!touches.empty() && touches.front()->tapCount() > 1) events |= kControlEventTouchDownRepeat;
    sendActionsForControlEvents(events);
}

void Button::touchesMoved(const TouchSet& touches, const Event&) {
    if (!m_enabled || touches.empty()) return;
    setHighlighted(InsideForTracking(touches.front()));
}

void Button::touchesEnded(const TouchSet& touches, const Event&) {
    if (!m_enabled || touches.empty()) return;
    setHighlighted(false);
    sendActionsForControlEvents(InsideForTracking(touches.front()) ? kControlEventTouchUpInside
                                                                   : kControlEventTouchUpOutside);
}

void Button::touchesCancelled(const TouchSet&, const Event&) {
    if (!m_enabled) return;
    setHighlighted(false);
    sendActionsForControlEvents(kControlEventTouchCancel);
}

}  // namespace ui
