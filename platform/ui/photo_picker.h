// The sources a screen picks pictures from, the camera and the photo
// album, each served by a picker that the program sets: a folder of
// pictures (tests and the headless picture run) or a file dialog (the
// window). A source without a picker is not available; a desktop has no
// camera unless one is set. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "ui/image.h"

namespace ui {

enum class PhotoSource { kCamera, kPhotoLibrary };

// Hands the picked picture to done, or nullptr when the user cancelled.
using PhotoPicker = std::function<void(std::function<void(ImagePtr)> done)>;

// Sets (nullptr: removes) the picker of a source.
void SetPhotoPicker(PhotoSource source, PhotoPicker picker);
bool IsPhotoSourceAvailable(PhotoSource source);
// Asks the source's picker; false, and done is never called, when the
// source has none.
bool PickPhoto(PhotoSource source, std::function<void(ImagePtr)> done);

// Hands over the first picture, by file name, of a folder as it is when
// asked (nullptr when it holds none that decodes).
PhotoPicker FolderPhotoPicker(std::string folder);
// Asks for a picture file with the window's file dialog.
PhotoPicker FileDialogPhotoPicker();

}  // namespace ui
