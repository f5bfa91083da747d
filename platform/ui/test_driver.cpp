#include "ui/test_driver.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "runloop/run_loop.h"
#include "ui/utf8_steps.h"

namespace ui {

TestDriver::TestDriver(Size screen, double scale) : RootHost(screen, scale), m_scope(&m_clock) {
    Image::SetScreenScale(scale);
}

TestDriver::~TestDriver() {
    // Leave nothing of this driver's tree due on the main loop.
    setRootView(nullptr);
    RunTurn();
}

void TestDriver::RunTurn() {
    platform::RunLoop& loop = platform::RunLoop::Main();
    for (int i = 0; i < 100 && loop.RunDue() > 0; ++i) {
    }
}

void TestDriver::AdvanceClock(int64_t millis) {
    RunTurn();
    m_clock.Advance(millis);
    RunTurn();
}

Point TestDriver::CenterOf(const View& view) {
    return view.convertPointToView(view.bounds().Center(), nullptr);
}

void TestDriver::Tap(Point p) {
    int finger = m_nextFinger++;
    TouchDown(finger, p);
    AdvanceClock(50);
    TouchUp(finger, p);
    RunTurn();
}

void TestDriver::Tap(const View& view) { Tap(CenterOf(view)); }

bool TestDriver::PressKey(KeyCode code, unsigned modifiers, const std::string& text) {
    const bool taken = KeyDown({code, modifiers, text});
    RunTurn();
    return taken;
}

void TestDriver::TypeText(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const size_t next = utf8::NextCharacter(text, i);
        PressKey(KeyCode::kCharacter, kModifierNone, text.substr(i, next - i));
        i = next;
    }
}

void TestDriver::WheelStep(Point p, Point delta) {
    Wheel(p, delta, WheelPhase::kStep);
    RunTurn();
}

void TestDriver::TouchpadStroke(Point p, const std::vector<Point>& moves) {
    Wheel(p, {}, WheelPhase::kBegan);
    for (Point m : moves) {
        AdvanceClock(16);
        Wheel(p, m, WheelPhase::kMoved);
    }
    Wheel(p, {}, WheelPhase::kEnded);
    RunTurn();
}

void TestDriver::DoubleTap(Point p) {
    Tap(p);
    AdvanceClock(100);
    Tap(p);
}

void TestDriver::Drag(Point from, Point to, int steps) {
    int finger = m_nextFinger++;
    TouchDown(finger, from);
    for (int i = 1; i <= steps; ++i) {
        AdvanceClock(16);
        double t = double(i) / steps;
        TouchMove(finger, {Lerp(from.x, to.x, t), Lerp(from.y, to.y, t)});
    }
    TouchUp(finger, to);
    RunTurn();
}

void TestDriver::LongPress(Point p, int64_t millis) {
    int finger = m_nextFinger++;
    TouchDown(finger, p);
    AdvanceClock(millis);
    TouchUp(finger, p);
    RunTurn();
}

void TestDriver::HoldAndDrag(Point from, Point to, int64_t holdMillis, int steps) {
    int finger = m_nextFinger++;
    TouchDown(finger, from);
    AdvanceClock(holdMillis);
    for (int i = 1; i <= steps; ++i) {
        AdvanceClock(16);
        double t = double(i) / steps;
        TouchMove(finger, {Lerp(from.x, to.x, t), Lerp(from.y, to.y, t)});
    }
    TouchUp(finger, to);
    RunTurn();
}

void TestDriver::Pinch(Point c, double fromDistance, double toDistance, int steps, double angle) {
    const double ux = std::cos(angle) / 2, uy = std::sin(angle) / 2;
    auto finger = [&](double d, double side) {
        return Point{c.x + side * d * ux, c.y + side * d * uy};
    };
    MultiDrag({{finger(fromDistance, -1), finger(toDistance, -1)},
               {finger(fromDistance, 1), finger(toDistance, 1)}},
              steps);
}

void TestDriver::MultiDrag(const std::vector<Stroke>& fingers, int steps) {
    std::vector<int> ids;
    for (size_t i = 0; i < fingers.size(); ++i) ids.push_back(m_nextFinger++);
    auto at = [&](double t) {
        std::vector<std::pair<int, Point>> out;
        for (size_t i = 0; i < fingers.size(); ++i)
            out.push_back({ids[i],
                           {Lerp(fingers[i].from.x, fingers[i].to.x, t),
                            Lerp(fingers[i].from.y, fingers[i].to.y, t)}});
        return out;
    };
    TouchesDown(at(0));
    for (int i = 1; i <= steps; ++i) {
        AdvanceClock(16);
        TouchesMove(at(double(i) / steps));
    }
    TouchesUp(at(1));
    RunTurn();
}

namespace {

void Walk(View* view, const std::function<bool(View*)>& visit) {
    if (!view || visit(view)) return;
    for (const auto& child : view->subviews()) Walk(child.get(), visit);
}

void Dump(const View& view, int depth, std::string& out) {
    out.append(size_t(depth) * 2, ' ');
    out += view.className();
    out += ' ';
    out += ToString(view.frame());
    if (view.tag()) {
        out += " tag=";
        out += std::to_string(view.tag());
    }
    std::string text = view.accessibilityText();
    if (!text.empty()) {
        out += " \"";
        out += text;
        out += '"';
    }
    if (view.isHidden()) out += " hidden";
    if (view.alpha() < 1) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " alpha=%g", view.alpha());
        out += buf;
    }
    if (!view.transform().IsIdentity()) {
        out += " transform=";
        out += ToString(view.transform());
    }
    out += "\n";
    for (const auto& child : view.subviews()) Dump(*child, depth + 1, out);
}

}  // namespace

View* TestDriver::FindByTag(int tag) { return rootView() ? rootView()->viewWithTag(tag) : nullptr; }

std::vector<View*> TestDriver::FindByClass(const std::string& className) {
    std::vector<View*> out;
    Walk(rootView(), [&](View* v) {
        if (v->className() == className) out.push_back(v);
        return false;
    });
    return out;
}

View* TestDriver::FindByText(const std::string& text) {
    View* found = nullptr;
    Walk(rootView(), [&](View* v) {
        if (!found && v->accessibilityText() == text) found = v;
        return found != nullptr;
    });
    return found;
}

std::string TestDriver::DumpTree() const {
    std::string out;
    if (rootView()) Dump(*rootView(), 0, out);
    return out;
}

Bitmap TestDriver::Render() {
    RunTurn();
    return RenderToBitmap(*this);
}

std::unique_ptr<RecordingContext> TestDriver::Record() {
    RunTurn();
    auto ctx = std::make_unique<RecordingContext>();
    RenderInto(*ctx);
    return ctx;
}

std::unique_ptr<RecordingContext> TestDriver::RecordChanges(Region* region) {
    RunTurn();
    auto ctx = std::make_unique<RecordingContext>();
    Region dirty = TakeDirtyRegion();
    RenderRegionInto(*ctx, dirty);
    if (region) *region = dirty;
    return ctx;
}

}  // namespace ui
