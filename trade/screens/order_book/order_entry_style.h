// Colours, sizes and level names shared by the order-entry views: colours
// of the skin's colour set by group and element, and the written-out level
// numbers of the bid/ask rows.
#pragma once

#include <string>
#include <string_view>

#include "ui/color.h"

namespace trade {

// How long a tapped row keeps its tap colour, seconds.
inline constexpr double kRowFlashSeconds = 0.5;

// The colour of the current skin's colour set.
ui::Color TradeSetColour(std::string_view group, std::string_view attr);
// A price in a "%.Nf" format (N from 0 to 9); any other format writes two
// decimals, so a format never reaches printf unchecked.
std::string FormatLevelPrice(const std::string& format, double price);
// A level number (1 to 5) written out as the Chinese locale spells it.
std::string SpelledLevel(int level);
// "卖五" .. "卖一" for asks (side 0), "买一" .. "买五" for bids (side 1).
std::string LevelName(int side, int level);

}  // namespace trade
