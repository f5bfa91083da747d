// The news web view's load-failed picture ("load_failed" of the skin group
// ZavController_Resource): a page outline with a torn corner and a cross,
// drawn at twice its 90-point size in each skin's grey.
#include <string>

#include "pack_writer.h"
#include "png_canvas.h"

namespace pack {
namespace {

struct NewsSkin {
    const char* skin;
    Colour ink;
};

const NewsSkin kNewsSkins[] = {
    {"white", {170, 170, 170}}, {"black", {110, 110, 110}}, {"red", {200, 200, 200}}};

Canvas LoadFailed(Colour ink) {
    Canvas c(180, 180);
    c.Polyline({{50, 30}, {110, 30}, {135, 55}, {135, 150}, {50, 150}, {50, 30}}, 6, ink);
    c.Polyline({{110, 30}, {110, 55}, {135, 55}}, 6, ink);
    c.Line({70, 80}, {115, 125}, 7, ink);
    c.Line({115, 80}, {70, 125}, 7, ink);
    return c;
}

}  // namespace

void WriteNewsImages(const Output& out) {
    for (const NewsSkin& s : kNewsSkins)
        WriteOut(out.home + "/skin/" + s.skin + "/ZavController_Resource/load_failed.png",
                 LoadFailed(s.ink).Png());
}

}  // namespace pack
