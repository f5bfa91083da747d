// A small RGBA canvas for the pack's icons and launch images: filled
// polygons, circles and thick lines with 4x4 supersampled edges, and PNG
// output through zlib.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pack {

struct Colour {
    uint8_t r, g, b, a = 255;
};

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr Colour kWhite{255, 255, 255};

struct Point {
    double x, y;
};

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // The pixel at (x, y), RGBA.
    Colour At(int x, int y) const;

    // Top colour to bottom colour, over the whole canvas.
    void FillGradient(Colour top, Colour bottom);
    // Even-odd fill of a closed polygon.
    void FillPolygon(const std::vector<Point>& points, Colour colour);
    void FillRect(double x, double y, double w, double h, Colour colour);
    void FillCircle(double cx, double cy, double radius, Colour colour);
    void FillRoundedRect(double x, double y, double w, double h, double radius, Colour colour);
    // A line of a width with square ends.
    void Line(Point a, Point b, double width, Colour colour);
    // A polyline of a width, its joints rounded.
    void Polyline(const std::vector<Point>& points, double width, Colour colour);

    // Lays a colour over one pixel with a coverage of 0 to 1 (a glyph's
    // grey level, for instance).
    void BlendPixel(int x, int y, Colour colour, double coverage) { Blend(x, y, colour, coverage); }

    // The PNG file of the canvas (8-bit RGBA, not interlaced).
    std::string Png() const;

private:
    void Blend(int x, int y, Colour colour, double coverage);

    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;  // RGBA rows, top first
};

}  // namespace pack
