// The per-broker trade display settings: the built-in defaults, what a
// broker's settings file overrides and how its values are read, the one
// shared object, and the bond quantity factor by market.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/folders.h"
#include "plist/property_list.h"
#include "temp_folder.h"
#include "trade_display_settings.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using trade::VovUruroConfig_V2;

class OrderDisplaySettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Folders::SetRoot(m_root.Path());
        VovUruroConfig_V2::ResetSharedForTesting();
    }
    void TearDown() override {
        VovUruroConfig_V2::ResetSharedForTesting();
        platform::Folders::SetRoot("");
    }
    std::string WriteSettings(const Value& root, int64_t qsid = 7) {
        const std::string path = VovUruroConfig_V2::PathForBroker(qsid);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(platform::WritePropertyListFile(path, root));
        return path;
    }
    TempFolder m_root;
};

// The titles of a page of a column set, "field=title" in order.
std::vector<std::string> PageColumns(const Value& set, size_t page) {
    std::vector<std::string> out;
    for (const Value& column : set[page].Elements()) {
        const auto& entry = column.Dict().At(0);
        out.push_back(entry.first + "=" + entry.second.StringValue());
    }
    return out;
}

TEST_F(OrderDisplaySettingsTest, WithoutAFileEveryValueIsItsDefault) {
    const VovUruroConfig_V2 config(VovUruroConfig_V2::PathForBroker(7));
    EXPECT_EQ(m_root.Path() + "/Caches/home/jycfg/jycfg7/VovUruroConfig_V2.plist", config.filePath);
    EXPECT_EQ(1, config.nTSTSXXFS);
    EXPECT_EQ(1, config.nIsNeedRiskAlert);
    EXPECT_EQ(6, config.nJYXGMM_NumMin);
    EXPECT_EQ(6, config.nJYXGMM_NumMax);
    EXPECT_EQ(0, config.TRADEBASE_JYWTSLCVTSH);
    EXPECT_EQ(0, config.TRADEBASE_JYWTSLCVTSZ);
    EXPECT_TRUE(config.isNeedWipeData);
    EXPECT_TRUE(config.isHiddenDBPtoRZ);
    EXPECT_TRUE(config.isSDJYSupportRZ);
    EXPECT_FALSE(config.isShowRZKY);
    EXPECT_FALSE(config.isNotEnableClickedZDHY_MQHK);
    EXPECT_EQ("3204", config.sendAgreementMQHQ.StringValue());
    EXPECT_EQ("3238", config.sendAgreementXQHQ.StringValue());
    EXPECT_EQ("", config.strJYXGMM_HintInfo.StringValue());

    // Built-in column sets: pages, columns in order, the name/code column first.
    ASSERT_EQ(2u, config.arrStockDisplayListView_MQHK.Count());
    EXPECT_EQ((std::vector<std::string>{"141/140=名称/代码", "204/230=盈亏/比例",
                                        "200/201=持仓/可卖", "205=市值"}),
              PageColumns(config.arrStockDisplayListView_MQHK, 0));
    EXPECT_EQ((std::vector<std::string>{"141/140=名称/代码", "5539=未还金额", "5555=未还利息",
                                        "5554=未还费用"}),
              PageColumns(config.arrStockDisplayListView_MQHK, 1));
    EXPECT_EQ("5556=未还利息", PageColumns(config.arrStockDisplayListView_XJHK, 0)[2]);
    EXPECT_EQ(3u, config.arrStockDisplayListView_RZMR[0].Count());
    EXPECT_EQ(3u, config.arrStockDisplayListView_DBPMR[0].Count());
    EXPECT_EQ("5764/5895=最新价/成本价", PageColumns(config.arrStockDisplayListView_GGTCC, 0)[3]);

    // Function and name tables; no functions for the Hong Kong connect list.
    EXPECT_EQ("3246", config.XYJYCCShowData["MQHK"][1].StringValue());
    EXPECT_EQ("", config.XYJYCCShowData["RZMC"][1].StringValue());
    EXPECT_FALSE(config.XYJYCCShowData.Dict().Contains("GGTCC"));
    EXPECT_EQ("担保品查询", config.XYJYCCSwitchNameData["DBPMR"][0].StringValue());
    EXPECT_TRUE(config.dictXTZDSXHKAndZDHY["XJHK"].BoolValue());
    EXPECT_EQ((Value(Array{Value("5539"), Value("5554"), Value("5555")})),
              config.arrDisplayDataXJHK_YH);
}

TEST_F(OrderDisplaySettingsTest, AFileOverridesOnlyTheKeysItHolds) {
    Dictionary root;
    root.Set("TSTSXXFS", Value(0));
    root.Set("SomethingElse", Value(5));
    const VovUruroConfig_V2 config(WriteSettings(Value(root)));
    const VovUruroConfig_V2 defaults(m_root / "none.plist");
    EXPECT_EQ(0, config.nTSTSXXFS);
    EXPECT_EQ(defaults.nIsNeedRiskAlert, config.nIsNeedRiskAlert);
    EXPECT_EQ(defaults.arrStockDisplayListView_MQHK, config.arrStockDisplayListView_MQHK);
    EXPECT_EQ(defaults.XYJYCCShowData, config.XYJYCCShowData);
    EXPECT_EQ(defaults.isNeedWipeData, config.isNeedWipeData);

    // A one-page column set replaces both built-in pages.
    Value page(Array{Value(Array{Value(Dictionary{{"140", Value("代码")}})})});
    Dictionary sets;
    sets.Set("arrStockDisplayListView_MQHK", page);
    const VovUruroConfig_V2 replaced(WriteSettings(Value(sets), 8));
    EXPECT_EQ(page, replaced.arrStockDisplayListView_MQHK);
}

TEST_F(OrderDisplaySettingsTest, ValuesAreReadAsTheirKeysTypeWithoutRefusal) {
    Dictionary root;
    root.Set("IsNeedRiskAlert", Value("1"));                   // a numeric text as an integer
    root.Set("isNeedWipeData", Value("0"));                    // a text as a switch
    root.Set("isShowRZKY", Value("1"));                        //
    root.Set("nJYXGMM_NumMax", Value(int64_t(1) << 33 | 12));  // cut to 32 bits
    root.Set("TRADEBASE_JYWTSLCVTSH", Value(2));
    root.Set("getStrZJDB_KYZJ", Value("abc"));  // kept as stored
    root.Set("strJYXGMM_HintInfo", Value(42));  // no type check
    const VovUruroConfig_V2 config(WriteSettings(Value(root)));
    EXPECT_EQ(1, config.nIsNeedRiskAlert);
    EXPECT_FALSE(config.isNeedWipeData);
    EXPECT_TRUE(config.isShowRZKY);
    EXPECT_EQ(12, config.nJYXGMM_NumMax);
    EXPECT_EQ(2, config.TRADEBASE_JYWTSLCVTSH);
    EXPECT_EQ("abc", config.getStrZJDB_KYZJ.StringValue());
    EXPECT_EQ(0, config.getStrZJDB_KYZJ.IntValue());  // no alternative query
    EXPECT_EQ(Value(42), config.strJYXGMM_HintInfo);
}

TEST_F(OrderDisplaySettingsTest, AnUnreadableFileOrAnotherRootLeavesTheDefaults) {
    const std::string path = VovUruroConfig_V2::PathForBroker(9);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    for (const std::string& content : {std::string("not a property list"), std::string()}) {
        m_root.Write("Caches/home/jycfg/jycfg9/VovUruroConfig_V2.plist", content);
        const VovUruroConfig_V2 config(path);
        EXPECT_EQ(1, config.nTSTSXXFS);
        EXPECT_EQ(2u, config.arrStockDisplayListView_MQHK.Count());
    }
    const VovUruroConfig_V2 list(WriteSettings(Value(Array{Value(0)}), 9));
    EXPECT_EQ(1, list.nTSTSXXFS);
}

TEST_F(OrderDisplaySettingsTest, OneSharedObjectFromTheCurrentBrokersFileWhateverTheHostType) {
    // No broker catalogue is loaded: the broker reads as 0.
    Dictionary root;
    root.Set("nTSFXXYQS", Value(1));
    WriteSettings(Value(root), 0);
    const auto credit = VovUruroConfig_V2::sharedInstance(1);
    const auto normal = VovUruroConfig_V2::sharedInstance(0);
    ASSERT_TRUE(credit);
    EXPECT_EQ(credit.get(), normal.get());
    EXPECT_EQ(1, normal->nTSFXXYQS);
    EXPECT_EQ(VovUruroConfig_V2::PathForBroker(0), normal->filePath);

    // Read once: a later file does not change the shared object.
    root.Set("nTSFXXYQS", Value(0));
    WriteSettings(Value(root), 0);
    EXPECT_EQ(1, VovUruroConfig_V2::sharedInstance(0)->nTSFXXYQS);
}

TEST_F(OrderDisplaySettingsTest, BondQuantitiesAreScaledOnlyByTheirOwnMarketsFlag) {
    struct Case {
        int64_t sh, sz;
        int32_t market, bondFlag;
        int64_t factor;
    } const cases[] = {
        {0, 0, 1, 3, 1},   // no flags
        {1, 0, 1, 3, 10},  // Shanghai bond, Shanghai flag
        {1, 0, 0, 0, 1},   // Shenzhen bond is not touched by the Shanghai flag
        {0, 1, 0, 2, 10},  // Shenzhen bond, Shenzhen flag
        {1, 1, 1, 0, 10},  // both flags: each market only by its own
        {1, 1, 0, 1, 10},  //
        {1, 1, 1, -1, 1},  // not a bond
        {2, 0, 1, 3, 1},   // only exactly 1 switches scaling on
        {0, -1, 0, 3, 1},  //
        {1, 1, 2, 3, 1},   // other markets are sent as entered
    };
    for (const Case& c : cases) {
        VovUruroConfig_V2 config(m_root / "none.plist");
        config.TRADEBASE_JYWTSLCVTSH = c.sh;
        config.TRADEBASE_JYWTSLCVTSZ = c.sz;
        EXPECT_EQ(c.factor, config.BondQuantityFactor(c.market, c.bondFlag))
            << c.sh << "/" << c.sz << " market " << c.market << " bond flag " << c.bondFlag;
    }
}

}  // namespace
