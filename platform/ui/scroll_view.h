// A scroll view: a window onto content larger than itself. The content
// offset is the bounds' origin; dragging moves it, past the edges by half
// the finger's way when the view bounces. Lifting the finger lets the
// content run on and slow down (by a factor of 0.998 a millisecond), or,
// with paging, settle on the nearest page in the direction of the flick;
// content left past an edge springs back. These motions run on the clock
// seam and report to the delegate: scrolled, began and ended dragging
// (with whether it runs on), began and ended decelerating, ended an
// animated scroll.
#pragma once

#include <memory>

#include "ui/gesture.h"
#include "ui/input_event.h"
#include "ui/view.h"

namespace ui {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

class ScrollView : public View {
public:
    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;
    std::string className() const override { return "ScrollView"; }

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // Animated, it moves there over 0.3 s and then reports the end of the
    // scrolling animation.
    void setContentOffset(Point offset, bool animated);
    const EdgeInsets& contentInset() const { return m_inset; }
    void setContentInset(const EdgeInsets& inset);
    // Scrolls the least that shows the rectangle (content coordinates).
    void scrollRectToVisible(const Rect& rect, bool animated);

    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool paging) { m_paging = paging; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool alwaysBounceVertical() const { return m_alwaysVertical; }
    void setAlwaysBounceVertical(bool always) { m_alwaysVertical = always; }
    bool alwaysBounceHorizontal() const { return m_alwaysHorizontal; }
    void setAlwaysBounceHorizontal(bool always) { m_alwaysHorizontal = always; }
    // A drag that starts along one axis moves the content along that axis
    // only (diagonal drags move it freely). Matters for content that
    // scrolls both ways: a view that scrolls one way takes only the drags
    // that start mostly along its axis and leaves the others to the
    // scroll view around it.
    bool isDirectionalLockEnabled() const { return m_directionalLock; }
    void setDirectionalLockEnabled(bool enabled) { m_directionalLock = enabled; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool showsVerticalScrollIndicator() const { return m_showsVertical; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVertical = shows; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontal; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontal = shows; }

    // A finger is down on the content / it has moved it.
    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    // The delegate is not held; it must outlive its time as delegate.
    ScrollViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }

    // The scroll view's drag as a recogniser among the others: it begins
    // when a drag past the slop goes a way the content scrolls, and fails
    // otherwise. Other recognisers may require it to fail or recognise
    // with it; once another one that may not recognise with it has
    // recognised (a pinch on a chart inside), it fails and the content
    // stays. It leaves the touches to the views: the scroll view takes
    // them itself.
    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return m_pan; }

    // The smallest and largest offsets the content rests at.
    Point MinimumOffset() const;
    Point MaximumOffset() const;

    DragClaim claimDrag(const Touch& touch) const override;
    void drawOverSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    // Content slows by this factor every millisecond after a flick.
    static constexpr double kDeceleration = 0.998;
    // The indicators: thickness and distance from the view's edges in
    // points, how long they stay once the content rests and how long they
    // then take to fade (milliseconds), and their colours at full strength:
    // a dark bar with a light rim, seen on light and dark content alike.
    static constexpr double kIndicatorThickness = 2.5;
    static constexpr double kIndicatorInset = 2.5;
    static constexpr double kIndicatorMinimumLength = 7;
    static constexpr int64_t kIndicatorHoldMillis = 500;
    static constexpr int64_t kIndicatorFadeMillis = 300;
    static Color IndicatorColor() { return Color::FromWhite(0, 0.5); }
    static Color IndicatorRimColor() { return Color::FromWhite(1, 0.5); }
    // Shows the indicators for a moment, as when the content has just moved.
    void flashScrollIndicators();

    // The wheel and the touchpad (scroll_view_wheel.cpp), delta in points
    // of the offset. A wheel step glides the content on by the delta,
    // easing out over kWheelGlideMillis (steps in a row add up); a
    // touchpad stroke (began, moved..., ended) moves it with the fingers
    // and, when they lift moving, lets it run on and slow down as after a
    // flick. Neither goes past the edges. Answers false for a step or the
    // start of a stroke that cannot move the content that way (the wheel
    // then goes to the scroll view around this one).
    bool ScrollByWheel(Point delta, WheelPhase phase);
    static constexpr int64_t kWheelGlideMillis = 200;

protected:
    // Told after every change of the offset, before the delegate.
    virtual void DidScroll() {}

private:
    class Pan;
    // Whether the drag may move the content: its recogniser has not lost
    // the touches to another.
    bool PanMayDrag(const Touch& touch) const;

    // The motion of one axis after the finger left: exponential slowing
    // or an ease-out to a target.
    struct Axis {
        double start = 0, end = 0, velocity = 0;
        double duration = 0;  // milliseconds
        bool decays = false;
        double At(double t) const;
    };
    enum class Motion { kNone, kDecelerating, kAnimating };
    void StartMotion(Axis x, Axis y, Motion kind);
    void Tick();
    void StopMotion();
    void EndDrag();
    const Touch* TrackedTouch(const TouchSet& touches) const;
    bool ScrollsHorizontally() const;
    bool ScrollsVertically() const;
    Axis Settle(double offset, double velocity, double min, double max, double page,
                double dragStart) const;
    // The axes a drag that has come this far from where it began moves the
    // content along: none when the drag is not this view's.
    struct DragAxes {
        bool x = false, y = false;
    };
    DragAxes AxesForDrag(Point travel) const;
    // The way from one root point to another along the view's own axes.
    Point OwnTravel(Point from, Point to) const;
    // The indicators show while the content moves and fade once it rests.
    void ShowIndicators();
    void IndicatorFrame();
    double IndicatorOpacity() const;

    Size m_contentSize;
    EdgeInsets m_inset;
    bool m_paging = false;
    bool m_bounces = true;
    bool m_alwaysVertical = false;
    bool m_alwaysHorizontal = false;
    bool m_scrollEnabled = true;
    bool m_directionalLock = false;
    DragAxes m_dragAxes;
    // When the content last moved or the indicators were flashed (clock
    // seam, milliseconds); -1 when they have never shown.
    int64_t m_indicatorsShown = -1;
    bool m_showsVertical = true;
    bool m_showsHorizontal = true;
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_decelerating = false;
    ScrollViewDelegate* m_delegate = nullptr;

    int m_touchId = -1;
    // Where the drag is measured from: where the finger went down until it
    // moves the content, then its last position.
    Point m_lastRoot;
    Point m_dragStart;
    // Recent finger positions (root) and times, for the lift-off speed.
    struct Sample {
        Point p;
        int64_t t;
    };
    Sample m_samples[8];
    int m_sampleCount = 0;

    Motion m_motion = Motion::kNone;
    Axis m_x, m_y;
    int64_t m_motionStart = 0;
    std::shared_ptr<PanGestureRecognizer> m_pan;

    // The touchpad stroke's recent moves, for its speed when it ends.
    Point WheelRoom(Point delta) const;
    Sample m_wheelSamples[8];
    int m_wheelSampleCount = 0;
};

}  // namespace ui
