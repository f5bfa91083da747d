// Traditional-character display: the generated FT2JT.dat against OpenCC,
// the table file's rules, the display flags and the A-share test.
#include <gtest/gtest.h>
#include <opencc.h>

#include "log/system_log.h"
#include "pack_fixture.h"
#include "text/text_encoding.h"
#include "zav_util.h"

namespace {

using core::ZavUtil;

std::string OpenCC(const std::string& text) {
    static opencc_t converter = opencc_open(OPENCC_DEFAULT_CONFIG_SIMP_TO_TRAD);
    char* p = opencc_convert_utf8(converter, text.data(), text.size());
    std::string out = p != nullptr ? p : "";
    opencc_convert_utf8_free(p);
    return out;
}

std::string Gbk(const char* utf8) { return platform::Utf8ToGbk(utf8).text; }

using TraditionalDisplayTest = PackTest;

TEST_F(TraditionalDisplayTest, SampleTextsConvertAsOpenCCDoes) {
    ZavUtil::InitJTFTDict();
    ZavUtil::SetFTFlag(true);
    for (const char* text :
         {"证券交易系统行情报价", "涨跌幅与成交量统计", "自选股列表已经同步到云端",
          "买入卖出委托撤单", "沪深两市个股资金流向", "后台", "A股 ETF 2026"}) {
        std::optional<std::string> shown = ZavUtil::F(text);
        ASSERT_TRUE(shown.has_value()) << text;
        EXPECT_EQ(*shown, OpenCC(text)) << text;
    }
}

TEST_F(TraditionalDisplayTest, EveryCharacterOfASpreadOfGbkMatchesOpenCC) {
    ZavUtil::InitJTFTDict();
    int nChecked = 0;
    for (int lead = 0xB0; lead <= 0xF7; lead += 3) {
        for (int trail = 0xA1; trail <= 0xFE; trail += 7) {
            char gbk[2] = {char(lead), char(trail)};
            platform::TextConversion simp = platform::GbkToUtf8(std::string_view(gbk, 2));
            if (!simp.complete) continue;
            std::string expected = OpenCC(simp.text);
            if (!platform::Utf8ToGbk(expected).complete || expected.size() != 3)
                expected = simp.text;
            EXPECT_EQ(ZavUtil::JT2FT(simp.text).value_or("?"), expected) << simp.text;
            ++nChecked;
        }
    }
    EXPECT_GT(nChecked, 300);
}

TEST_F(TraditionalDisplayTest, FlagsAndTextsOutsideTheTable) {
    EXPECT_EQ(ZavUtil::GetSkinScheme(), 1u);
    ZavUtil::SetSkinScheme(2);
    EXPECT_EQ(ZavUtil::GetSkinScheme(), 2u);
    ZavUtil::InitJTFTDict();
    EXPECT_FALSE(ZavUtil::GetFTFlag());
    EXPECT_EQ(ZavUtil::F("证券").value(), "证券");
    EXPECT_EQ(ZavUtil::F("").value(), "");
    ZavUtil::SetFTFlag(true);
    EXPECT_EQ(ZavUtil::F("plain ASCII 123").value(), "plain ASCII 123");
    EXPECT_FALSE(ZavUtil::F("").has_value());
    EXPECT_FALSE(ZavUtil::JT2FT("").has_value());
    EXPECT_FALSE(ZavUtil::F("行情\xF0\x9F\x93\x88").has_value());  // an emoji: not GBK
}

TEST_F(TraditionalDisplayTest, TableFileRules) {
    // 證 for 证; a second line for 证 conflicts; a line for 0xFFFF; a line
    // too long; a short line; a line with LF only after 5 bytes.
    std::string table = Gbk("證") + Gbk("证") + "\r\n";
    table += Gbk("証") + Gbk("证") + "\r\n";
    table += Gbk("券") + "\xFF\xFF\r\n";
    table += Gbk("價") + Gbk("价") + "0123\r\n";
    table += Gbk("報") + "\n";
    table += Gbk("統") + Gbk("统") + "x\n";
    WriteHome("misc/FT2JT.dat", table);
    platform::LogCapture log;
    testing::internal::CaptureStdout();
    ZavUtil::InitJTFTDict();
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("有冲突:"), std::string::npos);
    EXPECT_TRUE(log.Contains("longer than 7 bytes"));
    EXPECT_EQ(ZavUtil::JT2FT("证价统报").value(), "證价統报");

    // A second load, even of another file, changes nothing.
    WriteHome("misc/FT2JT.dat", Gbk("價") + Gbk("价") + "\r\n");
    ZavUtil::InitJTFTDict();
    EXPECT_EQ(ZavUtil::JT2FT("价").value(), "价");
}

TEST_F(TraditionalDisplayTest, BundleTableWhenThePackHasNone) {
    RemoveHome("misc/FT2JT.dat");
    WriteBundle("FT2JT.dat", Gbk("體") + Gbk("体") + "\r\n");
    ZavUtil::InitJTFTDict();
    EXPECT_EQ(ZavUtil::JT2FT("体育").value(), "體育");
}

TEST_F(TraditionalDisplayTest, NoTableLeavesTextsAsTheyAre) {
    RemoveHome("misc/FT2JT.dat");
    std::filesystem::remove(m_bundle + "/FT2JT.dat");
    platform::LogCapture log;
    ZavUtil::InitJTFTDict();
    EXPECT_TRUE(log.Contains("FT2JT.dat"));
    EXPECT_EQ(ZavUtil::JT2FT("证券").value(), "证券");
}

TEST(ZavUtilABGG, IndividualAShares) {
    struct Case {
        const char* code;
        int64_t setcode;
        bool expected;
    };
    const Case cases[] = {{"600000", 1, true},  {"000001", 1, false},  {"000001", 0, true},
                          {"60000", 1, false},  {"6000000", 1, false}, {"600000", 2, false},
                          {"150001", 0, false}, {"399001", 0, false},  {"131810", 0, false},
                          {"510050", 1, false}, {"580001", 1, true},   {"880001", 1, false},
                          {"204001", 1, false}, {"999999", 1, false},  {"300001", 0, true}};
    for (const Case& c : cases)
        EXPECT_EQ(ZavUtil::IsABGG(c.code, c.setcode), c.expected) << c.code << " " << c.setcode;
}

}  // namespace
