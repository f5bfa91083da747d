// The one-key registration's picture (skin group "ZavController_Resource",
// "qiuck_register_background"): a phone sending a text message to a
// service, in white lines on a clear ground, so that the screen's banner
// colour shows through.
#include <string>

#include "pack_writer.h"
#include "png_canvas.h"

namespace pack {
namespace {

Canvas SendingPhone() {
    Canvas c(560, 400);
    const Colour white{255, 255, 255, 255};
    const Colour soft{255, 255, 255, 150};
    // The phone: a rounded body, its screen and button.
    c.FillRoundedRect(90, 60, 150, 280, 22, white);
    c.FillRoundedRect(102, 92, 126, 200, 6, {74, 145, 214, 255});
    c.FillCircle(165, 316, 10, {74, 145, 214, 255});
    // A message on its screen.
    c.FillRoundedRect(116, 120, 96, 40, 10, white);
    c.FillPolygon({{126, 158}, {140, 158}, {124, 172}}, white);
    // The message on its way: dashes and an arrow head.
    for (int x = 260; x < 370; x += 28) c.Line({double(x), 200}, {double(x + 14), 200}, 6, soft);
    c.Polyline({{370, 184}, {390, 200}, {370, 216}}, 6, white);
    // The service: a round badge with an envelope.
    c.FillCircle(460, 200, 62, white);
    c.FillRoundedRect(426, 176, 68, 48, 4, {74, 145, 214, 255});
    c.Polyline({{428, 180}, {460, 206}, {492, 180}}, 5, white);
    return c;
}

}  // namespace

void WriteOneKeyImages(const Output& out) {
    for (const char* skin : {"white", "black", "red"})
        WriteOut(
            out.home + "/skin/" + skin + "/ZavController_Resource/qiuck_register_background.png",
            SendingPhone().Png());
}

}  // namespace pack
