// The chart colour scheme over small colour files of its own: scheme
// choice, the two loaders, fallbacks to the skin's defaults, rise/fall
// caption colours, the red/green reversal and scheme switching.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "chart_colour_scheme.h"
#include "files/folders.h"
#include "temp_folder.h"

using namespace charts;

namespace {

class ColourScheme : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Folders::SetRoot(m_root.Path());
        Write("home/config/colorset.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<root><colors>
  <Nodes style="white">
    <Node name="HQ_BACKCOLOR" R="255" G="255" B="255"/>
    <Node name="HQ_KPCOLOR" R="200" G="0" B="0"/>
    <Node name="HQ_KNCOLOR" R="0" G="150" B="0"/>
    <Node name="HQ_KNCOLOR2" R="0" G="151" B="0"/>
    <Node name="HQ_KNCOLOR3" R="0" G="152" B="0"/>
    <Node name="HQ_ZBCOLOR2" R="1" G="2" B="3"/>
    <Node name="HQ_FXTHERIALPHA" value="0.5"/>
    <Node name="nhqsegstyle" value="3"/>
    <Node name="Zx_SegTintColor" R="9" G="9" B="9"/>
    <Node name="Zx_SegTintColor7" R="7" G="7" B="7"/>
    <Node name="FULLFXT_NAMECOLOR" R="5" G="5" B="5"/>
  </Nodes>
  <Nodes style="white"><Node name="HQ_AXISCOLOR" R="1" G="1" B="1"/></Nodes>
  <Nodes style="black">
    <Node name="HQ_BACKCOLOR" R="0" G="0" B="0"/>
    <Node name="HQ_KPCOLOR" R="255" G="60" B="60"/>
  </Nodes>
</colors></root>)");
        Write("home/skin/white/color_set.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<Nodes>
  <Default>
    <Node name="BackColor" R="10" G="20" B="30" Opacity="0.5"/>
    <Node name="AxisColor" R="" G="" B=""/>
    <Node name="TimeColor" R="40" G="" B=""/>
  </Default>
  <GGK>
    <Node name="BackColor" R="" G="" B=""/>
    <Node name="AxisColor" R="" G="" B=""/>
    <Node name="PriceColor" R="" G="" B=""/>
    <Node name="UpDownColor" R="11" G="12" B="13"/>
    <Node name="Down" R="0" G="99" B="0"/>
  </GGK>
  <GGKLandscapeMode>
    <Node name="BtnbackColor" R="70" G="71" B="72" Opacity="0.25"/>
  </GGKLandscapeMode>
</Nodes>)");
    }
    void TearDown() override { platform::Folders::SetRoot(""); }

    void Write(const std::string& relative, const std::string& text) const {
        std::string path = platform::Folders::Caches() + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    TempFolder m_root;
};

TEST_F(ColourScheme, SchemeFromTheBackground) {
    EXPECT_EQ(EZavGetData(99, 99, 99).m_nstyle, 1);
    EXPECT_EQ(EZavGetData(100, 0, 0).m_nstyle, 0);
    EXPECT_EQ(EZavGetData("black").m_nstyle, 1);
    EXPECT_EQ(EZavGetData("red").m_nstyle, 0);
    EXPECT_EQ(EZavGetData().m_nstyle, 0);
}

TEST_F(ColourScheme, ColoursetOfTheFirstMatchingNodes) {
    EZavGetData d(255, 255, 255);
    const tagEZAVCLRCFG& c = d.colorcfg();
    EXPECT_EQ(c.Get("HQ_KPCOLOR"), (EZavColorRef{200, 0, 0, 1}));
    EXPECT_EQ(c.ZbColour(2), (EZavColorRef{1, 2, 3, 1}));
    EXPECT_EQ(c.nstyle, 3);
    // A fractional grid alpha is kept as a number.
    EXPECT_FLOAT_EQ(c.HQ_FXTHERIALPHA, 0.5f);
    // The second "white" Nodes element is not read.
    EXPECT_EQ(c.Get("HQ_AXISCOLOR").red, 0);
    // The current platform reads the version-7 tint; skin-only names are
    // not taken from colorset.xml.
    EXPECT_EQ(c.Get("Zx_SegTintColor").red, 7);
    EXPECT_EQ(c.Get("FULLFXT_NAMECOLOR").red, 0);
}

TEST_F(ColourScheme, SkinDefaultsFillEmptyNodes) {
    EZavGetData d(255, 255, 255);
    const tagEZAVCLRCFG& c = d.colorcfg();
    // GGK/BackColor is empty: it takes Default/BackColor with its opacity.
    EXPECT_EQ(c.Get("HQ_BACKCOLOR"), (EZavColorRef{10, 20, 30, 0.5f}));
    // GGK/AxisColor is empty and so is its default: no change.
    EXPECT_EQ(c.Get("HQ_AXISCOLOR").red, 0);
    // A node with only R set gives green and blue 0.
    EXPECT_EQ(c.Get("Default_TimeColor"), (EZavColorRef{40, 0, 0, 1}));
    EXPECT_EQ(d.GetColorValue_r("Default_BackColor"), 10);
    EXPECT_FLOAT_EQ(d.GetColorValue_a("Default_BackColor"), 0.5f);
    EXPECT_EQ(d.GetColorValue_r("Default_Nothing"), -998);
    EXPECT_EQ(c.Get("HQ_KNCOLOR2"), (EZavColorRef{0, 99, 0, 1}));
    EXPECT_EQ(c.Get("HQ_FXTZQSEG_BACKCOLOR2"), (EZavColorRef{70, 71, 72, 0.25f}));
}

TEST_F(ColourScheme, CaptionColoursFollowTheDirectionWithoutASkinColour) {
    EZavGetData d(255, 255, 255);
    EXPECT_EQ(d.GetUpDownColor("GGK_PriceColor", 0), EZavGetData::GetUIColor({200, 0, 0, 1}));
    EXPECT_EQ(d.GetUpDownColor("GGK_PriceColor", 1), EZavGetData::GetUIColor({0, 99, 0, 1}));
    EXPECT_EQ(d.GetUpDownColor("GGK_PriceColor", 2),
              EZavGetData::GetUIColor(d.colorcfg().Get("HQ_LEVELCOLOR")));
    EXPECT_EQ(d.GetUpDownColor("GGK_UpDownColor", 0), EZavGetData::GetUIColor({11, 12, 13, 1}));
}

TEST_F(ColourScheme, ColourObjects) {
    EXPECT_EQ(EZavGetData::GetUIColor({0, 0, -1, 1}), core::Colour::Clear());
    EXPECT_EQ(EZavGetData::GetUIColor({}), (core::Colour{0, 0, 0, 0}));
    core::Colour c = EZavGetData::GetUIColor({255, 51, 0, 0.5f});
    EXPECT_FLOAT_EQ(float(c.r), 1.0f);
    EXPECT_FLOAT_EQ(float(c.g), 0.2f);
    EXPECT_EQ(c.a, 0.5);
}

TEST_F(ColourScheme, RedGreenReversal) {
    EZavGetData d(255, 255, 255);
    d.reverse_RedGreen();
    const tagEZAVCLRCFG& c = d.colorcfg();
    EXPECT_EQ(c.Get("HQ_KPCOLOR"), (EZavColorRef{0, 99, 0, 1}));
    for (const char* f : {"HQ_KNCOLOR", "HQ_KNCOLOR2", "HQ_KNCOLOR3"})
        EXPECT_EQ(c.Get(f), (EZavColorRef{200, 0, 0, 1})) << f;
    d.reverse_RedGreen();
    EXPECT_EQ(d.colorcfg().Get("HQ_KPCOLOR"), (EZavColorRef{200, 0, 0, 1}));
    EXPECT_EQ(d.colorcfg().Get("HQ_KNCOLOR3"), d.colorcfg().Get("HQ_KNCOLOR"));
}

TEST_F(ColourScheme, SwitchingSchemesOverwritesOnlyNamedFields) {
    EZavGetData d(255, 255, 255);
    d.m_nggqsflag = 1;
    const tagEZAVCLRCFG before = d.colorcfg();
    d.ReinitWithBackColor(0, 0, 0);
    EXPECT_EQ(d.m_nstyle, 1);
    EXPECT_EQ(d.m_nggqsflag, 1);
    EXPECT_EQ(d.colorcfg().Get("HQ_BACKCOLOR"), (EZavColorRef{0, 0, 0, 1}));
    EXPECT_EQ(d.colorcfg().Get("HQ_KPCOLOR"), (EZavColorRef{255, 60, 60, 1}));
    // Fields the black files do not name keep the white colours; the black
    // skin file is missing, which rebuilds the defaults and changes nothing.
    EXPECT_EQ(d.colorcfg().Get("HQ_KNCOLOR2"), before.Get("HQ_KNCOLOR2"));
    EXPECT_TRUE(d.noColourKeys().empty());
    d.ReinitWithBackColor(255, 255, 255);
    EXPECT_EQ(d.colorcfg(), before);
    // Switching to a scheme by name leaves the style alone.
    d.LoadColorCfg("black");
    EXPECT_EQ(d.m_nstyle, 0);
}

TEST_F(ColourScheme, MissingFilesChangeNothing) {
    std::filesystem::remove_all(platform::Folders::Caches() + "/home");
    EZavGetData d(255, 255, 255);
    EXPECT_EQ(d.colorcfg(), tagEZAVCLRCFG{});
    Write("home/config/colorset.xml", "<root><colors><Nodes style=\"white\">");
    d.LoadColorCfg("white");
    EXPECT_EQ(d.colorcfg(), tagEZAVCLRCFG{});
}

}  // namespace
