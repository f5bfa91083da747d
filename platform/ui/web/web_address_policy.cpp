// The web views' load policy on an address's text.
#include "ui/web/web_address_policy.h"

#include <algorithm>

namespace ui {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsLocalWebScheme(std::string_view scheme) {
    return scheme == "file" || scheme == "qrc" || scheme == "about" || scheme == "data" ||
           scheme == "blob";
}

bool IsNetworkWebScheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss";
}

std::string WebAddressScheme(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsLetter(url[0])) return {};
    std::string scheme;
    scheme.reserve(colon);
    for (const char c : url.substr(0, colon)) {
        if (!IsLetter(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return {};
        scheme += Lower(c);
    }
    return scheme;
}

std::string WebAddressOrigin(std::string_view url) {
    std::string scheme = WebAddressScheme(url);
    if (!IsNetworkWebScheme(scheme)) return {};
    if (scheme == "wss") scheme = "https";
    if (scheme == "ws") scheme = "http";
    // The authority follows "scheme://" up to the path, query or fragment.
    std::string_view rest = url.substr(url.find(':') + 1);
    if (!rest.starts_with("//")) return {};
    rest.remove_prefix(2);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    // An IPv6 host keeps its brackets; any other host ends at the port.
    size_t hostEnd = authority.find(':');
    if (authority.starts_with('[')) {
        const size_t bracket = authority.find(']');
        if (bracket == std::string_view::npos) return {};
        hostEnd = bracket + 1;
        if (hostEnd < authority.size() && authority[hostEnd] != ':') return {};
    }
    const std::string_view host = authority.substr(0, hostEnd);
    if (host.empty()) return {};
    unsigned port = scheme == "https" ? 443 : 80;
    if (hostEnd < authority.size()) {
        const std::string_view digits = authority.substr(hostEnd + 1);
        // An empty port is the scheme's own.
        if (!digits.empty()) {
            if (digits.size() > 5) return {};
            port = 0;
            for (const char c : digits) {
                if (!IsDigit(c)) return {};
                port = port * 10 + unsigned(c - '0');
            }
            if (port > 65535) return {};
        }
    }
    std::string origin = scheme + "://";
    for (const char c : host) origin += Lower(c);
    origin += ':' + std::to_string(port);
    return origin;
}

bool WebAddressMayLoad(std::string_view url, const std::vector<std::string>& origins) {
    const std::string scheme = WebAddressScheme(url);
    if (IsLocalWebScheme(scheme)) return true;
    const std::string origin = WebAddressOrigin(url);
    return !origin.empty() && std::find(origins.begin(), origins.end(), origin) != origins.end();
}

}  // namespace ui
