// Market tables over the generated pack and over broken files: the
// attribute helpers, fixed blocks, quote fields, industries, tab menus and
// the classification of markets and securities.
#include <gtest/gtest.h>

#include "config_xml.h"
#include "fake_session_mgr.h"
#include "log/system_log.h"
#include "market_tables.h"
#include "pack_fixture.h"

namespace {

using core::ConfigXmlDocument;
using core::MarketTables;

// The bridge's stand-in answering the quote host the test sets.
class FakeBridge : public FakeSessionMgr {
public:
    platform::Value GetCurentConnectAddr(int nSessionType) override {
        lastType = nSessionType;
        return platform::Value(platform::Dictionary{{"ip", ip}, {"port", port}});
    }
    std::string ip = "127.0.0.1";
    std::string port = "17709";
    int lastType = -1;
};

TEST(ConfigXml, AttributeHelpersReadAsTheLoadersExpect) {
    ConfigXmlDocument doc;
    ASSERT_TRUE(doc.Parse(R"(<R><E a="12abc" b=" -3" c="letters" d="" y1="YES" y2="yes"
        y3="Yes" y4="1" n1="true" n2="2" big="99999999999" small="-99999999999"/></R>)"));
    std::vector<core::XmlElement> e = doc.Select("/R/E");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].GetAttrbuteIntValue("a"), 12);
    EXPECT_EQ(e[0].GetAttrbuteIntValue("b"), -3);
    EXPECT_EQ(e[0].GetAttrbuteIntValue("c"), 0);
    EXPECT_EQ(e[0].GetAttrbuteIntValue("missing"), 0);
    EXPECT_EQ(e[0].GetAttrbuteIntValue("big"), INT32_MAX);
    EXPECT_EQ(e[0].GetAttrbuteIntValue("small"), INT32_MIN);
    EXPECT_EQ(e[0].GetAttributeStringValue("d"), "");
    EXPECT_EQ(e[0].GetAttributeStringValue("missing"), "");
    EXPECT_TRUE(e[0].IsAttriExit("d"));
    EXPECT_FALSE(e[0].IsAttriExit("missing"));
    for (const char* yes : {"y1", "y2", "y3", "y4"})
        EXPECT_TRUE(e[0].GetAttrbuteBoolValue(yes)) << yes;
    for (const char* no : {"n1", "n2", "missing"})
        EXPECT_FALSE(e[0].GetAttrbuteBoolValue(no)) << no;
}

TEST(ConfigXml, PathsSelectInDocumentOrder) {
    ConfigXmlDocument doc;
    ASSERT_TRUE(
        doc.Parse("<A><B n='1'><C n='x'/></B><D><B n='2'><C n='y'/><C n='z'/></B></D></A>"));
    auto names = [](const std::vector<core::XmlElement>& v) {
        std::string s;
        for (const auto& e : v) s += e.GetAttributeStringValue("n");
        return s;
    };
    EXPECT_EQ(names(doc.Select("//B")), "12");
    EXPECT_EQ(names(doc.Select("//B/C")), "xyz");
    EXPECT_EQ(names(doc.Select("/A/B")), "1");
    EXPECT_EQ(names(doc.Select("/A/D/B/C")), "yz");
    EXPECT_TRUE(doc.Select("/X/B").empty());
    EXPECT_EQ(names(doc.Select("//B")[1].Select("./C")), "yz");
    ConfigXmlDocument broken;
    EXPECT_FALSE(broken.Parse("<A><B></A"));
    EXPECT_TRUE(broken.Select("//B").empty());
}

using MarketTablesTest = PackTest;

TEST_F(MarketTablesTest, GeneratedPackFillsEveryTable) {
    FakeBridge bridge;
    MarketTables tables(&bridge);
    tables.LoadPzxx();
    tables.InitHyDict();
    const auto* fields = tables.GetGgPzxxDict("ABGG");
    ASSERT_NE(fields, nullptr);
    ASSERT_EQ(fields->size(), 10u);
    EXPECT_EQ((*fields)[0].name, "最新");
    // The quote fields carry the column ids of the quote lists.
    std::vector<int32_t> ids;
    for (const auto& f : *fields) ids.push_back(f.index);
    EXPECT_EQ(ids, (std::vector<int32_t>{6, 12, 14, 9, 10, 36, 3, 2, 4, 5}));
    EXPECT_EQ((*fields)[3].width, 6);
    EXPECT_EQ((*fields)[9].pos, 9);
    EXPECT_EQ(tables.GetGgPzxxDict("NONE"), nullptr);
    EXPECT_EQ(tables.GetGgHyDict().at("T0001"), "样本行业01");
    EXPECT_EQ(tables.GetGgHyDict().at("T0001_code"), "BK0901");

    auto block = MarketTables::LoadFixBlockFromXML("HOTBK");
    ASSERT_TRUE(block.has_value());
    ASSERT_EQ(block->size(), 6u);
    EXPECT_EQ((*block)[0]["ZQCODE"].String(), "002911");
    EXPECT_EQ((*block)[0]["ZQNAME"].String(), "");
    EXPECT_EQ((*block)[0]["ZQSETCODE"].IntegerValue(), 0);
    EXPECT_EQ((*block)[0]["TARGET"].IntegerValue(), 1);
    EXPECT_FALSE(MarketTables::LoadFixBlockFromXML("NOSUCHBK").has_value());

    // Every breed with quote fields has its tab menu.
    for (const char* breed : {"ABGG", "HKGG", "JYSZS", "JYSJJ", "MAINQH"}) {
        EXPECT_NE(tables.GetGgPzxxDict(breed), nullptr) << breed;
        auto tabs = tables.GetBreedsArr(std::string("home/config/breedlable_") + breed + ".xml");
        ASSERT_TRUE(tabs) << breed;
        EXPECT_FALSE((*tabs)[0].empty()) << breed;
    }
    auto menu = tables.GetBreedsArr("home/config/breedlable_ABGG.xml");
    ASSERT_EQ((*menu)[0].size(), 5u);  // the ShowType 2 tab is dropped
    EXPECT_EQ((*menu)[1][0].ntypeid, 1);
    // The profile and finance tabs name the pack's own pages, which exist.
    EXPECT_EQ((*menu)[1][2].html, "mainhtml/f10/brief.html");
    EXPECT_TRUE((*menu)[1][1].boemaction);
    EXPECT_EQ((*menu)[2][0].html, "f10/finance.html");
    EXPECT_TRUE(std::filesystem::is_regular_file(Home("webApp/app/mainhtml/f10/brief.html")));
    EXPECT_TRUE(std::filesystem::is_regular_file(Home("webApp/app/mainhtml/f10/finance.html")));
    // The peers tab: the stock page's own list of ten rows by change.
    EXPECT_TRUE((*menu)[3][0].bcfgflag);
    EXPECT_EQ((*menu)[3][0].html, "LAB_CFG_ZFB");
    EXPECT_EQ((*menu)[3][0].ntypeid, 10);
    EXPECT_EQ((*menu)[3][1].ntypeid, -1);
    EXPECT_EQ((*menu)[3][1].html, "ggzx/notice.html");
}

TEST_F(MarketTablesTest, BrokenFilesGiveEmptyTablesAndALogLine) {
    struct Case {
        const char* name;
        const char* content;  // nullptr: the file is removed
    };
    const Case cases[] = {{"missing", nullptr},
                          {"empty", ""},
                          {"cut short", "<Nodes><NodesLx ID=\"ABGG\"><Item Name="},
                          {"not XML", "\x01\x02 garbage"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* file : {"config/breedhq.xml", "config/breedconst.xml",
                                 "config/fixblock.xml", "config/breedlable_HKGG.xml"}) {
            if (c.content == nullptr)
                RemoveHome(file);
            else
                WriteHome(file, c.content);
        }
        platform::LogCapture log;
        MarketTables tables;
        tables.LoadPzxx();
        tables.InitHyDict();
        EXPECT_EQ(tables.GetGgPzxxDict("ABGG"), nullptr);
        EXPECT_TRUE(tables.GetGgHyDict().empty());
        EXPECT_FALSE(MarketTables::LoadFixBlockFromXML("HOTBK").has_value());
        auto menu = tables.GetBreedsArr("home/config/breedlable_HKGG.xml");
        for (const auto& list : *menu) EXPECT_TRUE(list.empty());
        EXPECT_EQ(menu, tables.GetBreedsArr("home/config/breedlable_HKGG.xml"));
        EXPECT_TRUE(log.Contains("breedhq.xml"));
        EXPECT_TRUE(log.Contains("fixblock.xml"));
    }
}

TEST_F(MarketTablesTest, LoaderRulesOnSmallFiles) {
    WriteHome("config/fixblock.xml",
              "<R><BK><ITEM code='1' setcode='1'/></BK><X><BK><ITEM code='2' setcode='0'/>"
              "<ITEM code='3' setcode='x'/></BK></X></R>");
    auto block = MarketTables::LoadFixBlockFromXML("BK");
    ASSERT_EQ(block->size(), 2u);  // the last element named BK
    EXPECT_EQ((*block)[0]["ZQCODE"].String(), "2");
    EXPECT_EQ((*block)[1]["ZQSETCODE"].IntegerValue(), 0);

    WriteHome("config/breedconst.xml",
              "<Nodes><ConstNodes><Node Name='a' ID=''/><Node Name='' ID='T1'/>"
              "<Node Name='b' ID='T2' BKCode='B2'/></ConstNodes></Nodes>");
    WriteHome("config/breedhq.xml",
              "<Nodes><NodesLx ID='X'><Item Name='a'/></NodesLx><NodesLx ID='X'><Item Name='b' "
              "ColID='7'/><Item/></NodesLx></Nodes>");
    WriteHome("config/breedlable_T.xml",
              "<Nodes><Cw1Nodes/><Cw1Nodes><Menu Name='both' OemAction='V' TypeID='3'/>"
              "<Menu Name='empty' OemAction=''/></Cw1Nodes><Cw1Nodes><Menu Name='late'/></Cw1Nodes>"
              "<Cw2Nodes><Menu Name='web' TypeID='5' Webpage='h://#HQIP#'/></Cw2Nodes></Nodes>");
    FakeBridge bridge;
    bridge.port = "";
    MarketTables tables(&bridge);
    tables.InitHyDict();
    EXPECT_EQ(tables.GetGgHyDict().size(), 2u);
    EXPECT_EQ(tables.GetGgHyDict().at("T2_code"), "B2");
    tables.LoadPzxx();
    const auto* fields = tables.GetGgPzxxDict("X");
    ASSERT_EQ(fields->size(), 2u);  // the later element replaces the earlier
    EXPECT_EQ((*fields)[0].index, 7);
    EXPECT_EQ((*fields)[1].width, 0);  // a missing attribute reads 0
    auto menu = tables.GetBreedsArr("home/config/breedlable_T.xml");
    ASSERT_EQ((*menu)[1].size(), 2u);
    EXPECT_TRUE((*menu)[1][0].boemaction);
    EXPECT_EQ((*menu)[1][0].ntypeid, -1);
    EXPECT_FALSE((*menu)[1][1].boemaction);
    EXPECT_EQ((*menu)[2][0].html, "h://#HQIP#");  // without a port nothing is replaced

    // A typed page of the first group on the quote host: the placeholders
    // become the quote session's address; with no quote session they stay.
    WriteHome("config/breedlable_Q.xml",
              "<Nodes><Cw1Nodes><Menu Name='web' TypeID='5' "
              "Webpage='http://#HQIP#:#HQPORT#/f10.html'/></Cw1Nodes></Nodes>");
    FakeBridge quoteHost;
    auto hosted = MarketTables(&quoteHost).GetBreedsArr("home/config/breedlable_Q.xml");
    EXPECT_EQ((*hosted)[1][0].html, "http://127.0.0.1:17709/f10.html");
    EXPECT_EQ(quoteHost.lastType, 0);
    FakeSessionMgr unconnected;
    auto bare = MarketTables(&unconnected).GetBreedsArr("home/config/breedlable_Q.xml");
    EXPECT_EQ((*bare)[1][0].html, "http://#HQIP#:#HQPORT#/f10.html");
    core::EZavSegDict copy = (*menu)[1][0].deepcopy();
    EXPECT_EQ(copy.stroemaction, "V");
    EXPECT_EQ(copy.poemview, nullptr);
}

TEST(MarketClassification, BreedCodesAndMarketTypes) {
    struct Case {
        int16_t setcode;
        const char* code;
        const char* breed;
    };
    const Case cases[] = {{1, "600000", "ABGG"},  {1, "000001", "JYSZS"}, {1, "204001", "ZQHG"},
                          {1, "510050", "JYSJJ"}, {1, "580001", "ABGG"},  {1, "880001", "BKZS"},
                          {1, "999999", "JYSZS"}, {0, "150001", "JYSJJ"}, {0, "399001", "JYSZS"},
                          {0, "131810", "ZQHG"},  {0, "000001", "ABGG"},  {28, "IF2606", "MAINQH"},
                          {28, "IFL9", "QHZS"},   {60, "xL9", "QHZS"},    {2, "x", "NONE"},
                          {75, "x", "NONE"},      {-3, "x", "NONE"},      {-2, "00700", "HKGG"},
                          {-1, "x", "ABGG"},      {71, "00700", "HKGG"},  {32, "x", "HKQZ"},
                          {74, "AAPL", "MGGG"},   {9, "x", "QQGG"},       {46, "x", "SIMPLEQH"}};
    for (const Case& c : cases)
        EXPECT_EQ(MarketTables::GetBreedTypeStr(c.setcode, c.code), c.breed)
            << c.setcode << " " << c.code;
    const std::pair<int16_t, int16_t> types[] = {{0, 100},  {1, 100},  {58, 100}, {22, 101},
                                                 {71, 101}, {28, 102}, {47, 102}, {-1, 103},
                                                 {77, 103}, {2, 103}};
    for (auto [setcode, type] : types)
        EXPECT_EQ(MarketTables::getMarketTypeFromSetCode(setcode), type) << setcode;
}

}  // namespace
