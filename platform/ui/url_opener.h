// Hands an address to the system: a telephone number to dial, a page to
// open outside the client. The program puts in place the handler it has;
// without one the address is only logged. Tests put in a handler that
// records what was asked.
#pragma once

#include <functional>
#include <string>

namespace ui {

using UrlHandler = std::function<bool(const std::string& url)>;

// Replaces the handler (nullptr: log only); answers the one it replaced.
UrlHandler SetUrlHandler(UrlHandler handler);
// Whether the handler took the address; false when it was only logged.
bool OpenURL(const std::string& url);

}  // namespace ui
