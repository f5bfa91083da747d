// The photo album's writer and the folder it writes into.
#include "ui/photo_album.h"

#include <filesystem>
#include <system_error>

#include "files/atomic_file.h"
#include "log/system_log.h"
#include "ui/image_encoding.h"

namespace ui {
namespace {

PhotoAlbumWriter& Writer() {
    static PhotoAlbumWriter writer;
    return writer;
}

// The number of a "photo-N.png" name; 0 for any other name.
long PhotoNumber(const std::string& name) {
    const std::string head = "photo-", tail = ".png";
    if (name.size() <= head.size() + tail.size() || name.rfind(head, 0) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return 0;
    long n = 0;
    for (size_t i = head.size(); i < name.size() - tail.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || n > 100000000) return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

}  // namespace

void SetPhotoAlbumWriter(PhotoAlbumWriter writer) { Writer() = std::move(writer); }

void WriteImageToSavedPhotosAlbum(const ImagePtr& image) {
    if (!image) return;
    if (!Writer()) {
        platform::SystemLog("photo album: no album to write to; the picture is dropped");
        return;
    }
    Writer()(*image);
}

PhotoAlbumWriter FolderPhotoAlbumWriter(std::string folder) {
    return [folder](const Image& image) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        long last = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            last = std::max(last, PhotoNumber(entry.path().filename().string()));
        const std::optional<std::string> png = EncodePng(image);
        const std::string path = folder + "/photo-" + std::to_string(last + 1) + ".png";
        if (!png || !platform::WriteFileAtomically(path, *png))
            platform::SystemLogf("photo album: the picture could not be written to %s",
                                 path.c_str());
    };
}

}  // namespace ui
