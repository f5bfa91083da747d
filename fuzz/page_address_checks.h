// Independent checks of what the pages' address rule lets through, shared by
// the targets of the web views' addresses: a path inside the web
// application's folder in every reading of its escapes, and a page of one
// of the configured hosts. A check that fails aborts.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "js_frame_bridge.h"
#include "pack_scratch.h"

namespace pagechecks {

inline void Require(bool holds) {
    if (!holds) abort();
}

inline std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The web application's folder in the pack's scratch root (removed when the
// process ends), canonical, with a small page at each path given.
inline std::string MakeWebAppFolder(std::initializer_list<const char*> pages) {
    const std::filesystem::path app =
        std::filesystem::canonical(packscratch::Root()) / "webApp" / "app";
    for (const char* page : pages) {
        std::filesystem::create_directories((app / page).parent_path());
        std::ofstream(app / page) << "<html></html>";
    }
    return app.string();
}

// A path (its query and fragment cut off; relative to the folder when it
// is not absolute) that names the folder's inside however often its
// escapes are decoded; every reading is free of the characters the engine
// drops or turns into "/". root: the folder, canonical.
inline void CheckInside(const std::string& address, const std::string& root) {
    std::string path = address.substr(0, address.find_first_of("?#"));
    for (int round = 0;; ++round) {
        for (const char c : path)
            Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f && c != '\\');
        std::error_code error;
        const std::filesystem::path resolved =
            std::filesystem::weakly_canonical(std::filesystem::path(root) / path, error);
        Require(!error);
        const std::string text = resolved.string();
        Require(text.size() > root.size() && text.compare(0, root.size(), root) == 0 &&
                text[root.size()] == '/');
        if (path.find('%') == std::string::npos) break;
        Require(round < 8);
        const std::optional<std::string> decoded = core::DecodePercentEscapes(path);
        Require(decoded.has_value());
        path = *decoded;
    }
}

// An http or https address whose scheme, host and port (as written, the
// scheme's own when none is) are one of the hosts ("scheme://name:port"),
// with no user information and nothing between.
inline void CheckConfiguredHost(const std::string& url, const std::vector<std::string>& hosts) {
    const size_t colon = url.find("://");
    Require(colon != std::string::npos);
    const std::string scheme = Lower(url.substr(0, colon));
    Require(scheme == "http" || scheme == "https");
    const size_t end = url.find_first_of("/?#", colon + 3);
    std::string host =
        Lower(url.substr(colon + 3, end == std::string::npos ? end : end - colon - 3));
    Require(host.find('@') == std::string::npos && host.find('%') == std::string::npos);
    if (host.find(':') == std::string::npos) host += scheme == "https" ? ":443" : ":80";
    const std::string origin = scheme + "://" + host;
    Require(std::find(hosts.begin(), hosts.end(), origin) != hosts.end());
    for (const char c : url)
        Require(static_cast<unsigned char>(c) > 0x20 && c != 0x7f && c != '\\');
}

}  // namespace pagechecks
