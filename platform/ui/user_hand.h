// A user's hand on a host that is already showing the client: it finds
// what a user can see (views shown, on the screen and not covered at their
// middle) and taps, drags and types there as a user would, letting time
// pass between the touches. The picture run and the tour test reach every
// screen with it, so that each screen they reach proves its way in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/geometry.h"
#include "ui/input_event.h"
#include "ui/root_host.h"
#include "ui/view.h"

namespace ui {

class Hand {
public:
    // Lets the given milliseconds pass with the main run loop turning.
    using PassTime = std::function<void(int64_t millis)>;
    // The real clock: the main run loop runs that long.
    static void RealTime(int64_t millis);

    explicit Hand(RootHost& host, PassTime pass = RealTime);

    RootHost& host() const { return m_host; }

    // Whether a user sees the view: it and every view above it shown and
    // not transparent, inside the screen, and a touch at its middle lands
    // on it, in it or on a view that holds it (nothing else covers it).
    bool IsVisible(const View& view) const;

    // The visible views, front-most last as they are stacked.
    std::vector<View*> VisibleViews() const;
    // The first visible view whose text is exactly this (the top-most when
    // several show it); nullptr when none.
    View* FindVisibleText(const std::string& text) const;
    // The visible views of a class, in stacking order (back to front).
    std::vector<View*> FindVisibleClass(const std::string& className) const;
    // The first visible view of a class that holds (is or contains) a
    // visible view with this text.
    View* FindVisibleClassWithText(const std::string& className, const std::string& text) const;

    // A tap at the view's middle; false (and nothing touched) when the
    // view is not visible.
    bool Tap(const View& view);
    // A tap at a point of the view's own coordinates; false when the
    // point is off the screen or something else lies on top there.
    bool TapAt(const View& view, Point local);
    // A tap at a root point.
    void TapRoot(Point p);
    // Down at from, moves in steps of 16 ms to to, up there (root points).
    // With restMillis the finger rests at to that long before it lifts, so
    // that what it dragged stops where the finger left it (no throw).
    void Drag(Point from, Point to, int steps = 8, int64_t restMillis = 0);
    // A key with modifiers, and text typed key by key.
    bool PressKey(KeyCode code, unsigned modifiers = kModifierNone, const std::string& text = {});
    void TypeText(const std::string& text);

    // Lets time pass until done answers true, in steps of 20 ms; false
    // when the bound passed first, or at once once the hand gives up.
    bool WaitUntil(const std::function<bool()>& done, int64_t boundMillis);
    // Asked first in every wait: true ends it at once, unmet, whatever it
    // waits for (a run being stopped, where nothing more is waited for).
    void setGiveUp(std::function<bool()> giveUp) { m_giveUp = std::move(giveUp); }
    void Pass(int64_t millis) { m_pass(millis); }

private:
    // It and every view above it shown, in this host's tree.
    bool IsShown(const View& view) const;
    // A touch at a root point lands on the view, in it or on a view that
    // holds it.
    bool Reaches(const View& view, Point p) const;

    RootHost& m_host;
    PassTime m_pass;
    std::function<bool()> m_giveUp;
    int m_nextFinger = 500;
};

}  // namespace ui
