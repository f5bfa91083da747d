// The skin colour table and the colour sets over the generated pack's three
// schemes and over small skin files: colour texts, follow-price keys and
// inheritance, the price-movement colours and the red/green reversal.
#include <gtest/gtest.h>

#include "colour_info.h"
#include "colour_set.h"
#include "log/system_log.h"
#include "pack_fixture.h"

namespace {

using core::Colour;
using core::ColourInfo;
using core::ColourProperty;
using core::ZavColorSet;

Colour Rgb(double r, double g, double b, double a = 1) { return Colour::FromChannels(r, g, b, a); }

TEST(ColourText, DigitGroupsAndOtherLengths) {
    const std::pair<const char*, Colour> cases[] = {
        {"255000000", Rgb(255, 0, 0)},     {"000000255050", Rgb(0, 0, 255, 0.5)},
        {"12345", Colour::Black()},        {"", Colour::Clear()},
        {"010020030100", Rgb(10, 20, 30)}, {"0000000000000", Colour::Black()}};
    for (const auto& [text, colour] : cases) EXPECT_EQ(core::ColourFromText(text), colour) << text;
}

using SkinColoursTest = PackTest;

TEST_F(SkinColoursTest, EverySchemeGivesEveryKeyAColourOrAMovementRule) {
    ColourInfo info;
    const std::pair<int, const char*> schemes[] = {
        {0, "colourInfo"}, {1, "colourInfo_black"}, {2, "colourInfo_red"}};
    for (const auto& [scheme, dictionary] : schemes) {
        SCOPED_TRACE(dictionary);
        static const char* const kSkins[] = {"white", "black", "red"};
        info.fillScehme(dictionary);
        info.FillColorSet(kSkins[scheme]);
        for (int i = 0; i < core::kColourPropertyCount; ++i) {
            ColourProperty p = ColourProperty(i);
            std::string_view skinKey = core::SkinKeyOf(p);
            bool bFollows =
                !skinKey.empty() && std::find(info.m_pdictarr().begin(), info.m_pdictarr().end(),
                                              skinKey) != info.m_pdictarr().end();
            EXPECT_TRUE(info.Get(p).has_value() || bFollows) << core::PropertyName(p);
        }
        EXPECT_EQ(info.m_pdefdict().size(), 35u - 2u);  // PriceColor, UpDownColor follow prices
        // Rising is red and falling green in every scheme.
        Colour up = *info.GetUpDownColor("ZXGrid_PriceColor", 0);
        Colour down = *info.GetUpDownColor("ZXGrid_PriceColor", 1);
        EXPECT_GT(up.r, up.g);
        EXPECT_GT(down.g, down.r);
        EXPECT_GT(info.hq_up_Color()->r, info.hq_up_Color()->g);
        // Elements without a colour of their own take the "Default" colour.
        EXPECT_EQ(info.SCGrid_NameColor(), info.Default_NameColor());
    }
}

TEST_F(SkinColoursTest, MovementColoursFollowTheFlagAndTheReversal) {
    ColourInfo info;
    struct Case {
        const char* key;
        int32_t flag;
        ColourProperty normal;
        ColourProperty reversed;
    };
    using P = ColourProperty;
    const Case cases[] = {
        {"ZXGrid_PriceColor", 0, P::Default_Up, P::Default_Down},
        {"ZXGrid_PriceColor", 1, P::Default_Down, P::Default_Up},
        {"ZXGrid_UpDownColor", 2, P::Default_Levelback, P::Default_Levelback},
        {"GGHQ1_UpDownColor", 2, P::GGHQ1_Level, P::GGHQ1_Level},
        {"GGHQ1_PriceColor", 3, P::GGHQ1_Down, P::Default_Up},
        {"GGHQ1_UpDownColor", 5, P::Default_Level, P::Default_Level},
        {"GGHQ1_UpDownColor", -1, P::Default_Level, P::Default_Level},
        {"ZXZS_PriceColor", 0, P::Default_Up, P::Default_Down},
        {"SCQQHead_UpDownColor", 1, P::Default_Down, P::Default_Up},
    };
    for (int reversed = 0; reversed < 2; ++reversed) {
        info.setBreverse_redgreen(reversed);
        for (const Case& c : cases)
            EXPECT_EQ(info.GetUpDownColor(c.key, c.flag),
                      info.Get(reversed ? c.reversed : c.normal))
                << c.key << " flag " << c.flag << " reversed " << reversed;
    }
}

TEST_F(SkinColoursTest, ReversalExchangesThePairsAndTwoRestoreThem) {
    ColourInfo info;
    auto up = info.hq_up_Color(), down = info.hq_down_Color();
    auto hyup = info.Ggbaseinfo_textColor_hyup(), hydown = info.Ggbaseinfo_textColor_hydown();
    info.reverse_redgreen();
    EXPECT_EQ(info.hq_up_Color(), down);
    EXPECT_EQ(info.SC_BklzgZfColor(), down);
    EXPECT_EQ(info.hq_down_Color2(), up);
    EXPECT_EQ(info.Ggbaseinfo_textColor_hyup(), hydown);
    info.reverse_redgreen();
    EXPECT_EQ(info.hq_up_Color(), up);
    EXPECT_EQ(info.hq_down_Color(), down);
    EXPECT_EQ(info.Ggbaseinfo_textColor_hyup(), hyup);
    EXPECT_EQ(info.SC_BklzgZfColor(), info.hq_up_Color());
    EXPECT_EQ(info.hq_down_Color2(), info.hq_down_Color());

    // A dictionary that sets the flag applies the exchange as it loads.
    WriteBundle("colourInfo.dict", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>colorInfo</key><array><dict>
<key>hq_up</key><string>255000000</string><key>hq_down</key><string>000255000</string>
<key>breverse_redgreen</key><string>1</string><key>no_such_key</key><string>1</string>
<key>hq_level</key><integer>5</integer>
</dict></array></dict></plist>)");
    platform::LogCapture log;
    ColourInfo reversed;
    EXPECT_EQ(reversed.breverse_redgreen(), 1);
    EXPECT_EQ(reversed.hq_up_Color(), Rgb(0, 255, 0));
    EXPECT_EQ(reversed.hq_down_Color(), Rgb(255, 0, 0));
    EXPECT_FALSE(reversed.hq_level_Color().has_value());
    EXPECT_TRUE(log.Contains("hq_level"));
}

TEST_F(SkinColoursTest, SkinFileRules) {
    WriteHome("skin/white/color_set.xml", R"(<Nodes>
      <Default><Node name="NameColor" R="10" G="20" B="30"/><Node name="Up" R="200" G="0" B="0"/>
        <Node name="TxtColor"/><Node name="Down" R="0" G="200" B="0" Opacity="0.3"/></Default>
      <SCGrid><Node name="NameColor" R="" G="" B=""/><Node name="CodeColor"/>
        <Node name="TxtColor"/><Node name="PriceColor"/><Node name="BackColor" R="-1" G="5" B="5"/>
      </SCGrid>
      <ZXGrid><Node name="PriceColor" R="200" G="200" B="200"/></ZXGrid>
      <Unread><Node name="BackColor" R="1" G="1" B="1"/></Unread></Nodes>)");
    ColourInfo info;
    EXPECT_EQ(info.SCGrid_NameColor(), Rgb(10, 20, 30));
    EXPECT_EQ(info.Default_Down(), Rgb(0, 200, 0, 0.3));
    EXPECT_EQ(info.SCGrid_BackColor(), Colour::Clear());
    auto follows = [&](const char* key) {
        return std::find(info.m_pdictarr().begin(), info.m_pdictarr().end(), key) !=
               info.m_pdictarr().end();
    };
    EXPECT_FALSE(follows("SCGrid_NameColor"));
    EXPECT_TRUE(follows("SCGrid_CodeColor"));  // no default for CodeColor
    EXPECT_TRUE(follows("Default_TxtColor"));
    EXPECT_TRUE(follows("SCGrid_TxtColor"));  // its default follows prices
    EXPECT_TRUE(follows("SCGrid_PriceColor"));
    // ZXGrid's price colour has its own colour: it is answered for every flag.
    for (int flag : {0, 1, 2})
        EXPECT_EQ(info.GetUpDownColor("ZXGrid_PriceColor", flag), Rgb(200, 200, 200));
    EXPECT_EQ(info.GetUpDownColor("SCGrid_PriceColor", 0), Rgb(200, 0, 0));
}

TEST_F(SkinColoursTest, ASchemeWithoutAKeyKeepsTheEarlierColour) {
    ColourInfo info;
    info.fillScehme("colourInfo_black");
    info.FillColorSet("black");
    auto blackBack = info.ZXGrid_BackColor();
    WriteHome("skin/white/color_set.xml",
              "<Nodes><Default><Node name='Up' R='1' G='2' B='3'/></Default></Nodes>");
    info.FillColorSet("white");
    EXPECT_EQ(info.ZXGrid_BackColor(), blackBack);
    EXPECT_EQ(info.Default_Up(), Rgb(1, 2, 3));
}

TEST_F(SkinColoursTest, BrokenFilesKeepColoursAndLog) {
    ColourInfo info;
    auto before = info.Default_Up();
    const char* variants[] = {"", "<Nodes><Default><Node name=", "not xml at all"};
    for (const char* text : variants) {
        WriteHome("skin/red/color_set.xml", text);
        platform::LogCapture log;
        info.FillColorSet("red");
        EXPECT_EQ(info.Default_Up(), before);
        EXPECT_TRUE(info.m_pdictarr().empty());
        EXPECT_TRUE(log.Contains("color_set.xml"));
    }
    WriteBundle("colourInfo_red.dict",
                "<plist><dict><key>colorInfo</key><array><string/></array></dict></plist>");
    platform::LogCapture log;
    info.fillScehme("colourInfo_red");
    EXPECT_TRUE(log.Contains("colourInfo_red.dict"));
}

TEST_F(SkinColoursTest, ColourSetsByGroupAndScheme) {
    ZavColorSet sets;
    Colour whiteTop = sets.GetColor("TOPBAR", "BackColor", 0);
    Colour blackTop = sets.GetColor("TOPBAR", "BackColor", 1);
    EXPECT_NE(whiteTop, blackTop);
    core::ZavUtil::SetSkinScheme(0);
    EXPECT_EQ(sets.GetColor("TOPBAR", "BackColor"), whiteTop);
    core::ZavUtil::SetSkinScheme(2);  // red uses the black table
    EXPECT_EQ(sets.GetColor("TOPBAR", "BackColor"), blackTop);
    for (const char* group : {"TradeBar", "RepayForm", "GGFlaTrdMsgBox", "HomeData", "Pop_News"})
        EXPECT_TRUE(sets.m_BlackDict().count(group) && sets.m_WhiteDict().count(group)) << group;

    WriteHome("skin/black/color_set.xml",
              "<Nodes><TOPBAR><X name='BackColor' R='127.5' G='0' B='255'/>"
              "<Node name='Gap' R='1' G='2' B=''/></TOPBAR><Default/></Nodes>");
    WriteHome("skin/white/color_set.xml",
              "<Nodes><Default><Node name='SegTextColor_Sel' R='51' G='102' B='153' Opacity='0.5'/>"
              "<Node name='TabDotColor1' R='1' G='1' B='1'/></Default></Nodes>");
    ZavColorSet small;
    core::ZavUtil::SetSkinScheme(1);
    EXPECT_EQ(small.GetColor("TOPBAR", "BackColor"), Colour({0.5, 0, 1, 1}));
    EXPECT_EQ(small.GetColor("TOPBAR", "SegTextColor_Sel"), Rgb(51, 102, 153, 0.5));
    EXPECT_EQ(small.GetColor("TOPBAR", "Gap"), Colour::White());  // incomplete node skipped
    EXPECT_EQ(small.GetColor("TradeBar", "TabDotColor1"), Colour::White());
    EXPECT_EQ(small.GetColor("Default", "TabDotColor1"), Rgb(1, 1, 1));
    core::ZavUtil::SetSkinScheme(0);
    EXPECT_EQ(small.GetColor("Nowhere", "Nothing"), Colour::Black());
    EXPECT_EQ(small.GetColor("TOPBAR", "BackColor", 1), Colour({0.5, 0, 1, 1}));
    EXPECT_EQ(&ZavColorSet::sharedInstance(), &ZavColorSet::sharedInstance());
}

}  // namespace
