// IX dataset writer: requests and answers written through CIXCommon read
// back to the same values; row layout, fatal codes and the finishing lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "feature/iximplv2.h"
#include "iconv_text.h"

namespace {

constexpr DWORD kWriteGrowWrite = IX_OPEN_WRITE | IX_OPEN_GROWABLE;

std::string WriteText(const CIXCommon& ix) { return std::string(ix.GetBuffer(), ix.GetLength()); }

// Opens a copy of a written text for reading, as a peer would receive it.
struct Reader {
    std::vector<char> buf;
    CIXCommon ix;
    bool Open(const std::string& text, DWORD dwKind) {
        buf.assign(text.begin(), text.end());
        buf.push_back('\0');
        return ix.CreateStructAs("0", buf.data(), (DWORD)buf.size(), (DWORD)buf.size(),
                                 IX_OPEN_READ, dwKind) != FALSE;
    }
    std::string ByID(WORD id, DWORD row) {
        char out[8192];
        if (!ix.MoveToLine(row)) return "<no row>";
        return ix.GetItemValueByID(id, out, sizeof(out), FALSE) ? out : "<null>";
    }
};

struct RequestCase {
    const char* name;
    DWORD spec;
    std::vector<std::vector<std::string>> rows;  // values of ids 11, 12, 13
};

std::string Long(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back("a|\\\r\n=&,"[i % 8]);
    return s;
}

TEST(IXWriteTest, RequestsReadBackToTheSameValues) {
    const std::vector<RequestCase> cases = {
        {"plain", 0x912, {{"1", "two", "3"}}},
        {"specials", 0x912, {{"a|b", "c\\d", "e\r\nf"}, {"", "|||", "\\"}}},
        {"gbk", 0x912, {{"\xD6\xD0\xCE\xC4", "\xB9\xC9\xC6\xB1|x", "\x81\x7C\x81\x5C"}}},
        {"growth", 0x912, {{Long(3000), "x", Long(5000)}, {"y", Long(4000), ""}}},
        {"lf", 0x912 | 0x1000, {{"1", "2", "3"}, {"4", "5", "6"}}},
        {"cr", 0x912 | 0x2000, {{"1", "2\n", "3"}}},
        {"utf8", 0x912 | IX_SPEC_UTF8, {{"\xD6\xD0\xCE\xC4", "ascii", "\xB9\xC9"}}},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        CIXCommon w;
        ASSERT_TRUE(w.CreateStructAs("77", nullptr, 0, 0, kWriteGrowWrite, c.spec));
        ASSERT_TRUE(w.InitBuffer());
        for (const auto& row : c.rows) {
            // Columns are set out of order; the row layout keeps them apart.
            for (int i = 2; i >= 0; --i)
                ASSERT_TRUE(w.SetItemValue((WORD)(11 + i), row[i].c_str(), FALSE));
            ASSERT_TRUE(w.AddEOL());
        }
        ASSERT_TRUE(w.SetEOR());
        EXPECT_EQ(w.GetFatalError(), 0u);
        std::string text = WriteText(w);
        EXPECT_EQ(text.compare(0, 3, "IX,"), 0);

        Reader r;
        ASSERT_TRUE(r.Open(text, IX_SPEC_REQUEST)) << text.substr(0, 200);
        EXPECT_EQ(r.ix.GetSpec() & 0xFFFF, c.spec);
        EXPECT_STREQ(r.ix.GetStruct(), "77");
        ASSERT_EQ(r.ix.GetFieldNum(), 3);
        EXPECT_EQ(r.ix.GetRowCount(), c.rows.size());
        for (size_t row = 0; row < c.rows.size(); ++row)
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(r.ByID((WORD)(11 + i), (DWORD)row + 1), c.rows[row][i])
                    << "row " << row << " column " << i;
    }
}

TEST(IXWriteTest, KeyedRequestByKeyWithoutRegardToCase) {
    CIXCommon w;
    ASSERT_TRUE(w.CreateStructAs("5", nullptr, 0, 0, kWriteGrowWrite, 0xB12));  // keys + dynamic
    ASSERT_TRUE(w.InitBuffer());
    ASSERT_TRUE(w.SetItemValue("NAME", "alice", FALSE));
    ASSERT_TRUE(w.SetItemLongValue("Count", -42));
    ASSERT_TRUE(w.SetItemValue("name", "bob", FALSE));  // the same column
    ASSERT_TRUE(w.AddEOL());
    ASSERT_TRUE(w.SetItemValue("count", "7", FALSE));
    ASSERT_TRUE(w.AddEOL());
    EXPECT_FALSE(w.SetItemValue("other", "x", FALSE));  // no new key after the first row
    EXPECT_EQ(w.GetLastError(), IX_ERR_NOFIELD);
    ASSERT_TRUE(w.SetEOR());
    EXPECT_EQ(WriteText(w), "IX,SPEC=2834,STRUCT=5\r\n1,NAME|2,Count|\r\nbob|-42|\r\n|7|\r\n");

    Reader r;
    ASSERT_TRUE(r.Open(WriteText(w), IX_SPEC_REQUEST));
    char out[64];
    ASSERT_TRUE(r.ix.MoveToLine(1));
    EXPECT_STREQ(r.ix.GetItemValue("Name", out, sizeof(out), FALSE), "bob");
    EXPECT_EQ(r.ix.GetItemLongValue("COUNT"), -42);
    ASSERT_TRUE(r.ix.MoveToLine(2));
    EXPECT_STREQ(r.ix.GetItemValue("name", out, sizeof(out), FALSE), "");
    EXPECT_EQ(r.ix.GetItemLongValue("count"), 7);
    EXPECT_EQ(r.ix.GetItemValue("missing", out, sizeof(out), FALSE), nullptr);
}

TEST(IXWriteTest, RowLayoutAndDynamicColumns) {
    CIXCommon w;
    ASSERT_TRUE(w.CreateStructAs("1", nullptr, 0, 0, kWriteGrowWrite, 0x912));
    ASSERT_TRUE(w.InitBuffer());
    // Ids 5, 9, 5 in the first row make two columns.
    ASSERT_TRUE(w.SetItemValue(5, "a", FALSE));
    ASSERT_TRUE(w.SetItemValue(9, "b", FALSE));
    ASSERT_TRUE(w.SetItemValue(5, "c", FALSE));
    ASSERT_TRUE(w.AddEOL());
    EXPECT_EQ(WriteText(w), "c|b|\r\n");
    // A new id after the first row is refused without blocking later writes.
    EXPECT_FALSE(w.SetItemValue(7, "x", FALSE));
    EXPECT_EQ(w.GetLastError(), IX_ERR_NOFIELD);
    EXPECT_EQ(w.GetFatalError(), 0u);
    ASSERT_TRUE(w.SetItemValue(9, "only", FALSE));
    ASSERT_TRUE(w.AddEOL());
    ASSERT_TRUE(w.SetEOR());
    EXPECT_EQ(WriteText(w), "IX,SPEC=2322,STRUCT=1\r\n5|9|\r\nc|b|\r\n|only|\r\n");

    // Columns defined first: setting only the third leaves two empty ones.
    CIXCommon d;
    ASSERT_TRUE(d.CreateStructAs("1", nullptr, 0, 0, kWriteGrowWrite, 0x912));
    ASSERT_TRUE(d.InitBuffer());
    for (WORD id : {1, 2, 3}) ASSERT_TRUE(d.AddFieldDynamic(id, nullptr, nullptr, 0));
    ASSERT_TRUE(d.SetItemValue(3, "v|", FALSE));
    ASSERT_TRUE(d.AddEOL());
    EXPECT_EQ(WriteText(d), "||v\\s|\r\n");
    // A new id in the first row of predefined columns gets their bars too.
    CIXCommon e;
    ASSERT_TRUE(e.CreateStructAs("1", nullptr, 0, 0, kWriteGrowWrite, 0x912));
    ASSERT_TRUE(e.InitBuffer());
    ASSERT_TRUE(e.AddField("4"));
    ASSERT_TRUE(e.SetItemValue(8, "x", FALSE));
    ASSERT_TRUE(e.SetItemValue(4, "y", FALSE));
    ASSERT_TRUE(e.AddEOL());
    EXPECT_EQ(WriteText(e), "y|x|\r\n");
}

TEST(IXWriteTest, ModeKindAndArgumentErrors) {
    CIXCommon w;
    ASSERT_TRUE(w.CreateStructAs("1", nullptr, 0, 0, kWriteGrowWrite, 0x912));
    ASSERT_TRUE(w.InitBuffer());
    EXPECT_FALSE(w.SetItemValue((WORD)0, "x", FALSE));
    EXPECT_EQ(w.GetLastError(), IX_ERR_NOTALLOWED);
    EXPECT_FALSE(w.SetItemRawBinaryValueByKey("k", (const BYTE*)"x", 1, FALSE, FALSE, FALSE));
    EXPECT_EQ(w.GetLastError(), IX_ERR_NOTALLOWED);  // no keys in this dataset
    EXPECT_FALSE(w.AddItemValue("x", FALSE));        // answers only
    EXPECT_EQ(w.GetFatalError(), 0u);

    // A reading dataset refuses every write.
    std::string text = "IX,SPEC=2322,STRUCT=1\r\n5|\r\na|\r\n";
    std::vector<char> buf(text.begin(), text.end());
    CIXCommon r;
    ASSERT_TRUE(r.CreateStructAs("0", buf.data(), (DWORD)buf.size(), (DWORD)buf.size(),
                                 IX_OPEN_READ, IX_SPEC_REQUEST));
    EXPECT_FALSE(r.InitBuffer());
    EXPECT_EQ(r.GetLastError(), IX_ERR_NOTALLOWED);
    EXPECT_FALSE(r.SetItemValue(5, "b", FALSE));
    EXPECT_EQ(std::string(buf.begin(), buf.end()), text);
}

TEST(IXWriteTest, FixedBufferOverflowSetsFatalCodeOne) {
    char buf[16];
    CIXCommon w;
    ASSERT_TRUE(w.CreateStructAs("1", buf, 0, sizeof(buf), IX_OPEN_WRITE, 0x912));
    ASSERT_TRUE(w.InitBuffer());
    ASSERT_TRUE(w.SetItemValue(1, "12345", FALSE));
    EXPECT_FALSE(w.SetItemValue(1, "0123456789abcdef", FALSE));
    EXPECT_EQ(w.GetFatalError(), 1u);
    EXPECT_EQ(WriteText(w), "12345|");  // the text is left as it was
    EXPECT_FALSE(w.AddEOL());
    EXPECT_FALSE(w.InitBuffer());  // the fatal code stays until a new open
}

// The text of a fatal summary line ("-2|text(code)|0|||"), as raw bytes.
std::string FatalSummaryText(const std::string& text) {
    size_t b = text.find("-2|");
    if (b == std::string::npos) return "<no summary>";
    b += 3;
    size_t e = text.find('|', b);
    return e == std::string::npos ? "<no end>" : text.substr(b, e - b);
}

TEST(IXWriteTest, OverlongValueAndFatalSummary) {
    CIXCommon w;
    ASSERT_TRUE(w.CreateStructAs("9", nullptr, 0, 0, kWriteGrowWrite, 0xD22));
    ASSERT_TRUE(w.InitBuffer());
    ASSERT_TRUE(w.AddItemValue("kept?", FALSE));
    std::string big(65535, 'x');
    EXPECT_FALSE(w.AddItemValue(big.c_str(), FALSE));
    EXPECT_EQ(w.GetFatalError(), 6u);
    EXPECT_FALSE(w.AddItemValue("next", FALSE));
    EXPECT_FALSE(w.AddEOL());
    ASSERT_TRUE(w.SetReturn(0, "ignored", 5));
    EXPECT_EQ(w.GetFatalError(), 0u);
    // 数据字典插入过长数据!(6) in GBK, the dataset's code page.
    const std::string gbk =
        "\xCA\xFD\xBE\xDD\xD7\xD6\xB5\xE4\xB2\xE5\xC8\xEB\xB9\xFD\xB3\xA4\xCA\xFD\xBE\xDD!(6)";
    EXPECT_EQ(WriteText(w), "IX,SPEC=3362,STRUCT=9\r\n-2|" + gbk + "|0|||\r\n\r\n");

    Reader r;
    ASSERT_TRUE(r.Open(WriteText(w), IX_SPEC_ANSWER));
    char out[128];
    EXPECT_EQ(r.ix.GetReturnNo(), -2);
    EXPECT_STREQ(r.ix.GetErrmsg(out, sizeof(out)), gbk.c_str());
    EXPECT_EQ(r.ix.GetRowCount(), 0u);
}

// The fatal summary is written in the dataset's code page: GBK, or UTF-8
// when the dataset is marked so. iconv decodes what a peer would read.
TEST(IXWriteTest, FatalSummaryIsInTheDatasetsCodePage) {
    struct Fault {
        const char* name;
        DWORD code;
        const char* utf8;  // the expected text, as UTF-8
    };
    const Fault faults[] = {
        {"fixed buffer overflow", 1, "数据字典缓冲区溢出!(1)"},
        {"overlong value", 6, "数据字典插入过长数据!(6)"},
        {"attachment overflow", 8, "数据字典返回附件溢出!(8)"},
    };
    struct Page {
        DWORD spec;
        const char* charset;
    };
    for (const Page& page : {Page{0xD22, "GBK"}, Page{0xD22 | IX_SPEC_UTF8, "UTF-8"}}) {
        for (const Fault& f : faults) {
            SCOPED_TRACE(std::string(page.charset) + " " + f.name);
            std::vector<char> fixed(160);
            CIXCommon w;
            if (f.code == 6) {
                ASSERT_TRUE(w.CreateStructAs("9", nullptr, 0, 0, kWriteGrowWrite, page.spec));
            } else {
                ASSERT_TRUE(w.CreateStructAs("9", fixed.data(), 0, (DWORD)fixed.size(),
                                             IX_OPEN_WRITE, page.spec));
            }
            ASSERT_TRUE(w.InitBuffer());
            if (f.code == 1) {
                std::string value(40, 'v');
                while (w.AddItemValue(value.c_str(), FALSE)) {
                }
            } else if (f.code == 6) {
                std::string big(65535, 'x');
                EXPECT_FALSE(w.AddItemValue(big.c_str(), FALSE));
            } else {
                std::vector<BYTE> att(fixed.size(), 0x41);
                EXPECT_FALSE(w.AddAttach(att.data(), (DWORD)att.size()));
            }
            ASSERT_EQ(w.GetFatalError(), f.code);
            ASSERT_TRUE(w.SetReturn(0, "ignored", 5));

            std::string raw = FatalSummaryText(WriteText(w)), decoded;
            EXPECT_TRUE(testsupport::Iconv("UTF-8", page.charset, raw, &decoded));
            EXPECT_EQ(decoded, f.utf8);
        }
    }
}

tagFIELDINFO WriteInfo(WORD id, const char* name, BYTE cache = 0) {
    tagFIELDINFO fi;
    memset(&fi, 0, sizeof(fi));
    fi.FieldID = id;
    fi.DataType = 11;
    fi.DispFlag = 1;
    fi.ExpType = 300;
    strncpy(fi.FieldName, name, sizeof(fi.FieldName) - 1);
    fi.Showflag = 1;
    fi.Cacheflag = cache;
    return fi;
}

TEST(IXWriteTest, AnswersReadBackWithSummaryAndFieldInfos) {
    struct Case {
        const char* name;
        DWORD spec;
    };
    for (const Case& c : {Case{"v2", 0xD22}, Case{"v2 keys utf8", 0x4F22}}) {
        SCOPED_TRACE(c.name);
        CIXCommon w;
        ASSERT_TRUE(w.CreateStructAs("12", nullptr, 0, 0, kWriteGrowWrite, c.spec));
        {
            tagFIELDINFO a = WriteInfo(101, "\xB4\xFA\xC2\xEB", 1), b = WriteInfo(102, "name");
            ASSERT_TRUE(w.AddFieldDynamic(101, &a, "code", 0));
            ASSERT_TRUE(w.AddFieldDynamic(102, &b, "Name", 0));
        }
        ASSERT_TRUE(w.InitBuffer());
        const char* rows[][2] = {{"600000", "\xD6\xD0|x"}, {"", "\\\r\n"}, {"1", ""}};
        for (auto& row : rows) {
            for (const char* v : row) ASSERT_TRUE(w.AddItemValue(v, FALSE));
            ASSERT_TRUE(w.AddEOL());
        }
        const BYTE cookies[] = "101=6|0&7=x";
        ASSERT_TRUE(
            w.SetReturn3(3, "\xB3\xC9\xB9\xA6|ok", 30, cookies, sizeof(cookies) - 1, "more|"));
        std::string text = WriteText(w);

        Reader r;
        ASSERT_TRUE(r.Open(text, IX_SPEC_ANSWER)) << text;
        char out[256];
        EXPECT_EQ(r.ix.GetReturnNo(), 3);
        ASSERT_NE(r.ix.GetErrmsg(out, sizeof(out)), nullptr);
        if (c.spec & IX_SPEC_UTF8)
            EXPECT_STREQ(out, "\xE6\x88\x90\xE5\x8A\x9F|ok");  // kept as written
        else
            EXPECT_STREQ(out, "\xB3\xC9\xB9\xA6|ok");
        EXPECT_EQ(r.ix.GetTotalReturn(), 30);
        EXPECT_STREQ(r.ix.GetCookies(out, sizeof(out)), "101=6|0&7=x");
        EXPECT_STREQ(r.ix.GetSummaryExtra(out, sizeof(out)), "Pmore|");
        EXPECT_EQ(r.ix.GetRowCount(), 3u);
        ASSERT_EQ(r.ix.GetFieldNum(), 2);
        const tagFIELDINFO* fi = r.ix.GetFieldInfoByID(101);
        ASSERT_NE(fi, nullptr);
        EXPECT_STREQ(fi->FieldName, "\xB4\xFA\xC2\xEB");
        EXPECT_EQ(fi->ExpType, 300);
        EXPECT_EQ(fi->Cacheflag, 1);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ(r.ByID((WORD)(101 + k), (DWORD)i + 1), rows[i][k]);
    }
}

TEST(IXWriteTest, AttachmentAndInsertions) {
    std::vector<char> buf(64);
    CIXCommon w;
    ASSERT_TRUE(w.CreateStructAs("1", buf.data(), 0, (DWORD)buf.size(), IX_OPEN_WRITE, 0x912));
    ASSERT_TRUE(w.InitBuffer());
    ASSERT_TRUE(w.SetItemValue(2, "v", FALSE));
    ASSERT_TRUE(w.AddEOL());
    const BYTE att[] = {0, 1, '|', '\r', '\n', 0x0C};
    ASSERT_TRUE(w.SetAttachAndEOR(att, sizeof(att)));
    std::string text = WriteText(w);
    std::string head = "IX,SPEC=2322,STRUCT=1\r\n2|\r\nv|\r\n";
    ASSERT_EQ(text.size(), head.size() + sizeof(att) + 6);
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(IXAttachmentStart(text.data(), (DWORD)text.size()), head.size());

    Reader r;
    ASSERT_TRUE(r.Open(text, IX_SPEC_REQUEST));
    EXPECT_EQ(r.ByID(2, 1), "v");
    EXPECT_EQ(r.ix.GetContentSize(), 4u);

    // The block must fit strictly below the capacity.
    CIXCommon f;
    std::vector<char> small(16);
    ASSERT_TRUE(f.CreateStructAs("1", small.data(), 0, (DWORD)small.size(), IX_OPEN_WRITE, 0x912));
    ASSERT_TRUE(f.InitBuffer());
    ASSERT_TRUE(f.SetItemValue(1, "abcd", FALSE));  // 5 bytes used, 11 free
    EXPECT_FALSE(f.AddAttach(att, 5));              // exactly 11 bytes: refused
    EXPECT_EQ(f.GetFatalError(), 8u);
    CIXCommon g;
    ASSERT_TRUE(g.CreateStructAs("1", small.data(), 0, (DWORD)small.size(), IX_OPEN_WRITE, 0x912));
    ASSERT_TRUE(g.InitBuffer());
    ASSERT_TRUE(g.SetItemValue(1, "abcd", FALSE));
    EXPECT_TRUE(g.AddAttach(att, 4));
    EXPECT_FALSE(g.InsertToBuffer(0, nullptr, 1));
    EXPECT_EQ(g.GetFatalError(), (DWORD)IX_ERR_NULLVALUE);
}

TEST(IXWriteTest, CacheAndCookieFieldsFillARequest) {
    CWtCache cache;
    ASSERT_TRUE(cache.SetItem(30, "sess", 4));
    BYTE cookies[32] = {40, 0, 3, 0, 'c', '|', 'k'};
    CIXCommon w;
    w.SetCache(&cache);
    w.SetCookieBuffer(cookies, sizeof(cookies), 7);
    ASSERT_TRUE(w.CreateStructAs("1", nullptr, 0, 0, kWriteGrowWrite, 0x912));
    ASSERT_TRUE(w.InitBuffer());
    ASSERT_TRUE(w.SetItemValue(1, "x", FALSE));
    ASSERT_TRUE(w.SetCacheAndCookiesItems());
    ASSERT_TRUE(w.AddEOL());
    ASSERT_TRUE(w.SetEOR());
    Reader r;
    ASSERT_TRUE(r.Open(WriteText(w), IX_SPEC_REQUEST));
    EXPECT_EQ(r.ByID(1, 1), "x");
    EXPECT_EQ(r.ByID(30, 1), "sess");
    EXPECT_EQ(r.ByID(40, 1), "c|k");

    // A damaged cookie record is reported, not read past the buffer.
    BYTE bad[8] = {41, 0, 200, 0, 'x'};
    CIXCommon b;
    b.SetCookieBuffer(bad, sizeof(bad), 5);
    ASSERT_TRUE(b.CreateStructAs("1", nullptr, 0, 0, kWriteGrowWrite, 0x912));
    ASSERT_TRUE(b.InitBuffer());
    EXPECT_FALSE(b.SetCacheAndCookiesItems());
}

}  // namespace
