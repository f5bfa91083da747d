// Anti-aliased polygon filling straight into pixels: each pixel takes the
// colour by the share of its area the polygon covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ui/coverage_fill.h"

namespace {

using namespace ui;

// The filler as first written, straightforward and slow: each pixel's
// coverage and blend computed on its own. The filler proper must give the
// very same pixels.
namespace coverage_reference {

inline uint32_t MulPixel(uint32_t p, uint32_t f) {
    uint32_t rb = (p & 0xff00ff) * f;
    rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint32_t ag = ((p >> 8) & 0xff00ff) * f;
    ag = (ag + ((ag >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return ag | rb;
}

class SlowFiller {
public:
    void AddEdge(Point a, Point b) {
        a.x -= m_x0, b.x -= m_x0, a.y -= m_y0, b.y -= m_y0;
        if (a.y == b.y) return;
        double dir = 1;
        if (a.y > b.y) {
            std::swap(a, b);
            dir = -1;
        }
        const double dxdy = (b.x - a.x) / (b.y - a.y);
        const double right = m_width - 2;
        double x = a.x;
        const int yLast = int(b.y);
        const int yEnd = std::min(m_height, double(yLast) < b.y ? yLast + 1 : yLast);
        for (int y = std::max(0, int(a.y)); y < yEnd; ++y) {
            float* row = m_cells.data() + size_t(y) * size_t(m_width);
            const double dy = std::min(double(y + 1), b.y) - std::max(double(y), a.y);
            const double xNext = x + dxdy * dy;
            const double d = dy * dir;
            const double lo = std::clamp(std::min(x, xNext), 0.0, right);
            const double hi = std::clamp(std::max(x, xNext), 0.0, right);
            const int i0 = int(lo);
            const double loFloor = i0;
            const int i1 = double(int(hi)) < hi ? int(hi) + 1 : int(hi);
            const double hiCeil = i1;
            m_rowFirst[size_t(y)] = std::min(m_rowFirst[size_t(y)], i0);
            m_rowLast[size_t(y)] = std::max(m_rowLast[size_t(y)], std::max(i0 + 1, i1));
            if (i1 <= i0 + 1) {
                const double mid = 0.5 * (lo + hi) - loFloor;
                row[i0] += float(d - d * mid);
                row[i0 + 1] += float(d * mid);
            } else {
                const double s = 1 / (hi - lo);
                const double f0 = lo - loFloor;
                const double a0 = 0.5 * s * (1 - f0) * (1 - f0);
                const double f1 = hi - hiCeil + 1;
                const double am = 0.5 * s * f1 * f1;
                row[i0] += float(d * a0);
                if (i1 == i0 + 2) {
                    row[i0 + 1] += float(d * (1 - a0 - am));
                } else {
                    const double a1 = s * (1.5 - f0);
                    row[i0 + 1] += float(d * (a1 - a0));
                    for (int i = i0 + 2; i < i1 - 1; ++i) row[i] += float(d * s);
                    const double a2 = a1 + (i1 - i0 - 3) * s;
                    row[i1 - 1] += float(d * (1 - a2 - am));
                }
                row[i1] += float(d * am);
            }
            x = xNext;
        }
    }

    void Fill(PixelTarget& target, const Point* corners, size_t count, uint32_t premultiplied) {
        if (!CoverageFiller::Fits(corners, count)) return;
        double x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
        for (size_t i = 1; i < count; ++i) {
            x0 = std::min(x0, corners[i].x), x1 = std::max(x1, corners[i].x);
            y0 = std::min(y0, corners[i].y), y1 = std::max(y1, corners[i].y);
        }
        m_x0 = int(std::floor(x0));
        m_y0 = int(std::floor(y0));
        m_width = int(std::floor(x1)) - m_x0 + 3;
        m_height = int(std::ceil(y1)) - m_y0;
        if (m_height <= 0) return;
        const int cx0 = std::max(m_x0, target.clipX0),
                  cx1 = std::min(m_x0 + m_width, target.clipX1);
        const int cy0 = std::max(m_y0, target.clipY0),
                  cy1 = std::min(m_y0 + m_height, target.clipY1);
        if (cx0 >= cx1 || cy0 >= cy1) return;
        m_cells.assign(size_t(m_width) * size_t(m_height), 0.f);
        m_rowFirst.assign(size_t(m_height), m_width);
        m_rowLast.assign(size_t(m_height), -1);
        for (size_t i = 0; i < count; ++i) AddEdge(corners[i], corners[(i + 1) % count]);
        const uint32_t opaque = (premultiplied >> 24) == 255;
        for (int y = cy0; y < cy1; ++y) {
            const int first = m_x0 + m_rowFirst[size_t(y - m_y0)];
            const int last = m_x0 + m_rowLast[size_t(y - m_y0)];
            if (first > last) continue;
            const float* cells = m_cells.data() + size_t(y - m_y0) * size_t(m_width);
            auto row = [&](int at) { return cells[at - m_x0]; };
            uint32_t* out = target.pixels + size_t(y) * size_t(target.stride);
            double sum = 0;
            int x = first;
            for (; x < cx0; ++x) sum += row(x);
            auto blend = [&](int from, int to, bool accumulate) {
                double total = sum;
                for (int at = from; at < to; ++at) {
                    if (accumulate) total += row(at);
                    const double coverage = std::min(1.0, std::fabs(total));
                    const uint32_t c = uint32_t(coverage * 255 + 0.5);
                    if (c == 0) continue;
                    if (c == 255 && opaque) {
                        out[at] = premultiplied;
                        continue;
                    }
                    const uint32_t src = c == 255 ? premultiplied : MulPixel(premultiplied, c);
                    out[at] = src + MulPixel(out[at], 255 - (src >> 24));
                }
                sum = total;
            };
            const int end = std::min(cx1, last + 1);
            blend(x, end, true);
            if (end < cx1 && uint32_t(std::min(1.0, std::fabs(sum)) * 255 + 0.5) != 0)
                blend(std::max(x, end), cx1, false);
        }
    }

private:
    std::vector<float> m_cells;
    std::vector<int> m_rowFirst, m_rowLast;
    int m_x0 = 0, m_y0 = 0, m_width = 0, m_height = 0;
};

}  // namespace coverage_reference

constexpr int kSize = 12;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kBlack = 0xff000000u;

struct Canvas {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kSize * kSize, kBlack);
    PixelTarget target{pixels.data(), kSize, 0, 0, kSize, kSize};
    int Red(int x, int y) const { return int((pixels[size_t(y * kSize + x)] >> 16) & 0xff); }
    // The covered pixel area, from the red channel of white over black.
    double InkArea() const {
        double sum = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) sum += Red(x, y) / 255.0;
        return sum;
    }
};

TEST(CoverageFill, PixelsTakeTheirCoveredShare) {
    struct Case {
        std::string name;
        std::vector<Point> corners;
        // Red bytes at pixels, white over black.
        std::vector<std::pair<std::pair<int, int>, int>> want;
        double area;
    };
    const std::vector<Case> cases = {
        {"square on whole pixels",
         {{2, 1}, {5, 1}, {5, 3}, {2, 3}},
         {{{1, 1}, 0}, {{2, 1}, 255}, {{4, 2}, 255}, {{5, 2}, 0}, {{3, 3}, 0}, {{3, 0}, 0}},
         6},
        {"between pixels, turning the other way",
         {{2.5, 1}, {2.5, 2}, {4.5, 2}, {4.5, 1}},
         {{{1, 1}, 0}, {{2, 1}, 128}, {{3, 1}, 255}, {{4, 1}, 128}, {{5, 1}, 0}},
         2},
        {"a quarter of a pixel",
         {{6, 6}, {6.5, 6}, {6.5, 6.5}, {6, 6.5}},
         {{{6, 6}, 64}, {{7, 6}, 0}},
         0.25},
        {"triangle across many pixels",
         {{1, 1}, {11, 2}, {3, 10.5}},
         {{{4, 4}, 255}, {{0, 0}, 0}, {{11, 11}, 0}},
         0.5 * std::abs((11 - 1) * (10.5 - 1) - (3 - 1) * (2 - 1))},
        {"steep thin line",
         {{3.2, 0.4}, {4.2, 0.4}, {8.7, 11.6}, {7.7, 11.6}},
         {{{0, 5}, 0}, {{11, 5}, 0}},
         11.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        CoverageFiller filler;
        filler.Fill(canvas.target, c.corners.data(), c.corners.size(), kWhite);
        for (const auto& [at, red] : c.want)
            EXPECT_NEAR(canvas.Red(at.first, at.second), red, 1) << at.first << "," << at.second;
        EXPECT_NEAR(canvas.InkArea(), c.area, 0.02 * c.area + 0.01);
    }
}

TEST(CoverageFill, KeepsToTheClipAndBlendsOverWhatIsThere) {
    Canvas canvas;
    canvas.target.clipX0 = 3;
    canvas.target.clipY0 = 2;
    canvas.target.clipX1 = 6;
    canvas.target.clipY1 = 4;
    CoverageFiller filler;
    const std::vector<Point> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    filler.Fill(canvas.target, square.data(), square.size(), kWhite);
    EXPECT_EQ(canvas.Red(2, 2), 0);
    EXPECT_EQ(canvas.Red(3, 2), 255);
    EXPECT_EQ(canvas.Red(5, 3), 255);
    EXPECT_EQ(canvas.Red(6, 3), 0);
    EXPECT_EQ(canvas.Red(4, 4), 0);
    // Half-transparent red (premultiplied) over white, then a pixel half
    // covered by it: source-over with the coverage scaling the source.
    Canvas over;
    std::fill(over.pixels.begin(), over.pixels.end(), kWhite);
    const std::vector<Point> half = {{1, 1}, {2.5, 1}, {2.5, 2}, {1, 2}};
    filler.Fill(over.target, half.data(), half.size(), 0x80800000u);
    const uint32_t full = over.pixels[size_t(1 * kSize + 1)];
    const uint32_t part = over.pixels[size_t(1 * kSize + 2)];
    EXPECT_EQ(full >> 24, 0xffu);
    EXPECT_NEAR(int((full >> 16) & 0xff), 255, 1);
    EXPECT_NEAR(int(full & 0xff), 127, 1);
    EXPECT_NEAR(int(part & 0xff), 191, 1);
}

TEST(CoverageFill, LeavesWhatItCannotTakeToTheCaller) {
    const std::vector<Point> huge = {{0, 0}, {5000, 0}, {5000, 5000}};
    const std::vector<Point> line = {{0, 0}, {1, 1}};
    const std::vector<Point> nan = {{0, 0}, {std::nan(""), 1}, {1, 1}};
    EXPECT_FALSE(CoverageFiller::Fits(huge.data(), huge.size()));
    EXPECT_FALSE(CoverageFiller::Fits(line.data(), line.size()));
    EXPECT_FALSE(CoverageFiller::Fits(nan.data(), nan.size()));
    Canvas canvas;
    CoverageFiller filler;
    filler.Fill(canvas.target, huge.data(), huge.size(), kWhite);
    EXPECT_EQ(canvas.InkArea(), 0);
}

// Polygons as a chart's lines make them (thin slanted quadrilaterals with
// the wedges of their joins), small stars that wind twice, and boxes cut by
// the clip, in opaque and translucent colours over pixels already drawn:
// every pixel the same as the reference filler gives, bit for bit.
TEST(CoverageFill, GivesTheReferencePixelsExactly) {
    std::mt19937 random(20261216);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    auto byte = [&] { return uint32_t(std::uniform_int_distribution<int>(0, 255)(random)); };
    auto premultiplied = [&](uint32_t alpha) {
        auto part = [&] { return alpha == 0 ? 0u : byte() * alpha / 255; };
        return alpha << 24 | part() << 16 | part() << 8 | part();
    };
    constexpr int kSide = 96;
    struct Case {
        std::string name;
        std::vector<std::vector<Point>> polygons;
    };
    std::vector<Case> cases;
    {
        // A line of 60 points, 1.47 pixels apart, 2 pixels wide.
        Case line{"chart line", {}};
        double y = 48;
        Point last{2, y};
        for (int i = 1; i < 60; ++i) {
            y = std::clamp(y + uniform(-9, 9), 4.0, 92.0);
            const Point next{2 + i * 1.47, y};
            const double dx = next.x - last.x, dy = next.y - last.y;
            const double l = std::sqrt(dx * dx + dy * dy);
            const double nx = -dy / l, ny = dx / l;
            line.polygons.push_back({{last.x + nx, last.y + ny},
                                     {next.x + nx, next.y + ny},
                                     {next.x, next.y},
                                     {next.x + nx * 0.3 + dx / l, next.y + ny * 0.3 + dy / l},
                                     {next.x - nx, next.y - ny},
                                     {last.x - nx, last.y - ny}});
            last = next;
        }
        cases.push_back(line);
    }
    {
        Case shapes{"stars and triangles", {}};
        for (int i = 0; i < 40; ++i) {
            const Point c{uniform(-10, kSide + 10), uniform(-10, kSide + 10)};
            const double r = uniform(0.3, 30);
            std::vector<Point> star;
            const int corners = i % 2 ? 3 : 5;
            for (int k = 0; k < corners; ++k) {
                const double a = (i % 2 ? 2.1 : 4 * 3.14159265358979 / 5) * k + uniform(0, 0.2);
                star.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
            }
            shapes.polygons.push_back(star);
        }
        cases.push_back(shapes);
    }
    {
        Case boxes{"boxes past the clip", {}};
        for (int i = 0; i < 20; ++i) {
            const double x = uniform(-20, kSide), y = uniform(-20, kSide);
            const double w = uniform(0.2, 60), h = uniform(0.2, 60);
            boxes.polygons.push_back({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
        }
        cases.push_back(boxes);
    }
    for (const Case& c : cases)
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(c.name + " " + std::to_string(round));
            std::vector<uint32_t> background(kSide * kSide);
            for (uint32_t& p : background) p = round % 2 ? premultiplied(byte()) : 0xff101828u;
            std::vector<uint32_t> want = background, got = background;
            const int clip = round < 3 ? 0 : 7;
            PixelTarget wantTarget{want.data(), kSide, clip, clip, kSide - clip, kSide - 2 * clip};
            PixelTarget gotTarget = wantTarget;
            gotTarget.pixels = got.data();
            coverage_reference::SlowFiller reference;
            CoverageFiller filler;
            // Two colours taking turns, as two chart lines drawn one after
            // the other do; opaque in the first rounds.
            const uint32_t colors[2] = {premultiplied(round < 2 ? 255 : 40 + byte() / 2),
                                        premultiplied(round < 4 ? 255 : byte())};
            for (size_t i = 0; i < c.polygons.size(); ++i) {
                const auto& polygon = c.polygons[i];
                const uint32_t color = colors[(i / 7) % 2];
                reference.Fill(wantTarget, polygon.data(), polygon.size(), color);
                filler.Fill(gotTarget, polygon.data(), polygon.size(), color);
            }
            int differ = 0, changed = 0;
            for (size_t i = 0; i < want.size(); ++i) {
                differ += want[i] != got[i];
                changed += want[i] != background[i];
            }
            EXPECT_GT(changed, 100);
            ASSERT_EQ(differ, 0);
        }
}

}  // namespace
