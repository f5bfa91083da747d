#include "page_style.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "colour_set.h"
#include "device/main_screen.h"
#include "files/folders.h"
#include "log/system_log.h"
#include "size_set.h"
#include "zav_util.h"

namespace shell {

ui::Color TableColour(const core::ColourInfo* info, core::ColourProperty property,
                      ui::Color fallback) {
    if (info == nullptr) return fallback;
    const std::optional<core::Colour>& colour = info->Get(property);
    return colour ? ToUiColor(*colour) : fallback;
}

std::optional<std::string> GetRunParamValue(std::string_view key, std::string_view runParam) {
    if (runParam.empty()) return std::nullopt;
    size_t start = 0;
    while (start <= runParam.size()) {
        size_t end = runParam.find(';', start);
        if (end == std::string_view::npos) end = runParam.size();
        std::string_view entry = runParam.substr(start, end - start);
        const size_t colon = entry.find(':');
        // Exactly two parts: one colon.
        if (colon != std::string_view::npos &&
            entry.find(':', colon + 1) == std::string_view::npos && entry.substr(0, colon) == key)
            return std::string(entry.substr(colon + 1));
        start = end + 1;
    }
    return std::nullopt;
}

double MainScreenWidth() { return platform::GetMainScreen().width; }

std::optional<std::string> PathInsideHome(const std::string& base, std::string_view relative,
                                          std::string_view what) {
    namespace fs = std::filesystem;
    const fs::path rel{std::string(relative)};
    bool bSafe = !relative.empty() && !rel.is_absolute() && !rel.has_root_name() &&
                 relative.find('\0') == std::string_view::npos;
    for (const fs::path& part : rel)
        if (part == "..") bSafe = false;
    std::string path = base + "/" + std::string(relative);
    if (bSafe) {
        // Symbolic links inside the pack must not lead out of home/.
        std::error_code ec;
        const fs::path home = fs::weakly_canonical(platform::Folders::Caches() + "/home", ec);
        const fs::path target = ec ? fs::path() : fs::weakly_canonical(path, ec);
        const auto mismatch =
            std::mismatch(home.begin(), home.end(), target.begin(), target.end()).first;
        bSafe = !ec && mismatch == home.end();
    }
    if (!bSafe) {
        platform::SystemLogf("pages: %.*s \"%.*s\" leads outside home/, not used", int(what.size()),
                             what.data(), int(relative.size()), relative.data());
        return std::nullopt;
    }
    return path;
}

}  // namespace shell
