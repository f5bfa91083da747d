// A driver for tests and tools: an off-screen host with its own manual
// clock that taps, drags and pinches at points or on views, long-presses,
// advances the clock (running what falls due on the main run loop), finds
// views by tag, class or text, dumps the tree as indented text and renders
// it to pixels or to a recording.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "ui/bitmap.h"
#include "ui/recording_context.h"
#include "ui/root_host.h"

namespace ui {

class TestDriver : public RootHost {
public:
    // The driver installs a manual clock for its lifetime.
    explicit TestDriver(Size screen = kScreen47Inch, double scale = 2);
    ~TestDriver() override;

    clib::ManualClock& clock() { return m_clock; }
    // Runs what the main run loop has due now (posted calls, the layout and
    // display pass, timers), repeatedly until nothing is left.
    void RunTurn();
    // Moves the clock on and runs what fell due.
    void AdvanceClock(int64_t millis);

    // One finger down and up at a root point; a tap takes 50 ms.
    void Tap(Point p);
    void Tap(const View& view);  // at the view's middle
    // Two taps 100 ms apart.
    void DoubleTap(Point p);
    // Down at from, moves in steps of 16 ms to to, up there.
    void Drag(Point from, Point to, int steps = 5);
    // Held for a time without moving.
    void LongPress(Point p, int64_t millis);
    // Held for a time at from, then moved in steps of 16 ms to to and
    // lifted there (a long press that drags what it picked up).
    void HoldAndDrag(Point from, Point to, int64_t holdMillis, int steps = 5);
    // Two fingers on a line through the centre (turned by angle radians
    // from the horizontal), moving from one distance apart to another in
    // steps of 16 ms.
    void Pinch(Point center, double fromDistance, double toDistance, int steps = 5,
               double angle = 0);
    // Several fingers down together, each moving from its start to its
    // end in steps of 16 ms, and up together there.
    struct Stroke {
        Point from, to;
    };
    void MultiDrag(const std::vector<Stroke>& fingers, int steps = 5);

    // Desktop input. A key with modifiers (an or of KeyModifier); text
    // typed key by key (one character a key); a wheel step at a point;
    // a touchpad stroke at a point: the moves (points of content offset)
    // 16 ms apart, then the fingers lift.
    bool PressKey(KeyCode code, unsigned modifiers = kModifierNone, const std::string& text = {});
    void TypeText(const std::string& text);
    void WheelStep(Point p, Point delta);
    void TouchpadStroke(Point p, const std::vector<Point>& moves);

    // The middle of a view in root coordinates.
    static Point CenterOf(const View& view);

    View* FindByTag(int tag);
    std::vector<View*> FindByClass(const std::string& className);
    // The first view (depth first) whose text is exactly this.
    View* FindByText(const std::string& text);
    // One line a view, indented two blanks a level:
    //   Label (10,20,100,30) tag=3 "text" hidden alpha=0.5
    std::string DumpTree() const;

    Bitmap Render();
    // The whole tree drawn into a recording.
    std::unique_ptr<RecordingContext> Record();
    // After a turn, only the part of the screen changed since the last
    // render drawn into a recording, as a window paints it: the views that
    // meet it, clipped to it. region, when given, receives that part.
    std::unique_ptr<RecordingContext> RecordChanges(Region* region = nullptr);

private:
    clib::ManualClock m_clock;
    clib::ScopedClock m_scope;
    int m_nextFinger = 100;
};

}  // namespace ui
