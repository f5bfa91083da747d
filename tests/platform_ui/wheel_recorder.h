// A view that takes wheel steps itself (as a chart does) and records them.
#pragma once

#include <vector>

#include "ui/key_commands.h"
#include "ui/view.h"

namespace ui {

class WheelRecorder : public View, public WheelTarget {
public:
    using View::View;
    bool wheelStep(Point delta) override {
        steps.push_back(delta.y);
        return true;
    }
    std::vector<double> steps;
};

}  // namespace ui
