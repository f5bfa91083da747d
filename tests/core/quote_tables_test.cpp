// Column sets, quote zones and indicator parameters over the generated pack
// and over small or broken files.
#include <gtest/gtest.h>

#include "log/system_log.h"
#include "multi_hq_xml_util.h"
#include "pack_fixture.h"
#include "files/atomic_file.h"
#include "plist/property_list.h"
#include "zbxx_info.h"
#include "zone_info.h"

namespace {

using platform::InterfaceIdiom;

using QuoteTablesTest = PackTest;

TEST_F(QuoteTablesTest, ColumnSetsOfThePack) {
    core::MultiHqXmlUtil util;
    ASSERT_EQ(util.multiHqXmlArray.size(), 9u);
    auto zxg = util.getMultiHQInfoWithID("ZXG");
    ASSERT_NE(zxg, nullptr);
    // Previous close, latest and the decimals: what latest and change need.
    EXPECT_EQ(zxg->ulMask, 0x80000011u);
    EXPECT_EQ(zxg->sortColID, 14);
    EXPECT_FALSE(zxg->scrollflag);
    EXPECT_TRUE(util.getMultiHQInfoWithID("HSSCROLL")->scrollflag);
    EXPECT_EQ(util.getColArrayWithID("ZXG"), (std::vector<std::string>{"名称", "最新", "涨幅"}));
    // Column ids: 6 latest, 12 change, 14 change percentage, 9 volume,
    // 10 amount, 2 previous close, 3 open.
    EXPECT_EQ(util.getColSortIDArrayWithID("HSGRID"), (std::vector<int32_t>{0, 6, 14, 0}));
    EXPECT_EQ(util.getColSortIDArrayWithID("HSSCROLL"), (std::vector<int32_t>{0, 6, 12, 14, 9}));
    EXPECT_EQ(util.getColSortIDArrayWithID("ZavHsZS"), (std::vector<int32_t>{0, 6, 12, 14, 10}));
    EXPECT_EQ(util.getColSortIDArrayWithID("HK"), (std::vector<int32_t>{0, 6, 14}));
    EXPECT_EQ(util.getColArrayWithID("HK"), (std::vector<std::string>{"名称", "现价", "涨幅"}));
    EXPECT_EQ(util.getColSortIDArrayWithID("OtherDyna"), (std::vector<int32_t>{0, 6, 14, 2, 3, 9}));
    // The stock page's own lists (the peers, by change; the turnover list).
    EXPECT_EQ(util.getColSortIDArrayWithID("ZavCfgZS"), (std::vector<int32_t>{0, 6, 14}));
    EXPECT_EQ(util.getColSortIDArrayWithID("ZavCfgHs"), (std::vector<int32_t>{0, 6, 36}));
    EXPECT_EQ(util.getMultiHQInfoWithID("ZavCfgHs")->sortColID, 36);
    // Every set asks for the fields its columns show.
    const std::pair<int32_t, uint32_t> needs[] = {{2, 0x1},         {3, 0x2},        {6, 0x11},
                                                  {12, 0x80000011}, {14, 0x11},      {9, 0x20},
                                                  {10, 0x80},       {36, 0x08000000}};
    for (const auto& set : util.multiHqXmlArray)
        for (int32_t id : util.getColSortIDArrayWithID(set->nodeName))
            for (const auto& [col, bits] : needs)
                if (id == col) {
                    EXPECT_EQ(set->ulMask & bits, bits) << set->nodeName << " " << id;
                }
    EXPECT_EQ(util.getMultiHQInfoWithID("none"), nullptr);
    EXPECT_TRUE(util.getColArrayWithID("none").empty());
    EXPECT_TRUE(util.getColWidthArrayWithID("none").empty());
}

TEST_F(QuoteTablesTest, DisplayWidthsByScreenWidth) {
    WriteHome("config/domaincol.xml", R"(<X>
      <NodesCol ID="three" Mask="4294967297"><Node Width="80"/><Node Width="1"/><Node Width="2"/></NodesCol>
      <NodesCol ID="four0"><Node Width="80"/><Node Width="1"/><Node Width="2"/><Node Width="0"/></NodesCol>
      <NodesCol ID="four60"><Node Width="80"/><Node Width="60"/><Node Width="60"/><Node Width="60"/></NodesCol>
      <NodesCol ID="five"><Node Width="80"/><Node Width="60"/><Node Width="60"/><Node Width="60"/><Node Width="60"/></NodesCol>
      <NodesCol ID="fives" Scrollflag="YES"><Node Width="80"/><Node Width="60"/><Node Width="60"/><Node Width="60"/><Node Width="60"/></NodesCol>
      <NodesCol ID="wide"><Node Width="90"/><Node Width="70"/><Node Width="70"/><Node Width="70"/></NodesCol>
      <NodesCol ID="zero"><Node Width="80"/><Node Width="0"/><Node Width="0"/><Node Width="5"/><Node Width="0"/></NodesCol>
      <NodesCol ID="past"><Node Width="400"/><Node Width="60"/></NodesCol>
      <NodesCol ID="three" Mask="7"/><NodesCol ID="empty"/></X>)");
    struct Case {
        const char* id;
        double screen;
        std::vector<int32_t> widths;
    };
    const Case cases[] = {
        {"three", 320, {96, 99, 109}},
        {"four0", 320, {96, 99, 109, 0}},
        {"four60", 320, {96, 69, 69, 69}},
        {"five", 320, {96, 52, 52, 52, 52}},
        {"fives", 320, {80, 60, 60, 60, 60}},
        {"wide", 375, {106, 84, 84, 84}},
        {"zero", 320, {96, 0, 0, 208, 0}},
        {"past", 320, {400, 60}},  // the first column does not fit: declared widths
        {"empty", 320, {}},
    };
    platform::LogCapture log;
    for (const Case& c : cases) {
        SetScreen(InterfaceIdiom::kPhone, c.screen, 667);
        core::MultiHqXmlUtil util;
        EXPECT_EQ(util.getColWidthArrayWithID(c.id), c.widths) << c.id;
    }
    EXPECT_TRUE(log.Contains("exceeds the screen"));
    core::MultiHqXmlUtil util;
    EXPECT_EQ(util.getMultiHQInfoWithID("three")->ulMask, 1u);  // low 32 bits, first set
    RemoveHome("config/domaincol.xml");
    platform::LogCapture missing;
    core::MultiHqXmlUtil none;
    EXPECT_TRUE(none.multiHqXmlArray.empty());
    EXPECT_TRUE(missing.Contains("domaincol.xml"));
}

TEST_F(QuoteTablesTest, ZonesOfThePackAndTheirRules) {
    core::ZoneDictionary zones;
    zones.LoadScxxDict();
    auto strip = zones.GetZoneInfo("hs_zs");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->ntype, 1);
    EXPECT_EQ(strip->nheadershowflag, 0);
    ASSERT_EQ(strip->StkInfoList.size(), 3u);
    EXPECT_EQ(strip->StkInfoList[2].code, "399006");
    EXPECT_EQ(strip->StkInfoList[0].nsetcode, 1);
    EXPECT_EQ(strip->StkInfoList[0].ntarget, 0);
    EXPECT_EQ(zones.GetZoneInfo("hs_sj_xgrl")->ntype, 4);
    EXPECT_EQ(zones.GetZoneInfo("gg_sj_xgrl")->ntype, 5);
    EXPECT_EQ(zones.GetZoneInfo("hs_lzbk")->noMoreBtn, 1);
    // Gainers descending and losers ascending by the change percentage.
    auto gainers = zones.GetZoneInfo("hs_gg_zfb");
    EXPECT_EQ(gainers->nsortcolid, 14);
    EXPECT_EQ(gainers->nsorttype, 1);
    auto ranking = zones.GetZoneInfo("hs_gg_dfb");
    EXPECT_EQ(ranking->nsortcolid, 14);
    EXPECT_EQ(ranking->nsorttype, 2);
    EXPECT_EQ(ranking->nshownum, 5);
    EXPECT_EQ(ranking->coltype, "HSGRID");
    EXPECT_EQ(ranking->ShowContList[1].ncolid, 6);
    EXPECT_EQ(ranking->ShowContList[2].ncolid, 14);
    EXPECT_EQ(zones.GetZoneInfo("hs_gg_hslb")->nsortcolid, 36);
    EXPECT_EQ(zones.GetZoneInfo(""), nullptr);

    WriteHome("config/hqzoneinfo.xml", R"(<ProfileOfSystem>
      <Zone ID="a" type="xgrl" NoToolBar="2" name="first"/><Zone ID="a" type="hgted" name="second"/>
      <Zone type="zst"/><Zone ID="b" NoToolBar=" 1"/></ProfileOfSystem>)");
    zones.LoadScxxDict();
    EXPECT_EQ(zones.Size(), 3u);  // removed zones are gone; an empty ID is a key of its own
    EXPECT_EQ(zones.GetZoneInfo("a")->name, "second");
    EXPECT_EQ(zones.GetZoneInfo("a")->ntype, 3);
    EXPECT_EQ(zones.GetZoneInfo("b")->nheadershowflag, 0);
    EXPECT_EQ(core::ZoneTypeNumber("xgrl", "other"), 0);
    RemoveHome("config/hqzoneinfo.xml");
    platform::LogCapture log;
    zones.LoadScxxDict();
    EXPECT_EQ(zones.Size(), 0u);
    EXPECT_TRUE(log.Contains("hqzoneinfo.xml"));
}

TEST_F(QuoteTablesTest, IndicatorParametersStoredAndReloaded) {
    core::ZbxxInfo info;
    EXPECT_EQ(info.getZbmxfromZbType(22), nullptr);
    ASSERT_TRUE(info.loadZbxxFromFile());
    // The charts' type numbers: 0 MACD, 1 KDJ, ..., 22 the price averages.
    auto ma = info.getZbmxfromZbType(22);
    ASSERT_NE(ma, nullptr);
    EXPECT_EQ(ma->zbName, "MA");
    EXPECT_EQ(ma->nParam4, 60);
    EXPECT_EQ(ma->nDefault2, 10);
    EXPECT_EQ(ma->nMax1, 250);
    auto macd = info.getZbmxfromZbType(0);
    EXPECT_EQ(std::vector<int>({macd->nParam1, macd->nParam2, macd->nParam3}),
              std::vector<int>({12, 26, 9}));
    auto kdj = info.getZbmxfromZbType(1);
    EXPECT_EQ(std::vector<int>({kdj->nParam1, kdj->nParam2, kdj->nParam3}),
              std::vector<int>({9, 3, 3}));

    core::Zbxxmx changed = *ma;
    changed.nParam1 = 7;
    changed.nParam4 = 70000 - 65536;
    ASSERT_TRUE(info.SetZbmx(changed));
    EXPECT_EQ(info.getZbmxfromZbType(22)->nParam1, 7);
    core::Zbxxmx unknown;
    unknown.zbName = "GONE";
    unknown.nzbType = 99;
    unknown.nParam1 = 3;
    EXPECT_TRUE(info.SetZbmx(unknown));

    core::ZbxxInfo reloaded;
    ASSERT_TRUE(reloaded.loadZbxxFromFile());
    EXPECT_EQ(reloaded.getZbmxfromZbType(22)->nParam1, 7);
    EXPECT_EQ(reloaded.getZbmxfromZbType(22)->nDefault1, 7);
    EXPECT_EQ(reloaded.getZbmxfromZbType(22)->nParam2, 10);
    EXPECT_EQ(reloaded.getZbmxfromZbType(0)->nParam1, 12);
    EXPECT_TRUE(reloaded.paramdicts->Contains("GONE_PARAM1"));
}

TEST_F(QuoteTablesTest, IndicatorFilesEdgeCases) {
    WriteHome("config/zbparam.xml", R"(<R><Classification>
      <ITEM name="X" index="70001" param1="70000" max1="-70000"/><ITEM name="X" index="8" param1="2"/>
      </Classification></R>)");
    platform::WriteFileAtomically(m_documents + "/zbparam.dict", R"(<plist><dict><key>zbinfo</key>
      <array><dict><key>X_PARAM1</key><string>70000</string><key>X_PARAM3</key><array/></dict></array>
      </dict></plist>)");
    platform::LogCapture log;
    core::ZbxxInfo info;
    ASSERT_TRUE(info.loadZbxxFromFile());
    auto first = info.getZbmxfromZbType(int16_t(70001 - 65536));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->nParam1, 4464);  // stored, cut to 16 bits
    EXPECT_EQ(first->nParam2, 0);     // stored set without this key
    EXPECT_EQ(first->nMax1, int16_t(-70000 + 65536 * 2));
    EXPECT_EQ(info.getZbmxfromZbType(8)->nParam1, 4464);  // same name, same stored values
    EXPECT_TRUE(log.Contains("X_PARAM3"));

    WriteHome("config/zbparam.xml", "<R/>");
    EXPECT_FALSE(info.loadZbxxFromFile());
    EXPECT_NE(info.getZbmxfromZbType(8), nullptr);  // the table stays as it was
    RemoveHome("config/zbparam.xml");
    core::ZbxxInfo empty;
    EXPECT_FALSE(empty.loadZbxxFromFile());
    EXPECT_EQ(empty.getZbmxfromZbType(8), nullptr);
}

}  // namespace
