// The trade account managers' pictures (skin group "ZavController_Resource"),
// drawn as simple vector icons: the active account's check mark, the add
// row's plus, and the bind icons of a bound and of a local account.
#include <string>

#include "pack_writer.h"
#include "png_canvas.h"

namespace pack {
namespace {

// 14 points at 2x: a tick in the accent colour.
Canvas CurrentCheck(Colour accent) {
    Canvas c(28, 28);
    c.Polyline({{4, 15}, {11, 22}, {24, 6}}, 4, accent);
    return c;
}

// 20 points at 2x: a plus in a ring.
Canvas AddNew(Colour blue) {
    Canvas c(40, 40);
    c.FillCircle(20, 20, 18, blue);
    c.FillCircle(20, 20, 15, {255, 255, 255, 255});
    c.Line({20, 11}, {20, 29}, 3.5, blue);
    c.Line({11, 20}, {29, 20}, 3.5, blue);
    return c;
}

// 25 points at 2x: two chain links, closed (bound) or apart (not bound).
Canvas Link(bool bound, Colour ink) {
    Canvas c(50, 50);
    c.Polyline({{22, 17}, {12, 17}, {6, 25}, {12, 33}, {22, 33}}, 4, ink);
    c.Polyline({{28, 17}, {38, 17}, {44, 25}, {38, 33}, {28, 33}}, 4, ink);
    if (bound)
        c.Line({16, 25}, {34, 25}, 4, ink);
    else
        c.Line({22, 10}, {28, 40}, 3, ink);
    return c;
}

struct ManagerSkin {
    const char* skin;
    Colour accent;
    Colour ink;
};

const ManagerSkin kManagerSkins[] = {{"white", {75, 145, 214, 255}, {150, 150, 150, 255}},
                                     {"black", {75, 145, 214, 255}, {150, 156, 164, 255}},
                                     {"red", {220, 70, 60, 255}, {150, 150, 150, 255}}};

}  // namespace

void WriteAccountManagerImages(const Output& out) {
    for (const ManagerSkin& s : kManagerSkins) {
        const std::string dir = out.home + "/skin/" + s.skin + "/ZavController_Resource/";
        WritePng(dir + "currentCheck.png", CurrentCheck(s.accent));
        WritePng(dir + "add_new.png", AddNew({0, 122, 255, 255}));
        WritePng(dir + "bind.png", Link(true, s.accent));
        WritePng(dir + "unbind.png", Link(false, s.ink));
    }
}

}  // namespace pack
