#include "tile_style.h"

#include "colour_set.h"

namespace quotes {

ui::Color OverviewColour(const std::optional<core::Colour>& colour, ui::Color fallback) {
    if (!colour) return fallback;
    return ui::Color::FromRgb(colour->r, colour->g, colour->b, colour->a);
}

ui::Color OverviewColour(const core::ColourInfo* info, core::ColourProperty property,
                         ui::Color fallback) {
    return OverviewColour(info ? info->Get(property) : std::nullopt, fallback);
}

ui::Color OverviewPriceColour(const core::ColourInfo* info) {
    return OverviewColour(info ? info->GetUpDownColor("SCGrid_PriceColor", 2) : std::nullopt,
                          ui::Color::Gray());
}

ui::Color OverviewDirectionColour(const core::ColourInfo* info, int direction) {
    // The skin's movement codes: 0 rose, 1 fell, 2 unchanged; the table
    // applies the reversal.
    const int code = direction == 1 ? 0 : direction == 2 ? 1 : 2;
    return OverviewColour(info ? info->GetUpDownColor("", code) : std::nullopt, ui::Color::Gray());
}

ui::Color ColourSetColour(std::string_view group, std::string_view attr) {
    const core::Colour c = core::ZavColorSet::sharedInstance().GetColor(group, attr);
    return ui::Color::FromRgb(c.r, c.g, c.b, c.a);
}

}  // namespace quotes
