// Anti-aliased polygon filling straight into pixels: each pixel takes the
// colour by the share of its area the polygon covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/coverage_fill.h"

namespace {

using namespace ui;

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

}  // namespace
