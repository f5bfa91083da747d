// What the frame's pages reach of the client: the service locator (skin
// images, colours, the main tool bar object, settings), the layout model,
// and the frame's own operations that the application delegate answers for
// (opening the account drawer).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "colour.h"
#include "ui/color.h"
#include "ui_layout_model.h"
#include "zav_service_locator.h"

namespace shell {

struct FrameServices {
    ZavServiceLocator* locator = nullptr;
    FrameConfigInfo* layout = nullptr;
    // Opens the account drawer (the application delegate's
    // goToAccountCenter).
    std::function<void()> goToAccountCenter;
};

// A colour of the current skin's set, by group and element.
ui::Color SkinColour(std::string_view group, std::string_view element);
ui::Color ToUiColour(const core::Colour& colour);
// A text as the screens show it: in traditional characters while that
// display is on.
std::string DisplayText(std::string_view text);

}  // namespace shell
