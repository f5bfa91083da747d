// The application's folders and the facts of its bundle.
//
// Caches and documents lie under a root chosen at start-up: a folder set by
// SetRoot (tests, portable installs) or, by default, the user's XDG folders
// ($XDG_CACHE_HOME or ~/.cache, $XDG_DATA_HOME or ~/.local/share, for
// settings $XDG_CONFIG_HOME or ~/.config and for logs $XDG_STATE_HOME or
// ~/.local/state), each with
// the application's own folder below. Folders are made (owner-only) when
// first asked for. The bundle's resource folder defaults to "resources"
// beside the program; its short version is a setting.
#pragma once

#include <string>

namespace platform {

// The application's folder name under the XDG folders.
inline constexpr const char kApplicationFolder[] = "securities-client";

class Folders {
public:
    // Puts caches under root/Caches and documents under root/Documents; an
    // empty root goes back to the XDG folders.
    static void SetRoot(const std::string& root);
    // The folders, without a final '/'.
    static std::string Caches();
    static std::string Documents();
    // Where user defaults are kept: root/Preferences, or the XDG config folder.
    static std::string Preferences();
    // Where the program's diagnostic log is kept: root/Logs, or the XDG
    // state folder ($XDG_STATE_HOME or ~/.local/state).
    static std::string Logs();

    static void SetResources(const std::string& folder);
    static std::string Resources();
    static void SetShortVersion(const std::string& version);
    // The bundle's short version, "1.0" unless set.
    static std::string ShortVersion();
};

}  // namespace platform
