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

std::string Base64Text(const std::string& bytes) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
        if (n > 1) group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (n > 2) group |= uint8_t(bytes[i + 2]);
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += n > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        out += n > 2 ? kAlphabet[group & 63] : '=';
    }
    return out;
}

}  // namespace account
