#include "page_style.h"

#include "colour_set.h"
#include "device/main_screen.h"
#include "size_set.h"
#include "zav_util.h"

namespace shell {

ui::Color TableColour(const core::ColourInfo* info, core::ColourProperty property,
                      ui::Color fallback) {
    if (info == nullptr) return fallback;
    const std::optional<core::Colour>& colour = info->Get(property);
    return colour ? ToUiColor(*colour) : fallback;
}

double MainScreenWidth() { return platform::GetMainScreen().width; }

}  // namespace shell
