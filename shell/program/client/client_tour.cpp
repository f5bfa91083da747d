#include "client_tour.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "clock/clock.h"
#include "log/system_log.h"
#include "main_frame.h"
#include "ui/navigation_controller.h"
#include "ui/segmented_control.h"
#include "ui/view_controller.h"

namespace client {
namespace {

// How long a stop waits for what a tap opens, and for the answers of the
// screen it opened.
constexpr int64_t kOpenBoundMillis = 8000;
constexpr int64_t kSettleBoundMillis = 4000;
// A screen counts as settled once nothing it asked for has been pending
// for this long.
constexpr int64_t kQuietMillis = 250;

// What the log says when a tap led nowhere.
const char* const kDeadEnds[] = {"no screen registered", "ERR_FILE_NOT_FOUND", "page not found"};

void Walk(ui::View* view, int depth, const std::function<void(ui::View*, int)>& visit) {
    if (!view) return;
    visit(view, depth);
    for (const auto& child : view->subviews()) Walk(child.get(), depth + 1, visit);
}

}  // namespace

struct Tour::Impl {
    Impl(ui::RootHost& host, shell::ClientFrame& screens,
         std::function<void(const std::string&)> shot, ui::Hand::PassTime pass)
        : hand(host, std::move(pass)), screens(screens), shot(std::move(shot)) {}

    ui::Hand hand;
    shell::ClientFrame& screens;
    std::function<void(const std::string&)> shot;
    std::function<size_t()> pending;
    std::string failure;
    std::vector<std::string>* reached = nullptr;
    std::unique_ptr<platform::LogCapture> log;
    size_t logSeen = 0;

    // A failure names the stop and what a user saw there.
    bool Fail(const std::string& stop, const std::string& why) {
        failure = "tour: " + stop + ": " + why + "\n" + Visible();
        return false;
    }

    std::string Visible() const {
        std::string out = "the screen showed:\n";
        Walk(hand.host().rootView(), 0, [&](ui::View* v, int depth) {
            const std::string text = v->accessibilityText();
            if (!hand.IsVisible(*v)) return;
            if (text.empty() && v->className() == "View") return;
            char frame[96];
            const ui::Rect r = v->convertRectToView(v->bounds(), nullptr);
            std::snprintf(frame, sizeof frame, " (%.0f,%.0f %.0fx%.0f)", r.x(), r.y(), r.width(),
                          r.height());
            out.append(size_t(depth), ' ');
            out += v->className();
            out += frame;
            if (!text.empty()) out += " \"" + text + "\"";
            out += '\n';
        });
        return out;
    }

    // A dead end logged since the last look: the route that opened nothing.
    std::string DeadEnd() {
        if (!log) return {};
        const std::vector<std::string> lines = log->Lines();
        std::string found;
        for (; logSeen < lines.size(); ++logSeen)
            for (const char* mark : kDeadEnds)
                if (found.empty() && lines[logSeen].find(mark) != std::string::npos)
                    found = lines[logSeen];
        return found;
    }

    // Lets the screen take in its answers: nothing pending for a moment,
    // within a bound.
    void Settle() {
        int64_t quietSince = clib::ClockMonotonicMillis();
        hand.WaitUntil(
            [&] {
                const int64_t now = clib::ClockMonotonicMillis();
                if (pending && pending() != 0) quietSince = now;
                return now - quietSince >= kQuietMillis;
            },
            kSettleBoundMillis);
    }

    bool Stop(const std::string& name) {
        Settle();
        if (std::string dead = DeadEnd(); !dead.empty()) return Fail(name, "dead end: " + dead);
        if (shot) shot(name);
        if (std::getenv("CLIENT_TOUR_DUMP")) std::fprintf(stderr, "== %s\n%s", name.c_str(), Visible().c_str());
        if (reached) reached->push_back(name);
        return true;
    }

    shell::MainFrame* frame() const { return screens.frame(); }

    // The front-most screen of the frame: the search's over the tabs, else
    // the selected tab's top screen.
    ui::ViewController* TopScreen() const {
        shell::MainFrame* main = frame();
        if (!main) return nullptr;
        if (auto nav = main->GetCurTabController()) return nav->topViewController();
        return nullptr;
    }

    ui::View* Text(const std::string& text) const { return hand.FindVisibleText(text); }

    bool TapText(const std::string& stop, const std::string& text) {
        ui::View* view = Text(text);
        if (!view) return Fail(stop, "nothing shows \"" + text + "\" to tap");
        hand.Tap(*view);
        return true;
    }

    ui::View* FirstOfClass(const std::string& className) const {
        auto views = hand.FindVisibleClass(className);
        return views.empty() ? nullptr : views.front();
    }

    bool WaitFor(const std::string& stop, const std::string& what,
                 const std::function<bool()>& done, int64_t bound = kOpenBoundMillis) {
        if (hand.WaitUntil(done, bound)) return true;
        if (std::string dead = DeadEnd(); !dead.empty()) return Fail(stop, "dead end: " + dead);
        return Fail(stop, what + " did not show");
    }

    bool WaitForClass(const std::string& stop, const std::string& className) {
        return WaitFor(stop, className, [&] { return FirstOfClass(className) != nullptr; });
    }

    // The visible bar's segmented control of the front-most page.
    ui::SegmentedControl* Segments() const {
        for (ui::View* v : hand.FindVisibleClass("SegmentedControl"))
            if (v->convertRectToView(v->bounds(), nullptr).y() < 64)
                return static_cast<ui::SegmentedControl*>(v);
        return nullptr;
    }

    bool TapSegment(const std::string& stop, ui::SegmentedControl& control, int index) {
        const int count = control.numberOfSegments();
        const ui::Rect b = control.bounds();
        if (!hand.TapAt(control, {b.x() + b.width() * (index + 0.5) / count, b.Center().y}))
            return Fail(stop, "segment " + std::to_string(index) + " cannot be tapped");
        return WaitFor(stop, "segment " + std::to_string(index),
                       [&] { return control.selectedSegmentIndex() == index; });
    }

    // Every tab and every segment of each.
    bool FrameRoad() {
        std::vector<std::string> tabs;
        for (ui::View* tab : hand.FindVisibleClass("AKTab")) tabs.push_back(tab->accessibilityText());
        if (tabs.empty()) return Fail("02-frame", "no tab shows");
        for (size_t i = 0; i < tabs.size(); ++i) {
            const std::string stop = "02-frame-" + std::to_string(i + 1);
            if (!TapText(stop, tabs[i])) return false;
            ui::SegmentedControl* segments = Segments();
            const int count = segments ? segments->numberOfSegments() : 0;
            if (!Stop(stop)) return false;
            for (int s = 1; s < count; ++s) {
                const std::string segmentStop = stop + "-" + std::to_string(s + 1);
                if (!TapSegment(segmentStop, *segments, s) || !Stop(segmentStop)) return false;
            }
            if (count > 1 && !TapSegment(stop, *segments, 0)) return false;
        }
        return TapText("02-frame", tabs.front());
    }
};

Tour::Tour(ui::RootHost& host, shell::ClientFrame& screens,
           std::function<void(const std::string& name)> shot, ui::Hand::PassTime pass)
    : m_impl(std::make_unique<Impl>(host, screens, std::move(shot), std::move(pass))) {}

Tour::~Tour() = default;

void Tour::setPendingRequests(std::function<size_t()> pending) {
    m_impl->pending = std::move(pending);
}

std::vector<std::string> Tour::Roads() { return {"frame"}; }

bool Tour::Run(const std::vector<std::string>& roads) {
    Impl& t = *m_impl;
    t.reached = &m_reached;
    t.log = std::make_unique<platform::LogCapture>(false);
    t.logSeen = 0;
    const std::map<std::string, bool (Impl::*)()> known = {{"frame", &Impl::FrameRoad}};
    bool ok = true;
    for (const std::string& road : roads.empty() ? Roads() : roads) {
        auto it = known.find(road);
        if (it == known.end()) {
            t.failure = "tour: no road \"" + road + "\"";
            ok = false;
            break;
        }
        if (!(t.*(it->second))()) {
            ok = false;
            break;
        }
    }
    m_failure = t.failure;
    t.log.reset();
    return ok;
}

}  // namespace client
