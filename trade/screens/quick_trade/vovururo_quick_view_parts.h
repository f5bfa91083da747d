// What the quick-trade pop-up's files share: its texts in the display's
// characters, its colours of the order box, and where the limit-down label
// starts.
#pragma once

#include <string>
#include <string_view>

#include "frame_theme.h"
#include "ui/color.h"

namespace trade::quickview {

inline std::string QuickF(std::string_view text) { return shell::DisplayText(text); }

inline ui::Color QuickBox(const char* key) { return shell::SchemeColor("GGFlaTrdMsgBox", key); }

// The x of the limit-down label whose text is `textWidth` wide, on a row
// whose half width is `half` and margin `m`. The text ends 0.2m before the
// down arrow (at half + 0.25m), the gap the up arrow keeps after the
// limit-up text; placed to end at half + m the arrow covered its last digit.
inline double QuickLimitDownX(double half, double m, double textWidth) {
    return half + 0.05 * m - textWidth;
}

}  // namespace trade::quickview
