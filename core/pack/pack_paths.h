// Where the configuration pack and the user's files lie: the pack under the
// caches folder (home/...), the user's own lists in the documents folder and
// the bundle's resources in the resource folder.
#pragma once

#include <string>
#include <string_view>

namespace core {

// The caches folder followed by "/" and the relative path.
std::string CachesPath(std::string_view relative);
std::string DocumentsPath(std::string_view relative);
// A bundle resource of a name and type ("colourInfo", "dict").
std::string BundlePath(std::string_view name, std::string_view type);

}  // namespace core
