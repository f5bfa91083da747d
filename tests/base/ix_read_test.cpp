// IX dataset reading: rows, value readers, nested result sets, merging
// answer pages and the buffer services shared with the writer.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "feature/iximplv2.h"
#include "ixfunc.h"

namespace {

constexpr DWORD kReadGrowWrite = IX_OPEN_WRITE | IX_OPEN_GROWABLE;

std::string Text(const CIXCommon& ix) { return std::string(ix.GetBuffer(), ix.GetLength()); }

// A version-1 answer page held as text only: the merge needs no columns.
struct Page {
    std::vector<char> buf;
    CIXCommon ix;
    explicit Page(const std::string& text) : buf(text.begin(), text.end()) {
        buf.push_back('\0');
        EXPECT_TRUE(ix.CreateStructAs("0", buf.data(), (DWORD)buf.size(), (DWORD)buf.size(),
                                      IX_OPEN_NONE, IX_SPEC_ANSWER));
    }
};

std::string Attach(const std::string& data) {
    std::string s(1, '\0');
    s += data;
    DWORD n = (DWORD)data.size();
    for (int i = 0; i < 4; ++i) s.push_back((char)(BYTE)(n >> (8 * i)));
    s.push_back((char)0x0C);
    return s;
}

TEST(IXReadTest, MergeToJoinsPagesUnderTheLastSummary) {
    std::vector<char> target(256, 'Q');
    DWORD len = 0;
    const char* pages[] = {"0||5|||\r\na|1|\r\nb|2|\r\n", "0||5|||\r\nc|3|\r\n", "0||5|||\r\nd|4|",
                           "1|last|5|||\r\n"};
    for (const char* text : pages) {
        Page p(text);
        ASSERT_TRUE(p.ix.MergeTo(target.data(), (DWORD)target.size(), &len)) << text;
    }
    EXPECT_EQ(std::string(target.data(), len),
              std::string("1|last|5|||\r\na|1|\r\nb|2|\r\nc|3|\r\nd|4|\r\n") + '\0');

    // The merged text reads as one answer of four rows.
    CIXCommon r;
    ASSERT_TRUE(r.CreateStructAs("0", target.data(), len, len, IX_OPEN_NONE, IX_SPEC_ANSWER));
    EXPECT_EQ(r.GetRowCount(), 4u);
    EXPECT_EQ(r.GetReturnNo(), 1);
    EXPECT_EQ(r.GetTotalReturn(), 5);
}

TEST(IXReadTest, MergeToCarriesAttachmentsAndRefusesOverflow) {
    std::vector<char> target(256);
    DWORD len = 0;
    Page a("0||2|||\r\nx|\r\n" + Attach("AB"));
    ASSERT_TRUE(a.ix.MergeTo(target.data(), (DWORD)target.size(), &len));
    Page b("0||2|||\r\ny|\r\n" + Attach("C"));
    ASSERT_TRUE(b.ix.MergeTo(target.data(), (DWORD)target.size(), &len));
    std::string expect = "0||2|||\r\nx|\r\ny|\r\n" + Attach("ABC");
    expect.push_back('\0');
    EXPECT_EQ(std::string(target.data(), len), expect);

    // Too small a target is left as it was.
    std::vector<char> small(expect.begin(), expect.end());
    small.resize(expect.size() + 4);
    DWORD smallLen = (DWORD)expect.size();
    Page c("0||2|||\r\nzzzzzz|\r\n");
    EXPECT_FALSE(c.ix.MergeTo(small.data(), (DWORD)small.size(), &smallLen));
    EXPECT_EQ(smallLen, expect.size());
    EXPECT_EQ(std::string(small.data(), smallLen), expect);

    // A target holding only a line end starts afresh; one without is refused.
    char reset[64] = "\r\n";
    DWORD resetLen = 3;
    ASSERT_TRUE(c.ix.MergeTo(reset, sizeof(reset), &resetLen));
    EXPECT_EQ(std::string(reset, resetLen), std::string("0||2|||\r\nzzzzzz|\r\n", 18) + '\0');
    // A trailing 0x0C whose count claims more than the text holds is row data.
    Page bogus(std::string("0||1|||\r\nr|\xFF\xFF\xFF\x7F\x0C", 16));
    char fresh[64];
    DWORD freshLen = 0;
    ASSERT_TRUE(bogus.ix.MergeTo(fresh, sizeof(fresh), &freshLen));
    EXPECT_EQ(std::string(fresh, freshLen),
              std::string("0||1|||\r\nr|\xFF\xFF\xFF\x7F\x0C\r\n", 18) + '\0');
    char broken[64] = "no line end";
    DWORD brokenLen = 12;
    EXPECT_FALSE(c.ix.MergeTo(broken, sizeof(broken), &brokenLen));
}

// Writes a version-2 answer: ids as columns, rows of values.
std::string WriteAnswer(DWORD spec, const std::vector<WORD>& ids,
                        const std::vector<std::vector<std::string>>& rows) {
    CIXCommon w;
    EXPECT_TRUE(w.CreateStructAs("8", nullptr, 0, 0, kReadGrowWrite, spec));
    for (WORD id : ids) EXPECT_TRUE(w.AddFieldDynamic(id, nullptr, nullptr, 0));
    EXPECT_TRUE(w.InitBuffer());
    for (const auto& row : rows) {
        for (const std::string& v : row)
            EXPECT_TRUE(
                w.AddItemRawBinaryValue((const BYTE*)v.data(), (WORD)v.size(), FALSE, FALSE, TRUE));
        EXPECT_TRUE(w.AddEOL());
    }
    EXPECT_TRUE(w.SetReturn(0, nullptr, (int)rows.size()));
    return Text(w);
}

std::string Ids(std::initializer_list<WORD> ids) {
    std::string s;
    for (WORD id : ids) {
        s.push_back((char)(BYTE)id);
        s.push_back((char)(BYTE)(id >> 8));
    }
    return s;
}

TEST(IXReadTest, NestedResultSets) {
    std::string nested = WriteAnswer(0x932, {5, 6}, {{"n1", "a|b"}, {"n2", ""}});
    struct Case {
        const char* name;
        std::string ids;  // the value of field 1241
        bool ok;
    };
    const Case cases[] = {{"matching ids", Ids({5, 6}), true},
                          {"other ids", Ids({5, 7}), false},
                          {"odd length", std::string("\x05", 1), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Field 1241 is written base64-encoded, as its reader expects.
        CIXCommon w;
        ASSERT_TRUE(w.CreateStructAs("7", nullptr, 0, 0, kReadGrowWrite, 0x922));
        for (WORD id : {1, 1240, 1241, 1242})
            ASSERT_TRUE(w.AddFieldDynamic(id, nullptr, nullptr, 0));
        ASSERT_TRUE(w.InitBuffer());
        ASSERT_TRUE(w.AddItemValue("row", FALSE));
        ASSERT_TRUE(w.AddItemValue("55", FALSE));
        ASSERT_TRUE(w.AddItemRawBinaryValue((const BYTE*)c.ids.data(), (WORD)c.ids.size(), FALSE,
                                            TRUE, FALSE));
        ASSERT_TRUE(w.AddItemValue(nested.c_str(), FALSE));
        ASSERT_TRUE(w.AddEOL());
        ASSERT_TRUE(w.SetReturn(0, nullptr, 1));
        std::string text = Text(w);
        std::vector<char> buf(text.begin(), text.end());
        buf.push_back('\0');

        CIXCommon parent, child;
        ASSERT_TRUE(parent.CreateStructAs("0", buf.data(), (DWORD)buf.size(), (DWORD)buf.size(),
                                          IX_OPEN_READ, IX_SPEC_ANSWER));
        ASSERT_TRUE(parent.MoveToLine(1));
        // An id that no column has reads the standard nested field.
        BOOL ok = parent.GetItemIXCommonValueFromID(999, 0, TRUE, &child);
        EXPECT_EQ(ok != FALSE, c.ok);
        if (!c.ok) {
            EXPECT_EQ(child.GetBuffer(), nullptr);
            continue;
        }
        EXPECT_EQ(child.GetSpec() & IX_SPEC_KIND, IX_SPEC_RESULTSET);
        EXPECT_EQ(child.GetRowCount(), 2u);
        char out[32];
        ASSERT_TRUE(child.MoveToLine(1));
        EXPECT_STREQ(child.GetItemValueByID(6, out, sizeof(out), FALSE), "a|b");
        ASSERT_TRUE(child.MoveToLine(2));
        EXPECT_STREQ(child.GetItemValueByID(5, out, sizeof(out), FALSE), "n2");
        CIXCommon::FreeSubDataset(&child);
        EXPECT_EQ(child.GetBuffer(), nullptr);
        // The parent's own columns are still read from its row.
        EXPECT_STREQ(parent.GetItemValueByID(1, out, sizeof(out), FALSE), "row");
    }
}

TEST(IXReadTest, ValueReaderEdges) {
    std::string text = WriteAnswer(0xB22, {3, 4}, {{"abc", "x"}, {"", "y"}});
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back('\0');
    CIXCommon r;
    ASSERT_TRUE(r.CreateStructAs("0", buf.data(), (DWORD)buf.size(), (DWORD)buf.size(),
                                 IX_OPEN_READ, IX_SPEC_ANSWER));
    EXPECT_EQ(r.GetRowCount(), 2u);
    char out[4];
    // A buffer of one byte leaves no room for the value.
    EXPECT_EQ(r.GetItemValueByIndex(0, out, 1, FALSE, IX_CURRENT_LINE), nullptr);
    EXPECT_EQ(r.GetLastError(), IX_ERR_NULLVALUE);
    ASSERT_TRUE(r.MoveToLine(1));
    EXPECT_STREQ(r.GetItemValueByIndex(0, out, sizeof(out), FALSE), "abc");
    EXPECT_EQ(r.GetItemValueByIndex(2, out, sizeof(out), FALSE), nullptr);
    EXPECT_EQ(r.GetLastError(), IX_ERR_NOCOLUMN);
    EXPECT_EQ(r.GetItemValueByID(77, out, sizeof(out), FALSE), nullptr);
    ASSERT_TRUE(r.MoveNext());
    EXPECT_STREQ(r.GetItemValueByID(4, out, sizeof(out), FALSE), "y");
    EXPECT_FALSE(r.MoveToLine(3));
    EXPECT_EQ(r.GetFieldInfoByID(4), nullptr);  // no full infos in this answer
}

TEST(IXReadTest, EnsureBufferGrowsOnlyWhenAllowed) {
    std::vector<char> buf(2000);
    CIXCommon g;
    ASSERT_TRUE(g.CreateStructAs("1", buf.data(), 0, 2000, kReadGrowWrite, 0x912));
    EXPECT_TRUE(g.EnsureBuffer(900));  // 900 + 1024 < 2000
    EXPECT_EQ(g.GetBuffer(), buf.data());
    EXPECT_TRUE(g.EnsureBuffer(1000));
    EXPECT_NE(g.GetBuffer(), buf.data());  // grown into a buffer of its own

    CIXCommon f;
    ASSERT_TRUE(f.CreateStructAs("1", buf.data(), 0, 2000, IX_OPEN_WRITE, 0x912));
    EXPECT_TRUE(f.EnsureBuffer(1999));
    EXPECT_FALSE(f.EnsureBuffer(2000));

    // Growth stops once the buffer has reached a megabyte.
    CIXCommon big;
    ASSERT_TRUE(big.CreateStructAs("1", nullptr, 0, 0, kReadGrowWrite, 0x912));
    EXPECT_TRUE(big.EnsureBuffer(0x100000));
    EXPECT_FALSE(big.EnsureBuffer(0x200000));
}

TEST(IXReadTest, ReplacingAColumnKeepsTheRestOfTheText) {
    CIXCommon w;
    ASSERT_TRUE(w.CreateStructAs("1", nullptr, 0, 0, kReadGrowWrite, 0x912));
    ASSERT_TRUE(w.InitBuffer());
    ASSERT_TRUE(w.SetItemValue(1, "abc", FALSE));
    ASSERT_TRUE(w.SetItemValue(2, "tail", FALSE));
    ASSERT_TRUE(w.SetItemValue(1, "a|b|c", FALSE));  // 3 bytes become 7
    EXPECT_EQ(Text(w), "a\\sb\\sc|tail|");
    EXPECT_FALSE(w.SetItemRawBinaryValueByExtIndex(5, (const BYTE*)"x", 1, FALSE, FALSE, FALSE));
    EXPECT_EQ(w.GetLastError(), IX_ERR_NOCOLUMN);
}

// ---------------------------------------------------------------------------
// Locating columns. The reader keeps the bars it found in a line for the
// next column; these tests hold every read against the text itself.

// The column as the text says: the bytes between the bar before it (or the
// line start) and its own, with no line end before its bar; nothing when
// the bars run out. Values here need no escapes.
std::optional<std::string> ColumnOf(const std::string& text, size_t nLine, int nColumn) {
    size_t nStart = nLine, nBar = nLine;
    for (int i = 0; i <= nColumn; ++i) {
        nBar = text.find('|', i == 0 ? nLine : nBar + 1);
        if (nBar == std::string::npos) return std::nullopt;
        if (i < nColumn) nStart = nBar + 1;
    }
    if (text.substr(nLine, nBar - nLine).find("\r\n") != std::string::npos) return std::nullopt;
    return text.substr(nStart, nBar - nStart);
}

std::optional<std::string> ReadColumn(CIXCommon& ix, int nColumn, DWORD dwLine) {
    char out[512];
    if (ix.GetItemRawBinaryValueByPhyIndex(nColumn, out, sizeof(out), FALSE, dwLine, FALSE) ==
        nullptr)
        return std::nullopt;
    return std::string(out);
}

// Rows of 1 to 100 columns (past the bars a line keeps), the last one
// without its line end, one with lone carriage returns, read in sequence, backwards, at random and
// with other lines read in between.
TEST(IXReadTest, ColumnsReadInAnyOrderMatchTheText) {
    std::mt19937 rng(5);
    std::string text = "0||30|||\r\n";
    for (int r = 0; r < 30; ++r) {
        int nColumns = r % 3 == 0 ? 100 : 1 + (int)(rng() % 80);
        for (int c = 0; c < nColumns; ++c) {
            text += "r" + std::to_string(r) + "c" + std::to_string(c);
            if (r == 4 && c % 5 == 2) text += "\r";  // a lone carriage return ends nothing
            text += "|";
        }
        if (r < 29) text += "\r\n";
    }
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back('\0');
    CIXCommon ix;
    ASSERT_TRUE(ix.CreateStructAs("0", buf.data(), (DWORD)buf.size() - 1, (DWORD)buf.size(),
                                  IX_OPEN_NONE, IX_SPEC_ANSWER));
    std::vector<DWORD> lines;
    ASSERT_TRUE(ix.MoveToLine(1));
    do {
        lines.push_back(ix.GetCurrentLine());
    } while (ix.MoveNext());
    ASSERT_EQ(30u, lines.size());
    for (size_t r = 0; r < lines.size(); ++r) {
        SCOPED_TRACE(r);
        ASSERT_TRUE(ix.MoveToLine((DWORD)r + 1));
        std::vector<int> order;
        for (int c = 0; c <= 101; ++c) order.push_back(c);
        for (int c = 101; c >= 0; --c) order.push_back(c);
        for (int i = 0; i < 200; ++i) order.push_back((int)(rng() % 104));
        for (int c : order) {
            ASSERT_EQ(ColumnOf(text, lines[r], c), ReadColumn(ix, c, IX_CURRENT_LINE)) << c;
            if (c % 7 == 0) {
                // Another line read by its offset, then the current one again.
                size_t nOther = rng() % lines.size();
                ASSERT_EQ(ColumnOf(text, lines[nOther], c % 90),
                          ReadColumn(ix, c % 90, lines[nOther]));
            }
        }
    }
}

// Replacing values makes the line longer, shorter or keeps its length, and
// a shorter text that grows back to its old length holds its bars
// elsewhere: every read after a change sees the text as it is.
TEST(IXReadTest, ColumnsReadAfterEachChangeMatchTheText) {
    CIXCommon w;
    ASSERT_TRUE(w.CreateStructAs("1", nullptr, 0, 0, kReadGrowWrite, 0x912));
    ASSERT_TRUE(w.InitBuffer());
    auto check = [&](const char* pszStep) {
        SCOPED_TRACE(pszStep);
        std::string text = Text(w);
        for (int c = 0; c < 8; ++c) EXPECT_EQ(ColumnOf(text, 0, c), ReadColumn(w, c, 0)) << c;
        for (int c = 7; c >= 0; --c) EXPECT_EQ(ColumnOf(text, 0, c), ReadColumn(w, c, 0)) << c;
    };
    ASSERT_TRUE(w.SetItemValue(1, "abc", FALSE));
    ASSERT_TRUE(w.SetItemValue(2, "tail", FALSE));
    ASSERT_TRUE(w.SetItemValue(3, "z", FALSE));
    check("written");
    ASSERT_TRUE(w.SetItemValue(1, "longervalue", FALSE));
    check("longer");
    ASSERT_TRUE(w.SetItemValue(2, "t", FALSE));
    check("shorter");
    ASSERT_TRUE(w.SetItemValue(3, "Z", FALSE));
    check("same length");
    std::string before = Text(w);
    ASSERT_TRUE(w.SetItemValue(1, "longervalu", FALSE));  // one byte shorter
    ASSERT_TRUE(w.SetItemValue(4, "", FALSE));            // one bar more
    ASSERT_EQ(before.size(), Text(w).size());
    check("shorter, then as long again");
}

}  // namespace

// Values of every length around the short-value limit (64 bytes) and the
// eight-byte steps, plain or with an escape at the start, the middle or the
// end, read into room that fits them exactly, one byte short and larger: the
// bytes decoded, cut to the room, and an invalid or unfinished escape fails.
TEST(IXReadTest, ValuesDecodeWhateverTheirLengthAndRoom) {
    struct Value {
        std::string text;     // as written in the answer
        std::string decoded;  // empty with bValid false: the read fails
        bool bValid;
    };
    std::vector<Value> values;
    for (int n = 0; n <= 72; ++n) {
        std::string plain;
        for (int i = 0; i < n; ++i) plain += (char)('a' + (i * 7 + n) % 26);
        values.push_back({plain, plain, true});
        if (n < 2) continue;
        for (size_t at : {size_t(0), size_t(n / 2), size_t(n - 2)}) {
            std::string text = plain, decoded = plain;
            text.replace(at, 2, "\\\\");
            decoded.replace(at, 2, "\\");
            values.push_back({text, decoded, true});
            text.replace(at, 2, "\\s");
            decoded.replace(at, 1, "|");
            values.push_back({text, decoded, true});
            text.replace(at, 2, "\\q");
            values.push_back({text, "", false});
        }
        values.push_back({plain.substr(0, n - 1) + "\\", "", false});
    }
    std::string text = "0||1|||\r\n";
    for (const Value& v : values) text += v.text + "|";
    text += "\r\n";
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back('\0');
    CIXCommon ix;
    ASSERT_TRUE(ix.CreateStructAs("0", buf.data(), (DWORD)buf.size() - 1, (DWORD)buf.size(),
                                  IX_OPEN_NONE, IX_SPEC_ANSWER));
    ASSERT_TRUE(ix.MoveToLine(1));
    char out[256];
    for (size_t c = 0; c < values.size(); ++c) {
        const Value& v = values[c];
        SCOPED_TRACE(v.text);
        for (DWORD dwRoom : {(DWORD)v.decoded.size(), (DWORD)v.decoded.size() - 1,
                             (DWORD)v.decoded.size() + 9, (DWORD)200}) {
            if (dwRoom > 200) continue;  // no room one short of an empty value
            memset(out, 0x7E, sizeof(out));
            char* p = ix.GetItemRawBinaryValueByPhyIndex((int)c, out, dwRoom + 1, FALSE,
                                                         IX_CURRENT_LINE, FALSE);
            if (!v.bValid) {
                EXPECT_EQ(nullptr, p);
                continue;
            }
            ASSERT_EQ(out, p) << dwRoom;
            EXPECT_EQ(v.decoded.substr(0, dwRoom), std::string(out)) << dwRoom;
            EXPECT_EQ(0x7E, out[dwRoom + 1]) << dwRoom;  // nothing written past the room
        }
    }
}

// Rows of escaped, plain and empty values under each kind of line end: a
// backslash just before a bar or across the reader's 16-byte steps, the other
// kinds' line-end bytes inside values, lines without a last bar, short lines,
// a last line without its line end. Every column read (in order, backwards,
// with other lines read in between, into ample and into short room) is the
// text's own column unescaped and cut to the room.
TEST(IXReadTest, ColumnsDecodeAlikeUnderEachLineEnd) {
    struct Ending {
        DWORD dwSpec;
        std::string eol;
        std::string content;  // line-end bytes that are a value's own under this ending
    };
    const Ending endings[] = {
        {0, "\r\n", "\r"}, {IX_SPEC_EOL_LF, "\n", "\r"}, {IX_SPEC_EOL_CR, "\r", "\n"}};
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.dwSpec);
        std::mt19937 rng(11);
        const std::vector<std::string> pool = {
            "",
            "a",
            "\\\\",
            "\\s",
            "x\\n",
            std::string(15, 'p') + "\\r",  // the escape across a 16-byte step
            std::string(14, 'q') + "\\\\",
            std::string(40, 'l'),
            "gbk\xc7\xe0\xe1\xb0",
            "12.5",
            "2026-12-14 09:30:00",
            "in" + ending.content + "side",
            ending.content,
        };
        std::string text = "0||40|||" + ending.eol;
        std::vector<std::vector<std::string>> rows;
        for (int r = 0; r < 40; ++r) {
            std::vector<std::string> row;
            const int nColumns = r % 10 == 3   ? 0
                                 : r % 10 == 5 ? 1 + (int)(rng() % 3)
                                               : (int)(rng() % 90);
            for (int c = 0; c < nColumns; ++c) {
                row.push_back(pool[rng() % pool.size()]);
                text += row.back() + "|";
            }
            if (r % 7 == 2)
                text += "tail" + ending.content;  // text after the last bar is no column
            if (r < 39) text += ending.eol;
            rows.push_back(row);
        }
        std::vector<char> buf(text.begin(), text.end());
        CIXCommon ix;
        ASSERT_TRUE(ix.CreateStructAs("0", buf.data(), (DWORD)buf.size(), (DWORD)buf.size(),
                                      IX_OPEN_NONE, IX_SPEC_ANSWER | ending.dwSpec));
        std::vector<DWORD> lines;
        ASSERT_TRUE(ix.MoveToLine(1));
        do {
            lines.push_back(ix.GetCurrentLine());
        } while (ix.MoveNext());
        ASSERT_EQ(rows.size(), lines.size());
        auto expect = [&](size_t r, int c, DWORD dwRoom, DWORD dwLine) {
            char out[300];
            memset(out, 0x7E, sizeof(out));
            char* p = ix.GetItemRawBinaryValueByPhyIndex(c, out, dwRoom + 1, FALSE, dwLine, FALSE);
            if ((size_t)c >= rows[r].size()) {
                EXPECT_EQ(nullptr, p) << r << "/" << c;
                return;
            }
            const std::string& raw = rows[r][c];
            BYTE decoded[64];
            int n = IXUnescape(raw.data(), (int)raw.size(), decoded, sizeof(decoded));
            ASSERT_GE(n, 0);
            std::string want((const char*)decoded, (size_t)n);
            ASSERT_EQ(out, p) << r << "/" << c;
            EXPECT_EQ(want.substr(0, dwRoom), std::string(out)) << r << "/" << c;
            EXPECT_EQ(0x7E, out[dwRoom + 1]) << r << "/" << c;  // nothing past the room
        };
        for (size_t r = 0; r < rows.size(); ++r) {
            ASSERT_TRUE(ix.MoveToLine((DWORD)r + 1));
            const int nLast = (int)rows[r].size() + 1;
            for (int c = 0; c <= nLast; ++c) expect(r, c, 256, IX_CURRENT_LINE);
            for (int c = nLast; c >= 0; --c) {
                expect(r, c, c % 3 == 0 ? 2 : 256, IX_CURRENT_LINE);
                if (c % 5 == 0) {
                    size_t nOther = rng() % rows.size();
                    expect(nOther, c, 256, lines[nOther]);
                }
            }
        }
    }
}
