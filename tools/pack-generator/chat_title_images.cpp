// The chat screen's title button triangles, into the chat resource bundle:
// a small grey triangle (seen on the light and the dark bars) pointing down
// (the title menu closed) or up (open), and a transparent one of the same
// size (a title without a menu).
#include "pack_writer.h"
#include "png_canvas.h"

namespace pack {

namespace {

enum class Way { kDown, kUp, kNone };

void WriteTriangle(const std::string& path, Way way) {
    for (const int scale : {1, 2}) {
        const double s = scale;
        Canvas c(12 * scale, 12 * scale);
        const Colour grey{150, 150, 150};
        if (way == Way::kDown)
            c.FillPolygon({{2 * s, 4 * s}, {10 * s, 4 * s}, {6 * s, 9 * s}}, grey);
        else if (way == Way::kUp)
            c.FillPolygon({{2 * s, 8 * s}, {10 * s, 8 * s}, {6 * s, 3 * s}}, grey);
        WriteOut(path + (scale == 1 ? ".png" : "@2x.png"), c.Png());
    }
}

}  // namespace

void WriteChatTitleImages(const Output& out) {
    const std::string folder = out.bundle + "/zavKwCore.bundle/Contents/Resources/";
    WriteTriangle(folder + "Kw_triangle_down", Way::kDown);
    WriteTriangle(folder + "Kw_triangle_up", Way::kUp);
    WriteTriangle(folder + "Kw_triangle_transparent", Way::kNone);
}

}  // namespace pack
