#include "ui/root_host.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "clock/clock.h"
#include "notify/notification_center.h"
#include "notify/user_input_notice.h"
#include "runloop/run_loop.h"
#include "ui/draw_context.h"
#include "ui/gesture.h"
#include "ui/pass_tally.h"
#include "ui/recording_context.h"
#include "ui/view_renderer.h"

namespace ui {

namespace {

std::vector<RootHost*>& Hosts() {
    static std::vector<RootHost*> hosts;
    return hosts;
}
bool g_passScheduled = false;

}  // namespace

RootHost* RootHost::KeyHost() { return Hosts().empty() ? nullptr : Hosts().back(); }

void RootHost::ReleaseLandscape(const void* owner) {
    // Whichever host the owner asked, if it is still there.
    auto hosts = Hosts();
    for (RootHost* host : hosts) host->GiveBackLandscape(owner);
}

void DrawViewTree(View& view, DrawContext& ctx) {
    view.layoutIfNeeded();
    ScopedCurrentContext current(&ctx);
    ctx.SaveGState();
    // Undo where the view sits in its superview, then put the bounds'
    // origin at the context's origin.
    ctx.TranslateCTM(-view.bounds().x(), -view.bounds().y());
    if (auto inv = view.transformToSuperview().Inverted()) ctx.ConcatCTM(*inv);
    ViewRenderer::Render(view, ctx, nullptr);
    ctx.RestoreGState();
}

RootHost::RootHost(Size screenSize, double scale) : m_screenSize(screenSize), m_scale(scale) {
    Hosts().push_back(this);
}

RootHost::~RootHost() {
    auto& hosts = Hosts();
    hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
    if (m_root) m_root->AttachedToHost(nullptr);
}

void RootHost::setRootView(ViewPtr root) {
    // The old tree leaves: its touches end.
    if (m_root) CancelTouchesInTree(m_root.get());
    if (m_root) m_root->AttachedToHost(nullptr);
    m_root = std::move(root);
    for (auto& [id, touch] : m_touches) touch->m_gone = true;
    DropGoneTouches();
    if (m_root) {
        m_root->removeFromSuperview();
        m_root->AttachedToHost(this);
        m_root->setFrame(Rect({0, 0}, m_screenSize));
        m_root->setNeedsLayout();
    }
    SetNeedsCompose();
}

void RootHost::ScheduleUpdate() {
    if (g_passScheduled) return;
    g_passScheduled = true;
    platform::RunLoop::Main().Post(&RootHost::RunAllPasses);
}

void RootHost::RunAllPasses() {
    g_passScheduled = false;
    // A pass may close a host; walk a copy and skip the ones gone.
    auto hosts = Hosts();
    for (RootHost* host : hosts)
        if (std::find(Hosts().begin(), Hosts().end(), host) != Hosts().end()) host->RunPass();
}

void RootHost::SetNeedsCompose() { InvalidateAll(); }

namespace {

std::string ClassCounts(const std::map<std::string, int>& counts) {
    std::string out;
    for (const auto& [name, count] : counts) {
        if (!out.empty()) out += ", ";
        out += name;
        if (count > 1) out += " x" + std::to_string(count);
    }
    return out.empty() ? "nothing" : out;
}

}  // namespace

std::string RestReport::Describe() const {
    std::string out = atRest ? "at rest after " : "not at rest: still asking after ";
    out += std::to_string(passes) + (passes == 1 ? " pass" : " passes");
    if (passes > 0)
        out += "; the last laid out " + ClassCounts(laidOut) + " and drew " + ClassCounts(drawn);
    return out;
}

RestReport RunPassesToRest(int maxPasses) {
    RestReport report;
    while (g_passScheduled && report.passes < maxPasses) {
        PassTally tally;
        // The pass posted on the run loop still runs later; it finds
        // nothing left to do.
        g_passScheduled = false;
        auto hosts = Hosts();
        for (RootHost* host : hosts) {
            if (std::find(Hosts().begin(), Hosts().end(), host) == Hosts().end()) continue;
            host->RunPass();
            View* root = host->rootView();
            if (!root) continue;
            // The marked views draw as for a painter; where they drew is
            // the host's to paint.
            Region drawn;
            ViewRenderer::Prepare(*root, root->transformToSuperview(), drawn);
            if (drawn.IsAll())
                host->InvalidateAll();
            else
                for (const Rect& r : drawn.rects()) host->InvalidateRootRect(r);
        }
        ++report.passes;
        report.laidOut = tally.laidOut();
        report.drawn = tally.drawn();
    }
    report.atRest = !g_passScheduled;
    return report;
}

void RootHost::InvalidateAll() {
    m_dirty.AddAll();
    m_composePending = true;
    ScheduleUpdate();
}

void RootHost::InvalidateRootRect(const Rect& rect) {
    m_dirty.Add(rect);
    m_composePending = true;
    ScheduleUpdate();
}

void RootHost::PrepareDisplay() {
    if (m_root) ViewRenderer::Prepare(*m_root, m_root->transformToSuperview(), m_dirty);
}

void RootHost::RunPass() {
    ++m_passCount;
    if (m_root) m_root->layoutIfNeeded();
    if (m_composePending) {
        m_composePending = false;
        Compose();
    }
}

Region RootHost::TakeDirtyRegion() {
    if (m_root) m_root->layoutIfNeeded();
    PrepareDisplay();
    m_composePending = false;
    Region region = m_dirty.ClippedTo(Rect({0, 0}, m_screenSize));
    m_dirty.Clear();
    return region;
}

void RootHost::RenderInto(DrawContext& ctx) {
    m_dirty.Clear();
    if (!m_root) return;
    // The picture shown is up to date with the layout.
    m_root->layoutIfNeeded();
    m_composePending = false;
    ScopedCurrentContext current(&ctx);
    ctx.SaveGState();
    // The root's own transform is the screen's: it stays at the origin.
    ViewRenderer::Render(*m_root, ctx, nullptr);
    ctx.RestoreGState();
    // Views the layout or the drawing marked again are painted next time.
}

void RootHost::RenderRegionInto(DrawContext& ctx, const Region& region) {
    if (!m_root) return;
    ScopedCurrentContext current(&ctx);
    for (const Rect& rect : region.rects()) {
        ctx.SaveGState();
        ctx.ClipToRect(rect);
        ViewRenderer::Render(*m_root, ctx, &rect);
        ctx.RestoreGState();
    }
}

void RootHost::TouchDown(int id, Point p) { Deliver(TouchPhase::kBegan, {{id, p}}); }
void RootHost::TouchMove(int id, Point p) { Deliver(TouchPhase::kMoved, {{id, p}}); }
void RootHost::TouchUp(int id, Point p) { Deliver(TouchPhase::kEnded, {{id, p}}); }
void RootHost::TouchCancel(int id) {
    auto it = m_touches.find(id);
    if (it == m_touches.end()) return;
    Deliver(TouchPhase::kCancelled, {{id, it->second->m_rootLocation}});
}
void RootHost::TouchesDown(const std::vector<std::pair<int, Point>>& t) {
    Deliver(TouchPhase::kBegan, t);
}
void RootHost::TouchesMove(const std::vector<std::pair<int, Point>>& t) {
    Deliver(TouchPhase::kMoved, t);
}
void RootHost::TouchesUp(const std::vector<std::pair<int, Point>>& t) {
    Deliver(TouchPhase::kEnded, t);
}

namespace {

// The recognisers that see a touch in a view: the view's and its ancestors'.
std::vector<std::shared_ptr<GestureRecognizer>> RecognizersFor(View* view) {
    std::vector<std::shared_ptr<GestureRecognizer>> out;
    for (View* v = view; v; v = v->superview())
        for (const auto& r : v->gestureRecognizers())
            if (r->isEnabled()) out.push_back(r);
    return out;
}

}  // namespace

Event RootHost::EventNow(int64_t now) const {
    Event event;
    event.m_timestamp = now;
    for (const auto& [id, touch] : m_touches)
        if (!touch->m_gone) event.m_all.push_back(touch.get());
    return event;
}

void RootHost::DropGoneTouches() {
    if (m_delivering > 0) return;
    for (auto it = m_touches.begin(); it != m_touches.end();)
        it = it->second->m_gone ? m_touches.erase(it) : std::next(it);
}

void RootHost::CancelTouchesInTree(View* subtree) {
    TouchSet gone;
    for (const auto& [id, touch] : m_touches)
        if (!touch->m_gone && touch->m_view && touch->m_view->isDescendantOfView(subtree))
            gone.push_back(touch.get());
    if (gone.empty()) return;
    Event event = EventNow(clib::ClockMonotonicMillis());
    std::vector<View*> views;
    for (Touch* t : gone) {
        t->m_phase = TouchPhase::kCancelled;
        t->m_gone = true;
        if (std::find(views.begin(), views.end(), t->m_view) == views.end())
            views.push_back(t->m_view);
    }
    // Telling a view may remove or free others; hold them all.
    std::vector<ViewPtr> keep;
    for (View* v : views) keep.push_back(v->weak_from_this().lock());
    ++m_delivering;
    for (View* view : views) {
        TouchSet mine, untold;
        for (Touch* t : gone)
            if (t->m_view == view) {
                mine.push_back(t);
                if (!t->m_viewCancelled) untold.push_back(t);
                t->m_viewCancelled = true;
            }
        for (const auto& r : RecognizersFor(view)) r->TouchesCancelled(mine, event);
        if (!untold.empty()) view->touchesCancelled(untold, event);
    }
    --m_delivering;
    bool anyLeft = std::any_of(m_touches.begin(), m_touches.end(),
                               [](const auto& entry) { return !entry.second->m_gone; });
    if (!anyLeft)
        for (View* view : views)
            for (const auto& r : RecognizersFor(view)) r->Reset();
    DropGoneTouches();
}

void RootHost::CancelViewTouchesUnder(View* covering) {
    std::vector<View*> views;
    for (const auto& [id, touch] : m_touches)
        if (!touch->m_gone && !touch->m_viewCancelled && touch->m_view &&
            touch->m_view->isDescendantOfView(covering) &&
            std::find(views.begin(), views.end(), touch->m_view) == views.end())
            views.push_back(touch->m_view);
    if (views.empty()) return;
    Event event = EventNow(clib::ClockMonotonicMillis());
    // Telling a view may remove or free others; hold them all.
    std::vector<ViewPtr> keep;
    for (View* v : views) keep.push_back(v->weak_from_this().lock());
    ++m_delivering;
    for (View* view : views) {
        TouchSet untold;
        std::vector<TouchPhase> phases;
        for (const auto& [id, touch] : m_touches)
            if (!touch->m_gone && !touch->m_viewCancelled && touch->m_view == view) {
                untold.push_back(touch.get());
                phases.push_back(touch->m_phase);
                touch->m_phase = TouchPhase::kCancelled;
                touch->m_viewCancelled = true;
            }
        if (!untold.empty()) view->touchesCancelled(untold, event);
        for (size_t i = 0; i < untold.size(); ++i) untold[i]->m_phase = phases[i];
    }
    --m_delivering;
    DropGoneTouches();
}

void RootHost::OfferDrag(Touch* t, const Event& event) {
    if (t->m_dragOffered || t->m_viewCancelled || t->m_gone) return;
    Point d{t->m_rootLocation.x - t->m_startRootLocation.x,
            t->m_rootLocation.y - t->m_startRootLocation.y};
    if (std::hypot(d.x, d.y) <= kTouchSlop) return;
    t->m_dragOffered = true;
    for (View* v = t->m_view; v; v = v->superview()) {
        switch (v->claimDrag(*t)) {
            case View::DragClaim::kPass:
                continue;
            case View::DragClaim::kHave:
                return;
            case View::DragClaim::kTake:
                if (v != t->m_view) HandOver(t, v, event);
                return;
        }
    }
}

void RootHost::HandOver(Touch* t, View* to, const Event& event) {
    View* from = t->m_view;
    ViewPtr keepFrom = from->weak_from_this().lock(), keepTo = to->weak_from_this().lock();
    TouchSet one{t};
    const TouchPhase phase = t->m_phase;
    // The recognisers below the new view lose the touch with the old view,
    // but for those that recognise together with one of the new view's:
    // they keep following the drag beside it.
    auto together = [to](const GestureRecognizer& r) {
        for (const auto& mine : to->gestureRecognizers())
            if (mine->isEnabled() && GestureRecognizer::CanRecognizeTogether(r, *mine)) return true;
        return false;
    };
    for (View* v = from; v && v != to; v = v->superview())
        for (const auto& r : v->gestureRecognizers()) {
            if (r->isEnabled() && together(*r)) {
                t->m_sharedWith.push_back(r);
                continue;
            }
            r->TouchesCancelled(one, event);
            r->Reset();
        }
    t->m_phase = TouchPhase::kCancelled;
    if (!t->m_viewCancelled) from->touchesCancelled(one, event);
    // The cancel may have taken the new view out of the tree.
    if (t->m_gone || !to->isDescendantOfView(m_root.get())) {
        t->m_viewCancelled = true;
        t->m_phase = phase;
        return;
    }
    t->m_viewCancelled = false;
    t->m_view = to;
    t->m_phase = TouchPhase::kBegan;
    to->touchesBegan(one, event);
    t->m_phase = phase;
}

void RootHost::Deliver(TouchPhase phase, const std::vector<std::pair<int, Point>>& input) {
    if (!m_root) return;
    if (phase == TouchPhase::kBegan) NoteUserInput();
    m_root->layoutIfNeeded();
    int64_t now = clib::ClockMonotonicMillis();
    // Touches whose view leaves the tree during this delivery stay readable
    // until it ends.
    struct Depth {
        RootHost& host;
        explicit Depth(RootHost& h) : host(h) { ++host.m_delivering; }
        ~Depth() {
            --host.m_delivering;
            host.DropGoneTouches();
        }
    } depth(*this);
    TouchSet changed;
    for (const auto& [id, p] : input) {
        auto it = m_touches.find(id);
        if (phase == TouchPhase::kBegan) {
            if (it != m_touches.end()) continue;  // already down
            View* hit = m_root->hitTest(p, nullptr);
            if (!hit) continue;
            // A view that does not take several touches gets only the
            // first; the others go nowhere while it is held.
            bool refused = false;
            for (const auto& [otherId, other] : m_touches)
                if (!other->m_gone && other->m_view == hit && !hit->isMultipleTouchEnabled())
                    refused = true;
            if (refused) continue;
            auto touch = std::make_unique<Touch>();
            touch->m_id = id;
            touch->m_view = hit;
            touch->m_root = m_root.get();
            touch->m_rootLocation = touch->m_previousRootLocation = p;
            touch->m_startRootLocation = p;
            touch->m_timestamp = now;
            bool series =
                m_touches.empty() && m_lastTapTime >= 0 && now - m_lastTapTime <= kMultiTapMillis &&
                std::hypot(p.x - m_lastTapPoint.x, p.y - m_lastTapPoint.y) <= kMultiTapDistance;
            touch->m_tapCount = series ? m_lastTapCount + 1 : 1;
            touch->m_phase = TouchPhase::kBegan;
            changed.push_back(touch.get());
            m_touches[id] = std::move(touch);
        } else {
            if (it == m_touches.end() || it->second->m_gone) continue;
            Touch* touch = it->second.get();
            touch->m_previousRootLocation = touch->m_rootLocation;
            touch->m_rootLocation = p;
            touch->m_timestamp = now;
            touch->m_phase = phase;
            changed.push_back(touch);
        }
    }
    if (changed.empty()) return;

    Event event = EventNow(now);

    // A touch that became a drag may change hands before its views hear
    // the move.
    if (phase == TouchPhase::kMoved)
        for (Touch* t : changed) OfferDrag(t, event);

    // Group the changed touches by view (views keep the touches that began
    // in them, wherever the finger moves).
    std::vector<View*> views;
    for (Touch* t : changed)
        if (!t->m_gone && std::find(views.begin(), views.end(), t->m_view) == views.end())
            views.push_back(t->m_view);

    // Views may go away while they handle touches; hold them.
    std::vector<ViewPtr> keep;
    for (View* v : views) keep.push_back(v->weak_from_this().lock());

    for (View* view : views) {
        // A touch whose view left the tree while another view handled its
        // part of this event has ended already.
        TouchSet mine;
        for (Touch* t : changed)
            if (t->m_view == view && !t->m_gone) mine.push_back(t);
        if (mine.empty()) continue;
        bool taken = false;
        // One recogniser wins a gesture: once one has recognised, the
        // others fail and see no more of it, unless the pair may
        // recognise together.
        auto recognizers = RecognizersFor(view);
        // Those that kept following a touch handed over to this view, first
        // as they sit deeper.
        std::vector<std::shared_ptr<GestureRecognizer>> shared;
        for (Touch* t : mine)
            for (const auto& weak : t->m_sharedWith)
                if (auto r = weak.lock();
                    r && r->isEnabled() && r->view() &&
                    std::find(shared.begin(), shared.end(), r) == shared.end() &&
                    std::find(recognizers.begin(), recognizers.end(), r) == recognizers.end())
                    shared.push_back(r);
        recognizers.insert(recognizers.begin(), shared.begin(), shared.end());
        for (const auto& r : recognizers) {
            if (r->ExcludedBy(recognizers)) {
                r->FailIfPossible();
                if (!r->HasRecognized()) continue;
            }
            switch (phase) {
                case TouchPhase::kBegan:
                    r->TouchesBegan(mine, event);
                    break;
                case TouchPhase::kMoved:
                    r->TouchesMoved(mine, event);
                    break;
                case TouchPhase::kEnded:
                    r->TouchesEnded(mine, event);
                    break;
                default:
                    r->TouchesCancelled(mine, event);
                    break;
            }
            // One kept from below recognises beside this view's own: it
            // does not take the touches from the view that drags them.
            const bool fromBelow = std::find(shared.begin(), shared.end(), r) != shared.end();
            if (r->HasRecognized() && r->cancelsTouchesInView() && !fromBelow) taken = true;
        }
        if (taken) {
            // A recogniser took the gesture: the view hears once that its
            // touches were cancelled, and nothing more of them.
            TouchSet untold;
            for (Touch* t : mine)
                if (!t->m_viewCancelled) untold.push_back(t);
            if (untold.empty()) continue;
            std::vector<TouchPhase> phases;
            for (Touch* t : untold) {
                phases.push_back(t->m_phase);
                t->m_phase = TouchPhase::kCancelled;
                t->m_viewCancelled = true;
            }
            view->touchesCancelled(untold, event);
            for (size_t i = 0; i < untold.size(); ++i) untold[i]->m_phase = phases[i];
            continue;
        }
        // A recogniser that recognised since may have taken some already.
        std::erase_if(mine, [](const Touch* t) { return t->m_viewCancelled; });
        if (mine.empty()) continue;
        switch (phase) {
            case TouchPhase::kBegan:
                view->touchesBegan(mine, event);
                break;
            case TouchPhase::kMoved:
                view->touchesMoved(mine, event);
                break;
            case TouchPhase::kEnded:
                view->touchesEnded(mine, event);
                break;
            default:
                view->touchesCancelled(mine, event);
                break;
        }
    }

    if (phase == TouchPhase::kEnded || phase == TouchPhase::kCancelled) {
        for (Touch* t : changed) {
            // Only a touch that stayed near where it began is a tap that a
            // following touch can continue.
            Point start = t->m_startRootLocation, end = t->m_rootLocation;
            if (phase == TouchPhase::kEnded &&
                std::hypot(end.x - start.x, end.y - start.y) <= kMultiTapDistance) {
                m_lastTapPoint = t->m_rootLocation;
                m_lastTapTime = now;
                m_lastTapCount = t->m_tapCount;
            } else {
                m_lastTapTime = -1;
            }
            t->m_gone = true;
        }
        bool anyLeft = std::any_of(m_touches.begin(), m_touches.end(),
                                   [](const auto& entry) { return !entry.second->m_gone; });
        if (!anyLeft) {
            for (View* view : views)
                for (const auto& r : RecognizersFor(view)) r->Reset();
        }
    }
}

}  // namespace ui
