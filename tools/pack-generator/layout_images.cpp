// Pictures the layout's pages name, drawn here as simple vector icons: the
// layout grid's buttons (skin group "ZavController_Resource"), the edit
// button of the self-selected list's bar (skin group "NavBar") and the
// K-line's full-screen zoom buttons of the bundle ("jia" and "jian" over a
// light chart, "jia_b" and "jian_b" over a dark one).
#include <cmath>
#include <string>
#include <vector>

#include "pack_writer.h"
#include "png_canvas.h"
#include "skin_inks.h"

namespace pack {
namespace {

std::vector<Point> Ring(double cx, double cy, double r) {
    std::vector<Point> ring;
    for (int i = 0; i <= 48; ++i) {
        const double t = 2 * kPi * i / 48;
        ring.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return ring;
}

// A layout grid button's icon on the 80-pixel grid of a 40-point icon: a
// rounded tile in the accent with a white mark of its own.
Canvas LayoutGridIcon(const std::string& name, Colour accent) {
    Canvas c(80, 80);
    const Colour white{255, 255, 255};
    c.FillRoundedRect(4, 4, 72, 72, 16, accent);
    if (name == "grid_hs") {  // a rising line over bars
        c.FillRect(18, 50, 8, 14, white);
        c.FillRect(36, 42, 8, 22, white);
        c.FillRect(54, 34, 8, 30, white);
        c.Polyline({{16, 38}, {30, 28}, {42, 32}, {62, 16}}, 4, white);
    } else if (name == "grid_hgt") {  // two arrows crossing the border
        c.Polyline({{16, 30}, {60, 30}}, 5, white);
        c.FillPolygon({{60, 20}, {70, 30}, {60, 40}}, white);
        c.Polyline({{64, 52}, {20, 52}}, 5, white);
        c.FillPolygon({{20, 42}, {10, 52}, {20, 62}}, white);
    } else if (name == "grid_xg") {  // a calendar leaf
        c.FillRoundedRect(18, 20, 44, 42, 5, white);
        c.FillRect(18, 20, 44, 10, {255, 255, 255, 160});
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 3; ++k) c.FillRect(24 + k * 13, 36 + r * 12, 7, 7, accent);
    } else if (name == "grid_gg") {  // a globe
        c.Polyline(Ring(40, 40, 22), 4, white);
        c.Polyline({{18, 40}, {62, 40}}, 3, white);
        c.Polyline({{40, 18}, {40, 62}}, 3, white);
    } else {  // an arrow up (gainers) or down (losers)
        const bool up = name == "grid_zf";
        const double tip = up ? 14 : 66, shaft = up ? 40 : 16;
        c.FillPolygon({{20, 40}, {40, tip}, {60, 40}}, white);
        c.FillRect(33, shaft, 14, 24, white);
    }
    return c;
}

// The navigation bar's edit button: a pencil on the 80-pixel grid.
Canvas EditIcon(Colour ink) {
    Canvas c(80, 80);
    c.FillPolygon({{52, 14}, {66, 28}, {30, 64}, {16, 50}}, ink);
    c.FillPolygon({{16, 50}, {30, 64}, {12, 68}}, ink);
    return c;
}

// A zoom button of the full-screen K-line, 25 points at twice the size: a
// ring with a plus or a minus.
Canvas ZoomButton(bool plus, Colour ink) {
    Canvas c(50, 50);
    c.Polyline(Ring(25, 25, 21), 3, ink);
    c.FillRect(14, 23, 22, 4, ink);
    if (plus) c.FillRect(23, 14, 4, 22, ink);
    return c;
}

}  // namespace

void WriteLayoutImages(const Output& out) {
    for (const SkinInk& s : kSkins) {
        const std::string skin = out.home + "/skin/" + s.skin + "/";
        for (const char* icon : {"grid_hs", "grid_hgt", "grid_xg", "grid_gg", "grid_zf", "grid_df"})
            WritePng(skin + "ZavController_Resource/" + icon + ".png",
                     LayoutGridIcon(icon, s.accent));
        WritePng(skin + "NavBar/edit.png", EditIcon(s.ink));
        WritePng(skin + "NavBar/edit_p.png", EditIcon(s.accent));
    }
    const std::string bundle = out.bundle + "/";
    WritePng(bundle + "jia@2x.png", ZoomButton(true, {90, 90, 90}));
    WritePng(bundle + "jian@2x.png", ZoomButton(false, {90, 90, 90}));
    WritePng(bundle + "jia_b@2x.png", ZoomButton(true, {200, 200, 200}));
    WritePng(bundle + "jian_b@2x.png", ZoomButton(false, {200, 200, 200}));
}

}  // namespace pack
