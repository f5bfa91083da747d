// The stock search's page router over the shell's table of screens: a
// message's "MSGTYPE" ("GGVIEW", "PROJECTMODE", "SPEAKINPUT") is the key of
// the screen it opens, the message itself the screen's parameters. A key no
// subsystem has registered logs one line and opens nothing.
#pragma once

#include <functional>
#include <memory>

#include "screen_registry.h"
#include "ui/view_controller.h"
#include "value/value.h"

namespace quotes {

// The key the search screen is registered under.
inline constexpr char kSearchScreenKey[] = "ZavSearchController";

using ScreenPresenter = std::function<void(std::shared_ptr<ui::ViewController>)>;

// A page router for the search: each message becomes a request to the
// table; a screen made is handed to `present`.
std::function<void(const platform::Dictionary&)> SearchPageRouter(
    const shell::ScreenRegistry& screens, ScreenPresenter present);

}  // namespace quotes
