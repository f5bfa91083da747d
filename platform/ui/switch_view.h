// An on/off switch: a rounded track with a round knob, green with the knob
// at the right when on, a grey outline with the knob at the left when off.
// A tap flips it and reports the new value; setting it from code reports
// nothing.
#pragma once

#include <functional>

#include "ui/color.h"
#include "ui/view.h"

namespace ui {

class Switch : public View {
public:
    explicit Switch(const Rect& frame = {});
    std::string className() const override { return "Switch"; }
    std::string accessibilityText() const override { return m_on ? "on" : "off"; }

    bool isOn() const { return m_on; }
    void setOn(bool on);
    void setOnTintColor(Color color);

    // Runs when a tap changed the value.
    std::function<void(Switch&)> onValueChanged;

    // The standard switch is 51 by 31 points.
    Size sizeThatFits(Size size) const override;
    void drawRect(const Rect& rect) override;

private:
    // The track: the standard size centred in the bounds (smaller bounds
    // shrink it, keeping its proportions).
    Rect Track() const;

    bool m_on = false;
    Color m_onTint = Color::FromRgb(76 / 255.0, 217 / 255.0, 100 / 255.0);
};

}  // namespace ui
