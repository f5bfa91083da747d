// What shows a view tree: the window or an off-screen screen. A host holds
// the root view at the screen's size in points and a scale (pixels per
// point), runs the layout and display pass that the views asked for (once
// per run-loop turn on the main loop), draws the tree into a context and
// turns presses at root positions into touches for the views. It keeps the
// part of the screen the views' changes touched since it was last painted,
// so that a painter can paint that part alone. Each touch that begins, key,
// wheel move and committed text is announced as the user's own input.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/geometry.h"
#include "ui/input_event.h"
#include "ui/region.h"
#include "ui/touch.h"
#include "ui/view.h"

namespace ui {

class DrawContext;
class Responder;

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

    // The screen changes size or scale (a desktop window resized): the
    // root takes the new size and the whole tree lays out and draws again
    // (root_host_shape.cpp).
    void SetScreen(Size screenSize, double scale);
    // The screen as it stands upright: the screen's size, turned back while
    // the host is in landscape.
    Size portraitScreenSize() const;

    // Landscape screens. A screen laid out on its side (a full-screen
    // chart) asks the host showing it for the landscape shape while it
    // shows, under an owner of its own, and gives it back afterwards. A host
    // that takes the landscape shape (a desktop window) then lays the tree
    // out in landscape, the upright size turned, and stands upright again
    // once the last owner gave it back; the screen lays itself out unturned
    // in its new bounds. A host that does not (a phone held upright, the
    // default) keeps its shape and the screen turns its views itself.
    bool takesLandscapeShape() const { return m_takesLandscape; }
    void setTakesLandscapeShape(bool takes) { m_takesLandscape = takes; }
    // Answers whether the host is in landscape for the owner.
    bool RequestLandscape(const void* owner);
    // The owner gives landscape back on whichever host it asked.
    static void ReleaseLandscape(const void* owner);
    bool isLandscape() const { return m_landscape; }
    // Told after the screen changed size, scale or orientation.
    std::function<void(RootHost&)> onScreenChanged;

    // Lays out what asked for it, then composes the picture again when a
    // view asked to be redrawn or the tree changed. Runs by itself once per
    // run-loop turn after a change; callers may run it at once.
    void RunPass();
    // Draws the tree into a context whose device space is the root's
    // points (a back end scales to pixels itself); nothing is left to
    // paint afterwards.
    void RenderInto(DrawContext& ctx);
    // The part of the screen (root points) changed since it was last
    // painted; the views marked for display add where their new drawing
    // goes when they draw, as it is taken for painting.
    const Region& dirtyRegion() const { return m_dirty; }
    // Lays out, has the marked views draw, and hands over the part of the
    // screen to paint (cut to the screen), leaving nothing marked.
    Region TakeDirtyRegion();
    // Paints the part of the screen given: each rectangle clipped, with
    // only the views that meet it shown. The caller clears it first.
    void RenderRegionInto(DrawContext& ctx, const Region& region);
    // For the views: a rectangle of the screen (root points) to paint
    // again, or all of it; either schedules the pass.
    void InvalidateRootRect(const Rect& rect);
    void InvalidateAll();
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

    // Desktop input (root_host_input.cpp). A key goes to the first
    // responder when it is in this tree and no pop-up lies over it; Tab
    // and Shift-Tab that it does not take move the focus; any other key it
    // leaves goes to the views that show and their controllers
    // (key_commands.h). Answers whether anything took the key.
    bool KeyDown(const KeyEvent& key);
    // The input method, for the first responder: the text being composed
    // (cursor in its characters) and then the text committed.
    void InputMethodEvent(const std::string& composing, int cursor, const std::string& commit);
    bool AcceptsInputMethod() const;
    // Where the first responder's caret is, in root points (empty: none).
    Rect InputMethodCaretRect() const;
    // The first responder, when it is in this tree.
    Responder* FocusedResponder() const;
    // The first responder's caret, text or focus changed: a window tells
    // the input method to ask again.
    virtual void InputStateChanged() {}
    // The wheel or the touchpad over a root point, moving the content by
    // delta points (positive: towards its end). A wheel step goes to the
    // innermost view under the point that takes it itself (a WheelTarget)
    // or scroll view that can move that way; a touchpad's strokes scroll
    // and stay with the view their first move scrolled.
    void Wheel(Point p, Point delta, WheelPhase phase);
    // The pointer (no button held) over a root point, or off the screen:
    // the hover target under it hears it entered, the one before it left.
    void PointerMoved(Point p);
    void PointerLeft();
    View* HoveredView() const { return m_hovered.lock().get(); }

    // For the view tree: a view and the views in it leave the tree. Their
    // touches end: the views (and the recognisers that saw the touches)
    // hear touchesCancelled, and later changes of those fingers go nowhere.
    void CancelTouchesInTree(View* view);
    // A recogniser on a view recognised: the views in it (the view too)
    // hear touchesCancelled for their touches, and nothing more of them;
    // the recognisers still see the touches.
    void CancelViewTouchesUnder(View* view);

    // The host alerts and notices show on: the newest one still open (the
    // window, or a test's screen); nullptr when none is.
    static RootHost* KeyHost();

    // Everything changed: schedules the pass of every host.
    static void ScheduleUpdate();
    // Marks this host's whole picture stale and schedules the pass.
    void SetNeedsCompose();

protected:
    // Shows the tree again (the window asks Qt to repaint the dirty
    // region; off-screen keeps it for the next render).
    virtual void Compose() {}
    // The host turns between upright and landscape: by default the screen
    // it shows turned at the same scale; a window gives itself a new shape
    // and sets the screen that fits it.
    virtual void TurnScreen(bool landscape);
    // Sets the orientation with the screen it comes with.
    void SetOrientation(bool landscape, Size screenSize, double scale);

private:
    // Posts the notice of the user's own input (notify/user_input_notice.h).
    static void NoteUserInput();
    // The first responder when keys may reach it: none while a pop-up lies
    // over it.
    Responder* ReachableResponder() const;
    // Drops the owner's ask for landscape on this host.
    void GiveBackLandscape(const void* owner);
    void Deliver(TouchPhase phase, const std::vector<std::pair<int, Point>>& touches);
    // A touch that moved past the slop: the view that drags it may take it.
    void OfferDrag(Touch* touch, const Event& event);
    void HandOver(Touch* touch, View* to, const Event& event);
    Event EventNow(int64_t now) const;
    // Drops the touches that ended with their view, once no delivery is
    // under way that may still hold them.
    void DropGoneTouches();
    static void RunAllPasses();
    // Has the marked views that can be seen draw again, adding where their
    // drawing went to the dirty region.
    void PrepareDisplay();

    Size m_screenSize;
    double m_scale;
    bool m_takesLandscape = false;
    bool m_landscape = false;
    std::vector<const void*> m_landscapeOwners;
    ViewPtr m_root;
    bool m_composePending = true;
    Region m_dirty;
    int m_passCount = 0;
    std::map<int, std::unique_ptr<Touch>> m_touches;
    int m_delivering = 0;
    // The last tap, for counting double taps.
    Point m_lastTapPoint;
    int64_t m_lastTapTime = -1;
    int m_lastTapCount = 0;
    // Desktop input: the view under the pointer that shows hover, and the
    // scroll view a touchpad stroke is moving.
    std::weak_ptr<View> m_hovered;
    std::weak_ptr<View> m_wheelView;
};

// The screen a view is laid out for, upright: its host's, else the key
// host's (a view not yet in a tree), else the middle phone class. Screens
// made at the screen's size lay themselves out again by it when it changes.
Size UprightScreenSize(const View* view = nullptr);

// Draws a view and its subviews into a context with the view's bounds at
// the context's origin (a view drawn on its own, outside its host).
void DrawViewTree(View& view, DrawContext& ctx);

}  // namespace ui
