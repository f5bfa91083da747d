#include "pack_paths.h"

#include "files/folders.h"

namespace core {
namespace {

std::string Join(std::string folder, std::string_view relative) {
    folder += '/';
    folder += relative;
    return folder;
}

}  // namespace

std::string CachesPath(std::string_view relative) {
    return Join(platform::Folders::Caches(), relative);
}

std::string DocumentsPath(std::string_view relative) {
    return Join(platform::Folders::Documents(), relative);
}

std::string BundlePath(std::string_view name, std::string_view type) {
    std::string file(name);
    if (!type.empty()) {
        file += '.';
        file += type;
    }
    return Join(platform::Folders::Resources(), file);
}

}  // namespace core
