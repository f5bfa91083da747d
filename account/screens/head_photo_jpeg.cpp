#include "head_photo_jpeg.h"

#include "ui/image_encoding.h"

namespace account {

std::optional<HeadPhotoJpeg> EncodeHeadPhoto(const ui::Image& image) {
    ui::ImagePtr thumbnail = ui::FittedThumbnail(image, kHeadPhotoSide, kHeadPhotoSide);
    if (!thumbnail) return std::nullopt;
    HeadPhotoJpeg out;
    for (double quality : {1.0, 0.9, 0.8, 0.7, 0.6, 0.5}) {
        std::optional<std::string> jpeg = ui::EncodeJpeg(*thumbnail, quality);
        if (!jpeg) return std::nullopt;
        out.bytes = std::move(*jpeg);
        out.qualities.push_back(quality);
        if (out.bytes.size() <= kHeadPhotoBytes) break;
    }
    return out;
}

}  // namespace account
