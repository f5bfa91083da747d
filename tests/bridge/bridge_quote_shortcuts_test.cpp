// The quote shortcuts through the bridge over fake sessions: the records
// sent for each request, and the answers parsed on their way to the screen.
#include <gtest/gtest.h>

#include <functional>

#include "bridge_rig.h"
#include "fake_session_mgr.h"
#include "quote_answer_builder.h"
#include "quote_answer_delivery.h"

namespace {

using namespace bridgetest;
using platform::Array;
using platform::Data;
using platform::Dictionary;
using platform::Value;
using quotetest::AnswerBytes;

Dictionary Security(const char* code, int market) {
    return Dictionary{{"ZQCODE", code}, {"ZQSETCODE", market}};
}

Dictionary CombRequest(size_t n, Array columns) {
    Array secu;
    for (size_t i = 0; i < n; ++i) secu.push_back(Security("600001", 1));
    return Dictionary{{"Secu", Value(std::move(secu))}, {"WantCol", Value(std::move(columns))}};
}

std::string Bytes(const AnswerBytes& a) { return std::string(a.Data().begin(), a.Data().end()); }

using QuoteShortcuts = BridgeRig;

TEST_F(QuoteShortcuts, CombinedQuotesRecordWithItsMaskAndSecurities) {
    Session* p = Open(0);
    Dictionary request = CombRequest(0, {"NOW", "CLOSE", "HYZF", "NOW", "close", "BOGUS"});
    request.Set("Secu", Value(Array{Security("600001", 1), Security("000002", 0)}));
    ASSERT_EQ(1, bridge->GetCombHQ(request, 3, 1, 0, AnswerTo(requester)));
    Job* pJob = p->LastSent();
    EXPECT_EQ("CTAJob_Redirect", pJob->m_cls);
    EXPECT_EQ("4651", pJob->Item("ReqNo"));
    EXPECT_EQ("3", pJob->Item("Target"));
    EXPECT_EQ("1", pJob->Item("UseBridge"));
    AnswerBytes expected;
    expected.U16(4651).U32(1u << 0 | 1u << 4 | 1u << 29).Zeros(16).U16(2);
    expected.U16(1).Field("600001", 22).U16(0).Field("000002", 22);
    EXPECT_EQ(Bytes(expected), pJob->Item("Body"));

    // 20 securities go; 21, none, or a code longer than its field do not.
    const uint32_t nBefore = bridge->JobCurIndex();
    EXPECT_EQ(1, bridge->GetCombHQ(CombRequest(20, {"NOW"}), 0, 0, 0, AnswerTo(requester)));
    EXPECT_EQ(24u + 24u * 20u, p->LastSent()->Item("Body").size());
    EXPECT_EQ(0, bridge->GetCombHQ(CombRequest(21, {"NOW"}), 0, 0, 0, AnswerTo(requester)));
    EXPECT_EQ(
        0, bridge->GetCombHQ(Dictionary{{"WantCol", Array{"NOW"}}}, 0, 0, 0, AnswerTo(requester)));
    Dictionary longCode = CombRequest(0, {"NOW"});
    longCode.Set("Secu", Value(Array{Security("12345678901234567890123", 1)}));
    EXPECT_EQ(0, bridge->GetCombHQ(longCode, 0, 0, 0, AnswerTo(requester)));
    EXPECT_EQ(nBefore + 1, bridge->JobCurIndex()) << "refused requests are not numbered";
}

TEST_F(QuoteShortcuts, NewShareQuoteInformationAndSymbolSearchRecords) {
    Session* p = Open(0);
    ASSERT_EQ(1, bridge->GetXGSG2(9, 0, 0, AnswerTo(requester)));
    EXPECT_EQ("4659", p->LastSent()->Item("ReqNo"));
    EXPECT_EQ("9", p->LastSent()->Item("Target"));
    EXPECT_EQ(Bytes(AnswerBytes().U16(4659).Zeros(14)), p->LastSent()->Item("Body"));

    const Dictionary info = {{"ZQCODE", "600001"}, {"ZQSETCODE", 1},   {"HasHQinfo", 1},
                             {"HasExtinfo", 0},    {"HasStatinfo", 1}, {"HasCwinfo", 257},
                             {"Bspnum", 5},        {"StatParam", -2}};
    ASSERT_EQ(1, bridge->GetHQInfo(info, 0, 0, 0, AnswerTo(requester)));
    EXPECT_EQ("4650", p->LastSent()->Item("ReqNo"));
    AnswerBytes hq;
    hq.U16(4650).U16(1).Field("600001", 22).U8(1).U8(0).U8(1).U8(1).U8(0).U8(5).Zeros(2);
    hq.U32(uint32_t(-2)).Zeros(4);
    EXPECT_EQ(Bytes(hq), p->LastSent()->Item("Body"));
    // Missing keys give zeros.
    ASSERT_EQ(1, bridge->GetHQInfo(Dictionary(), 0, 0, 0, AnswerTo(requester)));
    EXPECT_EQ(Bytes(AnswerBytes().U16(4650).Zeros(40)), p->LastSent()->Item("Body"));

    const std::string search(60, 'a');
    const Dictionary symbol = {{"Code", search}, {"Offset", 300},    {"WantCount", 20},
                               {"Restrict", 1},  {"FindByClass", 2}, {"FindSHSZ", 3},
                               {"FindHK", 0},    {"FindQH", 1},      {"FindUS", "1"}};
    ASSERT_EQ(1, bridge->GetSymbol(symbol, 5, 5, 0, AnswerTo(requester)));
    Job* pRaw = p->LastSent();
    EXPECT_EQ("CTAJob_RAW", pRaw->m_cls);
    EXPECT_EQ("10003", pRaw->Item("CmdNo"));
    AnswerBytes sym;
    sym.Field(search.substr(0, 50), 51).U32(300).U8(20).U8(0x01 | 0x04 | 0x10 | 0x20).Zeros(50);
    EXPECT_EQ(Bytes(sym), pRaw->Item("Body"));
    EXPECT_EQ(0, bridge->GetSymbol(Dictionary{{"Offset", 1}}, 0, 0, 0, AnswerTo(requester)))
        << "a search needs its text";
}

TEST_F(QuoteShortcuts, AnswersReachTheScreenParsedWithItsParam) {
    Session* p = Open(0);
    ASSERT_EQ(
        1, bridge->GetCombHQ(CombRequest(1, {"NOW"}), 0, 0, 0, AnswerTo(requester, Value("comb"))));
    const uint32_t nComb = bridge->JobCurIndex();
    ASSERT_EQ(1, bridge->GetSymbol(Dictionary{{"Code", "60"}}, 0, 0, 0,
                                   AnswerTo(requester, Value("symbol"))));
    const uint32_t nSymbol = bridge->JobCurIndex();

    AnswerBytes comb;
    comb.U32(1u << 4).Zeros(20).U16(1).U16(1).Text("600001", 22).Text("样本股份01", 44).F32(10.5f);
    Job* pAnswer = p->Queue(SE_JOBDONE, "CTAJob_Redirect", nComb, 5);
    pAnswer->SetItem("Body", Bytes(comb));
    AnswerBytes entries;
    entries.U8(2).CText("08001").CText("样本港股").CText("").U32(0);
    AnswerBytes symbol;
    symbol.U8(1).U8(0).U16(uint16_t(entries.Size())).Append(entries);
    p->Queue(SE_JOBDONE, "CTAJob_RAW", nSymbol, 5)->SetItem("Body", Bytes(symbol));
    Deliver();

    ASSERT_EQ(2u, requester->answers.size());
    EXPECT_EQ("comb", requester->params[0].String());
    const Value& a = requester->answers[0];
    EXPECT_EQ(0, a["ERR_CODE"].IntValue());
    EXPECT_EQ((Value(Array{Array{"ZQSETCODE", "ZQCODE", "ZQNAME", "NOW"},
                           Array{1, "600001", "样本股份01", 10.5}})),
              a["KEY_DATA"]);
    EXPECT_EQ("symbol", requester->params[1].String());
    EXPECT_EQ((Value(Array{Dictionary{
                  {"ZQCODE", "08001"}, {"ZQNAME", "样本港股"}, {"ZQSETCODE", 2}, {"TARGET", 1}}})),
              requester->answers[1]["KEY_DATA"]);
    EXPECT_EQ(0u, bridge->PendingJobs());
}

TEST_F(QuoteShortcuts, EmptyAndShortAnswersGiveNoPartialStructure) {
    Session* p = Open(0);
    struct Case {
        const char* what;
        std::function<int64_t()> send;
        const char* cls;
        std::string body;
        Value keyData;  // null: no "KEY_DATA"
    };
    const Dictionary info = {{"ZQCODE", "600001"}, {"HasHQinfo", 1}};
    const std::vector<Case> cases = {
        {"combined quotes, empty",
         [&] { return bridge->GetCombHQ(CombRequest(1, {"NOW"}), 0, 0, 0, AnswerTo(requester)); },
         "CTAJob_Redirect", "", Value()},
        {"combined quotes, fewer entries than counted",
         [&] { return bridge->GetCombHQ(CombRequest(1, {"NOW"}), 0, 0, 0, AnswerTo(requester)); },
         "CTAJob_Redirect", Bytes(AnswerBytes().U32(1u << 4).Zeros(20).U16(1).Zeros(71)), Value()},
        {"new shares, short head", [&] { return bridge->GetXGSG2(0, 0, 0, AnswerTo(requester)); },
         "CTAJob_Redirect", std::string(5, '\0'), Value()},
        {"quote information, block cut",
         [&] { return bridge->GetHQInfo(info, 0, 0, 0, AnswerTo(requester)); }, "CTAJob_Redirect",
         Bytes(AnswerBytes().U8(1).PadTo(96 + 119)), Value()},
        {"symbol search, empty",
         [&] {
             return bridge->GetSymbol(Dictionary{{"Code", "a"}}, 0, 0, 0, AnswerTo(requester));
         },
         "CTAJob_RAW", "", Value(Array())},
        {"symbol search, area cut",
         [&] {
             return bridge->GetSymbol(Dictionary{{"Code", "a"}}, 0, 0, 0, AnswerTo(requester));
         },
         "CTAJob_RAW", Bytes(AnswerBytes().U8(1).U8(0).U16(40).Zeros(20)), Value(Array())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        requester->answers.clear();
        ASSERT_EQ(1, c.send());
        Job* pAnswer = p->Queue(SE_JOBDONE, c.cls, bridge->JobCurIndex(), 5);
        pAnswer->m_dwErrCode = 0;
        if (!c.body.empty()) pAnswer->SetItem("Body", c.body);
        Deliver();
        ASSERT_EQ(1u, requester->answers.size());
        const Dictionary& d = requester->answers[0].Dict();
        EXPECT_EQ(c.keyData, d["KEY_DATA"]);
        EXPECT_EQ(!c.keyData.IsNull(), d.Contains("KEY_DATA"));
        EXPECT_TRUE(d.Contains("ERR_CODE") && d.Contains("ERR_TYPE") && d.Contains("ERR_INFO"));
    }
}

TEST_F(QuoteShortcuts, TheParsersTakeTheScreensRecordAsTheirOption) {
    // Called directly: the screen's record travels in the option.
    auto screen = AnswerTo(requester, Value(7));
    Dictionary answer = {{"ERR_CODE", 0}, {"KEY_DATA", Data{0, 0, 0, 0}}};
    bridge->OnFindSymbolRecive(Value(answer), ScreenCallBackParam(screen));
    ASSERT_EQ(1u, requester->answers.size());
    EXPECT_EQ(Value(Array()), requester->answers[0]["KEY_DATA"]);
    EXPECT_EQ(7, requester->params[0].IntValue());
    // An option that carries no record calls nobody.
    bridge->OnHQInfoRecive(Value(answer), Value("not a record"));
    EXPECT_EQ(1u, requester->answers.size());
}

TEST(FakeQuoteShortcuts, RecordTheRecordAndParseTheAnswerBytes) {
    FakeSessionMgr fake;
    auto requester = std::make_shared<Requester>();
    ASSERT_EQ(1, fake.GetXGSG2(0, 0, 0, AnswerTo(requester)));
    ASSERT_EQ(1u, fake.Calls().size());
    EXPECT_EQ("GetXGSG2", fake.Calls()[0].op);
    EXPECT_EQ("4659", fake.Calls()[0].name);
    EXPECT_EQ(16u, fake.Calls()[0].body.size());
    EXPECT_EQ(0, fake.GetCombHQ(CombRequest(21, {"NOW"}), 0, 0, 0, AnswerTo(requester)));
    ASSERT_TRUE(fake.Answer(fake.Calls()[0].jobNumber,
                            Dictionary{{"KEY_DATA", AnswerBytes().U16(0).U32(20261214).Data()}}));
    ASSERT_EQ(1u, requester->answers.size());
    EXPECT_EQ((Value(Dictionary{{"lCurDate", 20261214}})), requester->answers[0]["KEY_DATA"]);
}

}  // namespace
