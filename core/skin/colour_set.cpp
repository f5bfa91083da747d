#include "colour_set.h"

#include <cstdlib>

#include "config_xml.h"
#include "log/system_log.h"
#include "zav_util.h"

namespace core {
namespace {

ZavColorSet::Table LoadTable(const char* pszRelative) {
    ZavColorSet::Table table;
    ConfigXmlDocument doc;
    if (!doc.LoadPackFile(pszRelative, "its colour set is empty")) return table;
    std::vector<XmlElement> roots = doc.Select("/Nodes");
    if (roots.empty()) {
        platform::SystemLogf("skin: %s has no \"Nodes\" element", pszRelative);
        return table;
    }
    for (const XmlElement& group : roots.front().Children()) {
        std::string groupName = group.Name();
        if (groupName.empty()) continue;
        ZavColorSet::Group colours;
        for (const XmlElement& node : group.Children()) {
            std::string name = node.GetAttributeStringValue("name");
            std::string r = node.GetAttributeStringValue("R");
            std::string g = node.GetAttributeStringValue("G");
            std::string b = node.GetAttributeStringValue("B");
            std::string opacity = node.GetAttributeStringValue("Opacity");
            if (name.empty() || r.empty() || g.empty() || b.empty()) continue;
            // A colour without "Opacity" is opaque.
            const double alpha = opacity.empty() ? 1.0 : std::strtod(opacity.c_str(), nullptr);
            colours[name] = Colour::FromChannels(std::strtod(r.c_str(), nullptr),
                                                 std::strtod(g.c_str(), nullptr),
                                                 std::strtod(b.c_str(), nullptr), alpha);
        }
        table[groupName] = std::move(colours);
    }
    return table;
}

}  // namespace

ZavColorSet& ZavColorSet::sharedInstance() {
    static ZavColorSet* const pInstance = new ZavColorSet();
    return *pInstance;
}

ZavColorSet::ZavColorSet() {
    initBlackXML();
    initWhiteXML();
}

void ZavColorSet::initBlackXML() { m_black = LoadTable("home/skin/black/color_set.xml"); }
void ZavColorSet::initWhiteXML() { m_white = LoadTable("home/skin/white/color_set.xml"); }

Colour ZavColorSet::GetColor(std::string_view group, std::string_view attr) const {
    return GetColor(group, attr, ZavUtil::GetSkinScheme() != 0 ? 1 : 0);
}

Colour ZavColorSet::GetColor(std::string_view group, std::string_view attr, uint64_t type) const {
    bool bBlack = type != 0;
    const Table& table = bBlack ? m_black : m_white;
    Colour plain = bBlack ? Colour::White() : Colour::Black();
    auto g = table.find(group);
    if (g == table.end()) return plain;
    if (auto c = g->second.find(attr); c != g->second.end()) return c->second;
    if (auto d = m_white.find("Default"); d != m_white.end())
        if (auto c = d->second.find(attr); c != d->second.end()) return c->second;
    return plain;
}

}  // namespace core
