// The colour set of the trade screens: one record of colours (and a few
// style numbers) loaded by scheme name ("white", "black", "red") from the
// bundle's colorset.xml, and the two rules by which trade tables colour a
// cell from a value.
//
// Loading a scheme only overwrites the fields its nodes name; nothing is
// cleared first, so a field named only by an earlier scheme keeps its value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "colour.h"

namespace trade {

// One stored colour: channels 0 to 255, -1 in a channel for no colour, and
// the opacity (1 for every colour the file supplies). All zero when unset.
struct ColorRef {
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    int32_t alpha = 0;
    bool operator==(const ColorRef&) const = default;
};

// The colour fields of the record, each read from the node of its own name
// except where colour_field_names in trade_colours.cpp says otherwise.
#define TRADE_COLOUR_FIELDS(X)  \
    X(GridBackColor)            \
    X(GridLineColor)            \
    X(GridSelectBackColor)      \
    X(GridSelectTextColor)      \
    X(GridTitleTextColor)       \
    X(GridTitleBackColor)       \
    X(GridoddBackColor)         \
    X(GridevenBackColor)        \
    X(GridTitleArrowColor)      \
    X(Grid_Up_Color)            \
    X(Grid_Down_Color)          \
    X(Grid_Level_Color)         \
    X(Grid_NoData_Color)        \
    X(Grid_CodeName_Color)      \
    X(Grid_Volume_Color)        \
    X(Grid_Other_Color)         \
    X(GridSubGpCodeColor)       \
    X(HQ_BACKCOLOR)             \
    X(HQ_AXISCOLOR)             \
    X(HQ_FXTHERICOLOR)          \
    X(HQ_TIMECOLOR)             \
    X(HQ_GRAPHCOLOR)            \
    X(HQ_KPCOLOR)               \
    X(HQ_KNCOLOR)               \
    X(HQ_KNCOLOR2)              \
    X(HQ_KNCOLOR3)              \
    X(HQ_LEVELCOLOR)            \
    X(HQ_LEVELCOLOR2)           \
    X(HQ_BIGTITLECOLOR)         \
    X(HQ_VOLCOLOR)              \
    X(HQ_SEGTXTCOLOR)           \
    X(HQ_FQTXTCOLOR)            \
    X(HQ_FQHIGHTXTCOLOR)        \
    X(HQ_MINECOLOR)             \
    X(HQ_POPOVERBAKCOLOR)       \
    X(ACTION_POPOVERBAKCOLOR)   \
    X(HQ_NOWLINECOLOR)          \
    X(HQ_JUNXIANCOLOR)          \
    X(HQ_CCLCOLOR)              \
    X(HQ_CROSSCOLOR)            \
    X(HQ_ZXG_UPDOWNCOLOR)       \
    X(ZX_ListTxtColor)          \
    X(ZX_DrListTxtColor)        \
    X(ZX_ListSelectTxtColor)    \
    X(ZX_ListBackColor)         \
    X(ZX_ListSelecBackColor)    \
    X(ZX_TxtColor)              \
    X(ZX_BackColor)             \
    X(ZX_TABLEBackColor)        \
    X(ZX_PaomaTxtColor)         \
    X(ZX_ViewBackColor)         \
    X(Zx_SegTintColor)          \
    X(F10_BAKCOLOR)             \
    X(ZX_SepLinecolor)          \
    X(Mine_TableBackColor)      \
    X(Mine_SepLinecolor)        \
    X(Info_TableBackColor)      \
    X(Info_SepLinecolor)        \
    X(SORT_BACKCOLOR)           \
    X(SORT_SELCOLOR)            \
    X(SORT_ODDCOLOR)            \
    X(SORT_EVENCOLOR)           \
    X(SORT_TITLE_BACKCOLOR)     \
    X(SORT_TITLE_TXTCOLOR)      \
    X(SORT_NAME_COLOR)          \
    X(SORT_CODE_COLOR)          \
    X(SORT_SEPLINECOLOR)        \
    X(WT_CellBackColor)         \
    X(WT_CELLTXTCOLOR)          \
    X(WT_MENUCOLOR)             \
    X(WT_FULLTITLECOLOR)        \
    X(WT_SPLINECOLOR)           \
    X(WT_TOOLBARTXTCOLOR)       \
    X(WT_SDMMBACKCOLOR)         \
    X(WT_LABELBACKCOLOR)        \
    X(WT_LABELTEXTCOLOR)        \
    X(WT_YZMBACKCOLOR)          \
    X(WT_SAVEZHTEXTCOLOR)       \
    X(WT_GRAYTEXTCOLOR2)        \
    X(WT_BLUETEXTCOLOR)         \
    X(WT_SEARCHBACKCOLOR)       \
    X(WT_MMPBACKCOLOR)          \
    X(WT_LOGINBACKCOLOR)        \
    X(WT_LOGINCellBackColor)    \
    X(WT_NAMELABELCOLOR)        \
    X(WT_GOLDLABELCOLOR)        \
    X(WT_WHITELABELCOLOR)       \
    X(WT_BLACKLABELCOLOR)       \
    X(WT_GRAYLABELCOLOR)        \
    X(YZZZ_BACKCOLOR)           \
    X(YZZZ_LINECOLOR)           \
    X(YZZZ_CELLCOLOR)           \
    X(YZZZ_SELTEXTCOLOR)        \
    X(YZZZ_TEXTCOLOR)           \
    X(SYS_TableBackColor)       \
    X(SYS_TitleColor)           \
    X(SYS_TxtColor)             \
    X(SYS_POPOVERBAKCOLOR)      \
    X(SYS_SEPLINECOLOR)         \
    X(KEYBOARD_BACKCOLOR)       \
    X(KEYBOARD_SELCOLOR)        \
    X(KEYBOARD_TXTCOLOR)        \
    X(KEYBOARD_HIGHTXTCOLOR)    \
    X(portrait_txtcolor)        \
    X(BK_SWITCH_BackColor)      \
    X(BK_SWITCH_SelColor)       \
    X(BK_SWITCH_TEXTColor)      \
    X(BK_SWITCH_TEXTSELColor)   \
    X(BK_SWITCH_LINEColor)      \
    X(BK_SWITCH_SELLINEColor)   \
    X(BK_TABLE_BackColor)       \
    X(BK_TABLE_TEXTColor_UP)    \
    X(BK_TABLE_TEXTColor_DOWN)  \
    X(BK_TABLE_TEXTColor_LEVEL) \
    X(BK_TABLE_TEXTColor_VOL)   \
    X(BK_TABLE_Color_SEPLINE)   \
    X(BK_TABLE_Color_NAME)      \
    X(BK_TABLE_Color_CODE)      \
    X(BK_ZS_BackColor)          \
    X(BK_ZS_TEXTColor_UP)       \
    X(BK_ZS_TEXTColor_DOWN)     \
    X(BK_ZS_TEXTColor_LEVEL)    \
    X(BK_ZS_TEXTColor_VOL)      \
    X(BK_ZS_Color_SEPLINE)      \
    X(BK_ZS_Color_NAME)         \
    X(BK_BK_Color_SEPLINE)      \
    X(GG_Color_BackGround)      \
    X(GG_Color_SEPLINE)         \
    X(GG_Seg_BackGrdound)       \
    X(GG_Seg_BackSel)           \
    X(GG_Seg_Text)              \
    X(GG_Seg_TextSel)           \
    X(ZXG_ZF_UPCOLOR)           \
    X(ZXG_ZF_DOWNCOLOR)         \
    X(ZXG_ZF_LEVELCOLOR)        \
    X(ZXG_ZF_TXTCOLOR)          \
    X(GG_ZL_TXTCOLOR)           \
    X(SSXS_TXT_TXTCOLOR)        \
    X(TopBarColor)              \
    X(TopBarTxtColor)           \
    X(TopBarArrowColor)         \
    X(TopBarLineColor)          \
    X(TopBarColor_zxg)          \
    X(TopBarTxtColor_zxg)       \
    X(TopBarArrowColor_zxg)     \
    X(TopBarLineColor_ZXG)      \
    X(StateBar_Color)

struct tagEMBCLRCFG {
    int32_t nstyle = 0;           // style of the quote segment bar
    float HQ_FXTHERIALPHA = 0;    // opacity that goes with HQ_FXTHERICOLOR
    ColorRef HQ_ZBCOLOR[6] = {};  // the six indicator lines
    int32_t nsysbarstyle = 0;     // system bar
    int32_t njybarstyle = 0;      // trade bar
    int32_t nzxbarstyle = 0;      // information bar
    int32_t portrait_nliststyle = 0;
#define TRADE_COLOUR_DECLARE(name) ColorRef name;
    TRADE_COLOUR_FIELDS(TRADE_COLOUR_DECLARE)
#undef TRADE_COLOUR_DECLARE
};

// The system version the platform-dependent node "Zx_SegTintColor7" is
// chosen by; the client runs on systems that take the "7" variant.
constexpr double kColourSystemVersion = 7.0;

// Loads the scheme's nodes from a colour file over `cfg`. False, with `cfg`
// unchanged, when the file is missing or malformed, has no "//colors/Nodes"
// or no Nodes element of that style.
bool InitColorCfg2(tagEMBCLRCFG& cfg, std::string_view scheme, const std::string& path,
                   double systemVersion = kColourSystemVersion);
// The same from the bundle's colorset.xml.
bool InitColorCfg2(tagEMBCLRCFG& cfg, std::string_view scheme);
// The scheme of the current skin: "black" for a dark skin, else "white".
bool InitDynaCfg(tagEMBCLRCFG& cfg);
// The scheme name of a colour scheme number (0 white, 1 black, 2 red).
std::string_view SchemeName(uint32_t scheme);

// The platform colour of a stored one: clear when a channel is -1.
core::Colour GetUIColor(const ColorRef& colour);
// Red for a fund row flagged 1, black otherwise.
core::Colour GetUIColorFromJjbs(int32_t flag);
// Red above 0, green below, black at 0.
core::Colour GetUIColorFromfdyk(float amount);

}  // namespace trade
