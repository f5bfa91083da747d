// The sizes: home/syscfg/size_set.xml (rates per device class, base values
// scaled by them, per-device values for a few rows) and the bundle's size
// lists posinfo_6 (667-point phones), posinfo_6p (736-point phones) and
// posinfo_6l (the others). The keys come from the layout size table's lists.
#include <cstdio>
#include <string>
#include <vector>

#include "pack_writer.h"
#include "position_info.h"

namespace pack {
namespace {

struct SizeGroup {
    std::string name;
    std::vector<std::pair<std::string, core::SizeKind>> elements;
};

// Groups and elements the size set is asked for beyond the table's keys.
struct SizeExtraGroup {
    const char* group;
    std::vector<const char*> elements;
};

const SizeExtraGroup kSizeSetExtras[] = {
    {"SCSCROLL", {"Height", "Font", "Font2", "MoreBtnWidth"}},
    {"SCLABEL", {"Height", "Edge", "Space", "Font"}},
    {"SCXGRL", {"Height", "Edge", "Space", "IconX", "Font"}},
    {"MsgBox",
     {"Height", "TitleHeight", "ButtonHeight", "Edge", "Edge2", "FontTitle", "FontTxt",
      "FontNoteTxt", "FontBottonTxt"}},
    {"TradeComponent",
     {"ConfirmHeight", "Edge", "Space", "LabelSpace", "cellHeight", "FontConfirm", "FontInput",
      "FontSub"}},
    {"RZRQTradeComponent",
     {"ConfirmHeight", "Edge", "Space", "LabelSpace", "cellHeight", "FontInput", "FontSub"}},
    {"TradeHome", {"Height", "Edge", "Space", "Space2", "Font"}},
    {"TradeGrid", {"Height", "Space", "Space2", "SpaceX", "SpaceY", "IconX", "Font"}},
    {"GGBtnBar", {"Height", "Font"}},
    {"HomeData",
     {"Height", "TitleHeight", "Space", "Space2", "SpaceX", "IconX", "Font", "FontTitle"}},
};

std::vector<SizeGroup> Groups() {
    std::vector<SizeGroup> groups;
    for (int i = 0; i < core::kSizeKeyCount; ++i) {
        const core::SizeKeyInfo& info = core::SizeKeyInfoOf(core::SizeKey(i));
        if (info.kind == core::SizeKind::kBundle || info.kind == core::SizeKind::kFontBold)
            continue;
        if (groups.empty() || groups.back().name != info.group) groups.push_back({info.group, {}});
        groups.back().elements.emplace_back(info.element, info.kind);
    }
    for (const SizeExtraGroup& extra : kSizeSetExtras) {
        SizeGroup* pGroup = nullptr;
        for (SizeGroup& g : groups)
            if (g.name == extra.group) pGroup = &g;
        if (pGroup == nullptr) {
            groups.push_back({extra.group, {}});
            pGroup = &groups.back();
        }
        for (const char* e : extra.elements) {
            bool bPresent = false;
            for (const auto& [name, kind] : pGroup->elements) bPresent |= name == e;
            if (!bPresent)
                pGroup->elements.emplace_back(e, Has(e, "Font") && !Has(e, "Height")
                                                     ? core::SizeKind::kFont
                                                     : core::SizeKind::kSize);
        }
    }
    return groups;
}

// The layout grid page's group: a grid line holds an icon of IconX with a
// label half as high under it.
int HomeDataValue(std::string_view e) {
    const std::pair<const char*, int> values[] = {
        {"Height", 88}, {"TitleHeight", 34}, {"IconX", 36}, {"Space", 14},
        {"Space2", 12}, {"SpaceX", 12},      {"Font", 13},  {"FontTitle", 15}};
    for (const auto& [name, value] : values)
        if (e == name) return value;
    return 0;
}

// The trade menus: a grid line holds a framed icon of IconX with its title
// under it; list rows and group heads are a plain row high.
int TradeMenuValue(std::string_view group, std::string_view e) {
    const struct {
        const char* group;
        const char* element;
        int value;
    } values[] = {{"TradeGrid", "Height", 84},
                  {"TradeGrid", "IconX", 32},
                  {"TradeGrid", "Space", 14},
                  {"TradeGrid", "Space2", 6},
                  {"TradeGrid", "SpaceX", 2},
                  {"TradeGrid", "SpaceY", 2},
                  {"TradeGrid", "Font", 13},
                  {"TradeHome", "Edge", 15},
                  {"TradeHome", "Space", 10},
                  {"TradeHome", "Space2", 4},
                  // The order form's rows: seven rows and their spaces fit
                  // the form's height beside the book on a 667-point phone.
                  {"TradeComponent", "ConfirmHeight", 36},
                  {"TradeComponent", "InputHeight", 36},
                  {"TradeComponent", "WTFSHeight", 36}};
    for (const auto& v : values)
        if (group == v.group && e == v.element) return v.value;
    return 0;
}

// The overview's tiles stack their lines: an index tile its name, price and
// change; a sector cell its name, change and leading stock; a quota tile a
// title over an amount.
int OverviewValue(std::string_view group, std::string_view e) {
    // The index tile's bold 17-point price needs a line of 22 points (its
    // glyphs were cut at 18); the three lines and two spaces fit in 70.
    if (group == "SCZS" && e == "FontPriceHeight") return 22;
    if (group == "SCZS" && (e == "Space1" || e == "Space2")) return 3;
    if (e != "Height") return 0;
    if (group == "SCZS") return 70;
    if (group == "SCBK") return 76;
    if (group == "SCZS_HGT") return 56;
    return 0;
}

// The column menu's selected title ("Font2") is a size up from the others
// ("Font"), not the smaller size the name alone would give.
int ScrollMenuValue(std::string_view e) { return e == "Font2" ? 16 : 0; }

// The stock page's rows: a chart as tall as a phone's third, tab bars and
// information rows of two title lines over a time line.
int StockPageValue(std::string_view group, std::string_view e) {
    const struct {
        const char* group;
        const char* element;
        int value;
    } values[] = {
        // The quote header: a large last price over the change line on the
        // left, caption/value pairs on the right, a grid of smaller pairs.
        {"GGHQ1", "Edge", 10},
        {"GGHQ1", "SpaceTop", 8},
        {"GGHQ1", "FontPriceHeight", 40},
        {"GGHQ1", "FontUpDownHeight", 20},
        {"GGHQ1", "Space", 2},
        {"GGHQ1", "FontPrice", 34},
        {"GGHQ1", "FontUpDown", 15},
        {"GGHQ2", "Edge", 8},
        {"GGHQ2", "SpaceTop", 8},
        {"GGHQ2", "FontNameHeight", 18},
        {"GGHQ2", "FontNumHeight", 20},
        {"GGHQ2", "Space1", 1},
        {"GGHQ2", "Space2", 2},
        {"GGHQ2", "FontName", 13},
        {"GGHQ2", "FontNum", 15},
        {"GGHQ22", "FontNameHeight", 18},
        {"GGHQ22", "FontUpDownHeight", 18},
        {"GGHQ22", "SpaceIndustry", 4},
        {"GGHQ22", "FontName", 13},
        {"GGHQ22", "FontUpDown", 13},
        {"GGHQ22", "ImgWidth", 70},
        {"GGHQ3", "Edge", 12},
        {"GGHQ3", "SpaceTop", 6},
        {"GGHQ3", "FontNameHeight", 20},
        {"GGHQ3", "FontNumHeight", 20},
        {"GGHQ3", "Space1", 2},
        {"GGHQ3", "Space2", 8},
        {"GGHQ3", "SpaceBottom", 6},
        {"GGHQ3", "FontName", 13},
        {"GGHQ3", "FontNum", 13},
        // The chart, tab bars and information rows.
        {"GGK", "Height", 220},
        {"GGKTab", "Height", 30},
        {"GGBAR", "Height", 40},
        {"GGNews", "Height", 66},
        {"GGNews", "FontHeight1", 20},
        {"GGNews", "FontHeight2", 40},
        {"GGNews", "FontTimeHeight", 16},
        {"GGNews", "Space", 4},
    };
    for (const auto& v : values)
        if (group == v.group && e == v.element) return v.value;
    return 0;
}

int BaseValue(std::string_view e, core::SizeKind kind) {
    if (kind == core::SizeKind::kImage) return Has(e, "Width") ? 24 : 20;
    if (kind == core::SizeKind::kFont) {
        if (Has(e, "Title") || Has(e, "Price")) return 17;
        if (Has(e, "2") || Has(e, "Sub") || Has(e, "Note") || Has(e, "Time")) return 12;
        return 15;
    }
    if (Has(e, "Font")) return 18;  // line heights of fonts
    if (Has(e, "Width")) return Has(e, "MoreBtn") ? 40 : 80;
    if (Has(e, "Height") || e == "cellHeight") return Has(e, "Title") || Has(e, "Head") ? 30 : 44;
    if (Has(e, "Edge")) return 10;
    if (Has(e, "Space")) return Has(e, "Top") || Has(e, "Bottom") ? 6 : 5;
    return 10;
}

// A few nodes are left without values, so they take the "Default" value of
// their name; rows of the self-selected grid carry per-device heights.
void SizeNode(XmlText& xml, const std::string& group, const std::string& e, core::SizeKind kind) {
    xml.Open("Node").Attr("name", e);
    bool bInherits = group != "Default" && (e == "Edge" || e == "Space") &&
                     (group == "ZXGridHead" || group == "SCGridHead" || group == "SCQQ");
    if (!bInherits) {
        const int value = group == "HomeData"             ? HomeDataValue(e)
                          : group == "SCSCROLL"           ? ScrollMenuValue(e)
                          : TradeMenuValue(group, e) != 0 ? TradeMenuValue(group, e)
                          : OverviewValue(group, e) != 0  ? OverviewValue(group, e)
                                                          : StockPageValue(group, e);
        xml.Attr("Ivalue", value != 0 ? value : BaseValue(e, kind)).Attr("IFem", 1);
        if (group == "ZXGrid" && e == "Height")
            xml.Attr("Ivalue0", 56).Attr("Ivalue1", 44).Attr("Ivalue2", 50).Attr("Ivalue3", 54);
    } else {
        xml.Attr("IFem", 1);
    }
    if (kind == core::SizeKind::kFont) xml.Attr("Bold", Has(e, "Price") || Has(e, "Title") ? 1 : 0);
    xml.Close();
}

std::string SizeFile() {
    XmlText xml;
    xml.Open("Root").Body().Open("Rate").Body().Open("IOS").Body();
    xml.Open("Font").Attr("em0", "1.05").Attr("em1", "0.95").Attr("em2", "1.0").Attr("em3", "1.1");
    xml.Close();
    xml.Open("Size").Attr("em0", "1.2").Attr("em1", "0.9").Attr("em2", "1.0").Attr("em3", "1.17");
    xml.Close();
    xml.Open("ImgSize").Attr("em0", "1.2").Attr("em1", "0.9").Attr("em2", "1.0").Attr("em3", "1.1");
    xml.Close().Close().Close();
    xml.Open("Nodes").Body();
    for (const SizeGroup& g : Groups()) {
        xml.Open(g.name).Body();
        for (const auto& [e, kind] : g.elements) SizeNode(xml, g.name, e, kind);
        xml.Close();
    }
    return xml.Text();
}

std::string BundleValue(std::string_view key, double scale) {
    double v;
    if (Has(key, "BOLDFLAG")) return Has(key, "F11") ? "1" : "0";
    if (key == "GG_G1_W1")
        v = 170;  // the widest last price of the stock page's header
    else if (Has(key, "sc_header"))
        v = Has(key, "height") ? 30 : 8;
    else if (Has(key, "_F") || Has(key, "FH") || Has(key, "FK"))
        v = Has(key, "FH") ? 18 : 14;
    else if (Has(key, "_H") || Has(key, "H0") || Has(key, "HC") || Has(key, "HT"))
        v = 40;
    else if (Has(key, "_W"))
        v = 60;
    else
        v = 10;
    char sz[32];
    std::snprintf(sz, sizeof(sz), "%.1f", v * scale);
    return sz;
}

platform::Value BundleList(double scale) {
    platform::Dictionary sizes;
    for (int i = 0; i < core::kSizeKeyCount; ++i) {
        const core::SizeKeyInfo& info = core::SizeKeyInfoOf(core::SizeKey(i));
        if (info.kind == core::SizeKind::kBundle) sizes.Set(info.key, BundleValue(info.key, scale));
    }
    platform::Dictionary root;
    root.Set("posinfo", platform::Value(platform::Array{platform::Value(std::move(sizes))}));
    return platform::Value(std::move(root));
}

}  // namespace

void WriteSizePack(const Output& out) {
    WriteOut(out.home + "/syscfg/size_set.xml", SizeFile());
    WritePlistOut(out.bundle + "/posinfo_6.dict", BundleList(1.0));
    WritePlistOut(out.bundle + "/posinfo_6p.dict", BundleList(1.1));
    WritePlistOut(out.bundle + "/posinfo_6l.dict", BundleList(0.9));
}

}  // namespace pack
