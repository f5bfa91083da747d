// The application icon the version page shows: "icon-120.png", 120 pixels
// square (an 80-point view at 1.5 pixels a point), a rounded blue tile with a
// white rising line over three bars.
#include <string>

#include "pack_writer.h"
#include "png_canvas.h"

namespace pack {
namespace {

const Colour kTile{42, 110, 210};
const Colour kSettingsInk{255, 255, 255};

Canvas SettingsAppIcon() {
    Canvas c(120, 120);
    // A tile with rounded corners: a cross of rectangles and four circles.
    const double r = 24;
    c.FillRect(r, 0, 120 - 2 * r, 120, kTile);
    c.FillRect(0, r, 120, 120 - 2 * r, kTile);
    for (const double x : {r, 120 - r})
        for (const double y : {r, 120 - r}) c.FillCircle(x, y, r, kTile);
    for (int i = 0; i < 3; ++i)
        c.FillRect(30 + i * 22, 88 - i * 14, 14, 14 + i * 14 + 4, kSettingsInk);
    c.Polyline({{24, 70}, {46, 52}, {64, 60}, {96, 28}}, 6, kSettingsInk);
    return c;
}

}  // namespace

void WriteSettingsImages(const Output& out) {
    WriteOut(out.bundle + "/icon-120.png", SettingsAppIcon().Png());
}

}  // namespace pack
