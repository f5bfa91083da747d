// Keyboard focus and hover.
//
// A responder is a view that can take the keys: one at a time is the first
// responder (a text field being edited, a web page being typed into). Keys,
// input-method text and the input method's questions go to it. Tab and
// Shift-Tab move the focus along the focusable views of a tree in their
// order in the tree (depth first, subviews in order), skipping views that
// are hidden, take no touches or are disabled, and wrap around at the ends.
//
// A hover target is a view that shows when the pointer is over it (a
// button lights up): it hears when the pointer enters and leaves it.
#pragma once

#include <string>

#include "ui/geometry.h"
#include "ui/input_event.h"

namespace ui {

class View;

class Responder {
public:
    virtual ~Responder();

    // The view this responder is.
    virtual View& responderView() = 0;
    // Whether Tab may bring the focus here now (an enabled control).
    virtual bool canBecomeFocused() const { return true; }
    // Takes the focus from the current first responder (which may refuse
    // to give it up); answers whether this one has it now.
    virtual bool becomeFirstResponder() = 0;
    // Gives the focus up; false when it keeps it.
    virtual bool resignFirstResponder() = 0;
    // It just took the focus by Tab or Shift-Tab (a field selects its text
    // then, ready to be typed over).
    virtual void focusedByTab() {}
    bool isFirstResponder() const;

    // A key; answers false when it was not taken (then the screen acts on
    // it: Tab moves the focus, Escape closes the window).
    virtual bool keyDown(const KeyEvent&) { return false; }

    // The input method: whether it should run for this responder, the text
    // being composed (shown, not yet typed; cursor in characters of it,
    // empty text when composing ends), text committed, and where the caret
    // is (own coordinates) for the candidate window.
    virtual bool acceptsInputMethod() const { return false; }
    virtual void setComposingText(const std::string& /*text*/, int /*cursor*/) {}
    virtual void commitText(const std::string& /*text*/) {}
    virtual Rect caretRect() const { return {}; }

    // The first responder, if any.
    static Responder* Current();

protected:
    // For becomeFirstResponder: asks the current first responder to give
    // the focus up and makes this one first responder.
    bool TakeFocus();
    // For resignFirstResponder: this one is first responder no longer.
    void ReleaseFocus();
};

// Moves the focus from the current first responder to the next focusable
// view of the tree (the previous one backward), wrapping around; the first
// (last) when the focus is outside the tree. Answers whether a view took it.
bool MoveFocus(View& root, bool backward);
// Whether the view shows on the screen and takes touches: it and every
// view above it are visible and enabled for touches.
bool IsReachable(const View& view);

class HoverTarget {
public:
    virtual ~HoverTarget() = default;
    // Whether it shows hover now (a disabled button does not).
    virtual bool showsHover() const { return true; }
    virtual void hoverEntered() = 0;
    virtual void hoverExited() = 0;
};

}  // namespace ui
