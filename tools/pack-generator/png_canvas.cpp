#include "png_canvas.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pack {
namespace {

constexpr int kSamples = 4;  // per axis and pixel

void Put32(std::string& out, uint32_t v) {
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    Put32(out, static_cast<uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

}  // namespace

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_pixels(size_t(width) * size_t(height) * 4, 0) {}

Colour Canvas::At(int x, int y) const {
    const uint8_t* p = &m_pixels[(size_t(y) * size_t(m_width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Canvas::Blend(int x, int y, Colour colour, double coverage) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0) return;
    uint8_t* p = &m_pixels[(size_t(y) * size_t(m_width) + size_t(x)) * 4];
    const double a = colour.a / 255.0 * std::min(coverage, 1.0);
    const double below = p[3] / 255.0;
    const double out = a + below * (1 - a);
    if (out <= 0) return;
    auto mix = [&](uint8_t src, uint8_t dst) {
        return uint8_t(std::lround((src * a + dst * below * (1 - a)) / out));
    };
    p[0] = mix(colour.r, p[0]);
    p[1] = mix(colour.g, p[1]);
    p[2] = mix(colour.b, p[2]);
    p[3] = uint8_t(std::lround(out * 255));
}

void Canvas::FillGradient(Colour top, Colour bottom) {
    for (int y = 0; y < m_height; ++y) {
        const double t = m_height > 1 ? double(y) / (m_height - 1) : 0;
        auto lerp = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (b - a) * t)); };
        const Colour c{lerp(top.r, bottom.r), lerp(top.g, bottom.g), lerp(top.b, bottom.b),
                       lerp(top.a, bottom.a)};
        for (int x = 0; x < m_width; ++x) {
            uint8_t* p = &m_pixels[(size_t(y) * size_t(m_width) + size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
}

void Canvas::FillPolygon(const std::vector<Point>& points, Colour colour) {
    if (points.size() < 3) return;
    double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const Point& p : points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const int x0 = std::max(0, int(std::floor(minX))), x1 = std::min(m_width, int(std::ceil(maxX)));
    const int y0 = std::max(0, int(std::floor(minY))),
              y1 = std::min(m_height, int(std::ceil(maxY)));
    if (x0 >= x1 || y0 >= y1) return;
    // Per sample row: the crossings of the polygon's edges, then even-odd
    // spans counted into the pixels' coverage.
    std::vector<double> coverage(size_t(x1 - x0));
    std::vector<double> crossings;
    for (int y = y0; y < y1; ++y) {
        std::fill(coverage.begin(), coverage.end(), 0.0);
        for (int sy = 0; sy < kSamples; ++sy) {
            const double py = y + (sy + 0.5) / kSamples;
            crossings.clear();
            for (size_t i = 0; i < points.size(); ++i) {
                const Point& a = points[i];
                const Point& b = points[(i + 1) % points.size()];
                if ((a.y <= py && b.y > py) || (b.y <= py && a.y > py))
                    crossings.push_back(a.x + (py - a.y) / (b.y - a.y) * (b.x - a.x));
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                for (int x = x0; x < x1; ++x) {
                    for (int sx = 0; sx < kSamples; ++sx) {
                        const double px = x + (sx + 0.5) / kSamples;
                        if (px >= crossings[i] && px < crossings[i + 1])
                            coverage[size_t(x - x0)] += 1.0 / (kSamples * kSamples);
                    }
                }
            }
        }
        for (int x = x0; x < x1; ++x) Blend(x, y, colour, coverage[size_t(x - x0)]);
    }
}

void Canvas::FillRect(double x, double y, double w, double h, Colour colour) {
    FillPolygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, colour);
}

void Canvas::FillCircle(double cx, double cy, double radius, Colour colour) {
    std::vector<Point> points;
    const int n = std::max(24, int(radius * 2));
    for (int i = 0; i < n; ++i) {
        const double t = 2 * kPi * i / n;
        points.push_back({cx + radius * std::cos(t), cy + radius * std::sin(t)});
    }
    FillPolygon(points, colour);
}

void Canvas::FillRoundedRect(double x, double y, double w, double h, double radius, Colour colour) {
    radius = std::min({radius, w / 2, h / 2});
    std::vector<Point> points;
    const Point centres[] = {{x + w - radius, y + radius},
                             {x + w - radius, y + h - radius},
                             {x + radius, y + h - radius},
                             {x + radius, y + radius}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= 8; ++i) {
            const double t = kPi / 2 * (corner - 1) + kPi / 2 * i / 8;
            points.push_back({centres[corner].x + radius * std::cos(t),
                              centres[corner].y + radius * std::sin(t)});
        }
    }
    FillPolygon(points, colour);
}

void Canvas::Line(Point a, Point b, double width, Colour colour) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (length <= 0) return;
    const double nx = -dy / length * width / 2, ny = dx / length * width / 2;
    FillPolygon(
        {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}},
        colour);
}

void Canvas::Polyline(const std::vector<Point>& points, double width, Colour colour) {
    for (size_t i = 0; i + 1 < points.size(); ++i) Line(points[i], points[i + 1], width, colour);
    for (size_t i = 1; i + 1 < points.size(); ++i)
        FillCircle(points[i].x, points[i].y, width / 2, colour);
}

std::string Canvas::Png() const {
    std::string raw;
    raw.reserve(size_t(m_height) * (size_t(m_width) * 4 + 1));
    for (int y = 0; y < m_height; ++y) {
        raw += '\0';  // filter: none
        raw.append(reinterpret_cast<const char*>(&m_pixels[size_t(y) * size_t(m_width) * 4]),
                   size_t(m_width) * 4);
    }
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 9) != Z_OK) {
        std::fprintf(stderr, "pack-generator: cannot compress an image\n");
        std::exit(1);
    }
    packed.resize(size);

    std::string header;
    Put32(header, uint32_t(m_width));
    Put32(header, uint32_t(m_height));
    header += char(8);  // bits a channel
    header += char(6);  // RGBA
    header += std::string(3, '\0');
    std::string out = "\x89PNG\r\n\x1a\n";
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", "");
    return out;
}

}  // namespace pack
