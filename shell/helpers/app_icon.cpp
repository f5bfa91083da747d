#include "app_icon.h"

#include <optional>
#include <string>

#include "files/atomic_file.h"
#include "files/folders.h"

namespace shell {

platform::Data AppIconPng() {
    const std::optional<std::string> bytes =
        platform::ReadWholeFile(platform::Folders::Resources() + "/icon.png");
    return bytes ? platform::Data(bytes->begin(), bytes->end()) : platform::Data();
}

}  // namespace shell
