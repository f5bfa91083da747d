// The texts of the order screens as they are shown: in traditional
// characters while that display is on.
#pragma once

#include <string>
#include <string_view>

#include "frame_theme.h"

namespace trade::orderform {

inline std::string F(std::string_view text) { return shell::DisplayText(text); }

}  // namespace trade::orderform
