// A pointed bubble around a view of the caller's (a small menu of buttons,
// a tip): it opens over the key window with its pointer at an anchor view,
// below the anchor when there is room and above it otherwise, kept on the
// screen sideways. Taps inside the bubble go to its content and leave it
// open; a tap anywhere else closes it and tells the owner that the user
// dismissed it. The owner may keep the bubble and present it again.
#pragma once

#include <functional>
#include <memory>

#include "popover_view.h"
#include "ui/color.h"
#include "ui/view.h"

namespace quotes {

class PopTipView : public ui::View {
public:
    explicit PopTipView(std::shared_ptr<ui::View> content);
    std::string className() const override { return "PopTipView"; }

    // Fill of the bubble and its pointer.
    ui::Color fillColor = ui::Color::White();
    // Called when a tap outside closed the bubble (not on dismissAnimated).
    std::function<void(PopTipView&)> dismissedByUser;

    // Opens the bubble at the anchor with the content's current size; the
    // bubble fades in, sliding the last points towards the anchor, when
    // animated. A bubble already open moves to the anchor.
    void presentPointingAtView(ui::View& anchor, bool animated);
    // Closes it, fading out when animated.
    void dismissAnimated(bool animated);
    bool isShown() const { return superview() != nullptr && !m_closing; }

    ui::View* content() const { return m_content.get(); }
    PopoverArrow& pointer() const { return *m_pointer; }
    // Set on opening: the bubble lies below the anchor (pointer up).
    bool pointsUp() const { return m_pointsUp; }

    static constexpr double kPointerWidth = 15, kPointerHeight = 9;
    static constexpr double kScreenMargin = 5, kCornerRadius = 4;
    static constexpr double kFadeIn = 0.25, kFadeOut = 0.2, kSlide = 8;

private:
    void Remove();

    std::shared_ptr<ui::View> m_content;
    std::shared_ptr<ui::View> m_box;
    std::shared_ptr<PopoverArrow> m_pointer;
    std::shared_ptr<ui::View> m_background;
    bool m_pointsUp = true;
    bool m_closing = false;
};

}  // namespace quotes
