// What shows a view tree: the window or an off-screen screen. A host holds
// the root view at the screen's size in points and a scale (pixels per
// point), runs the layout and display pass that the views asked for (once
// per run-loop turn on the main loop), draws the tree into a context and
// turns presses at root positions into touches for the views.
#pragma once

#include <map>
#include <memory>

#include "ui/geometry.h"
#include "ui/touch.h"
#include "ui/view.h"

namespace ui {

class DrawContext;

// The screen classes the client lays itself out for, in points.
inline constexpr Size kScreen4Inch{320, 568};
inline constexpr Size kScreen47Inch{375, 667};
inline constexpr Size kScreen55Inch{414, 736};

class RootHost {
public:
    RootHost(Size screenSize, double scale);
    virtual ~RootHost();
    RootHost(const RootHost&) = delete;
    RootHost& operator=(const RootHost&) = delete;

    // The root fills the screen.
    void setRootView(ViewPtr root);
    View* rootView() const { return m_root.get(); }
    Size screenSize() const { return m_screenSize; }
    double scale() const { return m_scale; }
    // Device pixels per point where the tree is shown: the scale, times the
    // screen's own pixel ratio for a window on a scaled screen.
    virtual double pixelScale() const { return m_scale; }

    // Lays out what asked for it, then composes the picture again when a
    // view asked to be redrawn or the tree changed. Runs by itself once per
    // run-loop turn after a change; callers may run it at once.
    void RunPass();
    // Draws the tree into a context whose device space is the root's
    // points (a back end scales to pixels itself).
    void RenderInto(DrawContext& ctx);
    // Whether the tree changed since it was last composed.
    bool ComposePending() const { return m_composePending; }
    // Passes run, for tests of coalescing.
    int passCount() const { return m_passCount; }

    // Touch input at root positions, each touch by an id of the caller's.
    void TouchDown(int id, Point p);
    void TouchMove(int id, Point p);
    void TouchUp(int id, Point p);
    void TouchCancel(int id);
    // Several touches changing at once (a pinch): one event for all.
    void TouchesDown(const std::vector<std::pair<int, Point>>& touches);
    void TouchesMove(const std::vector<std::pair<int, Point>>& touches);
    void TouchesUp(const std::vector<std::pair<int, Point>>& touches);

    // For the view tree: a view and the views in it leave the tree. Their
    // touches end: the views (and the recognisers that saw the touches)
    // hear touchesCancelled, and later changes of those fingers go nowhere.
    void CancelTouchesInTree(View* view);

    // The host alerts and notices show on: the newest one still open (the
    // window, or a test's screen); nullptr when none is.
    static RootHost* KeyHost();

    // Everything changed: schedules the pass of every host.
    static void ScheduleUpdate();
    // Marks this host's picture stale and schedules the pass.
    void SetNeedsCompose();

protected:
    // Shows the tree again (the window asks Qt to repaint; off-screen keeps
    // it for the next render).
    virtual void Compose() {}

private:
    void Deliver(TouchPhase phase, const std::vector<std::pair<int, Point>>& touches);
    // A touch that moved past the slop: the view that drags it may take it.
    void OfferDrag(Touch* touch, const Event& event);
    void HandOver(Touch* touch, View* to, const Event& event);
    Event EventNow(int64_t now) const;
    // Drops the touches that ended with their view, once no delivery is
    // under way that may still hold them.
    void DropGoneTouches();
    static void RunAllPasses();

    Size m_screenSize;
    double m_scale;
    ViewPtr m_root;
    bool m_composePending = true;
    int m_passCount = 0;
    std::map<int, std::unique_ptr<Touch>> m_touches;
    int m_delivering = 0;
    // The last tap, for counting double taps.
    Point m_lastTapPoint;
    int64_t m_lastTapTime = -1;
    int m_lastTapCount = 0;
};

// Draws a view and its subviews into a context with the view's bounds at
// the context's origin (a view drawn on its own, outside its host).
void DrawViewTree(View& view, DrawContext& ctx);

}  // namespace ui
