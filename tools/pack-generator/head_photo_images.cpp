// The system head photos (home/user/headphotos/<n>.png) that the personal
// data screen offers: simple faces on discs of eight colours, drawn as
// vector shapes.
#include <string>

#include "pack_writer.h"
#include "png_canvas.h"

namespace pack {

void WriteSystemHeadPhotos(const Output& out) {
    const Colour kDiscs[] = {{231, 96, 84, 255},   {244, 162, 60, 255}, {240, 204, 72, 255},
                             {104, 186, 102, 255}, {72, 170, 196, 255}, {75, 145, 214, 255},
                             {138, 108, 200, 255}, {196, 104, 162, 255}};
    const Colour white{255, 255, 255, 255}, ink{60, 60, 70, 255};
    int n = 1;
    for (const Colour& disc : kDiscs) {
        Canvas c(144, 144);
        c.FillCircle(72, 72, 72, disc);
        c.FillCircle(72, 66, 40, white);
        c.FillCircle(58, 58, 5, ink);
        c.FillCircle(86, 58, 5, ink);
        c.Polyline({{56, 80}, {64, 88}, {72, 90}, {80, 88}, {88, 80}}, 4, ink);
        c.FillCircle(72, 150, 44, white);
        WriteOut(out.home + "/user/headphotos/" + std::to_string(n++) + ".png", c.Png());
    }
}

}  // namespace pack
