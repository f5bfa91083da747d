// Desktop input in our own words: keys (with their modifiers and the text
// they type) and the phases of wheel and touchpad scrolling. The window
// turns Qt's events into these; the test driver makes them directly.
#pragma once

#include <string>

namespace ui {

enum class KeyCode {
    kOther,
    // A key that types text (letters, digits, space...): the text says which.
    kCharacter,
    kTab,
    kBacktab,  // Shift-Tab
    kReturn,
    kEscape,
    kBackspace,
    kDelete,
    kLeft,
    kRight,
    kUp,
    kDown,
    kHome,
    kEnd,
    kPageUp,
    kPageDown,
};

enum KeyModifier : unsigned {
    kModifierNone = 0,
    kModifierShift = 1 << 0,
    kModifierControl = 1 << 1,
    kModifierAlt = 1 << 2,
    kModifierMeta = 1 << 3,
};

struct KeyEvent {
    KeyCode code = KeyCode::kOther;
    unsigned modifiers = kModifierNone;
    // What the key types (UTF-8). With Control held, the letter of the
    // shortcut in lower case ("c" for Ctrl-C).
    std::string text;

    bool shift() const { return (modifiers & kModifierShift) != 0; }
    bool control() const { return (modifiers & kModifierControl) != 0; }
    // Ctrl with a letter: a shortcut, not text.
    bool IsShortcut(char letter) const {
        return control() && code == KeyCode::kCharacter && text.size() == 1 && text[0] == letter;
    }
};

// How a scroll by the wheel or the touchpad arrives. A wheel turns in
// steps, each gliding the content on by a stretch; a touchpad moves it with
// the fingers (began, moved..., ended) and lets it run on after they lift.
enum class WheelPhase { kStep, kBegan, kMoved, kEnded };

}  // namespace ui
