// Where the client's output goes. Standard output carries what the user
// needs (the pictures' paths, the quote connection), standard error the
// errors; the diagnostic log (the system log, the toolkit's messages) goes
// to a file in the client's home, whose path is printed once. The web
// engine's own log stays off unless the options ask for it.
#pragma once

#include "client_options.h"

namespace client {

// Opens the log file (after the home's folders are set) and sends the
// diagnostics there. False, with the reason on standard error and the log
// left on standard error, when the file cannot be opened.
bool OpenClientLog(const shell::ClientOptions& options);

}  // namespace client
