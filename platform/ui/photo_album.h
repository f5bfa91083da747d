// The photo album pictures are saved to, served by a writer the program
// sets: a folder of the client's own (the desktop has no album of the
// phone's kind). Writing is fire and forget, as on the phone: nothing
// reports back, and without a writer the picture is dropped with a log
// line. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "ui/image.h"

namespace ui {

using PhotoAlbumWriter = std::function<void(const Image& image)>;

// Sets (nullptr: removes) the album's writer.
void SetPhotoAlbumWriter(PhotoAlbumWriter writer);
// Hands the picture to the writer; a null picture is not written.
void WriteImageToSavedPhotosAlbum(const ImagePtr& image);

// Writes each picture as a PNG file "photo-N.png" into the folder (made
// when missing), N one more than the largest already there.
PhotoAlbumWriter FolderPhotoAlbumWriter(std::string folder);

}  // namespace ui
