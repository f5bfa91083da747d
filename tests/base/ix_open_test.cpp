// Opening IX datasets: the worked example texts, header and field tag lines,
// line ends, the dictionary's columns, cookies, attachments and the texts an
// opener must refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "feature/iximplv2.h"
#include "fixture.h"
#include "ixfunc.h"

namespace {

std::string ReadGolden(const char* name) {
    std::string text = testsupport::ReadFixture(std::string("ix/") + name);
    EXPECT_FALSE(text.empty()) << name;
    return text;
}

// Opens a copy of the text for reading with the given opener SPEC.
struct Opened {
    std::vector<char> buf;
    CIXCommon ix;
    BOOL ok;
    Opened(const std::string& text, DWORD spec, CIXDict* dict = nullptr, CWtCache* cache = nullptr,
           LPCSTR structName = "0")
        : buf(text.begin(), text.end()), ix(dict, cache) {
        if (buf.empty()) buf.push_back('\0');  // a valid pointer for empty texts
        ok = ix.CreateStructAs(structName, buf.data(), (DWORD)text.size(), (DWORD)text.size(),
                               IX_OPEN_READ, spec);
    }
};

std::string Column(CIXCommon& ix, int phy, DWORD line = IX_CURRENT_LINE) {
    char out[256];
    if (ix.GetItemRawBinaryValueByPhyIndex(phy, out, sizeof(out), FALSE, line, FALSE) == nullptr)
        return "<none>";
    return out;
}

std::string RawColumn(CIXCommon& ix, int phy) {
    DWORD start = 0, end = 0;
    if (!ix.FindFieldByPhyIndex(phy, &start, &end)) return "<none>";
    return std::string(ix.GetBuffer() + start, end - start);
}

std::string Reencode(CIXCommon& ix, const std::string& value) {
    char out[256];
    DWORD written = 0, needed = 0, fatal = 0;
    if (!ix.IXTryEncode((const BYTE*)value.data(), (WORD)value.size(), FALSE, FALSE, FALSE, out,
                        sizeof(out), &written, &needed, &fatal))
        return "<fail>";
    return std::string(out, written);
}

TEST(IXOpenGoldenTest, RequestWithKeys) {
    Opened o(ReadGolden("request_v2.txt"), IX_SPEC_REQUEST);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.ix.GetSpec(), 530u);
    EXPECT_STREQ(o.ix.GetStruct(), "1000");
    ASSERT_EQ(o.ix.GetFieldNum(), 2);
    EXPECT_EQ(o.ix.GetFieldIDAt(0), 101);
    EXPECT_EQ(o.ix.GetFieldIDAt(1), 102);
    EXPECT_STREQ(o.ix.GetFieldKeyAt(0), "name");
    EXPECT_STREQ(o.ix.GetFieldKeyAt(1), "qty");
    EXPECT_EQ(o.ix.GetFieldIDAt(2), 0);
    EXPECT_EQ(o.ix.GetFieldKeyAt(2), nullptr);
    EXPECT_EQ(o.ix.GetFieldInfoAt(0), nullptr);  // no full infos in the text
    EXPECT_EQ(o.ix.GetReturnNo(), -1);
    EXPECT_EQ(Column(o.ix, 0), "abc");
    EXPECT_EQ(Column(o.ix, 1), "5");
    EXPECT_EQ(Column(o.ix, 2), "<none>");
    ASSERT_NE(o.ix.GetContentPtr(), nullptr);
    EXPECT_EQ(std::string(o.ix.GetContentPtr(), o.ix.GetBuffer() + o.ix.GetLength()), "abc|5|\r\n");
    EXPECT_FALSE(o.ix.HardSeekToNext());  // the only row was the last line
}

TEST(IXOpenGoldenTest, ValuesRoundTripByteForByte) {
    const char* files[] = {"request_v2.txt", "answer_v2.txt", "answer_v2_full.txt",
                           "answer_v2_full_utf8.txt", "answer_v2_lf.txt"};
    for (const char* name : files) {
        std::string text = ReadGolden(name);
        Opened o(text, IX_SPEC_ANSWER);
        ASSERT_TRUE(o.ok) << name;
        // Every column of every line decodes and encodes back to its bytes.
        ASSERT_TRUE(o.ix.HardSeekTo(0));
        int lines = 0;
        do {
            ++lines;
            for (int phy = 0;; ++phy) {
                std::string raw = RawColumn(o.ix, phy);
                if (raw == "<none>") break;
                char out[256];
                WORD length = 0;
                ASSERT_TRUE(o.ix.IXDecode(raw.data(), (DWORD)raw.size(), FALSE, FALSE, FALSE,
                                          (BYTE*)out, sizeof(out), &length));
                EXPECT_EQ(Reencode(o.ix, std::string(out, length)), raw) << name;
            }
        } while (o.ix.HardSeekToNext());
        EXPECT_EQ(lines, name[0] == 'r' ? 3 : 4) << name;
    }
}

TEST(IXOpenGoldenTest, AnswerWithSummaryLine) {
    std::vector<char> buf;
    std::string text = ReadGolden("answer_v2.txt");
    buf.assign(text.begin(), text.end());
    buf.push_back('\0');  // a reader's length may include one NUL
    CIXCommon ix;
    ASSERT_TRUE(ix.CreateStructToNodeRead(1000, buf.data(), (DWORD)buf.size()));
    EXPECT_EQ(ix.GetLength(), text.size());
    EXPECT_EQ(ix.GetSpec(), 34u);
    EXPECT_EQ(ix.GetReturnNo(), 0);
    ASSERT_EQ(ix.GetFieldNum(), 2);
    EXPECT_EQ(ix.GetFieldKeyAt(0), nullptr);
    EXPECT_EQ(Column(ix, 0), "abc");
    EXPECT_EQ(Column(ix, 2, 0), "<none>");  // the header line has no columns
    EXPECT_EQ(Column(ix, 2, (DWORD)strlen("IX,SPEC=34,STRUCT=1000\r\n")), "1");
}

TEST(IXOpenGoldenTest, FullFieldInfosInGbkAndUtf8) {
    for (const char* name : {"answer_v2_full.txt", "answer_v2_full_utf8.txt"}) {
        Opened o(ReadGolden(name), IX_SPEC_ANSWER);
        ASSERT_TRUE(o.ok) << name;
        ASSERT_EQ(o.ix.GetFieldNum(), 2);
        struct Expected {
            WORD id;
            const char* gbkName;
            BYTE type, align;
            WORD width;
        } expected[] = {{101, "\xc3\xfb\xb3\xc6", 0, 0, 10}, {102, "\xca\xfd\xc1\xbf", 1, 2, 8}};
        for (int i = 0; i < 2; ++i) {
            const tagFIELDINFO* info = o.ix.GetFieldInfoAt(i);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ((int)info->FieldID, expected[i].id);
            EXPECT_STREQ(info->FieldName, expected[i].gbkName) << name;
            EXPECT_EQ(info->DataType, expected[i].type);
            EXPECT_EQ(info->DispFlag, expected[i].align);
            EXPECT_EQ((int)info->ExpType, expected[i].width);
            EXPECT_EQ(info->Showflag, 0);
            EXPECT_EQ(info->Cacheflag, 0);
            EXPECT_EQ((int)info->StructID, 0);
        }
        EXPECT_EQ(o.ix.GetFieldInfoAt(2), nullptr);
    }
}

TEST(IXOpenGoldenTest, LineEndsComeFromTheText) {
    // SPEC=34 has neither line-end bit, but the text only has line feeds.
    Opened lf(ReadGolden("answer_v2_lf.txt"), IX_SPEC_ANSWER);
    ASSERT_TRUE(lf.ok);
    EXPECT_EQ(lf.ix.GetSpec(), 34u | IX_SPEC_EOL_LF);
    EXPECT_EQ(Column(lf.ix, 1), "5");
    Opened cr("IX,SPEC=4130,STRUCT=1\r0||1|||\r7|\rx|\r", IX_SPEC_ANSWER);
    ASSERT_TRUE(cr.ok);
    EXPECT_EQ(cr.ix.GetSpec(), 34u | IX_SPEC_EOL_CR);  // 4130 = 34 + 0x1000, replaced
    EXPECT_EQ(Column(cr.ix, 0), "x");
}

TEST(IXOpenGoldenTest, VersionOneRequestTakesColumnsFromTheDictionary) {
    tagFIELDINFO infos[2];
    memset(infos, 0, sizeof(infos));
    infos[0].FieldID = 101;
    strcpy(infos[0].FieldName, "name");
    infos[1].FieldID = 102;
    infos[1].Cacheflag = 1;
    std::vector<BYTE> b = {2, 0};
    b.insert(b.end(), (BYTE*)infos, (BYTE*)infos + sizeof(infos));
    BYTE structs[] = {1, 0, 2, 0, 0xE8, 0x03, 101, 0, 102, 0};  // struct 1000: 101, 102
    b.insert(b.end(), structs, structs + sizeof(structs));
    CIXDict dict;
    ASSERT_TRUE(dict.ImportFromBuf(b.data(), (DWORD)b.size(), TRUE));

    Opened o(ReadGolden("request_v1.txt"), IX_SPEC_REQUEST | 1, &dict, nullptr, "1000");
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.ix.GetSpec() & IX_SPEC_VERSION, 1u);
    ASSERT_EQ(o.ix.GetFieldNum(), 2);
    EXPECT_EQ(o.ix.GetFieldIDAt(1), 102);
    ASSERT_NE(o.ix.GetFieldInfoAt(1), nullptr);
    EXPECT_EQ(o.ix.GetFieldInfoAt(1)->Cacheflag, 1);
    EXPECT_EQ(Column(o.ix, 0), "abc");

    // Without a dictionary, or with a struct it lacks, the text cannot be read.
    Opened none(ReadGolden("request_v1.txt"), IX_SPEC_REQUEST, nullptr, nullptr, "1000");
    EXPECT_FALSE(none.ok);
    Opened missing(ReadGolden("request_v1.txt"), IX_SPEC_REQUEST, &dict, nullptr, "7");
    EXPECT_FALSE(missing.ok);
}

TEST(IXOpenHeaderTest, AcceptedAndRefusedHeaders) {
    struct Case {
        std::string text;
        BOOL ok;
        const char* structName;
    } cases[] = {
        {"IX,spec=34,Struct=77,FOO=1\r\n0||1|||\r\n5|\r\n", TRUE, "77"},
        {"IX,SPEC=34,STRUCT=,\r\n0||1|||\r\n5|\r\n", TRUE, "9"},  // empty STRUCT keeps the opener's
        {"IX,SPEC=34,STRUCT=" + std::string(40, 'x') + "\r\n0||1|||\r\n5|\r\n", TRUE,
         "9"},  // token too long
        {"IX,SPEC\r\n0||1|||\r\n5|\r\n", FALSE, nullptr},
        {"IX,SPEC=34,STRUCT\r\n0||1|||\r\n5|\r\n", FALSE, nullptr},
        {"IX,SPEC=34,STRUCT=1", FALSE, nullptr},                       // no line end
        {"IX,SPEC=35,STRUCT=1\r\n0||1|||\r\n5|\r\n", FALSE, nullptr},  // version 3
        {"IX,STRUCT=1\r\n0||1|||\r\n5|\r\n", FALSE, nullptr},  // the opener's SPEC has no version
        {"IX,SPEC=34,STRUCT=1\r\n0||1|||\r\n5|\r\n\0", TRUE, "1"},
        {std::string("IX,SPEC=34,STRUCT=1\r\n0||1|||\r\n5|\r\n\0\0", 36), FALSE, nullptr},
    };
    for (const auto& c : cases) {
        Opened o(c.text, IX_SPEC_ANSWER, nullptr, nullptr, "9");
        EXPECT_EQ(o.ok, c.ok) << c.text;
        if (c.ok && o.ok) {
            EXPECT_STREQ(o.ix.GetStruct(), c.structName) << c.text;
        }
    }
}

std::string TagLine(int count) {
    std::string line;
    for (int i = 1; i <= count; ++i) line += std::to_string(i) + "|";
    return line;
}

TEST(IXOpenTagTest, FieldTagLimitsAndErrors) {
    struct Case {
        std::string tags;
        BOOL ok;
        int fields;
    } cases[] = {
        {TagLine(128), TRUE, 128},
        {TagLine(129), FALSE, 0},
        {"101|102|1\\q3|104|", TRUE, 2},                  // an undecodable tag ends the list
        {"101|0|", FALSE, 0},                             // field id 0
        {"101||", FALSE, 0},                              // empty tag
        {"101|" + std::string(40, ',') + "|", FALSE, 0},  // more than 32 parts
        {" 101 ,\tkey |", TRUE, 1},
        {"", TRUE, 0},
    };
    for (const auto& c : cases) {
        std::string text = "IX,SPEC=530,STRUCT=1\r\n" + c.tags + "\r\n1|\r\n";
        Opened o(text, IX_SPEC_REQUEST);
        EXPECT_EQ(o.ok, c.ok) << c.tags;
        if (o.ok) {
            EXPECT_EQ(o.ix.GetFieldNum(), c.fields) << c.tags;
        }
    }
    Opened trimmed("IX,SPEC=530,STRUCT=1\r\n 101 ,\tkey |\r\n1|\r\n", IX_SPEC_REQUEST);
    ASSERT_TRUE(trimmed.ok);
    EXPECT_STREQ(trimmed.ix.GetFieldKeyAt(0), "key");
    EXPECT_EQ(trimmed.ix.GetFieldIDAt(0), 101);

    // Missing parts of the full form take their defaults.
    Opened partial("IX,SPEC=1058,STRUCT=1\r\n0||1|||\r\n7,,nm|\r\nx|\r\n", IX_SPEC_ANSWER);
    ASSERT_TRUE(partial.ok);
    const tagFIELDINFO* info = partial.ix.GetFieldInfoAt(0);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->FieldName, "nm");
    EXPECT_EQ(info->DataType, 10);
    EXPECT_EQ(info->DispFlag, 2);

    // Key names share a 2048-byte pool.
    std::string keys;
    for (int i = 1; i <= 30; ++i) keys += std::to_string(i) + "," + std::string(70, 'k') + "|";
    Opened pool("IX,SPEC=530,STRUCT=1\r\n" + keys + "\r\n", IX_SPEC_REQUEST);
    EXPECT_FALSE(pool.ok);  // 30 × 71 bytes > 2048
    // No line end before the field tag line of an answer.
    Opened noTags("IX,SPEC=34,STRUCT=1\r\n0||1|||", IX_SPEC_ANSWER);
    EXPECT_FALSE(noTags.ok);
}

TEST(IXOpenContentTest, EmptyDatasetsAndRowWalking) {
    Opened emptyRequest("IX,SPEC=530,STRUCT=1\r\n1|\r\n", IX_SPEC_REQUEST);
    ASSERT_TRUE(emptyRequest.ok);
    EXPECT_TRUE(emptyRequest.ix.IsEmpty());
    Opened emptyAnswer("IX,SPEC=34,STRUCT=1\r\n0||0|||\r\n1|\r\n", IX_SPEC_ANSWER);
    ASSERT_TRUE(emptyAnswer.ok);
    EXPECT_TRUE(emptyAnswer.ix.IsEmpty());
    Opened failed("IX,SPEC=34,STRUCT=1\r\n-5|bad|0|||\r\n1|\r\n", IX_SPEC_ANSWER);
    ASSERT_TRUE(failed.ok);
    EXPECT_EQ(failed.ix.GetReturnNo(), -5);

    Opened rows("IX,SPEC=34,STRUCT=1\r\n0||3|||\r\n1|\r\na|\r\nb|\r\nc|\r\n", IX_SPEC_ANSWER);
    ASSERT_TRUE(rows.ok);
    std::string seen = Column(rows.ix, 0);
    while (rows.ix.HardSeekToNext()) seen += Column(rows.ix, 0);
    EXPECT_EQ(seen, "abc");
    ASSERT_TRUE(rows.ix.HardSeekTo(4));
    EXPECT_EQ(Column(rows.ix, 0), "b");
    EXPECT_FALSE(rows.ix.HardSeekTo(9));

    CIXCommon unopened;
    EXPECT_FALSE(unopened.HardSeekTo(0));  // no buffer at all
    EXPECT_EQ(unopened.GetFieldNum(), 0);
    char empty[1] = {0};
    CIXCommon zero;
    ASSERT_TRUE(zero.CreateStructAs("0", empty, 0, 1, IX_OPEN_NONE, IX_SPEC_REQUEST));
    EXPECT_TRUE(zero.HardSeekTo(0));
}

TEST(IXOpenContentTest, AttachmentBlockIsNotContent) {
    std::string head = "IX,SPEC=530,STRUCT=1\r\n1|\r\n";
    // The attachment holds a line end and a '|' of its own.
    std::string attach = std::string("\0x\r\n|z", 6) + std::string("\x05\0\0\0\x0c", 5);
    Opened noRows(head + attach, IX_SPEC_REQUEST);
    ASSERT_TRUE(noRows.ok);
    EXPECT_TRUE(noRows.ix.IsEmpty());
    EXPECT_EQ(IXAttachmentStart(noRows.ix.GetBuffer(), noRows.ix.GetLength()), head.size());

    Opened oneRow(head + "q|\r\n" + attach, IX_SPEC_REQUEST);
    ASSERT_TRUE(oneRow.ok);
    EXPECT_FALSE(oneRow.ix.IsEmpty());
    EXPECT_EQ(Column(oneRow.ix, 0), "q");
    EXPECT_FALSE(oneRow.ix.HardSeekToNext());  // the attachment is no row

    // A count that claims more than the text is no attachment.
    std::string bogus = "ab" + std::string("\xff\0\0\0\x0c", 5);
    EXPECT_EQ(IXAttachmentStart(bogus.data(), (DWORD)bogus.size()), bogus.size());
    std::string zeroCount = "abc" + std::string("\0\0\0\0\x0c", 5);
    EXPECT_EQ(IXAttachmentStart(zeroCount.data(), (DWORD)zeroCount.size()), zeroCount.size());
}

TEST(IXOpenCookieTest, CookiesGoToTheStoreAndTheCookieBuffer) {
    CWtCache cache;
    std::string text = "IX,SPEC=34,STRUCT=1\r\n0||1|7=ab&x&9=c=d||\r\n1|\r\nv|\r\n";
    BYTE cookies[64];
    std::vector<char> buf(text.begin(), text.end());
    CIXCommon ix(nullptr, &cache);
    ix.SetCookieBuffer(cookies, sizeof(cookies), 0);
    ASSERT_TRUE(ix.CreateStructAs("0", buf.data(), (DWORD)buf.size(), (DWORD)buf.size(),
                                  IX_OPEN_READ, IX_SPEC_ANSWER));
    char out[16];
    WORD length = 0;
    ASSERT_TRUE(cache.GetItem(7, sizeof(out), out, &length));
    EXPECT_EQ(std::string(out, length), "ab");
    ASSERT_TRUE(cache.GetItem(9, sizeof(out), out, &length));
    EXPECT_EQ(std::string(out, length), "c=d");
    EXPECT_EQ(cache.GetCount(), 2);
    ASSERT_EQ(ix.GetCookieUsed(), 4u + 2 + 4 + 3);
    const BYTE expected[] = {7, 0, 2, 0, 'a', 'b', 9, 0, 3, 0, 'c', '=', 'd'};
    EXPECT_EQ(memcmp(cookies, expected, sizeof(expected)), 0);

    // A repeated id or a damaged buffer is refused; the open still succeeds.
    EXPECT_FALSE(ix.SaveCookiesFields());
    ix.SetCookieBuffer(cookies, sizeof(cookies), 5);  // records do not end at 5
    EXPECT_FALSE(ix.SaveCookiesFields());
    ix.SetCookieBuffer(cookies, 8, 0);  // no room for both
    EXPECT_FALSE(ix.SaveCookiesFields());
    EXPECT_TRUE(ix.IsOpened());
}

TEST(IXOpenWriteTest, WriteOpensAndOpenerWords) {
    char buf[256];
    CIXCommon v1;
    EXPECT_FALSE(v1.CreateStructAs("1", buf, 0, sizeof(buf), IX_OPEN_WRITE, 0x11));
    EXPECT_TRUE(v1.CreateStructAs("1", buf, 0, sizeof(buf), IX_OPEN_WRITE, 0x812));
    EXPECT_FALSE(v1.CreateStructAs("1", nullptr, 0, 0, IX_OPEN_WRITE, 0x812));
    EXPECT_TRUE(v1.CreateStructAs("1", nullptr, 0, 0, IX_OPEN_WRITE | IX_OPEN_GROWABLE, 0x812));
    EXPECT_FALSE(v1.CreateStructAs("1", buf, 0, sizeof(buf), 3, 0x812));  // no such mode

    CIXCommon node;
    ASSERT_TRUE(node.CreateStructToNodeWrite(1000, buf, sizeof(buf)));
    EXPECT_EQ(node.GetSpec(), 2322u);
    EXPECT_STREQ(node.GetStruct(), "1000");
    node.ModifyPkgOpt(0x900, 0);
    node.ModifyPkgOpt(0x200, 0x0F);  // only bits 8-15 change
    EXPECT_EQ(node.GetSpec(), 2322u | 0x200);

    CIXCommon host;
    ASSERT_TRUE(host.CreateStructToHostWrite("x", buf, sizeof(buf), 0x812, FALSE));
    EXPECT_EQ(host.GetSpec(), 0x520u | 0x802);
    EXPECT_FALSE(
        host.CreateStructToHostWrite("x", buf, sizeof(buf), 0x812, TRUE));  // no dictionary
    EXPECT_EQ(host.GetSpec(), 0x522u);

    CIXCommon rs;
    EXPECT_FALSE(rs.CreateStructToRSRead(5, buf, 1, TRUE, nullptr));
    std::string nested = "0||1|||\r\n";
    std::vector<char> nb(nested.begin(), nested.end());
    CWtCache cache;
    CIXCommon parent(nullptr, &cache);
    ASSERT_TRUE(parent.CreateStructAs("1", buf, 0, sizeof(buf), IX_OPEN_WRITE, 0x822));
    // A version-1 result set needs the parent's dictionary, which is absent.
    EXPECT_FALSE(rs.CreateStructToRSRead(5, nb.data(), (DWORD)nb.size(), TRUE, &parent));
    std::string nested2 = "IX,SPEC=34,STRUCT=5\r\n0||1|||\r\n8|\r\ny|\r\n";
    std::vector<char> nb2(nested2.begin(), nested2.end());
    ASSERT_TRUE(rs.CreateStructToRSRead(5, nb2.data(), (DWORD)nb2.size(), TRUE, &parent));
    EXPECT_EQ(Column(rs, 0), "y");
}

TEST(IXOpenRemapTest, ReadColumnsFollowTheDictionarysRemap) {
    // A dictionary whose remap puts field 103 first for struct 1000.
    std::vector<BYTE> b = {4, 0, 0, 0, 0, 0, 0,
                           0, 0, 0, 0, 0, 0, 0};  // v4, no fields, no structs, header
    BYTE mapper[] = {0, 0, 0, 0,                  // no mapped infos or structs
                     1, 0, 0, 0, 0xE8, 0x03, 0, 0, 0, 0, 1, 0, 0,   0, 0,
                     0, 0, 0, 0, 0,    0,    0, 0, 1, 0, 0, 0, 103, 0,  // order list: 103
                     0, 0, 0, 0};                                       // no remap infos
    b.insert(b.end(), mapper, mapper + sizeof(mapper));
    CIXDict dict;
    ASSERT_TRUE(dict.ImportFromBuf(b.data(), (DWORD)b.size(), FALSE));
    ASSERT_TRUE(dict.IsMapping());
    Opened o(
        "IX,SPEC=1570,STRUCT=1000\r\n0||1|||\r\n101,a,,0,0,0,0,0|103,c,,0,0,0,0,0|\r\nx|z|\r\n",
        IX_SPEC_ANSWER, &dict);
    ASSERT_TRUE(o.ok);
    ASSERT_EQ(o.ix.GetFieldNum(), 2);
    EXPECT_EQ(o.ix.GetFieldIDAt(0), 103);
    EXPECT_STREQ(o.ix.GetFieldKeyAt(0), "c");
    EXPECT_EQ((int)o.ix.GetFieldInfoAt(0)->FieldID, 103);
    EXPECT_EQ(o.ix.GetFieldIDAt(1), 101);
    EXPECT_STREQ(o.ix.GetFieldKeyAt(1), "a");
}

}  // namespace

namespace {

TEST(IXOpenWriteTest, DictionaryColumnsPreferTheStructsOwnFieldInfo) {
    tagFIELDINFO infos[3];
    memset(infos, 0, sizeof(infos));
    infos[0].FieldID = 101;
    strcpy(infos[0].FieldName, "common");
    infos[1].FieldID = 101;
    infos[1].StructID = 1000;
    strcpy(infos[1].FieldName, "own");
    infos[2].FieldID = 102;
    strcpy(infos[2].FieldName, "qty");
    std::vector<BYTE> b = {4, 0, 3, 0};
    b.insert(b.end(), (BYTE*)infos, (BYTE*)infos + sizeof(infos));
    const BYTE structs[] = {1, 0, 2, 0, 0xE8, 0x03, 0xE8, 0x03, 101, 0, 0, 0, 0, 0, 102, 0, 0, 0};
    b.insert(b.end(), structs, structs + sizeof(structs));
    CIXDict dict;
    ASSERT_TRUE(dict.ImportFromBuf(b.data(), (DWORD)b.size(), FALSE));

    char buf[256];
    CIXCommon ix(&dict);
    ASSERT_TRUE(ix.CreateStructToHostWrite("1000", buf, sizeof(buf), 0x2, FALSE));
    EXPECT_EQ(ix.GetSpec(), 0x522u);
    ASSERT_EQ(ix.GetFieldNum(), 2);
    EXPECT_STREQ(ix.GetFieldInfoAt(0)->FieldName, "own");                          // (1000, 101)
    EXPECT_STREQ(ix.GetFieldInfoAt(1)->FieldName, "qty");                          // (0, 102)
    EXPECT_FALSE(ix.CreateStructToHostWrite("77", buf, sizeof(buf), 0x2, FALSE));  // no struct 77

    CIXCommon node(&dict);
    ASSERT_TRUE(node.CreateStructToNodeWrite(1000, buf, sizeof(buf)));
    EXPECT_EQ(node.GetSpec(), 17u);  // a dictionary with structs: version 1
    EXPECT_EQ(node.GetFieldIDAt(1), 102);
}

}  // namespace
