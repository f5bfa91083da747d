#include "ui/view.h"

#include <algorithm>
#include <cmath>

#include "ui/animation.h"
#include "ui/draw_context.h"
#include "ui/gesture.h"
#include "ui/pass_tally.h"
#include "ui/recording_context.h"
#include "ui/root_host.h"

namespace ui {

namespace {

// The innermost open tally; the main thread's, as the views are.
PassTally* g_tally = nullptr;

}  // namespace

PassTally::PassTally() : m_outer(g_tally) { g_tally = this; }

PassTally::~PassTally() { g_tally = m_outer; }

void PassTally::NoteLayout(const View& view) {
    for (PassTally* t = g_tally; t; t = t->m_outer) {
        ++t->m_layouts;
        ++t->m_laidOut[view.className()];
    }
}

void PassTally::NoteDraw(const View& view) {
    for (PassTally* t = g_tally; t; t = t->m_outer) {
        ++t->m_draws;
        ++t->m_drawn[view.className()];
    }
}

View::View() = default;

View::View(const Rect& frame) { setFrame(frame); }

View::~View() {
    animation::Forget(this);
    for (auto& child : m_subviews) child->m_superview = nullptr;
    // A recogniser held elsewhere outlives its view: it has none now.
    for (auto& recognizer : m_recognizers) recognizer->AttachTo(nullptr);
}

Rect View::frame() const {
    Rect local(-m_bounds.width() / 2, -m_bounds.height() / 2, m_bounds.width(), m_bounds.height());
    return m_transform.Concat(AffineTransform::Translation(m_center.x, m_center.y))
        .ApplyToRect(local);
}

static PresentationValues Snapshot(const View& v) {
    return {v.center(), v.bounds(), v.alpha(), v.transform()};
}

void View::setFrame(const Rect& frame) {
    Rect f = frame.Standardized();
    Point center = f.Center();
    // The same frame again changes nothing: no area to repaint and no new
    // layout for the superview (whose layout pass sets its subviews' frames
    // again and would otherwise lay itself out on every pass).
    if (!animation::Capturing() && center == m_center && f.size == m_bounds.size) return;
    if (animation::Capturing()) {
        animation::WillChange(this, animation::Property::kCenter, Snapshot(*this));
        animation::WillChange(this, animation::Property::kBounds, Snapshot(*this));
    }
    bool sizeChanged = f.size != m_bounds.size;
    Size oldSize = m_bounds.size;
    InvalidatePaintedArea();
    m_center = center;
    m_bounds.size = f.size;
    if (sizeChanged) AutoresizeSubviews(oldSize);
    DidChangeGeometry(sizeChanged);
}

void View::setBounds(const Rect& bounds) {
    if (!animation::Capturing() && bounds == m_bounds) return;
    if (animation::Capturing())
        animation::WillChange(this, animation::Property::kBounds, Snapshot(*this));
    bool sizeChanged = bounds.size != m_bounds.size;
    Size oldSize = m_bounds.size;
    InvalidatePaintedArea();
    // The subviews sit elsewhere in a moved bounds: the picture is stale.
    if (bounds.origin != m_bounds.origin) m_layerValid = false;
    m_bounds = bounds;
    if (sizeChanged) AutoresizeSubviews(oldSize);
    DidChangeGeometry(sizeChanged);
}

void View::setCenter(Point center) {
    if (!animation::Capturing() && center == m_center) return;
    if (animation::Capturing())
        animation::WillChange(this, animation::Property::kCenter, Snapshot(*this));
    InvalidatePaintedArea();
    m_center = center;
    DidChangeGeometry(false);
}

void View::setTransform(const AffineTransform& transform) {
    if (!animation::Capturing() && transform == m_transform) return;
    if (animation::Capturing())
        animation::WillChange(this, animation::Property::kTransform, Snapshot(*this));
    InvalidatePaintedArea();
    m_transform = transform;
    DidChangeGeometry(false);
}

void View::DidChangeGeometry(bool sizeChanged) {
    if (sizeChanged) {
        // A new size lays the view out again and redraws its content.
        setNeedsLayout();
        setNeedsDisplay();
    }
    if (m_superview) m_superview->setNeedsLayout();
    InvalidatePaintedArea();
}

void View::setAlpha(double alpha) {
    if (animation::Capturing())
        animation::WillChange(this, animation::Property::kAlpha, Snapshot(*this));
    const double value = std::clamp(alpha, 0.0, 1.0);
    if (value == m_alpha) return;
    InvalidatePaintedArea();
    m_alpha = value;
    InvalidatePaintedArea();
}

void View::setHidden(bool hidden) {
    if (hidden == m_hidden) return;
    // Shown, the view paints its area; hidden, what lay under it shows.
    if (m_hidden) {
        m_hidden = hidden;
        InvalidatePaintedArea();
    } else {
        InvalidatePaintedArea();
        m_hidden = hidden;
    }
}

void View::setBackgroundColor(Color color) {
    if (color == m_backgroundColor) return;
    m_backgroundColor = color;
    m_layerValid = false;
    InvalidateRect(m_bounds);
}

void View::setClipsToBounds(bool clips) {
    if (clips == m_clipsToBounds) return;
    InvalidatePaintedArea();
    m_clipsToBounds = clips;
    m_layerValid = false;
    InvalidatePaintedArea();
}

RootHost* View::host() const {
    const View* v = this;
    while (v->m_superview) v = v->m_superview;
    return v->m_host;
}

Rect View::OwnArea() const {
    Rect area = m_ink.IsEmpty() ? m_bounds : m_bounds.Union(m_ink);
    // The shadow falls outside the bounds, moved by its offset and grown by
    // its blur.
    if (m_shadow.IsVisible()) {
        const double grow = std::ceil(m_shadow.blurRadius) + 1;
        area = area.Union(Rect(m_bounds.x() + m_shadow.offset.width - grow,
                               m_bounds.y() + m_shadow.offset.height - grow,
                               m_bounds.width() + 2 * grow, m_bounds.height() + 2 * grow));
    }
    return area;
}

void View::ScheduleRedisplay() {
    m_layerValid = false;
    InvalidatePaintedArea();
}

Rect View::PaintedArea() const {
    if (m_clipsToBounds) return m_bounds;
    Rect area = OwnArea();
    for (const auto& child : m_subviews) {
        if (child->m_hidden) continue;
        area = area.Union(child->transformToSuperview().ApplyToRect(child->PaintedArea()));
    }
    return area;
}

void View::InvalidateAncestorLayers() {
    for (View* v = m_superview; v; v = v->m_superview)
        if (v->m_cachesContents) v->m_layerValid = false;
}

// Bounds coordinates to the screen's points: through the root's bounds
// and its placement on the screen (a root scrolled by its bounds shows them
// elsewhere).
static AffineTransform ToScreen(const View& view) {
    const View* root = &view;
    while (root->superview()) root = root->superview();
    return view.transformToRoot().Concat(root->transformToSuperview());
}

void View::InvalidatePaintedArea() {
    RootHost* h = host();
    if (!h) return;
    InvalidateAncestorLayers();
    // Once the whole screen is marked, the area need not be worked out.
    if (h->dirtyRegion().IsAll()) return;
    h->InvalidateRootRect(ToScreen(*this).ApplyToRect(PaintedArea()));
}

void View::InvalidateRect(const Rect& rect) {
    RootHost* h = host();
    if (!h) return;
    InvalidateAncestorLayers();
    if (h->dirtyRegion().IsAll()) return;
    h->InvalidateRootRect(ToScreen(*this).ApplyToRect(rect));
}

void View::addSubview(std::shared_ptr<View> view) {
    insertSubviewAtIndex(std::move(view), m_subviews.size());
}

void View::insertSubviewAtIndex(std::shared_ptr<View> view, size_t index) {
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;
    if (view->m_superview == this) {
        // Moving within the same superview: take it out first.
        auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
        size_t old = size_t(it - m_subviews.begin());
        m_subviews.erase(it);
        if (index > old) --index;
    } else if (view->m_superview) {
        // Moving within the tree keeps the view's touches; leaving a host's
        // tree ends them.
        RootHost* from = view->host();
        if (from && from != host()) from->CancelTouchesInTree(view.get());
        if (view->m_superview) view->Detach();
    }
    index = std::min(index, m_subviews.size());
    view->m_superview = this;
    View* added = view.get();
    m_subviews.insert(m_subviews.begin() + std::ptrdiff_t(index), std::move(view));
    setNeedsLayout();
    // A view that waits for layout (a new one does), or holds one, is
    // reached by the next pass through its new superviews.
    if (added->m_needsLayout || added->m_branchNeedsLayout) added->MarkBranchForLayout();
    added->InvalidatePaintedArea();
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(),
                           [&](const ViewPtr& v) { return v.get() == sibling; });
    insertSubviewAtIndex(std::move(view), size_t(it - m_subviews.begin()));
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(),
                           [&](const ViewPtr& v) { return v.get() == sibling; });
    size_t index = it == m_subviews.end() ? m_subviews.size() : size_t(it - m_subviews.begin()) + 1;
    insertSubviewAtIndex(std::move(view), index);
}

void View::removeFromSuperview() {
    if (!m_superview) return;
    // The touches on this view and the views in it end as it leaves: they
    // are told while the chain of superviews that may share them still
    // stands. A cancel handler may free or move the view; hold it.
    ViewPtr self = weak_from_this().lock();
    if (RootHost* h = host()) h->CancelTouchesInTree(this);
    if (m_superview) Detach();
}

void View::Detach() {
    View* parent = m_superview;
    InvalidatePaintedArea();
    // Keep this view alive until it is off the list.
    auto& list = parent->m_subviews;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const ViewPtr& v) { return v.get() == this; });
    ViewPtr self = it != list.end() ? *it : nullptr;
    if (it != list.end()) list.erase(it);
    m_superview = nullptr;
    parent->setNeedsLayout();
}

void View::bringSubviewToFront(const View* view) {
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(),
                           [&](const ViewPtr& v) { return v.get() == view; });
    if (it == m_subviews.end()) return;
    std::rotate(it, it + 1, m_subviews.end());
    m_subviews.back()->InvalidatePaintedArea();
}

void View::sendSubviewToBack(const View* view) {
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(),
                           [&](const ViewPtr& v) { return v.get() == view; });
    if (it == m_subviews.end()) return;
    std::rotate(m_subviews.begin(), it, it + 1);
    m_subviews.front()->InvalidatePaintedArea();
}

void View::exchangeSubviewAtIndex(size_t i, size_t j) {
    if (i >= m_subviews.size() || j >= m_subviews.size()) return;
    std::swap(m_subviews[i], m_subviews[j]);
    m_subviews[i]->InvalidatePaintedArea();
    m_subviews[j]->InvalidatePaintedArea();
}

View* View::viewWithTag(int tag) {
    if (m_tag == tag) return this;
    for (auto& child : m_subviews)
        if (View* found = child->viewWithTag(tag)) return found;
    return nullptr;
}

bool View::isDescendantOfView(const View* view) const {
    for (const View* v = this; v; v = v->m_superview)
        if (v == view) return true;
    return false;
}

View* View::rootView() {
    View* v = this;
    while (v->m_superview) v = v->m_superview;
    return v;
}

void View::setNeedsLayout() {
    if (m_needsLayout) return;
    m_needsLayout = true;
    MarkBranchForLayout();
}

void View::MarkBranchForLayout() {
    View* v = this;
    // The superviews that knew already have theirs told: stop at the first.
    while (v->m_superview && !v->m_superview->m_branchNeedsLayout) {
        v = v->m_superview;
        v->m_branchNeedsLayout = true;
    }
    while (v->m_superview) v = v->m_superview;
    if (v->m_host) RootHost::ScheduleUpdate();
}

void View::layoutIfNeeded() {
    if (m_needsLayout) {
        m_needsLayout = false;
        if (g_tally) PassTally::NoteLayout(*this);
        layoutSubviews();
    }
    if (!m_branchNeedsLayout) return;
    // Cleared before the walk: a view marked while it runs (a sibling
    // already passed, or this view's own superview chain) marks the branch
    // again for the next pass.
    m_branchNeedsLayout = false;
    // The list may change while a subview lays itself out.
    auto children = m_subviews;
    for (auto& child : children)
        if (child->m_superview == this && (child->m_needsLayout || child->m_branchNeedsLayout))
            child->layoutIfNeeded();
}

void View::setNeedsDisplay() {
    m_needsDisplay = true;
    m_displayWhole = true;
    m_layerValid = false;
    // Where the drawing is now; where it will be is added once it is
    // drawn again.
    InvalidateRect(m_clipsToBounds ? m_bounds : OwnArea());
}

void View::setNeedsDisplayInRect(const Rect& rect) {
    m_needsDisplay = true;
    m_layerValid = false;
    Rect r = rect.Standardized();
    if (m_clipsToBounds) r = r.Intersection(m_bounds);
    if (!r.IsEmpty()) InvalidateRect(r);
}

void View::setCachesContents(bool caches) {
    if (caches == m_cachesContents) return;
    m_cachesContents = caches;
    m_layerValid = false;
    if (!caches) m_layer.reset();
}

void View::drawRect(const Rect&) {}

void View::sizeToFit() {
    Size s = sizeThatFits(m_bounds.size);
    Rect f = frame();
    setFrame(Rect(f.origin, s));
}

const std::vector<DrawCall>& View::drawnContent() {
    if (!m_content || m_needsDisplay) {
        m_needsDisplay = false;
        m_displayWhole = false;
        RecordingContext recorder;
        if (m_content) recorder.ReuseStorage(std::move(*m_content));
        {
            ScopedCurrentContext current(&recorder);
            drawRect(m_bounds);
        }
        ++m_drawCount;
        if (g_tally) PassTally::NoteDraw(*this);
        if (m_content)
            *m_content = recorder.TakeCalls();
        else
            m_content = std::make_unique<std::vector<DrawCall>>(recorder.TakeCalls());
        bool unbounded = false;
        m_ink = InkBounds(*m_content, &unbounded);
    }
    return *m_content;
}

AffineTransform View::transformToSuperview() const {
    // Bounds coordinates -> around the middle of the bounds -> transform ->
    // placed at the center.
    Point mid = m_bounds.Center();
    return AffineTransform::Translation(-mid.x, -mid.y)
        .Concat(m_transform)
        .Concat(AffineTransform::Translation(m_center.x, m_center.y));
}

AffineTransform View::transformToRoot() const {
    AffineTransform t;
    for (const View* v = this; v->m_superview; v = v->m_superview)
        t = t.Concat(v->transformToSuperview());
    return t;
}

Point View::convertPointToView(Point p, const View* view) const {
    Point root = transformToRoot().Apply(p);
    if (!view) return root;
    auto inv = view->transformToRoot().Inverted();
    return inv ? inv->Apply(root) : root;
}

Point View::convertPointFromView(Point p, const View* view) const {
    Point root = view ? view->transformToRoot().Apply(p) : p;
    auto inv = transformToRoot().Inverted();
    return inv ? inv->Apply(root) : root;
}

Rect View::convertRectToView(const Rect& r, const View* view) const {
    AffineTransform t = transformToRoot();
    if (view) {
        auto inv = view->transformToRoot().Inverted();
        if (inv) t = t.Concat(*inv);
    }
    return t.ApplyToRect(r);
}

bool View::pointInside(Point p, const Event*) const { return m_bounds.Contains(p); }

View* View::hitTest(Point p, const Event* event) {
    if (m_hidden || !m_userInteraction || m_alpha < 0.01) return nullptr;
    if (!pointInside(p, event)) return nullptr;
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        View* child = it->get();
        auto inv = child->transformToSuperview().Inverted();
        if (!inv) continue;  // scaled to nothing: cannot be touched
        if (View* hit = child->hitTest(inv->Apply(p), event)) return hit;
    }
    return this;
}

void View::touchesBegan(const TouchSet& touches, const Event& event) {
    if (m_superview) m_superview->touchesBegan(touches, event);
}
void View::touchesMoved(const TouchSet& touches, const Event& event) {
    if (m_superview) m_superview->touchesMoved(touches, event);
}
void View::touchesEnded(const TouchSet& touches, const Event& event) {
    if (m_superview) m_superview->touchesEnded(touches, event);
}
void View::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (m_superview) m_superview->touchesCancelled(touches, event);
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer) return;
    recognizer->AttachTo(this);
    m_recognizers.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    auto it = std::find_if(m_recognizers.begin(), m_recognizers.end(),
                           [&](const auto& r) { return r.get() == recognizer; });
    if (it == m_recognizers.end()) return;
    (*it)->AttachTo(nullptr);
    m_recognizers.erase(it);
}

void View::AttachedToHost(RootHost* host) { m_host = host; }

}  // namespace ui
