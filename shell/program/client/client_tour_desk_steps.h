// Steps of the tour's roads that use the desk's keys and wheel on the stock
// page: the page's K-line zoomed by the wheel, its cross-hair moved by the
// arrows, and the page keys that page between securities.
#pragma once

#include "client_tour_walker.h"

namespace client::tour {

// A wheel step over the page's K-line, away from the user and back: the
// chart shows fewer bars, then as many as before.
Step PageKLineWheel();

// Left shows the cross-hair of the page's K-line on a bar, Right moves it to
// the next one.
Step PageKLineArrows();

// PageDown and PageUp on the stock page: the page stays on the security it
// was opened on (the list it came from handed it that one alone).
Step PageKeysStay();

}  // namespace client::tour
