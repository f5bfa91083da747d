// What the frame's pages reach of the client: the service locator (skin
// images, colours, the main tool bar object, settings), the layout model,
// and the frame's own operations that the application delegate answers for
// (opening the account drawer).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "frame_theme.h"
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

}  // namespace shell
