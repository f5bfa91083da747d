// The head photo a user uploads: the picture fitted into 72 x 72 pixels
// and encoded as JPEG at quality 1.0, then again at 0.9, 0.8, 0.7, 0.6 and
// 0.5 while the encoding is larger than 6 KiB; the last encoding is used
// even when still larger. Its Base64 text (head_photo_text.h) is what the
// upload carries.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/image.h"

namespace account {

inline constexpr int kHeadPhotoSide = 72;
inline constexpr size_t kHeadPhotoBytes = 6 * 1024;

struct HeadPhotoJpeg {
    std::string bytes;
    // The qualities encoded, in order (the last one is the bytes').
    std::vector<double> qualities;
};
std::optional<HeadPhotoJpeg> EncodeHeadPhoto(const ui::Image& image);

}  // namespace account
