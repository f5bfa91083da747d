// Which addresses a web view may load, decided on the address's text alone
// (no toolkit): local pages always, a network address only when its origin
// is one of the client's configured hosts. The web view (qt_web_view.cpp)
// hands every address the engine asks about over in its encoded form, as
// the engine writes it: an ASCII text with its host lower case, its user
// information's "@" escaped and an IPv6 host in brackets.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Schemes that never leave the machine: local files, the engine's own
// resources (qrc:), about:, and documents made in the page (data:, blob:).
// The name is compared as written (schemes come lower case).
bool IsLocalWebScheme(std::string_view scheme);
// http:, https: and their sockets, ws: and wss:.
bool IsNetworkWebScheme(std::string_view scheme);

// The scheme of an address, lower case: the text before its first ":" when
// that is a letter followed by letters, digits, "+", "-" or "."; "" for an
// address without one.
std::string WebAddressScheme(std::string_view url);

// The origin of a network address as the list of configured hosts keeps it,
// "scheme://host:port": the host lower case, the port written out even
// where it is the scheme's own; a socket counts as the page scheme it is
// secured like (wss: as https:, ws: as http:). User information is no part
// of it. "" for an address of another scheme, without a host, or with a
// port that is not a number up to 65535.
std::string WebAddressOrigin(std::string_view url);

// Whether a web view may load the address: one of a local scheme, or a
// network address whose origin is one of the origins given.
bool WebAddressMayLoad(std::string_view url, const std::vector<std::string>& origins);

}  // namespace ui
