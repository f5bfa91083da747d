// The generated configuration pack against its readers and the loopback
// server: the UI layout names the frame's tabs, its local pages and tab
// icons exist, every security and industry the pack names is in the
// loopback server's market, the colour files hold every scheme, and the
// pack's dates follow the build date.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "files/atomic_file.h"
#include "loopback/market_model.h"
#include "plist/property_list.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kPack = CLIENT_PACK_DIR;

// A parsed XML file, freed at the end.
class XmlFile {
public:
    explicit XmlFile(const std::string& path)
        : m_doc(xmlReadFile(path.c_str(), "UTF-8", XML_PARSE_NONET)) {}
    ~XmlFile() { xmlFreeDoc(m_doc); }
    XmlFile(const XmlFile&) = delete;
    XmlFile& operator=(const XmlFile&) = delete;
    xmlNode* Root() const { return m_doc != nullptr ? xmlDocGetRootElement(m_doc) : nullptr; }

private:
    xmlDoc* m_doc;
};

std::string Attr(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// Element children of a node, by name ("" for every element).
std::vector<xmlNode*> Children(xmlNode* node, const std::string& name = "") {
    std::vector<xmlNode*> out;
    for (xmlNode* c = node != nullptr ? node->children : nullptr; c != nullptr; c = c->next)
        if (c->type == XML_ELEMENT_NODE &&
            (name.empty() || name == reinterpret_cast<const char*>(c->name)))
            out.push_back(c);
    return out;
}

xmlNode* Path(xmlNode* node, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        std::vector<xmlNode*> c = Children(node, name);
        if (c.empty()) return nullptr;
        node = c[0];
    }
    return node;
}

// Every element below a node, depth first.
void Walk(xmlNode* node, const std::function<void(xmlNode*)>& visit) {
    for (xmlNode* c : Children(node)) {
        visit(c);
        Walk(c, visit);
    }
}

TEST(PackContentsTest, LayoutNamesTheTabsAndItsPagesAndIconsExist) {
    XmlFile layout(kPack + "/home/syscfg/UIConfig.xml");
    xmlNode* root = layout.Root();
    ASSERT_NE(root, nullptr);
    ASSERT_STREQ(reinterpret_cast<const char*>(root->name), "Root");

    std::vector<std::pair<std::string, std::string>> tabs;
    for (xmlNode* item : Children(Path(root, {"UI", "Nav", "Frame"}), "Item"))
        tabs.emplace_back(Attr(item, "ID"), Attr(item, "Title"));
    EXPECT_EQ(
        tabs,
        (std::vector<std::pair<std::string, std::string>>{
            {"HQ", "行情"}, {"ZXG", "自选"}, {"GL", "概览"}, {"Trade", "交易"}, {"More", "更多"}}));

    // The quote tab's markets, the trade kinds, the personal centre and the
    // tool menus that the shell looks up by ID.
    std::map<std::string, xmlNode*> byId;
    Walk(root, [&](xmlNode* n) {
        if (!Attr(n, "ID").empty()) byId.emplace(Attr(n, "ID"), n);
    });
    ASSERT_TRUE(byId.count("SC"));
    EXPECT_EQ(Children(byId["SC"], "Item").size(), 4u);
    for (xmlNode* market : Children(byId["SC"], "Item"))
        EXPECT_FALSE(Attr(market, "Zones").empty());
    std::vector<std::string> trade;
    for (xmlNode* kind : Children(byId["Trade"], "Item")) trade.push_back(Attr(kind, "ID"));
    EXPECT_EQ(trade, (std::vector<std::string>{"Trade.Stock", "Trade.Credit", "Trade.QQ",
                                               "Trade.QH", "Trade.GG"}));
    for (const char* id : {"GrzxCenter", "GrzxHead", "GrzxBottom", "StockTool", "CreditTool",
                           "GGMore", "XXMore", "ZXMore", "TWMore", "HomeTitle"})
        EXPECT_TRUE(byId.count(id)) << id;

    // Local pages and tab icons named by the layout are in the pack.
    Walk(root, [&](xmlNode* n) {
        if (Attr(n, "Template") == "LocalURL" || Attr(n, "Type") == "LocalURL") {
            EXPECT_TRUE(fs::is_regular_file(kPack + "/home/webApp/app/" + Attr(n, "RunTag")))
                << Attr(n, "RunTag");
        }
    });
    for (xmlNode* item : Children(Path(root, {"UI", "Nav", "Frame"}), "Item"))
        for (const char* skin : {"white", "black"})
            EXPECT_TRUE(fs::is_regular_file(kPack + "/home/skin/" + skin + "/TabBar/" +
                                            Attr(item, "Image") + ".png"))
                << Attr(item, "Image");
    // The settings tab's sections hold its rows; a pushed message's banner
    // has its picture in each skin.
    ASSERT_TRUE(byId.count("More"));
    ASSERT_FALSE(Children(byId["More"], "Item").empty());
    for (xmlNode* section : Children(byId["More"], "Item"))
        EXPECT_FALSE(Children(section, "Item").empty()) << Attr(section, "ID");
    for (const char* skin : {"white", "black"})
        EXPECT_TRUE(fs::is_regular_file(kPack + "/home/skin/" + skin +
                                        "/ZavController_Resource/status_image.png"))
            << skin;

    // Quote zones named by the market entries are defined.
    std::set<std::string> zones;
    XmlFile zoneFile(kPack + "/home/config/hqzoneinfo.xml");
    for (xmlNode* zone : Children(zoneFile.Root(), "Zone")) zones.insert(Attr(zone, "ID"));
    for (xmlNode* market : Children(byId["SC"], "Item")) {
        std::string list = Attr(market, "Zones");
        for (size_t at = 0; at <= list.size();) {
            size_t comma = list.find(',', at);
            if (comma == std::string::npos) comma = list.size();
            EXPECT_TRUE(zones.count(list.substr(at, comma - at))) << list.substr(at, comma - at);
            at = comma + 1;
        }
    }
}

TEST(PackContentsTest, FirstStartSettingsShowTheGuideAndAskForTheNotice) {
    auto settings = platform::ReadPropertyListFile(kPack + "/home/controllercustomsetting.plist");
    ASSERT_TRUE(settings && settings->IsDictionary());
    EXPECT_GE((*settings)["guideViewCount"].IntValue(), 1);
    EXPECT_TRUE((*settings)["bQueryNotice"].BoolValue());
}

// Every security the pack names, with its market number: fixed blocks,
// quote zones, the seed self-selected list and the settings' index list.
std::vector<std::pair<uint16_t, std::string>> SecuritiesOfThePack() {
    std::vector<std::pair<uint16_t, std::string>> out;
    XmlFile blocks(kPack + "/home/config/fixblock.xml");
    Walk(blocks.Root(), [&](xmlNode* n) {
        if (!Attr(n, "code").empty())
            out.emplace_back(uint16_t(std::stoi(Attr(n, "setcode"))), Attr(n, "code"));
    });
    XmlFile zones(kPack + "/home/config/hqzoneinfo.xml");
    Walk(zones.Root(), [&](xmlNode* n) {
        if (!Attr(n, "Code").empty())
            out.emplace_back(uint16_t(std::stoi(Attr(n, "SetCode"))), Attr(n, "Code"));
    });
    auto seeds = platform::ReadPropertyListFile(kPack + "/home/user/zxg.plist");
    if (seeds && seeds->IsArray())
        for (const platform::Value& s : seeds->Elements())
            out.emplace_back(uint16_t(s["ZQSETCODE"].IntValue()), s["ZQCODE"].String());
    // "1,999999,0,0,399001,0,...": market, code and a flag for each index.
    auto settings = platform::ReadPropertyListFile(kPack + "/home/user/customsetting.plist");
    if (settings && settings->IsDictionary()) {
        std::vector<std::string> parts;
        std::string list = (*settings)["ZXGZSLIST"].String() + ",";
        for (size_t at = 0, comma; (comma = list.find(',', at)) != std::string::npos;
             at = comma + 1)
            parts.push_back(list.substr(at, comma - at));
        for (size_t i = 0; i + 2 < parts.size(); i += 3)
            out.emplace_back(uint16_t(std::stoi(parts[i])), parts[i + 1]);
    }
    return out;
}

// The seed self-selected list carries each security's quote route as the
// screens give it: 0 in Shanghai and Shenzhen, 1 elsewhere.
TEST(PackContentsTest, SeedListEntriesAreTheSecuritiesTheScreensGive) {
    auto seeds = platform::ReadPropertyListFile(kPack + "/home/user/zxg.plist");
    ASSERT_TRUE(seeds && seeds->IsArray());
    ASSERT_FALSE(seeds->Elements().empty());
    for (const platform::Value& s : seeds->Elements()) {
        const int setcode = s["ZQSETCODE"].IntValue();
        EXPECT_EQ(s["TARGET"].IntValue(), setcode < 2 ? 0 : 1) << s["ZQCODE"].String();
    }
}

TEST(PackContentsTest, EverySecurityAndIndustryOfThePackIsInTheMarket) {
    const loopback::MarketModel market(7);
    const auto named = SecuritiesOfThePack();
    ASSERT_GE(named.size(), 20u);
    for (const auto& [setcode, code] : named) {
        const loopback::Security* s = market.Find(setcode, code);
        ASSERT_NE(s, nullptr) << setcode << ":" << code;
        EXPECT_GT(market.QuoteAt(*s, 1797213600000LL).now, 0.0f) << code;
    }

    // The pack's industries are those the market's securities carry.
    std::set<std::string> industries;
    XmlFile breeds(kPack + "/home/config/breedconst.xml");
    Walk(breeds.Root(), [&](xmlNode* n) {
        if (!Attr(n, "BKCode").empty()) industries.insert(Attr(n, "ID"));
    });
    std::set<uint32_t> used;
    for (const loopback::Security& s : market.securities()) {
        if (s.index) continue;
        char id[16];
        std::snprintf(id, sizeof(id), "T%04u", s.industry);
        EXPECT_TRUE(industries.count(id)) << s.code << " industry " << s.industry;
        used.insert(s.industry);
    }
    EXPECT_EQ(used.size(), industries.size());
}

// A security the pack names (a quote zone's node, a seed of the
// self-selected list) has the name the market's quotes give it.
TEST(PackContentsTest, ThePackNamesEverySecurityAsTheMarketDoes) {
    const loopback::MarketModel market(7);
    std::vector<std::tuple<uint16_t, std::string, std::string>> named;
    XmlFile zones(kPack + "/home/config/hqzoneinfo.xml");
    Walk(zones.Root(), [&](xmlNode* n) {
        if (!Attr(n, "Code").empty() && !Attr(n, "Name").empty())
            named.emplace_back(uint16_t(std::stoi(Attr(n, "SetCode"))), Attr(n, "Code"),
                               Attr(n, "Name"));
    });
    auto seeds = platform::ReadPropertyListFile(kPack + "/home/user/zxg.plist");
    ASSERT_TRUE(seeds && seeds->IsArray());
    for (const platform::Value& s : seeds->Elements())
        named.emplace_back(uint16_t(s["ZQSETCODE"].IntValue()), s["ZQCODE"].String(),
                           s["ZQNAME"].String());
    ASSERT_GE(named.size(), 5u);
    for (const auto& [setcode, code, name] : named) {
        const loopback::Security* s = market.Find(setcode, code);
        ASSERT_NE(s, nullptr) << setcode << ":" << code;
        EXPECT_EQ(s->name, name) << setcode << ":" << code;
    }
}

TEST(PackContentsTest, ColourFilesHoldEveryScheme) {
    for (const std::string& path :
         {kPack + "/home/config/colorset.xml", kPack + "/bundle/colorset.xml"}) {
        XmlFile colours(path);
        ASSERT_NE(colours.Root(), nullptr) << path;
        std::map<std::string, std::map<std::string, std::string>> schemes;
        for (xmlNode* nodes : Children(colours.Root(), "Nodes"))
            for (xmlNode* node : Children(nodes, "Node"))
                schemes[Attr(nodes, "style")][Attr(node, "name")] =
                    Attr(node, "R") + "," + Attr(node, "G") + "," + Attr(node, "B");
        ASSERT_EQ(schemes.size(), 3u);
        for (auto& [style, nodes] : schemes) {
            SCOPED_TRACE(style);
            // Rising red and falling green, and the nodes each reader needs.
            EXPECT_NE(nodes["HQ_KPCOLOR"], nodes["HQ_KNCOLOR"]);
            for (const char* name : {"GridBackColor", "HQ_BACKCOLOR", "HQ_ZBCOLOR6", "WT_NAMECOLOR",
                                     "TopBarColor_ZXG", "StateBar_Color", "nhqsegstyle"})
                EXPECT_TRUE(nodes.count(name)) << name;
        }
    }
}

// The self-selected list draws an unchanged 0.00 in "Default"/"Levelback"
// on its rows and a white 0.00% on a block of that colour: in every skin it
// stands apart from the rows' background and from white.
TEST(PackContentsTest, TheUnchangedColourReadsOnTheRowsAndUnderWhite) {
    auto luminance = [](xmlNode* node) {
        return 0.299 * std::stod(Attr(node, "R")) + 0.587 * std::stod(Attr(node, "G")) +
               0.114 * std::stod(Attr(node, "B"));
    };
    auto find = [&](xmlNode* root, const char* group, const char* name) -> xmlNode* {
        for (xmlNode* g : Children(root, group))
            for (xmlNode* node : Children(g, "Node"))
                if (Attr(node, "name") == name) return node;
        return nullptr;
    };
    for (const char* skin : {"white", "black", "red"}) {
        SCOPED_TRACE(skin);
        XmlFile file(kPack + "/home/skin/" + skin + "/color_set.xml");
        ASSERT_NE(file.Root(), nullptr);
        xmlNode* level = find(file.Root(), "Default", "Levelback");
        xmlNode* back = find(file.Root(), "ZXGrid", "BackColor");
        ASSERT_NE(level, nullptr);
        ASSERT_NE(back, nullptr);
        EXPECT_GE(std::abs(luminance(level) - luminance(back)), 60.0);
        EXPECT_GE(255.0 - luminance(level), 60.0);
    }
}

// The US summer time of mgrule.xml comes from the build date's year.
TEST(PackContentsTest, DatesFollowTheBuildDate) {
    struct Case {
        const char* buildDate;
        const char* summer;
        const char* winter;
    };
    const Case cases[] = {{"20260110", "20260308", "20261101"},
                          {"20271231", "20270314", "20271107"},
                          {"20300615", "20300310", "20301103"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buildDate);
        TempFolder out;
        const std::string command = std::string("'") + PACK_GENERATOR_PROGRAM + "' '" + out.Path() +
                                    "' --build-date " + c.buildDate;
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        XmlFile rule(out / "home/config/mgrule.xml");
        xmlNode* a = Path(rule.Root(), {"a"});
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(Attr(a, "summer"), c.summer);
        EXPECT_EQ(Attr(a, "winter"), c.winter);
    }
    // A build date that is no date is refused.
    TempFolder out;
    const std::string bad =
        std::string("'") + PACK_GENERATOR_PROGRAM + "' '" + out.Path() + "' --build-date 20261340";
    const int status = std::system((bad + " 2>/dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

}  // namespace
