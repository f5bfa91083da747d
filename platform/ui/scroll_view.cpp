#include "ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "clock/clock.h"
#include "ui/finger_speed.h"
#include "runloop/run_loop.h"
#include "ui/draw_context.h"
#include "ui/root_host.h"

namespace ui {

namespace {

// The decay rate per millisecond of a flick, and the speed (points a
// millisecond) below which the content stops.
const double kRate = -std::log(ScrollView::kDeceleration);
constexpr double kStopSpeed = 0.01;
// Flicks faster than this turn the page even when short of its middle.
constexpr double kPageFlickSpeed = 0.3;
constexpr double kSettleMillis = 300;
constexpr int64_t kFrameMillis = 16;
// The lift-off speed is measured over the last stretch of the drag.
using finger_speed::kRestMillis;
using finger_speed::kSpeedWindowMillis;

}  // namespace

// The scroll view's drag recogniser: it begins on the drags the scroll view
// moves its content for.
class ScrollView::Pan : public PanGestureRecognizer {
public:
    explicit Pan(ScrollView* scroll) : PanGestureRecognizer(nullptr), m_scroll(scroll) {
        setCancelsTouchesInView(false);
    }
    ScrollView* m_scroll;

protected:
    bool ShouldBegin(Point travel) const override {
        if (!m_scroll) return false;
        DragAxes axes = m_scroll->AxesForDrag(m_scroll->OwnTravel({0, 0}, travel));
        return axes.x || axes.y;
    }
};

ScrollView::ScrollView() : m_pan(std::make_shared<Pan>(this)) {
    setClipsToBounds(true);
    addGestureRecognizer(m_pan);
}

ScrollView::ScrollView(const Rect& frame) : View(frame), m_pan(std::make_shared<Pan>(this)) {
    setClipsToBounds(true);
    addGestureRecognizer(m_pan);
}

ScrollView::~ScrollView() {
    // Whoever still holds the recogniser holds no scroll view.
    static_cast<Pan&>(*m_pan).m_scroll = nullptr;
    platform::RunLoop::Main().CancelDelayed(this);
    platform::RunLoop::Main().CancelDelayed(&m_indicatorsShown);
}

double ScrollView::Axis::At(double t) const {
    if (t >= duration) return end;
    if (decays) return start + velocity * (1 - std::exp(-kRate * t)) / kRate;
    double u = 1 - t / duration;
    return start + (end - start) * (1 - u * u * u);
}

// An unchanged size or inset marks nothing: a view that sets its content
// size from its own layout would otherwise be laid out again on every pass.
void ScrollView::setContentSize(Size size) {
    if (size == m_contentSize) return;
    m_contentSize = size;
    setNeedsLayout();
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    if (inset == m_inset) return;
    m_inset = inset;
    setNeedsLayout();
}

Point ScrollView::MinimumOffset() const { return {-m_inset.left, -m_inset.top}; }

Point ScrollView::MaximumOffset() const {
    Point min = MinimumOffset();
    return {std::max(min.x, m_contentSize.width + m_inset.right - bounds().width()),
            std::max(min.y, m_contentSize.height + m_inset.bottom - bounds().height())};
}

bool ScrollView::ScrollsHorizontally() const {
    return m_alwaysHorizontal || MaximumOffset().x > MinimumOffset().x;
}

bool ScrollView::ScrollsVertically() const {
    return m_alwaysVertical || MaximumOffset().y > MinimumOffset().y;
}

void ScrollView::setContentOffset(Point offset) {
    if (offset == contentOffset()) return;
    Rect b = bounds();
    b.origin = offset;
    setBounds(b);
    setNeedsLayout();
    DidScroll();
    if (m_delegate) m_delegate->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    StopMotion();
    if (!animated || offset == contentOffset()) {
        setContentOffset(offset);
        return;
    }
    Point now = contentOffset();
    Axis x{now.x, offset.x, 0, kSettleMillis, false};
    Axis y{now.y, offset.y, 0, kSettleMillis, false};
    StartMotion(x, y, Motion::kAnimating);
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Point o = contentOffset();
    Size s = bounds().size;
    auto fit = [](double offset, double extent, double lo, double hi) {
        if (lo < offset) return lo;
        // A rectangle taller than the view shows its start.
        if (hi > offset + extent) return hi - lo <= extent ? hi - extent : lo;
        return offset;
    };
    Point target{fit(o.x, s.width, rect.MinX(), rect.MaxX()),
                 fit(o.y, s.height, rect.MinY(), rect.MaxY())};
    Point min = MinimumOffset(), max = MaximumOffset();
    target = {std::clamp(target.x, min.x, max.x), std::clamp(target.y, min.y, max.y)};
    setContentOffset(target, animated);
}

void ScrollView::StartMotion(Axis x, Axis y, Motion kind) {
    m_x = x;
    m_y = y;
    m_motion = kind;
    m_motionStart = clib::ClockMonotonicMillis();
    platform::RunLoop::Main().CancelDelayed(this);
    platform::RunLoop::Main().PostDelayed(
        kFrameMillis, [this] { Tick(); }, this);
}

void ScrollView::Tick() {
    if (m_motion == Motion::kNone) return;
    double t = double(clib::ClockMonotonicMillis() - m_motionStart);
    setContentOffset(Point{m_x.At(t), m_y.At(t)});
    ShowIndicators();
    if (t < std::max(m_x.duration, m_y.duration)) {
        platform::RunLoop::Main().PostDelayed(
            kFrameMillis, [this] { Tick(); }, this);
        return;
    }
    Motion ended = m_motion;
    StopMotion();
    if (!m_delegate) return;
    if (ended == Motion::kDecelerating)
        m_delegate->scrollViewDidEndDecelerating(*this);
    else
        m_delegate->scrollViewDidEndScrollingAnimation(*this);
}

void ScrollView::StopMotion() {
    m_motion = Motion::kNone;
    m_decelerating = false;
    platform::RunLoop::Main().CancelDelayed(this);
}

Point ScrollView::OwnTravel(Point from, Point to) const {
    // A turned or scaled scroll view scrolls along its own axes.
    auto inv = transformToRoot().Inverted();
    if (!inv) return {to.x - from.x, to.y - from.y};
    Point a = inv->Apply(from), b = inv->Apply(to);
    return {b.x - a.x, b.y - a.y};
}

ScrollView::DragAxes ScrollView::AxesForDrag(Point travel) const {
    const double ax = std::abs(travel.x), ay = std::abs(travel.y);
    const bool h = ScrollsHorizontally(), v = ScrollsVertically();
    if (h && v) {
        // Locked to an axis when the drag starts clearly along it.
        if (m_directionalLock && ax > 2 * ay) return {true, false};
        if (m_directionalLock && ay > 2 * ax) return {false, true};
        return {true, true};
    }
    // Content that scrolls one way takes the drags that start mostly along
    // that way; the others belong to the views around it.
    if (h && ax >= ay) return {true, false};
    if (v && ay >= ax) return {false, true};
    return {};
}

void ScrollView::setScrollEnabled(bool enabled) {
    m_scrollEnabled = enabled;
    m_pan->setEnabled(enabled);
}

bool ScrollView::PanMayDrag(const Touch& touch) const {
    if (m_pan->state() == GestureRecognizer::State::kFailed) return false;
    // The recognisers that see this touch: those of its view and of the
    // views around it.
    std::vector<std::shared_ptr<GestureRecognizer>> seeing;
    for (View* v = touch.view(); v; v = v->superview())
        for (const auto& r : v->gestureRecognizers())
            if (r->isEnabled()) seeing.push_back(r);
    return !m_pan->ExcludedBy(seeing);
}

View::DragClaim ScrollView::claimDrag(const Touch& touch) const {
    if (!m_scrollEnabled) return DragClaim::kPass;
    // Another recogniser took these touches (a pinch on a chart inside).
    if (!PanMayDrag(touch)) return DragClaim::kPass;
    // Busy with another finger: the drag goes to no one else either.
    if (m_touchId >= 0 && m_touchId != touch.id()) return DragClaim::kHave;
    DragAxes axes =
        AxesForDrag(OwnTravel(touch.m_startRootLocation, touch.locationInView(nullptr)));
    if (!axes.x && !axes.y) return DragClaim::kPass;
    // Tracked already (it began on the content, which hands its touches on
    // to the scroll view), or taken from a button, a field or a nested
    // scroll view that does not move this way.
    return m_touchId == touch.id() ? DragClaim::kHave : DragClaim::kTake;
}

void ScrollView::touchesBegan(const TouchSet& touches, const Event& event) {
    if (!m_scrollEnabled || m_touchId >= 0) {
        if (!m_scrollEnabled) View::touchesBegan(touches, event);
        return;
    }
    // A finger on moving content stops it where it is.
    StopMotion();
    const Touch* touch = touches.front();
    m_touchId = touch->id();
    m_tracking = true;
    // A touch handed over by a view inside has moved already: the drag is
    // measured from where the finger went down.
    m_lastRoot = touch->m_startRootLocation;
    m_samples[0] = {touch->locationInView(nullptr), touch->timestamp()};
    m_sampleCount = 1;
}

const Touch* ScrollView::TrackedTouch(const TouchSet& touches) const {
    auto it = std::find_if(touches.begin(), touches.end(),
                           [&](const Touch* t) { return t->id() == m_touchId; });
    return it == touches.end() ? nullptr : *it;
}

void ScrollView::touchesMoved(const TouchSet& touches, const Event& event) {
    if (!m_scrollEnabled) {
        View::touchesMoved(touches, event);
        return;
    }
    const Touch* touch = TrackedTouch(touches);
    if (!touch) return;
    Point p = touch->locationInView(nullptr);
    if (m_sampleCount == int(std::size(m_samples))) {
        std::move(m_samples + 1, m_samples + m_sampleCount, m_samples);
        --m_sampleCount;
    }
    m_samples[m_sampleCount++] = {p, touch->timestamp()};
    if (!m_dragging) {
        // The content stays until the finger has gone past the slop, and
        // then moves only along the axes the drag started on.
        Point travel = OwnTravel(m_lastRoot, p);
        if (std::hypot(travel.x, travel.y) <= kTouchSlop) return;
        if (!PanMayDrag(*touch)) return;
        m_dragAxes = AxesForDrag(travel);
        if (!m_dragAxes.x && !m_dragAxes.y) return;
        m_dragging = true;
        m_dragStart = contentOffset();
        if (m_delegate) m_delegate->scrollViewWillBeginDragging(*this);
    }
    // The content moves against the finger.
    Point way = OwnTravel(m_lastRoot, p);
    double dx = -way.x, dy = -way.y;
    m_lastRoot = p;
    Point min = MinimumOffset(), max = MaximumOffset();
    auto move = [&](double offset, double delta, double lo, double hi) {
        double next = offset + delta;
        if (next >= lo && next <= hi) return next;
        // Past the edge the content follows the finger by half, or not at
        // all without bouncing.
        if (!m_bounces) return std::clamp(next, lo, hi);
        return offset + delta / 2;
    };
    Point o = contentOffset();
    Point next = o;
    if (m_dragAxes.x) next.x = move(o.x, dx, min.x, max.x);
    if (m_dragAxes.y) next.y = move(o.y, dy, min.y, max.y);
    setContentOffset(next);
    ShowIndicators();
}

void ScrollView::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!m_scrollEnabled) {
        View::touchesEnded(touches, event);
        return;
    }
    if (!TrackedTouch(touches)) return;
    m_touchId = -1;
    m_tracking = false;
    if (m_dragging) EndDrag();
}

void ScrollView::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (!m_scrollEnabled) {
        View::touchesCancelled(touches, event);
        return;
    }
    m_touchId = -1;
    m_tracking = false;
    if (m_dragging) {
        m_sampleCount = 0;  // no throw
        EndDrag();
    }
}

ScrollView::Axis ScrollView::Settle(double offset, double velocity, double min, double max,
                                    double page, double dragStart) const {
    auto ease = [&](double target) {
        return Axis{offset, target, 0, target == offset ? 0 : kSettleMillis, false};
    };
    if (page > 0) {
        double last = std::floor((max - min) / page + 0.5);
        double at = (offset - min) / page;
        double target = std::round(at);
        if (velocity > kPageFlickSpeed)
            target = std::floor(at) + 1;
        else if (velocity < -kPageFlickSpeed)
            target = std::ceil(at) - 1;
        // One drag turns at most one page.
        double startPage = std::round((dragStart - min) / page);
        target = std::clamp(target, startPage - 1, startPage + 1);
        return ease(min + std::clamp(target, 0.0, last) * page);
    }
    if (offset < min || offset > max) return ease(std::clamp(offset, min, max));
    if (std::abs(velocity) < kStopSpeed * 5) return ease(offset);
    double duration = std::log(std::abs(velocity) / kStopSpeed) / kRate;
    double end = offset + velocity * (1 - std::exp(-kRate * duration)) / kRate;
    if (end < min || end > max) {
        // It stops at the edge it runs into.
        double edge = end < min ? min : max;
        double f = 1 - (edge - offset) * kRate / velocity;
        duration = f > 0 ? -std::log(f) / kRate : 0;
        end = edge;
    }
    return Axis{offset, end, velocity, duration, true};
}

void ScrollView::EndDrag() {
    m_dragging = false;
    ShowIndicators();
    // The lift-off speed in offset points a millisecond (the content moves
    // against the finger).
    Point velocity;
    int64_t now = clib::ClockMonotonicMillis();
    if (m_sampleCount >= 2 && now - m_samples[m_sampleCount - 1].t <= kRestMillis) {
        const Sample& last = m_samples[m_sampleCount - 1];
        int first = m_sampleCount - 1;
        while (first > 0 && last.t - m_samples[first - 1].t <= kSpeedWindowMillis) --first;
        double dt = double(last.t - m_samples[first].t);
        Point way = OwnTravel(last.p, m_samples[first].p);
        if (dt > 0) velocity = {way.x / dt, way.y / dt};
    }
    m_sampleCount = 0;
    auto plan = [&](Axis& x, Axis& y) {
        Point o = contentOffset(), min = MinimumOffset(), max = MaximumOffset();
        x = Axis{o.x, o.x, 0, 0, false};
        y = Axis{o.y, o.y, 0, 0, false};
        // An axis the drag was locked out of is not thrown.
        if (ScrollsHorizontally())
            x = Settle(o.x, m_dragAxes.x ? velocity.x : 0, min.x, max.x,
                       m_paging ? bounds().width() : 0, m_dragStart.x);
        if (ScrollsVertically())
            y = Settle(o.y, m_dragAxes.y ? velocity.y : 0, min.y, max.y,
                       m_paging ? bounds().height() : 0, m_dragStart.y);
        return x.duration > 0 || y.duration > 0;
    };
    Axis x, y;
    bool willDecelerate = plan(x, y);
    EdgeInsets inset = m_inset;
    if (m_delegate) m_delegate->scrollViewDidEndDragging(*this, willDecelerate);
    if (!willDecelerate) return;
    // The delegate may have changed the insets (a refresh header that stays
    // in view): the content settles within the new ones.
    if (m_inset != inset) plan(x, y);
    m_decelerating = true;
    if (m_delegate) m_delegate->scrollViewWillBeginDecelerating(*this);
    StartMotion(x, y, Motion::kDecelerating);
}

void ScrollView::flashScrollIndicators() { ShowIndicators(); }

void ScrollView::ShowIndicators() {
    m_indicatorsShown = clib::ClockMonotonicMillis();
    if (RootHost* h = host()) h->SetNeedsCompose();
    // The next look is due when they may start to fade.
    platform::RunLoop::Main().CancelDelayed(&m_indicatorsShown);
    platform::RunLoop::Main().PostDelayed(
        kIndicatorHoldMillis, [this] { IndicatorFrame(); }, &m_indicatorsShown);
}

void ScrollView::IndicatorFrame() {
    // While a finger holds the content or it runs on, they stay.
    int64_t wait = kIndicatorHoldMillis;
    if (!m_dragging && m_motion == Motion::kNone) {
        if (RootHost* h = host()) h->SetNeedsCompose();
        if (IndicatorOpacity() <= 0) return;
        wait = kFrameMillis;
    }
    platform::RunLoop::Main().PostDelayed(
        wait, [this] { IndicatorFrame(); }, &m_indicatorsShown);
}

double ScrollView::IndicatorOpacity() const {
    if (m_indicatorsShown < 0) return 0;
    if (m_dragging || m_motion != Motion::kNone) return 1;
    const int64_t since = clib::ClockMonotonicMillis() - m_indicatorsShown;
    if (since <= kIndicatorHoldMillis) return 1;
    return std::max(0.0, 1 - double(since - kIndicatorHoldMillis) / kIndicatorFadeMillis);
}

void ScrollView::drawOverSubviews() {
    DrawContext* ctx = CurrentContext();
    const double opacity = IndicatorOpacity();
    if (!ctx || opacity <= 0) return;
    const Rect b = bounds();
    const Point min = MinimumOffset(), max = MaximumOffset();
    // Only an axis whose content is larger than the view has one.
    const bool vertical = m_showsVertical && max.y > min.y;
    const bool horizontal = m_showsHorizontal && max.x > min.x;
    // A bar as long as the share of the content in view, shorter by what
    // is pulled past an edge, placed as the offset lies between the ends.
    auto bar = [&](double track, double visible, double offset, double lo, double hi, double& start,
                   double& length) {
        const double content = visible + (hi - lo);
        length = std::max(kIndicatorMinimumLength, track * visible / content);
        const double over = offset < lo ? lo - offset : offset > hi ? offset - hi : 0;
        length = std::max(kIndicatorThickness, std::min(length, track) - over);
        start = (track - length) * std::clamp((offset - lo) / (hi - lo), 0.0, 1.0);
    };
    const double corner = kIndicatorInset + kIndicatorThickness;
    ctx->SaveGState();
    auto fill = [&](const Rect& r) {
        ctx->SetFillColor(IndicatorRimColor().WithAlpha(IndicatorRimColor().a * opacity));
        ctx->FillRect(r);
        ctx->SetFillColor(IndicatorColor().WithAlpha(IndicatorColor().a * opacity));
        ctx->FillRect(r.Inset(0.5, 0.5));
    };
    if (vertical) {
        const double track = b.height() - 2 * kIndicatorInset - (horizontal ? corner : 0);
        double start = 0, length = 0;
        bar(track, b.height(), b.MinY(), min.y, max.y, start, length);
        fill(Rect(b.MaxX() - corner, b.MinY() + kIndicatorInset + start, kIndicatorThickness,
                  length));
    }
    if (horizontal) {
        const double track = b.width() - 2 * kIndicatorInset - (vertical ? corner : 0);
        double start = 0, length = 0;
        bar(track, b.width(), b.MinX(), min.x, max.x, start, length);
        fill(Rect(b.MinX() + kIndicatorInset + start, b.MaxY() - corner, length,
                  kIndicatorThickness));
    }
    ctx->RestoreGState();
}

}  // namespace ui
