// The toolkit's own messages (Qt's warnings and notes, a web page's console
// lines) in the system log, with the program's other diagnostics, instead
// of on standard error.
#pragma once

namespace ui {

// From now on, for the rest of the process; with alsoToStandardError
// they show there as well (the web engine's notes asked for). Fatal
// messages still end the program as the toolkit ends it, on standard error
// too.
void SendToolkitMessagesToSystemLog(bool alsoToStandardError = false);

}  // namespace ui
