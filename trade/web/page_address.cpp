// The pages' address rule: local paths in every reading, remote origins.
#include "page_address.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

#include "js_frame_bridge.h"
#include "log/system_log.h"

namespace trade {
namespace {

namespace fs = std::filesystem;

// More rounds of escaping than this are no page's doing.
constexpr int kDecodeRounds = 4;

// The path resolved as far as it exists, or nothing.
std::optional<fs::path> Resolved(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    if (error) return std::nullopt;
    return resolved;
}

bool IsUnder(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // a trailing separator of the root
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

// A path whose part past the last folder that exists was resolved by its
// text keeps a trailing separator ("missing/.." under the folder resolves to
// the folder followed by "/"): without it, it compares equal to the folder.
fs::path WithoutTrailingSeparator(const fs::path& path) {
    return path.has_filename() || !path.has_relative_path() ? path : path.parent_path();
}

// A character the engine does not load as written: it drops tabs and line
// breaks from an address and reads a backslash as "/".
bool IsUnsafeCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f || c == '\\';
}

bool HoldsUnsafeCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), IsUnsafeCharacter);
}

// The readings of a path: as written, then after each round of
// percent-decoding until no escape is left. Nothing when an escape is
// broken, a reading is not UTF-8 or holds an unsafe character, or the
// escapes go deeper than any page's.
std::optional<std::vector<std::string>> ReadingsOf(std::string_view path) {
    std::vector<std::string> readings{std::string(path)};
    for (int round = 0;; ++round) {
        const std::string& last = readings.back();
        if (HoldsUnsafeCharacter(last)) return std::nullopt;
        if (last.find('%') == std::string::npos) return readings;
        if (round == kDecodeRounds) return std::nullopt;
        std::optional<std::string> decoded = core::DecodePercentEscapes(last);
        if (!decoded) return std::nullopt;
        readings.push_back(std::move(*decoded));
    }
}

// Whether the file system can name a resolved path: each name at most
// NAME_MAX bytes and the whole shorter than PATH_MAX. Resolving stops asking
// the file system at the first name that does not exist and settles the
// rest by its text, so a name too long for it passes there behind a missing
// one ("a/../" + the name) while the same name written directly is refused
// by the file system: checking the resolved path gives both one answer.
bool FileSystemCanName(const fs::path& path) {
    if (path.native().size() >= PATH_MAX) return false;
    return std::all_of(path.begin(), path.end(),
                       [](const fs::path& name) { return name.native().size() <= NAME_MAX; });
}

// Whether every reading of a path (absolute, or relative to the folder)
// resolves inside the folder to a path the file system can name; the folder
// itself counts only when allowed.
bool EveryReadingUnder(std::string_view path, const fs::path& base, bool folderItself) {
    const std::optional<std::vector<std::string>> readings = ReadingsOf(path);
    if (!readings) return false;
    for (const std::string& reading : *readings) {
        const std::optional<fs::path> file = Resolved(base / fs::path(reading));
        if (!file || !IsUnder(*file, base) || !FileSystemCanName(*file)) return false;
        if (!folderItself && WithoutTrailingSeparator(*file) == base) return false;
    }
    return true;
}

std::string_view WithoutQuery(std::string_view address) {
    return address.substr(0, address.find_first_of("?#"));
}

}  // namespace

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::string WebOrigin(std::string_view url) {
    const size_t colon = url.find("://");
    if (colon == std::string_view::npos) return {};
    const std::string scheme = AsciiLower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https") return {};
    for (const char c : url)
        if (IsUnsafeCharacter(c) || c == ' ') return {};
    const std::string_view rest = url.substr(colon + 3);
    std::string host = AsciiLower(rest.substr(0, rest.find_first_of("/?#")));
    if (host.empty()) return {};
    // Letters, digits, dots, hyphens, a port and the brackets of an IPv6
    // address: no user information, no escapes the engine would decode.
    for (const char c : host) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == ':' || c == '[' || c == ']';
        if (!plain) return {};
    }
    const size_t bracket = host.rfind(']');
    const size_t portColon = host.rfind(':');
    const bool hasPort =
        portColon != std::string::npos && (bracket == std::string::npos || portColon > bracket);
    if (!hasPort) host += scheme == "https" ? ":443" : ":80";
    return scheme + "://" + host;
}

bool IsConfiguredHostAddress(std::string_view url, const std::vector<std::string>& hosts) {
    const std::string origin = WebOrigin(url);
    return !origin.empty() && std::find(hosts.begin(), hosts.end(), origin) != hosts.end();
}

namespace {

// A file address's path under the folder in every reading; the folder
// itself counts only when allowed.
bool FileUrlUnder(std::string_view url, const std::string& root, bool folderItself) {
    constexpr std::string_view kFile = "file://";
    if (root.empty() || url.size() < kFile.size() ||
        AsciiLower(url.substr(0, kFile.size())) != kFile)
        return false;
    const std::string_view path = WithoutQuery(url.substr(kFile.size()));
    if (!path.starts_with('/')) return false;  // a host in a file address
    const std::optional<fs::path> base = Resolved(root);
    return base && EveryReadingUnder(path, *base, folderItself);
}

}  // namespace

bool IsFileUrlUnder(std::string_view url, const std::string& root) {
    return FileUrlUnder(url, root, true);
}

std::optional<std::string> ConfinePagePath(const std::string& root, std::string_view pagePath) {
    if (pagePath.empty() || pagePath.starts_with('/')) return std::nullopt;
    // A query or fragment belongs to the address, not to the file.
    const size_t queryAt = pagePath.find_first_of("?#");
    const std::string_view filePart = pagePath.substr(0, queryAt);
    const std::optional<fs::path> base = Resolved(root);
    if (!base || !EveryReadingUnder(filePart, *base, false)) return std::nullopt;
    const std::optional<fs::path> file = Resolved(*base / fs::path(filePart));
    if (!file) return std::nullopt;
    std::string result = file->string();
    if (queryAt != std::string_view::npos) result.append(pagePath.substr(queryAt));
    return result;
}

std::optional<std::string> ConfinePageAddress(std::string_view address,
                                              const PageAddressRule& rule) {
    const std::string scheme = AsciiLower(address.substr(0, address.find(':') + 1));
    bool allowed = false;
    if (scheme == "file:") {
        allowed = FileUrlUnder(address, rule.webAppRoot, false);
    } else if (address.starts_with('/')) {
        const std::optional<fs::path> base = Resolved(rule.webAppRoot);
        allowed = !rule.webAppRoot.empty() && base &&
                  EveryReadingUnder(WithoutQuery(address), *base, false);
    } else if (scheme == "http:" || scheme == "https:") {
        allowed = IsConfiguredHostAddress(address, rule.hosts);
    }
    if (!allowed) return std::nullopt;
    return std::string(address);
}

bool AdmitTopLevelPage(std::string_view address, const PageAddressRule& rule,
                       std::string_view view) {
    if (ConfinePageAddress(address, rule)) return true;
    const std::string who(view);
    const std::string what(address);
    platform::SystemLogf("%s page refused: %s", who.c_str(), what.c_str());
    return false;
}

std::string WithQueryParameter(std::string_view address, std::string_view parameter) {
    const size_t fragmentAt = address.find('#');
    const std::string_view head = address.substr(0, fragmentAt);
    std::string out(head);
    out += head.find('?') == std::string_view::npos ? '?' : '&';
    out += parameter;
    if (fragmentAt != std::string_view::npos) out += address.substr(fragmentAt);
    return out;
}

}  // namespace trade
