#include "ui/user_hand.h"

#include "clock/clock.h"
#include "runloop/run_loop.h"
#include "ui/utf8_steps.h"

namespace ui {
namespace {

constexpr int64_t kTapMillis = 50;
constexpr int64_t kMoveStepMillis = 16;
constexpr int64_t kWaitStepMillis = 20;

void Walk(View* view, const std::function<void(View*)>& visit) {
    if (!view) return;
    visit(view);
    for (const auto& child : view->subviews()) Walk(child.get(), visit);
}

bool HoldsText(View* view, const std::string& text) {
    bool found = false;
    Walk(view, [&](View* v) { found = found || v->accessibilityText() == text; });
    return found;
}

}  // namespace

void Hand::RealTime(int64_t millis) {
    platform::RunLoop::Main().RunUntilTime(clib::ClockMonotonicMillis() + millis);
}

Hand::Hand(RootHost& host, PassTime pass) : m_host(host), m_pass(std::move(pass)) {}

bool Hand::IsShown(const View& view) const {
    View* root = m_host.rootView();
    if (!root) return false;
    for (const View* v = &view; v; v = v->superview()) {
        if (v->isHidden() || v->alpha() < 0.01) return false;
        if (!v->superview() && v != root) return false;
    }
    return true;
}

bool Hand::Reaches(const View& view, Point p) const {
    View* hit = m_host.rootView()->hitTest(p, nullptr);
    // Nothing touchable there (a label on a plain background) counts as
    // seen; anything else must be the view, inside it or hold it.
    return !hit || hit == &view || hit->isDescendantOfView(&view) || view.isDescendantOfView(hit);
}

bool Hand::IsVisible(const View& view) const {
    if (!IsShown(view)) return false;
    const Rect screen{{0, 0}, m_host.screenSize()};
    // The part of the view that its clipping ancestors and the screen let
    // show; a user touches its middle.
    Rect shown = view.convertRectToView(view.bounds(), nullptr).Intersection(screen);
    for (const View* v = view.superview(); v; v = v->superview())
        if (v->clipsToBounds())
            shown = shown.Intersection(v->convertRectToView(v->bounds(), nullptr));
    if (shown.size.width <= 0 || shown.size.height <= 0) return false;
    return Reaches(view, shown.Center());
}

std::vector<View*> Hand::VisibleViews() const {
    std::vector<View*> out;
    Walk(m_host.rootView(), [&](View* v) {
        if (IsVisible(*v)) out.push_back(v);
    });
    return out;
}

View* Hand::FindVisibleText(const std::string& text) const {
    View* found = nullptr;
    Walk(m_host.rootView(), [&](View* v) {
        if (v->accessibilityText() == text && IsVisible(*v)) found = v;
    });
    return found;
}

std::vector<View*> Hand::FindVisibleClass(const std::string& className) const {
    std::vector<View*> out;
    Walk(m_host.rootView(), [&](View* v) {
        if (v->className() == className && IsVisible(*v)) out.push_back(v);
    });
    return out;
}

View* Hand::FindVisibleClassWithText(const std::string& className, const std::string& text) const {
    for (View* v : FindVisibleClass(className))
        if (HoldsText(v, text)) return v;
    return nullptr;
}

bool Hand::Tap(const View& view) {
    if (!IsVisible(view)) return false;
    const Rect screen{{0, 0}, m_host.screenSize()};
    TapRoot(view.convertRectToView(view.bounds(), nullptr).Intersection(screen).Center());
    return true;
}

bool Hand::TapAt(const View& view, Point local) {
    if (!IsShown(view)) return false;
    const Point p = view.convertPointToView(local, nullptr);
    if (!Rect{{0, 0}, m_host.screenSize()}.Contains(p) || !Reaches(view, p)) return false;
    TapRoot(p);
    return true;
}

void Hand::TapRoot(Point p) {
    const int finger = m_nextFinger++;
    m_host.TouchDown(finger, p);
    m_pass(kTapMillis);
    m_host.TouchUp(finger, p);
    m_pass(0);
}

void Hand::Drag(Point from, Point to, int steps, int64_t restMillis) {
    const int finger = m_nextFinger++;
    m_host.TouchDown(finger, from);
    for (int i = 1; i <= steps; ++i) {
        m_pass(kMoveStepMillis);
        const double t = double(i) / steps;
        m_host.TouchMove(finger, {Lerp(from.x, to.x, t), Lerp(from.y, to.y, t)});
    }
    if (restMillis > 0) m_pass(restMillis);
    m_host.TouchUp(finger, to);
    m_pass(0);
}

bool Hand::PressKey(KeyCode code, unsigned modifiers, const std::string& text) {
    const bool taken = m_host.KeyDown({code, modifiers, text});
    m_pass(0);
    return taken;
}

void Hand::TypeText(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const size_t next = utf8::NextCharacter(text, i);
        PressKey(KeyCode::kCharacter, kModifierNone, text.substr(i, next - i));
        i = next;
    }
}

bool Hand::WaitUntil(const std::function<bool()>& done, int64_t boundMillis) {
    for (int64_t waited = 0;; waited += kWaitStepMillis) {
        if (m_giveUp && m_giveUp()) return false;
        if (done()) return true;
        if (waited >= boundMillis) return false;
        m_pass(kWaitStepMillis);
    }
}

}  // namespace ui
