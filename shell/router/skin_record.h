// The skin record file home/user/bindinfo.xml (caches folder): its root
// "Nodes" holds an element "curSkin" whose attribute "description" names
// the skin, "white" for skin 0 and "black" for any other. Other content of
// the file stays as it is.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// Records the skin: sets the description of an existing "curSkin" (one
// without the attribute stays unchanged) or adds the element, and replaces
// the file atomically. A missing, unreadable or malformed file, or one
// without a "Nodes" root, stays unchanged. Answers whether the file was
// written.
bool ChangeBindInfo(const std::string& path, uint32_t scheme);

}  // namespace shell
