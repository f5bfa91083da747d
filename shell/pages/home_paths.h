// Where a file named by a server's answer or the pack (a feature's icon or
// page, a stock page tab's page) may be read from: inside the pack's home
// folder only, whatever the name holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// base + "/" + relative when the relative path stays inside the home folder
// (home/ under the caches folder): not absolute, no ".." part, and no
// symbolic link on the way leading out of it. Nothing otherwise (logged
// with what asked for it).
std::optional<std::string> PathInsideHome(const std::string& base, std::string_view relative,
                                          std::string_view what);

}  // namespace shell
