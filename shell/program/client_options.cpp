#include "client_options.h"

#include <cstdlib>

namespace shell {

namespace {

bool ParsePortText(const std::string& text, uint16_t* port) {
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    if (value == 0 || value > 65535) return false;
    *port = static_cast<uint16_t>(value);
    return true;
}

// A host name or IPv4 address: letters, digits, dots, hyphens and
// underscores; an IPv6 address: hex digits, colons and dots.
bool IsHostText(const std::string& host, bool v6) {
    if (host.empty() || host.size() > 253) return false;
    for (char c : host) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (v6 ? !(alnum || c == ':' || c == '.') : !(alnum || c == '.' || c == '-' || c == '_'))
            return false;
    }
    return true;
}

}  // namespace

bool ParseHostPort(const std::string& text, std::string* host, uint16_t* port) {
    std::string name;
    std::string portText;
    bool v6 = false;
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return false;
        name = text.substr(1, close - 1);
        portText = text.substr(close + 2);
        v6 = true;
    } else {
        const size_t colon = text.find(':');
        if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos)
            return false;
        name = text.substr(0, colon);
        portText = text.substr(colon + 1);
    }
    if (!IsHostText(name, v6) || !ParsePortText(portText, port)) return false;
    *host = name;
    return true;
}

bool ParseClientOptions(int argc, const char* const* argv, ClientOptions* options,
                        std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options->help = true;
            continue;
        }
        if (arg == "--headless") {
            options->headless = true;
            continue;
        }
        if (arg != "--server" && arg != "--home" && arg != "--screen" && arg != "--shots" &&
            arg != "--trust") {
            *error = "unknown option " + arg;
            return false;
        }
        if (i + 1 >= argc) {
            *error = arg + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        if (arg == "--server") {
            if (!ParseHostPort(value, &options->serverHost, &options->serverPort)) {
                *error = "--server: not HOST:PORT: " + value;
                return false;
            }
        } else if (arg == "--screen") {
            if (value != "320" && value != "375" && value != "414") {
                *error = "--screen: not 320, 375 or 414: " + value;
                return false;
            }
            options->screenWidth = std::atoi(value.c_str());
        } else if (value.empty()) {
            *error = arg + ": an empty folder name";
            return false;
        } else if (arg == "--home") {
            options->home = value;
        } else if (arg == "--trust") {
            options->trustFile = value;
        } else {
            options->shotsFolder = value;
        }
    }
    return true;
}

std::string ClientUsage(const char* program) {
    std::string text = "usage: ";
    text += program;
    text +=
        " [options]\n"
        "  --server HOST:PORT  the quote server (default: the configuration pack's)\n"
        "  --home DIR          keep caches in DIR/Caches and documents in DIR/Documents\n"
        "                      (default: the user's XDG cache and data folders)\n"
        "  --screen WIDTH      screen class in points: 320, 375 or 414 (default 375, scale 2)\n"
        "  --trust FILE        also trust the server root certificate FILE (a test\n"
        "                      server's, e.g. the loopback server's loopback.pfx)\n"
        "  --headless          run without a window\n"
        "  --shots DIR         write a PNG of each screen reached on the start-up road to DIR\n"
        "  --help              this text\n"
        "exit codes: 0 ended normally, 1 could not start (the message says why),\n"
        "            2 bad command line\n";
    return text;
}

}  // namespace shell
