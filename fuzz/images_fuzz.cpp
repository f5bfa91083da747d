// Pictures from other people on any bytes, through the client's glue and
// Qt's decoders with the limits the client sets. The first byte picks the
// road, the rest is the picture (or its text):
//   0  a head photo's bytes as the account screen decodes them, then its
//      cache as PNG, which must decode again at the same size;
//   1  a head photo's Base64 text from the account server, decoded so;
//   2  a head photo the shell keeps, written again as PNG;
//   3  a chat or message picture file decoded whole;
//   4  the same file decoded at the size of its place in the chat's photo
//      browser (a 375 x 667 page at two pixels a point).
// No picture comes out wider, taller or of more pixels than the limits
// allow.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "head_photo_text.h"
#include "scratch_folder.h"
#include "ui/image.h"
#include "ui/image_encoding.h"

namespace {

void CheckWithin(const ui::Image& image, int maxWidth, int maxHeight) {
    const int w = image.PixelWidth(), h = image.PixelHeight();
    if (w <= 0 || h <= 0 || w > maxWidth || h > maxHeight ||
        int64_t(w) * h > ui::kMaxDecodedImagePixels)
        __builtin_trap();
}

void HeadPhoto(const std::string& bytes) {
    const ui::ImagePtr image = ui::ImageFromBytes(bytes);
    if (!image) return;
    CheckWithin(*image, ui::kMaxEncodedImageSide, ui::kMaxEncodedImageSide);
    const std::optional<std::string> png = ui::EncodePng(*image);
    if (!png) __builtin_trap();
    const ui::ImagePtr back = ui::ImageFromBytes(*png);
    if (!back || back->PixelWidth() != image->PixelWidth() ||
        back->PixelHeight() != image->PixelHeight())
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
        case 0:
            HeadPhoto(bytes);
            break;
        case 1:
            HeadPhoto(account::PhotoBytes(bytes));
            break;
        case 2:
            if (std::optional<std::string> png = ui::EncodeAsPng(bytes))
                if (png->compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) __builtin_trap();
            break;
        default: {
            // A chat picture's name: the decoder is chosen by the bytes.
            const std::string path = fuzzscratch::Folder() + "{PICTURE}.jpg";
            if (!fuzzscratch::WriteFile(path, bytes.data(), bytes.size())) __builtin_trap();
            if (data[0] % 5 == 3) {
                if (const ui::ImagePtr image = ui::Image::FromFile(path))
                    CheckWithin(*image, INT32_MAX, INT32_MAX);
            } else {
                const ui::Size page{375, 667};
                const double scale = 2;
                if (const ui::ImagePtr image = ui::Image::FromFileFitting(path, page, scale))
                    CheckWithin(*image, int(std::ceil(page.width * scale)),
                                int(std::ceil(page.height * scale)));
            }
            break;
        }
    }
    return 0;
}
