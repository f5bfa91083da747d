// The server tool's pictures, into the bundle at twice the point size: the
// head rows' button backgrounds ("bkok", a blue tile, and "bkcancel", a grey
// one), the file rows' check boxes ("zz_check", "zz_uncheck") and the code
// scanner's frame: its scan line, white border and green corners.
#include <string>

#include "pack_writer.h"
#include "png_canvas.h"

namespace pack {
namespace {

Canvas ButtonTile(Colour fill, Colour edge) {
    Canvas c(140, 60);
    c.FillRoundedRect(0, 0, 140, 60, 10, edge);
    c.FillRoundedRect(2, 2, 136, 56, 8, fill);
    return c;
}

Canvas CheckBox(bool checked) {
    const Colour kEdge{120, 120, 120};
    Canvas c(40, 40);
    c.FillRoundedRect(2, 2, 36, 36, 6, kEdge);
    c.FillRoundedRect(5, 5, 30, 30, 4, checked ? Colour{30, 110, 200} : Colour{255, 255, 255});
    if (checked) c.Polyline({{10, 20}, {17, 28}, {30, 12}}, 4, {255, 255, 255});
    return c;
}

Canvas Frame(int size, Colour ink, bool cornersOnly) {
    Canvas c(size, size);
    const double w = cornersOnly ? 8 : 2, arm = cornersOnly ? 40 : size;
    for (const double x : {0.0, size - arm})
        for (const double y : {0.0, size - w}) c.FillRect(x, y, arm, w, ink);
    for (const double x : {0.0, size - w})
        for (const double y : {0.0, size - arm}) c.FillRect(x, y, w, arm, ink);
    return c;
}

}  // namespace

void WriteServerToolImages(const Output& out) {
    const std::string bundle = out.bundle + "/";
    WriteOut(bundle + "bkok@2x.png", ButtonTile({60, 140, 230}, {30, 100, 190}).Png());
    WriteOut(bundle + "bkcancel@2x.png", ButtonTile({225, 225, 225}, {170, 170, 170}).Png());
    WriteOut(bundle + "zz_check@2x.png", CheckBox(true).Png());
    WriteOut(bundle + "zz_uncheck@2x.png", CheckBox(false).Png());
    Canvas line(440, 4);
    line.FillRect(0, 0, 440, 4, {60, 220, 90});
    WriteOut(bundle + "line@2x.png", line.Png());
    WriteOut(bundle + "white_rectangle@2x.png", Frame(560, {255, 255, 255}, false).Png());
    WriteOut(bundle + "green_four_corner@2x.png", Frame(560, {60, 220, 90}, true).Png());
}

}  // namespace pack
