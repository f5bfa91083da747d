// The notice of the user's own input.
//
// The screens' root hosts post it, with no object, for every touch that
// begins, key pressed, wheel move and text committed, whatever view takes
// the input. Timers, answers and pushes never post it: observers use it to
// tell a person at the screen from a screen that only refreshes itself
// (the trade lock's idle time).
#pragma once

namespace platform {

inline constexpr char kUserInputNotice[] = "UserInput";

}  // namespace platform
