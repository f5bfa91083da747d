// The quote shortcuts' answer parsers over answers built by hand from the
// byte layout: every field at its offset with its type, the rules of each
// answer's counts and flags, and every answer cut at every byte (each cut is
// refused whole; run under AddressSanitizer, a read past the end fails).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>

#include "quote_answer_builder.h"
#include "quote_answers.h"
#include "zav_safe_bytes.h"

namespace {

using platform::Array;
using platform::Data;
using platform::Value;
using quotetest::AnswerBytes;

// A float field as the parser hands it out.
double F(float f) { return double(f); }

// ---- Golden answers -----------------------------------------------------------

// Combined quotes with the columns CLOSE (0), NOW (4), VOL (5) and HYZF (29).
AnswerBytes CombHQAnswer(int16_t n = 2) {
    AnswerBytes a;
    a.U32(1u << 0 | 1u << 4 | 1u << 5 | 1u << 29).Zeros(20).U16(uint16_t(n));
    a.U16(1)
        .Text("600001", 22)
        .Text("样本股份01", 44)
        .F32(10.5f)
        .F32(11.25f)
        .U32(123456)
        .F32(-1.5f);
    a.U16(0).Text("000002", 22).Text("样本股份02", 44).F32(3.5f).F32(3.25f).U32(7).F32(2.0f);
    return a;
}

AnswerBytes XGSG2Entry(uint16_t market, const std::string& code, const std::string& name,
                       int base) {
    AnswerBytes e;
    e.U16(market).Text(code, 11).Text(name, 11);
    e.U32(20261201 + base).F32(9.5f + base).F32(22.5f).U32(20261130).F32(0.05f).U32(780001 + base);
    e.F32(1.5f).U32(20261205).F32(9.75f).F32(2.5f).F32(23.0f).Zeros(8);
    return e;
}

AnswerBytes XGSG2Answer(int16_t n = 2) {
    AnswerBytes a;
    a.U16(uint16_t(n)).U32(20261214).Zeros(4);
    a.Append(XGSG2Entry(1, "780001", "样本新股1", 0));
    a.Append(XGSG2Entry(0, "300002", "样本新股2", 1));
    return a;
}

struct HQInfoFlags {
    bool quote = true, extra = true, stat = true, finance = true, further = true;
    int8_t levels = 5;
};

AnswerBytes HQInfoHead(const HQInfoFlags& f) {
    AnswerBytes h;
    h.U8(f.quote).U8(f.extra).U8(f.stat).U8(f.finance).U8(f.further).U8(uint8_t(f.levels));
    h.Zeros(2).U16(1).Text("600001", 22).Text("样本股份01", 44).U8(uint8_t(-3)).PadTo(96);
    return h;
}

AnswerBytes QuoteBlock() {
    AnswerBytes b;
    b.U32(20261214).U32(93000).U32(42).F32(10.0f).Zeros(4).F32(11.0f).F32(9.5f).F32(10.5f);
    b.F32(10.4f).U32(5000).F32(52500.0f).U32(2000).U32(3000).U8(200).Zeros(29);
    b.U32(77).F32(1.2f).F32(0.35f).F32(10.3f).PadTo(120);
    return b;
}

AnswerBytes ExtraBlock() {
    AnswerBytes b;
    b.F32(11.0f).F32(9.0f).F32(1000.0f).F32(800.0f).F32(0.5f).F32(4.5f).F32(0.1f).F32(10500.0f);
    b.F32(21.0f).U16(uint16_t(-2)).U32(880001).F32(1.75f).PadTo(80);
    return b;
}

AnswerBytes StatBlock() {
    AnswerBytes b;
    b.F32(100.0f);
    for (int i = 0; i < 16; ++i) b.U16(uint16_t(i - 8));
    b.F32(2.5f).F32(0.75f).F32(900.0f);
    for (int i = 0; i < 16; ++i) b.U16(uint16_t(100 + i));
    b.F32(3.5f).F32(1.25f).PadTo(240);
    return b;
}

AnswerBytes FinanceBlock() {
    AnswerBytes b;
    b.F32(800.0f).F32(1000.0f).U16(7).U32(880001).U32(20261001).U32(19990101);
    for (int i = 0; i < 25; ++i) b.F32(float(i) + 0.5f);
    return b.PadTo(240);
}

AnswerBytes Level(int i) {
    AnswerBytes l;
    l.F32(10.0f - 0.01f * float(i)).U32(uint32_t(100 * i)).U16(uint16_t(60000 + i));
    l.F32(10.0f + 0.01f * float(i)).U32(uint32_t(200 * i)).U16(uint16_t(i));
    return l;
}

AnswerBytes HQInfoAnswer(const HQInfoFlags& f = HQInfoFlags()) {
    AnswerBytes a = HQInfoHead(f);
    if (f.quote) a.Append(QuoteBlock());
    if (f.extra) a.Append(ExtraBlock());
    if (f.stat) a.Append(StatBlock());
    if (f.finance) a.Append(FinanceBlock());
    if (f.further) a.Append(AnswerBytes().U32(0xFFFFFFFF).PadTo(240));
    for (int i = 0; i < f.levels; ++i) a.Append(Level(i));
    return a;
}

AnswerBytes SymbolAnswer() {
    AnswerBytes entries;
    entries.U8(1).CText("600001").CText("样本股份01").CText("YBGF").U32(0);
    entries.U8(0).CText("000002").CText("样本股份02").CText("").U32(0);
    entries.U8(2).CText("08001").CText("样本港股").CText("x").U32(0xFFFFFFFF);
    AnswerBytes a;
    a.U8(3).U8(0xEE).U16(uint16_t(entries.Size())).Append(entries);
    return a;
}

// ---- Combined quotes ------------------------------------------------------------

TEST(CombHQAnswer, ColumnsInBitOrderWithTheirTypesAndHYZFAnsweredAsHYZAF) {
    std::optional<Value> v = ParseCombHQAnswer(CombHQAnswer().Data());
    ASSERT_TRUE(v);
    ASSERT_EQ(3u, v->Count());
    const Value head = Array{"ZQSETCODE", "ZQCODE", "ZQNAME", "CLOSE", "NOW", "VOL", "HYZAF"};
    EXPECT_EQ(head, (*v)[0]);
    EXPECT_EQ((Value(Array{1, "600001", "样本股份01", F(10.5f), F(11.25f), 123456, F(-1.5f)})),
              (*v)[1]);
    EXPECT_EQ((Value(Array{0, "000002", "样本股份02", F(3.5f), F(3.25f), 7, F(2.0f)})), (*v)[2]);
    EXPECT_EQ(Value::Type::kInteger, (*v)[1][5].GetType());
    EXPECT_EQ(Value::Type::kReal, (*v)[1][6].GetType());
}

TEST(CombHQAnswer, EveryColumnHasItsTypeAndNamesComeOnlyWithTheFirstEntry) {
    // Integer columns as listed for the answer: VOL, HqDate, HqTime,
    // PreVolInStock, VolInStock, BUYV1, SELLV1, NOWVOL, BELONGHY, FLAG,
    // XSFLAG.
    const std::vector<int> integers = {5, 19, 20, 21, 22, 24, 25, 26, 28, 30, 31};
    AnswerBytes a;
    a.U32(0xFFFFFFFF).Zeros(20).U16(1).U16(2).Text("00700", 22).Text("样本", 44);
    for (int bit = 0; bit < 32; ++bit) {
        if (std::find(integers.begin(), integers.end(), bit) != integers.end())
            a.U32(uint32_t(-bit));
        else
            a.F32(float(bit) + 0.5f);
    }
    std::optional<Value> v = ParseCombHQAnswer(a.Data());
    ASSERT_TRUE(v);
    ASSERT_EQ(35u, (*v)[0].Count());
    EXPECT_EQ("CLOSE", (*v)[0][3].String());
    EXPECT_EQ("HYZAF", (*v)[0][3 + 29].String());
    EXPECT_EQ("XSFLAG", (*v)[0][3 + 31].String());
    for (int bit = 0; bit < 32; ++bit) {
        SCOPED_TRACE(bit);
        const Value& cell = (*v)[1][3 + bit];
        if (std::find(integers.begin(), integers.end(), bit) != integers.end())
            EXPECT_EQ(Value(-bit), cell);
        else
            EXPECT_EQ(Value(F(float(bit) + 0.5f)), cell);
    }
    // No entries (or a negative count): the three fixed names alone.
    for (int16_t n : {int16_t(0), int16_t(-1)}) {
        AnswerBytes empty;
        empty.U32(0xFFFFFFFF).Zeros(20).U16(uint16_t(n));
        EXPECT_EQ((Value(Array{Array{"ZQSETCODE", "ZQCODE", "ZQNAME"}})),
                  ParseCombHQAnswer(empty.Data()));
    }
}

TEST(CombHQAnswer, TextsThatDoNotDecodeBecomeEmpty) {
    AnswerBytes a;
    a.U32(0).Zeros(20).U16(1).U16(1).Field("\x81", 22).Field("", 44);
    std::optional<Value> v = ParseCombHQAnswer(a.Data());
    ASSERT_TRUE(v);
    EXPECT_EQ((Value(Array{1, "", ""})), (*v)[1]);
}

// ---- New shares -------------------------------------------------------------------

TEST(XGSG2Answer, EntriesWithEveryKeyAndTheDate) {
    std::optional<Value> v = ParseXGSG2Answer(XGSG2Answer().Data());
    ASSERT_TRUE(v);
    EXPECT_EQ(20261214, (*v)["lCurDate"].IntValue());
    ASSERT_EQ(2u, (*v)["XGSG_Cfg"].Count());
    const platform::Dictionary expected = {
        {"setcode", 0},           {"code", "300002"},          {"name", "样本新股2"},
        {"SGDate", 20261202},     {"SGPrice", F(10.5f)},       {"PE_Issue", F(22.5f)},
        {"PublicDate", 20261130}, {"SuccessRate", F(0.05f)},   {"SGCode", 780002},
        {"MaxSG", F(1.5f)},       {"SuccessDate", 20261205},   {"SGPrice_Maybe", F(9.75f)},
        {"MaxSG_Maybe", F(2.5f)}, {"PE_Issue_Maybe", F(23.0f)}};
    EXPECT_EQ(Value(expected), (*v)["XGSG_Cfg"][1]);
    EXPECT_EQ("样本新股1", (*v)["XGSG_Cfg"][0]["name"].String());
}

TEST(XGSG2Answer, NoEntriesGiveTheDateAloneAndBadTextsAreLeftOut) {
    for (int16_t n : {int16_t(0), int16_t(-5)}) {
        AnswerBytes a;
        a.U16(uint16_t(n)).U32(20261214);  // the 6-byte head is enough
        EXPECT_EQ((Value(platform::Dictionary{{"lCurDate", 20261214}})),
                  ParseXGSG2Answer(a.Data()));
    }
    AnswerBytes a;
    a.U16(1).U32(1).Zeros(4).U16(1).Field("\x81\x30", 11).Field("", 11).Zeros(52);
    std::optional<Value> v = ParseXGSG2Answer(a.Data());
    ASSERT_TRUE(v);
    const Value& e = (*v)["XGSG_Cfg"][0];
    EXPECT_FALSE(e.Dict().Contains("code"));
    EXPECT_FALSE(e.Dict().Contains("name"));
    EXPECT_EQ(12u, e.Count());
}

// ---- Quote information --------------------------------------------------------------

TEST(HQInfoAnswer, EveryBlockAndLevelAtItsOffset) {
    std::optional<Value> v = ParseHQInfoAnswer(HQInfoAnswer().Data());
    ASSERT_TRUE(v);
    std::vector<std::string> keys;
    for (const auto& kv : v->Dict()) keys.push_back(kv.first);
    EXPECT_EQ((std::vector<std::string>{"Setcode", "Code", "Name", "XSFlag", "HQInfo", "ExtInfo",
                                        "StatInfo", "CwInfo", "BspInfo"}),
              keys);
    EXPECT_EQ(1, (*v)["Setcode"].IntValue());
    EXPECT_EQ("600001", (*v)["Code"].String());
    EXPECT_EQ("样本股份01", (*v)["Name"].String());
    EXPECT_EQ(-3, (*v)["XSFlag"].IntValue());

    const platform::Dictionary quote = {
        {"HQDate", 20261214}, {"HQTime", 93000},      {"ItemNum", 42},   {"Close", F(10.0f)},
        {"Max", F(11.0f)},    {"Min", F(9.5f)},       {"Now", F(10.5f)}, {"Lead", F(10.4f)},
        {"Volume", 5000},     {"Amount", F(52500.f)}, {"Inside", 2000},  {"Outside", 3000},
        {"InOutFlag", 200},   {"CJBS", 77},           {"LB", F(1.2f)},   {"HSL", F(0.35f)},
        {"Average", F(10.3f)}};
    EXPECT_EQ(Value(quote), (*v)["HQInfo"]);
    const platform::Dictionary extra = {
        {"ZTPrice", F(11.0f)}, {"DTPrice", F(9.0f)}, {"ZGB", F(1000.0f)},  {"LTGB", F(800.0f)},
        {"MGSY", F(0.5f)},     {"MGJZC", F(4.5f)},   {"MGGX", F(0.1f)},    {"ZSZ", F(10500.0f)},
        {"SYL", F(21.0f)},     {"Addr", -2},         {"BelongHY", 880001}, {"HYZF", F(1.75f)}};
    EXPECT_EQ(Value(extra), (*v)["ExtInfo"]);

    const Value& stat = (*v)["StatInfo"];
    EXPECT_EQ(F(100.0f), stat["AmoSum"].DoubleValue());
    EXPECT_EQ(-8, stat["Amo"][0][0].IntValue());
    EXPECT_EQ(-7, stat["Amo"][0][1].IntValue());
    EXPECT_EQ(7, stat["Amo"][3][3].IntValue());
    EXPECT_EQ(F(2.5f), stat["ZF"].DoubleValue());
    EXPECT_EQ(F(0.75f), stat["HSL"].DoubleValue());
    EXPECT_EQ(F(900.0f), stat["AmoSumDay"].DoubleValue());
    EXPECT_EQ(106, stat["AmoDay"][1][2].IntValue());
    EXPECT_EQ(F(3.5f), stat["ZFDay"].DoubleValue());
    EXPECT_EQ(F(1.25f), stat["HSLDay"].DoubleValue());

    const Value& cw = (*v)["CwInfo"];
    EXPECT_EQ(31u, cw.Count());
    EXPECT_EQ(F(800.0f), cw["LTGB"].DoubleValue());
    EXPECT_EQ(7, cw["Addr"].IntValue());
    EXPECT_EQ(880001, cw["BelongHY"].IntValue());
    EXPECT_EQ(20261001, cw["GXRQ"].IntValue());
    EXPECT_EQ(19990101, cw["Start"].IntValue());
    EXPECT_EQ(F(0.5f), cw["BG"].DoubleValue());
    EXPECT_EQ(F(11.5f), cw["JZC"].DoubleValue());
    EXPECT_EQ(F(24.5f), cw["MGJZC2"].DoubleValue());

    ASSERT_EQ(5u, (*v)["BspInfo"].Count());
    const platform::Dictionary level4 = {
        {"BuyP", F(10.0f - 0.01f * 4.0f)},  {"BuyV", 400},  {"BuySeatNum", 60004},
        {"SellP", F(10.0f + 0.01f * 4.0f)}, {"SellV", 800}, {"SellSeatNum", 4}};
    EXPECT_EQ(Value(level4), (*v)["BspInfo"][4]);
}

TEST(HQInfoAnswer, BlocksFollowOneAnotherAsTheFlagsSay) {
    // Only the finance block: read at offset 96.
    HQInfoFlags f;
    f.quote = f.extra = f.stat = f.further = false;
    f.levels = 0;
    std::optional<Value> v = ParseHQInfoAnswer(HQInfoAnswer(f).Data());
    ASSERT_TRUE(v);
    EXPECT_EQ(F(800.0f), (*v)["CwInfo"]["LTGB"].DoubleValue());
    EXPECT_FALSE(v->Dict().Contains("HQInfo"));
    EXPECT_FALSE(v->Dict().Contains("BspInfo")) << "no level read, no array";

    // Only the further block and 5 levels: the levels from 336, 20 apart.
    f = HQInfoFlags();
    f.quote = f.extra = f.stat = f.finance = false;
    AnswerBytes a = HQInfoAnswer(f);
    ASSERT_EQ(336u + 100u, a.Size());
    v = ParseHQInfoAnswer(a.Data());
    ASSERT_TRUE(v);
    ASSERT_EQ(5u, (*v)["BspInfo"].Count());
    EXPECT_EQ(200, (*v)["BspInfo"][1]["SellV"].IntValue());
    EXPECT_EQ(5u, v->Count());  // the head's four and "BspInfo"
}

TEST(HQInfoAnswer, ANegativeLevelCountReadsNoLevelsAndBadTextsAreLeftOut) {
    AnswerBytes a;
    a.U8(0).U8(0).U8(0).U8(0).U8(0).U8(0xFF).Zeros(2).U16(2).Field("\x81", 22).Field("", 44);
    a.PadTo(96);
    std::optional<Value> v = ParseHQInfoAnswer(a.Data());
    ASSERT_TRUE(v);
    EXPECT_EQ((Value(platform::Dictionary{{"Setcode", 2}, {"XSFlag", 0}})), *v);
}

// ---- Symbol search --------------------------------------------------------------------

TEST(FindSymbolAnswer, EntriesWithTheirMarketsAndTargets) {
    std::optional<Value> v = ParseFindSymbolAnswer(SymbolAnswer().Data());
    ASSERT_TRUE(v);
    ASSERT_EQ(3u, v->Count());
    EXPECT_EQ(
        (Value(platform::Dictionary{
            {"ZQCODE", "600001"}, {"ZQNAME", "样本股份01"}, {"ZQSETCODE", 1}, {"TARGET", 0}})),
        (*v)[0]);
    EXPECT_EQ(0, (*v)[1]["TARGET"].IntValue());
    EXPECT_EQ(0, (*v)[1]["ZQSETCODE"].IntValue());
    EXPECT_EQ(1, (*v)[2]["TARGET"].IntValue());
    EXPECT_EQ("样本港股", (*v)[2]["ZQNAME"].String());
}

TEST(FindSymbolAnswer, AreaAndEntryFaultsAreRefused) {
    // An empty area: an empty array, whatever the count says.
    EXPECT_EQ(Value(Array()), ParseFindSymbolAnswer(Data{5, 0, 0, 0}));
    // Fewer entries than counted, an entry without its terminator or its
    // four closing bytes inside the area, an area larger than what came.
    AnswerBytes one;
    one.U8(2).CText("1").CText("a").CText("").U32(0);
    struct Case {
        const char* what;
        AnswerBytes answer;
    };
    std::vector<Case> cases;
    cases.push_back({"count above the entries",
                     AnswerBytes().U8(2).U8(0).U16(uint16_t(one.Size())).Append(one)});
    AnswerBytes open;
    open.U8(1).Raw("123");
    cases.push_back(
        {"code not terminated", AnswerBytes().U8(1).U8(0).U16(uint16_t(open.Size())).Append(open)});
    AnswerBytes shortTail;
    shortTail.U8(1).CText("1").CText("a").CText("").U16(0);
    cases.push_back(
        {"tail cut", AnswerBytes().U8(1).U8(0).U16(uint16_t(shortTail.Size())).Append(shortTail)});
    cases.push_back({"area larger than the answer",
                     AnswerBytes().U8(1).U8(0).U16(uint16_t(one.Size() + 1)).Append(one)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ParseFindSymbolAnswer(c.answer.Data()));
    }
    // Fewer entries counted than the area holds: the counted ones.
    AnswerBytes two;
    two.U8(1).U8(0).U16(uint16_t(2 * one.Size())).Append(one).Append(one);
    std::optional<Value> v = ParseFindSymbolAnswer(two.Data());
    ASSERT_TRUE(v);
    EXPECT_EQ(1u, v->Count());
    // A code that does not decode is left out of its entry.
    AnswerBytes bad;
    bad.U8(1).Raw("\x81").U8(0).CText("a").CText("").U32(0);
    v = ParseFindSymbolAnswer(
        AnswerBytes().U8(1).U8(0).U16(uint16_t(bad.Size())).Append(bad).Data());
    ASSERT_TRUE(v);
    EXPECT_FALSE((*v)[0].Dict().Contains("ZQCODE"));
    EXPECT_EQ("a", (*v)[0]["ZQNAME"].String());
}

// ---- Cut answers ---------------------------------------------------------------------

TEST(QuoteAnswers, EveryAnswerCutAtEveryByteIsRefusedWholeAndTrailingBytesAreNotRead) {
    using Parser = std::function<std::optional<Value>(const Data&)>;
    struct Case {
        const char* what;
        Data answer;
        Parser parse;
    };
    HQInfoFlags onlyLevels;
    onlyLevels.quote = onlyLevels.extra = onlyLevels.stat = onlyLevels.finance = false;
    const std::vector<Case> cases = {
        {"combined quotes", CombHQAnswer().Data(), ParseCombHQAnswer},
        {"combined quotes, no entries", CombHQAnswer(0).Data(), ParseCombHQAnswer},
        {"new shares", XGSG2Answer().Data(), ParseXGSG2Answer},
        {"quote information", HQInfoAnswer().Data(), ParseHQInfoAnswer},
        {"quote information, levels only", HQInfoAnswer(onlyLevels).Data(), ParseHQInfoAnswer},
        {"symbol search", SymbolAnswer().Data(), ParseFindSymbolAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Value> whole = c.parse(c.answer);
        ASSERT_TRUE(whole);
        // Whatever a count or flag announces must have arrived: a golden
        // answer without entries still has its head.
        size_t needed = c.answer.size();
        if (c.answer == CombHQAnswer(0).Data()) needed = 26;
        for (size_t cut = 0; cut < needed; ++cut) {
            // A block of exactly the cut's size, so a read past it is caught.
            const Data part(c.answer.begin(), c.answer.begin() + long(cut));
            EXPECT_FALSE(c.parse(part)) << "cut at " << cut;
        }
        Data longer = c.answer;
        longer.insert(longer.end(), {0xAB, 0xCD, 0xEF});
        EXPECT_EQ(*whole, c.parse(longer));
    }
}

// ---- The bounded copy -------------------------------------------------------------------

TEST(SafeBytes, CopiesOnlyRangesInsideTheData) {
    const Data data = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case {
        uint64_t location, length;
        bool copied;
    };
    const std::vector<Case> cases = {
        {6, 4, true},
        {7, 4, false},
        {0, 10, true},
        {10, 0, true},
        {11, 0, false},
        {0, 11, false},
        {UINT64_MAX, 2, false},
        {2, UINT64_MAX, false},
        {UINT64_MAX - 1, 3, false},  // wraps to 1 when added
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.location) + "+" + std::to_string(c.length));
        uint8_t buffer[16];
        memset(buffer, 0xEE, sizeof(buffer));
        EXPECT_EQ(c.copied, ZavUtilGetBytesSafe(data, buffer, c.location, c.length));
        if (c.copied && c.length > 0) {
            EXPECT_EQ(uint8_t(c.location), buffer[0]);
        }
        if (!c.copied) {
            EXPECT_EQ(0xEE, buffer[0]) << "the buffer stays as it was";
        }
    }
}

}  // namespace
