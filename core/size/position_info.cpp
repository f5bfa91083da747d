#include "position_info.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "config_xml.h"
#include "device/main_screen.h"
#include "log/system_log.h"
#include "pack_paths.h"
#include "plist/property_list.h"

namespace core {
namespace {

const SizeKeyInfo kKeys[kSizeKeyCount] = {
#define CORE_INFO_BUNDLE(k) {#k, "", "", SizeKind::kBundle},
#define CORE_INFO_SIZE(g, e) {#g "_" #e, #g, #e, SizeKind::kSize},
#define CORE_INFO_FONT(g, e) \
    {#g "_" #e, #g, #e, SizeKind::kFont}, {#g "_" #e "Bold", #g, #e, SizeKind::kFontBold},
#define CORE_INFO_IMAGE(g, e) {#g "_" #e, #g, #e, SizeKind::kImage},
    CORE_BUNDLE_SIZE_KEYS(CORE_INFO_BUNDLE)
        CORE_SIZE_FILE_KEYS(CORE_INFO_SIZE, CORE_INFO_FONT, CORE_INFO_IMAGE)
#undef CORE_INFO_BUNDLE
#undef CORE_INFO_SIZE
#undef CORE_INFO_FONT
#undef CORE_INFO_IMAGE
};

const std::unordered_map<std::string_view, SizeKey>& KeyIndex() {
    static const std::unordered_map<std::string_view, SizeKey> index = [] {
        std::unordered_map<std::string_view, SizeKey> m;
        for (int i = 0; i < kSizeKeyCount; ++i) m.emplace(kKeys[i].key, SizeKey(i));
        return m;
    }();
    return index;
}

double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace

const SizeKeyInfo& SizeKeyInfoOf(SizeKey key) { return kKeys[size_t(key)]; }

SizeKey FindSizeKey(std::string_view name) {
    auto it = KeyIndex().find(name);
    return it != KeyIndex().end() ? it->second : SizeKey::kCount;
}

const std::vector<std::string>& SizeFileGroups() {
    static const std::vector<std::string> groups = {
#define CORE_GROUP(g) #g,
        CORE_SIZE_FILE_GROUPS(CORE_GROUP)
#undef CORE_GROUP
    };
    return groups;
}

PositionInfo::PositionInfo() {
    platform::MainScreen screen = platform::GetMainScreen();
    double l = screen.LongSide();
    bool bPhone = screen.IsPhoneClass();
    if (bPhone && l == 736)
        m_nrateindex = 3;
    else if (bPhone && l == 667)
        m_nrateindex = 2;
    else if (!bPhone)
        m_nrateindex = 0;
    else if (l < 660)
        m_nrateindex = 1;
    else
        m_nrateindex = 0;
    FillPosScheme();
}

void PositionInfo::FillPosScheme() {
    platform::MainScreen screen = platform::GetMainScreen();
    double l = screen.LongSide();
    const char* pszList = "posinfo_6l";
    if (screen.IsPhoneClass() && l == 736)
        pszList = "posinfo_6p";
    else if (!screen.IsPhoneClass())
        pszList = "posinfo_6l";
    else if (l == 667)
        pszList = "posinfo_6";
    std::string path = BundlePath(pszList, "dict");
    std::optional<platform::Value> root = platform::ReadPropertyListFile(path);
    const platform::Value& list = root ? (*root)["posinfo"] : platform::Value::Null();
    if (!list.IsArray() || list.Count() == 0 || !list[0].IsDictionary())
        platform::SystemLogf("size: %s has no size list under \"posinfo\"", path.c_str());
    else
        FillPosInfo(list[0].Dict());
    FillSizeSet("white");
}

void PositionInfo::FillPosInfo(const platform::Dictionary& values) {
    for (const auto& [key, value] : values) {
        if (!value.IsString()) {
            platform::SystemLogf("size: \"%s\" is not a text; it stays 0", key.c_str());
            continue;
        }
        const std::string& text = value.String();
        addPosWithKey(key, text.empty() ? 0.0f : float(Number(text)));
    }
}

bool PositionInfo::addPosWithKey(std::string_view key, float value) {
    SizeKey k = FindSizeKey(key);
    if (k != SizeKey::kCount && SizeKeyInfoOf(k).kind == SizeKind::kBundle) Set(k, value);
    return true;
}

void PositionInfo::FillSizeSet(std::string_view /*scheme: sizes do not depend on it*/) {
    ConfigXmlDocument doc;
    doc.LoadPackFile("home/syscfg/size_set.xml", "its sizes stay 0");
    char szRate[16];
    std::snprintf(szRate, sizeof(szRate), "em%.0f", double(m_nrateindex));
    struct {
        const char* path;
        float* pRate;
    } rates[] = {{"/Root/Rate/IOS/Font", &Rate_Font},
                 {"/Root/Rate/IOS/Size", &Rate_Size},
                 {"/Root/Rate/IOS/ImgSize", &Rate_ImgSize}};
    for (auto& rate : rates) {
        std::vector<XmlElement> found = doc.Select(rate.path);
        if (!found.empty()) *rate.pRate = float(Number(found[0].GetAttributeStringValue(szRate)));
    }
    m_pdefdict.clear();
    for (const std::string& group : SizeFileGroups()) GetSizeGroupInfo(group, doc);
}

void PositionInfo::GetSizeGroupInfo(const std::string& group, const ConfigXmlDocument& doc) {
    char szAttr[16];
    std::snprintf(szAttr, sizeof(szAttr), "Ivalue%.0f", double(m_nrateindex));
    for (const XmlElement& node : doc.Select("/Root/Nodes/" + group + "/Node")) {
        std::string name = node.GetAttributeStringValue("name");
        std::string ivalue = node.GetAttributeStringValue(szAttr);
        GetSizeValue(group + "_" + name, ivalue, node, group, name);
    }
}

void PositionInfo::GetSizeValue(const std::string& key, const std::string& ivalue,
                                const XmlElement& node, const std::string& gname,
                                const std::string& keyname) {
    int32_t nIFem = node.GetAttrbuteIntValue("IFem");
    std::string base = node.GetAttributeStringValue("Ivalue");
    if (ivalue.empty() && gname != "Default" && base.empty()) {
        auto it = m_pdefdict.find("Default_" + keyname);
        base = it != m_pdefdict.end() ? it->second : "0";
    }
    SizeKey k = FindSizeKey(key);
    if (k == SizeKey::kCount) return;
    SizeKind kind = SizeKeyInfoOf(k).kind;
    if (kind == SizeKind::kBundle || kind == SizeKind::kFontBold) return;
    float value;
    if (!ivalue.empty()) {
        value = float(Number(ivalue));
    } else {
        double r = 1.0;
        if (nIFem != 0)
            r = kind == SizeKind::kFont    ? Rate_Font
                : kind == SizeKind::kImage ? Rate_ImgSize
                                           : Rate_Size;
        value = float(Number(base) * r);
    }
    Set(k, value);
    if (kind == SizeKind::kFont)
        Set(SizeKey(int(k) + 1), float(Number(node.GetAttributeStringValue("Bold"))));
    if (gname == "Default") {
        char szText[64];
        std::snprintf(szText, sizeof(szText), "%.2f", double(value));
        m_pdefdict[key] = szText;
    }
}

}  // namespace core
