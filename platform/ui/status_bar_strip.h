// The status-bar strip drawn at the top of the window: the time in the
// middle and a battery glyph at the right, in the colours of the skin the
// screens show (set by the screens; dark text on a light strip by default).
// The time follows the clock seam, redrawn as each minute begins.
#pragma once

#include <string>

#include "ui/color.h"
#include "ui/font.h"
#include "ui/view.h"

namespace ui {

class StatusBarStrip : public View {
public:
    StatusBarStrip();
    ~StatusBarStrip() override;
    std::string className() const override { return "StatusBarStrip"; }
    std::string accessibilityText() const override { return TimeText(); }

    // The strip's height in points, the same as the status bar the
    // navigation bar lies under.
    static constexpr double kHeight = 20;

    Color foregroundColor() const { return m_foreground; }
    void setForegroundColor(Color color);
    // The battery's charge, 0 to 1.
    double batteryLevel() const { return m_battery; }
    void setBatteryLevel(double level);

    // Lies across the top of a root view, over the views there, and keeps
    // its width as the root's changes.
    void ShowAtTopOf(View& root);
    // "HH:MM" of now in the device's time zone.
    std::string TimeText() const;
    // The battery glyph's body in the strip's bounds.
    Rect BatteryBody() const;

    void drawRect(const Rect& rect) override;

private:
    // Redraws when the next minute begins, and so on while in a tree.
    void ScheduleTick();

    Color m_foreground = Color::Black();
    double m_battery = 1;
};

}  // namespace ui
