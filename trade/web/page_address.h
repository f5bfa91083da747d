// The one rule for an address that a page hands over to be shown in a web
// view (a news page, a trade page, a detail screen): a local file only from
// inside the web application's folder, a remote page only from one of the
// client's configured hosts, nothing else.
//
// A local path is checked in every form in which it may be read: as it is
// written (a view that escapes the address loads it literally) and after
// each round of percent-decoding (a view that passes it on lets the engine
// decode it), each form resolved through "..", "." and symbolic links. The
// engine drops tabs and line breaks from an address and reads a backslash
// as "/", so an address holding one of those is refused outright: the text
// checked must be the text loaded. A path is also refused when, resolved,
// it holds a name longer than the file system takes (NAME_MAX bytes) or is
// too long as a whole (PATH_MAX), however the name was reached.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trade {

// The folder and hosts an address may lead to.
struct PageAddressRule {
    std::string webAppRoot;          // absolute path of the web application's folder
    std::vector<std::string> hosts;  // origins, "scheme://name:port" (ui::WebView::AllowedHosts)
};

// The text with the letters A-Z in lower case and every other byte as it
// is: schemes and host names compare so.
std::string AsciiLower(std::string_view text);

// "scheme://name:port" of an http or https address (lower case, the
// scheme's own port when none is written); "" for an address of another
// scheme, without a host, with user information, or holding a blank, a
// control character or a backslash.
std::string WebOrigin(std::string_view url);

// Whether an http or https address belongs to one of the hosts.
bool IsConfiguredHostAddress(std::string_view url, const std::vector<std::string>& hosts);

// Whether a file address ("file:///...") names a file under the folder in
// every reading of its path.
bool IsFileUrlUnder(std::string_view url, const std::string& root);

// The absolute path of a page path (relative to the web application's
// folder, "?" or "#" and what follows kept as they are), or nothing when it
// is absolute, empty, or leads out of the folder in any reading.
std::optional<std::string> ConfinePagePath(const std::string& root, std::string_view pagePath);

// The address as it may be shown, or nothing: an absolute path or a
// "file://" address inside the folder, or an http or https address of a
// configured host, each returned as given.
std::optional<std::string> ConfinePageAddress(std::string_view address,
                                              const PageAddressRule& rule);

// Whether a web view may show an address in its top-level frame: the
// rule of ConfinePageAddress, whatever moves the frame (the view's owner, a
// link, a script, a form, a refresh). A refusal leaves one log line naming
// the view ("<view> page refused: <address>").
bool AdmitTopLevelPage(std::string_view address, const PageAddressRule& rule,
                       std::string_view view);

// The address with a parameter ("name=value") added to its query, before
// its fragment: "?" when the address has no query yet, else "&".
std::string WithQueryParameter(std::string_view address, std::string_view parameter);

}  // namespace trade
