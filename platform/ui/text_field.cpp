#include "ui/text_field.h"

#include "ui/keyboard_avoidance.h"

namespace ui {

namespace {

TextField* g_firstResponder = nullptr;

// Characters of UTF-8 text: bytes that do not continue a sequence.
size_t CountCharacters(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

TextField::TextField() {
    m_label = MakeView<Label>();
    addSubview(m_label);
    ShowText();
}

TextField::TextField(const Rect& frame) : TextField() { setFrame(frame); }

TextField::~TextField() {
    if (g_firstResponder == this) {
        g_firstResponder = nullptr;
        if (m_inputView) m_inputView->removeFromSuperview();
    }
}

std::string TextField::accessibilityText() const { return m_label->text(); }

void TextField::setText(const std::string& text) {
    m_text = text;
    ShowText();
}

void TextField::setPlaceholder(const std::string& placeholder) {
    m_placeholder = placeholder;
    ShowText();
}

void TextField::setSecureTextEntry(bool secure) {
    m_secure = secure;
    ShowText();
}

void TextField::setFont(const Font& font) { m_label->setFont(font); }

void TextField::setTextColor(Color color) {
    m_textColor = color;
    ShowText();
}

void TextField::setTextAlignment(TextAlignment alignment) { m_label->setTextAlignment(alignment); }

void TextField::ShowText() {
    if (m_text.empty()) {
        m_label->setText(m_placeholder);
        m_label->setTextColor(Color::FromWhite(0.7));
        return;
    }
    m_label->setTextColor(m_textColor);
    if (!m_secure) {
        m_label->setText(m_text);
        return;
    }
    std::string bullets;
    for (size_t i = CountCharacters(m_text); i > 0; --i) bullets += "\u2022";
    m_label->setText(bullets);
}

void TextField::layoutSubviews() { m_label->setFrame(Rect({0, 0}, bounds().size)); }

TextField* TextField::FirstResponder() { return g_firstResponder; }

bool TextField::isFirstResponder() const { return g_firstResponder == this; }

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!host()) return false;  // not on a screen
    if (m_delegate && !m_delegate->textFieldShouldBeginEditing(*this)) return false;
    if (g_firstResponder && !g_firstResponder->resignFirstResponder()) return false;
    g_firstResponder = this;
    ShowInputView(true);
    if (m_delegate) m_delegate->textFieldDidBeginEditing(*this);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (m_delegate && !m_delegate->textFieldShouldEndEditing(*this)) return false;
    g_firstResponder = nullptr;
    ShowInputView(false);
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

void TextField::insertText(const std::string& text) {
    if (text == "\n") {
        if (m_delegate) m_delegate->textFieldShouldReturn(*this);
        return;
    }
    if (m_delegate &&
        !m_delegate->shouldChangeCharactersInRange(*this, CountCharacters(m_text), 0, text))
        return;
    m_text += text;
    ShowText();
    if (onEditingChanged) onEditingChanged(*this);
}

void TextField::deleteBackward() {
    if (m_text.empty()) return;
    size_t start = m_text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(m_text[start]) & 0xC0) == 0x80) --start;
    if (m_delegate && !m_delegate->shouldChangeCharactersInRange(*this, CountCharacters(m_text) - 1,
                                                                 1, std::string()))
        return;
    m_text.erase(start);
    ShowText();
    if (onEditingChanged) onEditingChanged(*this);
}

bool TextField::TypeIntoFirstResponder(Key key, const std::string& text) {
    TextField* field = g_firstResponder;
    if (!field) return false;
    switch (key) {
        case Key::kBackspace:
            field->deleteBackward();
            return true;
        case Key::kReturn:
            field->insertText("\n");
            return true;
        case Key::kText:
            // Control characters (tab, escape) are no text to type.
            if (text.empty() || static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7F)
                return false;
            field->insertText(text);
            return true;
    }
    return false;
}

// The field keeps its touches: a tap on it is no touch for what holds it.
void TextField::touchesBegan(const TouchSet&, const Event&) {}
void TextField::touchesMoved(const TouchSet&, const Event&) {}
void TextField::touchesCancelled(const TouchSet&, const Event&) {}

void TextField::touchesEnded(const TouchSet& touches, const Event&) {
    Point p = touches.front()->locationInView(this);
    if (bounds().Contains(p)) becomeFirstResponder();
}

}  // namespace ui
