// The layout size table and the size set for every screen class over the
// generated pack, and their rules over small size files.
#include <gtest/gtest.h>

#include "log/system_log.h"
#include "pack_fixture.h"
#include "position_info.h"
#include "size_set.h"

namespace {

using core::PositionInfo;
using core::ZavSizeSet;
using platform::InterfaceIdiom;

struct ScreenCase {
    InterfaceIdiom idiom;
    double width, height;
    float rateIndex;     // the table's device index
    double bundleScale;  // posinfo_6 1.0, posinfo_6p 1.1, posinfo_6l 0.9
    int sizeSetColumn;   // the size set's device column
};

// The generated size file's rates and the grid rows' per-device heights.
const double kSizeRates[4] = {1.2, 0.9, 1.0, 1.17};
const double kFontRates[4] = {1.05, 0.95, 1.0, 1.1};
const float kGridHeights[4] = {56, 44, 50, 54};

const ScreenCase kScreens[] = {
    {InterfaceIdiom::kPhone, 414, 736, 3, 1.1, 3},
    {InterfaceIdiom::kPhone, 375, 667, 2, 1.0, 2},
    {InterfaceIdiom::kUnanswered, 667, 375, 2, 1.0, 2},
    {InterfaceIdiom::kPhone, 320, 568, 1, 0.9, 1},
    {InterfaceIdiom::kPhone, 320, 480, 1, 0.9, 0},
    {InterfaceIdiom::kPad, 768, 1024, 0, 0.9, 3},
    {InterfaceIdiom::kPhone, 375, 812, 0, 0.9, 3},
};

using SizesTest = PackTest;

TEST_F(SizesTest, LayoutTableForEveryScreenClass) {
    for (const ScreenCase& s : kScreens) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " idiom " << int(s.idiom));
        SetScreen(s.idiom, s.width, s.height);
        PositionInfo pos;
        int i = int(s.rateIndex);
        EXPECT_EQ(pos.m_nrateindex, s.rateIndex);
        EXPECT_FLOAT_EQ(pos.Rate_Size, float(kSizeRates[i]));
        EXPECT_FLOAT_EQ(pos.LIST_H(), float(40 * s.bundleScale));
        EXPECT_FLOAT_EQ(pos.HGT_F11_BOLDFLAG(), 1);
        EXPECT_FLOAT_EQ(pos.Default_Height(), float(44 * kSizeRates[i]));
        EXPECT_FLOAT_EQ(pos.ZXGrid_Height(), kGridHeights[i]);  // per-device, unscaled
        EXPECT_FLOAT_EQ(pos.ZXGrid_Font(), float(15 * kFontRates[i]));
        EXPECT_FLOAT_EQ(pos.ZXGrid_FontPriceBold(), 1);
        EXPECT_FLOAT_EQ(pos.ZXGrid_FontBold(), 0);
        // An element left without values takes the "Default" value (two
        // decimals) and scales it again.
        double edge = std::stod(pos.m_pdefdict.at("Default_Edge"));
        EXPECT_FLOAT_EQ(pos.ZXGridHead_Edge(), float(edge * kSizeRates[i]));
    }
}

TEST_F(SizesTest, SizeSetForEveryScreenClass) {
    for (const ScreenCase& s : kScreens) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        SetScreen(s.idiom, s.width, s.height);
        ZavSizeSet sizes;
        int c = s.sizeSetColumn;
        EXPECT_DOUBLE_EQ(sizes.GetSize("ZXGrid", "Height"), double(44.0f) * kSizeRates[c]);
        EXPECT_DOUBLE_EQ(sizes.GetFont("SCSCROLL", "Font"), 15 * kFontRates[c]);
        EXPECT_DOUBLE_EQ(sizes.GetSize("ZXGrid", "IconX"), 20 * kSizeRates[c]);  // from Default
        EXPECT_DOUBLE_EQ(sizes.GetSize("SCGridHead", "Edge"), 0);  // present without values
        EXPECT_DOUBLE_EQ(sizes.GetSize("NoSuchGroup", "Height"), 0);
        EXPECT_GT(sizes.GetSize("TradeComponent", "cellHeight"), 0);
    }
}

TEST_F(SizesTest, LayoutTableRulesOnASmallFile) {
    WriteHome("syscfg/size_set.xml", R"(<Root><Rate><IOS><Size em2="1.17"/><Font em1="2"/>
      </IOS></Rate><Nodes>
      <Default><Node name="Edge" Ivalue="10" IFem="1"/><Node name="Font" Ivalue="14.666" Bold="1"/></Default>
      <ZXGrid><Node name="Height" Ivalue="44" IFem="1"/><Node name="Edge" IFem="1"/>
        <Node name="Font"/><Node name="FontCode" Ivalue="13" Bold="1"/>
        <Node name="Space" Ivalue="7" IFem="0"/><Node name="FontUpDownHeight" Ivalue="9" Ivalue2="9.5" IFem="1"/>
        <Node name="Space" Ivalue="8"/><Node name="FontHeightCode" Ivalue="abc"/></ZXGrid>
      <ZXGridHead><Node name="Edge"/><Node name="Height"/></ZXGridHead>
      <GGK><Node name="Height" Ivalue="1"/></GGK><GGK><Node name="Edge" Ivalue="2"/></GGK>
      <Unknown><Node name="Height" Ivalue="3"/></Unknown></Nodes></Root>)");
    PositionInfo pos;  // 667-point phone: index 2
    EXPECT_FLOAT_EQ(pos.Rate_Size, 1.17f);
    EXPECT_FLOAT_EQ(pos.Rate_Font, 0);  // the element lacks the device's attribute
    EXPECT_FLOAT_EQ(pos.Rate_ImgSize, 1);
    EXPECT_FLOAT_EQ(pos.ZXGrid_Height(), 51.48f);
    EXPECT_FLOAT_EQ(pos.Default_Edge(), 11.7f);
    EXPECT_EQ(pos.m_pdefdict.at("Default_Edge"), "11.70");
    EXPECT_FLOAT_EQ(pos.ZXGrid_Edge(), 13.689f);
    EXPECT_FLOAT_EQ(pos.ZXGridHead_Edge(), 11.7f);  // IFem 0
    EXPECT_FLOAT_EQ(pos.ZXGrid_Font(), 14.67f);     // inherited with two decimals
    EXPECT_FLOAT_EQ(pos.ZXGrid_FontBold(), 0);      // the bold flag is not inherited
    EXPECT_FLOAT_EQ(pos.ZXGrid_FontCodeBold(), 1);
    EXPECT_FLOAT_EQ(pos.ZXGrid_Space(), 8);  // the later node wins
    EXPECT_FLOAT_EQ(pos.ZXGrid_FontUpDownHeight(), 9.5f);
    EXPECT_FLOAT_EQ(pos.ZXGrid_FontHeightCode(), 0);
    EXPECT_FLOAT_EQ(pos.ZXGridHead_Height(), 0);  // no Default Height
    EXPECT_FLOAT_EQ(pos.GGK_Height(), 1);
    EXPECT_FLOAT_EQ(pos.GGK_Edge(), 2);
    EXPECT_TRUE(pos.addPosWithKey("ZXGrid_Height", 99));
    EXPECT_FLOAT_EQ(pos.ZXGrid_Height(), 51.48f);
    EXPECT_TRUE(pos.addPosWithKey("LIST_H", 7));
    EXPECT_FLOAT_EQ(pos.LIST_H(), 7);
}

TEST_F(SizesTest, BrokenSourcesLeaveZerosAndLog) {
    struct Case {
        const char* name;
        const char* file;    // nullptr: removed
        const char* bundle;  // nullptr: removed
    };
    const Case cases[] = {
        {"missing", nullptr, nullptr},
        {"cut short", "<Root><Rate><IOS><Size em2=\"2\"/></IOS></Rate><Nodes><ZXGrid><Node name=",
         "<plist><dict><key>posinfo</key>"},
        {"wrong types", "<Root/>",
         "<plist><dict><key>posinfo</key><array><dict><key>LIST_H</key><integer>5</integer>"
         "</dict></array></dict></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file)
            WriteHome("syscfg/size_set.xml", c.file);
        else
            RemoveHome("syscfg/size_set.xml");
        if (c.bundle)
            WriteBundle("posinfo_6.dict", c.bundle);
        else
            std::filesystem::remove(m_bundle + "/posinfo_6.dict");
        platform::LogCapture log;
        PositionInfo pos;
        EXPECT_FLOAT_EQ(pos.Rate_Size, 1);
        EXPECT_FLOAT_EQ(pos.ZXGrid_Height(), 0);
        EXPECT_FLOAT_EQ(pos.LIST_H(), 0);
        EXPECT_TRUE(log.Contains("posinfo") || log.Contains("LIST_H"));
        ZavSizeSet sizes;
        EXPECT_EQ(sizes.GetSize("ZXGrid", "Height"), 0);
        EXPECT_EQ(sizes.size_em2, 0);
    }
}

TEST_F(SizesTest, SizeSetRulesOnASmallFile) {
    WriteHome("syscfg/size_set.xml", R"(<Root><Rate><IOS><Size em0="1" em1="2" em2="3" em3="4"/>
      </IOS></Rate><Nodes><G><Node name="A" Ivalue="40" Ivalue2="50"/><Node name="B" Ivalue2="50"/>
      <Node name="C" Ivalue0="1"/></G><G><Node name="D" Ivalue="1"/></G>
      <Default><Node name="E" Ivalue="5"/></Default></Nodes><Nodes><H><Node name="A" Ivalue="1"/></H></Nodes></Root>)");
    ZavSizeSet sizes;  // 667-point phone: column 2
    EXPECT_DOUBLE_EQ(sizes.GetSize("G", "D"), 3);
    EXPECT_DOUBLE_EQ(sizes.GetSize("G", "A"), 0);  // the later group replaced the earlier
    EXPECT_DOUBLE_EQ(sizes.GetSize("G", "E"), 15);
    EXPECT_DOUBLE_EQ(sizes.GetSize("H", "A"), 0);  // a second Nodes element is ignored
    EXPECT_DOUBLE_EQ(sizes.GetFont("G", "D"), 0);  // no font rate in the file
    WriteHome("syscfg/size_set.xml", R"(<Root><Rate><IOS><Size em0="1" em1="2" em2="3" em3="4"/>
      </IOS></Rate><Nodes><G><Node name="A" Ivalue="40" Ivalue2="50"/><Node name="B" Ivalue2="50"/>
      <Node name="C" Ivalue0="1"/></G></Nodes></Root>)");
    ZavSizeSet second;
    EXPECT_DOUBLE_EQ(second.GetSize("G", "A"), 120);
    EXPECT_DOUBLE_EQ(second.GetSize("G", "B"), 50);
    EXPECT_DOUBLE_EQ(second.GetSize("G", "C"), 0);
    SetScreen(InterfaceIdiom::kPhone, 320, 480);
    EXPECT_DOUBLE_EQ(second.GetSize("G", "C"), 1);
    EXPECT_DOUBLE_EQ(second.GetSize("G", "A"), 40);
    EXPECT_EQ(&ZavSizeSet::sharedInstance(), &ZavSizeSet::sharedInstance());
}

}  // namespace
