// Gesture recognisers attached to views: taps (with a number of taps) and
// long presses. A recogniser sees the touches of its view and the view's
// subviews before the views do; once it recognises, the views get
// touchesCancelled for those touches (unless cancelsTouchesInView is off).
#pragma once

#include <functional>

#include "ui/geometry.h"
#include "ui/touch.h"

namespace ui {

class View;

class GestureRecognizer {
public:
    enum class State { kPossible, kBegan, kChanged, kEnded, kCancelled, kFailed };
    using Action = std::function<void(GestureRecognizer&)>;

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

    // For the touch dispatcher.
    virtual void TouchesBegan(const TouchSet& touches, const Event& event) = 0;
    virtual void TouchesMoved(const TouchSet& touches, const Event& event) = 0;
    virtual void TouchesEnded(const TouchSet& touches, const Event& event) = 0;
    virtual void TouchesCancelled(const TouchSet& touches, const Event& event);
    // Another recogniser took the gesture: this one fails if it has not
    // recognised.
    void FailIfPossible() {
        if (m_state == State::kPossible) m_state = State::kFailed;
    }
    // Back to possible when every touch has ended.
    virtual void Reset();
    void AttachTo(View* view) { m_view = view; }

protected:
    // Moves to a state; the action runs on began, changed and ended.
    void SetState(State state);
    void Track(const Touch* touch);

    Point m_rootLocation;
    View* m_root = nullptr;

private:
    Action m_action;
    View* m_view = nullptr;
    State m_state = State::kPossible;
    bool m_enabled = true;
    bool m_cancelsTouches = true;
    bool m_recognized = false;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired() const { return m_taps; }
    void setNumberOfTapsRequired(int taps) { m_taps = taps; }
    int numberOfTouchesRequired() const { return m_touches; }
    void setNumberOfTouchesRequired(int touches) { m_touches = touches; }

    void TouchesBegan(const TouchSet& touches, const Event& event) override;
    void TouchesMoved(const TouchSet& touches, const Event& event) override;
    void TouchesEnded(const TouchSet& touches, const Event& event) override;

    // How far a finger may move and still tap, in points.
    static constexpr double kSlop = 10;

private:
    int m_taps = 1;
    int m_touches = 1;
    Point m_start;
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

private:
    double m_duration = 0.5;
    double m_movement = 10;
    Point m_start;
    bool m_pressed = false;
};

}  // namespace ui
