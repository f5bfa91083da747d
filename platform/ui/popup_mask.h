// The dark mask a screen shows behind a pop-up it presents: black, half
// opaque, over the whole screen the screen's view is shown on (the root of
// the view's tree, at whatever size that screen takes later), on top of
// everything there, so that the pop-up presented next lies above it and
// nothing else shows undimmed (the bars of the navigation and the tabs
// around a page included). Hidden, it fades out and stays in place,
// see-through and out of the way of touches, for the next pop-up; it leaves
// the screen with its owner.
#pragma once

#include <memory>

#include "ui/view.h"

namespace ui {

class PopupMask {
public:
    // The mask view carries the tag (the screens' own numbers for it).
    explicit PopupMask(int tag);
    ~PopupMask();
    PopupMask(const PopupMask&) = delete;
    PopupMask& operator=(const PopupMask&) = delete;

    // Half opaque over the root of the tree the view is in, in front.
    void Show(View& anyViewOfTree);
    // Fades out (kFadeSeconds); it stays where it is.
    void Hide();
    // The mask's view; null until first shown.
    View* view() const { return m_view.get(); }

    static constexpr double kOpacity = 0.5;
    static constexpr double kFadeSeconds = 0.5;

private:
    const int m_tag;
    ViewPtr m_view;
};

}  // namespace ui
