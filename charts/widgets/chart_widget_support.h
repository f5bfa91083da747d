// Small helpers the chart widgets share: the device classes their fonts
// depend on.
#pragma once

#include "device/main_screen.h"

namespace charts {

// A phone whose main screen's longer side is exactly 736 points.
inline bool WidgetsOn736Phone() {
    const platform::MainScreen s = platform::GetMainScreen();
    return s.IsPhoneClass() && s.LongSide() == 736.0;
}

}  // namespace charts
