// The pop-up presenter of view controllers (declared in view_controller.h).
#include <algorithm>

#include "ui/view_controller.h"

namespace ui {

namespace {

// The clear layer under a pop-up: the screens under it hear neither touches
// nor keys while the pop-up shows. It follows the screen's size and places
// the page again at each new size, in the middle:
// - a page as wide as the screen when shown (or flexible in width) stays
//   as far in from the sides as it was: as wide as the screen, or as wide
//   as the screen less the margins its screen made it with;
// - any other page keeps its width while the screen is as wide, and is
//   narrowed to the screen less its margins when it is not (a card made
//   for a wider screen is never cut off, its close button included);
// - a page as tall as the screen when shown (or flexible in height)
//   follows the screen's height; any other keeps the height it gives
//   itself.
// The page's controller then lays its view out for the new size, as it
// does for any change of its bounds.
class PopupOverlay : public View, public KeyCommandTarget {
public:
    using View::View;
    std::string className() const override { return "PopupOverlay"; }
    bool blocksKeysBehind() const override { return true; }

    // The page shown at the overlay's size now, whose place it keeps.
    void Hold(View& page) {
        m_page = page.weak_from_this();
        const Size area = bounds().size, size = page.bounds().size;
        m_ownWidth = size.width;
        m_margins = {std::max(0.0, (area.width - size.width) / 2),
                     std::max(0.0, (area.height - size.height) / 2)};
        m_fillsWidth = size.width >= area.width - 0.5;
        m_fillsHeight = size.height >= area.height - 0.5;
        m_fittedFor = area;
    }
    // The page leaves: it keeps the place it is animated to.
    void Release() { m_page.reset(); }

    void layoutSubviews() override {
        View::layoutSubviews();
        ViewPtr page = m_page.lock();
        const Size area = bounds().size;
        if (!page || page->superview() != this || area == m_fittedFor) return;
        m_fittedFor = area;
        const uint32_t mask = page->autoresizingMask();
        const bool followsWidth = m_fillsWidth || (mask & kAutoresizingFlexibleWidth) != 0;
        const bool followsHeight = m_fillsHeight || (mask & kAutoresizingFlexibleHeight) != 0;
        const double width = followsWidth || m_ownWidth > area.width
                                 ? std::max(0.0, area.width - 2 * m_margins.width)
                                 : m_ownWidth;
        const double height = followsHeight ? std::max(0.0, area.height - 2 * m_margins.height)
                                            : page->bounds().height();
        page->setFrame(
            Rect({(area.width - width) / 2, (area.height - height) / 2}, {width, height}));
    }

private:
    std::weak_ptr<View> m_page;
    double m_ownWidth = 0;
    Size m_margins;  // from the sides, from the top and bottom
    bool m_fillsWidth = false;
    bool m_fillsHeight = false;
    Size m_fittedFor;
};

// Where the page starts (coming in) or ends (going out) for a type, as an
// offset from its centred place; nothing for a fade.
Point Offscreen(int type, bool comingIn, Size area, Size page) {
    double down = (area.height + page.height) / 2;
    double across = (area.width + page.width) / 2;
    switch (type) {
        case 1:
            return {0, comingIn ? down : -down};
        case 2:
            return {0, down};
        case 3:
            return {0, -down};
        case 4:
            return {0, comingIn ? -down : down};
        case 5:
            return {-across, 0};
        case 6:
            return {comingIn ? -across : across, 0};
        case 7:
            return {comingIn ? across : -across, 0};
        case 8:
            return {across, 0};
        default:
            return {0, 0};
    }
}

}  // namespace

void ViewController::presentPopupViewController(std::shared_ptr<ViewController> popup,
                                                int animationType) {
    if (!popup || m_popup || popup.get() == this) return;
    // A pop-up lies over the whole screen, where the user looks, whichever
    // screen presents it: a page in a tab's navigation has bars above and
    // below its view that must neither show undimmed nor take a touch. A
    // pop-up from a pop-up (a picker over a form) lies over what the first
    // one covers: the first one's own view is only its page.
    View* host = view()->rootView();
    if (m_parent && m_parent->m_popup.get() == this && m_parent->m_popupOverlay)
        host = m_parent->m_popupOverlay.get();
    m_popup = popup;
    AddChild(popup);
    // A clear overlay over the whole screen keeps touches from what lies
    // under the page, and follows the screen's size.
    m_popupOverlay = MakeView<PopupOverlay>(Rect({0, 0}, host->bounds().size));
    m_popupOverlay->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    host->addSubview(m_popupOverlay);
    View* page = popup->view();
    // The overlay lays the page out at each size the screen takes.
    static_cast<PopupOverlay&>(*m_popupOverlay).Hold(*page);
    Size area = host->bounds().size;
    Point middle{area.width / 2, area.height / 2};
    Point from = Offscreen(animationType, true, area, page->bounds().size);
    page->setCenter({middle.x + from.x, middle.y + from.y});
    bool fade = from == Point{};
    if (fade) page->setAlpha(0);
    popup->BeginAppearanceTransition(true, true);
    m_popupOverlay->addSubview(popup->viewPtr());
    View::animate(
        kTransitionDuration,
        [&] {
            page->setCenter(middle);
            page->setAlpha(1);
        },
        [weak = std::weak_ptr<ViewController>(popup)](bool) {
            if (auto p = weak.lock()) p->EndAppearanceTransition();
        });
}

void ViewController::dismissPopupViewControllerWithAnimationType(int animationType) {
    if (!m_popup) return;
    ViewControllerPtr popup = std::move(m_popup);
    ViewPtr overlay = std::move(m_popupOverlay);
    View* page = popup->view();
    static_cast<PopupOverlay&>(*overlay).Release();
    Size area = overlay->bounds().size;
    Point to = Offscreen(animationType, false, area, page->bounds().size);
    // Finishes a presentation still under way, so the calls stay paired.
    popup->EndAppearanceTransition();
    popup->BeginAppearanceTransition(false, true);
    View::animate(
        kTransitionDuration,
        [&] {
            page->setCenter({area.width / 2 + to.x, area.height / 2 + to.y});
            if (to == Point{}) page->setAlpha(0);
        },
        [weak = weak_from_this(), popup, overlay](bool) {
            popup->viewPtr()->removeFromSuperview();
            overlay->removeFromSuperview();
            popup->EndAppearanceTransition();
            if (auto self = weak.lock()) self->RemoveChild(popup.get());
        });
}

}  // namespace ui
