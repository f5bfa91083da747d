// The colour keys of the skin colour table, in one place: the loaders, the
// tests and the pack generator all take them from these lists, so a key
// cannot be spelt differently in one of them.
//
// CORE_SKIN_COLOUR_KEYS(X): X(group, element) for each key of the skin
// colour file, groups in reading order ("Default" first). The property is
// group_element.
// CORE_DICT_COLOUR_KEYS(X): X(key) for the colour-dictionary keys whose
// property has the key's name.
// CORE_DICT_RENAMED_COLOUR_KEYS(X): X("key", property) for the others.
#pragma once

#define CORE_SKIN_COLOUR_KEYS(X)     \
    X(Default, BackColor)            \
    X(Default, TxtColor)             \
    X(Default, SubTxtColor)          \
    X(Default, Up)                   \
    X(Default, Down)                 \
    X(Default, Level)                \
    X(Default, Levelback)            \
    X(Default, CtrlTxtColor)         \
    X(Default, NoteTxtColor)         \
    X(Default, BtnbackColor)         \
    X(Default, BtnTxtColor)          \
    X(Default, BtnbackColor_Sel)     \
    X(Default, BtnTxtColor_Sel)      \
    X(Default, DivideColor)          \
    X(Default, BorderlineColor)      \
    X(Default, UnderlineColor)       \
    X(Default, TitleBarArrowColor)   \
    X(Default, BackColor_Sel)        \
    X(Default, OddRowBackColor)      \
    X(Default, EvenRowBackColor)     \
    X(Default, NameColor)            \
    X(Default, CodeColor)            \
    X(Default, PriceColor)           \
    X(Default, VolumeColor)          \
    X(Default, UpDownColor)          \
    X(Default, LedColor)             \
    X(Default, OtherColor)           \
    X(Default, AxisColor)            \
    X(Default, TimeColor)            \
    X(Default, AreaColor)            \
    X(Default, KDotColor)            \
    X(Default, ZBColor1)             \
    X(Default, ZBColor2)             \
    X(Default, ZBColor3)             \
    X(Default, CrossColor)           \
    X(ZXZS, BackColor)               \
    X(ZXZS, DivideColor)             \
    X(ZXZS, NameColor)               \
    X(ZXZS, PriceColor)              \
    X(ZXZS, UpDownColor)             \
    X(ZXGridHead, BackColor)         \
    X(ZXGridHead, NewStockColor)     \
    X(ZXGridHead, TxtColor)          \
    X(ZXGridHead, CtrlTxtColor)      \
    X(ZXGridHead, ArrowColor)        \
    X(ZXGrid, BackColor)             \
    X(ZXGrid, DivideColor)           \
    X(ZXGrid, BackColor_Sel)         \
    X(ZXGrid, NameColor)             \
    X(ZXGrid, CodeColor)             \
    X(ZXGrid, PriceColor)            \
    X(ZXGrid, VolumeColor)           \
    X(ZXGrid, UpDownColor)           \
    X(ZXGrid, OtherColor)            \
    X(ZXGrid, OddRowBackColor)       \
    X(ZXGrid, EvenRowBackColor)      \
    X(SCSCROLL, BtnbackColor)        \
    X(SCSCROLL, BtnTxtColor)         \
    X(SCSCROLL, BtnbackColor_Sel)    \
    X(SCSCROLL, BtnTxtColor_Sel)     \
    X(SCSCROLL, CtrlTxtColor)        \
    X(SCSCROLL, UnderlineColor)      \
    X(SCLABEL, BackColor)            \
    X(SCLABEL, TxtColor)             \
    X(SCZS, BackColor)               \
    X(SCZS, DivideColor)             \
    X(SCZS, NameColor)               \
    X(SCZS, PriceColor)              \
    X(SCZS, UpDownColor)             \
    X(SCZS_HGT, BackColor)           \
    X(SCZS_HGT, NameColor)           \
    X(SCZS_HGT, NumColor)            \
    X(SCZS_HGT, DivideColor)         \
    X(SCBK, BackColor)               \
    X(SCBK, DivideColor)             \
    X(SCBK, NameColor)               \
    X(SCBK, UpDownColor)             \
    X(SCBK, LedNameColor)            \
    X(SCBK, LedUpDownColor)          \
    X(SCGridHead, BackColor)         \
    X(SCGridHead, DivideColor)       \
    X(SCGridHead, TxtColor)          \
    X(SCGridHead, CtrlTxtColor)      \
    X(SCGridHead, ArrowColor)        \
    X(SCGrid, BackColor)             \
    X(SCGrid, DivideColor)           \
    X(SCGrid, BackColor_Sel)         \
    X(SCGrid, NameColor)             \
    X(SCGrid, CodeColor)             \
    X(SCGrid, PriceColor)            \
    X(SCGrid, VolumeColor)           \
    X(SCGrid, UpDownColor)           \
    X(SCGrid, LedColor)              \
    X(SCGrid, OddRowBackColor)       \
    X(SCGrid, EvenRowBackColor)      \
    X(SCEditHead, BackColor)         \
    X(SCEditHead, TxtColor)          \
    X(SCEditHead, CtrlTxtColor)      \
    X(SCEditSel, BackColor)          \
    X(SCEditSel, BtnbackColor)       \
    X(SCEditSel, BtnTxtColor)        \
    X(SCEditSel, BtnbackColor_Sel)   \
    X(SCEditSel, BtnTxtColor_Sel)    \
    X(SCEditSel, SubTxtColor)        \
    X(SCEditSel, DivideColor)        \
    X(SCEditUnSel, BackColor)        \
    X(SCEditUnSel, BtnbackColor)     \
    X(SCEditUnSel, BtnTxtColor)      \
    X(SCEditUnSel, BtnbackColor_Sel) \
    X(SCEditUnSel, BtnTxtColor_Sel)  \
    X(SCEditUnSel, SubTxtColor)      \
    X(SCEditUnSel, DivideColor)      \
    X(SCQQHead, BackColor)           \
    X(SCQQHead, NameColor)           \
    X(SCQQHead, UpDownColor)         \
    X(SCQQ, BackColor)               \
    X(SCQQ, BackColor_Sel)           \
    X(SCQQ, DivideColor)             \
    X(SCQQ, TxtColor)                \
    X(SCQQTHead, UpBackColor)        \
    X(SCQQTHead, GouBackColor)       \
    X(SCQQTHead, DownBackColor)      \
    X(SCQQTHead, GuBackColor)        \
    X(SCQQTHead, TxtColor)           \
    X(SCQQT, BackColor)              \
    X(SCQQT, BackColor_Sel)          \
    X(SCQQT, OddRowBackColor)        \
    X(SCQQT, EvenRowBackColor)       \
    X(SCQQT, TxtColor)               \
    X(SCQQT, DivideColor)            \
    X(SCQQT, PingQuanBackColor)      \
    X(SCQQT, XingQuanBackColor)      \
    X(SCQQT, PingQuanTxtColor)       \
    X(SCQQT, XingQuanTxtColor)       \
    X(SCQQT, OtherTxtColor)          \
    X(ZXXGRLTitle, BackColor)        \
    X(ZXXGRLTitle, TxtColor)         \
    X(ZXXGRLHead, BackColor)         \
    X(ZXXGRLHead, DivideColor)       \
    X(ZXXGRLHead, TxtColor)          \
    X(ZXXGRL, DivideColor)           \
    X(ZXXGRL, BackColor_Sel)         \
    X(ZXXGRL, SubTxtColor)           \
    X(ZXXGRL, NameColor)             \
    X(ZXXGRL, CodeColor)             \
    X(ZXXGRL, OtherColor)            \
    X(ZXXGRL, BackColor)             \
    X(GGHQ1, BackColor)              \
    X(GGHQ1, PriceColor)             \
    X(GGHQ1, UpDownColor)            \
    X(GGHQ1, Down)                   \
    X(GGHQ1, Level)                  \
    X(GGHQ2, BackColor)              \
    X(GGHQ2, NameColor)              \
    X(GGHQ2, NumColor)               \
    X(GGHQ22, BackColor)             \
    X(GGHQ22, NameColor)             \
    X(GGHQ22, UpDownColor)           \
    X(GGHQ3, BackColor)              \
    X(GGHQ3, NameColor)              \
    X(GGHQ3, NumColor)               \
    X(GGHQ, BackColor)               \
    X(GGHQ, PriceColor)              \
    X(GGHQ, UpDownColor)             \
    X(GGHQ, LabelNameColor)          \
    X(GGHQ, LabelNumColor)           \
    X(GGHQ, IndustryNameColor)       \
    X(GGHQ, IndustryUpDownColor)     \
    X(GGBAR, BorderlineColor)        \
    X(GGBAR, BtnbackColor)           \
    X(GGBAR, BtnTxtColor)            \
    X(GGBAR, BtnbackColor_Sel)       \
    X(GGBAR, BtnTxtColor_Sel)        \
    X(GGBAR, UnderlineColor)         \
    X(GGBAR, UnderlineColor2)        \
    X(GGNews, BackColor)             \
    X(GGNews, DivideColor)           \
    X(GGNews, BackColor_Sel)         \
    X(GGNews, TxtColor)              \
    X(GGNews, TimeColor)             \
    X(GGKPanKou, BackColor)          \
    X(GGKPanKou, DivideColor)        \
    X(GGKPanKou, TxtColor)           \
    X(GGKPanKou, PriceColor)         \
    X(GGKPanKou, VolumeColor)        \
    X(TOPBAR, BackColor)             \
    X(TOPBAR, TxtColor)              \
    X(TOPBAR, BtnTxtColor_Sel)       \
    X(TOPBAR, BtnTxtColor)           \
    X(TOPBAR, SubTxtColor)           \
    X(BOTTOMBAR, BtnbackColor)       \
    X(BOTTOMBAR, BtnbackColor_Sel)   \
    X(BOTTOMBAR, BtnTxtColor)        \
    X(BOTTOMBAR, BtnTxtColor_Sel)    \
    X(Setting, BackColor)            \
    X(Setting, BackColor1)           \
    X(Setting, BackColor1_sel)       \
    X(Setting, DivideColor)          \
    X(Setting, TxtColor)             \
    X(Setting, SubTxtColor)          \
    X(Setting, NoteTxtColor)         \
    X(Setting, NoteTxtColor2)        \
    X(Setting, NoteTxtColor3)        \
    X(SettingLeft, DivideColor)      \
    X(SettingLeft, TxtColor)         \
    X(SettingLeft, BackColor1_sel)   \
    X(SettingLeft, NoteTxtColor)     \
    X(MsgBox, BackColor)             \
    X(MsgBox, BackColor2)            \
    X(MsgBox, BackColor3)            \
    X(MsgBox, DivideColor)           \
    X(MsgBox, DivideColor2)          \
    X(MsgBox, TxtColor)              \
    X(MsgBox, TxtColor2)             \
    X(MsgBox, TxtColor3)             \
    X(Misc, LabelColor)              \
    X(Misc, LabelTxtColor)           \
    X(Misc, HintTxtColor)            \
    X(Search, BackColor)             \
    X(Search, TxtColor)              \
    X(Search, NoteTxtColor)          \
    X(Search_History, BackColor)     \
    X(Search_History, BackColor_Sel) \
    X(Search_History, TxtColor)      \
    X(Search_History, SubTxtColor)   \
    X(Search_History, NoteTxtColor)  \
    X(Search_History, TypeTxtColor)  \
    X(Search_History, AddedTxtColor) \
    X(Search_History, CtrlTxtColor)  \
    X(Search_History, DivideColor)   \
    X(ZXNull, TxtColor)              \
    X(GGKTab, BtnbackColor)          \
    X(GGKTab, BtnTxtColor)           \
    X(GGKTab, BtnbackColor_Sel)      \
    X(GGKTab, BtnTxtColor_Sel)       \
    X(GGKTab, UnderlineColor)        \
    X(GGKTab, UnderlineColor2)

#define CORE_DICT_COLOUR_KEYS(X)     \
    X(Ggbaseinfo_labeltextColor)     \
    X(Ggbaseinfo_labeltextColor2)    \
    X(Ggbaseinfo_textColor_hyup)     \
    X(Ggbaseinfo_textColor_hydown)   \
    X(Ggbaseinfo_textColor_hqlevel)  \
    X(Ggbaseinfo_textColor_zflevel)  \
    X(Ggbaseinfo_textColor_zfupdown) \
    X(Ggbaseinfo_backColor_up)       \
    X(Ggbaseinfo_backColor_down)     \
    X(Ggbaseinfo_backColor_level)    \
    X(Ggbaseinfo_textColor_level2)   \
    X(Ggbaseinfo_textColor_up)       \
    X(Ggbaseinfo_textColor_down)     \
    X(Ggbaseinfo_textColor_level)    \
    X(Ggbaseinfo_gqrColor)           \
    X(Ggbaseinfo_arcColor)           \
    X(Ggbaseinfo_textColor_hyname)   \
    X(SC_GgNameColor)                \
    X(SC_BkNameColor)                \
    X(SC_ZsLineColor)                \
    X(SC_MoreTxtColor)               \
    X(Sc_HeadBackColor)              \
    X(SC_HgtedColor)                 \
    X(SC_BklzgNameColor)             \
    X(SC_BklzgZfColor)               \
    X(SC_HeadTxtColor)               \
    X(SC_ZSNAMEColor)                \
    X(GgJy_BuyLineColor)             \
    X(GgJy_SellLineColor)            \
    X(GgJy_TxtFocusColor)            \
    X(GgJy_textColor)                \
    X(GgJy_UnloginBSBackColor)       \
    X(GgJy_loginBackColor)           \
    X(GgJy_BuyBackColor)             \
    X(GgJy_SellBackColor)            \
    X(GgJy_editBackColor)            \
    X(GgJy_BackColor)                \
    X(GgTrade_TxtSelColor)           \
    X(GgTrade_TxtColor)              \
    X(GgTrade_BackColor)             \
    X(GG_MmpNameColor)               \
    X(Txqq_Header_Mid_GouBackColor)  \
    X(Txqq_Header_Mid_GuBackColor)   \
    X(Txqq_Xqj_BackColor)            \
    X(Txqq_1row_Backcolor)           \
    X(Txqq_2row_BackColor)           \
    X(Txqq_Xqj_TxtColor)             \
    X(Txqq_Header_GouBackColor)      \
    X(Txqq_Header_GuBackColor)       \
    X(Txqq_Header_TxtColor)          \
    X(Txqq_HeaderBackColor)          \
    X(Txqq_HeaderTxtcolor)           \
    X(Txqq_DateBackColor)            \
    X(Txqq_DateTxtColor)             \
    X(Txqq_GuBackColor)              \
    X(Txqq_GuTxtColor)               \
    X(Txqq_GouBackColor)             \
    X(Txqq_GouTxtColor)              \
    X(Zx_Titlecolor)                 \
    X(Zx_Timecolor)                  \
    X(Zxg_InPmColor)                 \
    X(Zxg_tableline)                 \
    X(Zxg_SingleColor)               \
    X(Zxg_DoubleColor)               \
    X(Zxg_GGNameColor)               \
    X(Zxg_ZsBackColor)               \
    X(Zxg_ZSNAMEColor)               \
    X(Zxg_GGCodeColor)               \
    X(Zxg_TitleColor)                \
    X(Zxg_TitleBackColor)            \
    X(NewStock_CodeTxtColor)         \
    X(Config_txtColor)               \
    X(Cfg_TitleColor)                \
    X(Cfg_TitleBackColor)            \
    X(BK_SWITCH_SELLINEColor)        \
    X(BK_SWITCH_TEXTColor)           \
    X(BK_SWITCH_TEXTSELColor)        \
    X(BK_SWITCH_BackColor)           \
    X(BK_SWITCH_SelColor)            \
    X(BK_SWITCH_LINEColor)           \
    X(seg_back)                      \
    X(seg_line)                      \
    X(seg_sel_back)                  \
    X(seg_text)                      \
    X(seg_sel_text)                  \
    X(Xgbut_BackColor)               \
    X(Xgbut_TxtColor)                \
    X(XgbutNum_BackColor)            \
    X(XgbutNum_TxtColor)

#define CORE_DICT_RENAMED_COLOUR_KEYS(X)                       \
    X("table_back", table_BackColor)                           \
    X("table_line", table_LineColor)                           \
    X("table_text", table_TextColor)                           \
    X("table_detail_text", table_Detail_TextColor)             \
    X("table_lable_text", table_Label_TextColor)               \
    X("table_canpickLabel_text", table_picker_label_TextColor) \
    X("selected_table_back", sel_table_BackColor)              \
    X("selected_tableLine", sel_table_LineColor)               \
    X("selected_table_text", sel_table_TextColor)              \
    X("title_text", title_TextColor)                           \
    X("title_back", title_BackColor)                           \
    X("lable_back", label_BackColor)                           \
    X("hq_back", hq_backColor)                                 \
    X("hq_now_Line", hq_nowPrice_LineColor)                    \
    X("hq_ave_line", hq_avePrice_lineColor)                    \
    X("hq_title_arrow", hq_title_ArrowColor)                   \
    X("hq_up", hq_up_Color)                                    \
    X("hq_down", hq_down_Color)                                \
    X("hq_down2", hq_down_Color2)                              \
    X("hq_level", hq_level_Color)                              \
    X("hq_non", hq_non_Color)                                  \
    X("hq_axis_line", hq_axis_LineColor)                       \
    X("hq_axis_text", hq_axis_textColor)                       \
    X("hq_frame_line", hq_frame_LineColor)                     \
    X("hq_time_text", hq_time_textColor)                       \
    X("hq_p_kline", hq_Positive_KLineColor)                    \
    X("hq_n_kline", hq_Negative_KLineColor)                    \
    X("hq_l_kline", hq_Level_KLineColor)                       \
    X("hq_title", hq_title_TextColor)                          \
    X("hq_other_text", hq_other_TextColor)                     \
    X("hq_text", hq_textColor)                                 \
    X("hq_selected_text", hq_selected_TextColor)               \
    X("hq_unselected_text", hq_unselected_TextColor)           \
    X("zb1", hq_zb1_LineColor)                                 \
    X("zb2", hq_zb2_LineColor)                                 \
    X("zb3", hq_zb3_LineColor)                                 \
    X("zb4", hq_zb4_LineColor)                                 \
    X("zb5", hq_zb5_LineColor)                                 \
    X("zb6", hq_zb6_LineColor)                                 \
    X("grid_back", grid_backColor)                             \
    X("grid_code_text", grid_code_textColor)                   \
    X("zx_back", zx_backColor)                                 \
    X("seg_tint", seg_tintColor)                               \
    X("zx_table_tile", zx_table_TitleColor)                    \
    X("zx_table_text", zx_table_TextColor)                     \
    X("zx_tabledetail_text", zx_tabledetail_textColor)         \
    X("zx_table_time", zx_table_timeTextColor)                 \
    X("zx_table_back", zx_table_backColor)                     \
    X("zx_header_select", zx_header_select_backColor)          \
    X("zx_header_unselect", zx_header_unselect_backColor)      \
    X("cell_setting_back", cell_setting_backColor)             \
    X("cell_setting_labeltext", cell_setting_labeltextColor)   \
    X("cell_setting_detailtext", cell_setting_detailtextColor) \
    X("cell_grid_back", cell_grid_backColor)                   \
    X("cell_grid_labeltext", cell_grid_labeltextColor)         \
    X("cell_grid_select_back", cell_grid_select_backColor)     \
    X("header_setting_back", header_setting_backColor)         \
    X("header_setting_text", header_setting_textColor)         \
    X("switch_thrumb_text", switch_thrumb_textColor)           \
    X("switch_left_text", switch_left_textColor)               \
    X("switch_right_text", switch_right_textColor)             \
    X("combox_text", combox_textColor)                         \
    X("combox_label_text", combox_label_textColor)             \
    X("jy_white_text", jy_white_textColor)                     \
    X("jy_black_text", jy_black_textColor)                     \
    X("icon_trade_title", icon_trade_titleColor)               \
    X("trade_back", trade_backColor)                           \
    X("trade_volum_text", trade_volum_textColor)               \
    X("trade_grid_back", trade_grid_backColor)                 \
    X("paoma_text", paoma_textColor)                           \
    X("button_normal_text", button_normal_textColor)           \
    X("welcome_text", welcome_textColor)                       \
    X("state_bar", stateBar_Color)
