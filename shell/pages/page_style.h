// What the base pages share: colours and sizes of the shared colour and
// size sets by group and node, the skin colour table's colours, display
// texts, the RunParam reader, the screen router's message and the check
// that keeps file paths built from server or configuration texts inside
// the pack's home folder.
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

// The value of the first "key:value" entry of a ";"-separated RunParam
// whose key is the key; entries that do not split into exactly two parts
// are skipped. Nothing when no entry matches or the text is empty.
std::optional<std::string> GetRunParamValue(std::string_view key, std::string_view runParam);

// The main screen's width in points.
double MainScreenWidth();

// base + "/" + relative when the relative path stays inside the home folder
// (home/ under the caches folder): not absolute, no ".." part, and no
// symbolic link on the way leading out of it. Nothing otherwise (logged
// with what asked for it).
std::optional<std::string> PathInsideHome(const std::string& base, std::string_view relative,
                                          std::string_view what);

}  // namespace shell
