// Gesture recognisers attached to views: taps (with a number of taps), long
// presses, pans, pinches and swipes. A recogniser sees the touches of its
// view and the view's subviews before the views do; once it recognises,
// the views it covers get touchesCancelled for their touches (unless
// cancelsTouchesInView is off).
//
// Arbitration: one recogniser wins the touches it shares with others; the
// others fail, unless one of the pair lets them run together
// (setShouldRecognizeSimultaneouslyWith). A recogniser that must wait for
// another to fail (requireGestureRecognizerToFail) holds its recognition
// back until the other has failed, and fails itself when the other
// recognises: a single tap that waits for a double tap fires only once the
// second tap did not come.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ui/geometry.h"
#include "ui/touch.h"

namespace ui {

class View;

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    enum class State { kPossible, kBegan, kChanged, kEnded, kCancelled, kFailed };
    using Action = std::function<void(GestureRecognizer&)>;
    // Whether two recognisers may recognise the same touches together.
    using SimultaneousPredicate =
        std::function<bool(const GestureRecognizer& self, const GestureRecognizer& other)>;

    explicit GestureRecognizer(Action action);
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    State state() const { return m_state; }
    View* view() const { return m_view; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool cancelsTouchesInView() const { return m_cancelsTouches; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouches = cancels; }
    // Where the gesture is (the first touch's last position).
    Point locationInView(const View* view) const;
    // Whether it has recognised in the current touch sequence.
    bool HasRecognized() const { return m_recognized; }

    // This recogniser recognises only once the other has failed, and fails
    // when the other recognises. The other is not held.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);
    // Asked, for a pair of which one has recognised, whether the other may
    // go on too; either side saying yes lets both run. Unset: no.
    void setShouldRecognizeSimultaneouslyWith(SimultaneousPredicate predicate) {
        m_simultaneous = std::move(predicate);
    }
    static bool CanRecognizeTogether(const GestureRecognizer& a, const GestureRecognizer& b);
    // Whether one of these that has recognised keeps this one from going
    // on with the touches.
    bool ExcludedBy(const std::vector<std::shared_ptr<GestureRecognizer>>& others) const;
    // Whether it has recognised and waits for others to fail before it
    // says so.
    bool isWaitingForFailures() const { return m_pending.has_value(); }

    // For the touch dispatcher.
    virtual void TouchesBegan(const TouchSet& touches, const Event& event) = 0;
    virtual void TouchesMoved(const TouchSet& touches, const Event& event) = 0;
    virtual void TouchesEnded(const TouchSet& touches, const Event& event) = 0;
    virtual void TouchesCancelled(const TouchSet& touches, const Event& event);
    // Another recogniser took the gesture: this one fails if it has not
    // recognised.
    void FailIfPossible();
    // Back to possible when every touch has ended. A recognised discrete
    // gesture that still waits for others to fail stays as it is.
    virtual void Reset();
    void AttachTo(View* view) { m_view = view; }

protected:
    // Moves to a state; the action runs on began, changed and ended.
    // Recognising (began or ended) waits while a recogniser this one
    // requires to fail has not failed yet.
    void SetState(State state);
    void Track(const Touch* touch);
    // Still looking at touches: possible and not waiting to report.
    bool Possible() const { return m_state == State::kPossible && !m_pending; }
    // Whether it follows fingers now (or a series of taps): one that is
    // possible but follows nothing counts as failed for those waiting.
    virtual bool IsFollowingTouches() const { return false; }

    Point m_rootLocation;
    View* m_root = nullptr;

private:
    // Told by a recogniser this one waits for when it failed or recognised.
    void RequiredChanged();
    bool AllRequiredFailed() const;
    bool AnyRequiredRecognized() const;
    // Reports the recognition held back.
    void Release();
    void Enter(State state);
    void TellWaiters();

    Action m_action;
    View* m_view = nullptr;
    State m_state = State::kPossible;
    bool m_enabled = true;
    bool m_cancelsTouches = true;
    bool m_recognized = false;
    // The state it recognised into while others it requires to fail have
    // not yet.
    std::optional<State> m_pending;
    bool m_pendingEnds = false;  // a held-back continuous gesture ended meanwhile
    std::vector<std::weak_ptr<GestureRecognizer>> m_mustFail;
    std::vector<GestureRecognizer*> m_waiters;  // those that require this one to fail
    SimultaneousPredicate m_simultaneous;
};

// The fingers a recogniser follows, by touch id, in root coordinates.
class TouchTracks {
public:
    void Add(const TouchSet& touches);
    void Update(const TouchSet& touches);
    void Remove(const TouchSet& touches);
    void Clear() { m_points.clear(); }
    size_t size() const { return m_points.size(); }
    bool empty() const { return m_points.empty(); }
    bool Has(int id) const { return m_points.count(id) != 0; }
    // The middle of the fingers (root coordinates).
    Point Centroid() const;
    // The distance between the first two fingers.
    double Span() const;

private:
    std::map<int, Point> m_points;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~TapGestureRecognizer() override;
    int numberOfTapsRequired() const { return m_taps; }
    void setNumberOfTapsRequired(int taps) { m_taps = taps; }
    int numberOfTouchesRequired() const { return m_touches; }
    void setNumberOfTouchesRequired(int touches) { m_touches = touches; }

    void TouchesBegan(const TouchSet& touches, const Event& event) override;
    void TouchesMoved(const TouchSet& touches, const Event& event) override;
    void TouchesEnded(const TouchSet& touches, const Event& event) override;
    void TouchesCancelled(const TouchSet& touches, const Event& event) override;

    // How far a finger may move and still tap, in points.
    static constexpr double kSlop = kTouchSlop;

protected:
    bool IsFollowingTouches() const override { return m_tracking || m_seriesTaps > 0; }

private:
    // The next tap of a series did not come in time: the series failed.
    void SeriesTimedOut();
    void EndSeries();

    int m_taps = 1;
    int m_touches = 1;
    Point m_start;
    bool m_tracking = false;
    // Taps of the series so far, when more are needed.
    int m_seriesTaps = 0;
};

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;
    double minimumPressDuration() const { return m_duration; }
    void setMinimumPressDuration(double seconds) { m_duration = seconds; }
    double allowableMovement() const { return m_movement; }
    void setAllowableMovement(double points) { m_movement = points; }

    void TouchesBegan(const TouchSet& touches, const Event& event) override;
    void TouchesMoved(const TouchSet& touches, const Event& event) override;
    void TouchesEnded(const TouchSet& touches, const Event& event) override;
    void Reset() override;

protected:
    bool IsFollowingTouches() const override { return m_pressed; }

private:
    double m_duration = 0.5;
    double m_movement = 10;
    Point m_start;
    bool m_pressed = false;
};

// A drag of one or more fingers: it begins once their middle has moved
// farther than the slop from where they went down, then follows it.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    int minimumNumberOfTouches() const { return m_minTouches; }
    void setMinimumNumberOfTouches(int touches) { m_minTouches = touches; }
    int maximumNumberOfTouches() const { return m_maxTouches; }
    void setMaximumNumberOfTouches(int touches) { m_maxTouches = touches; }

    // How far the fingers' middle has moved since they went down (or since
    // setTranslation), along the view's axes.
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points a second along the view's axes, over the last stretch of the
    // drag; zero when the fingers rested before this.
    Point velocityInView(const View* view) const;

    void TouchesBegan(const TouchSet& touches, const Event& event) override;
    void TouchesMoved(const TouchSet& touches, const Event& event) override;
    void TouchesEnded(const TouchSet& touches, const Event& event) override;
    void TouchesCancelled(const TouchSet& touches, const Event& event) override;
    void Reset() override;

    static constexpr double kSlop = kTouchSlop;

protected:
    bool IsFollowingTouches() const override { return !m_tracks.empty(); }
    // Whether a drag that has come this far (root coordinates) is this
    // recogniser's to begin; otherwise it fails.
    virtual bool ShouldBegin(Point /*travel*/) const { return true; }

private:
    // The fingers' middle moved to a new place (root coordinates).
    void MovedTo(Point centroid, int64_t time);
    // Fingers came or went: the middle jumps, the translation does not.
    void Rebase(int64_t time);

    int m_minTouches = 1;
    int m_maxTouches = 1 << 20;
    TouchTracks m_tracks;
    Point m_origin;    // root point the translation is measured from
    Point m_centroid;  // the fingers' middle now
    struct Sample {
        Point p;
        int64_t t;
    };
    std::vector<Sample> m_samples;
};

// Two fingers moving apart or together: the scale is their distance over
// their distance when they went down.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    double scale() const { return m_scale; }
    void setScale(double scale);
    // Scale a second over the last stretch of the pinch.
    double velocity() const;
    // The middle between the fingers.
    Point centerInView(const View* view) const;

    void TouchesBegan(const TouchSet& touches, const Event& event) override;
    void TouchesMoved(const TouchSet& touches, const Event& event) override;
    void TouchesEnded(const TouchSet& touches, const Event& event) override;
    void TouchesCancelled(const TouchSet& touches, const Event& event) override;
    void Reset() override;

    // It begins once the fingers' distance changed by more than this.
    static constexpr double kSlop = kTouchSlop;

protected:
    bool IsFollowingTouches() const override { return !m_tracks.empty(); }

private:
    TouchTracks m_tracks;
    double m_startSpan = 0;
    double m_baseScale = 1;  // the scale at m_startSpan (setScale moves it)
    double m_scale = 1;
    Point m_center;  // root coordinates
    struct Sample {
        double scale;
        int64_t t;
    };
    std::vector<Sample> m_samples;
};

// A quick straight stroke of one or more fingers in one of the allowed
// directions: recognised once the fingers went the minimum distance that
// way within the time limit (measured on the clock seam from when the
// fingers went down; a stroke that reaches the distance exactly at the
// limit counts).
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    enum Direction : unsigned { kRight = 1, kLeft = 2, kUp = 4, kDown = 8 };
    using GestureRecognizer::GestureRecognizer;
    ~SwipeGestureRecognizer() override;
    unsigned direction() const { return m_directions; }
    void setDirection(unsigned directions) { m_directions = directions; }
    int numberOfTouchesRequired() const { return m_touches; }
    void setNumberOfTouchesRequired(int touches) { m_touches = touches; }
    double minimumDistance() const { return m_distance; }
    void setMinimumDistance(double points) { m_distance = points; }
    // Seconds.
    double maximumDuration() const { return m_duration; }
    void setMaximumDuration(double seconds) { m_duration = seconds; }
    // The direction it was recognised in (0 before).
    unsigned recognizedDirection() const { return m_recognizedDirection; }

    void TouchesBegan(const TouchSet& touches, const Event& event) override;
    void TouchesMoved(const TouchSet& touches, const Event& event) override;
    void TouchesEnded(const TouchSet& touches, const Event& event) override;
    void Reset() override;

protected:
    bool IsFollowingTouches() const override { return !m_tracks.empty(); }

private:
    int64_t LimitMillis() const;
    void Fail();

    unsigned m_directions = kRight;
    int m_touches = 1;
    double m_distance = 50;
    double m_duration = 0.5;
    TouchTracks m_tracks;
    Point m_start;
    int64_t m_startTime = 0;
    bool m_started = false;
    unsigned m_recognizedDirection = 0;
};

}  // namespace ui
