// The text field's editing: typing at the caret, the caret and the
// selection, the clipboard and the input method.
#include <algorithm>

#include "ui/clipboard.h"
#include "ui/key_commands.h"
#include "ui/root_host.h"
#include "ui/text_field.h"
#include "ui/utf8_steps.h"

namespace ui {

namespace {

// What a one-line field takes of a text: line breaks become blanks and
// other control characters are dropped.
std::string OneLine(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r' || c == '\t')
            out += ' ';
        else if (c >= 0x20 && c != 0x7F)
            out += char(c);
    }
    return out;
}

// What a multi-line box takes of a text: its line breaks (any of CR LF, CR
// and LF) as line feeds, tabs as blanks, other control characters dropped.
std::string KeepLines(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r')
            out += '\n';
        else if (c == '\t')
            out += ' ';
        else if (c >= 0x20 && c != 0x7F)
            out += char(c);
    }
    return out;
}

}  // namespace

bool TextField::Replace(size_t from, size_t to, const std::string& with) {
    if (m_delegate && !m_delegate->shouldChangeCharactersInRange(
                          *this, utf8::CountCharacters(m_text.substr(0, from)),
                          utf8::CountCharacters(m_text.substr(from, to - from)), with))
        return false;
    m_text.replace(from, to - from, with);
    m_caret = m_anchor = from + with.size();
    ShowText();
    RestartBlink();
    InputChanged();
    if (onEditingChanged) onEditingChanged(*this);
    return true;
}

void TextField::insertText(const std::string& text) {
    // A box types the return key's line break; a field hands it to its
    // delegate.
    if (text == "\n" && !m_multiline) {
        if (m_delegate) m_delegate->textFieldShouldReturn(*this);
        return;
    }
    Replace(std::min(m_caret, m_anchor), std::max(m_caret, m_anchor), text);
}

void TextField::deleteBackward() {
    if (m_caret != m_anchor) {
        Replace(std::min(m_caret, m_anchor), std::max(m_caret, m_anchor), {});
        return;
    }
    if (m_caret == 0) return;
    Replace(utf8::PreviousCharacter(m_text, m_caret), m_caret, {});
}

void TextField::deleteForward() {
    if (m_caret != m_anchor) {
        Replace(std::min(m_caret, m_anchor), std::max(m_caret, m_anchor), {});
        return;
    }
    if (m_caret == m_text.size()) return;
    Replace(m_caret, utf8::NextCharacter(m_text, m_caret), {});
}

void TextField::MoveCaret(size_t to, bool extend) {
    m_caret = std::min(to, m_text.size());
    if (!extend) m_anchor = m_caret;
    PlaceLabel();
    RestartBlink();
    InputChanged();
}

TextField::Range TextField::selectedRange() const {
    const size_t lo = std::min(m_caret, m_anchor), hi = std::max(m_caret, m_anchor);
    return {utf8::CountCharacters(std::string_view(m_text).substr(0, lo)),
            utf8::CountCharacters(std::string_view(m_text).substr(lo, hi - lo))};
}

void TextField::setSelectedRange(Range range) {
    m_anchor = utf8::OffsetOfCharacter(m_text, range.location);
    MoveCaret(utf8::OffsetOfCharacter(m_text, range.location + range.length), true);
}

std::string TextField::selectedText() const {
    const size_t lo = std::min(m_caret, m_anchor), hi = std::max(m_caret, m_anchor);
    return m_text.substr(lo, hi - lo);
}

void TextField::selectAll() {
    m_anchor = 0;
    MoveCaret(m_text.size(), true);
}

void TextField::copy() {
    // What secure entry hides does not leave the field.
    if (m_secure || m_caret == m_anchor) return;
    Clipboard::Current().setText(selectedText());
}

void TextField::cut() {
    if (m_secure || m_caret == m_anchor) return;
    const std::string text = selectedText();
    if (Replace(std::min(m_caret, m_anchor), std::max(m_caret, m_anchor), {}))
        Clipboard::Current().setText(text);
}

void TextField::paste() {
    const std::string& clip = Clipboard::Current().text();
    const std::string text = m_multiline ? KeepLines(clip) : OneLine(clip);
    if (!text.empty()) insertText(text);
}

bool TextField::keyDown(const KeyEvent& key) {
    if (m_inputView) {
        // Return is the form's default button, when its screen names one,
        // even with the field's own keyboard up (whose keys may only close
        // it): the field's delegate hears it first, as without a keyboard.
        if (key.code == KeyCode::kReturn && key.modifiers == kModifierNone && !m_multiline) {
            if (Button* button = DefaultButtonAround(*this)) {
                if (m_delegate != nullptr && !m_delegate->textFieldShouldReturn(*this)) return true;
                if (PressButton(button)) return true;
            }
        }
        // The field's own on-screen keyboard hears the desk's keys first, as
        // if they were its keys.
        if (auto* keys = dynamic_cast<PhysicalKeyHandler*>(m_inputView.get());
            keys != nullptr && keys->HandlePhysicalKey(key))
            return true;
        // Escape closes that keyboard as a pop-up's close would; the screen
        // under it stays.
        if (key.code == KeyCode::kEscape && key.modifiers == kModifierNone) {
            resignFirstResponder();
            return true;
        }
    }
    const bool extend = key.shift();
    switch (key.code) {
        case KeyCode::kCharacter:
            if (key.control()) {
                if (key.IsShortcut('a'))
                    selectAll();
                else if (key.IsShortcut('c'))
                    copy();
                else if (key.IsShortcut('x'))
                    cut();
                else if (key.IsShortcut('v'))
                    paste();
                else
                    return false;
                return true;
            }
            if (key.modifiers & (kModifierAlt | kModifierMeta)) return false;
            // Control characters (tab, escape) are no text to type.
            if (key.text.empty() || static_cast<unsigned char>(key.text[0]) < 0x20 ||
                key.text[0] == 0x7F)
                return false;
            insertText(key.text);
            return true;
        case KeyCode::kBackspace:
            deleteBackward();
            return true;
        case KeyCode::kDelete:
            deleteForward();
            return true;
        case KeyCode::kReturn:
            // A box takes it as a line break. A field's delegate hears it
            // first; unless it acted on it (answered false), the key goes on
            // to the screen: its default button, a pop-up's.
            if (m_multiline) {
                insertText("\n");
                return true;
            }
            return m_delegate != nullptr && !m_delegate->textFieldShouldReturn(*this);
        case KeyCode::kLeft:
            // A selection collapses to its start; else one character back.
            if (m_caret != m_anchor && !extend)
                MoveCaret(std::min(m_caret, m_anchor), false);
            else
                MoveCaret(utf8::PreviousCharacter(m_text, m_caret), extend);
            return true;
        case KeyCode::kRight:
            if (m_caret != m_anchor && !extend)
                MoveCaret(std::max(m_caret, m_anchor), false);
            else
                MoveCaret(utf8::NextCharacter(m_text, m_caret), extend);
            return true;
        case KeyCode::kUp:
        case KeyCode::kDown:
            // A box moves between its lines; a field to its ends.
            if (m_multiline)
                MoveLine(key.code == KeyCode::kUp ? -1 : 1, extend);
            else
                MoveCaret(key.code == KeyCode::kUp ? 0 : m_text.size(), extend);
            return true;
        case KeyCode::kHome:
            MoveCaret(0, extend);
            return true;
        case KeyCode::kEnd:
            MoveCaret(m_text.size(), extend);
            return true;
        default:
            return false;
    }
}

void TextField::setComposingText(const std::string& text, int cursor) {
    if (!isFirstResponder() || !acceptsInputMethod()) return;
    // Composing over a selection replaces it.
    if (!text.empty() && m_caret != m_anchor &&
        !Replace(std::min(m_caret, m_anchor), std::max(m_caret, m_anchor), {}))
        return;
    m_composing = OneLine(text);
    m_composingCursor = std::clamp(cursor, 0, int(utf8::CountCharacters(m_composing)));
    ShowText();
    RestartBlink();
    InputChanged();
}

void TextField::commitText(const std::string& text) {
    if (!isFirstResponder()) return;
    m_composing.clear();
    m_composingCursor = 0;
    const std::string line = m_multiline ? KeepLines(text) : OneLine(text);
    if (!line.empty())
        insertText(line);
    else
        ShowText();
    InputChanged();
}

bool TextField::TypeIntoFirstResponder(Key key, const std::string& text) {
    Responder* responder = Responder::Current();
    if (!responder) return false;
    KeyEvent event;
    switch (key) {
        case Key::kBackspace:
            event.code = KeyCode::kBackspace;
            break;
        case Key::kReturn:
            event.code = KeyCode::kReturn;
            break;
        case Key::kText:
            event.code = KeyCode::kCharacter;
            event.text = text;
            break;
    }
    return responder->keyDown(event);
}

}  // namespace ui
