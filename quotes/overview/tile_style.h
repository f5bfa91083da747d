// Colours of the overview tiles from the skin tables: a property's colour
// with a fallback while the table has none, and the colour of a move by
// the tiles' direction codes (1 up, 2 down, anything else flat), rise and
// fall exchanged under the reverse red/green setting.
#pragma once

#include <optional>
#include <string_view>

#include "colour.h"
#include "colour_info.h"
#include "ui/color.h"

namespace quotes {

ui::Color OverviewColour(const std::optional<core::Colour>& colour, ui::Color fallback);
ui::Color OverviewColour(const core::ColourInfo* info, core::ColourProperty property,
                         ui::Color fallback);
// A price colour that follows the movement in the skin ("SCGrid_PriceColor"
// without colour of its own) where the row has no direction to follow: the
// skin's flat colour, so the price stays readable on every background.
ui::Color OverviewPriceColour(const core::ColourInfo* info);
// The rise, fall or flat colour of a tile direction (1, 2, other).
ui::Color OverviewDirectionColour(const core::ColourInfo* info, int direction);
// A colour of a group and attribute of the skin's colour set ("SCXGRL").
ui::Color ColourSetColour(std::string_view group, std::string_view attr);

}  // namespace quotes
