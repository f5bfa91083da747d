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

// area: the part of the screen (root points) the view may show in, cut by
// the clipping views above it.
Offer OfferKey(View& view, const KeyEvent& key, const Rect& area) {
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
        const Offer offer = OfferKey(**it, key, inner);
        if (offer != Offer::kLeft) return offer;
    }
    if (!onScreen) return Offer::kLeft;
    bool blocks = false;
    if (auto* target = dynamic_cast<KeyCommandTarget*>(&view)) {
        if (target->keyCommand(key)) return Offer::kTaken;
        blocks = target->blocksKeysBehind();
    }
    if (ViewController* owner = ViewController::OwnerOf(&view)) {
        if (owner->keyCommand(key)) return Offer::kTaken;
        // Return is the screen's default button when nothing in it acted.
        if (key.code == KeyCode::kReturn && key.modifiers == kModifierNone &&
            PressButton(owner->defaultButton().get()))
            return Offer::kTaken;
        blocks = blocks || owner->blocksKeysBehind();
    }
    return blocks ? Offer::kBlocked : Offer::kLeft;
}

}  // namespace

bool RouteKeyCommand(View& root, const KeyEvent& key) {
    root.layoutIfNeeded();
    const Rect screen = root.convertRectToView(root.bounds(), nullptr);
    return OfferKey(root, key, screen) == Offer::kTaken;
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
