// The pop-up presenter of view controllers (declared in view_controller.h).
#include "ui/view_controller.h"

namespace ui {

namespace {

// The clear layer under a pop-up: the screens under it hear neither touches
// nor keys while the pop-up shows.
class PopupOverlay : public View, public KeyCommandTarget {
public:
    using View::View;
    std::string className() const override { return "PopupOverlay"; }
    bool blocksKeysBehind() const override { return true; }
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
    // The page stays in the middle when the screen changes size.
    if (page->autoresizingMask() == kAutoresizingNone)
        page->setAutoresizingMask(
            kAutoresizingFlexibleLeftMargin | kAutoresizingFlexibleRightMargin |
            kAutoresizingFlexibleTopMargin | kAutoresizingFlexibleBottomMargin);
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
