#include "ui/photo_picker.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "files/atomic_file.h"
#include "ui/image_encoding.h"

namespace ui {
namespace {

std::map<PhotoSource, PhotoPicker>& Pickers() {
    static std::map<PhotoSource, PhotoPicker> pickers;
    return pickers;
}

}  // namespace

void SetPhotoPicker(PhotoSource source, PhotoPicker picker) {
    if (picker)
        Pickers()[source] = std::move(picker);
    else
        Pickers().erase(source);
}

bool IsPhotoSourceAvailable(PhotoSource source) { return Pickers().count(source) != 0; }

bool PickPhoto(PhotoSource source, std::function<void(ImagePtr)> done) {
    auto it = Pickers().find(source);
    if (it == Pickers().end()) return false;
    PhotoPicker picker = it->second;
    picker(std::move(done));
    return true;
}

PhotoPicker FolderPhotoPicker(std::string folder) {
    return [folder](std::function<void(ImagePtr)> done) {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
             it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(it->path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::optional<std::string> bytes = platform::ReadWholeFile(file.string());
            if (ImagePtr image = bytes ? ImageFromBytes(*bytes) : nullptr) {
                done(std::move(image));
                return;
            }
        }
        done(nullptr);
    };
}

}  // namespace ui
