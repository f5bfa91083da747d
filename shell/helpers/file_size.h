// The size on disk of a path: a file's size, the sum of the sizes of every
// file below a folder at any depth, 0 for nothing there.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// Entries that cannot be read count as 0; links are not followed into.
int64_t Filesize(const std::string& path);

}  // namespace shell
