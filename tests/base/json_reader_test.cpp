// The JSON reader and documents: the lenient grammar, failures, code pages
// and byte-order marks, the nesting limit, files, and saving into buffers in
// a file code page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "debug_capture.h"
#include "json_test_tree.h"

namespace {

class JsonReader : public JsonPoolCheck {};

// The tree of a text in the internal code page, or "FAIL".
std::string ParseDump(const std::string& text, UINT nTextCodePage = 936) {
    CJson doc;
    BOOL bOk = doc.Parse(text.data(), static_cast<int>(text.size()), nTextCodePage, 936);
    if (!bOk) {
        EXPECT_EQ(doc.GetRoot(), nullptr) << "a failed parse leaves the document empty";
        return "FAIL";
    }
    return JsonDump(doc.GetRoot());
}

TEST_F(JsonReader, StandardDocuments) {
    struct Case {
        const char* lpszText;
        const char* lpszTree;
    } cases[] = {
        {"{\"a\": 1, \"b\": [true, false, null], \"c\": {\"d\": \"e\"}}",
         "{a:d1,b:[btrue,bfalse,n],c:{d:se}}"},
        {" [ ] ", "[]"},
        {"{}", "{}"},
        {"\t\r\n{ \"x\" : -1.5e-3 }\r\n", "{x:d-1.5e-3}"},
        {"[[[]], {}]", "[[[]],{}]"},
        {"{\"s\": \"a\\\"b\\\\c\\/d\\n\\t\"}", "{s:sa\"b\\c/d\n\t}"},
        {"[\"\\u0041\\u4e2d\"]", "[sA\xD6\xD0]"},
        {"{\"a\\\"b\": 1}", "{a\"b:d1}"},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDump(c.lpszText), c.lpszTree) << c.lpszText;
}

TEST_F(JsonReader, LenientGrammar) {
    struct Case {
        const char* lpszText;
        const char* lpszTree;
    } cases[] = {
        // Apostrophes and bare words as names and values.
        {"{'a':'b'}", "{a:sb}"},
        {"{a:1}", "{a:d1}"},
        {"{\"v\": abc}", "{v:dabc}"},
        {"[abc, -x.y]", "[dabc,d-x.y]"},
        // Members without a value, elements left out, missing commas.
        {"{\"a\"}", "{a:n}"},
        {"{\"a\":}", "{a:n}"},
        {"[1,,2]", "[d1,n,d2]"},
        {"{\"a\":1 \"b\":2}", "{a:d1,b:d2}"},
        {"{\"a\" \"b\"}", "{a:sb}"},
        {"[[1] {} [2]]", "[[d1],{},[d2]]"},
        // Without a comma a first bare word is read as the name of the next.
        {"[1 2]", "[1:d2]"},
        // A later member of the same name replaces the earlier in its place.
        {"{\"a\":1,\"b\":0,\"a\":2}", "{a:d2,b:d0}"},
        {"{\"a\":{\"x\":1},\"a\":[2]}", "{a:[d2]}"},
        // Booleans and null in any case keep the word as written.
        {"[TRUE, False, NULL, nUlL]", "[bTRUE,bFalse,n,n]"},
        // Exponents: '+' ends a bare word and cannot start an item.
        {"[1e5, 2E-3]", "[d1e5,d2E-3]"},
        {"[1e+5]", "FAIL"},
        {"{\"n\": 1e+5}", "FAIL"},
        // Names before values inside arrays name the element.
        {"[\"k\": 1, 2]", "[k:d1,d2]"},
        // Containers without a name, members without a name.
        {"{:1}", "{:d1}"},
        {"{[1]}", "{:[d1]}"},
        // Names are trimmed of spaces; values keep theirs.
        {"{\" a \": \" b \"}", "{a:s b }"},
        {"{\"\t\n a\": 1}", "{a:d1}"},
        {"[\" a \", ' b ']", "[s a ,s b ]"},
        // A backslash keeps the next character in the token; \' is no JSON
        // escape and unescapes as an unknown one.
        {"['a\\'b', 'c\\\"d']", "[sa?b,sc\"d]"},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDump(c.lpszText), c.lpszTree) << c.lpszText;
}

TEST_F(JsonReader, SingleValues) {
    struct Case {
        const char* lpszText;
        const char* lpszTree;
    } cases[] = {
        {"42", "d42"},   {" \"x\" ", "sx"}, {"'y'", "sy"},     {"true", "btrue"},    {"null", "n"},
        {"abc", "dabc"}, {"42,", "FAIL"},   {"42 43", "FAIL"}, {",", "FAIL"},        {"}", "FAIL"},
        {":1", "FAIL"},  {"\"x", "FAIL"},   {"+1", "FAIL"},    {"\xD6\xD0", "FAIL"},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDump(c.lpszText), c.lpszTree) << c.lpszText;
}

TEST_F(JsonReader, SyntaxErrorsFail) {
    const char* texts[] = {
        "",           "   ",        "{",          "[",           "{} x",      "[] []",
        "{]",         "[}",         "[1,]",       "{\"a\":1,}",  "[1, ]",     "{\"a\":[1}",
        "{\"a\":\"b", "{\"a\\\"}",  "['x\\",      "[1,\n]",      "{\"a\":{}", "[+]",
        "[1]]",       "{\"a\"::1}", "[\xB0\xA1]", "{\"a\" 1 }x",
    };
    for (const char* lpszText : texts) EXPECT_EQ(ParseDump(lpszText), "FAIL") << lpszText;

    CJson doc(JT_OBJECT);
    EXPECT_FALSE(doc.Parse(nullptr, 5, 936, 936));
    EXPECT_EQ(doc.GetRoot(), nullptr);
    EXPECT_FALSE(doc.Parse("{}", 0, 936, 936));
    EXPECT_TRUE(doc.Parse("{}x", 2, 936, 936));  // only the given length counts
    // The text ends at its first zero byte.
    std::string withZero("[1]\0garbage", 11);
    EXPECT_EQ(ParseDump(withZero), "[d1]");
    std::string zeroInside("[1\0]", 4);
    EXPECT_EQ(ParseDump(zeroInside), "FAIL");
}

TEST_F(JsonReader, NestingIsLimited) {
    auto nested = [](int nDepth, char chOpen, char chClose) {
        return std::string(static_cast<size_t>(nDepth), chOpen) +
               std::string(static_cast<size_t>(nDepth), chClose);
    };
    EXPECT_NE(ParseDump(nested(JSON_MAX_DEPTH, '[', ']')), "FAIL");
    EXPECT_EQ(ParseDump(nested(JSON_MAX_DEPTH + 1, '[', ']')), "FAIL");
    std::string objects;
    for (int i = 0; i < JSON_MAX_DEPTH; ++i) objects += "{\"k\":";
    objects += "1" + std::string(JSON_MAX_DEPTH, '}');
    EXPECT_NE(ParseDump(objects), "FAIL");
    EXPECT_EQ(ParseDump("[" + objects + "]"), "FAIL");
    // Far deeper input fails cleanly instead of exhausting the stack.
    EXPECT_EQ(ParseDump(std::string(1000000, '[')), "FAIL");
    EXPECT_EQ(ParseDump(nested(200000, '[', ']')), "FAIL");
}

TEST_F(JsonReader, CodePagesAndByteOrderMarks) {
    // "中" is E4 B8 AD in UTF-8, 4E2D in UTF-16 and D6 D0 in GBK.
    EXPECT_EQ(ParseDump("[\"\xE4\xB8\xAD\"]", 65001), "[s\xD6\xD0]");
    EXPECT_EQ(ParseDump("\xEF\xBB\xBF[\"\xE4\xB8\xAD\"]", 936), "[s\xD6\xD0]");
    EXPECT_EQ(ParseDump("\xEF\xBB\xBF{\"a\": 1}", 1200), "{a:d1}");
    // Without a mark and a code page the bytes are taken as they are.
    EXPECT_EQ(ParseDump("[\"\xD6\xD0\"]", 936), "[s\xD6\xD0]");

    auto utf16 = [](const std::u16string& units, bool bBigEndian, bool bMark) {
        std::string bytes;
        if (bMark) bytes = bBigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t u : units) {
            char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
            bytes += bBigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        return bytes;
    };
    std::u16string units = u"{\"\u4E2D\": [1, \"x\"]}";
    const char* lpszTree = "{\xD6\xD0:[d1,sx]}";
    EXPECT_EQ(ParseDump(utf16(units, false, true), 936), lpszTree);
    EXPECT_EQ(ParseDump(utf16(units, true, true), 936), lpszTree);
    EXPECT_EQ(ParseDump(utf16(units, true, true), 1200), lpszTree);  // the mark wins
    EXPECT_EQ(ParseDump(utf16(units, false, false), 1200), lpszTree);
    EXPECT_EQ(ParseDump(utf16(units, true, false), 1201), lpszTree);
    // Fewer than one unit after the mark, or a zero unit first, fail.
    EXPECT_EQ(ParseDump("\xFF\xFE\x7B", 936), "FAIL");
    EXPECT_EQ(ParseDump(std::string("\x00\x00[]", 4), 1200), "FAIL");

    // Into UTF-8 as the internal code page.
    CJson doc;
    std::string text = "[\"\xE4\xB8\xAD\"]";
    ASSERT_TRUE(doc.Parse(text.data(), static_cast<int>(text.size()), 65001, 65001));
    EXPECT_EQ(JsonDump(doc.GetRoot()), "[s\xE4\xB8\xAD]");
}

TEST_F(JsonReader, DocumentRoots) {
    CJson empty;
    EXPECT_EQ(empty.GetRoot(), nullptr);
    empty.EnsureObjectRoot();
    HJSONVARIANT hRoot = empty.GetRoot();
    EXPECT_EQ(JsonVariantGetType(hRoot), JT_OBJECT);
    empty.EnsureObjectRoot();
    EXPECT_EQ(empty.GetRoot(), hRoot);

    CJson array(JT_ARRAY);
    EXPECT_EQ(JsonVariantGetType(array.GetRoot()), JT_ARRAY);
    {
        DebugCapture capture;
        CJson odd(JT_STRING);
        EXPECT_EQ(JsonVariantGetType(odd.GetRoot()), JT_STRING);
        ASSERT_EQ(capture.Texts().size(), 1u);
        EXPECT_NE(capture.Texts()[0].find("eType==JT_OBJECT||eType==JT_ARRAY"), std::string::npos);
    }

    // Handles taken from a document outlive it while their references last.
    HJSONVARIANT hKept = nullptr;
    {
        CJson doc;
        ASSERT_TRUE(doc.Parse("{\"a\": [1]}", 10, 936, 936));
        hKept = JsonVariantGetMember(doc.GetRoot(), "a", FALSE);
        // A second parse replaces the tree.
        ASSERT_TRUE(doc.Parse("[2]", 3, 936, 936));
        EXPECT_EQ(JsonDump(doc.GetRoot()), "[d2]");
    }
    EXPECT_EQ(JsonDump(hKept), "[d1]");
    JsonVariantRelease(hKept);

    HJSONVARIANT hParsed = JsonVariantParse("{\"x\": 'y'}", 936, 936);
    EXPECT_EQ(JsonDump(hParsed), "{x:sy}");
    EXPECT_EQ(hParsed->nRefs, 1);
    JsonVariantRelease(hParsed);
    EXPECT_EQ(JsonVariantParse("{", 936, 936), nullptr);
    EXPECT_EQ(JsonVariantParse(nullptr, 936, 936), nullptr);
}

TEST_F(JsonReader, LoadFromFile) {
    CJson doc;
    ASSERT_TRUE(doc.LoadFromFile(CLIENT_TEST_DATA "/json/syscfg.json", 65001, 936));
    HJSONVARIANT hServers = JsonVariantGetMember(doc.GetRoot(), "servers", FALSE);
    EXPECT_EQ(JsonVariantGetCount(hServers), 2);
    HJSONVARIANT hFirst = JsonVariantGetItem(hServers, 0, FALSE);
    HJSONVARIANT hName = JsonVariantGetMember(hFirst, "name", FALSE);
    EXPECT_STREQ(JsonVariantGetString(hName, FALSE), "\xD6\xF7\xD5\xBE");  // 主站 in GBK
    HJSONVARIANT hPort = JsonVariantGetMember(hFirst, "port", FALSE);
    EXPECT_EQ(JsonVariantGetInt(hPort), 7708);
    for (HJSONVARIANT h : {hServers, hFirst, hName, hPort}) JsonVariantRelease(h);

    // A UTF-16 file with its mark reads the same whatever code page is named.
    CJson wide;
    ASSERT_TRUE(wide.LoadFromFile(CLIENT_TEST_DATA "/json/utf16be.json", 936, 936));
    EXPECT_EQ(JsonDump(wide.GetRoot()), "{\xD6\xD0:[d1,sx]}");

    // A file that cannot be opened leaves the document as it was.
    EXPECT_FALSE(doc.LoadFromFile(CLIENT_TEST_DATA "/json/missing.json", 65001, 936));
    EXPECT_NE(doc.GetRoot(), nullptr);
    EXPECT_FALSE(doc.LoadFromFile(CLIENT_TEST_DATA "/json", 65001, 936));  // a folder
    EXPECT_FALSE(doc.LoadFromFile(nullptr, 65001, 936));
}

TEST_F(JsonReader, SaveToBufferMeasuresThenWrites) {
    CJson doc;
    std::string text = "{\"name\": \"\xD6\xD0\", \"list\": [1, true, null]}";
    ASSERT_TRUE(doc.Parse(text.data(), static_cast<int>(text.size()), 936, 936));

    int nMeasure = 0;
    ASSERT_TRUE(doc.SaveToBuffer(1, nullptr, 0, &nMeasure, 936, 936));
    int nWide = 0, nUtf8 = 0;
    ASSERT_TRUE(doc.SaveToBuffer(1, nullptr, 0, &nWide, 1200, 936));
    ASSERT_TRUE(doc.SaveToBuffer(1, nullptr, 0, &nUtf8, 65001, 936));
    EXPECT_EQ(nWide, 2 * nMeasure + 2);
    EXPECT_EQ(nUtf8, 3 * nMeasure + 1);

    std::string buffer(static_cast<size_t>(nUtf8), '#');
    int nLength = 0;
    ASSERT_TRUE(doc.SaveToBuffer(1, buffer.data(), nMeasure, &nLength, 936, 936));
    std::string compact = "{\"name\": \"\xD6\xD0\",\"list\": [1,true,null]}";
    EXPECT_EQ(buffer.substr(0, static_cast<size_t>(nLength)), compact);
    EXPECT_EQ(buffer[static_cast<size_t>(nLength)], '#');  // no zero added

    // Converted into UTF-8 and UTF-16LE.
    ASSERT_TRUE(doc.SaveToBuffer(1, buffer.data(), nUtf8, &nLength, 65001, 936));
    EXPECT_EQ(buffer.substr(0, static_cast<size_t>(nLength)),
              "{\"name\": \"\xE4\xB8\xAD\",\"list\": [1,true,null]}");
    ASSERT_TRUE(doc.SaveToBuffer(0, buffer.data(), nUtf8, &nLength, 1200, 936));
    CJson back;
    ASSERT_TRUE(back.Parse(buffer.data(), nLength, 1200, 936));
    EXPECT_EQ(JsonDump(back.GetRoot()), JsonDump(doc.GetRoot()));

    // Too small a buffer, for the text or for its converted form, fails.
    EXPECT_FALSE(doc.SaveToBuffer(1, buffer.data(), static_cast<int>(compact.size()) - 1, &nLength,
                                  936, 936));
    EXPECT_FALSE(
        doc.SaveToBuffer(1, buffer.data(), static_cast<int>(compact.size()), &nLength, 65001, 936));

    EXPECT_FALSE(doc.SaveToBuffer(1, buffer.data(), -1, &nLength, 936, 936));

    // An empty document is written as null.
    CJson none;
    ASSERT_TRUE(none.SaveToBuffer(1, buffer.data(), 16, &nLength, 936, 936));
    EXPECT_EQ(buffer.substr(0, static_cast<size_t>(nLength)), "null");
}

TEST_F(JsonReader, IndentedSaveReadsBack) {
    CJson doc;
    ASSERT_TRUE(doc.LoadFromFile(CLIENT_TEST_DATA "/json/syscfg.json", 65001, 936));
    for (int nFlags : {0, 1, 2}) {
        int nSize = 0;
        ASSERT_TRUE(doc.SaveToBuffer(nFlags, nullptr, 0, &nSize, 65001, 936));
        std::string buffer(static_cast<size_t>(nSize), '\0');
        int nLength = 0;
        ASSERT_TRUE(doc.SaveToBuffer(nFlags, buffer.data(), nSize, &nLength, 65001, 936));
        CJson back;
        ASSERT_TRUE(back.Parse(buffer.data(), nLength, 65001, 936)) << nFlags;
        EXPECT_EQ(JsonDump(back.GetRoot()), JsonDump(doc.GetRoot())) << nFlags;
    }
}

}  // namespace
