#include "ui/desktop_urls.h"

#include <cctype>

namespace ui {

bool IsWebAddress(const std::string& url) {
    std::string scheme;
    size_t i = 0;
    for (; i < url.size() && url[i] != ':'; ++i)
        scheme += char(std::tolower(static_cast<unsigned char>(url[i])));
    if (i == url.size() || (scheme != "http" && scheme != "https")) return false;
    // "//" and at least one character of a host.
    const size_t host = i + 3;
    if (url.compare(i, 3, "://") != 0 || host >= url.size()) return false;
    const char first = url[host];
    return first != '/' && first != '?' && first != '#';
}

}  // namespace ui
