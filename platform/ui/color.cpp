#include "ui/color.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace ui {

static int ToByte(double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

Color Color::FromBytes(int r, int g, int b, int a) {
    return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
}

Color Color::FromPackedRgb(uint32_t rgb) {
    return FromBytes(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff));
}

static int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

std::optional<Color> Color::FromHexText(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() < 6) return std::nullopt;
    uint32_t rgb = 0;
    for (size_t i = 0; i < 6; ++i) {
        int v = HexDigit(text[i]);
        if (v < 0) return std::nullopt;
        rgb = rgb << 4 | uint32_t(v);
    }
    return FromPackedRgb(rgb);
}

int Color::RedByte() const { return ToByte(r); }
int Color::GreenByte() const { return ToByte(g); }
int Color::BlueByte() const { return ToByte(b); }
int Color::AlphaByte() const { return ToByte(a); }

uint32_t Color::ToArgb() const {
    return uint32_t(AlphaByte()) << 24 | uint32_t(RedByte()) << 16 | uint32_t(GreenByte()) << 8 |
           uint32_t(BlueByte());
}

std::string ToString(const Color& c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "rgba(%d,%d,%d,%.3g)", c.RedByte(), c.GreenByte(), c.BlueByte(),
                  c.a);
    return buf;
}

}  // namespace ui
