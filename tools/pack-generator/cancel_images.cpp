// The cancel-order page's two floating buttons, 50 points square, drawn at
// 1x, 2x and 3x into the application's bundle: "cdcheck" (cancel the
// checked orders: a ticked box over "撤选中") and "cdall" (cancel every open
// order: a stack of rows struck through over "全撤"), white on a round
// blue badge that reads on both skins.
#include <string>

#include "glyph_text.h"
#include "pack_writer.h"
#include "png_canvas.h"

namespace pack {
namespace {

const Colour kBadge{42, 110, 210};
const Colour kCancelInk{255, 255, 255};

Canvas Badge(int scale) {
    const double s = scale;
    Canvas c(50 * scale, 50 * scale);
    c.FillCircle(25 * s, 25 * s, 24 * s, kBadge);
    return c;
}

Canvas CheckedButton(int scale) {
    const double s = scale;
    Canvas c = Badge(scale);
    c.Polyline(
        {{17 * s, 9 * s}, {33 * s, 9 * s}, {33 * s, 25 * s}, {17 * s, 25 * s}, {17 * s, 9 * s}},
        2 * s, kCancelInk);
    c.Polyline({{20.5 * s, 17 * s}, {24 * s, 21 * s}, {30 * s, 12.5 * s}}, 2.4 * s, kCancelInk);
    DrawCentredText(c, "撤选中", 25 * s, 35 * s, 10 * s, kCancelInk);
    return c;
}

Canvas AllButton(int scale) {
    const double s = scale;
    Canvas c = Badge(scale);
    for (const double y : {11.0, 17.0, 23.0})
        c.Line({16 * s, y * s}, {34 * s, y * s}, 2 * s, kCancelInk);
    c.Line({15 * s, 27 * s}, {35 * s, 7 * s}, 2.4 * s, kCancelInk);
    DrawCentredText(c, "全撤", 25 * s, 35 * s, 10 * s, kCancelInk);
    return c;
}

}  // namespace

void WriteCancelImages(const Output& out) {
    for (const int scale : {1, 2, 3}) {
        const std::string suffix = scale == 1 ? ".png" : "@" + std::to_string(scale) + "x.png";
        WriteOut(out.bundle + "/cdcheck" + suffix, CheckedButton(scale).Png());
        WriteOut(out.bundle + "/cdall" + suffix, AllButton(scale).Png());
    }
}

}  // namespace pack
