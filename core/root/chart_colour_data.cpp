#include "chart_colour_data.h"

#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "colour_nodes.h"
#include "config_xml.h"
#include "pack_paths.h"

namespace core {

namespace {

// Skin keys of the charts' groups and the record fields they set.
struct SkinKey {
    const char* key;
    std::initializer_list<const char*> fields;
};
const SkinKey kSkinKeys[] = {
    {"GGK_BackColor", {"HQ_BACKCOLOR"}},
    {"GGKLandscapeMode_BackColor", {"HQ_BACKCOLOR_FULLFXT"}},
    {"GGK_AxisColor", {"HQ_AXISCOLOR"}},
    {"GGK_KDotColor", {"HQ_FXTHERICOLOR"}},
    {"GGK_TimeColor", {"HQ_TIMECOLOR", "HQ_TIMECOLOR2"}},
    {"GGK_LabelNameColor", {"HQ_GRAPHCOLOR"}},
    {"GGK_Up", {"HQ_KPCOLOR"}},
    {"GGK_Down", {"HQ_KNCOLOR", "HQ_KNCOLOR2", "HQ_KNCOLOR3"}},
    {"GGK_Level", {"HQ_LEVELCOLOR", "HQ_LEVELCOLOR2"}},
};

}  // namespace

void EZavGetData::ReinitWithBackColor(int32_t r, int32_t g, int32_t b) {
    bool dark = r <= 99 && g <= 99 && b <= 99;
    m_nstyle = dark ? 1 : 0;
    LoadColorCfg(dark ? "black" : "white");
}

void EZavGetData::LoadColorCfg(std::string_view scheme) {
    m_scheme = std::string(scheme);
    if (auto nodes = ReadColourNodes(CachesPath("home/config/colorset.xml"), scheme)) {
        for (const ColourNode& node : *nodes) m_colours[node.name] = node.colour;
    }
    ConfigXmlDocument skin;
    if (!skin.LoadFile(CachesPath("home/skin/" + std::string(scheme) + "/color_set.xml"))) return;
    for (const char* group : {"GGK", "GGKLandscapeMode"}) {
        for (const XmlElement& node : skin.Select(std::string("/Nodes/") + group + "/Node")) {
            std::string r = node.GetAttributeStringValue("R");
            std::string g = node.GetAttributeStringValue("G");
            std::string b = node.GetAttributeStringValue("B");
            if (r.empty() && g.empty() && b.empty()) continue;
            std::string opacity = node.GetAttributeStringValue("Opacity");
            double alpha = opacity.empty() ? 1.0 : std::strtod(opacity.c_str(), nullptr);
            Colour colour =
                Colour::FromChannels(LeadingInt32(r), LeadingInt32(g), LeadingInt32(b), alpha);
            std::string key = std::string(group) + "_" + node.GetAttributeStringValue("name");
            for (const SkinKey& entry : kSkinKeys) {
                if (key != entry.key) continue;
                for (const char* field : entry.fields) m_colours[field] = colour;
            }
        }
    }
}

void EZavGetData::reverse_RedGreen() {
    const Colour* pRise = ColourNamed("HQ_KPCOLOR");
    const Colour* pFall = ColourNamed("HQ_KNCOLOR");
    std::optional<Colour> rise = pRise ? std::optional<Colour>(*pRise) : std::nullopt;
    std::optional<Colour> fall = pFall ? std::optional<Colour>(*pFall) : std::nullopt;
    auto put = [this](const char* field, const std::optional<Colour>& colour) {
        if (colour) {
            m_colours[field] = *colour;
        } else {
            m_colours.erase(field);
        }
    };
    put("HQ_KPCOLOR", fall);
    for (const char* field : {"HQ_KNCOLOR", "HQ_KNCOLOR2", "HQ_KNCOLOR3"}) put(field, rise);
}

const Colour* EZavGetData::ColourNamed(std::string_view name) const {
    auto it = m_colours.find(name);
    return it == m_colours.end() ? nullptr : &it->second;
}

}  // namespace core
