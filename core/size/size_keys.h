// The size keys of the layout size table, in one place: the loaders, the
// tests and the pack generator all take them from these lists.
//
// CORE_BUNDLE_SIZE_KEYS(X): X(key) for the keys set from the bundle lists
// (posinfo_6, posinfo_6p, posinfo_6l), never scaled.
// CORE_SIZE_FILE_GROUPS(G): G(group) for the groups of size_set.xml, in
// reading order ("Default" first).
// CORE_SIZE_FILE_KEYS(S, F, I): the keys of size_set.xml by group in the same
// order: S(group, element) a size, F(group, element) a font (whose bold flag
// is the key followed by "Bold"), I(group, element) an image size.
#pragma once

#define CORE_BUNDLE_SIZE_KEYS(X) \
    X(LISTH_H)                   \
    X(LISTH_F)                   \
    X(LIST_H)                    \
    X(LIST_H12)                  \
    X(LIST_F11)                  \
    X(LIST_F11_BOLDFLAG)         \
    X(LIST_F12)                  \
    X(LIST_F12_BOLDFLAG)         \
    X(LIST_FH11)                 \
    X(LIST_FH12)                 \
    X(LIST_F)                    \
    X(LIST_F_BOLDFLAG)           \
    X(LISTF_BOLDFLAG)            \
    X(EDGE_W)                    \
    X(TXQQ_F)                    \
    X(SCROLL_H)                  \
    X(SCROLL_W5)                 \
    X(SCROLL_F)                  \
    X(SCROLL_F_BOLDFLAG)         \
    X(ZS_H)                      \
    X(ZS_H12)                    \
    X(ZS_H23)                    \
    X(ZS_F11)                    \
    X(ZS_F11_BOLDFLAG)           \
    X(ZS_F12)                    \
    X(ZS_F12_BOLDFLAG)           \
    X(ZS_F13)                    \
    X(ZS_F13_BOLDFLAG)           \
    X(ZS_FH11)                   \
    X(ZS_FH12)                   \
    X(ZS_FH13)                   \
    X(BK_H)                      \
    X(BK_H12)                    \
    X(BK_H23)                    \
    X(BK_F11)                    \
    X(BK_F11_BOLDFLAG)           \
    X(BK_F12)                    \
    X(BK_F12_BOLDFLAG)           \
    X(BK_F13)                    \
    X(BK_F13_BOLDFLAG)           \
    X(BK_FH11)                   \
    X(BK_FH12)                   \
    X(BK_FH13)                   \
    X(HGT_H)                     \
    X(HGT_H12)                   \
    X(HGT_F11)                   \
    X(HGT_F11_BOLDFLAG)          \
    X(HGT_F12)                   \
    X(HGT_F12_BOLDFLAG)          \
    X(HGT_FH11)                  \
    X(HGT_FH12)                  \
    X(GG_EDGE_W)                 \
    X(GG_TOP)                    \
    X(GG_BOTTOM)                 \
    X(GG_G1_F11)                 \
    X(GG_G1_F11_BOLDFLAG)        \
    X(GG_G1_F12)                 \
    X(GG_G1_F12_BOLDFLAG)        \
    X(GG_G1_FH11)                \
    X(GG_G1_FH12)                \
    X(GG_G1_H12)                 \
    X(GG_G1_W1)                  \
    X(GG_G2_LEFT)                \
    X(GG_G2_F11)                 \
    X(GG_G2_F11_BOLDFLAG)        \
    X(GG_G2_F12)                 \
    X(GG_G2_F12_BOLDFLAG)        \
    X(GG_G2_FH11)                \
    X(GG_G2_FH12)                \
    X(GG_G2_H12)                 \
    X(GG_G2_H0)                  \
    X(GG_G2_FC1)                 \
    X(GG_G2_FC1_BOLDFLAG)        \
    X(GG_G2_FC2)                 \
    X(GG_G2_FC2_BOLDFLAG)        \
    X(GG_G2_FHC1)                \
    X(GG_G2_FHC2)                \
    X(GG_G2_HC)                  \
    X(GG_G2_WC)                  \
    X(GG_G23_H0)                 \
    X(GG_G3_F11)                 \
    X(GG_G3_F11_BOLDFLAG)        \
    X(GG_G3_FH11)                \
    X(GG_G3_H0)                  \
    X(GG_G3_W0)                  \
    X(GG_ZX_EDGE)                \
    X(GG_ZX_H)                   \
    X(GG_ZX_HT)                  \
    X(GG_ZX_F)                   \
    X(GG_ZX_F_BOLDFLAG)          \
    X(GG_ZX_FT)                  \
    X(GG_ZX_FT_BOLDFLAG)         \
    X(GG_ZX_FH1)                 \
    X(GG_ZX_FH2)                 \
    X(GG_ZX_FHT)                 \
    X(GG_BTN_H)                  \
    X(GG_BTN_F)                  \
    X(GG_JY_H)                   \
    X(GG_JY_H0)                  \
    X(GG_JY_W)                   \
    X(GG_JY_W1)                  \
    X(GG_JY_F1)                  \
    X(GG_JY_FK)                  \
    X(GGQQ_NAME_H)               \
    X(GGQQ_NAME_F)               \
    X(GGQQ_MONTH_H)              \
    X(GGQQ_MONTH_F)              \
    X(GGQQ_HQ_HEAD_H)            \
    X(GGQQ_HQ_HEAD_F)            \
    X(GGQQ_HQ_LIST_H)            \
    X(GGQQ_HQ_LIST_F)            \
    X(sc_header_height)          \
    X(sc_header_arrow_left)      \
    X(sc_header_arrow_txtspan)   \
    X(sc_header_more_rightspan)

#define CORE_SIZE_FILE_GROUPS(G) \
    G(Default)                   \
    G(ZXZS)                      \
    G(ZXGridHead)                \
    G(ZXGrid)                    \
    G(SCSCROLL)                  \
    G(SCLABEL)                   \
    G(SCZS)                      \
    G(SCZS_HGT)                  \
    G(SCBK)                      \
    G(SCGridHead)                \
    G(SCGrid)                    \
    G(SCQQHead)                  \
    G(SCQQ)                      \
    G(SCQQTHead)                 \
    G(SCQQT)                     \
    G(ZXXGSG)                    \
    G(GGHQ1)                     \
    G(GGHQ2)                     \
    G(GGHQ22)                    \
    G(GGHQ3)                     \
    G(GGBAR)                     \
    G(GGNews)                    \
    G(GGK)                       \
    G(GGKPanKou)                 \
    G(TOPBAR)                    \
    G(BOTTOMBAR)                 \
    G(BOTTOMBAR2)                \
    G(Setting)                   \
    G(Setting2)                  \
    G(MsgBox)                    \
    G(TradeLabel)                \
    G(TradeComponent)            \
    G(GGBtnBar)                  \
    G(ZXXGRLTitle)               \
    G(ZXXGRLHead)                \
    G(ZXXGRL)                    \
    G(Search)                    \
    G(Search_History)            \
    G(ZXNull)                    \
    G(GGKTab)

#define CORE_SIZE_FILE_KEYS(S, F, I) \
    S(Default, Height)               \
    S(Default, Edge)                 \
    S(Default, FontHeight)           \
    S(Default, Space)                \
    F(Default, Font)                 \
    I(Default, IconX)                \
    I(Default, IconY)                \
    S(ZXZS, Height)                  \
    S(ZXZS, FontNameHeight)          \
    S(ZXZS, FontPriceHeight)         \
    S(ZXZS, FontUpDownHeight)        \
    S(ZXZS, Space1)                  \
    S(ZXZS, Space2)                  \
    F(ZXZS, FontName)                \
    F(ZXZS, FontPrice)               \
    F(ZXZS, FontUpDown)              \
    S(ZXGridHead, Height)            \
    S(ZXGridHead, Edge)              \
    F(ZXGridHead, Font)              \
    S(ZXGrid, Height)                \
    S(ZXGrid, Edge)                  \
    S(ZXGrid, FontHeight)            \
    S(ZXGrid, FontHeightCode)        \
    S(ZXGrid, Space)                 \
    S(ZXGrid, FontUpDownHeight)      \
    F(ZXGrid, Font)                  \
    F(ZXGrid, FontCode)              \
    F(ZXGrid, FontPrice)             \
    F(ZXGrid, FontUpDown)            \
    F(ZXGrid, FontOther)             \
    S(SCSCROLL, Height)              \
    F(SCSCROLL, Font)                \
    S(SCLABEL, Height)               \
    S(SCLABEL, Edge)                 \
    S(SCLABEL, Space)                \
    F(SCLABEL, Font)                 \
    I(SCLABEL, IconX)                \
    I(SCLABEL, IconY)                \
    S(SCZS, Height)                  \
    S(SCZS, FontNameHeight)          \
    S(SCZS, FontPriceHeight)         \
    S(SCZS, FontUpDownHeight)        \
    S(SCZS, Space1)                  \
    S(SCZS, Space2)                  \
    F(SCZS, FontName)                \
    F(SCZS, FontPrice)               \
    F(SCZS, FontUpDown)              \
    S(SCZS_HGT, Height)              \
    S(SCZS_HGT, FontNameHeight)      \
    S(SCZS_HGT, FontNumHeight)       \
    S(SCZS_HGT, Space1)              \
    F(SCZS_HGT, FontName)            \
    F(SCZS_HGT, FontNum)             \
    S(SCBK, Height)                  \
    S(SCBK, FontNameHeight)          \
    S(SCBK, FontUpDownHeight)        \
    S(SCBK, FontLedNameHeight)       \
    S(SCBK, FontLedUpDownHeight)     \
    S(SCBK, Space1)                  \
    S(SCBK, Space2)                  \
    F(SCBK, FontName)                \
    F(SCBK, FontUpDown)              \
    F(SCBK, FontLedName)             \
    F(SCBK, FontLedUpDown)           \
    S(SCGridHead, Height)            \
    S(SCGridHead, Edge)              \
    F(SCGridHead, Font)              \
    S(SCGrid, HeightHead)            \
    S(SCGrid, Height)                \
    S(SCGrid, Edge)                  \
    S(SCGrid, FontHeight)            \
    S(SCGrid, FontCodeHeight)        \
    S(SCGrid, Space)                 \
    S(SCGrid, FontPriceHeight)       \
    F(SCGrid, FontHead)              \
    F(SCGrid, Font)                  \
    F(SCGrid, FontCode)              \
    F(SCGrid, FontPrice)             \
    S(SCQQHead, Height)              \
    S(SCQQHead, Edge)                \
    F(SCQQHead, FontName)            \
    F(SCQQHead, FontUpDown)          \
    S(SCQQ, Height)                  \
    S(SCQQ, Edge)                    \
    F(SCQQ, Font)                    \
    S(SCQQTHead, Height)             \
    F(SCQQTHead, Font)               \
    S(SCQQT, Edge)                   \
    S(SCQQT, Height)                 \
    F(SCQQT, Font)                   \
    S(ZXXGSG, HeightTitleBar)        \
    S(ZXXGSG, HeightGridHead)        \
    S(ZXXGSG, FontHeightStockName)   \
    S(ZXXGSG, FontHeightCode)        \
    S(ZXXGSG, Space)                 \
    F(ZXXGSG, FontTitle)             \
    F(ZXXGSG, FontGridHead)          \
    F(ZXXGSG, FontNoInfo)            \
    F(ZXXGSG, FontStockName)         \
    F(ZXXGSG, FontCode)              \
    F(ZXXGSG, FontOther)             \
    S(GGHQ1, Edge)                   \
    S(GGHQ1, SpaceTop)               \
    S(GGHQ1, FontPriceHeight)        \
    S(GGHQ1, FontUpDownHeight)       \
    S(GGHQ1, Space)                  \
    S(GGHQ1, WidthMax)               \
    F(GGHQ1, FontPrice)              \
    F(GGHQ1, FontUpDown)             \
    S(GGHQ2, Edge)                   \
    S(GGHQ2, SpaceTop)               \
    S(GGHQ2, FontNameHeight)         \
    S(GGHQ2, FontNumHeight)          \
    S(GGHQ2, Space1)                 \
    S(GGHQ2, Space2)                 \
    F(GGHQ2, FontName)               \
    F(GGHQ2, FontNum)                \
    S(GGHQ22, SpaceTop)              \
    S(GGHQ22, FontNameHeight)        \
    S(GGHQ22, FontUpDownHeight)      \
    S(GGHQ22, SpaceIndustry)         \
    F(GGHQ22, FontName)              \
    F(GGHQ22, FontUpDown)            \
    I(GGHQ22, ImgWidth)              \
    S(GGHQ3, Edge)                   \
    S(GGHQ3, SpaceTop)               \
    S(GGHQ3, FontNameHeight)         \
    S(GGHQ3, FontNumHeight)          \
    S(GGHQ3, Space1)                 \
    S(GGHQ3, Space2)                 \
    S(GGHQ3, SpaceBottom)            \
    F(GGHQ3, FontName)               \
    F(GGHQ3, FontNum)                \
    S(GGBAR, Height)                 \
    F(GGBAR, Font)                   \
    S(GGNews, Height)                \
    S(GGNews, Edge)                  \
    S(GGNews, FontHeight1)           \
    S(GGNews, FontHeight2)           \
    S(GGNews, FontTimeHeight)        \
    S(GGNews, Space)                 \
    F(GGNews, Font)                  \
    F(GGNews, FontTime)              \
    S(GGK, Height)                   \
    S(GGK, Edge)                     \
    S(GGKPanKou, Height)             \
    S(GGKPanKou, Edge)               \
    F(GGKPanKou, Font)               \
    S(TOPBAR, Height)                \
    S(TOPBAR, Edge)                  \
    S(TOPBAR, FontHeight)            \
    S(TOPBAR, Space)                 \
    F(TOPBAR, Font)                  \
    I(TOPBAR, IconX)                 \
    I(TOPBAR, IconY)                 \
    S(BOTTOMBAR, Height)             \
    S(BOTTOMBAR, FontHeight)         \
    S(BOTTOMBAR, Font2Height)        \
    S(BOTTOMBAR, Space)              \
    F(BOTTOMBAR, Font)               \
    F(BOTTOMBAR, Font2)              \
    S(BOTTOMBAR2, Height)            \
    S(BOTTOMBAR2, Space)             \
    F(BOTTOMBAR2, Font)              \
    I(BOTTOMBAR2, IconX)             \
    I(BOTTOMBAR2, IconY)             \
    S(Setting, Height)               \
    S(Setting, Space)                \
    S(Setting, Edge)                 \
    S(Setting, SpaceIcon)            \
    S(Setting, SpaceArrow)           \
    S(Setting, SpaceGroupName)       \
    S(Setting, SpaceBelow)           \
    F(Setting, FontFunc)             \
    F(Setting, FontDes)              \
    F(Setting, FontGroupName)        \
    F(Setting, FontBelow)            \
    I(Setting, IconWidth)            \
    S(Setting2, Height)              \
    S(Setting2, Space)               \
    S(Setting2, Edge)                \
    S(Setting2, SpaceIcon)           \
    S(Setting2, SpaceArrow)          \
    S(Setting2, FontFuncHeight)      \
    S(Setting2, FontFuncSubHeight)   \
    S(Setting2, SpaceFuncSub)        \
    S(Setting2, SpaceGroupName)      \
    S(Setting2, SpaceBelow)          \
    F(Setting2, FontFunc)            \
    F(Setting2, FontFuncSub)         \
    F(Setting2, FontDes)             \
    F(Setting2, FontGroupName)       \
    F(Setting2, FontBelow)           \
    I(Setting2, IconWidth)           \
    S(MsgBox, TitleHeight)           \
    S(MsgBox, ButtonHeight)          \
    F(MsgBox, FontTitle)             \
    F(MsgBox, FontTxt)               \
    F(MsgBox, FontBottonTxt)         \
    S(TradeLabel, Height)            \
    F(TradeLabel, Font)              \
    S(TradeComponent, Edge)          \
    S(TradeComponent, Space)         \
    S(TradeComponent, WTFSHeight)    \
    S(TradeComponent, InputHeight)   \
    S(TradeComponent, ConfirmHeight) \
    S(TradeComponent, FontSubHeight) \
    F(TradeComponent, FontWTFS)      \
    F(TradeComponent, FontInput)     \
    F(TradeComponent, FontConfirm)   \
    F(TradeComponent, FontSub)       \
    S(GGBtnBar, Height)              \
    S(ZXXGRLTitle, Height)           \
    S(ZXXGRLTitle, Edge)             \
    F(ZXXGRLTitle, Font)             \
    S(ZXXGRLHead, Height)            \
    S(ZXXGRLHead, Edge)              \
    F(ZXXGRLHead, Font)              \
    S(ZXXGRL, Height)                \
    S(ZXXGRL, Edge)                  \
    S(ZXXGRL, HeightNoInfo)          \
    S(ZXXGRL, FontHeightName)        \
    S(ZXXGRL, FontHeightCode)        \
    S(ZXXGRL, Space)                 \
    F(ZXXGRL, FontNoInfo)            \
    F(ZXXGRL, FontName)              \
    F(ZXXGRL, FontCode)              \
    F(ZXXGRL, FontOther)             \
    F(ZXXGRL, DateFont)              \
    S(Search, Height)                \
    S(Search, Edge)                  \
    F(Search, Font)                  \
    S(Search_History, Height1)       \
    S(Search_History, Height2)       \
    S(Search_History, Height3)       \
    F(Search_History, Font1)         \
    F(Search_History, Font2)         \
    F(Search_History, FontCode1)     \
    F(Search_History, FontType)      \
    F(Search_History, Font3)         \
    F(Search_History, FontAdded)     \
    S(ZXNull, Space1)                \
    F(ZXNull, Font)                  \
    I(ZXNull, IconX)                 \
    S(GGKTab, Height)                \
    F(GGKTab, Font)
