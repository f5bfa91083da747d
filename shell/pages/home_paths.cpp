#include "home_paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "files/folders.h"
#include "log/system_log.h"

namespace shell {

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
