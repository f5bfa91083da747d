#include "client_options.h"

#include <algorithm>
#include <cstdlib>

#include "device/carrier_info.h"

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
    if (const char* value = std::getenv("CLIENT_WEB_ENGINE_LOG");
        value && std::string(value) == "1")
        options->webEngineLog = true;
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
        if (arg == "--tour") {
            options->tour = true;
            continue;
        }
        if (arg == "--web-engine-log") {
            options->webEngineLog = true;
            continue;
        }
        if (arg != "--server" && arg != "--home" && arg != "--screen" && arg != "--shots" &&
            arg != "--trust" && arg != "--shots-wait" && arg != "--shots-only" &&
            arg != "--trade-server" && arg != "--tour-roads" && arg != "--carrier") {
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
        } else if (arg == "--trade-server") {
            if (!ParseHostPort(value, &options->tradeHost, &options->tradePort)) {
                *error = "--trade-server: not HOST:PORT: " + value;
                return false;
            }
        } else if (arg == "--screen") {
            if (value != "320" && value != "375" && value != "414") {
                *error = "--screen: not 320, 375 or 414: " + value;
                return false;
            }
            options->screenWidth = std::atoi(value.c_str());
        } else if (arg == "--shots-only" || arg == "--tour-roads") {
            std::vector<std::string>& names =
                arg == "--shots-only" ? options->shotsOnly : options->tourRoads;
            size_t start = 0;
            while (start <= value.size()) {
                const size_t comma = std::min(value.find(',', start), value.size());
                if (comma > start) names.push_back(value.substr(start, comma - start));
                start = comma + 1;
            }
            if (names.empty()) {
                *error = arg + ": no names: " + value;
                return false;
            }
            if (arg == "--tour-roads") options->tour = true;
        } else if (arg == "--shots-wait") {
            char* end = nullptr;
            const long seconds = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || seconds < 1 || seconds > 600) {
                *error = "--shots-wait: not a number of seconds from 1 to 600: " + value;
                return false;
            }
            options->shotsWaitSeconds = int(seconds);
        } else if (arg == "--carrier") {
            if (!platform::ParseCarrierInfo(value)) {
                *error = "--carrier: not MCC-MNC (e.g. 460-00): " + value;
                return false;
            }
            options->carrier = value;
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

bool WantsShot(const ClientOptions& options, const std::string& name) {
    if (options.shotsOnly.empty()) return true;
    for (const std::string& prefix : options.shotsOnly)
        if (name.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

std::string ClientUsage(const char* program) {
    std::string text = "usage: ";
    text += program;
    text +=
        " [options]\n"
        "  --server HOST:PORT  the quote server (default: the configuration pack's)\n"
        "  --trade-server HOST:PORT  the trade server (5X over HTTP) of the pack's trade\n"
        "                      sites; only together with --server\n"
        "  --home DIR          keep caches in DIR/Caches and documents in DIR/Documents\n"
        "                      (default: the user's XDG cache and data folders)\n"
        "  --screen WIDTH      the screen class to start with, in points across: 320, 375\n"
        "                      or 414 (default 375); the window opens at the largest size\n"
        "                      up to scale 2 that fits the desktop, and when resized its\n"
        "                      width picks the nearest class and its height is filled\n"
        "  --trust FILE        also trust the server root certificate FILE (a test\n"
        "                      server's, e.g. the loopback server's loopback.pfx)\n"
        "  --headless          run without a window\n"
        "  --shots DIR         write a PNG of each screen reached on the start-up road and\n"
        "                      the tour (both skins) to DIR\n"
        "  --tour              a test run: from the main frame, by taps only, along every\n"
        "                      road of screens; exit 0 when each stop was reached, else 1\n"
        "                      with a line naming the stop and what showed there\n"
        "  --tour-roads NAMES  --tour along the comma-separated roads only\n"
        "  --shots-wait SECS   how long --shots waits for the server's connect answer\n"
        "                      (default 20)\n"
        "  --shots-only NAMES  take only the pictures whose names begin with one of the\n"
        "                      comma-separated NAMES (e.g. 01-launch,02-frame)\n"
        "  --carrier MCC-MNC   the phone carrier this desktop stands for, by its mobile\n"
        "                      country and network codes (e.g. 460-00; default none)\n"
        "  --web-engine-log    let the web engine print its own log on standard error\n"
        "                      (also: the environment variable CLIENT_WEB_ENGINE_LOG=1)\n"
        "  --help              this text\n"
        "output: standard output shows the pictures' paths and the quote connection,\n"
        "        standard error the errors; the diagnostic log goes to the file\n"
        "        Logs/client.log of the --home DIR (without --home:\n"
        "        $XDG_STATE_HOME/securities-client/client.log, by default under\n"
        "        ~/.local/state), whose path is printed when the client starts\n"
        "signals: SIGTERM (a desktop's logout), SIGINT (Ctrl-C) and SIGHUP close the\n"
        "        client as closing its window does, and it exits with 0 (a --shots or\n"
        "        --tour run they cut short with 1)\n"
        "exit codes: 0 ended normally, 1 could not start (the message says why),\n"
        "            2 bad command line\n";
    return text;
}

}  // namespace shell
