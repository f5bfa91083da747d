// The view tree.
//
// A view has a frame in its superview's coordinates, bounds in its own, a
// center and a transform (turning and scaling around the center), alpha,
// hidden, a background colour, clipping to its bounds, a stacking order
// among its siblings (later subviews lie on top), a tag, and switches for
// touches and multiple touches. setNeedsLayout and setNeedsDisplay only mark
// the view; one pass per run-loop turn (on the main loop) lays out and
// redraws every view that asked, however often it asked. drawRect is called
// only for views marked for display (and on first show or a size change);
// what it drew is kept and shown again until the next mark.
//
// Every change marks the part of the screen it touches (the view's old and
// new place when it moves, its drawing when it is marked), and the host
// paints only that part again, asking only the views that meet it. A view
// that caches its contents keeps the picture of itself and its subviews,
// which is shown again (as pixels, by a back end that can) until the view
// or something in it changes; moving it or changing its alpha does not
// draw it again.
//
// Views belong to the main thread. Subviews are held by their superview;
// the superview is a plain back pointer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/color.h"
#include "ui/geometry.h"
#include "ui/style.h"
#include "ui/touch.h"

namespace ui {

class GestureRecognizer;
struct DrawCall;
struct LayerPicture;
class RootHost;
struct ViewRenderer;

class View : public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(const Rect& frame);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The class name, for finding views by class and tree dumps.
    virtual std::string className() const { return "View"; }
    // A short description of the content (a label's text), for dumps and
    // finding views by text.
    virtual std::string accessibilityText() const { return {}; }

    // Geometry. The frame is the box of the transformed bounds in the
    // superview; setting it (with the identity transform) moves the center
    // and sizes the bounds.
    Rect frame() const;
    void setFrame(const Rect& frame);
    const Rect& bounds() const { return m_bounds; }
    void setBounds(const Rect& bounds);
    Point center() const { return m_center; }
    void setCenter(Point center);
    const AffineTransform& transform() const { return m_transform; }
    void setTransform(const AffineTransform& transform);

    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    Color backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(Color color);
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool isUserInteractionEnabled() const { return m_userInteraction; }
    void setUserInteractionEnabled(bool enabled) { m_userInteraction = enabled; }
    virtual bool isMultipleTouchEnabled() const { return m_multipleTouch; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouch = enabled; }

    // The tree.
    View* superview() const { return m_superview; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    // Adds on top of the others; a view moves from its old superview.
    void addSubview(std::shared_ptr<View> view);
    void insertSubviewAtIndex(std::shared_ptr<View> view, size_t index);
    void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void exchangeSubviewAtIndex(size_t i, size_t j);
    // This view or the first descendant (depth first, in stacking order)
    // with the tag; nullptr when none has it.
    View* viewWithTag(int tag);
    bool isDescendantOfView(const View* view) const;
    View* rootView();
    // The host showing the tree (window or off-screen screen), if any.
    RootHost* host() const;

    // Layout and display.
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    // Lays out this view (if marked) and then those of its subviews that
    // are marked or hold a marked view: a pass walks only the branches
    // that asked for layout, not the whole tree.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    // Marks the view to be drawn again, all of it.
    void setNeedsDisplay();
    // Marks the view to be drawn again where only a part of it (bounds
    // coordinates) changed: the screen is painted again there alone.
    void setNeedsDisplayInRect(const Rect& rect);
    bool needsDisplay() const { return m_needsDisplay; }
    // Keeps the picture of this view and its subviews (a chart's still
    // part under a moving cross-hair).
    void setCachesContents(bool caches);
    bool cachesContents() const { return m_cachesContents; }
    // Times the cached picture was made, for tests and measurements.
    int layerRenderCount() const { return m_layerRenderCount; }
    // Draws the view's content into CurrentContext() in bounds coordinates.
    virtual void drawRect(const Rect& rect);
    virtual Size sizeThatFits(Size) const { return m_bounds.size; }
    void sizeToFit();

    // Coordinates. A null view stands for the root of the tree.
    AffineTransform transformToSuperview() const;
    AffineTransform transformToRoot() const;
    Point convertPointToView(Point p, const View* view) const;
    Point convertPointFromView(Point p, const View* view) const;
    Rect convertRectToView(const Rect& r, const View* view) const;

    // Hit testing: the deepest visible, touchable view under the point (in
    // this view's coordinates), trying the top subviews first; transforms of
    // the subviews are inverted on the way down.
    virtual View* hitTest(Point p, const Event* event);
    virtual bool pointInside(Point p, const Event* event) const;

    // Touches. The defaults hand them to the superview.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);

    // Who drags a touch. When a touch first moves farther than kTouchSlop
    // from where it began, the touch's view and then its superviews are
    // asked in turn, nearest first, until one answers other than kPass.
    // kHave: the drag is this view's and reaches it already (or the view
    // keeps it from the views above). kTake: the view takes the touch from
    // the view it began in, which hears touchesCancelled; this view then
    // gets touchesBegan and every later change of the touch. Scroll views
    // take drags in the directions they scroll from the buttons, fields
    // and nested scroll views inside them.
    enum class DragClaim { kPass, kHave, kTake };
    virtual DragClaim claimDrag(const Touch&) const { return DragClaim::kPass; }

    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return m_recognizers;
    }

    // Animations: the changes of frame, bounds, center, alpha and transform
    // made inside changes are animated over the duration (seconds) on the
    // clock seam; the model values change at once. completion runs on the
    // main loop once the clock has passed the duration: true when the
    // animation ran to its end, false when a later animation of the same
    // value (or the view's end) cut it short.
    static void animate(double duration, const std::function<void()>& changes,
                        std::function<void(bool)> completion = {});

    // Drawn over the subviews into CurrentContext(), in bounds coordinates,
    // every time the view is shown (nothing is kept): marks that move with
    // time, such as a scroll view's indicators.
    virtual void drawOverSubviews() {}

    // ---- Style and autoresizing ----
    // Drawn by the renderer around the view's own drawing: corners rounded
    // by the radius (the background, the border, the shadow's shape and,
    // with clipsToBounds, the clip of the content and the subviews); a
    // border of a width and colour inside the bounds, over the subviews; a
    // shadow of the view's rounded bounds under it (none while its opacity
    // is 0).
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    Color borderColor() const { return m_borderColor; }
    void setBorderColor(Color color);
    const Shadow& shadow() const { return m_shadow; }
    void setShadow(const Shadow& shadow);
    // How the view follows its superview's size (AutoresizingMask bits),
    // and whether this view's size changes move its subviews by theirs.
    uint32_t autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(uint32_t mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool autoresizes) { m_autoresizesSubviews = autoresizes; }
    // ---- end of style and autoresizing ----

    // For the renderer: what drawRect drew last, in bounds coordinates.
    const std::vector<DrawCall>& drawnContent();
    int drawCount() const { return m_drawCount; }

private:
    friend class RootHost;
    friend struct ViewRenderer;
    void DidChangeGeometry(bool sizeChanged);
    // The box this view and its subviews may paint, in bounds coordinates
    // (a huge one when something in it paints all it may).
    Rect PaintedArea() const;
    // The box the view alone paints: its bounds and its drawing's ink.
    Rect OwnArea() const;
    // Marks the screen under the view and its subviews (or under a rect of
    // the view alone) for painting, and the cached pictures holding it as
    // stale.
    void InvalidatePaintedArea();
    void InvalidateRect(const Rect& rect);
    // A style change: the view's picture is stale and its area is painted
    // again.
    void ScheduleRedisplay();
    // The cached pictures of the superviews hold this view: stale.
    void InvalidateAncestorLayers();
    void AttachedToHost(RootHost* host);
    // Takes the view off its superview's list.
    void Detach();
    // Moves the subviews by their masks after a change of this view's size.
    void AutoresizeSubviews(Size oldSize);
    // This view or a view in it waits for layout: the superviews learn
    // that their branch holds one (up to the first that knew already).
    void MarkBranchForLayout();

    Rect m_bounds;
    Point m_center;
    AffineTransform m_transform;
    double m_alpha = 1;
    bool m_hidden = false;
    Color m_backgroundColor = Color::Clear();
    bool m_clipsToBounds = false;
    int m_tag = 0;
    bool m_userInteraction = true;
    bool m_multipleTouch = false;
    bool m_needsLayout = true;
    // A view below this one waits for layout. Kept true on every
    // superview of a marked view, so that the pass finds each of them
    // from the root.
    bool m_branchNeedsLayout = false;
    bool m_needsDisplay = true;
    // Whether all the drawing is marked, not only rects of it.
    bool m_displayWhole = true;
    int m_drawCount = 0;
    // The box the kept drawing touches, in bounds coordinates.
    Rect m_ink;
    bool m_cachesContents = false;
    bool m_layerValid = false;
    int m_layerRenderCount = 0;
    std::shared_ptr<const LayerPicture> m_layer;

    View* m_superview = nullptr;
    RootHost* m_host = nullptr;  // set on the root only
    std::vector<std::shared_ptr<View>> m_subviews;
    std::vector<std::shared_ptr<GestureRecognizer>> m_recognizers;
    std::unique_ptr<std::vector<DrawCall>> m_content;

    // Style and autoresizing.
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    Color m_borderColor = Color::Black();
    Shadow m_shadow;
    uint32_t m_autoresizingMask = kAutoresizingNone;
    bool m_autoresizesSubviews = true;
};

using ViewPtr = std::shared_ptr<View>;

// Makes a view of a class with its constructor's arguments.
template <class T, class... Args>
std::shared_ptr<T> MakeView(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
}

// Makes every view inside `view` (not the view itself) share a change of
// its superview's width in proportion, its margins and width alike, and
// keep how it follows the height: a panel laid out for one width (an
// on-screen keypad) stretches or narrows as a whole with `view`.
void StretchAcrossInProportion(View& view);

}  // namespace ui
