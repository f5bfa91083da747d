// Parameter sets, result sets and function dictionaries of trading calls:
// every entry kind written through a dictionary into a request and read
// back, the area's limits, and answers merged over several pages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "feature/iximplv2.h"
#include "security/ixkey.h"
#include "tcdict.h"
#include "tcparamset.h"
#include "tcresultset.h"
#include "trading_testdata.h"

namespace {

CTcDict* LoadFixtureDict() {
    IXKeyInit();  // secure values are enciphered with the IX key
    std::vector<BYTE> bytes = ReadHexFixture("dict_function300.hex");
    EXPECT_FALSE(bytes.empty());
    CTcDict* d = new CTcDict();
    EXPECT_TRUE(d->Import(bytes.data(), (DWORD)bytes.size(), 936, 936));
    return d;
}

std::string Str(const CTcParameterSet& p, WORD id) {
    char buf[64];
    LPSTR r = p.GetString(id, buf, sizeof(buf), (LPSTR) "dflt");
    return r == nullptr ? "<null>" : std::string(r);
}

TEST(TcParameterSetTest, EntriesOfEveryKindReadBack) {
    CTcParameterSet p;
    EXPECT_EQ(p.GetUsedLength(), 6u);
    ASSERT_TRUE(p.SetByte(1206, 12));
    ASSERT_TRUE(p.SetDword(1213, 0xFFFFFFFFu));
    ASSERT_TRUE(p.SetLong(1300, -5));
    ASSERT_TRUE(p.SetString(120, "123abc", FALSE));
    ASSERT_TRUE(p.SetString(1236, "secret", TRUE));
    ASSERT_TRUE(p.SetBytes(1240, "\x01\x02", 2, TRUE, FALSE));
    ASSERT_TRUE(p.SetFloat(1301, 2, 3.14159f));
    struct Case {
        WORD id;
        const char* text;
        LONG number;
    } cases[] = {
        {1206, "12", 12},    {1213, "-1", -1}, {1300, "-5", -5},  {120, "123abc", 123},
        {1236, "secret", 0}, {1240, "", 0},    {1301, "3.14", 3}, {999, "dflt", 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Str(p, c.id), c.text);
        EXPECT_EQ(p.GetLong(c.id, 77), c.number);
    }
    // The float's text is five bytes with its NUL.
    DWORD off = 0;
    ASSERT_TRUE(p.FindEntry(1301, &off));
    EXPECT_EQ(p.GetEntries()[off + 4], 5);
    // Defaults of an absent id.
    char buf[8] = "xx";
    EXPECT_EQ(p.GetString(999, buf, sizeof(buf), nullptr), nullptr);
    EXPECT_STREQ(buf, "");
    EXPECT_STREQ(p.GetString(120, buf, 4, nullptr), "123");  // cut to size - 1
    // Block and raw entries are never written here.
    DWORD len = 9;
    BYTE block[4];
    EXPECT_TRUE(p.GetBlock(block, sizeof(block), &len));
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(p.GetRawData(), nullptr);
    EXPECT_EQ(p.GetRawLength(), 0u);
}

TEST(TcParameterSetTest, ReplacingMovesTheFollowingEntriesAndTypeZeroRemoves) {
    CTcParameterSet p;
    ASSERT_TRUE(p.SetString(10, "0123456789", FALSE));
    ASSERT_TRUE(p.SetLong(11, 42));
    ASSERT_TRUE(p.SetString(12, "tail", FALSE));
    const DWORD before = p.GetUsedLength();
    ASSERT_TRUE(p.SetString(10, "abc", FALSE));
    EXPECT_EQ(p.GetUsedLength(), before - 7);
    EXPECT_EQ(p.GetLong(11, 0), 42);
    EXPECT_EQ(Str(p, 12), "tail");
    DWORD off10 = 0, off12 = 0;
    ASSERT_TRUE(p.FindEntry(10, &off10));
    ASSERT_TRUE(p.FindEntry(12, &off12));
    EXPECT_LT(off10, off12);  // order kept
    // The terminator is six zero bytes right after the last entry.
    for (DWORD i = p.GetUsedLength() - 6; i < p.GetUsedLength(); ++i)
        EXPECT_EQ(p.GetEntries()[i], 0);

    const DWORD used = p.GetUsedLength();
    EXPECT_TRUE(p.SetEntry(0, FALSE, FALSE, 99, nullptr, 0));  // absent: nothing changes
    EXPECT_EQ(p.GetUsedLength(), used);
    ASSERT_TRUE(p.SetEntry(0, FALSE, FALSE, 11, nullptr, 0));
    EXPECT_EQ(p.GetUsedLength(), used - 10);
    EXPECT_EQ(p.GetLong(11, -3), -3);
    EXPECT_EQ(Str(p, 12), "tail");
}

TEST(TcParameterSetTest, TheAreaStopsBelow4096AndOverflowSticks) {
    // One entry of 4083 data bytes brings the used length to 4095.
    std::vector<BYTE> data(4083, 'x');
    CTcParameterSet p;
    ASSERT_TRUE(p.SetBytes(1, data.data(), (WORD)data.size(), FALSE, FALSE));
    EXPECT_EQ(p.GetUsedLength(), 4095u);
    EXPECT_FALSE(p.IsOverflow());
    CTcParameterSet q;
    data.push_back('y');  // 4096: refused
    EXPECT_FALSE(q.SetBytes(1, data.data(), (WORD)data.size(), FALSE, FALSE));
    EXPECT_TRUE(q.IsOverflow());
    EXPECT_EQ(q.GetUsedLength(), 6u);  // unchanged
    EXPECT_FALSE(q.SetByte(2, 1));     // every later set fails
    EXPECT_EQ(q.GetLong(2, -1), -1);
    q.CopyFrom(&p);  // copied over: the other's state
    EXPECT_FALSE(q.IsOverflow());
    EXPECT_EQ(q.GetUsedLength(), 4095u);
    q.CopyFrom(nullptr);
    EXPECT_EQ(q.GetUsedLength(), 6u);
    EXPECT_TRUE(q.SetByte(2, 1));
    // A text longer than the area is refused, not cut to 16 bits.
    std::string big(70000, 'z');
    CTcParameterSet r;
    EXPECT_FALSE(r.SetString(3, big.c_str(), FALSE));
    EXPECT_TRUE(r.IsOverflow());
}

TEST(TcParameterSetTest, WrittenThroughTheDictionaryIntoARequest) {
    CTcDict* d = LoadFixtureDict();
    CTcParameterSet p;
    ASSERT_TRUE(p.SetByte(1206, 12));
    ASSERT_TRUE(p.SetLong(1213, -250));
    ASSERT_TRUE(p.SetString(120, "user|01", FALSE));
    ASSERT_TRUE(p.SetString(1236, "pw", TRUE));
    ASSERT_TRUE(p.SetBytes(1240, "\x00\xFFk", 3, FALSE, TRUE));
    ASSERT_TRUE(p.SetFloat(1300, 3, 10.5f));

    std::vector<char> buf(4096);
    CIXCommon w(d->GetDict(), d->GetCache());
    ASSERT_TRUE(w.CreateStructToNodeWrite(300, buf.data(), (DWORD)buf.size()));
    ASSERT_TRUE(p.WriteTo(&w));
    ASSERT_TRUE(w.AddEOL());
    ASSERT_TRUE(w.SetEOR());
    std::string text(w.GetBuffer(), w.GetLength());

    std::vector<char> rbuf(text.begin(), text.end());
    rbuf.push_back('\0');
    CIXCommon r(d->GetDict(), d->GetCache());
    ASSERT_TRUE(r.CreateStructAs("300", rbuf.data(), (DWORD)text.size(), (DWORD)rbuf.size(),
                                 IX_OPEN_READ, IX_SPEC_REQUEST))
        << text;
    ASSERT_EQ(r.GetRowCount(), 1u) << text;
    ASSERT_TRUE(r.MoveToLine(1));
    char v[64];
    EXPECT_STREQ(r.GetItemValueByID(1206, v, sizeof(v), FALSE), "12") << text;
    EXPECT_STREQ(r.GetItemValueByID(1213, v, sizeof(v), FALSE), "-250");
    EXPECT_STREQ(r.GetItemValueByID(120, v, sizeof(v), FALSE), "user|01");
    EXPECT_STREQ(r.GetItemValueByID(1236, v, sizeof(v), TRUE), "pw");
    EXPECT_STREQ(r.GetItemValueByID(1300, v, sizeof(v), FALSE), "10.500");
    BYTE bin[8];
    WORD n = 0;
    int col = -1;
    for (int i = 0; i < r.GetFieldNum(); ++i)
        if (r.GetFieldIDAt(i) == 1240) col = i;
    ASSERT_GE(col, 0);
    ASSERT_TRUE(r.GetItemRawBinaryValueByExtIndex(col, sizeof(bin), bin, &n, FALSE, TRUE,
                                                  IX_CURRENT_LINE, FALSE));
    EXPECT_EQ(std::string((char*)bin, n), std::string("\x00\xFFk", 3));
    d->Release();
}

// An answer page of function 300 (struct 301) in the fixture's columns.
std::string AnswerPage(int ret, const char* msg, int total, const char* pos,
                       const std::vector<std::string>& users) {
    // Dictionary-driven (version 1): no header line, columns from struct 301.
    std::string s =
        std::to_string(ret) + "|" + msg + "|" + std::to_string(total) + "||" + pos + "|\r\n";
    for (const std::string& u : users) s += u + "|7|t|s|1|\r\n";
    return s;
}

struct Answer {
    std::vector<char> buf;
    CIXCommon ix;
    Answer(CTcDict* d, const std::string& text) : ix(d->GetDict(), d->GetCache()) {
        buf.assign(text.begin(), text.end());
        buf.push_back('\0');
        EXPECT_TRUE(ix.CreateStructToNodeRead(301, buf.data(), (DWORD)text.size())) << text;
    }
};

TEST(TcResultSetTest, PagesMergeIntoOneDatasetUnderTheFirstSummary) {
    CTcDict* d = LoadFixtureDict();
    CTcParameterSet params;
    params.SetString(120, "me", FALSE);
    CTcResultSet rs;
    rs.Init(1, 0, 300, &params);
    EXPECT_EQ(rs.GetUsedLength(), 3u);
    char pos[32];
    EXPECT_STREQ(rs.GetPosition(pos, sizeof(pos)), "P");

    std::vector<std::string> first, second;
    for (int i = 0; i < 100; ++i) first.push_back("u" + std::to_string(i));
    for (int i = 100; i < 180; ++i) second.push_back("u" + std::to_string(i));
    Answer a(d, AnswerPage(3, "page one", 250, "", first));
    DWORD rows = 0;
    ASSERT_TRUE(rs.Merge(&a.ix, TRUE, &rows));
    EXPECT_EQ(rows, 100u);
    EXPECT_EQ(rs.GetReturnNo(), 3);
    char msg[8];
    EXPECT_STREQ(rs.GetErrmsg(msg, sizeof(msg)), "page on");
    EXPECT_EQ(rs.GetTotal(), 250);
    EXPECT_STREQ(rs.GetPosition(pos, sizeof(pos)), "100");
    EXPECT_TRUE(rs.HasMore());

    Answer b(d, AnswerPage(-9, "later page", 1, "", second));
    ASSERT_TRUE(rs.Merge(&b.ix, FALSE, &rows));  // later summaries do not count
    EXPECT_EQ(rows, 80u);
    EXPECT_EQ(rs.GetReturnNo(), 3);
    EXPECT_EQ(rs.GetRows(), 180u);
    EXPECT_STREQ(rs.GetPosition(pos, sizeof(pos)), "180");
    CIXCommon* ds = rs.GetDataset();
    ASSERT_EQ(ds->GetRowCount(), 180u);
    char v[32];
    ASSERT_TRUE(ds->MoveToLine(1));
    EXPECT_STREQ(ds->GetItemValueByID(120, v, sizeof(v), FALSE), "u0");
    ASSERT_TRUE(ds->MoveToLine(180));
    EXPECT_STREQ(ds->GetItemValueByID(120, v, sizeof(v), FALSE), "u179");
    EXPECT_GE(rs.GetAllocLength(), rs.GetUsedLength());
    EXPECT_EQ(rs.GetAllocLength() % 4096, 0u);
    EXPECT_EQ(rs.GetParameters().GetUsedLength(), params.GetUsedLength());

    // A merge of another result set as a later page.
    CTcResultSet more;
    more.Init(1, 0, 300, nullptr);
    Answer c(d, AnswerPage(0, "", 0, "", {"x1", "x2"}));
    ASSERT_TRUE(more.Merge(&c.ix, TRUE, &rows));
    ASSERT_TRUE(rs.MergeFrom(&more, &rows));
    EXPECT_EQ(rows, 2u);
    EXPECT_EQ(rs.GetRows(), 182u);
    EXPECT_TRUE(rs.HasMore());  // 182 of 250
    d->Release();
}

TEST(TcResultSetTest, PositionsAndSingleAnswers) {
    CTcDict* d = LoadFixtureDict();
    struct Case {
        const char* pos;
        bool single;
        const char* expectPos;
        bool more;
    } cases[] = {
        {"P", false, "P", false},
        {"P12", false, "P12", true},
        {"", false, "2", true},
        {"", true, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        CTcResultSet rs;
        rs.Init(0, 0, 300, nullptr);
        rs.SetSingleAnswer(c.single);
        Answer a(d, AnswerPage(0, "", 250, c.pos, {"a", "b"}));
        DWORD rows = 0;
        ASSERT_TRUE(rs.Merge(&a.ix, TRUE, &rows));
        char pos[32];
        EXPECT_STREQ(rs.GetPosition(pos, sizeof(pos)), c.expectPos);
        EXPECT_EQ(rs.HasMore(), c.more);
        if (c.single) {
            EXPECT_EQ(rs.GetTotal(), 2);
        }
    }
    // A negative return number is merged but reported.
    CTcResultSet rs;
    rs.Init(0, 0, 300, nullptr);
    Answer bad(d, AnswerPage(-2, "refused", 0, "", {}));
    DWORD rows = 0;
    EXPECT_FALSE(rs.Merge(&bad.ix, TRUE, &rows));
    EXPECT_EQ(rs.GetReturnNo(), -2);
    CTcResultSet other;
    EXPECT_FALSE(other.MergeFrom(&rs, &rows));
    d->Release();
}

TEST(TcResultSetTest, RawAnswersAreCopied) {
    CTcResultSet rs;
    std::vector<BYTE> big(100000, 'r');
    rs.SetRaw(5, 77, 1, big.data(), (DWORD)big.size());
    EXPECT_EQ(rs.GetFuncType(), -1);
    EXPECT_EQ(rs.GetUsedLength(), big.size());
    EXPECT_EQ(rs.GetReturnNo(), 1);
    EXPECT_EQ(memcmp(rs.GetContent(), big.data(), big.size()), 0);
}

TEST(TcDictTest, SharedByReferenceAndImportedFromTheFixture) {
    CTcDict* d = LoadFixtureDict();
    EXPECT_EQ(d->GetDict()->FindFieldInfo(0, 1236, FALSE) != nullptr, true);
    tagFIELDREF refs[128];
    WORD idxs[128], count = 0;
    ASSERT_TRUE(d->GetDict()->GetStructInfoWithMap(301, 128, refs, idxs, &count, FALSE));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(d->AddRef(), 2);
    EXPECT_EQ(d->Release(), 1);
    // Every cut of the dictionary either imports or is refused, never read past.
    std::vector<BYTE> bytes = ReadHexFixture("dict_function300.hex");
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<BYTE> cut(bytes.begin(), bytes.begin() + n);
        CTcDict* c = new CTcDict();
        c->Import(cut.empty() ? nullptr : cut.data(), (DWORD)n, 936, 936);
        c->Release();
    }
    EXPECT_EQ(d->Release(), 0);
}

}  // namespace
