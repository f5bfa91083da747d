// The bar icons' inks of each skin the pack draws: the icons' own colour on
// the bars and the colour of their selected state.
#pragma once

#include "png_canvas.h"

namespace pack {

struct SkinInk {
    const char* skin;
    Colour ink;     // icons on the bars
    Colour accent;  // selected state
};

inline constexpr SkinInk kSkins[] = {{"white", {60, 60, 60}, {30, 110, 200}},
                                     {"black", {224, 224, 224}, {60, 140, 230}},
                                     {"red", {255, 255, 255}, {255, 220, 120}}};

}  // namespace pack
