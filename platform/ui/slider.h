// A horizontal slider: a thin track filled in the tint up to a round thumb,
// a value between a minimum and a maximum. Dragging (or tapping) along the
// track moves the thumb under the finger and reports each change while the
// finger moves; setting the value from code reports nothing.
#pragma once

#include <functional>

#include "ui/color.h"
#include "ui/view.h"

namespace ui {

class Slider : public View {
public:
    explicit Slider(const Rect& frame = {});
    std::string className() const override { return "Slider"; }
    std::string accessibilityText() const override;

    double value() const { return m_value; }
    // Clamped to the range.
    void setValue(double value);
    double minimumValue() const { return m_minimum; }
    double maximumValue() const { return m_maximum; }
    void setMinimumValue(double minimum);
    void setMaximumValue(double maximum);
    void setMinimumTrackTintColor(Color color);

    // Runs on every change a finger makes.
    std::function<void(Slider&)> onValueChanged;

    // Where the thumb's centre stands for a value, and the value of a point
    // along the track (in the slider's coordinates).
    double ThumbCentreX() const;
    double ValueAtX(double x) const;

    void drawRect(const Rect& rect) override;

    static constexpr double kThumbDiameter = 20;

private:
    void Follow(double x);

    double m_value = 0;
    double m_minimum = 0;
    double m_maximum = 1;
    Color m_tint = Color::FromRgb(0, 122 / 255.0, 1);
};

}  // namespace ui
