// The addresses the desktop opens for the client: a web address (http or
// https, with a host) goes to the user's browser; anything else (a
// telephone number, a file, a scheme another program registered) is only
// logged, so that an address a page hands over cannot start a program.
#pragma once

#include <string>

#include "ui/url_opener.h"

namespace ui {

// Whether the address is one the browser is given.
bool IsWebAddress(const std::string& url);

// The handler a windowed program puts in place with SetUrlHandler.
UrlHandler DesktopUrlHandler();

}  // namespace ui
