// A text field: one line of editable text with a placeholder, secure entry
// (shown as bullets), a keyboard kind, and an input view in place of the
// system keyboard. Tapping the field, or becomeFirstResponder, makes it the
// first responder: its input view slides up at the bottom of the screen and
// typing (insertText, deleteBackward, from the input view's keys or the
// window's keyboard) edits its text at the end, each change first put to
// the delegate. resignFirstResponder takes the input view away.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/label.h"

namespace ui {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // The range counts characters (code points) of the text; answering
    // false leaves the text as it is.
    virtual bool shouldChangeCharactersInRange(TextField&, size_t /*location*/, size_t /*length*/,
                                               const std::string& /*replacement*/) {
        return true;
    }
    // The return key; true when the field should act on it.
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class KeyboardType {
    kDefault,
    kNumberPad,
    kDecimalPad,
    kPhonePad,
    kASCIICapable,
    kEmailAddress
};

class TextField : public View {
public:
    TextField();
    explicit TextField(const Rect& frame);
    ~TextField() override;
    std::string className() const override { return "TextField"; }
    std::string accessibilityText() const override;

    const std::string& text() const { return m_text; }
    // Sets the text without asking the delegate.
    void setText(const std::string& text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& placeholder);
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    void setFont(const Font& font);
    void setTextColor(Color color);
    void setTextAlignment(TextAlignment alignment);
    // What the field shows now: the text, bullets, or the placeholder.
    const Label& displayLabel() const { return *m_label; }

    // A view shown in place of the keyboard while the field is first
    // responder (nullptr: the system keyboard, not drawn).
    View* inputView() const { return m_inputView.get(); }
    void setInputView(ViewPtr view) { m_inputView = std::move(view); }

    TextFieldDelegate* delegate() const { return m_delegate; }
    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }
    // Runs after every change of the text by typing.
    std::function<void(TextField&)> onEditingChanged;

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    // The field being typed into, if any.
    static TextField* FirstResponder();

    // Typing: text at the end ("\n" is the return key), and the key that
    // deletes the last character.
    void insertText(const std::string& text);
    void deleteBackward();
    bool hasText() const { return !m_text.empty(); }

    // A key of the window's keyboard or a text committed by an input
    // method, for the first responder: answers false when no field takes
    // it (then the window handles the key itself).
    enum class Key { kText, kBackspace, kReturn };
    static bool TypeIntoFirstResponder(Key key, const std::string& text);

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    static constexpr double kInputViewDuration = 0.25;

private:
    void ShowText();
    void ShowInputView(bool show);

    std::string m_text;
    std::string m_placeholder;
    bool m_secure = false;
    KeyboardType m_keyboardType = KeyboardType::kDefault;
    Color m_textColor = Color::Black();
    std::shared_ptr<Label> m_label;
    ViewPtr m_inputView;
    TextFieldDelegate* m_delegate = nullptr;
};

}  // namespace ui
