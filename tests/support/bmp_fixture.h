// Pictures for tests as BMP file bytes (24 bits a pixel, bottom-up rows),
// made from a function of the pixel, so that a test can hand a decoder a
// picture of any size and content: plain colours, bands, or noise that
// compresses badly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace testsupport {

struct Rgb {
    uint8_t r, g, b;
};

inline std::string BmpBytes(int width, int height, const std::function<Rgb(int x, int y)>& pixel) {
    const int row = (width * 3 + 3) / 4 * 4;
    const uint32_t size = 54 + uint32_t(row) * uint32_t(height);
    std::string out(54, '\0');
    auto put = [&out](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
    };
    out[0] = 'B', out[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(width), 4);
    put(22, uint32_t(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = height - 1; y >= 0; --y) {
        std::string line(size_t(row), '\0');
        for (int x = 0; x < width; ++x) {
            const Rgb p = pixel(x, y);
            line[size_t(x) * 3] = char(p.b);
            line[size_t(x) * 3 + 1] = char(p.g);
            line[size_t(x) * 3 + 2] = char(p.r);
        }
        out += line;
    }
    return out;
}

// Pixels of a fixed pseudo-random sequence.
inline std::function<Rgb(int, int)> Noise(uint32_t seed) {
    return [seed](int x, int y) {
        uint32_t h = seed ^ (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u);
        h = (h ^ (h >> 13)) * 1274126177u;
        return Rgb{uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16)};
    };
}

}  // namespace testsupport
