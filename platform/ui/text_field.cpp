#include "ui/text_field.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runloop/run_loop.h"
#include "ui/draw_context.h"
#include "ui/keyboard_avoidance.h"
#include "ui/root_host.h"
#include "ui/utf8_steps.h"

namespace ui {

namespace {

double TextWidth(const std::string& text, const Font& font) {
    return text.empty() ? 0 : MeasureText(text, font, kUnbounded, LineBreakMode::kClip).width;
}

}  // namespace

TextField::TextField() {
    m_label = MakeView<Label>();
    m_label->setUserInteractionEnabled(false);
    addSubview(m_label);
    // Text scrolled sideways to keep the caret in view stays inside.
    setClipsToBounds(true);
    ShowText();
}

TextField::TextField(const Rect& frame) : TextField() { setFrame(frame); }

TextField::~TextField() {
    platform::RunLoop::Main().CancelDelayed(&m_caretLit);
    if (isFirstResponder()) {
        ReleaseFocus();
        if (m_inputView) m_inputView->removeFromSuperview();
    }
}

std::string TextField::accessibilityText() const { return m_shown; }

void TextField::setText(const std::string& text) {
    m_text = text;
    m_composing.clear();
    m_caret = m_anchor = m_text.size();
    ShowText();
}

void TextField::setPlaceholder(const std::string& placeholder) {
    m_placeholder = placeholder;
    ShowText();
}

void TextField::setSecureTextEntry(bool secure) {
    m_secure = secure;
    m_composing.clear();
    ShowText();
}

void TextField::setFont(const Font& font) {
    m_label->setFont(font);
    ShowText();
}

void TextField::setTextColor(Color color) {
    m_textColor = color;
    ShowText();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    ShowText();
}

void TextField::setMultiline(EdgeInsets insets) {
    m_multiline = insets;
    if (!m_lineClip) {
        // The lines scroll inside the insets, never over them.
        m_lineClip = MakeView<View>();
        m_lineClip->setClipsToBounds(true);
        m_lineClip->setUserInteractionEnabled(false);
        m_label->removeFromSuperview();
        m_lineClip->addSubview(m_label);
        addSubview(m_lineClip);
    }
    ShowText();
}

void TextField::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled) resignFirstResponder();
    m_label->setAlpha(enabled ? 1 : 0.5);
}

std::string TextField::Shown(size_t from, size_t to) const {
    std::string_view part = std::string_view(m_text).substr(from, to - from);
    if (!m_secure || m_multiline) return std::string(part);
    std::string bullets;
    for (size_t i = utf8::CountCharacters(part); i > 0; --i) bullets += "\u2022";
    return bullets;
}

void TextField::ShowText() {
    m_caret = std::min(m_caret, m_text.size());
    m_anchor = std::min(m_anchor, m_text.size());
    if (m_text.empty() && m_composing.empty()) {
        m_shown = m_placeholder;
        m_label->setTextColor(Color::FromWhite(0.7));
    } else {
        m_label->setTextColor(m_textColor);
        m_shown = Shown(0, m_caret) + m_composing + Shown(m_caret, m_text.size());
    }
    // A box sets its label's text to its lines.
    if (!m_multiline) m_label->setText(m_shown);
    PlaceLabel();
    if (RootHost* h = host()) h->SetNeedsCompose();
}

double TextField::TextOriginX() const {
    const double inner = std::max(0.0, bounds().width() - 2 * kHorizontalPadding);
    const double full = TextWidth(m_label->text(), m_label->font());
    double shift = 0;
    if (full < inner && m_alignment == TextAlignment::kCenter) shift = (inner - full) / 2;
    if (full < inner && m_alignment == TextAlignment::kRight) shift = inner - full;
    return kHorizontalPadding + shift - m_scrollX;
}

std::string TextField::ShownPrefix(size_t offset, size_t composingChars) const {
    // The placeholder is not text: the caret stands at its start.
    if (m_text.empty() && m_composing.empty()) return {};
    std::string prefix = Shown(0, std::min(offset, m_caret));
    if (offset > m_caret)
        prefix += m_composing + Shown(m_caret, offset);
    else if (offset == m_caret)
        prefix += m_composing.substr(0, utf8::OffsetOfCharacter(m_composing, composingChars));
    return prefix;
}

double TextField::OffsetX(size_t offset, size_t composingChars) const {
    return TextOriginX() + TextWidth(ShownPrefix(offset, composingChars), m_label->font());
}

void TextField::PlaceLabel() {
    if (m_multiline) {
        PlaceLines();
        return;
    }
    const Rect b = bounds();
    const double inner = std::max(0.0, b.width() - 2 * kHorizontalPadding);
    m_label->setNumberOfLines(1);
    if (!isFirstResponder()) {
        // At rest the text fits the field, cut short at its end if long.
        m_scrollX = 0;
        m_label->setTextAlignment(m_alignment);
        m_label->setLineBreakMode(LineBreakMode::kTruncateTail);
        m_label->setFrame(Rect(kHorizontalPadding, 0, inner, b.height()));
        return;
    }
    // Being edited, the whole text is laid out and slides sideways so that
    // the caret stays inside the padding.
    const double full = TextWidth(m_label->text(), m_label->font());
    const double caret =
        OffsetX(m_caret, size_t(m_composingCursor)) + m_scrollX - kHorizontalPadding;
    if (full <= inner) {
        m_scrollX = 0;
    } else {
        if (caret - m_scrollX > inner) m_scrollX = caret - inner;
        if (caret - m_scrollX < 0) m_scrollX = caret;
        m_scrollX = std::clamp(m_scrollX, 0.0, full - inner);
    }
    m_label->setTextAlignment(TextAlignment::kLeft);
    m_label->setLineBreakMode(LineBreakMode::kClip);
    m_label->setFrame(Rect(TextOriginX(), 0, std::max(full, inner) + kCaretWidth, b.height()));
}

void TextField::layoutSubviews() { PlaceLabel(); }

Rect TextField::caretRect() const {
    const double line = LineHeight(m_label->font());
    const size_t composing = m_composing.empty() ? 0 : size_t(m_composingCursor);
    if (m_multiline) {
        const Point at = LinePoint(ShownPrefix(m_caret, composing).size());
        return Rect(at.x - kCaretWidth / 2, at.y, kCaretWidth, line);
    }
    const double x = OffsetX(m_caret, composing);
    return Rect(x - kCaretWidth / 2, (bounds().height() - line) / 2, kCaretWidth, line);
}

void TextField::drawOverSubviews() {
    DrawContext* ctx = CurrentContext();
    if (!ctx || !isFirstResponder()) return;
    if (m_multiline) {
        DrawLinesOverlay(*ctx);
        return;
    }
    const Rect caret = caretRect();
    if (m_caret != m_anchor) {
        const size_t lo = std::min(m_caret, m_anchor), hi = std::max(m_caret, m_anchor);
        const double x0 = OffsetX(lo, 0), x1 = OffsetX(hi, 0);
        ctx->SetFillColor(SelectionColor());
        ctx->FillRect(Rect(x0, caret.y(), x1 - x0, caret.height()));
    }
    if (!m_composing.empty()) {
        // The text being composed is underlined.
        const double x0 = OffsetX(m_caret, 0);
        const double x1 = OffsetX(m_caret, utf8::CountCharacters(m_composing));
        const double y = caret.MaxY() - 0.5;
        ctx->SetStrokeColor(m_textColor);
        ctx->SetLineWidth(1);
        ctx->StrokeLine({x0, y}, {x1, y});
    }
    if (m_caretLit && m_caret == m_anchor) {
        ctx->SetFillColor(CaretColor());
        ctx->FillRect(caret);
    }
}

// The caret: lit at once after every change, then dark and lit by turns.
void TextField::RestartBlink() {
    platform::RunLoop::Main().CancelDelayed(&m_caretLit);
    m_caretLit = true;
    if (RootHost* h = host()) h->SetNeedsCompose();
    if (!isFirstResponder()) return;
    platform::RunLoop::Main().PostDelayed(
        kCaretBlinkMillis, [this] { Blink(); }, &m_caretLit);
}

void TextField::Blink() {
    RootHost* h = host();
    // A field off the screen or no longer edited stops blinking.
    if (!h || !isFirstResponder()) return;
    m_caretLit = !m_caretLit;
    h->SetNeedsCompose();
    platform::RunLoop::Main().PostDelayed(
        kCaretBlinkMillis, [this] { Blink(); }, &m_caretLit);
}

void TextField::InputChanged() {
    if (RootHost* h = host()) h->InputStateChanged();
}

TextField* TextField::FirstResponder() { return dynamic_cast<TextField*>(Responder::Current()); }

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!host() || !m_enabled) return false;  // not on a screen, or disabled
    if (m_delegate && !m_delegate->textFieldShouldBeginEditing(*this)) return false;
    if (!TakeFocus()) return false;
    ShowInputView(true);
    ShowText();
    RestartBlink();
    if (m_selectsAllOnFocus) selectAll();
    InputChanged();
    if (m_delegate) m_delegate->textFieldDidBeginEditing(*this);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (m_delegate && !m_delegate->textFieldShouldEndEditing(*this)) return false;
    ReleaseFocus();
    // Text still being composed goes with the focus.
    m_composing.clear();
    m_anchor = m_caret;
    platform::RunLoop::Main().CancelDelayed(&m_caretLit);
    ShowInputView(false);
    ShowText();
    InputChanged();
    if (m_delegate) m_delegate->textFieldDidEndEditing(*this);
    return true;
}

void TextField::ShowInputView(bool show) {
    if (!m_inputView) return;
    View* root = show ? rootView() : m_inputView->superview();
    if (!root) return;
    Rect screen = root->bounds();
    double h = m_inputView->bounds().height();
    Rect shown(0, screen.height() - h, screen.width(), h);
    Rect below = shown.Offset(0, h);
    // Forms that scroll their fields clear of the keyboard hear of it.
    PostKeyboardChange({show, shown, root});
    if (show) {
        m_inputView->setFrame(below);
        // At the foot of the screen, across it, at any size the screen
        // takes while it shows (a desk's window resized).
        m_inputView->setAutoresizingMask(kAutoresizingFlexibleWidth |
                                         kAutoresizingFlexibleTopMargin);
        root->addSubview(m_inputView);
        View::animate(kInputViewDuration, [&] { m_inputView->setFrame(shown); });
    } else {
        ViewPtr view = m_inputView;
        View::animate(
            kInputViewDuration, [&] { view->setFrame(below); },
            [view](bool finished) {
                // Unless the field took the focus again meanwhile (which
                // cuts this animation short).
                if (finished) view->removeFromSuperview();
            });
    }
}

// The field keeps its touches: a tap on it is no touch for what holds it.
// While it is being edited, a press places the caret and a drag from there
// selects.
void TextField::touchesBegan(const TouchSet& touches, const Event&) {
    if (!isFirstResponder()) return;
    m_selecting = true;
    MoveCaret(OffsetAt(touches.front()->locationInView(this)), false);
}

void TextField::touchesMoved(const TouchSet& touches, const Event&) {
    if (m_selecting) MoveCaret(OffsetAt(touches.front()->locationInView(this)), true);
}

void TextField::touchesCancelled(const TouchSet&, const Event&) { m_selecting = false; }

void TextField::touchesEnded(const TouchSet& touches, const Event&) {
    const bool selecting = m_selecting;
    m_selecting = false;
    Point p = touches.front()->locationInView(this);
    if (selecting || !bounds().Contains(p)) return;
    // The tap that gives a field its focus leaves the whole text chosen
    // when the field asks for that.
    const bool focused = isFirstResponder();
    if (becomeFirstResponder() && (focused || !m_selectsAllOnFocus)) MoveCaret(OffsetAt(p), false);
}

View::DragClaim TextField::claimDrag(const Touch& touch) const {
    // A sideways drag over the field being edited selects text; other
    // drags (and every drag of a field at rest) scroll what holds it.
    if (!m_selecting) return DragClaim::kPass;
    Point from = touch.m_startRootLocation, to = touch.locationInView(nullptr);
    return std::abs(to.x - from.x) >= std::abs(to.y - from.y) ? DragClaim::kHave : DragClaim::kPass;
}

size_t TextField::OffsetAt(Point p) const {
    if (m_multiline) return LinesOffsetAt(p);
    // The character boundaries lie left to right: the nearest is found by
    // halving, measuring a few prefixes rather than every one.
    std::vector<size_t> stops{0};
    for (size_t at = 0; at < m_text.size();) stops.push_back(at = utf8::NextCharacter(m_text, at));
    size_t lo = 0, hi = stops.size() - 1;
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (OffsetX(stops[mid + 1], 0) < p.x)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The point lies between stops[lo] and the next boundary (or before the
    // first, after the last): the nearer of the two.
    if (lo + 1 < stops.size() &&
        std::abs(OffsetX(stops[lo + 1], 0) - p.x) < std::abs(OffsetX(stops[lo], 0) - p.x))
        return stops[lo + 1];
    return stops[lo];
}

}  // namespace ui
