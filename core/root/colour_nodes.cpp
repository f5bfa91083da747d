#include "colour_nodes.h"

#include "config_xml.h"

namespace core {

std::optional<std::vector<ColourNode>> ReadColourNodes(const std::string& path,
                                                       std::string_view style) {
    ConfigXmlDocument doc;
    if (!doc.LoadFile(path)) return std::nullopt;
    for (const XmlElement& nodes : doc.Select("//colors/Nodes")) {
        if (nodes.GetAttributeStringValue("style") != style) continue;
        std::vector<ColourNode> result;
        for (const XmlElement& node : nodes.Select("./Node")) {
            ColourNode entry;
            entry.name = node.GetAttributeStringValue("name");
            entry.colour =
                Colour::FromChannels(node.GetAttrbuteIntValue("R"), node.GetAttrbuteIntValue("G"),
                                     node.GetAttrbuteIntValue("B"), 1.0);
            entry.value = node.GetAttrbuteIntValue("value");
            result.push_back(std::move(entry));
        }
        return result;
    }
    return std::nullopt;
}

}  // namespace core
