// The code reader on any camera frame: whatever is shown to the camera.
// The input is a header and the frame's pixels:
//   byte 0     bit 0: the QR-only scanner (else every default kind but
//              Interleaved 2 of 5); bit 1: a rect of interest follows;
//              bit 2: the pixels come one bit each (1 black), for a grid
//              of modules of (bits 4 and 5) + 1 pixels a side;
//   bytes 1-4  width and height (16 bits each, little-endian), at most
//              640 x 480;
//   bytes 5-12 with bit 1: the rect's x, y, width and height (signed 16
//              bits each), as a screen may compute it partly outside;
//   the rest   grey pixels, row by row (a frame of fewer pixels than its
//              size is refused), or the bits of the grid's modules.
// A code read is handed on only as UTF-8 text.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "code_reader.h"
#include "text/text_encoding.h"

namespace {

int Int16(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }
int Uint16(const uint8_t* p) { return p[0] | p[1] << 8; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const uint8_t flags = data[0];
    settings::GreyFrame frame;
    frame.width = Uint16(data + 1);
    frame.height = Uint16(data + 3);
    if (frame.width > 640 || frame.height > 480) return 0;
    size_t at = 5;
    std::optional<settings::FrameRegion> region;
    if (flags & 2) {
        if (size < at + 8) return 0;
        region = settings::FrameRegion{Int16(data + at), Int16(data + at + 2), Int16(data + at + 4),
                                       Int16(data + at + 6)};
        at += 8;
    }
    const uint8_t* pixels = data + at;
    const size_t count = size - at;
    if (flags & 4) {
        // One bit a module, modules of `scale` pixels a side, white where
        // the bits run out.
        const int scale = ((flags >> 4) & 3) + 1;
        const int columns = (frame.width + scale - 1) / scale;
        frame.pixels.assign(size_t(frame.width) * size_t(frame.height), 255);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const size_t bit = size_t(y / scale) * size_t(columns) + size_t(x / scale);
                if (bit / 8 < count && (pixels[bit / 8] >> (7 - bit % 8)) & 1)
                    frame.pixels[size_t(y) * size_t(frame.width) + size_t(x)] = 0;
            }
    } else {
        frame.pixels.assign(pixels, pixels + count);
    }
    const settings::CodeKinds kinds =
        (flags & 1) ? settings::CodeKinds::kQrOnly : settings::CodeKinds::kDefaultButInterleaved25;
    const settings::CodeReading reading = settings::ReadCode(frame, kinds, region);
    if (reading.text &&
        (!reading.found || reading.text->empty() || !platform::IsValidUtf8(*reading.text)))
        __builtin_trap();
    return 0;
}
