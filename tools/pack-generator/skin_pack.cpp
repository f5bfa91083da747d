// The skins: home/skin/<scheme>/color_set.xml for the white, black and red
// schemes and the bundle's colour dictionaries colourInfo, colourInfo_black
// and colourInfo_red. Rising prices are red and falling green; the element
// keys come from the skin colour table's key lists.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "colour_info.h"
#include "pack_writer.h"

namespace pack {
namespace {

struct Rgb {
    int r, g, b;
};

struct Palette {
    const char* skin;
    const char* dictionary;
    Rgb back, backSel, text, subText, divide, bar, barText, accent, up, down, level, levelBack;
    // "Default"/"Levelback": the self-selected list's unchanged colour, both
    // the text of a 0.00 change on the rows and the block behind a white
    // 0.00% figure, so a mid grey that reads on the skin's background and
    // under white.
    Rgb levelMark;
};

const Palette kPalettes[] = {
    {"white",
     "colourInfo",
     {255, 255, 255},
     {236, 240, 246},
     {34, 34, 34},
     {136, 136, 136},
     {224, 224, 224},
     {250, 250, 250},
     {34, 34, 34},
     {30, 110, 200},
     {228, 50, 50},
     {16, 160, 80},
     {120, 120, 120},
     {238, 238, 238},
     {150, 150, 150}},
    {"black",
     "colourInfo_black",
     {20, 22, 26},
     {40, 44, 52},
     {224, 224, 224},
     {140, 140, 140},
     {48, 50, 56},
     {28, 30, 36},
     {224, 224, 224},
     {60, 140, 230},
     {240, 60, 60},
     {40, 190, 90},
     {160, 160, 160},
     {44, 46, 52},
     {112, 114, 122}},
    {"red",
     "colourInfo_red",
     {255, 250, 248},
     {250, 232, 228},
     {40, 30, 30},
     {140, 120, 120},
     {230, 214, 210},
     {196, 30, 36},
     {255, 255, 255},
     {196, 30, 36},
     {220, 40, 40},
     {20, 150, 70},
     {128, 128, 128},
     {244, 236, 234},
     {150, 144, 144}},
};

// The lines of the indicator pane and the price averages, 1 to 6: colours
// told apart from each other, from the candles' rise and fall colours and
// from the skin's background (the first is the skin's text colour).
Rgb IndicatorColour(const Palette& p, char line) {
    const bool dark = p.back.r < 100;
    switch (line) {
        case '1':
            return p.text;
        case '2':
            return dark ? Rgb{240, 200, 40} : Rgb{215, 140, 0};
        case '3':
            return dark ? Rgb{220, 90, 220} : Rgb{180, 50, 180};
        case '4':
            return dark ? Rgb{60, 200, 210} : Rgb{0, 145, 160};
        case '5':
            return p.accent;
        default:
            return dark ? Rgb{255, 130, 50} : Rgb{230, 100, 0};
    }
}

// Elements without a colour of their own: they follow the price movement
// (prices and changes) or take the "Default" colour of their name.
bool IsColourless(std::string_view group, std::string_view element) {
    if (Has(element, "PriceColor") || Has(element, "UpDownColor")) return true;
    // The order form's code and name are plain text on the trade rows.
    if (group == "TradeBar") return false;
    return group != "Default" && (element == "NameColor" || element == "CodeColor");
}

// A colour part of the way from one to another.
Rgb Mix(Rgb from, Rgb to, double part) {
    auto channel = [part](int a, int b) { return int(a + (b - a) * part + 0.5); };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b)};
}

// The option board: the call side's header tinted with the rise colour and
// the put side's with the fall colour, the 购 and 沽 halves of the middle
// header more strongly, and every other row striped on the sides. The strike
// column keeps the table's own background, which also shows below the last
// row.
bool OptionBoardColour(const Palette& p, std::string_view group, std::string_view e, Rgb& out) {
    if (group == "SCQQTHead") {
        if (e == "UpBackColor")
            out = Mix(p.back, p.up, 0.08);
        else if (e == "DownBackColor")
            out = Mix(p.back, p.down, 0.08);
        else if (e == "GouBackColor")
            out = Mix(p.back, p.up, 0.22);
        else if (e == "GuBackColor")
            out = Mix(p.back, p.down, 0.22);
        else
            return false;
        return true;
    }
    if (group == "SCQQT") {
        if (e == "EvenRowBackColor")
            out = Mix(p.back, p.levelBack, 0.5);
        else
            return false;
        return true;
    }
    return false;
}

Rgb ElementColour(const Palette& p, std::string_view group, std::string_view e) {
    if (Rgb option{}; OptionBoardColour(p, group, e, option)) return option;
    bool bBar = group == "TOPBAR" || group == "BOTTOMBAR";
    // The phone verification's buttons carry their text in white over the
    // accent.
    if (group == "TradeLogin" && e == "BtnTxtPhone") return Rgb{255, 255, 255};
    if (e == "Up" || e == "Buy") return p.up;
    if (e == "Down" || e == "Sell") return p.down;
    if (e == "Level") return p.level;
    if (e == "Levelback") return p.levelMark;
    if (Has(e, "Back") || Has(e, "back")) {
        if (Has(e, "_Sel") || Has(e, "_sel") || Has(e, "Click")) return p.backSel;
        return bBar ? p.bar : p.back;
    }
    if (Has(e, "ZBColor")) return IndicatorColour(p, e.back());
    // The dots of the pages not shown, apart from the current one's.
    if (e == "TabDotColor2") return p.subText;
    if (Has(e, "Divide") || Has(e, "Line") || Has(e, "line") || Has(e, "Border")) return p.divide;
    if (bBar) return Has(e, "_Sel") ? p.accent : p.barText;
    if (Has(e, "Sub") || Has(e, "Note") || Has(e, "Time") || Has(e, "Hint") || Has(e, "Axis") ||
        Has(e, "Other"))
        return p.subText;
    if (Has(e, "Btn") || Has(e, "Ctrl") || Has(e, "Arrow") || Has(e, "_Sel") || Has(e, "Led") ||
        Has(e, "Label") || Has(e, "Dot") || Has(e, "Cross") || Has(e, "ZB"))
        return p.accent;
    return p.text;
}

// Groups and elements that the colour sets are asked for beyond the skin
// colour table's keys.
struct SkinExtraGroup {
    const char* group;
    std::vector<const char*> elements;
};

const SkinExtraGroup kColourSetExtras[] = {
    {"TOPBAR", {"CtrlTxtColor", "SegBackColor_Sel", "SegTextColor_Sel"}},
    {"HomeData", {"BackColor", "DivideColor", "TitleBackColor", "TitleTextColor", "TextColor"}},
    {"SCSCROLL", {"DivideColor", "BackColor", "BtnbackColor", "TxtColor", "TxtColor_Sel"}},
    {"SCXGRL", {"BackColor", "DivideColor", "NoteTxtColor", "TxtColor"}},
    {"Pop_News", {"BackColor", "BackColor_Sel", "DivideColor", "TxtColor"}},
    {"MsgBox", {"DivideColor3", "TxtNoteColor"}},
    {"GGBtnBar", {"BackColor", "BackColor_Sel", "TxtColor", "TextColor_Sel"}},
    {"GGFlaTrd", {"BackColor", "TxtColor", "SubTxtColor"}},
    {"GGFlaTrdMsgBox",
     {"BackColor", "BackColor3", "BackColor3_sel", "DivideColor", "TxtColor", "SubTxtColor",
      "TxtCancelColor", "Buy", "Sell"}},
    {"TradeBar",
     {"BackColor", "ClickBackColor", "CodeColor", "NameColor", "TxtColor", "QuotationsColor",
      "SubTxtColor", "NoteTxtColor", "DivideColor", "TabDotColor1", "TabDotColor2"}},
    {"TradeGrid", {"BackColor", "TxtColor"}},
    {"TradeList", {"BackColor", "BackColor1", "DivideColor", "TxtColor"}},
    {"TradeLogin",
     {"BtnPhone", "BtnTxtPhone", "LinePhone", "SegBackColor_Sel", "SegTextColor_Sel"}},
    {"TradeRepay2",
     {"BackColor", "ClickBackColor", "CodeColor", "NameColor", "NoteTxtColor", "QuotationsColor",
      "SubTxtColor", "TxtColor"}},
    {"TradeTransfer",
     {"BackColor", "BackColor2", "BtnColor", "ListTxtColor", "NoteTxtColor", "TxtColor"}},
    {"TradeTransfer2", {"BackColor"}},
    // The full-screen chart's caption: name and code, column titles and
    // values.
    {"GGK", {"NameColor", "CodeColor", "PriceColor", "UpDownColor", "CrossColor"}},
    {"GGKLandscapeMode", {"NameColor", "NumColor"}},
    {"RepayForm",
     {"BackColor", "DivideColor", "SubTxtColor", "TextColor", "TextColor4", "TitleColor",
      "TitleTextColor"}},
};

void ColourNode(XmlText& xml, const Palette& p, std::string_view group, std::string_view e) {
    xml.Open("Node").Attr("name", e);
    if (IsColourless(group, e)) {
        xml.Attr("R", "").Attr("G", "").Attr("B", "");
    } else {
        Rgb c = ElementColour(p, group, e);
        xml.Attr("R", c.r).Attr("G", c.g).Attr("B", c.b);
        if (e == "AreaColor") xml.Attr("Opacity", "0.3");
    }
    xml.Close();
}

// Each group once, in the skin colour table's order, with the colour sets'
// further elements added to it; then the groups only the colour sets ask for.
std::vector<std::pair<std::string, std::vector<std::string>>> SkinGroups() {
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    auto add = [&](std::string_view group, std::string_view element) {
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const auto& g) { return g.first == group; });
        if (it == groups.end()) it = groups.insert(groups.end(), {std::string(group), {}});
        if (std::find(it->second.begin(), it->second.end(), element) == it->second.end())
            it->second.emplace_back(element);
    };
#define PACK_SKIN_KEY(g, e) add(#g, #e);
    CORE_SKIN_COLOUR_KEYS(PACK_SKIN_KEY)
#undef PACK_SKIN_KEY
    for (const SkinExtraGroup& extra : kColourSetExtras)
        for (const char* e : extra.elements) add(extra.group, e);
    return groups;
}

std::string SkinFile(const Palette& p) {
    XmlText xml;
    xml.Open("Nodes").Body();
    for (const auto& [group, elements] : SkinGroups()) {
        xml.Open(group).Body();
        for (const std::string& e : elements) ColourNode(xml, p, group, e);
        xml.Close();
    }
    return xml.Text();
}

std::string ColourText(Rgb c) {
    char sz[16];
    std::snprintf(sz, sizeof(sz), "%03d%03d%03d", c.r, c.g, c.b);
    return sz;
}

Rgb DictionaryColour(const Palette& p, std::string key) {
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    // The launch text stands on the launch image, dark in every skin.
    if (Has(key, "welcome")) return Rgb{230, 234, 242};
    if (Has(key, "state_bar") || Has(key, "title_back")) return p.bar;
    if (Has(key, "down") || Has(key, "_n_kline") || Has(key, "sell") || Has(key, "gu"))
        return p.down;
    if (Has(key, "up") || Has(key, "_p_kline") || Has(key, "buy") || Has(key, "gou")) return p.up;
    if (Has(key, "level") || Has(key, "non") || Has(key, "_l_kline")) return p.level;
    if (Has(key, "back")) return Has(key, "sel") ? p.backSel : p.back;
    if (Has(key, "line") || Has(key, "divide")) return p.divide;
    if (Has(key, "zb") || Has(key, "tint") || Has(key, "sel") || Has(key, "arrow")) return p.accent;
    if (Has(key, "detail") || Has(key, "sub") || Has(key, "time") || Has(key, "axis") ||
        Has(key, "other"))
        return p.subText;
    return p.text;
}

platform::Value ColourDictionary(const Palette& p) {
    platform::Dictionary colours;
    colours.Set("breverse_redgreen", "0");
    for (int i = 0; i < core::kColourPropertyCount; ++i) {
        std::string_view key = core::DictionaryKeyOf(core::ColourProperty(i));
        if (key.empty()) continue;
        colours.Set(key, ColourText(DictionaryColour(p, std::string(key))));
    }
    platform::Dictionary root;
    root.Set("colorInfo", platform::Value(platform::Array{platform::Value(std::move(colours))}));
    return platform::Value(std::move(root));
}

// The colour file colorset.xml of the charts (home/config) and of the trade
// screens (the bundle): one "Nodes" element a scheme under "colors", with a
// "Node" of R, G and B a colour and of "value" a style number. Both readers
// pass over the names they do not know, so one file serves both.
const char* const kColourFileNames[] = {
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
    "HQ_VOLCOLOR",
    "HQ_SEGTXTCOLOR",
    "HQ_FQTXTCOLOR",
    "HQ_MINECOLOR",
    "HQ_POPOVERBAKCOLOR",
    "ACTION_POPOVERBAKCOLOR",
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
    "Zx_SegTintColor7",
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
    "HQ_ZBCOLOR1",
    "HQ_ZBCOLOR2",
    "HQ_ZBCOLOR3",
    "HQ_ZBCOLOR4",
    "HQ_ZBCOLOR5",
    "HQ_ZBCOLOR6",
    "GridSubGpCodeColor",
    "HQ_CROSSCOLOR",
    "WT_CELLTXTCOLOR",
    "WT_LABELBACKCOLOR",
    "WT_LABELTEXTCOLOR",
    "WT_YZMBACKCOLOR",
    "WT_SAVEZHTEXTCOLOR",
    "WT_GRAYTEXTCOLOR2",
    "WT_BLUETEXTCOLOR",
    "WT_SEARCHBACKCOLOR",
    "WT_MMPBACKCOLOR",
    "WT_LOGINBACKCOLOR",
    "WT_LOGINCellBackColor",
    "WT_NAMECOLOR",
    "WT_GOLDLABELCOLOR",
    "WT_WHITELABELCOLOR",
    "WT_BLACKLABELCOLOR",
    "WT_GRAYLABELCOLOR",
    "YZZZ_BACKCOLOR",
    "YZZZ_LINECOLOR",
    "YZZZ_CELLCOLOR",
    "YZZZ_SELTEXTCOLOR",
    "YZZZ_TEXTCOLOR",
    "BK_SWITCH_BackColor",
    "BK_SWITCH_SelColor",
    "BK_SWITCH_TEXTColor",
    "BK_SWITCH_TEXTSELColor",
    "BK_SWITCH_LINEColor",
    "BK_SWITCH_SELLINEColor",
    "BK_TABLE_BackColor",
    "BK_TABLE_TEXTColor_UP",
    "BK_TABLE_TEXTColor_DOWN",
    "BK_TABLE_TEXTColor_LEVEL",
    "BK_TABLE_TEXTColor_VOL",
    "BK_TABLE_Color_SEPLINE",
    "BK_TABLE_Color_NAME",
    "BK_TABLE_Color_CODE",
    "BK_ZS_BackColor",
    "BK_ZS_TEXTColor_UP",
    "BK_ZS_TEXTColor_DOWN",
    "BK_ZS_TEXTColor_LEVEL",
    "BK_ZS_TEXTColor_VOL",
    "BK_ZS_Color_SEPLINE",
    "BK_ZS_Color_NAME",
    "BK_BK_Color_SEPLINE",
    "GG_Color_BackGround",
    "GG_Color_SEPLINE",
    "GG_Seg_BackGrdound",
    "GG_Seg_BackSel",
    "GG_Seg_Text",
    "GG_Seg_TextSel",
    "ZXG_ZF_UPCOLOR",
    "ZXG_ZF_DOWNCOLOR",
    "ZXG_ZF_LEVELCOLOR",
    "ZXG_ZF_TXTCOLOR",
    "GG_ZL_TXTCOLOR",
    "SSXS_TXT_TXTCOLOR",
    "TopBarColor",
    "TopBarTxtColor",
    "TopBarArrowColor",
    "TopBarLineColor",
    "TopBarColor_ZXG",
    "TopBarTxtColor_ZXG",
    "TopBarArrowColor_ZXG",
    "TopBarLineColor_ZXG",
    "StateBar_Color",
};

// Style numbers: 0 for the white scheme, 1 for the dark ones; the grid
// lines' alpha is whole.
const char* const kColourFileStyles[] = {"nhqsegstyle", "nsysbarstyle", "njybarstyle",
                                         "nzxbarstyle", "portrait_nliststyle"};

Rgb ColourFileColour(const Palette& p, std::string_view name) {
    std::string key(name);
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (Has(key, "hq_kp")) return p.up;
    if (Has(key, "hq_kn")) return p.down;
    if (Has(key, "zbcolor")) return IndicatorColour(p, key.back());
    // The intraday chart: a price line in the accent colour over a soft
    // shade, an amber average line.
    if (key == "hq_nowlinecolor") return p.accent;
    if (key == "hq_zstzonecolor") return p.backSel;
    if (key == "hq_junxiancolor") return {220, 150, 30};
    if ((Has(key, "topbar") || Has(key, "statebar")) && !Has(key, "txt") && !Has(key, "arrow") &&
        !Has(key, "line"))
        return p.bar;
    return DictionaryColour(p, key);
}

std::string ColourFile() {
    XmlText xml;
    xml.Open("colors").Body();
    for (const Palette& p : kPalettes) {
        const bool dark = std::string_view(p.skin) != "white";
        xml.Open("Nodes").Attr("style", p.skin).Body();
        for (const char* style : kColourFileStyles)
            xml.Open("Node").Attr("name", style).Attr("value", dark ? 1 : 0).Close();
        xml.Open("Node").Attr("name", "HQ_FXTHERIALPHA").Attr("value", 1).Close();
        for (const char* name : kColourFileNames) {
            Rgb c = ColourFileColour(p, name);
            xml.Open("Node").Attr("name", name).Attr("R", c.r).Attr("G", c.g).Attr("B", c.b);
            xml.Close();
        }
        xml.Close();
    }
    return xml.Text();
}

}  // namespace

void WriteSkinPack(const Output& out) {
    for (const Palette& p : kPalettes) {
        WriteOut(out.home + "/skin/" + p.skin + "/color_set.xml", SkinFile(p));
        WritePlistOut(out.bundle + "/" + p.dictionary + ".dict", ColourDictionary(p));
    }
}

void WriteColourFiles(const Output& out) {
    const std::string text = ColourFile();
    WriteOut(out.home + "/config/colorset.xml", text);
    WriteOut(out.bundle + "/colorset.xml", text);
}

}  // namespace pack
