#include "frame_services.h"

#include "colour_set.h"
#include "zav_util.h"

namespace shell {

ui::Color ToUiColour(const core::Colour& colour) {
    return ui::Color::FromRgb(colour.r, colour.g, colour.b, colour.a);
}

ui::Color SkinColour(std::string_view group, std::string_view element) {
    return ToUiColour(core::ZavColorSet::sharedInstance().GetColor(group, element));
}

std::string DisplayText(std::string_view text) {
    std::optional<std::string> shown = core::ZavUtil::F(text);
    return shown ? *shown : std::string(text);
}

}  // namespace shell
