// Keys that no text field takes, and the wheel over views that act on it
// themselves: the desktop's keys and wheel mapped onto what the screens do
// by touch.
//
// A key goes first to the first responder (a field being edited). What it
// leaves goes to the views that show on the screen, front to back: a view's
// subviews (the front one first) before the view itself, and a
// controller's view before its controller. So an inner view acts before the
// screen around it (a chart before its page, a list before its screen), a
// pushed screen before its navigation controller, and a pop-up before the
// screens under it. A view that is hidden, transparent, takes no touches or
// lies outside what its clipping superviews show is passed over with what
// is in it. A view or controller that blocks what lies behind it (a modal
// pop-up, its backdrop) ends the search there, whether or not it acted.
#pragma once

#include "ui/color.h"
#include "ui/geometry.h"
#include "ui/input_event.h"

namespace ui {

class Button;
class View;

class KeyCommandTarget {
public:
    virtual ~KeyCommandTarget() = default;
    // Acts on a key; false leaves it to what lies behind.
    virtual bool keyCommand(const KeyEvent& /*key*/) { return false; }
    // Whether the views and screens behind it hear no keys while it shows.
    virtual bool blocksKeysBehind() const { return false; }
};

// Offers a key to the views (and their controllers) of a tree as above;
// answers whether one took it.
bool RouteKeyCommand(View& root, const KeyEvent& key);

// Whether a view of the tree lies behind a view that blocks keys (a modal
// pop-up over it): walking the tree as keys go, a blocking view comes
// before it. A field being edited there hears no keys while the pop-up
// shows; they go to the pop-up.
bool LiesBehindKeyBlocker(View& root, const View& view);

// The default button of the nearest screen around the view that names one
// (ViewController::setDefaultButton); nullptr when none does.
Button* DefaultButtonAround(const View& view);

// A view that takes a step of the wheel itself instead of scrolling (a
// chart zooms by it). delta is the content's move in points as for a
// scroll (positive y: the wheel turned towards the user).
class WheelTarget {
public:
    virtual ~WheelTarget() = default;
    // False leaves the step to the scroll views around it.
    virtual bool wheelStep(Point delta) = 0;
};

// An on-screen keyboard that takes the desktop's keys for the field it
// serves (a text field's input view): it reports each key as its own key
// would be reported, so a user at a desk never has to click keys. True
// when it took the key; a key it leaves edits the field as usual.
class PhysicalKeyHandler {
public:
    virtual ~PhysicalKeyHandler() = default;
    virtual bool HandlePhysicalKey(const KeyEvent& key) = 0;
};

// The ring around the row of a list that the arrow keys chose.
Color KeyRingColor();
inline constexpr double kKeyRingWidth = 2;

// Presses a button as a tap on it would (its touch-up-inside actions), when
// it shows and is enabled; answers whether it did. What a pop-up's Escape
// and Return press.
bool PressButton(Button* button);

// Whether a key stands for a gesture rather than for editing a one-line
// field: Escape, Return, Up, Down, PageUp and PageDown (Left and Right move
// the caret). A field that only types may leave these to the screen around
// it.
bool IsGestureKey(const KeyEvent& key);

}  // namespace ui
