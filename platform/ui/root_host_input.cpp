// The root host's desktop input: keys and the input method for the first
// responder, the wheel and the touchpad for scroll views, hover.
#include "notify/notification_center.h"
#include "notify/user_input_notice.h"
#include "ui/key_commands.h"
#include "ui/responder.h"
#include "ui/root_host.h"
#include "ui/scroll_view.h"

namespace ui {

Responder* RootHost::FocusedResponder() const {
    Responder* r = Responder::Current();
    if (!r || !m_root || r->responderView().rootView() != m_root.get()) return nullptr;
    return r;
}

void RootHost::NoteUserInput() {
    platform::NotificationCenter::Default().Post(platform::kUserInputNotice);
}

Responder* RootHost::ReachableResponder() const {
    Responder* r = FocusedResponder();
    // A pop-up over the field being edited (an alert, a page's confirm over
    // the web view that asked) takes the keys while it shows.
    if (r && LiesBehindKeyBlocker(*m_root, r->responderView())) return nullptr;
    return r;
}

bool RootHost::KeyDown(const KeyEvent& key) {
    if (!m_root) return false;
    NoteUserInput();
    if (Responder* r = ReachableResponder(); r && r->keyDown(key)) return true;
    if (key.code == KeyCode::kTab || key.code == KeyCode::kBacktab) {
        m_root->layoutIfNeeded();
        return MoveFocus(*m_root, key.code == KeyCode::kBacktab || key.shift());
    }
    // What the field left goes to the views that show and their screens.
    ViewPtr root = m_root;
    return RouteKeyCommand(*root, key);
}

void RootHost::InputMethodEvent(const std::string& composing, int cursor,
                                const std::string& commit) {
    if (!m_root) return;
    Responder* r = ReachableResponder();
    if (!r || !r->acceptsInputMethod()) return;
    if (!commit.empty()) NoteUserInput();
    if (!commit.empty()) r->commitText(commit);
    r->setComposingText(composing, cursor);
}

bool RootHost::AcceptsInputMethod() const {
    Responder* r = FocusedResponder();
    return r && r->acceptsInputMethod();
}

Rect RootHost::InputMethodCaretRect() const {
    Responder* r = FocusedResponder();
    if (!r) return {};
    return r->responderView().convertRectToView(r->caretRect(), nullptr);
}

void RootHost::Wheel(Point p, Point delta, WheelPhase phase) {
    if (!m_root) return;
    if (phase == WheelPhase::kStep || phase == WheelPhase::kMoved) NoteUserInput();
    m_root->layoutIfNeeded();
    if (phase == WheelPhase::kBegan) {
        // A new stroke finds its view at its first move.
        m_wheelView.reset();
        return;
    }
    auto latched = std::dynamic_pointer_cast<ScrollView>(m_wheelView.lock());
    if (latched && latched->host() != this) latched.reset();
    if (phase == WheelPhase::kEnded) {
        if (latched) latched->ScrollByWheel(delta, WheelPhase::kEnded);
        m_wheelView.reset();
        return;
    }
    if (phase == WheelPhase::kMoved && latched) {
        latched->ScrollByWheel(delta, WheelPhase::kMoved);
        return;
    }
    // The innermost view under the point that takes the step itself (a
    // chart zooms) or scroll view that moves that way.
    for (View* v = m_root->hitTest(p, nullptr); v; v = v->superview()) {
        if (auto* target = dynamic_cast<WheelTarget*>(v);
            target && phase == WheelPhase::kStep && target->wheelStep(delta))
            return;
        auto* scroll = dynamic_cast<ScrollView*>(v);
        if (!scroll) continue;
        if (phase == WheelPhase::kStep) {
            if (scroll->ScrollByWheel(delta, WheelPhase::kStep)) return;
            continue;
        }
        if (!scroll->ScrollByWheel(delta, WheelPhase::kBegan)) continue;
        m_wheelView = scroll->weak_from_this();
        scroll->ScrollByWheel(delta, WheelPhase::kMoved);
        return;
    }
}

void RootHost::PointerMoved(Point p) {
    if (!m_root) return;
    m_root->layoutIfNeeded();
    View* over = nullptr;
    for (View* v = m_root->hitTest(p, nullptr); v && !over; v = v->superview())
        if (auto* target = dynamic_cast<HoverTarget*>(v); target && target->showsHover()) over = v;
    ViewPtr before = m_hovered.lock();
    if (before.get() == over) return;
    m_hovered = over ? over->weak_from_this() : std::weak_ptr<View>();
    if (before) dynamic_cast<HoverTarget&>(*before).hoverExited();
    if (over) dynamic_cast<HoverTarget&>(*over).hoverEntered();
}

void RootHost::PointerLeft() {
    ViewPtr before = m_hovered.lock();
    m_hovered.reset();
    if (before) dynamic_cast<HoverTarget&>(*before).hoverExited();
}

}  // namespace ui
