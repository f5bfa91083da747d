// The client's own keyboard (a text field's input view) coming and going,
// and keeping a form's field in sight above it: while the keyboard shows,
// a scroll view that holds the first responder field takes the keyboard's
// height off its visible area (as content inset) and scrolls the least that
// shows the whole field above the keyboard; when the keyboard goes, the
// inset and the offset return to what they were.
#pragma once

#include <functional>
#include <memory>

#include "ui/geometry.h"
#include "ui/view.h"

namespace ui {

class ScrollView;

// The keyboard's frame at the foot of a root view, in root coordinates
// (where it rests once shown).
struct KeyboardChange {
    bool shown = false;
    Rect frame;
    View* root = nullptr;
};
using KeyboardObserver = std::function<void(const KeyboardChange&)>;
// Observers are told on the main thread, in the order they were added.
int AddKeyboardObserver(KeyboardObserver observer);
void RemoveKeyboardObserver(int id);
void PostKeyboardChange(const KeyboardChange& change);

class KeyboardAvoidance {
public:
    // Watches the keyboard for the scroll view; the scroll view is not held.
    explicit KeyboardAvoidance(std::shared_ptr<ScrollView> scroll);
    ~KeyboardAvoidance();
    KeyboardAvoidance(const KeyboardAvoidance&) = delete;
    KeyboardAvoidance& operator=(const KeyboardAvoidance&) = delete;

    // What the observer calls; public for screens that move the keyboard
    // themselves.
    void KeyboardShown(const Rect& frameInRoot);
    void KeyboardHidden();
    bool IsAvoiding() const { return m_active; }

private:
    std::weak_ptr<ScrollView> m_scroll;
    int m_observer = 0;
    bool m_active = false;
    EdgeInsets m_savedInset;
    Point m_savedOffset;
};

}  // namespace ui
