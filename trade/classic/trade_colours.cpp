#include "trade_colours.h"

#include <map>

#include "config_xml.h"
#include "pack_paths.h"
#include "zav_util.h"

namespace trade {
namespace {

// The colour fields by the node name that sets them. Most nodes carry the
// field's own name; the exceptions are the indicator lines, the name label
// and the self-selected top bar, and the platform-dependent segment tint,
// which is handled by the loader.
using ColourMember = ColorRef tagEMBCLRCFG::*;

const std::map<std::string, ColourMember, std::less<>>& ColourFieldNames() {
    static const std::map<std::string, ColourMember, std::less<>> names = [] {
        std::map<std::string, ColourMember, std::less<>> m;
#define TRADE_COLOUR_NAME(name) m[#name] = &tagEMBCLRCFG::name;
        TRADE_COLOUR_FIELDS(TRADE_COLOUR_NAME)
#undef TRADE_COLOUR_NAME
        // Fields read from a node of another name, or from none.
        m.erase("HQ_FQHIGHTXTCOLOR");
        m.erase("Zx_SegTintColor");
        m.erase("WT_NAMELABELCOLOR");
        m["WT_NAMECOLOR"] = &tagEMBCLRCFG::WT_NAMELABELCOLOR;
        m.erase("TopBarColor_zxg");
        m.erase("TopBarTxtColor_zxg");
        m.erase("TopBarArrowColor_zxg");
        m["TopBarColor_ZXG"] = &tagEMBCLRCFG::TopBarColor_zxg;
        m["TopBarTxtColor_ZXG"] = &tagEMBCLRCFG::TopBarTxtColor_zxg;
        m["TopBarArrowColor_ZXG"] = &tagEMBCLRCFG::TopBarArrowColor_zxg;
        return m;
    }();
    return names;
}

using StyleMember = int32_t tagEMBCLRCFG::*;
const std::map<std::string, StyleMember, std::less<>> kStyleNodes = {
    {"nhqsegstyle", &tagEMBCLRCFG::nstyle},
    {"nsysbarstyle", &tagEMBCLRCFG::nsysbarstyle},
    {"njybarstyle", &tagEMBCLRCFG::njybarstyle},
    {"nzxbarstyle", &tagEMBCLRCFG::nzxbarstyle},
    {"portrait_nliststyle", &tagEMBCLRCFG::portrait_nliststyle},
};

void SetColour(ColorRef& field, int32_t r, int32_t g, int32_t b) { field = {r, g, b, 1}; }

}  // namespace

bool InitColorCfg2(tagEMBCLRCFG& cfg, std::string_view scheme, const std::string& path,
                   double systemVersion) {
    core::ConfigXmlDocument doc;
    if (!doc.LoadFile(path)) return false;
    for (const core::XmlElement& nodes : doc.Select("//colors/Nodes")) {
        if (nodes.GetAttributeStringValue("style") != scheme) continue;
        const bool modern = systemVersion >= 7.0;
        for (const core::XmlElement& node : nodes.Select("./Node")) {
            const int32_t r = node.GetAttrbuteIntValue("R");
            const int32_t g = node.GetAttrbuteIntValue("G");
            const int32_t b = node.GetAttrbuteIntValue("B");
            const std::string name = node.GetAttributeStringValue("name");
            if (auto it = ColourFieldNames().find(name); it != ColourFieldNames().end()) {
                SetColour(cfg.*(it->second), r, g, b);
            } else if (auto style = kStyleNodes.find(name); style != kStyleNodes.end()) {
                cfg.*(style->second) = node.GetAttrbuteIntValue("value");
            } else if (name == "HQ_FXTHERIALPHA") {
                cfg.HQ_FXTHERIALPHA = float(node.GetAttrbuteIntValue("value"));
            } else if (name.starts_with("HQ_ZBCOLOR") && name.size() == 11 && name[10] >= '1' &&
                       name[10] <= '6') {
                SetColour(cfg.HQ_ZBCOLOR[name[10] - '1'], r, g, b);
            } else if (name == "Zx_SegTintColor7") {
                if (modern) SetColour(cfg.Zx_SegTintColor, r, g, b);
            } else if (name == "Zx_SegTintColor") {
                if (!modern) SetColour(cfg.Zx_SegTintColor, r, g, b);
            }
        }
        return true;
    }
    return false;
}

bool InitColorCfg2(tagEMBCLRCFG& cfg, std::string_view scheme) {
    return InitColorCfg2(cfg, scheme, core::BundlePath("colorset", "xml"));
}

bool InitDynaCfg(tagEMBCLRCFG& cfg) {
    return InitColorCfg2(cfg, core::ZavUtil::GetSkinScheme() != 0 ? "black" : "white");
}

std::string_view SchemeName(uint32_t scheme) {
    switch (scheme) {
        case 1:
            return "black";
        case 2:
            return "red";
        default:
            return "white";
    }
}

core::Colour GetUIColor(const ColorRef& colour) {
    if (colour.red == -1 || colour.green == -1 || colour.blue == -1) return core::Colour::Clear();
    return core::Colour::FromChannels(colour.red, colour.green, colour.blue, colour.alpha);
}

core::Colour GetUIColorFromJjbs(int32_t flag) {
    return flag == 1 ? core::Colour{1, 0, 0, 1} : core::Colour::Black();
}

core::Colour GetUIColorFromfdyk(float amount) {
    if (amount > 0) return core::Colour{1, 0, 0, 1};
    if (amount < 0) return core::Colour{0, 192.0 / 255.0, 0, 1};
    return core::Colour::Black();
}

}  // namespace trade
