#include "chart_colour_data.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "config_xml.h"
#include "pack_paths.h"

namespace core {

const std::array<std::string_view, 145> kChartColourFields = {
    "GridBackColor",
    "GridLineColor",
    "GridSelectBackColor",
    "GridSelectTextColor",
    "GridTitleTextColor",
    "GridTitleBackColor",
    "GridoddBackColor",
    "GridevenBackColor",
    "GridTitleArrowColor",
    "Grid_Up_Color",
    "Grid_Down_Color",
    "Grid_Level_Color",
    "Grid_NoData_Color",
    "Grid_CodeName_Color",
    "Grid_Volume_Color",
    "Grid_Other_Color",
    "HQ_BACKCOLOR",
    "HQ_BACKCOLOR_FULLFXT",
    "HQ_BACKCOLOR_FULLFXT_INNER",
    "HQ_AXISCOLOR",
    "HQ_AXISCOLOR_BASE",
    "HQ_FXTHERICOLOR",
    "HQ_TIMECOLOR",
    "HQ_TIMECOLOR2",
    "HQ_GRAPHCOLOR",
    "HQ_KPCOLOR",
    "HQ_KNCOLOR",
    "HQ_KNCOLOR2",
    "HQ_KNCOLOR3",
    "HQ_LEVELCOLOR",
    "HQ_LEVELCOLOR2",
    "HQ_BIGTITLECOLOR",
    "HQ_ZBCOLOR1",
    "HQ_ZBCOLOR2",
    "HQ_ZBCOLOR3",
    "HQ_ZBCOLOR4",
    "HQ_ZBCOLOR5",
    "HQ_ZBCOLOR6",
    "HQ_VOLCOLOR",
    "HQ_SEGTXTCOLOR",
    "HQ_FQTXTCOLOR",
    "HQ_FQHIGHTXTCOLOR",
    "HQ_MINECOLOR",
    "HQ_POPOVERBAKCOLOR",
    "ACTION_POPOVERBAKCOLOR",
    "HQ_LABELNUMCOLOR",
    "FULLFXT_NAMECOLOR",
    "FULLFXT_CODECOLOR",
    "FULLFXT_PRICECOLOR",
    "FULLFXT_UPDOWNCOLOR",
    "FULLFXT_LABELNAMECOLOR",
    "FULLFXT_LABELNUMCOLOR",
    "HQ_FXTZQSEG_BACKCOLOR",
    "HQ_FXTZQSEG_BACKCOLOR_SEL",
    "HQ_FXTZQSEG_TXTCOLOR",
    "HQ_FXTZQSEG_SELTXTCOLOR",
    "HQ_CROSSLINECOLOR",
    "HQ_FXTZQSEG_LINECOLOR",
    "HQ_FXTZQSEG_BACKCOLOR2",
    "HQ_FXTZQSEG_BACKCOLOR_SEL2",
    "HQ_FXTZQSEG_TXTCOLOR2",
    "HQ_FXTZQSEG_SELTXTCOLOR2",
    "HQ_NOWLINECOLOR",
    "HQ_JUNXIANCOLOR",
    "HQ_CCLCOLOR",
    "HQ_ZSTZONECOLOR",
    "HQ_ZXG_UPDOWNCOLOR",
    "ZX_ListTxtColor",
    "ZX_DrListTxtColor",
    "ZX_ListSelectTxtColor",
    "ZX_ListBackColor",
    "ZX_ListSelecBackColor",
    "ZX_TxtColor",
    "ZX_BackColor",
    "ZX_TABLEBackColor",
    "ZX_PaomaTxtColor",
    "ZX_ViewBackColor",
    "Zx_SegTintColor",
    "F10_BAKCOLOR",
    "ZX_SepLinecolor",
    "Mine_TableBackColor",
    "Mine_SepLinecolor",
    "Info_TableBackColor",
    "Info_SepLinecolor",
    "SORT_BACKCOLOR",
    "SORT_SELCOLOR",
    "SORT_ODDCOLOR",
    "SORT_EVENCOLOR",
    "SORT_TITLE_BACKCOLOR",
    "SORT_TITLE_TXTCOLOR",
    "SORT_NAME_COLOR",
    "SORT_CODE_COLOR",
    "SORT_SEPLINECOLOR",
    "WT_CellBackColor",
    "WT_MENUCOLOR",
    "WT_FULLTITLECOLOR",
    "WT_SPLINECOLOR",
    "WT_TOOLBARTXTCOLOR",
    "WT_SDMMBACKCOLOR",
    "SYS_TableBackColor",
    "SYS_TitleColor",
    "SYS_TxtColor",
    "SYS_POPOVERBAKCOLOR",
    "SYS_SEPLINECOLOR",
    "KEYBOARD_BACKCOLOR",
    "KEYBOARD_SELCOLOR",
    "KEYBOARD_TXTCOLOR",
    "KEYBOARD_HIGHTXTCOLOR",
    "portrait_txtcolor",
    "HQ_ZQZBBACKCOLOR",
    "HQ_ZQZBTEXTCOLOR",
    "Default_Up",
    "Default_Down",
    "Default_Level",
    "Default_BackColor",
    "Default_TxtColor",
    "Default_SubTxtColor",
    "Default_CtrlTxtColor",
    "Default_NoteTxtColor",
    "Default_BtnbackColor",
    "Default_BtnTxtColor",
    "Default_BtnbackColor_Sel",
    "Default_BtnTxtColor_Sel",
    "Default_UnderlineColor",
    "Default_BorderlineColor",
    "Default_DivideColor",
    "Default_TitleBarArrowColor",
    "Default_BackColor_Sel",
    "Default_OddRowBackColor",
    "Default_EvenRowBackColor",
    "Default_NameColor",
    "Default_CodeColor",
    "Default_PriceColor",
    "Default_VolumeColor",
    "Default_UpDownColor",
    "Default_LedColor",
    "Default_OtherColor",
    "Default_AxisColor",
    "Default_TimeColor",
    "Default_AreaColor",
    "Default_KDotColor",
    "Default_ZBColor1",
    "Default_ZBColor2",
    "Default_ZBColor3",
    "Default_CrossColor",
};

const std::array<std::string_view, 34> kDefaultColourNames = {
    "Up",
    "Down",
    "Level",
    "BackColor",
    "TxtColor",
    "SubTxtColor",
    "CtrlTxtColor",
    "NoteTxtColor",
    "BtnbackColor",
    "BtnTxtColor",
    "BtnbackColor_Sel",
    "BtnTxtColor_Sel",
    "UnderlineColor",
    "BorderlineColor",
    "DivideColor",
    "TitleBarArrowColor",
    "BackColor_Sel",
    "OddRowBackColor",
    "EvenRowBackColor",
    "NameColor",
    "CodeColor",
    "PriceColor",
    "VolumeColor",
    "UpDownColor",
    "LedColor",
    "OtherColor",
    "AxisColor",
    "TimeColor",
    "AreaColor",
    "KDotColor",
    "ZBColor1",
    "ZBColor2",
    "ZBColor3",
    "CrossColor",
};

namespace {

constexpr int32_t kMissing = -998;

// Colour entries that colorset.xml does not name (the skin file sets them).
bool SkinOnly(std::string_view field) {
    static constexpr std::string_view kSkinOnly[] = {
        "HQ_BACKCOLOR_FULLFXT_INNER", "HQ_FQHIGHTXTCOLOR",
        "HQ_LABELNUMCOLOR",           "FULLFXT_NAMECOLOR",
        "FULLFXT_CODECOLOR",          "FULLFXT_PRICECOLOR",
        "FULLFXT_UPDOWNCOLOR",        "FULLFXT_LABELNAMECOLOR",
        "FULLFXT_LABELNUMCOLOR",      "Zx_SegTintColor"};
    return field.starts_with("Default_") ||
           std::find(std::begin(kSkinOnly), std::end(kSkinOnly), field) != std::end(kSkinOnly);
}

// Skin keys of the chart groups and the record fields each sets.
struct SkinKey {
    std::string_view key;
    std::initializer_list<std::string_view> fields;
};
const SkinKey kSkinKeys[] = {
    {"GGK_BackColor", {"HQ_BACKCOLOR"}},
    {"GGK_AxisColor", {"HQ_AXISCOLOR"}},
    {"GGK_TimeColor", {"HQ_TIMECOLOR", "HQ_TIMECOLOR2"}},
    {"GGK_LabelNameColor", {"HQ_GRAPHCOLOR"}},
    {"GGK_LabelNumColor", {"HQ_LABELNUMCOLOR"}},
    {"GGK_AreaColor", {"HQ_ZSTZONECOLOR"}},
    {"GGK_NameColor", {"FULLFXT_NAMECOLOR"}},
    {"GGK_CodeColor", {"FULLFXT_CODECOLOR"}},
    {"GGK_PriceColor", {"FULLFXT_PRICECOLOR"}},
    {"GGK_UpDownColor", {"FULLFXT_UPDOWNCOLOR"}},
    {"GGK_Up", {"HQ_KPCOLOR"}},
    {"GGK_Down", {"HQ_KNCOLOR", "HQ_KNCOLOR2", "HQ_KNCOLOR3"}},
    {"GGK_Level", {"HQ_LEVELCOLOR", "HQ_LEVELCOLOR2"}},
    {"GGK_CrossColor", {"HQ_CROSSLINECOLOR"}},
    {"GGK_KDotColor", {"HQ_FXTHERICOLOR"}},
    {"GGK_ZBColor1", {"HQ_ZBCOLOR1"}},
    {"GGK_ZBColor2", {"HQ_ZBCOLOR2"}},
    {"GGK_ZBColor3", {"HQ_ZBCOLOR3"}},
    {"GGK_ZBColor4", {"HQ_ZBCOLOR4"}},
    {"GGK_ZBColor5", {"HQ_ZBCOLOR5"}},
    {"GGK_ZBColor6", {"HQ_ZBCOLOR6"}},
    {"GGKLandscapeMode_BackColor", {"HQ_BACKCOLOR_FULLFXT"}},
    {"GGKLandscapeMode_BackColor1", {"HQ_BACKCOLOR_FULLFXT_INNER"}},
    {"GGKLandscapeMode_BtnbackColor", {"HQ_FXTZQSEG_BACKCOLOR", "HQ_FXTZQSEG_BACKCOLOR2"}},
    {"GGKLandscapeMode_BtnTxtColor", {"HQ_FXTZQSEG_TXTCOLOR", "HQ_FXTZQSEG_TXTCOLOR2"}},
    {"GGKLandscapeMode_BtnbackColor_Sel",
     {"HQ_FXTZQSEG_BACKCOLOR_SEL", "HQ_FXTZQSEG_BACKCOLOR_SEL2"}},
    {"GGKLandscapeMode_BtnTxtColor_Sel", {"HQ_FXTZQSEG_SELTXTCOLOR", "HQ_FXTZQSEG_SELTXTCOLOR2"}},
    {"GGKLandscapeMode_NameColor", {"FULLFXT_LABELNAMECOLOR"}},
    {"GGKLandscapeMode_NumColor", {"FULLFXT_LABELNUMCOLOR"}},
};

}  // namespace

EZavColorRef* tagEZAVCLRCFG::Find(std::string_view field) {
    auto it = std::find(kChartColourFields.begin(), kChartColourFields.end(), field);
    return it == kChartColourFields.end() ? nullptr
                                          : &colours[size_t(it - kChartColourFields.begin())];
}

const EZavColorRef* tagEZAVCLRCFG::Find(std::string_view field) const {
    return const_cast<tagEZAVCLRCFG*>(this)->Find(field);
}

EZavColorRef tagEZAVCLRCFG::Get(std::string_view field) const {
    const EZavColorRef* c = Find(field);
    return c ? *c : EZavColorRef{};
}

EZavColorRef tagEZAVCLRCFG::ZbColour(int k) const {
    if (k < 1 || k > 6) return {};
    return Get("HQ_ZBCOLOR" + std::to_string(k));
}

EZavGetData::EZavGetData() { LoadColorCfg("white"); }

EZavGetData::EZavGetData(int32_t r, int32_t g, int32_t b) { ReinitWithBackColor(r, g, b); }

EZavGetData::EZavGetData(std::string_view scheme) {
    m_nstyle = scheme == "black" ? 1 : 0;
    LoadColorCfg(scheme);
}

void EZavGetData::ReinitWithBackColor(int32_t r, int32_t g, int32_t b) {
    const bool dark = r <= 99 && g <= 99 && b <= 99;
    m_nstyle = dark ? 1 : 0;
    LoadColorCfg(dark ? "black" : "white");
}

void EZavGetData::LoadColorCfg(std::string_view scheme) {
    m_scheme = std::string(scheme);
    LoadColorCfg1(scheme);
    LoadColorCfg2(scheme);
}

void EZavGetData::LoadColorCfg1(std::string_view scheme) {
    ConfigXmlDocument doc;
    if (!doc.LoadFile(CachesPath("home/config/colorset.xml"))) return;
    const XmlElement* style = nullptr;
    std::vector<XmlElement> nodes = doc.Select("//colors/Nodes");
    for (const XmlElement& n : nodes) {
        if (n.GetAttributeStringValue("style") == scheme) {
            style = &n;
            break;
        }
    }
    if (style == nullptr) return;
    tagEZAVCLRCFG& cfg = m_colorcfg;
    for (const XmlElement& node : style->Select("./Node")) {
        const std::string name = node.GetAttributeStringValue("name");
        const int32_t value = node.GetAttrbuteIntValue("value");
        if (name == "nhqsegstyle") {
            cfg.nstyle = value;
        } else if (name == "nsysbarstyle") {
            cfg.nsysbarstyle = value;
        } else if (name == "njybarstyle") {
            cfg.njybarstyle = value;
        } else if (name == "nzxbarstyle") {
            cfg.nzxbarstyle = value;
        } else if (name == "portrait_nliststyle") {
            cfg.portrait_nliststyle = value;
        } else if (name == "HQ_FXTHERIALPHA") {
            // Read as a number, so that a fractional alpha such as 0.5 holds.
            const std::string text = node.GetAttributeStringValue("value");
            cfg.HQ_FXTHERIALPHA = float(std::strtod(text.c_str(), nullptr));
        } else {
            std::string_view field = name;
            if (name == "Zx_SegTintColor7") {
                if (fiosversion < 7.0) continue;
                field = "Zx_SegTintColor";
            } else if (name == "Zx_SegTintColor") {
                if (fiosversion >= 7.0) continue;
            } else if (SkinOnly(name)) {
                continue;
            }
            if (EZavColorRef* c = cfg.Find(field)) {
                *c = {node.GetAttrbuteIntValue("R"), node.GetAttrbuteIntValue("G"),
                      node.GetAttrbuteIntValue("B"), 1.0f};
            }
        }
    }
}

void EZavGetData::LoadColorCfg2(std::string_view scheme) {
    ConfigXmlDocument doc;
    doc.LoadFile(CachesPath("home/skin/" + std::string(scheme) + "/color_set.xml"));
    m_pdefdict.clear();
    m_pdictarr.clear();
    GetNodeColor("Default", doc);
    for (std::string_view name : kDefaultColourNames) {
        const std::string key = "Default_" + std::string(name);
        SetColorValue(m_colorcfg.Get(key), key);
    }
    GetNodeColor("GGK", doc);
    GetNodeColor("GGKLandscapeMode", doc);
}

void EZavGetData::GetNodeColor(const std::string& group, const ConfigXmlDocument& doc) {
    if (!doc.IsLoaded()) return;
    for (const XmlElement& node : doc.Select("/Nodes/" + group + "/Node")) {
        const std::string name = node.GetAttributeStringValue("name");
        const std::string r = node.GetAttributeStringValue("R");
        const std::string g = node.GetAttributeStringValue("G");
        const std::string b = node.GetAttributeStringValue("B");
        const std::string key = group + "_" + name;
        if (!r.empty() || !g.empty() || !b.empty()) {
            const std::string opacity = node.GetAttributeStringValue("Opacity");
            const float alpha =
                opacity.empty() ? 1.0f : float(std::strtod(opacity.c_str(), nullptr));
            addColorWithKey2(key, {LeadingInt32(r), LeadingInt32(g), LeadingInt32(b), alpha});
            continue;
        }
        // No colour of its own: the price colour follows the direction, a
        // default stays without colour, any other node takes its default.
        const std::string fallback = "Default_" + name;
        if (name == "PriceColor" || group == "Default") {
            m_pdictarr.push_back(group == "Default" ? fallback : key);
            continue;
        }
        const int32_t fr = GetColorValue_r(fallback), fg = GetColorValue_g(fallback),
                      fb = GetColorValue_b(fallback);
        const float fa = GetColorValue_a(fallback);
        if (!OnNoColourList(fallback) && fr != kMissing && fg != kMissing && fb != kMissing &&
            fa != float(kMissing)) {
            addColorWithKey2(key, {fr, fg, fb, fa});
        } else {
            m_pdictarr.push_back(key);
        }
    }
}

void EZavGetData::addColorWithKey2(const std::string& key, const EZavColorRef& colour) {
    if (key.starts_with("Default_")) {
        if (EZavColorRef* c = m_colorcfg.Find(key)) *c = colour;
        return;
    }
    for (const SkinKey& entry : kSkinKeys) {
        if (entry.key != key) continue;
        for (std::string_view field : entry.fields)
            if (EZavColorRef* c = m_colorcfg.Find(field)) *c = colour;
    }
}

void EZavGetData::SetColorValue(const EZavColorRef& colour, std::string_view key) {
    const std::string k(key);
    m_pdefdict[k + "_r"] = std::to_string(colour.red);
    m_pdefdict[k + "_g"] = std::to_string(colour.green);
    m_pdefdict[k + "_b"] = std::to_string(colour.blue);
    char alpha[64];
    std::snprintf(alpha, sizeof alpha, "%f", double(colour.alpha));
    m_pdefdict[k + "_a"] = alpha;
}

std::string EZavGetData::DefaultEntry(std::string_view key, std::string_view suffix) const {
    auto it = m_pdefdict.find(std::string(key) + std::string(suffix));
    return it == m_pdefdict.end() ? std::string() : it->second;
}

int32_t EZavGetData::GetColorValue_r(std::string_view key) const {
    std::string v = DefaultEntry(key, "_r");
    return v.empty() ? kMissing : LeadingInt32(v);
}

int32_t EZavGetData::GetColorValue_g(std::string_view key) const {
    std::string v = DefaultEntry(key, "_g");
    return v.empty() ? kMissing : LeadingInt32(v);
}

int32_t EZavGetData::GetColorValue_b(std::string_view key) const {
    std::string v = DefaultEntry(key, "_b");
    return v.empty() ? kMissing : LeadingInt32(v);
}

float EZavGetData::GetColorValue_a(std::string_view key) const {
    std::string v = DefaultEntry(key, "_a");
    return v.empty() ? float(kMissing) : float(std::strtod(v.c_str(), nullptr));
}

bool EZavGetData::OnNoColourList(std::string_view key) const {
    return std::find(m_pdictarr.begin(), m_pdictarr.end(), key) != m_pdictarr.end();
}

Colour EZavGetData::GetUIColor(const EZavColorRef& c) {
    if (c.red == -1 || c.green == -1 || c.blue == -1) return Colour::Clear();
    return {double(float(c.red) / 255.0f), double(float(c.green) / 255.0f),
            double(float(c.blue) / 255.0f), double(c.alpha)};
}

Colour EZavGetData::GetUpDownColor(std::string_view key, int32_t flag) const {
    if (OnNoColourList(key)) {
        if (flag == 0) return GetUIColor(m_colorcfg.Get("HQ_KPCOLOR"));
        if (flag == 1) return GetUIColor(m_colorcfg.Get("HQ_KNCOLOR"));
        return GetUIColor(m_colorcfg.Get("HQ_LEVELCOLOR"));
    }
    if (key == "GGK_UpDownColor") return GetUIColor(m_colorcfg.Get("FULLFXT_UPDOWNCOLOR"));
    if (key == "GGK_PriceColor") return GetUIColor(m_colorcfg.Get("FULLFXT_PRICECOLOR"));
    return GetUIColor(m_colorcfg.Get("HQ_LEVELCOLOR"));
}

void EZavGetData::reverse_RedGreen() {
    const EZavColorRef rise = m_colorcfg.Get("HQ_KPCOLOR");
    const EZavColorRef fall = m_colorcfg.Get("HQ_KNCOLOR");
    *m_colorcfg.Find("HQ_KPCOLOR") = fall;
    for (std::string_view f : {"HQ_KNCOLOR", "HQ_KNCOLOR2", "HQ_KNCOLOR3"})
        *m_colorcfg.Find(f) = rise;
}

}  // namespace core
