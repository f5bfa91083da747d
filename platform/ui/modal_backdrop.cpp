#include "ui/modal_backdrop.h"

#include "ui/root_host.h"

namespace ui {

ModalBackdrop::ModalBackdrop(double dimming) { setBackgroundColor(Color{0, 0, 0, dimming}); }

bool ModalBackdrop::CoverKeyHost() {
    RootHost* host = RootHost::KeyHost();
    if (host == nullptr || host->rootView() == nullptr) return false;
    Cover(*host->rootView());
    return true;
}

void ModalBackdrop::Cover(View& anyViewOfTree) {
    View* root = anyViewOfTree.rootView();
    setFrame(root->bounds());
    // The whole screen, whatever size it takes while the panel shows.
    setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    root->addSubview(shared_from_this());
}

void ModalBackdrop::touchesEnded(const TouchSet& touches, const Event&) {
    if (!m_pressed) return;
    m_pressed = false;
    // Only a tap on the dimmed part: touches on the panel's own views reach
    // those views first and come here only when they pass them on.
    for (Touch* touch : touches) {
        if (!pointInside(touch->locationInView(this), nullptr)) return;
        if (touch->view() != this) return;
    }
    if (m_onTap) m_onTap();
}

bool ModalBackdrop::keyCommand(const KeyEvent& key) {
    // Escape is a tap beside the panel: it closes what a tap there closes.
    if (key.code != KeyCode::kEscape || !m_onTap) return false;
    m_onTap();
    return true;
}

}  // namespace ui
