// The client program's command line: where the server is, where the
// client keeps its caches and documents, the screen class to lay out for,
// and whether it opens a window or runs headless (writing a picture of each
// screen it reaches when asked).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shell {

// The program's exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitCannotStart = 1;  // the message says why
inline constexpr int kExitBadCommandLine = 2;

struct ClientOptions {
    // The server's host and port; an empty host keeps the address of the
    // configuration pack.
    std::string serverHost;
    uint16_t serverPort = 0;
    // The trade server (5X over HTTP) the pack's trade cluster goes to; an
    // empty host leaves the cluster as the pack has it. Only with a server.
    std::string tradeHost;
    uint16_t tradePort = 0;
    // The root of the caches and documents folders; empty for the user's
    // XDG folders.
    std::string home;
    // A root certificate the client trusts besides those of the pack (a
    // test server's); empty for none.
    std::string trustFile;
    // The screen class in points across: 320, 375 or 414, at scale 2.
    int screenWidth = 375;
    bool headless = false;
    // Where headless runs write their pictures; empty for none.
    std::string shotsFolder;
    // How long a pictures run waits for the quote session's connect answer.
    int shotsWaitSeconds = 20;
    // The pictures a pictures run takes: names beginning with one of these
    // (e.g. "01-launch"); empty for all. Routed screens not pictured are not
    // opened.
    std::vector<std::string> shotsOnly;
    // A tour run: from the main frame, by taps, along the roads named (all
    // when empty); ends 0 when every stop was reached, else 1 naming the
    // stop. Headless unless a window is asked for with a display.
    bool tour = false;
    std::vector<std::string> tourRoads;
    // The web engine's own log on standard error (--web-engine-log, or the
    // environment's CLIENT_WEB_ENGINE_LOG=1); quiet otherwise.
    bool webEngineLog = false;
    // The phone carrier this desktop stands for, "MCC-MNC" (e.g. "460-00");
    // empty for none, as a desktop has no carrier.
    std::string carrier;
    bool help = false;
};

// Whether a pictures run with these options takes the picture `name`.
bool WantsShot(const ClientOptions& options, const std::string& name);

// Reads argv into *options. False with *error naming the bad argument.
bool ParseClientOptions(int argc, const char* const* argv, ClientOptions* options,
                        std::string* error);

// The text "--help" prints.
std::string ClientUsage(const char* program);

// Splits "HOST:PORT" ("[v6-address]:PORT" for IPv6) into its parts; the
// port must be 1 to 65535 in decimal.
bool ParseHostPort(const std::string& text, std::string* host, uint16_t* port);

}  // namespace shell
