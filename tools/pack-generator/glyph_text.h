// Text on the pack's pictures: a line of text rasterised with FreeType from
// the system's CJK font (the Debian package fonts-noto-cjk).
#pragma once

#include <string>

#include "png_canvas.h"

namespace pack {

// Draws one line of UTF-8 text centred on (cx, cy), its em square `size`
// pixels high. Returns false, drawing nothing, when no CJK font is found.
bool DrawCentredText(Canvas& canvas, const std::string& text, double cx, double cy, double size,
                     Colour colour);

}  // namespace pack
