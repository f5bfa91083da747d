#include "ui/key_commands.h"

#include <optional>

#include "ui/button.h"
#include "ui/view.h"
#include "ui/view_controller.h"

namespace ui {

namespace {

// The walk's outcome for a subtree: taken, or left (and then whether what
// lies behind may still hear it).
enum class Offer { kTaken, kLeft, kBlocked };

// Whether the view, or the controller whose view it is, keeps keys from
// what lies behind it (a modal pop-up, its backdrop).
bool BlocksKeys(View& view) {
    if (auto* target = dynamic_cast<KeyCommandTarget*>(&view); target && target->blocksKeysBehind())
        return true;
    const ViewController* owner = ViewController::OwnerOf(&view);
    return owner != nullptr && owner->blocksKeysBehind();
}

// Visits the views that show, front to back: a view's subviews (the front
// one first) before the view itself. area: the part of the screen (root
// points) the view may show in, cut by the clipping views above it. The
// visit answers kLeft to go on.
template <class Visit>
Offer Walk(View& view, const Rect& area, Visit& visit) {
    if (view.isHidden() || view.alpha() <= 0.01 || !view.isUserInteractionEnabled())
        return Offer::kLeft;
    const Rect shown = view.convertRectToView(view.bounds(), nullptr).Intersection(area);
    const bool onScreen = !shown.IsEmpty();
    if (view.clipsToBounds() && !onScreen) return Offer::kLeft;
    const Rect inner = view.clipsToBounds() ? shown : area;
    // The subviews, front one first; a copy, as a view acting on a key may
    // change the tree.
    const std::vector<ViewPtr> subviews = view.subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        const Offer offer = Walk(**it, inner, visit);
        if (offer != Offer::kLeft) return offer;
    }
    if (!onScreen) return Offer::kLeft;
    return visit(view);
}

Offer OfferKey(View& view, const KeyEvent& key) {
    if (auto* target = dynamic_cast<KeyCommandTarget*>(&view); target && target->keyCommand(key))
        return Offer::kTaken;
    if (ViewController* owner = ViewController::OwnerOf(&view)) {
        if (owner->keyCommand(key)) return Offer::kTaken;
        // Return is the screen's default button when nothing in it acted.
        if (key.code == KeyCode::kReturn && key.modifiers == kModifierNone &&
            PressButton(owner->defaultButton().get()))
            return Offer::kTaken;
    }
    return BlocksKeys(view) ? Offer::kBlocked : Offer::kLeft;
}

Rect ScreenOf(View& root) { return root.convertRectToView(root.bounds(), nullptr); }

}  // namespace

bool RouteKeyCommand(View& root, const KeyEvent& key) {
    root.layoutIfNeeded();
    auto offer = [&key](View& view) { return OfferKey(view, key); };
    return Walk(root, ScreenOf(root), offer) == Offer::kTaken;
}

bool LiesBehindKeyBlocker(View& root, const View& view) {
    root.layoutIfNeeded();
    auto find = [&view](View& shown) {
        if (&shown == &view) return Offer::kTaken;
        return BlocksKeys(shown) ? Offer::kBlocked : Offer::kLeft;
    };
    return Walk(root, ScreenOf(root), find) == Offer::kBlocked;
}

Button* DefaultButtonAround(const View& view) {
    for (const View* v = &view; v != nullptr; v = v->superview()) {
        const ViewController* owner = ViewController::OwnerOf(v);
        if (owner == nullptr) continue;
        if (std::shared_ptr<Button> button = owner->defaultButton()) return button.get();
    }
    return nullptr;
}

Color KeyRingColor() { return Color::FromBytes(0, 122, 255); }

bool PressButton(Button* button) {
    if (button == nullptr || button->isHidden() || !button->isEnabled() || button->alpha() <= 0)
        return false;
    button->sendActionsForControlEvents(kControlEventTouchUpInside);
    return true;
}

bool IsGestureKey(const KeyEvent& key) {
    switch (key.code) {
        case KeyCode::kEscape:
        case KeyCode::kReturn:
        case KeyCode::kUp:
        case KeyCode::kDown:
        case KeyCode::kPageUp:
        case KeyCode::kPageDown:
            return true;
        default:
            return false;
    }
}

}  // namespace ui
