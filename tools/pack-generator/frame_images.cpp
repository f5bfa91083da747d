// The main frame's pictures, drawn here as simple vector shapes: the tab
// bar's backgrounds at @2x and @3x and its fallback noise pattern, the
// first-run guide's pictures (named by their pixel size and number) and its
// close button, the notice panel's check marks and its close button in each
// skin.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "pack_writer.h"
#include "png_canvas.h"

namespace pack {
namespace {

// The tab bar's background: a flat fill with a hairline on top.
Canvas TabBack(Colour fill, Colour line, int scale) {
    Canvas c(320 * scale, 50 * scale);
    c.FillGradient(fill, fill);
    c.FillRect(0, 0, 320 * scale, scale, line);
    return c;
}

// A grey tile with a fixed scatter of lighter and darker specks.
Canvas NoisePattern(int scale) {
    const int side = 32 * scale;
    Canvas c(side, side);
    c.FillGradient({60, 60, 60}, {60, 60, 60});
    uint32_t seed = 12345;
    for (int i = 0; i < side * side / 6; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = int((seed >> 8) % uint32_t(side));
        seed = seed * 1103515245u + 12345u;
        const int y = int((seed >> 8) % uint32_t(side));
        const uint8_t v = (seed >> 20) % 2 ? 80 : 44;
        c.FillRect(x, y, 1, 1, {v, v, v});
    }
    return c;
}

// A guide picture: a calm gradient per page with a shape of its own (a
// rising chart, a star of the watch list, a pair of trade arrows).
Canvas GuidePicture(int width, int height, int page) {
    static const Colour tops[] = {{22, 60, 120}, {20, 96, 90}, {110, 40, 60}};
    static const Colour feet[] = {{8, 22, 52}, {6, 40, 38}, {48, 14, 26}};
    const int k = (page - 1) % 3;
    Canvas c(width, height);
    c.FillGradient(tops[k], feet[k]);
    const double cx = width / 2.0, cy = height * 0.38, r = width * 0.26;
    c.FillCircle(cx, cy, r, {255, 255, 255, 36});
    const Colour ink{255, 255, 255, 230};
    if (k == 0) {
        c.Polyline({{cx - r * 0.7, cy + r * 0.4},
                    {cx - r * 0.25, cy},
                    {cx + r * 0.1, cy + r * 0.2},
                    {cx + r * 0.7, cy - r * 0.45}},
                   r * 0.08, {240, 90, 70});
    } else if (k == 1) {
        std::vector<Point> star;
        for (int i = 0; i < 10; ++i) {
            const double rr = i % 2 == 0 ? r * 0.7 : r * 0.3;
            const double t = -kPi / 2 + i * kPi / 5;
            star.push_back({cx + rr * std::cos(t), cy + rr * std::sin(t)});
        }
        c.FillPolygon(star, {250, 200, 80});
    } else {
        const double a = r * 0.18;
        c.FillPolygon({{cx - a * 2, cy - a * 3},
                       {cx - a * 0.5, cy - a},
                       {cx - a * 1.5, cy - a},
                       {cx - a * 1.5, cy + a * 3},
                       {cx - a * 2.5, cy + a * 3},
                       {cx - a * 2.5, cy - a},
                       {cx - a * 3.5, cy - a}},
                      ink);
        c.FillPolygon({{cx + a * 2, cy + a * 3},
                       {cx + a * 0.5, cy + a},
                       {cx + a * 1.5, cy + a},
                       {cx + a * 1.5, cy - a * 3},
                       {cx + a * 2.5, cy - a * 3},
                       {cx + a * 2.5, cy + a},
                       {cx + a * 3.5, cy + a}},
                      ink);
    }
    // Bars of text to come: three light lines under the shape.
    for (int i = 0; i < 3; ++i) {
        const double w = width * (i == 0 ? 0.6 : 0.45);
        c.FillRoundedRect(cx - w / 2, height * 0.66 + i * height * 0.045, w, height * 0.018,
                          height * 0.009, {255, 255, 255, uint8_t(i == 0 ? 220 : 140)});
    }
    return c;
}

// The guide's close button: a pill of 150 by 44 points with an arrow.
Canvas GuideButton(Colour fill, Colour ink, int scale) {
    const double s = scale;
    Canvas c(150 * scale, 44 * scale);
    c.FillRoundedRect(0, 0, 150 * s, 44 * s, 22 * s, fill);
    c.Polyline({{62 * s, 22 * s}, {88 * s, 22 * s}}, 3 * s, ink);
    c.Polyline({{79 * s, 13 * s}, {88 * s, 22 * s}, {79 * s, 31 * s}}, 3 * s, ink);
    return c;
}

// The check row's marks, 20 points: an empty ring, and a filled disc
// with a tick.
Canvas CheckMark(bool checked, int scale) {
    const double s = scale;
    Canvas c(20 * scale, 20 * scale);
    const Colour blue{10, 122, 255};
    if (checked) {
        c.FillCircle(10 * s, 10 * s, 9 * s, blue);
        c.Polyline({{5.5 * s, 10 * s}, {8.5 * s, 13.5 * s}, {14.5 * s, 6.5 * s}}, 2 * s,
                   {255, 255, 255});
    } else {
        c.FillCircle(10 * s, 10 * s, 9 * s, {170, 170, 170});
        c.FillCircle(10 * s, 10 * s, 7.8 * s, {255, 255, 255});
    }
    return c;
}

// The panel's close button: a cross in a light ring (drawn at 2x).
Canvas CloseCross(Colour ink) {
    Canvas c(50, 50);
    c.Line({15, 15}, {35, 35}, 3.5, ink);
    c.Line({35, 15}, {15, 35}, 3.5, ink);
    return c;
}

// A square outline of a tab icon's size (drawn at 2x).
Canvas SelfIcon() {
    Canvas c(60, 60);
    c.Polyline({{10, 10}, {50, 10}, {50, 50}, {10, 50}, {10, 10}}, 4, {128, 128, 128});
    return c;
}

}  // namespace

void WriteFrameImages(const Output& out) {
    const std::string bundle = out.bundle + "/";
    for (int scale : {2, 3}) {
        const std::string suffix = "@" + std::to_string(scale) + "x.png";
        // 0 for the black skin, 1 for the white, as the bundle's 1x files.
        WritePng(bundle + "tab_back_0" + suffix, TabBack({28, 30, 36}, {48, 50, 56}, scale));
        WritePng(bundle + "tab_back_1" + suffix, TabBack({250, 250, 250}, {224, 224, 224}, scale));
        WritePng(bundle + "AKTabBarController.bundle/noise-pattern" + suffix, NoisePattern(scale));
        WritePng(bundle + "guideviewbtn" + suffix,
                 GuideButton({255, 255, 255, 235}, {22, 60, 120}, scale));
        WritePng(bundle + "guideviewbtn_p" + suffix,
                 GuideButton({200, 210, 225, 235}, {22, 60, 120}, scale));
        WritePng(bundle + "check" + suffix, CheckMark(true, scale));
        WritePng(bundle + "uncheck" + suffix, CheckMark(false, scale));
    }
    // The close mark of the full-screen intraday chart, 25 points.
    WritePng(bundle + "sclose@2x.png", CloseCross({150, 150, 150}));
    // The guide's pictures for the phone screens (points times 2, times 3
    // on the 736-point phone), three pages each.
    const struct {
        int width, height;
    } screens[] = {{640, 960}, {640, 1136}, {750, 1334}, {1242, 2208}};
    for (const auto& s : screens)
        for (int page = 1; page <= 3; ++page)
            WritePng(bundle + std::to_string(s.width) + "_" + std::to_string(s.height) + "_" +
                         std::to_string(page) + ".png",
                     GuidePicture(s.width, s.height, page));
    for (const char* skin : {"white", "black", "red"}) {
        WritePng(out.home + "/skin/" + skin + "/ZavJyCoreV2_Resource/login_close.png",
                 CloseCross({150, 150, 150}));
        // The icon of a tab whose item has no picture: its size gives the
        // box of the short text drawn in its place.
        WritePng(out.home + "/skin/" + skin + "/TabBar/tab_self.png", SelfIcon());
    }
}

}  // namespace pack
