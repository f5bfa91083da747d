// A text field whose input view is one of the client's own keyboards. Keys
// of the physical keyboard go through the same rules as the keys of the
// on-screen keyboard (as for any text field with such a keyboard): the
// keyboard is asked first and reports the key to its host as if it had been
// pressed on screen. Keys the keyboard leaves alone (cursor keys, copy and
// paste) edit the field as usual; text committed by an input method goes to
// the keyboard key by key too.
#pragma once

#include <string>

#include "ui/input_event.h"
#include "ui/key_commands.h"
#include "ui/text_field.h"

namespace quotes {

using PhysicalKeyHandler = ui::PhysicalKeyHandler;

class CustomInputField : public ui::TextField {
public:
    using TextField::TextField;
    std::string className() const override { return "CustomInputField"; }

    bool keyDown(const ui::KeyEvent& key) override;
    // Leaves Escape, Return, Up, Down, PageUp and PageDown to the screen
    // around it (a search whose list and pop-up act on them), keyboard or
    // not.
    bool passesGestureKeys = false;

    // The longest text an edit in place may leave, in characters; negative:
    // no limit. Keys reported to the keyboard's host are not cut by it.
    int16_t nlimitlen = -1;
    // Whether replacing `length` bytes at `location` by `text` keeps the
    // field within its limit.
    bool AcceptsChange(size_t location, size_t length, const std::string& text) const;
    // A button on the system keyboard: the client's own keyboards carry
    // their keys themselves, so these add and remove nothing.
    void addCustomButton(const std::string& /*name*/, const std::string& /*title*/) {}
    void delCustomButton(const std::string& /*name*/) {}
    // Codes and digits are typed key by key, not composed by an input method.
    bool acceptsInputMethod() const override;
    void commitText(const std::string& text) override;

private:
    PhysicalKeyHandler* Handler() const;
};

}  // namespace quotes
