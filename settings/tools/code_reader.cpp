#include "code_reader.h"

#include <zbar.h>

#include <algorithm>
#include <cstring>

#include "text/text_encoding.h"

namespace settings {

CodeReading ReadCode(const GreyFrame& frame, CodeKinds kinds, std::optional<FrameRegion> region) {
    using namespace zbar;  // the library's C interface, as its C++ header wraps it
    CodeReading reading;
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() < size_t(frame.width) * size_t(frame.height))
        return reading;
    FrameRegion area{0, 0, frame.width, frame.height};
    if (region) {
        area.x = std::clamp(region->x, 0, frame.width);
        area.y = std::clamp(region->y, 0, frame.height);
        area.width = std::clamp(region->width, 0, frame.width - area.x);
        area.height = std::clamp(region->height, 0, frame.height - area.y);
    }
    if (area.width == 0 || area.height == 0) return reading;
    // zbar reads the part of interest only: a code outside it is not seen.
    std::vector<uint8_t> pixels(size_t(area.width) * size_t(area.height));
    for (int row = 0; row < area.height; ++row)
        std::memcpy(&pixels[size_t(row) * size_t(area.width)],
                    &frame.pixels[size_t(area.y + row) * size_t(frame.width) + size_t(area.x)],
                    size_t(area.width));

    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    if (kinds == CodeKinds::kQrOnly) {
        zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
        zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    } else {
        zbar_image_scanner_set_config(scanner, ZBAR_I25, ZBAR_CFG_ENABLE, 0);
        // SQ Code, which later versions of zbar enable by default too, is
        // off: its decoder leaks on frames it fails to read, and a camera
        // keeps handing over such frames while the scanner is open.
        zbar_image_scanner_set_config(scanner, ZBAR_SQCODE, ZBAR_CFG_ENABLE, 0);
    }
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, unsigned(area.width), unsigned(area.height));
    zbar_image_set_data(image, pixels.data(), pixels.size(), nullptr);
    if (zbar_scan_image(scanner, image) > 0) {
        const zbar_symbol_t* symbol = zbar_image_first_symbol(image);
        if (symbol) {
            reading.found = true;
            const char* data = zbar_symbol_get_data(symbol);
            const unsigned length = zbar_symbol_get_data_length(symbol);
            std::string text(data ? data : "", data ? length : 0);
            if (!text.empty() && platform::IsValidUtf8(text)) reading.text = std::move(text);
        }
    }
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return reading;
}

}  // namespace settings
