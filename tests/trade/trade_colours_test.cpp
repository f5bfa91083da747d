// The trade screens' colour set: every scheme of the pack's colour file, the
// node-name rules on small files, and the two cell colour rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

#include "colour_nodes.h"
#include "pack_paths.h"
#include "trade_client_state.h"
#include "trade_colours.h"
#include "trade_pack_fixture.h"

namespace {

using trade::ColorRef;
using trade::tagEMBCLRCFG;

// The colour fields by name, for comparing a loaded record with its file.
std::map<std::string, const ColorRef*> Fields(const tagEMBCLRCFG& cfg) {
    std::map<std::string, const ColorRef*> m;
#define FIELD(name) m[#name] = &cfg.name;
    TRADE_COLOUR_FIELDS(FIELD)
#undef FIELD
    return m;
}

ColorRef FromNode(const core::ColourNode& node) {
    return {int32_t(std::lround(node.colour.r * 255)), int32_t(std::lround(node.colour.g * 255)),
            int32_t(std::lround(node.colour.b * 255)), 1};
}

class TradeColours : public TradePackTest {
protected:
    std::string File(const std::string& nodes) {
        return WriteFile(m_root / "colorset-test.xml",
                         "<?xml version=\"1.0\"?><colors>" + nodes + "</colors>");
    }
};

TEST_F(TradeColours, EverySchemeOfThePackFillsTheRecord) {
    const std::string path = core::BundlePath("colorset", "xml");
    std::map<std::string, tagEMBCLRCFG> loaded;
    for (const char* scheme : {"white", "black", "red"}) {
        tagEMBCLRCFG cfg;
        ASSERT_TRUE(trade::InitColorCfg2(cfg, scheme)) << scheme;
        const auto nodes = core::ReadColourNodes(path, scheme);
        ASSERT_TRUE(nodes.has_value());
        std::map<std::string, ColorRef> byName;
        for (const core::ColourNode& node : *nodes) byName[node.name] = FromNode(node);
        const std::map<std::string, std::string> renamed = {
            {"WT_NAMELABELCOLOR", "WT_NAMECOLOR"},
            {"TopBarColor_zxg", "TopBarColor_ZXG"},
            {"TopBarTxtColor_zxg", "TopBarTxtColor_ZXG"},
            {"TopBarArrowColor_zxg", "TopBarArrowColor_ZXG"},
            {"Zx_SegTintColor", "Zx_SegTintColor7"}};
        for (const auto& [name, field] : Fields(cfg)) {
            if (name == "HQ_FQHIGHTXTCOLOR") {
                EXPECT_EQ(ColorRef(), *field);  // no node sets it
                continue;
            }
            auto source = renamed.count(name) ? renamed.at(name) : name;
            ASSERT_TRUE(byName.count(source)) << scheme << " lacks " << source;
            EXPECT_EQ(byName[source], *field) << scheme << " " << name;
        }
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(byName["HQ_ZBCOLOR" + std::to_string(i + 1)], cfg.HQ_ZBCOLOR[i]);
        EXPECT_EQ(1.0f, cfg.HQ_FXTHERIALPHA);
        loaded[scheme] = cfg;
    }
    EXPECT_NE(loaded["white"].GridBackColor, loaded["black"].GridBackColor);
    EXPECT_EQ(0, loaded["white"].njybarstyle);
    EXPECT_EQ(1, loaded["black"].njybarstyle);

    // The current skin's scheme: black for a dark skin, white otherwise; the
    // client state starts with it.
    core::ZavUtil::SetSkinScheme(1);
    trade::ClientInfo dark;
    EXPECT_EQ(loaded["black"].GridBackColor, dark.colorcfg.GridBackColor);
    core::ZavUtil::SetSkinScheme(0);
    trade::ClientInfo light;
    EXPECT_EQ(loaded["white"].GridBackColor, light.colorcfg.GridBackColor);
    light.InitColorCfg2("red");
    EXPECT_EQ(loaded["red"].GridBackColor, light.colorcfg.GridBackColor);
    EXPECT_EQ("red", trade::SchemeName(2));
}

TEST_F(TradeColours, NodeRules) {
    const std::string path = File(
        "<Nodes style=\"black\">"
        "<Node name=\"GridBackColor\" R=\"1\" G=\"2\" B=\"3\"/>"
        "<Node name=\"GridLineColor\" R=\"9\" B=\"7\"/>"
        "<Node name=\"Zx_SegTintColor\" R=\"10\" G=\"10\" B=\"10\"/>"
        "<Node name=\"Zx_SegTintColor7\" R=\"70\" G=\"70\" B=\"70\"/>"
        "<Node name=\"WT_NAMELABELCOLOR\" R=\"5\" G=\"5\" B=\"5\"/>"
        "<Node name=\"WT_NAMECOLOR\" R=\"6\" G=\"6\" B=\"6\"/>"
        "<Node name=\"HQ_FXTHERIALPHA\" value=\"0.5\"/>"
        "<Node name=\"HQ_ZBCOLOR3\" R=\"33\" G=\"0\" B=\"0\"/>"
        "<Node name=\"HQ_ZBCOLOR7\" R=\"77\" G=\"0\" B=\"0\"/>"
        "<Node name=\"TopBarColor_ZXG\" R=\"8\" G=\"8\" B=\"8\"/>"
        "<Node name=\"HQ_FQHIGHTXTCOLOR\" R=\"4\" G=\"4\" B=\"4\"/>"
        "<Node name=\"nhqsegstyle\" value=\"3\"/>"
        "<Node name=\"GridBackColor\" R=\"11\" G=\"12\" B=\"13\"/>"
        "<Node name=\"NoSuchField\" R=\"1\" G=\"1\" B=\"1\"/>"
        "</Nodes>"
        "<Nodes style=\"black\"><Node name=\"SORT_BACKCOLOR\" R=\"99\" G=\"99\" B=\"99\"/></Nodes>"
        "<Nodes style=\"white\"><Node name=\"SORT_BACKCOLOR\" R=\"200\" G=\"200\" B=\"200\"/>"
        "<Node name=\"HQ_FXTHERIALPHA\" value=\"1\"/></Nodes>");
    tagEMBCLRCFG cfg;
    ASSERT_TRUE(trade::InitColorCfg2(cfg, "black", path, 7.0));
    EXPECT_EQ((ColorRef{11, 12, 13, 1}), cfg.GridBackColor);  // the later node
    EXPECT_EQ((ColorRef{9, 0, 7, 1}), cfg.GridLineColor);     // no G: 0, opaque
    EXPECT_EQ((ColorRef{70, 70, 70, 1}), cfg.Zx_SegTintColor);
    EXPECT_EQ((ColorRef{6, 6, 6, 1}), cfg.WT_NAMELABELCOLOR);
    EXPECT_EQ(0.0f, cfg.HQ_FXTHERIALPHA);
    EXPECT_EQ((ColorRef{33, 0, 0, 1}), cfg.HQ_ZBCOLOR[2]);
    EXPECT_EQ(ColorRef(), cfg.HQ_ZBCOLOR[0]);
    EXPECT_EQ((ColorRef{8, 8, 8, 1}), cfg.TopBarColor_zxg);
    EXPECT_EQ(ColorRef(), cfg.HQ_FQHIGHTXTCOLOR);
    EXPECT_EQ(3, cfg.nstyle);
    EXPECT_EQ(ColorRef(), cfg.SORT_BACKCOLOR);  // the second black scheme is not read

    // Below 7.0 the other tint node counts.
    tagEMBCLRCFG old;
    ASSERT_TRUE(trade::InitColorCfg2(old, "black", path, 6.1));
    EXPECT_EQ((ColorRef{10, 10, 10, 1}), old.Zx_SegTintColor);

    // A later scheme overwrites only what it names.
    ASSERT_TRUE(trade::InitColorCfg2(cfg, "white", path, 7.0));
    EXPECT_EQ((ColorRef{200, 200, 200, 1}), cfg.SORT_BACKCOLOR);
    EXPECT_EQ((ColorRef{11, 12, 13, 1}), cfg.GridBackColor);
    EXPECT_EQ(1.0f, cfg.HQ_FXTHERIALPHA);

    // Nothing changes for a missing scheme, file or Nodes element.
    const tagEMBCLRCFG before = cfg;
    EXPECT_FALSE(trade::InitColorCfg2(cfg, "Black", path));
    EXPECT_FALSE(trade::InitColorCfg2(cfg, "black", m_root / "missing.xml"));
    EXPECT_FALSE(trade::InitColorCfg2(cfg, "black", File("<Other/>")));
    EXPECT_FALSE(
        trade::InitColorCfg2(cfg, "black", WriteFile(m_root / "bad.xml", "<colors><Nodes")));
    EXPECT_EQ(0, std::memcmp(&before, &cfg, sizeof(cfg)));
}

TEST(TradeCellColours, ValueRules) {
    const core::Colour red{1, 0, 0, 1}, green{0, 192.0 / 255.0, 0, 1};
    EXPECT_EQ(red, trade::GetUIColorFromJjbs(1));
    EXPECT_EQ(core::Colour::Black(), trade::GetUIColorFromJjbs(0));
    EXPECT_EQ(core::Colour::Black(), trade::GetUIColorFromJjbs(2));
    EXPECT_EQ(red, trade::GetUIColorFromfdyk(0.01f));
    EXPECT_EQ(green, trade::GetUIColorFromfdyk(-0.01f));
    EXPECT_EQ(core::Colour::Black(), trade::GetUIColorFromfdyk(0.0f));
    EXPECT_EQ(core::Colour::Clear(), trade::GetUIColor({-1, 20, 30, 1}));
    EXPECT_EQ(core::Colour::Clear(), trade::GetUIColor({10, 20, -1, 1}));
    EXPECT_EQ(core::Colour::FromChannels(255, 0, 51, 1), trade::GetUIColor({255, 0, 51, 1}));
    EXPECT_EQ(core::Colour::FromChannels(0, 0, 0, 0), trade::GetUIColor(ColorRef()));
}

}  // namespace
