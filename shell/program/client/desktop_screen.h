// The main screen the layout tables and screens read, kept with the host
// the client shows its screens on: the screen class its width picked and
// the height it has, standing upright (a screen laid out on its side
// leaves the main screen as it was, as a phone held sideways does).
#pragma once

#include "ui/root_host.h"

namespace client {

// Sets the main screen from the host now and again whenever the host's
// upright screen changes.
void FollowMainScreen(ui::RootHost& host);

}  // namespace client
