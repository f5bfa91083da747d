// What the base pages share: colours and sizes of the shared colour and
// size sets by group and node, the skin colour table's colours, display
// texts and the screen router's message.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "colour_info.h"
#include "frame_theme.h"
#include "ui/color.h"
#include "value.h"

namespace shell {

// The screen router of a hosting frame: opens the screen a message
// dictionary names ("MSGTYPE", "PARAM0" to "PARAM6"). Empty when the page
// has no router; the page's openings then do nothing.
using PushVCHandler = std::function<void(const platform::Dictionary& message)>;

// A colour of the skin colour table; the fallback while the table has none.
ui::Color TableColour(const core::ColourInfo* info, core::ColourProperty property,
                      ui::Color fallback);

// The main screen's width in points.
double MainScreenWidth();

}  // namespace shell
