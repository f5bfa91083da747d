// The market class file: its header, keys and comma-ended fields read from
// whole and cut texts, and the longest-pattern lookup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "market_class_table.h"
#include "temp_folder.h"
#include "files/folders.h"
#include "text/text_encoding.h"
#include "trade_client_state.h"
#include "trade_pack_fixture.h"

namespace {

using trade::ParseMarketClassText;
using trade::ScStrucInfo;

std::string Class(int index, const std::string& fields) {
    char key[16];
    std::snprintf(key, sizeof key, "SC_%04d=", index);
    return key + fields + "\n";
}

const std::string kSha = "1,60,1,1,沪A股,2,0,1,股,1,1,1,100,100,1000000,0.5,1.25,";
const std::string kSza = "0,00,2,0,深A股,2,0,1,股,1,1,1,100,100,1000000,0,0,";

TEST(MarketClassTable, ReadsClasses) {
    struct Case {
        const char* name;
        std::string text;
        bool header;
        std::vector<std::string> patterns;
    };
    const std::vector<Case> cases = {
        {"two classes", "SC_NUM=2\n" + Class(1, kSha) + Class(2, kSza), true, {"60", "00"}},
        {"no count key", Class(1, kSha), false, {}},
        {"no first key", "SC_NUM=1\n" + Class(2, kSha), false, {}},
        {"count zero", "SC_NUM=0\n" + Class(1, kSha), false, {}},
        {"count negative", "SC_NUM=-4\n" + Class(1, kSha), false, {}},
        {"class 3 missing bounds class 2",
         "SC_NUM=3\n" + Class(1, kSha) + Class(2, kSza),
         true,
         {"60"}},
        {"count 2 of four: class 2 runs on",
         "SC_NUM=2\n" + Class(1, kSha) + Class(2, kSza) + Class(3, kSha) + Class(4, kSha),
         true,
         {"60", "00"}},
        {"16 commas: class left out",
         "SC_NUM=2\n" + Class(1, kSha.substr(0, kSha.size() - 1)) + Class(2, kSza),
         true,
         {"00"}},
        {"huge count", "SC_NUM=2147483647\n" + Class(1, kSha) + Class(2, kSza), true, {"60"}},
        {"keys out of order", "SC_NUM=2\n" + Class(2, kSza) + Class(1, kSha), true, {}},
        {"cut after the key", "SC_NUM=1\nSC_0001=", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = ParseMarketClassText(c.text);
        ASSERT_EQ(c.header, rows.has_value());
        if (!rows) continue;
        std::vector<std::string> patterns;
        for (const ScStrucInfo& row : *rows) patterns.push_back(row.zqdm);
        EXPECT_EQ(c.patterns, patterns);
    }
}

TEST(MarketClassTable, FieldsAndBlanks) {
    const auto rows = ParseMarketClassText(
        "SC_NUM=1\nSC_0001= 1, 6 8 ,\n 7,1 2,科创 板,abc,-2,x,股, 1,2,3,4,5,6,2.5,-0.25, trailing");
    ASSERT_TRUE(rows && rows->size() == 1);
    const ScStrucInfo& row = rows->front();
    EXPECT_EQ(1, row.setcode);
    EXPECT_EQ("68", row.zqdm);
    EXPECT_EQ(7, row.ntype);   // leading line break skipped by the number reading
    EXPECT_EQ(12, row.nzhlb);  // blanks removed before reading
    EXPECT_EQ("科创板", row.lbname);
    EXPECT_EQ(0, row.nxsflag);  // no leading number
    EXPECT_EQ(-2, row.nbz);
    EXPECT_EQ("股", row.jldw);
    EXPECT_EQ(6, row.nsbsx);
    EXPECT_FLOAT_EQ(2.5f, row.fyj);
    EXPECT_FLOAT_EQ(-0.25f, row.fqbj);
}

TEST(MarketClassTable, LongestPatternWins) {
    std::vector<ScStrucInfo> rows(5);
    rows[0].zqdm = "6";
    rows[0].setcode = 1;
    rows[1].zqdm = "60";
    rows[1].setcode = 1;
    rows[2].zqdm = "60";
    rows[2].setcode = 1;
    rows[3].zqdm = "";
    rows[4].zqdm = "600";
    rows[4].setcode = 2;
    EXPECT_EQ(4, trade::FindMarketClass(rows, "600000", -1));
    EXPECT_EQ(1, trade::FindMarketClass(rows, "600000", 1));
    EXPECT_EQ(0, trade::FindMarketClass(rows, "610000", 1));
    EXPECT_EQ(-1, trade::FindMarketClass(rows, "000001", -1));
    EXPECT_EQ(-1, trade::FindMarketClass(rows, "610000", 0));
}

TEST(MarketClassTable, LoadsTheGb18030FileIntoTheClientState) {
    TempFolder root;
    platform::Folders::SetRoot(root.Path());
    const std::string text = "; market classes\nSC_NUM=2\n" + Class(1, kSha) + Class(2, kSza);
    root.Write("Caches/home/jycfg/scinfo2.ini", platform::Utf8ToGb18030(text).text);
    trade::ClientInfo state;
    EXPECT_EQ(nullptr, state.GetScStructInfo("600000", -1));
    state.scinfos.loadScInfos("ANY");
    ASSERT_TRUE(state.scinfos.m_bHasSCStruc);
    ASSERT_NE(nullptr, state.GetScStructInfo("600000", -1));
    EXPECT_EQ("沪A股", state.GetScStructInfo("600000", -1)->lbname);
    EXPECT_EQ(0, state.GetScStructInfo("000001", 0)->setcode);

    root.Write("Caches/home/jycfg/scinfo2.ini", "SC_NUM=1\n");
    state.scinfos.loadScInfos("ANY");
    EXPECT_FALSE(state.scinfos.m_bHasSCStruc);
    EXPECT_EQ(-1, state.GetNowSC("600000", -1));
    platform::Folders::SetRoot("");
}

using PackMarketClasses = TradePackTest;

// The pack's table classifies the codes the loopback server quotes.
TEST_F(PackMarketClasses, ClassifiesCodes) {
    trade::ClientInfo state;
    state.scinfos.loadScInfos("ANY");
    ASSERT_TRUE(state.scinfos.m_bHasSCStruc);
    EXPECT_EQ(9u, state.scinfos.m_scinfos.size());
    struct Case {
        const char* code;
        int32_t setcode;
        int32_t kind;
    };
    const Case cases[] = {{"600000", 1, 1}, {"688001", 1, 1}, {"900901", 1, 3},
                          {"000001", 0, 0}, {"300750", 0, 0}, {"200002", 0, 2}};
    for (const Case& c : cases) {
        const ScStrucInfo* row = state.GetScStructInfo(c.code, -1);
        ASSERT_NE(nullptr, row) << c.code;
        EXPECT_EQ(c.setcode, row->setcode) << c.code;
        EXPECT_EQ(c.kind, row->nzhlb) << c.code;
    }
    EXPECT_EQ("份", state.GetScStructInfo("510050", 1)->jldw);
    EXPECT_EQ(nullptr, state.GetScStructInfo("510050", 0));
}

}  // namespace
