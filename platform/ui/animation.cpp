#include "ui/animation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "clock/clock.h"
#include "runloop/run_loop.h"
#include "ui/view.h"

namespace ui {

namespace {

struct Running {
    const View* view;
    animation::Property property;
    PresentationValues from;  // only the animated property's part is used
    int64_t start;
    int64_t duration;
    uint64_t group;
};

struct Capture {
    std::vector<std::pair<View*, animation::Property>> changed;
    std::vector<PresentationValues> before;
};

// Never destroyed: views that outlive the statics at exit (a root screen
// still set then) forget their animations in their destructors.
std::vector<Running>& RunningList() {
    static auto* list = new std::vector<Running>;
    return *list;
}
Capture* g_capture = nullptr;
bool g_interpolates = false;
uint64_t g_nextGroup = 1;

// Ease in and out, as screens expect of a default animation.
double Ease(double t) { return t * t * (3 - 2 * t); }

}  // namespace

namespace animation {

bool Capturing() { return g_capture != nullptr; }

void WillChange(View* view, Property property, const PresentationValues& before) {
    if (!g_capture) return;
    for (const auto& [v, p] : g_capture->changed)
        if (v == view && p == property) return;  // the first value counts
    g_capture->changed.emplace_back(view, property);
    g_capture->before.push_back(before);
}

PresentationValues Presentation(const View& view) {
    PresentationValues pv{view.center(), view.bounds(), view.alpha(), view.transform()};
    if (!g_interpolates) return pv;
    int64_t now = clib::ClockMonotonicMillis();
    for (const Running& r : RunningList()) {
        if (r.view != &view) continue;
        double t = r.duration <= 0 ? 1 : double(now - r.start) / double(r.duration);
        if (t >= 1) continue;
        t = Ease(std::max(0.0, t));
        switch (r.property) {
            case Property::kCenter:
                pv.center = {Lerp(r.from.center.x, view.center().x, t),
                             Lerp(r.from.center.y, view.center().y, t)};
                break;
            case Property::kBounds:
                pv.bounds = Lerp(r.from.bounds, view.bounds(), t);
                break;
            case Property::kAlpha:
                pv.alpha = Lerp(r.from.alpha, view.alpha(), t);
                break;
            case Property::kTransform:
                pv.transform = Lerp(r.from.transform, view.transform(), t);
                break;
        }
    }
    return pv;
}

void SetInterpolates(bool interpolates) { g_interpolates = interpolates; }
bool Interpolates() { return g_interpolates; }

bool AnyRunning() {
    int64_t now = clib::ClockMonotonicMillis();
    for (const Running& r : RunningList())
        if (now - r.start < r.duration) return true;
    return false;
}

void Forget(const View* view) {
    auto& list = RunningList();
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const Running& r) { return r.view == view; }),
        list.end());
}

}  // namespace animation

void View::animate(double duration, const std::function<void()>& changes,
                   std::function<void(bool)> completion) {
    Capture capture;
    Capture* outer = g_capture;
    g_capture = &capture;
    if (changes) changes();
    g_capture = outer;

    int64_t millis = std::max<int64_t>(0, int64_t(std::llround(duration * 1000)));
    int64_t now = clib::ClockMonotonicMillis();
    uint64_t group = g_nextGroup++;
    auto& list = RunningList();
    for (size_t i = 0; i < capture.changed.size(); ++i) {
        View* view = capture.changed[i].first;
        animation::Property property = capture.changed[i].second;
        // A new animation of a property replaces the one under way.
        PresentationValues from = capture.before[i];
        list.erase(std::remove_if(
                       list.begin(), list.end(),
                       [&](const Running& r) { return r.view == view && r.property == property; }),
                   list.end());
        if (millis > 0) list.push_back({view, property, from, now, millis, group});
    }
    // The completion runs once the clock has passed the duration; then the
    // group's animations are over.
    size_t started = size_t(std::count_if(list.begin(), list.end(),
                                          [&](const Running& r) { return r.group == group; }));
    platform::RunLoop::Main().PostDelayed(
        millis, [group, started, completion = std::move(completion)] {
            auto& running = RunningList();
            auto end = std::remove_if(running.begin(), running.end(),
                                      [&](const Running& r) { return r.group == group; });
            size_t left = size_t(running.end() - end);
            running.erase(end, running.end());
            // Finished unless a later animation took one of its values over
            // (or its view went away) before the end.
            if (completion) completion(left == started);
        });
}

}  // namespace ui
