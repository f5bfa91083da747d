// The pages check of the demo: drives the navigation stack in the window
// (open the text field page and type, open the quote grid and scroll it,
// open the table in editing mode and show a delete button, open the web page and wait for its
// answer from the client, show an alert, a local notification's banner and
// badge) and saves a screenshot of each.
#pragma once

#include <string>

#include "demo_pages.h"
#include "ui/window.h"

namespace demo {

// 0 when every step worked; screenshots go to the folder when one is given.
int PagesCheck(ui::Window& window, Pages& pages, const std::string& screenshotDir);

}  // namespace demo
