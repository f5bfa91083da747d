// Colours, sizes and texts of the shell's screens as the skin models give them:
// the colour set of the current scheme, the size set and the skin colour
// table, turned into the toolkit's colours.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "colour.h"
#include "colour_set.h"
#include "size_set.h"
#include "ui/color.h"
#include "zav_util.h"

namespace shell {

inline ui::Color ToUiColor(const core::Colour& c) { return ui::Color::FromRgb(c.r, c.g, c.b, c.a); }

// A colour of the current scheme's colour set.
inline ui::Color SchemeColor(std::string_view group, std::string_view attr) {
    return ToUiColor(core::ZavColorSet::sharedInstance().GetColor(group, attr));
}

// A size of the size set.
inline double SetSize(std::string_view group, std::string_view attr) {
    return core::ZavSizeSet::sharedInstance().GetSize(group, attr);
}

// A font size of the size set.
inline double SetFont(std::string_view group, std::string_view attr) {
    return core::ZavSizeSet::sharedInstance().GetFont(group, attr);
}

// A text as the screens show it: in traditional characters while that
// display is on; the text itself when it cannot be converted.
inline std::string DisplayText(std::string_view text) {
    std::optional<std::string> shown = core::ZavUtil::F(text);
    return shown ? *shown : std::string(text);
}

// A colour of the skin colour table, or a fallback when the table has none.
inline ui::Color TableColor(const std::optional<core::Colour>& colour, ui::Color fallback) {
    return colour ? ToUiColor(*colour) : fallback;
}

}  // namespace shell
