#include "pop_tip_view.h"

#include <algorithm>

#include "popup_support.h"

namespace quotes {

PopTipView::PopTipView(std::shared_ptr<ui::View> content) : m_content(std::move(content)) {
    setBackgroundColor(ui::Color::Clear());
    m_box = ui::MakeView<ui::View>();
    m_box->setCornerRadius(kCornerRadius);
    m_box->setClipsToBounds(true);
    addSubview(m_box);
    if (m_content) m_box->addSubview(m_content);
    m_pointer = ui::MakeView<PopoverArrow>();
    m_pointer->setUserInteractionEnabled(false);
    addSubview(m_pointer);
}

void PopTipView::presentPointingAtView(ui::View& anchor, bool animated) {
    ui::View* window = KeyWindowRoot();
    if (window == nullptr) return;
    const ui::Size screen = MainScreenSize();
    m_closing = false;

    // Outside taps close the bubble; the layer lies just under it.
    if (!m_background) {
        std::weak_ptr<View> weak = weak_from_this();
        m_background = ui::MakeView<TapCatcher>("PopTipBackground", [weak] {
            auto self = std::static_pointer_cast<PopTipView>(weak.lock());
            if (!self || !self->isShown()) return;
            self->dismissAnimated(true);
            if (self->dismissedByUser) self->dismissedByUser(*self);
        });
        m_background->setBackgroundColor(ui::Color::Clear());
    }
    m_background->setFrame({0, 0, screen.width, screen.height});
    window->addSubview(m_background);

    const ui::Size size = m_content ? m_content->frame().size : ui::Size{};
    const ui::Rect A = anchor.convertRectToView(anchor.bounds(), window);
    const double W = size.width, H = size.height;
    m_pointsUp = A.MaxY() + kPointerHeight + H + kScreenMargin <= screen.height;
    const double boxY = m_pointsUp ? A.MaxY() + kPointerHeight : A.MinY() - kPointerHeight - H;
    double x = A.MidX() - W / 2;
    x = std::min(x, screen.width - kScreenMargin - W);
    x = std::max(x, kScreenMargin);

    const double top = m_pointsUp ? A.MaxY() : boxY;
    setFrame({x, top, W, H + kPointerHeight});
    m_box->setBackgroundColor(fillColor);
    m_box->setFrame({0, m_pointsUp ? kPointerHeight : 0, W, H});
    if (m_content) m_content->setFrame({0, 0, W, H});
    // The pointer's tip is over the anchor's middle, as far as the bubble's
    // rounded corners allow.
    const double tipX = std::clamp(
        A.MidX() - x, kCornerRadius + kPointerWidth / 2,
        std::max(kCornerRadius + kPointerWidth / 2, W - kCornerRadius - kPointerWidth / 2));
    m_pointer->isDown = m_pointsUp;
    m_pointer->bgColor = fillColor;
    m_pointer->setFrame(
        {tipX - kPointerWidth / 2, m_pointsUp ? 0 : H, kPointerWidth, kPointerHeight});
    m_pointer->setNeedsDisplay();

    window->addSubview(shared_from_this());
    if (!animated) {
        setAlpha(1);
        return;
    }
    const ui::Rect end = frame();
    ui::Rect start = end;
    start.origin.y += m_pointsUp ? kSlide : -kSlide;
    setFrame(start);
    setAlpha(0);
    View::animate(kFadeIn, [this, end] {
        setAlpha(1);
        setFrame(end);
    });
}

void PopTipView::dismissAnimated(bool animated) {
    if (!isShown()) return;
    if (!animated) {
        Remove();
        return;
    }
    m_closing = true;
    auto self = std::static_pointer_cast<PopTipView>(shared_from_this());
    View::animate(
        kFadeOut, [this] { setAlpha(0); },
        [self](bool) {
            // Presented again meanwhile: it stays.
            if (self->m_closing) self->Remove();
        });
}

void PopTipView::Remove() {
    m_closing = false;
    if (m_background) m_background->removeFromSuperview();
    removeFromSuperview();
    setAlpha(1);
}

}  // namespace quotes
