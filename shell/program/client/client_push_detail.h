// A pushed message opened from its banner, as a tap on the banner's title
// opens it: its content comes from the server and its detail page stands on
// the page the user is on. The picture run shows it after the push banner.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace shell {
class ClientFrame;
class ShellServices;
}  // namespace shell

namespace client {

// Opens the last banner's message and waits, at most boundMillis, until its
// detail page has its text in; answers the page's title, or nothing when it
// did not come.
std::optional<std::string> OpenPushedMessage(shell::ClientFrame& screens,
                                             shell::ShellServices& services, int64_t boundMillis);
// Takes the detail page away again (without animation).
void ClosePushedMessage(shell::ClientFrame& screens);

}  // namespace client
