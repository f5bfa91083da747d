// A colour of the skin tables: channels and alpha from 0 to 1.
#pragma once

#include <string_view>

namespace core {

struct Colour {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    static Colour Clear() { return {0, 0, 0, 0}; }
    static Colour White() { return {1, 1, 1, 1}; }
    static Colour Black() { return {0, 0, 0, 1}; }
    // From channels 0 to 255 and an alpha from 0 to 1.
    static Colour FromChannels(double red, double green, double blue, double alpha) {
        return {red / 255.0, green / 255.0, blue / 255.0, alpha};
    }
    bool operator==(const Colour& other) const = default;
};

// A colour text of the colour dictionaries: nine digits RRRGGGBBB (opaque),
// twelve digits RRRGGGBBBAAA (AAA hundredths of alpha), the empty text for
// the clear colour and opaque black for any other length.
Colour ColourFromText(std::string_view text);

}  // namespace core
