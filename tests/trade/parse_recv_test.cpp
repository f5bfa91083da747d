// The reply table: tables, error lines and the replies that cannot be read,
// every cut of a reply (the sanitizers watch the reads), the list rows'
// colours and items, and the running fund summary.
#include "parse_recv.h"

#include <gtest/gtest.h>

#include <ctime>

#include "clock.h"
#include "exchange_day.h"
#include "scoped_time_zone.h"
#include "json/value_json.h"

namespace {

using core::Colour;
using trade::ParseRecv;
using trade::RowItems;

const Colour kRed{1, 0, 0, 1};
const Colour kGreen{0, 192.0 / 255.0, 0, 1};
const Colour kBlack{0, 0, 0, 1};
const std::string kNoValue = "\xEF\xBC\x8D";

ParseRecv Parse(const std::string& text, int* pResult = nullptr) {
    ParseRecv table;
    const int result = table.parseit2(&text);
    if (pResult != nullptr) *pResult = result;
    return table;
}

std::string Text(const trade::RowItem& item) { return std::get<std::string>(item); }
Colour ColourOf(const trade::RowItem& item) { return std::get<Colour>(item); }

TEST(ParseRecvTest, ATableOfColumnsAndRows) {
    int result = -1;
    const ParseRecv t = Parse(
        "0 ok\r\nF120|客户号|0|F121|资金账号|1|sKHH|户|0|\r\n"
        "880001|550001|x|\r\n"
        "880002|550002|\r\n"
        "no bars here\r\n"
        "a|b|c|extra|ignored",
        &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(t.bsucflag);
    ASSERT_EQ(t.sFieldColstr.size(), 3u);
    EXPECT_EQ(t.ncolnum, 3);
    EXPECT_EQ(t.sFieldColstr[0].m_dwFieldId, 120);
    EXPECT_EQ(t.sFieldColstr[0].m_sFieldName, "客户号");
    EXPECT_TRUE(t.sFieldColstr[0].m_bvisible);
    EXPECT_EQ(t.sFieldColstr[0].nvisibleindex, 0);
    EXPECT_FALSE(t.sFieldColstr[1].m_bvisible);
    EXPECT_EQ(t.sFieldColstr[1].index, 1);
    EXPECT_EQ(t.sFieldColstr[2].m_dwFieldId, 120);  // "sKHH"
    EXPECT_EQ(t.sFieldColstr[2].nvisibleindex, 1);
    // The last row has no line end but is read; text after its last "|" is no cell.
    ASSERT_EQ(t.nrownum, 3);
    EXPECT_EQ(t.CellCount(2), 4u);
    EXPECT_EQ(t.Cell(2, 3), "extra");
    EXPECT_EQ(t.CellCount(3), 0u);
    // Field 120 names two columns: the later one answers.
    EXPECT_EQ(t.getFieldData(0, 120), "x");
    EXPECT_EQ(t.getFieldData(1, 120), "");  // row shorter than the column
    EXPECT_EQ(t.getFieldData(1, 121), "550002");
    EXPECT_EQ(t.getFieldData(-1, 121), "");
    EXPECT_EQ(t.getFieldData(3, 121), "");
    EXPECT_EQ(t.getFieldData(0, 999), "");
    EXPECT_EQ(t.getZavIdIndex(120), 1);
    EXPECT_EQ(t.getZavIdIndex(999), -1);
    // Widths: the widest of the title and the cells.
    EXPECT_EQ(t.sFieldColstr[1].maxwidth, 80);  // four wide characters
    EXPECT_EQ(t.sFieldColstr[0].maxwidth, 66);  // six digits beat three wide characters
}

TEST(ParseRecvTest, HeaderGroupsThatAreCutShort) {
    struct Case {
        const char* name;
        std::string header;
        size_t columns;
        int16_t groups;
    } cases[] = {
        {"complete", "F120|a|0|F121|b|1|", 2, 2},
        {"text after the last flag", "F120|a|0|F121|b|1|x", 1, 2},
        {"flag without its bar", "F120|a|0|F121|b|1", 1, 2},
        {"title without its bar", "F120|a|0|F121|b", 1, 2},
        {"key without digits", "F|a|0|", 1, 1},
        {"no bar", "F120", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParseRecv t = Parse("0\r\n" + c.header + "\r\n1|2|\r\n");
        EXPECT_EQ(t.sFieldColstr.size(), c.columns);
        EXPECT_EQ(t.ncolnum, c.groups);
        EXPECT_EQ(t.nrownum, 1);  // rows are read all the same
    }
    EXPECT_EQ(Parse("0\r\nF|a|0|\r\n").sFieldColstr.at(0).m_dwFieldId, 0);
}

TEST(ParseRecvTest, ErrorLinesAndRepliesThatCannotBeRead) {
    struct Case {
        const char* name;
        std::string text;
        bool bSuccess;
        int result;
        const char* sign;
        const char* number;
        const char* message;
    } cases[] = {
        {"failure", "1|-12|资金不足|", false, 0, "1", "-12", "资金不足"},
        {"message to the end", "1|-12|资金不足", false, 0, "1", "-12", "资金不足"},
        {"one bar", "1|-12", false, 3, "S", "-104", "应答包错误信息处理失败"},
        {"no bar", "refused", false, 3, "S", "-104", "应答包错误信息处理失败"},
        {"success without line end", "0|0|成功|", true, 0, "0", "0", "成功"},
        {"a lone zero", "0", true, 3, "S", "-104", "应答包错误信息处理失败"},
        {"empty", "", false, 3, "S", "-104", "应答包错误信息处理失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int result = -1;
        const ParseRecv t = Parse(c.text, &result);
        EXPECT_EQ(t.bsucflag, c.bSuccess);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(t.psErrorSign, c.sign);
        EXPECT_EQ(t.psErrorNum, c.number);
        EXPECT_EQ(t.psErrorData, c.message);
        EXPECT_EQ(t.nrownum, 0);
        EXPECT_EQ(t.bHasData, c.bSuccess);
    }
    ParseRecv none;
    EXPECT_EQ(none.parseit2(nullptr), 3);
    EXPECT_EQ(none.psErrorData, "应答包处理失败");
    EXPECT_TRUE(none.btipflag);
    const ParseRecv empty = Parse("0\r\n");
    EXPECT_TRUE(empty.bsucflag);
    EXPECT_EQ(empty.nrownum, 0);
    EXPECT_TRUE(empty.sFieldColstr.empty());
    EXPECT_EQ(empty.getFieldData(0, 120), "");
}

TEST(ParseRecvTest, EveryCutOfAReplyIsReadWithinItsBounds) {
    const std::string reply =
        "0\r\nF140|代码|0|F141|名称|0|F201|可用|0|\r\n600000|浦东样本|1,000|\r\n000001|样本甲|" +
        kNoValue + "|\r\n";
    for (size_t n = 0; n <= reply.size(); ++n) {
        // A copy of exactly n bytes, so that a read past the end is caught.
        const std::string cut(reply.data(), n);
        ParseRecv t;
        t.parseit2(&cut);
        for (int row = -1; row <= t.nrownum; ++row) {
            for (int field : {140, 141, 201, 0}) (void)t.getFieldData(row, field);
        }
        RowItems items;
        t.getItemData(items, 0, 60);
        t.getItemData2(items, 0, 10, nullptr, nullptr);
        EXPECT_LE(t.nrownum, 2);
    }
}

TEST(ParseRecvTest, BuySellProfitAndCurrencyColours) {
    struct {
        const char* flag;
        Colour colour;
    } flags[] = {{"A", kGreen}, {"V", kRed},   {"1", kGreen}, {"3", kGreen},
                 {"7", kGreen}, {"0", kRed},   {"6", kRed},   {"", kRed},
                 {"x", kRed},   {"2", kBlack}, {"12", kBlack}};
    for (const auto& c : flags)
        EXPECT_EQ(ParseRecv::GetUIColorFromMmbz(c.flag), c.colour) << c.flag;
    EXPECT_EQ(ParseRecv::GetUIColorFromfdyk(0.01), kRed);
    EXPECT_EQ(ParseRecv::GetUIColorFromfdyk(-0.01), kGreen);
    EXPECT_EQ(ParseRecv::GetUIColorFromfdyk(0), kBlack);
    EXPECT_EQ(ParseRecv::GetUIColorFromBZ(1), (Colour{0, 1, 0, 1}));
    EXPECT_EQ(ParseRecv::GetUIColorFromBZ(2), kBlack);
    EXPECT_EQ(ParseRecv::GetUIColorFromDisplayColor(0x804020),
              (Colour{0x20 / 255.0, 0x40 / 255.0, 0x80 / 255.0, 1}));
    EXPECT_EQ(ParseRecv::GetUIColorFromDisplayColor(0x0000FF), kRed);
}

TEST(ParseRecvTest, RowItemsByQuery) {
    const ParseRecv t = Parse(
        "0\r\nF100|a|0|F130|b|0|F132|c|0|F204|d|0|F251|e|0|F265|f|0|F1165|g|0|F1231|h|0|\r\n"
        "限价|1|1||-5|0|||\r\n"
        "市价|0|0|3|||2|0x|\r\n"
        "x||||||-1||\r\n");
    RowItems items;
    t.getItemData(items, 0, 7);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(Text(items[0]), "限价");
    EXPECT_EQ(Text(items[1]), "1");
    EXPECT_EQ(ColourOf(items[2]), kGreen);
    items.clear();
    t.getItemData(items, 0, 30);  // field 204 empty: field 251 decides
    EXPECT_EQ(ColourOf(items.at(0)), kGreen);
    items.clear();
    t.getItemData(items, 1, 30);
    EXPECT_EQ(ColourOf(items.at(0)), kRed);
    items.clear();
    t.getItemData(items, 1, 60);  // field 1231 set: its colour number, 0
    EXPECT_EQ(ColourOf(items.at(0)), (Colour{0, 0, 0, 1}));
    items.clear();
    t.getItemData(items, 0, 60);  // no profit, no colour number: the flag's colour
    EXPECT_EQ(ColourOf(items.at(0)), kGreen);
    items.clear();
    t.getItemData(items, 2, 60);  // nothing at all: nothing appended
    EXPECT_TRUE(items.empty());
    t.getItemData(items, 0, 15);
    t.getItemData(items, 0, 140);
    t.getItemData(items, 0, 999);
    EXPECT_EQ(ColourOf(items.at(0)), (Colour{0, 1, 0, 1}));
    EXPECT_EQ(ColourOf(items.at(1)), kRed);
    EXPECT_EQ(ColourOf(items.at(2)), kBlack);
}

// Today's orders are those of the exchange's day (UTC+8): at 17:30 UTC the
// machine's calendar under TZ=UTC is still on the 17th, the exchange's on
// the 18th.
TEST(ParseRecvTest, TheFilterFlagOfTodaysOrders) {
    ScopedTimeZone zone("UTC0");
    clib::ManualClock clock(1797528600000LL);  // 2026-12-17 17:30 UTC
    clib::ScopedClock installed(&clock);
    const ParseRecv t =
        Parse("0\r\nF130|a|0|F142|b|0|F168|c|0|\r\n1|20261218|0|\r\n0|20261217|1|\r\n");
    struct Case {
        int row;
        int query;
        uint8_t flagIn;
        uint8_t flagOut;
        size_t items;
    } cases[] = {
        {0, 87, 0, 1, 2}, {0, 87, 1, 0, 0}, {1, 87, 0, 0, 0},  {1, 87, 1, 0, 0}, {1, 27, 1, 1, 2},
        {0, 27, 0, 1, 2}, {0, 27, 1, 0, 0}, {0, 156, 0, 1, 2}, {0, 5, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "/" << c.query << "/" << int(c.flagIn));
        RowItems items;
        uint8_t flag = c.flagIn;
        t.getItemData1(items, c.row, c.query, &flag);
        EXPECT_EQ(flag, c.flagOut);
        EXPECT_EQ(items.size(), c.items);
    }
}

// The exchange's day changes at 16:00 UTC, in any machine zone, and before
// 1970 too.
TEST(ExchangeDayTest, TheDateInChinaStandardTime) {
    ScopedTimeZone zone("EST5EDT");
    EXPECT_EQ(trade::ExchangeDayText(1797523199000LL), "20261217");  // 15:59:59 UTC
    EXPECT_EQ(trade::ExchangeDayText(1797523200000LL), "20261218");  // 16:00 UTC
    EXPECT_EQ(trade::ExchangeDayText(-28800000LL - 1), "19691231");
    EXPECT_EQ(trade::ExchangeDayText(-28800000LL), "19700101");
}

class Accounts : public trade::ClientAccountView {
public:
    std::string MainGdMark(std::string_view gddm) const override {
        return gddm == "A001" ? "(主)" : "";
    }
    std::string WtTypeName(int wttype) const override { return wttype == 1 ? "沪A" : "深A"; }
    std::string FundAccount() const override { return "550001"; }
};

TEST(ParseRecvTest, ShareholderRows) {
    const ParseRecv t =
        Parse("0\r\nF123|a|0|F124|b|0|F125|c|0|F121|d|0|\r\nA001|甲|1||\r\n0002|乙|0|770|\r\n");
    Accounts accounts;
    RowItems first, second;
    t.getItemData2(first, 0, 2, &accounts, nullptr);
    t.getItemData2(second, 1, 2, &accounts, nullptr);
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(Text(first[0]), "A001(主)");
    EXPECT_EQ(Text(first[2]), "沪A");
    EXPECT_EQ(Text(first[3]), "550001");
    EXPECT_EQ(Text(second[0]), "0002");
    EXPECT_EQ(Text(second[3]), "770");
}

TEST(ParseRecvTest, FundRowsBuildTheRunningSummary) {
    const std::string header =
        "0\r\nF132|a|0|F300|b|0|F301|c|0|F302|d|0|F161|e|0|F280|f|0|F310|g|0|\r\n";
    struct Case {
        const char* name;
        std::string row;
        int query;
        int broker;
        std::vector<std::string> texts;  // the text items
        double total;
    } cases[] = {
        {"sum of available, frozen and in transit",
         "0|100|40|30|5|7|" + kNoValue + "|\r\n",
         10,
         0,
         {"人民币", "100.00", "40.00", "30.00", "0.00", "52.00", "0.00"},
         52},
        {"broker 53 leaves transit out",
         "0|100|40|30|5|7||\r\n",
         10,
         53,
         {"人民币", "100.00", "40.00", "30.00", "0.00", "45.00", "0.00"},
         45},
        {"the counter's total as received",
         "1|100|40|30|5|7|123.4|\r\n",
         10,
         0,
         {"美元", "100.000", "40.000", "30.000", "0.000", "123.4", "0.000"},
         123.4},
        {"fund account: no withdrawable item",
         "2|9|1|0|0|0||\r\n",
         69,
         0,
         {"港币", "9.00", "1.00", "0.00", "1.00", "0.00"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParseRecv t = Parse(header + c.row);
        t.m_nqsid = c.broker;
        trade::ZjgfInfoClass holder;
        RowItems items;
        t.getItemData2(items, 0, c.query, nullptr, &holder);
        ASSERT_EQ(items.size(), c.texts.size() + 1);
        for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(Text(items[i]), c.texts[i]) << i;
        EXPECT_EQ(ColourOf(items.back()), kBlack);
        const int b = t.getFieldData(0, 132)[0] - '0';
        const double* total = c.query == 10 ? holder.stzjgf.zzc : holder.stzjgf.jjzzc;
        EXPECT_DOUBLE_EQ(total[b], c.total);
        EXPECT_EQ(holder.stzjgf.bvalueflag[b], 1);
    }
    // Two rows of one currency add up in the holder; a code outside the three
    // currencies touches no slot.
    const ParseRecv two = Parse(header + "0|1|10|0|0|0||\r\n0|1|5|0|0|0||\r\n9|1|99|0|0|0||\r\n");
    trade::ZjgfInfoClass holder;
    for (int row = 0; row < 3; ++row) {
        RowItems items;
        two.getItemData2(items, row, 10, nullptr, &holder);
    }
    EXPECT_DOUBLE_EQ(holder.stzjgf.zzc[0], 15);
    EXPECT_DOUBLE_EQ(holder.stzjgf.zzc[1], 0);
    EXPECT_DOUBLE_EQ(holder.stzjgf.zzc[2], 0);
}

}  // namespace

namespace {

TEST(ParseRecvTest, RenderingsForTheWebPages) {
    const ParseRecv t = Parse("0\r\nF140|代码|0|F141|名称|1|F140|代码二|0|\r\n600000|样本|X|\r\n");
    const auto json = platform::ReadJson(ParseRecv::getJsonStringFromData(t));
    ASSERT_TRUE(json);
    ASSERT_EQ(json->Count(), 3u);
    EXPECT_EQ((*json)[0]["F141"].String(), "1");
    EXPECT_EQ((*json)[1]["F140"].String(), "代码二");  // the later column of a field wins
    EXPECT_EQ((*json)[2]["F140"].String(), "X");
    EXPECT_EQ((*json)[2]["F141"].String(), "样本");
    EXPECT_EQ(ParseRecv::transData2JsonString({"1", "2"}, {"a", "b"})["b"].String(), "2");
    EXPECT_TRUE(ParseRecv::transData2JsonString({"1"}, {"a", "b"}).Empty());
    EXPECT_EQ(ParseRecv::isWriteToJs(2134), "zav_jjdt");
    EXPECT_EQ(ParseRecv::isWriteToJs(1), "");
    // "中" in GBK is D6 D0: a buffer cut after D6 loses the half character
    // only; a lead byte followed by a byte that cannot trail is zeroed too.
    uint8_t cut[] = {'a', 0xD6, 0xD0, 0xD6};
    ParseRecv::cleanHalfCharacter(cut, sizeof(cut));
    EXPECT_EQ(std::vector<uint8_t>(cut, cut + 4), (std::vector<uint8_t>{'a', 0xD6, 0xD0, 0}));
    uint8_t bad[] = {0xD6, 0x20, 0x80};
    ParseRecv::cleanHalfCharacter(bad, sizeof(bad));
    EXPECT_EQ(std::vector<uint8_t>(bad, bad + 3), (std::vector<uint8_t>{0, 0x20, 0}));
}

}  // namespace
