// The input field of the search screens: a text field that tells a delegate
// when the keyboard comes and goes, checks what is typed by kind of content
// with a length limit and refuses texts that look like database commands,
// and takes or gives up the focus on request.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/text_field.h"

namespace trade {

class KBCustomTextField;

class KBCustomTextFieldDelegate {
public:
    virtual ~KBCustomTextFieldDelegate() = default;
    virtual void keyboardShow(KBCustomTextField&) {}
    virtual void keyboardHide(KBCustomTextField&) {}
    virtual void clickRespone() {}
};

class KBCustomTextField : public ui::TextField {
public:
    // The class name of a key of the on-screen keyboard's window.
    static constexpr char kKeyViewClass[] = "UIKBKeyView";

    KBCustomTextField();
    explicit KBCustomTextField(const ui::Rect& frame);
    ~KBCustomTextField() override;

    // Not owned; none makes the field redraw the keyboard's return key.
    KBCustomTextFieldDelegate* kbDelegate = nullptr;
    // The longest text CheckEditContent accepts; negative: no limit.
    int16_t nlimitlen = 9;

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Whether the field may take `add` at the end of its text. Kinds: 0 any,
    // 1 and 5 digits, 2 letters, 3 letters and digits, 4 a decimal number
    // with at most `dots` places (0: no point, negative: any), 6 letters,
    // digits, "." and "@", 7 digits and up to three points, 8 "*", 9 a signed
    // decimal, 10 one digit, a point and nothing after it; other kinds check
    // only the length and the command words.
    bool CheckEditContent(std::string_view add, int type, int dots) const;
    // Whether the text holds "select", "update", "delete" or "insert" in any
    // case, also inside a longer word.
    static bool IsSqlCommand(std::string_view text);

    // Takes the focus half a second from now.
    void SetTextFocus();
    // Gives the focus up at once.
    void CloseTextFocus() { resignFirstResponder(); }

    // The view searched for keyboard keys (the keyboard's window); none: no
    // keyboard is shown and no key is found.
    static void SetKeyboardWindow(ui::View* window);
    ui::View* findKeyView(std::string_view name) const;
    static ui::View* findKeyView(std::string_view name, ui::View& view);
    // Finds the key and has it redrawn; the texts are not applied to it.
    ui::View* modifyKeyView(std::string_view name, std::string_view display,
                            std::string_view represent, std::string_view interaction);
    // Kept for the search screens' keyboard hooks: they change nothing.
    ui::View* addCustomButton(std::string_view, std::string_view) { return nullptr; }
    ui::View* delCustomButton(std::string_view) { return nullptr; }
};

}  // namespace trade
