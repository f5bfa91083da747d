// The message lists' images in each skin's "ZavController_Resource" group:
// the check marks of edit mode ("check" a filled blue circle with a white
// tick, "uncheck" an empty ring) and "nomessage", the envelope an empty list
// shows (80 by 100 points, drawn at 2x).
#include <string>

#include "pack_writer.h"
#include "png_canvas.h"

namespace pack {
namespace {

const Colour kBlue{75, 145, 214};

Canvas Check(bool marked, const Colour& ring, const Colour& inside) {
    Canvas c(40, 40);
    c.FillCircle(20, 20, 18, ring);
    if (marked) {
        c.Polyline({{10, 20}, {17, 28}, {30, 12}}, 4, kWhite);
    } else {
        c.FillCircle(20, 20, 15, inside);
    }
    return c;
}

Canvas Envelope(const Colour& ink) {
    Canvas c(160, 200);
    c.FillRect(10, 50, 140, 100, ink);
    c.Polyline({{14, 54}, {80, 108}, {146, 54}}, 6, kWhite);
    return c;
}

}  // namespace

void WriteMessageImages(const Output& out) {
    struct Skin {
        const char* name;
        Colour ring;
        Colour back;
    };
    const Skin skins[] = {{"white", {160, 160, 165}, {255, 255, 255}},
                          {"black", {110, 115, 125}, {28, 30, 36}},
                          {"red", {160, 160, 165}, {255, 255, 255}}};
    for (const Skin& s : skins) {
        const std::string group = out.home + "/skin/" + s.name + "/ZavController_Resource/";
        WriteOut(group + "check.png", Check(true, kBlue, s.back).Png());
        WriteOut(group + "uncheck.png", Check(false, s.ring, s.back).Png());
        WriteOut(group + "nomessage.png", Envelope(kBlue).Png());
    }
}

}  // namespace pack
