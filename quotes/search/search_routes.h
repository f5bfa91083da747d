// The stock search's page router over the shell's table of screens. Of the
// messages the search sends it acts on two: "GGVIEW" (a chosen security)
// opens the stock page on "PARAM0", and "PROJECTMODE" (the hidden code
// typed) the server-configuration tool; every other type ("SPEAKINPUT"
// among them) is ignored. A screen no subsystem has registered logs one
// line and opens nothing.
#pragma once

#include <functional>
#include <memory>

#include "screen_registry.h"
#include "ui/view_controller.h"
#include "value/value.h"

namespace quotes {

// The key the search screen is registered under.
inline constexpr char kSearchScreenKey[] = "ZavSearchController";
// The key of the settings' tool factory; the hidden code asks it for the
// tool named "服务器配置" (parameter "name"), the server-configuration tool.
inline constexpr char kToolsScreenKey[] = "ZavToolsController";

using ScreenPresenter = std::function<void(std::shared_ptr<ui::ViewController>)>;

// A page router for the search: each message it acts on becomes a request
// to the table; a screen made is handed to `present`, which pushes it.
std::function<void(const platform::Dictionary&)> SearchPageRouter(
    const shell::ScreenRegistry& screens, ScreenPresenter present);

}  // namespace quotes
