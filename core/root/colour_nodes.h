// The colour nodes of a colorset.xml file: the first "//colors/Nodes"
// element whose "style" is the scheme name, read as its "./Node" children
// (name, R, G, B and the integer "value" of the style switches).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "colour.h"

namespace core {

struct ColourNode {
    std::string name;
    Colour colour;      // R, G, B out of 255, opaque
    int32_t value = 0;  // the "value" attribute, for the style switches
};

// The nodes of the scheme in document order; nothing when the file is
// missing, does not parse or has no Nodes element of that style.
std::optional<std::vector<ColourNode>> ReadColourNodes(const std::string& path,
                                                       std::string_view style);

}  // namespace core
