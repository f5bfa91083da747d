// Quote request translation: JSON requests to their little-endian records,
// answer records to JSON, and answers that are shorter than what they
// announce.
#include "protocoltrans.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A byte image built field by field, little-endian.
struct Bytes {
    std::vector<BYTE> v;
    explicit Bytes(size_t nSize, BYTE bFill = 0) : v(nSize, bFill) {}
    Bytes& Int(size_t nOffset, int64_t nValue, int nWidth) {
        for (int i = 0; i < nWidth; ++i) v[nOffset + i] = BYTE(nValue >> (8 * i));
        return *this;
    }
    // The text and its NUL (or the text alone when bTerminate is false).
    Bytes& Text(size_t nOffset, const std::string& strText, bool bTerminate = true) {
        memcpy(&v[nOffset], strText.data(), strText.size());
        if (bTerminate) v[nOffset + strText.size()] = 0;
        return *this;
    }
};

struct Json {
    HJSONVARIANT h;
    explicit Json(const char* lpszText = "{}") : h(JsonVariantParse(lpszText, 936, 936)) {}
    ~Json() { JsonVariantRelease(h); }
    std::string Text() const {
        CClibString str;
        JsonVariantRender(h, JSON_WRITE_COMPACT, str);
        return str.GetText();
    }
};

// The expected JSON in the writer's own spacing.
std::string Rendered(const std::string& strJson) { return Json(strJson.c_str()).Text(); }

const BYTE kUntouched = 0xAA;

std::vector<BYTE> Request(const char* lpszJson, int nFuncID, int* pnSize, DWORD dwSize = 256) {
    Json json(lpszJson);
    std::vector<BYTE> buffer(256, kUntouched);
    *pnSize = ProtocolTrans().JsonToBin(json.h, nFuncID, buffer.data(), dwSize);
    return buffer;
}

TEST(ProtocolTrans, RequestRecords) {
    struct Case {
        int nFuncID;
        const char* lpszJson;
        int nSize;
        Bytes expected;
    } cases[] = {
        {4611, R"({"setcode":1,"code":"600000","reserved":200})", 14,
         Bytes(256, kUntouched).Int(0, 4611, 2).Int(2, 1, 2).Text(4, "600000").Int(12, -56, 2)},
        {4612,
         R"({"setcode":"0","code":"000001XY","sFilePath":"f10/a.txt","nOffset":70000,)"
         R"("nLength":4096,"whichjbm":3,"reserved":-1})",
         104,
         Bytes(256, kUntouched)
             .Int(0, 4612, 2)
             .Int(2, 0, 2)
             .Text(4, "000001X")
             .Text(12, "f10/a.txt")
             .Int(92, 70000, 4)
             .Int(96, 4096, 4)
             .Int(100, 3, 2)
             .Int(102, -1, 2)},
        {4618,
         R"({"search_type":2,"from_order":123456,"wantnum":20,"setcode":1,"code":"600000",)"
         R"("fl_str":"news","type_id":511})",
         74,
         Bytes(256, kUntouched)
             .Int(0, 4618, 2)
             .Int(2, 2, 1)
             .Int(3, 123456, 4)
             .Int(7, 20, 2)
             .Int(9, 1, 2)
             .Text(11, "600000")
             .Text(33, "news")
             .Int(44, 0xFF, 1)},
        {4630, R"({"setcode":31,"type_id":7})", 74,
         Bytes(256, kUntouched)
             .Int(0, 4630, 2)
             .Int(2, 0, 1)
             .Int(3, 0, 4)
             .Int(7, 0, 2)
             .Int(9, 31, 2)
             .Text(11, "<null>")
             .Text(33, "<null>")
             .Int(44, 7, 1)},
        {4631, R"({"flag":1,"pos":65536,"wantlen":30000,"filename":{"a":1}})", 114,
         Bytes(256, kUntouched)
             .Int(0, 4631, 2)
             .Int(2, 1, 4)
             .Int(6, 65536, 4)
             .Int(10, 30000, 4)
             .Text(14, R"({"a": 1})")},  // the library's own rendering
        {4632,
         R"({"setcode":1,"code":"600000","blocktype":1,"blockstyle":2,)"
         R"("blockid":"0123456789ABCDEFGHIJKLMN"})",
         49,
         Bytes(256, kUntouched)
             .Int(0, 4632, 2)
             .Int(2, 1, 2)
             .Text(4, "600000")
             .Int(26, 1, 1)
             .Int(27, 2, 1)
             .Text(28, "0123456789ABCDEFGHIJ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nFuncID);
        int nSize = 0;
        std::vector<BYTE> buffer = Request(c.lpszJson, c.nFuncID, &nSize);
        EXPECT_EQ(nSize, c.nSize);
        EXPECT_EQ(buffer, c.expected.v);
    }
}

TEST(ProtocolTrans, RequestRefusals) {
    int nSize = 0;
    // An unknown function and a buffer one byte short write nothing.
    EXPECT_EQ(Request(R"({"code":"1"})", 4650, &nSize), std::vector<BYTE>(256, kUntouched));
    EXPECT_EQ(nSize, -1);
    EXPECT_EQ(Request(R"({"code":"1"})", 4612, &nSize, 103), std::vector<BYTE>(256, kUntouched));
    EXPECT_EQ(nSize, -1);
    Request(R"({"code":"1"})", 4632, &nSize, 49);
    EXPECT_EQ(nSize, 49);
}

std::string Answer(int nFuncID, const Bytes& answer, int* pnResult, size_t nCut = SIZE_MAX) {
    Json json;
    const int nLength = static_cast<int>(std::min(nCut, answer.v.size()));
    *pnResult = ProtocolTrans().BinToJson(nFuncID, answer.v.data(), nLength, json.h);
    return json.Text();
}

Bytes InfoTitles() {
    Bytes b(10 + 2 * 372);
    b.Int(0, 57, 4).Int(4, 10, 4).Int(8, 2, 2);
    for (int i = 0; i < 2; ++i) {
        const size_t n = 10 + size_t(i) * 372;
        b.Int(n, 100 + i, 4).Int(n + 4, 20260303, 4).Int(n + 8, 93000, 4);
        b.Text(n + 12, "title" + std::to_string(i)).Int(n + 133, -1, 1).Text(n + 135, "u");
        b.Int(n + 137, 1, 1).Int(n + 138, 2, 1).Text(n + 139, "src").Int(n + 170, 3, 1);
        b.Text(n + 171, std::string(201, 'w'), false);  // fills its field to the end
    }
    return b;
}

std::string TitleItem(int i) {
    return R"({"rec_id":)" + std::to_string(100 + i) +
           R"(,"time_ymd":20260303,"time_hms":93000,"title":"title)" + std::to_string(i) +
           R"(","delflag":-1,"unused":"u","show_id":1,"proc_id":2,"info_src":"src",)"
           R"("info_format":3,"info_url":")" +
           std::string(201, 'w') + R"("})";
}

struct AnswerCase {
    int nFuncID;
    Bytes answer;
    std::string strJson;
};

std::vector<AnswerCase> AnswerCases() {
    const std::string strTitles = R"({"totalnum":57,"from_order":10,"titlenum":2,"list":[)" +
                                  TitleItem(0) + "," + TitleItem(1) + "]}";
    return {
        {4611,
         Bytes(2 + 200)
             .Int(0, 2, 2)
             .Text(2, "Profile")
             .Text(14, "f10/profile.txt")
             .Int(94, 0, 4)
             .Int(98, 512, 4)
             .Text(102, "Holders")
             .Text(114, "f10/holders.txt")
             .Int(194, 512, 4)
             .Int(198, -1, 4),
         R"({"titlenum":2,"list":[{"sTitle":"Profile","sFilePath":"f10/profile.txt",)"
         R"("nOffset":0,"nLength":512},{"sTitle":"Holders","sFilePath":"f10/holders.txt",)"
         R"("nOffset":512,"nLength":-1}]})"},
        {4612, Bytes(12 + 6).Int(0, 1, 2).Text(2, "600000").Int(10, 5, 2).Text(12, "hello"),
         R"({"setcode":1,"code":"600000","num":5,"buf":"hello"})"},
        {4618, InfoTitles(), strTitles},
        {4630, InfoTitles(), strTitles},
        {4631, Bytes(8 + 3).Int(0, 1, 4).Int(4, 3, 4).Text(8, "abc", false),
         R"({"flag":1,"num":3,"buf":"abc"})"},
        {4632,
         Bytes(27 + 4).Int(0, 255, 1).Int(1, 2, 1).Text(2, "blk").Int(23, 3, 4).Text(27, "xyz"),
         R"({"blocktype":-1,"blockstyle":2,"blockid":"blk","num":3,"buf":"xyz"})"},
    };
}

TEST(ProtocolTrans, AnswerRecords) {
    for (const AnswerCase& c : AnswerCases()) {
        SCOPED_TRACE(c.nFuncID);
        int nResult = 1;
        EXPECT_EQ(Answer(c.nFuncID, c.answer, &nResult), Rendered(c.strJson));
        EXPECT_EQ(nResult, 0);
    }
}

TEST(ProtocolTrans, ShortAnswersLeaveTheObjectAlone) {
    for (const AnswerCase& c : AnswerCases()) {
        // Every cut that loses a fixed field or part of an announced item.
        const size_t nTail = c.nFuncID == 4612 || c.nFuncID == 4631 || c.nFuncID == 4632;
        const size_t nNeeded = nTail ? (c.nFuncID == 4612   ? 12
                                        : c.nFuncID == 4631 ? 8
                                                            : 27)
                                     : c.answer.v.size();
        for (size_t nCut = 0; nCut < nNeeded; ++nCut) {
            SCOPED_TRACE(testing::Message() << c.nFuncID << " cut at " << nCut);
            int nResult = 0;
            EXPECT_EQ(Answer(c.nFuncID, c.answer, &nResult, nCut), "{}");
            EXPECT_EQ(nResult, -1);
        }
    }
    int nResult = 0;
    // A trailing text ends with the answer.
    EXPECT_EQ(
        Answer(4631, Bytes(12).Int(0, 1, 4).Int(4, 2, 4).Text(8, "abcd", false), &nResult, 10),
        Rendered(R"({"flag":1,"num":2,"buf":"ab"})"));
    // No items, or a negative count: an empty list.
    EXPECT_EQ(Answer(4611, Bytes(2).Int(0, -3, 2), &nResult),
              Rendered(R"({"titlenum":-3,"list":[]})"));
    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(Answer(4650, Bytes(64), &nResult), "{}");
    EXPECT_EQ(nResult, -1);
}

}  // namespace
