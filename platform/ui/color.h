// Colours of the screens: red, green, blue and alpha from 0 to 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

struct Color {
    double r = 0, g = 0, b = 0, a = 0;

    bool operator==(const Color&) const = default;

    static Color FromRgb(double r, double g, double b, double a = 1.0) { return {r, g, b, a}; }
    // Channels of 0 to 255.
    static Color FromBytes(int r, int g, int b, int a = 255);
    static Color FromWhite(double white, double a = 1.0) { return {white, white, white, a}; }
    // 0xRRGGBB, opaque.
    static Color FromPackedRgb(uint32_t rgb);
    // A hexadecimal colour text as the configuration files and layouts write
    // it: blanks around it, then an optional "0x"/"0X" and an optional "#",
    // then six hexadecimal digits for red, green and blue; what follows them
    // is ignored and the colour is opaque. Nothing for a text with fewer than
    // six digits there.
    static std::optional<Color> FromHexText(std::string_view text);

    static Color Clear() { return {0, 0, 0, 0}; }
    static Color Black() { return {0, 0, 0, 1}; }
    static Color White() { return {1, 1, 1, 1}; }
    static Color Red() { return {1, 0, 0, 1}; }
    static Color Green() { return {0, 1, 0, 1}; }
    static Color Blue() { return {0, 0, 1, 1}; }
    static Color Gray() { return {0.5, 0.5, 0.5, 1}; }
    static Color LightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static Color DarkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }

    Color WithAlpha(double alpha) const { return {r, g, b, alpha}; }
    bool IsClear() const { return a <= 0; }
    // Channels rounded to 0..255.
    int RedByte() const;
    int GreenByte() const;
    int BlueByte() const;
    int AlphaByte() const;
    // 0xAARRGGBB.
    uint32_t ToArgb() const;
};

// "rgba(r,g,b,a)" with byte channels, for logs and test messages.
std::string ToString(const Color& c);

}  // namespace ui
