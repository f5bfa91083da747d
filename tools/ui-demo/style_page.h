// The demo's styling page: attributed text on shared baselines, rounded,
// bordered and shadowed boxes, a radial gradient and candles whose one-pixel
// wicks are snapped to device pixels.
#pragma once

#include "ui/view_controller.h"

namespace demo {

class StylePage : public ui::ViewController {
public:
    void viewDidLoad() override;
};

}  // namespace demo
