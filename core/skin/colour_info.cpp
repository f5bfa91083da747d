#include "colour_info.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "config_xml.h"
#include "log/system_log.h"
#include "pack_paths.h"
#include "plist/property_list.h"

namespace core {
namespace {

struct PropertyNames {
    const char* skinKey;  // "" for dictionary properties
    const char* dictKey;  // "" for skin properties
    const char* name;
};

const PropertyNames kNames[kColourPropertyCount] = {
#define CORE_NAMES_SKIN(g, e) {#g "_" #e, "", #g "_" #e},
#define CORE_NAMES_DICT(k) {"", #k, #k},
#define CORE_NAMES_RENAMED(k, p) {"", k, #p},
    CORE_SKIN_COLOUR_KEYS(CORE_NAMES_SKIN) CORE_DICT_COLOUR_KEYS(CORE_NAMES_DICT)
        CORE_DICT_RENAMED_COLOUR_KEYS(CORE_NAMES_RENAMED)
#undef CORE_NAMES_SKIN
#undef CORE_NAMES_DICT
#undef CORE_NAMES_RENAMED
};

using KeyMap = std::unordered_map<std::string_view, ColourProperty>;

// The properties by one of their two keys.
KeyMap MakeKeyMap(const char* PropertyNames::*pKey) {
    KeyMap m;
    for (int i = 0; i < kColourPropertyCount; ++i)
        if ((kNames[i].*pKey)[0] != '\0') m.emplace(kNames[i].*pKey, ColourProperty(i));
    return m;
}

const KeyMap& SkinKeys() {
    static const KeyMap map = MakeKeyMap(&PropertyNames::skinKey);
    return map;
}

const KeyMap& DictKeys() {
    static const KeyMap map = MakeKeyMap(&PropertyNames::dictKey);
    return map;
}

// The skin keys whose own colour GetUpDownColor hands out.
bool HasOwnMovementColour(std::string_view key) {
    static const char* const kKeys[] = {
        "ZXGrid_PriceColor",    "ZXZS_UpDownColor",     "SCZS_UpDownColor",
        "ZXGrid_UpDownColor",   "SCGrid_PriceColor",    "SCGrid_UpDownColor",
        "SCQQHead_UpDownColor", "GGKPanKou_PriceColor", "GGHQ22_UpDownColor"};
    for (const char* k : kKeys)
        if (key == k) return true;
    return false;
}

}  // namespace

Colour ColourFromText(std::string_view text) {
    if (text.empty()) return Colour::Clear();
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        if (v > (INT64_MAX - 9) / 10) break;
        v = v * 10 + (c - '0');
    }
    if (text.size() == 9)
        return Colour::FromChannels(double(v / 1000000), double(v % 1000000 / 1000),
                                    double(v % 1000), 1.0);
    if (text.size() == 12)
        return Colour::FromChannels(double(v / 1000000000), double(v % 1000000000 / 1000000),
                                    double(v % 1000000 / 1000), double(v % 1000) / 100.0);
    return Colour::Black();
}

const std::vector<std::string>& SkinColourGroups() {
    static const std::vector<std::string> groups = [] {
        std::vector<std::string> g;
#define CORE_GROUP_NAME(group, e) \
    if (g.empty() || g.back() != #group) g.emplace_back(#group);
        CORE_SKIN_COLOUR_KEYS(CORE_GROUP_NAME)
#undef CORE_GROUP_NAME
        return g;
    }();
    return groups;
}

std::string_view SkinKeyOf(ColourProperty p) { return kNames[size_t(p)].skinKey; }
std::string_view DictionaryKeyOf(ColourProperty p) { return kNames[size_t(p)].dictKey; }
std::string_view PropertyName(ColourProperty p) { return kNames[size_t(p)].name; }

ColourInfo::ColourInfo() {
    fillScehme("colourInfo");
    FillColorSet("white");
}

void ColourInfo::fillScehme(std::string_view resourceName) {
    std::string path = BundlePath(resourceName, "dict");
    std::optional<platform::Value> root = platform::ReadPropertyListFile(path);
    const platform::Value* pFirst = nullptr;
    if (!root) {
        platform::SystemLogf("skin: colour dictionary %s is missing or unreadable", path.c_str());
    } else {
        const platform::Value& list = (*root)["colorInfo"];
        if (!list.IsArray() || list.Count() == 0 || !list[0].IsDictionary())
            platform::SystemLogf("skin: %s has no colour dictionary under \"colorInfo\"",
                                 path.c_str());
        else
            pFirst = &list[0];
    }
    fillColorInfo(pFirst != nullptr ? pFirst->Dict() : platform::Dictionary());
}

void ColourInfo::fillColorInfo(const platform::Dictionary& colours) {
    for (const auto& [key, value] : colours) {
        if (key == "breverse_redgreen") {
            m_breverse_redgreen = int(value.IntValue());
            continue;
        }
        if (!value.IsString()) {
            platform::SystemLogf("skin: colour \"%s\" is not a text; ignored", key.c_str());
            continue;
        }
        addColorWithKey(key, ColourFromText(value.String()));
    }
    if (m_breverse_redgreen == 1) reverse_redgreen();
}

void ColourInfo::FillColorSet(std::string_view skinName) {
    ConfigXmlDocument doc;
    doc.LoadPackFile("home/skin/" + std::string(skinName) + "/color_set.xml",
                     "colours stay as they were");
    m_defaults.clear();
    m_followKeys.clear();
    for (const std::string& group : SkinColourGroups()) GetNodeColor(group, doc);
}

bool ColourInfo::IsFollowKey(std::string_view key) const {
    return std::find(m_followKeys.begin(), m_followKeys.end(), key) != m_followKeys.end();
}

void ColourInfo::GetNodeColor(std::string_view group, const ConfigXmlDocument& doc) {
    std::string path = "/Nodes/" + std::string(group) + "/Node";
    for (const XmlElement& node : doc.Select(path)) {
        std::string name = node.GetAttributeStringValue("name");
        std::string key = std::string(group) + "_" + name;
        std::string r = node.GetAttributeStringValue("R");
        std::string g = node.GetAttributeStringValue("G");
        std::string b = node.GetAttributeStringValue("B");
        if (!r.empty() || !g.empty() || !b.empty()) {
            int32_t nr = LeadingInt32(r), ng = LeadingInt32(g), nb = LeadingInt32(b);
            std::string opacity = node.GetAttributeStringValue("Opacity");
            double alpha = opacity.empty() ? 1.0 : std::strtod(opacity.c_str(), nullptr);
            Colour colour = (nr == -1 || ng == -1 || nb == -1)
                                ? Colour::Clear()
                                : Colour::FromChannels(nr, ng, nb, alpha);
            addColorWithKey2(key, colour);
            continue;
        }
        if (name == "PriceColor") {
            m_followKeys.push_back(key);
            continue;
        }
        std::string def = "Default_" + name;
        if (group == "Default") {
            m_followKeys.push_back(def);
        } else if (IsFollowKey(def)) {
            m_followKeys.push_back(key);
        } else if (auto it = m_defaults.find(def); it != m_defaults.end()) {
            addColorWithKey2(key, it->second);
        } else {
            m_followKeys.push_back(key);
        }
    }
}

bool ColourInfo::addColorWithKey(std::string_view key, const Colour& colour) {
    auto it = DictKeys().find(key);
    if (it == DictKeys().end()) return false;
    Set(it->second, colour);
    return true;
}

void ColourInfo::addColorWithKey2(std::string_view key, const Colour& colour) {
    auto it = SkinKeys().find(key);
    if (it == SkinKeys().end()) return;
    Set(it->second, colour);
    if (key.substr(0, 8) == "Default_") m_defaults[std::string(key)] = colour;
}

std::optional<Colour> ColourInfo::GetUpDownColor(std::string_view key, int32_t flag) const {
    if (!IsFollowKey(key) && HasOwnMovementColour(key)) {
        auto it = SkinKeys().find(key);
        return Get(it->second);
    }
    bool bReversed = m_breverse_redgreen != 0;
    switch (uint32_t(flag)) {
        case 0:
            return bReversed ? Default_Down() : Default_Up();
        case 1:
            return bReversed ? Default_Up() : Default_Down();
        case 2:
            if (key == "ZXGrid_UpDownColor") return Default_Levelback();
            if (key == "GGHQ1_PriceColor" || key == "GGHQ1_UpDownColor") return GGHQ1_Level();
            return Default_Level();
        case 3:
            return bReversed ? Default_Up() : GGHQ1_Down();
        default:
            return Default_Level();
    }
}

void ColourInfo::reverse_redgreen() {
    using P = ColourProperty;
    auto swap = [this](P a, P b) { std::swap(m_colours[size_t(a)], m_colours[size_t(b)]); };
    swap(P::Ggbaseinfo_textColor_hyup, P::Ggbaseinfo_textColor_hydown);
    swap(P::Ggbaseinfo_backColor_up, P::Ggbaseinfo_backColor_down);
    swap(P::Ggbaseinfo_textColor_up, P::Ggbaseinfo_textColor_down);
    std::optional<Colour> oldUp = Get(P::hq_up_Color);
    std::optional<Colour> oldDown = Get(P::hq_down_Color);
    Set(P::hq_up_Color, oldDown);
    Set(P::SC_BklzgZfColor, oldDown);
    Set(P::hq_down_Color, oldUp);
    Set(P::hq_down_Color2, oldUp);
}

}  // namespace core
