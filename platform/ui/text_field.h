// A text field: one line of editable text (or, multi-line, a text box of
// several lines) with a placeholder, secure entry
// (shown as bullets), a keyboard kind, and an input view in place of the
// system keyboard. Tapping the field, Tab, or becomeFirstResponder makes it
// the first responder: its input view slides up at the bottom of the screen
// and a caret blinks at the insertion point (Tab selects the whole text). Typing (insertText,
// deleteBackward, from the input view's keys or the window's keyboard)
// edits the text at the caret, replacing the selection, each change first
// put to the delegate. Cursor keys move the caret (with Shift they select),
// a drag over the field being edited selects, Ctrl-A/C/X/V select all,
// copy, cut and paste through the clipboard. An input method's text being
// composed shows underlined at the caret until it is committed; its
// candidate window is placed by caretRect. resignFirstResponder takes the
// input view away.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/label.h"
#include "ui/responder.h"

namespace ui {

class DrawContext;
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
    // The return key; true when the field should act on it as it does by
    // default: at a desk, leave it to the screen's default button. False
    // when the delegate acted on it itself.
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

class TextField : public View, public Responder {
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
    // A text box of several lines inside the insets: the text (or the
    // placeholder) wraps at blanks, or between characters where a line has
    // none, and at its own line breaks; the return key types a line break,
    // pasted and committed text keeps its line breaks, and Up and Down move
    // the caret between lines. While the box is edited its lines scroll up
    // and down to keep the caret in view; at rest it shows the text from
    // its start. Such a box shows its text, never bullets.
    void setMultiline(EdgeInsets insets);
    bool isMultiline() const { return m_multiline.has_value(); }
    // What the field shows now: the text (with the text being composed at
    // the caret), bullets, or the placeholder. A multi-line box's label
    // holds its lines, one line break after each, inside a view clipped to
    // the insets.
    const Label& displayLabel() const { return *m_label; }
    // The lines of a multi-line box: byte ranges of what it shows (the
    // text, or the placeholder), and how far they are scrolled up.
    struct Line {
        size_t from = 0;
        size_t to = 0;
        bool operator==(const Line&) const = default;
    };
    const std::vector<Line>& lines() const { return m_lines; }
    double lineScroll() const { return m_scrollY; }
    // A disabled field takes no focus (by tap or Tab) and shows dimmed.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // A view shown in place of the keyboard while the field is first
    // responder (nullptr: the system keyboard, not drawn).
    View* inputView() const { return m_inputView.get(); }
    void setInputView(ViewPtr view) { m_inputView = std::move(view); }

    // A field whose value is mostly typed anew rather than edited (a price
    // the screen filled in): taking the focus, by a tap or otherwise,
    // chooses its whole text, so that what is typed replaces it. A tap on
    // the field while it is edited places the caret as usual. Off by
    // default.
    bool selectsAllOnFocus() const { return m_selectsAllOnFocus; }
    void setSelectsAllOnFocus(bool selects) { m_selectsAllOnFocus = selects; }

    TextFieldDelegate* delegate() const { return m_delegate; }
    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }
    // Runs after every change of the text by typing.
    std::function<void(TextField&)> onEditingChanged;

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    using Responder::isFirstResponder;
    // The field being typed into, if any.
    static TextField* FirstResponder();

    // Typing: text at the caret in place of the selection ("\n" is the
    // return key), and the keys that delete the selection or the character
    // before (after) the caret.
    void insertText(const std::string& text);
    void deleteBackward();
    void deleteForward();
    bool hasText() const { return !m_text.empty(); }

    // The selection in characters of the text; an empty one is the caret.
    struct Range {
        size_t location = 0;
        size_t length = 0;
        bool operator==(const Range&) const = default;
    };
    Range selectedRange() const;
    // Clamped to the text; the caret ends at the range's end.
    void setSelectedRange(Range range);
    std::string selectedText() const;
    void selectAll();
    // The clipboard. A secure field copies and cuts nothing.
    void copy();
    void cut();
    void paste();
    // The input method's text being composed ("" when none).
    const std::string& composingText() const { return m_composing; }
    // Whether the blinking caret is lit now.
    bool isCaretShown() const { return isFirstResponder() && m_caretLit; }

    // The keyboard and the input method (see Responder).
    View& responderView() override { return *this; }
    bool canBecomeFocused() const override { return m_enabled; }
    bool keyDown(const KeyEvent& key) override;
    void focusedByTab() override { selectAll(); }
    bool acceptsInputMethod() const override { return !m_secure; }
    void setComposingText(const std::string& text, int cursor) override;
    void commitText(const std::string& text) override;
    // The caret's box in the field's coordinates (at the composing cursor
    // while composing).
    Rect caretRect() const override;

    // A key of the window's keyboard or a text committed by an input
    // method, for the first responder: answers false when no field takes
    // it (then the window handles the key itself).
    enum class Key { kText, kBackspace, kReturn };
    static bool TypeIntoFirstResponder(Key key, const std::string& text);

    void layoutSubviews() override;
    void drawOverSubviews() override;
    DragClaim claimDrag(const Touch& touch) const override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    static constexpr double kInputViewDuration = 0.25;
    // Room between the border and the text, in points.
    static constexpr double kHorizontalPadding = 8;
    // The caret is lit and dark this long by turns, on the clock seam; it
    // stays lit for a while after each key.
    static constexpr int64_t kCaretBlinkMillis = 500;
    static constexpr double kCaretWidth = 2;
    static Color CaretColor() { return Color::FromRgb(0.0, 0.48, 1.0); }
    static Color SelectionColor() { return Color::FromRgb(0.0, 0.48, 1.0, 0.25); }

private:
    void ShowText();
    void ShowInputView(bool show);
    // Replaces bytes [from, to) of the text, if the delegate agrees; the
    // caret ends after the new text.
    bool Replace(size_t from, size_t to, const std::string& with);
    // Moves the caret (byte offset), extending the selection or not.
    void MoveCaret(size_t to, bool extend);
    // The text as shown: bullets for secure entry.
    std::string Shown(size_t from, size_t to) const;
    // What is shown before a byte offset of the text (with the composing
    // text, up to its cursor at the caret, in it); empty while the
    // placeholder shows.
    std::string ShownPrefix(size_t offset, size_t composingChars) const;
    // Where the text starts in the field, and where a byte offset of the
    // text (with the composing text in it when after the caret) lies.
    double TextOriginX() const;
    double OffsetX(size_t offset, size_t composingChars) const;
    // ---- Multi-line boxes (text_field_lines.cpp) ----
    // The rectangle inside the insets, in the field's coordinates.
    Rect TextBox() const;
    // The shown text broken into lines no wider than the box.
    std::vector<Line> WrapLines(const std::string& shown, double width) const;
    void PlaceLines();
    // The line that holds a byte offset of the shown text, and the offset
    // on a line nearest to an x in the field.
    size_t LineOf(size_t shown) const;
    size_t NearestOnLine(size_t line, double x) const;
    // Where a byte offset of the shown text stands: the top of its line, in
    // the field's coordinates.
    Point LinePoint(size_t shown) const;
    // The boxes that cover shown bytes [from, to), one a line, clipped to
    // the text box.
    std::vector<Rect> SpanRects(size_t from, size_t to) const;
    // The byte offset of the text at a shown offset.
    size_t TextOffsetOfShown(size_t shown) const;
    size_t LinesOffsetAt(Point p) const;
    void MoveLine(int delta, bool extend);
    void DrawLinesOverlay(DrawContext& ctx);
    // The byte offset of the character boundary nearest a point.
    size_t OffsetAt(Point p) const;
    void PlaceLabel();
    void RestartBlink();
    void Blink();
    void InputChanged();

    size_t m_caret = 0;   // byte offset in m_text
    size_t m_anchor = 0;  // the other end of the selection
    std::string m_composing;
    int m_composingCursor = 0;
    bool m_enabled = true;
    bool m_caretLit = true;
    bool m_selecting = false;
    bool m_selectsAllOnFocus = false;
    double m_scrollX = 0;
    TextAlignment m_alignment = TextAlignment::kLeft;

    std::string m_text;
    std::string m_placeholder;
    bool m_secure = false;
    KeyboardType m_keyboardType = KeyboardType::kDefault;
    Color m_textColor = Color::Black();
    std::shared_ptr<Label> m_label;
    std::string m_shown;  // what the label shows, before a box breaks it into lines
    std::optional<EdgeInsets> m_multiline;  // set: a text box of several lines
    std::vector<Line> m_lines;
    double m_scrollY = 0;
    ViewPtr m_lineClip;  // holds a box's label, clipped to the insets
    ViewPtr m_inputView;
    TextFieldDelegate* m_delegate = nullptr;
};

}  // namespace ui
