// A text field whose input view is one of the client's own keyboards. Keys
// of the physical keyboard go through the same rules as the keys of the
// on-screen keyboard: the keyboard is asked first and reports the key to its
// host as if it had been pressed on screen, so a user at a desk never has to
// click keys. Keys the keyboard leaves alone (cursor keys, copy and paste)
// edit the field as usual.
#pragma once

#include <string>

#include "ui/input_event.h"
#include "ui/text_field.h"

namespace quotes {

// A keyboard that takes keys of the physical keyboard for the field it
// serves; true when it took the key.
class PhysicalKeyHandler {
public:
    virtual ~PhysicalKeyHandler() = default;
    virtual bool HandlePhysicalKey(const ui::KeyEvent& key) = 0;
};

class CustomInputField : public ui::TextField {
public:
    using TextField::TextField;
    std::string className() const override { return "CustomInputField"; }

    bool keyDown(const ui::KeyEvent& key) override;
    // Codes and digits are typed key by key, not composed by an input method.
    bool acceptsInputMethod() const override;
    void commitText(const std::string& text) override;

private:
    PhysicalKeyHandler* Handler() const;
};

}  // namespace quotes
