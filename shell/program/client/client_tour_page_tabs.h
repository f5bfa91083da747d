// A step of the tour's roads through the stock page's information sections.
#pragma once

#include <string>

#include "client_tour_walker.h"

namespace client::tour {

// The stock page's information tab of this title: the page is dragged, as
// a user scrolls it, until the tab bar that holds the tab sits in the
// page's upper half (its section shows below it), and the tab is tapped.
Step PageTab(const std::string& title);

}  // namespace client::tour
