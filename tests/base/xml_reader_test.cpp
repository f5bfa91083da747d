// The XML reader: trees compared with libxml2's over the fixtures of
// tests/data/xml, code pages and byte-order marks, and the reader's own
// rules where it differs from XML 1.0.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fstream>
#include <sstream>
#include <string>

#include "fixture.h"
#include "iconv_text.h"
#include "codepage.h"
#include "litexml/xml.h"
#include "xml_test_tree.h"

namespace {

std::string ReadFixture(const std::string& name) { return testsupport::ReadFixture("xml/" + name); }

std::string GbkToUtf8(const std::string& text) {
    return testsupport::Converted("UTF-8", "GB18030", text);
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// A neutral form of both trees: elements with their attributes, trimmed
// texts, comments and CDATA sections, one per line.
void DumpLibxml(xmlNode* pNode, int nDepth, std::string& out) {
    for (; pNode != nullptr; pNode = pNode->next) {
        std::string line;
        switch (pNode->type) {
            case XML_ELEMENT_NODE:
                line = "E " + std::string(reinterpret_cast<const char*>(pNode->name));
                for (xmlAttr* a = pNode->properties; a != nullptr; a = a->next) {
                    xmlChar* v = xmlNodeListGetString(pNode->doc, a->children, 1);
                    line += " @" + std::string(reinterpret_cast<const char*>(a->name)) + "=[" +
                            (v != nullptr ? reinterpret_cast<const char*>(v) : "") + "]";
                    xmlFree(v);
                }
                break;
            case XML_TEXT_NODE:
                line = Trim(reinterpret_cast<const char*>(pNode->content));
                if (line.empty()) continue;
                line = "T " + line;
                break;
            case XML_COMMENT_NODE:
                line = "C " + std::string(reinterpret_cast<const char*>(pNode->content));
                break;
            case XML_CDATA_SECTION_NODE:
                line = "D " + std::string(reinterpret_cast<const char*>(pNode->content));
                break;
            default:
                continue;
        }
        out += std::string(static_cast<size_t>(nDepth) * 2, ' ') + line + "\n";
        if (pNode->type == XML_ELEMENT_NODE) DumpLibxml(pNode->children, nDepth + 1, out);
    }
}

void DumpCxml(CXML& doc, HXMLNODE hFirst, int nDepth, bool bGbk, std::string& out) {
    auto text = [bGbk](const char* p) { return bGbk ? GbkToUtf8(p) : std::string(p); };
    for (HXMLNODE h = hFirst; h != nullptr; h = doc.GetNextSibling(h)) {
        std::string line;
        switch (doc.GetNodeType(h)) {
            case XMLNODE_EMPTY:
            case XMLNODE_ELEMENT:
                line = "E " + text(doc.GetNodeName(h));
                for (HXMLATTRIB a = doc.GetFirstAttribute(h); a != nullptr;
                     a = doc.GetNextAttribute(a)) {
                    line +=
                        " @" + text(doc.GetAttrName(a)) + "=[" + text(doc.GetAttrValue(a)) + "]";
                }
                break;
            case XMLNODE_TEXT:
                line = "T " + text(doc.GetNodeName(h));
                break;
            case XMLNODE_COMMENT:
                line = "C " + text(doc.GetNodeName(h));
                break;
            case XMLNODE_CDATA:
                line = "D " + text(doc.GetNodeName(h));
                break;
            default:
                continue;
        }
        out += std::string(static_cast<size_t>(nDepth) * 2, ' ') + line + "\n";
        DumpCxml(doc, doc.GetFirstChild(h), nDepth + 1, bGbk, out);
    }
}

struct ReaderFixture {
    const char* pszFile;
    UINT nCodePage;      // the code page the reader converts Unicode input into
    bool bGbkTexts;      // the tree holds GBK texts
    UINT nTextCodePage;  // expected after the load
};

const ReaderFixture kFixtures[] = {
    {"config.xml", 65001, false, 65001}, {"entities.xml", 65001, false, 65001},
    {"mixed.xml", 65001, false, 65001},  {"nodecl.xml", 936, false, 0},
    {"gbk.xml", 65001, true, 936},       {"utf16le.xml", 65001, false, 65001},
    {"utf16be.xml", 936, true, 936},     {"utf8bom.xml", 936, true, 936},
};

TEST(XmlReader, TreesAgreeWithLibxml2) {
    for (const ReaderFixture& f : kFixtures) {
        SCOPED_TRACE(f.pszFile);
        std::string data = ReadFixture(f.pszFile);
        ASSERT_FALSE(data.empty());
        xmlDoc* pRef = xmlReadMemory(data.data(), static_cast<int>(data.size()), f.pszFile, nullptr,
                                     XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOERROR);
        ASSERT_NE(pRef, nullptr);
        std::string expected;
        DumpLibxml(pRef->children, 0, expected);
        xmlFreeDoc(pRef);

        CXML doc(nullptr, 936);
        ASSERT_EQ(doc.LoadFromBuffer(data.data(), static_cast<int>(data.size()), f.nCodePage), 1);
        EXPECT_EQ(doc.GetTextCodePage(), f.nTextCodePage);
        std::string actual;
        DumpCxml(doc, doc.GetFirstChild(nullptr), 0, f.bGbkTexts, actual);
        EXPECT_EQ(actual, expected);
    }
}

TEST(XmlReader, LoadFromFileReadsPlainFiles) {
    CXML doc(nullptr, 936);
    std::string path = std::string(CLIENT_TEST_DATA) + "/xml/config.xml";
    ASSERT_EQ(doc.LoadFromFile(path.c_str(), nullptr, 936), 1);
    EXPECT_STREQ(doc.GetNodeName(doc.GetRootElement()), "Config");
    EXPECT_STREQ(doc.GetRootName(), "Config");
    EXPECT_EQ(doc.GetDeclaredEncoding(), 65001u);
    HXMLNODE hProxy = doc.FindItemByPath("//TAEngine/Proxy");
    ASSERT_NE(hProxy, nullptr);
    EXPECT_STREQ(doc.GetAttributeValue(hProxy, "port"), "8080");
    // The UTF-8 text now is GBK.
    HXMLNODE hBroker = doc.FindItemByPath("//Broker");
    EXPECT_EQ(GbkToUtf8(doc.GetAttributeValue(hBroker, "Name")), "明湖证券");

    // A file that cannot be read leaves the document as it was.
    EXPECT_EQ(doc.LoadFromFile("/nonexistent/x.xml", nullptr, 936), 0);
    EXPECT_EQ(doc.FindItemByPath("//TAEngine/Proxy"), hProxy);
}

TEST(XmlReader, ByteOrderMarksAndDeclarations) {
    struct Case {
        std::string text;
        UINT nCodePage;
        int nResult;
        UINT nTextCodePage;
    } cases[] = {
        // A UTF-8 mark needs a declaration naming UTF-8.
        {"\xEF\xBB\xBF<a/>", 936, 0, 0},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"GBK\"?><a/>", 936, 0, 0},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", 936, 1, 936},
        // A GBK declaration keeps the text as it is, whatever the caller asks.
        {"<?xml version=\"1.0\" encoding=\"GB2312\"?><a/>", 65001, 1, 936},
        {"<?xml version=\"1.0\" encoding=\"gb18030\"?><a/>", 65001, 1, 936},
        {"<?xml version=\"1.0\" encoding=\"BIG5\"?><a/>", 936, 1, 950},
        {"<a/>", 65001, 1, 0},
        // UTF-16 only with its mark.
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", 936, 0, 0},
        {"<?xml version=\"1.0\" encoding=\"unicode\"?><a/>", 936, 0, 0},
        // UTF-7 cannot be converted here.
        {"<?xml version=\"1.0\" encoding=\"UTF-7\"?><a/>", 936, 0, 0},
        // An unknown encoding is no encoding.
        {"<?xml version=\"1.0\" encoding=\"latin1\"?><a/>", 936, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CXML doc("R", 936);
        EXPECT_EQ(doc.LoadFromBuffer(c.text.data(), static_cast<int>(c.text.size()), c.nCodePage),
                  c.nResult);
        if (c.nResult) {
            EXPECT_EQ(doc.GetTextCodePage(), c.nTextCodePage);
            EXPECT_STREQ(doc.GetNodeName(doc.GetRootElement()), "a");
        } else {
            EXPECT_EQ(XmlDump(doc), "2 R\n");
        }
    }
}

TEST(XmlReader, Utf16BigEndianMayBeDeclaredUnicode) {
    std::u16string text = u"<?xml version=\"1.0\" encoding=\"unicode\"?><a k=\"\u4E2D\"/>";
    std::string bytes = "\xFE\xFF";
    for (char16_t u : text) {
        bytes += static_cast<char>(u >> 8);
        bytes += static_cast<char>(u & 0xFF);
    }
    CXML doc(nullptr, 936);
    ASSERT_EQ(doc.LoadFromBuffer(bytes.data(), static_cast<int>(bytes.size()), 65001), 1);
    EXPECT_EQ(doc.GetDeclaredEncoding(), static_cast<UINT>(CP_UTF16BE));
    EXPECT_STREQ(doc.GetAttributeValue(doc.GetRootElement(), "k"), "\xE4\xB8\xAD");
}

TEST(XmlReader, Utf16MarkNeedsAUtf16Declaration) {
    std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>";
    std::string bytes = "\xFF\xFE";
    for (char16_t u : text) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    CXML doc(nullptr, 936);
    EXPECT_EQ(doc.LoadFromBuffer(bytes.data(), static_cast<int>(bytes.size()), 936), 0);
    EXPECT_EQ(doc.LoadFromBuffer("\xFF\xFE", 2, 936), 0);
    EXPECT_EQ(doc.LoadFromBuffer(nullptr, 0, 936), 0);
}

TEST(XmlReader, DetectDeclaration) {
    struct Case {
        const char* pszText;
        UINT nCodePage;
        float fVersion;
    } cases[] = {
        {"<?xml version=\"1.1\" encoding=\"UTF-8\"?>", 65001, 1.1f},
        {" \r\n\t<?XML encoding = \"utf-16\" ?>", 1200, 1.0f},
        {"<?xml version='2.0' encoding='UTF-8'?>", 0, 1.0f},  // single quotes are not read
        {"<?xml encoding=\"Big5\" encoding=\"nonsense\"?>", 950, 1.0f},
        {"<?xmlversion=\"1.0\"?>", 0, 1.0f},
        {"<root/>", 0, 1.0f},
        {"<?xml version=\"1.5\" encoding=\"GBK", 936, 1.5f},
    };
    CXML doc(nullptr, 936);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        float fVersion = 0;
        EXPECT_EQ(doc.DetectDeclaration(c.pszText, &fVersion), c.nCodePage);
        EXPECT_FLOAT_EQ(fVersion, c.fVersion);
    }
}

TEST(XmlReader, OwnRulesBesideXml10) {
    struct Case {
        const char* pszText;
        const char* pszTree;  // null: the load fails
    } cases[] = {
        // End tags match without regard to case; single-quoted values are read.
        {"<a x='1'><B>t</b></A>", "2 a @x=[1]\n  2 B\n    3 t\n"},
        // Texts are cut of blanks at both ends; CR and LF count as blanks.
        {"<a>\r\n  two words \t\r\n</a>", "2 a\n  3 two words\n"},
        // Comments, CDATA and processing instructions may stand at the document level.
        {"<!--c--><?pi k=\"v\"?><a/><![CDATA[x]]>", "5 c\n0 pi @k=[v]\n1 a\n6 x\n"},
        {"<a><![cdata[<raw>]]></a>", "2 a\n  6 <raw>\n"},
        {"<!x/>", "1 !x\n"},
        // Duplicate attribute names are kept.
        {"<a k=\"1\" k=\"2\"/>", "1 a @k=[1] @k=[2]\n"},
        // An empty text succeeds without any node.
        {"", ""},
        {" \r\n ", ""},
        // Failures.
        {"text<a/>", nullptr},
        {"<a>", nullptr},
        {"<a><b></a>", nullptr},
        {"<!DOCTYPE a><a/>", nullptr},
        {"<!-- open <a/>", nullptr},
        {"<![CDATA[ open", nullptr},
        {"<a/></a>", nullptr},
        {"</>", nullptr},
        {"<a x=1/>", nullptr},
        {"<a x/>", nullptr},
        {"<a x=\"1/>", nullptr},
        {"<?pi/>", nullptr},
        {"<a?>", nullptr},
        {"<?pi>", nullptr},
        {"< >", nullptr},
        {"<a", nullptr},
        {"<a>text", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        CXML doc("R", 936);
        int nResult = doc.LoadFromBuffer(c.pszText, static_cast<int>(strlen(c.pszText)), 936);
        if (c.pszTree == nullptr) {
            EXPECT_EQ(nResult, 0);
            // A failed load leaves an empty document under the last root name.
            EXPECT_EQ(doc.GetFirstChild(doc.GetRootElement()), nullptr);
            EXPECT_EQ(doc.GetNextSibling(doc.GetFirstChild(nullptr)), nullptr);
        } else {
            EXPECT_EQ(nResult, 1);
            EXPECT_EQ(XmlDump(doc), c.pszTree);
        }
    }
}

TEST(XmlReader, SecondTopLevelElementTakesTheRootsPlace) {
    CXML doc(nullptr, 936);
    const char text[] = "<a x=\"1\"><b/></a><!--c--><z y=\"2\"><w/></z><!--d-->";
    ASSERT_EQ(doc.LoadFromBuffer(text, sizeof(text) - 1, 936), 1);
    EXPECT_EQ(XmlDump(doc), "2 z @y=[2]\n  1 w\n5 c\n5 d\n");
    EXPECT_STREQ(doc.GetRootName(), "z");
}

TEST(XmlReader, DecodeEntities) {
    struct Case {
        const char* pszIn;
        const char* pszOut;
    } cases[] = {
        {"&#65;", "A"},
        {"&#x4E2D;", "\xE4\xB8\xAD"},
        {"&#X00e9;", "\xC3\xA9"},
        {"&#x0041;", "A"},
        {"&nbsp;", ""},
        {"a & b; c", "a  c"},
        {"x &amp y", "x "},
        {"&LT;&Gt;&amp;&apos;&QUOT;", "<>&'\""},
        {"&#321;", "A"},   // one byte: 321 modulo 256
        {"&#x41;", ""},    // not four digits: the decimal rule, value 0
        {"&#xZZZZ;", ""},  // likewise
        {"&;&a;", ""},     // shorter than 4 bytes: dropped
        {"tail&", "tail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszIn);
        char out[64];
        int n = XmlDecodeEntities(out, sizeof(out), c.pszIn, static_cast<int>(strlen(c.pszIn)));
        EXPECT_STREQ(out, c.pszOut);
        EXPECT_GE(n, static_cast<int>(strlen(out)));
    }
    // The output is bounded and always terminated; a three-byte character
    // that does not fit ends it.
    char small[4];
    EXPECT_EQ(XmlDecodeEntities(small, sizeof(small), "abcdef", 6), 3);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(XmlDecodeEntities(small, sizeof(small), "a&#x4E2D;", 9), 1);
    EXPECT_STREQ(small, "a");
    char one[1];
    EXPECT_EQ(XmlDecodeEntities(one, sizeof(one), "abc", 3), 0);
    EXPECT_STREQ(one, "");
}

// UTF-8 documents read into UTF-8 keep exactly what the round trip through
// UTF-16 gives: ASCII, two- and three-byte characters (surrogate halves
// written as three bytes included) come back as they are; four-byte
// characters come back as two three-byte halves, malformed and overlong
// sequences as U+FFFD, a character cut by the end of the text is dropped.
TEST(XmlReader, Utf8TextsKeepTheRoundTripsResult) {
    auto roundTrip = [](const std::string& s) {
        std::u16string units(s.size() + 1, u'\0');
        int n = MultiByteToWideChar(65001, 0, s.data(), static_cast<int>(s.size()),
                                    reinterpret_cast<LPWSTR>(units.data()),
                                    static_cast<int>(units.size()));
        std::string out(s.size() * 3 + 8, '\0');
        int cb = WideCharToMultiByte(65001, 0, reinterpret_cast<LPCWSTR>(units.data()), n,
                                     out.data(), static_cast<int>(out.size()), nullptr, nullptr);
        out.resize(static_cast<size_t>(cb));
        return out;
    };
    const std::string bodies[] = {
        "plain ascii text longer than one block",
        "caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xE0\xA0\x80 \xEF\xBF\xBF",
        "half \xED\xA0\x80 pair",
        "smile \xF0\x9F\x98\x80 end",
        "overlong \xC0\x80 \xE0\x80\xAF \xC1\xBF",
        "stray \x80 lead \xC3 x \xE4\xB8 y \xF8\x88\x80\x80\x80 z",
        "bytes \xFE\xFF",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        std::string expected = roundTrip(body);
        for (bool bMark : {false, true}) {
            std::string xml = std::string(bMark ? "\xEF\xBB\xBF" : "") +
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>" + body + "</a>";
            CXML doc(nullptr, 65001);
            ASSERT_EQ(doc.LoadFromBuffer(xml.data(), static_cast<int>(xml.size()), 65001), 1);
            EXPECT_EQ(expected, doc.GetNodeText(doc.GetRootElement()));
        }
    }
    EXPECT_EQ("smile \xED\xA0\xBD\xED\xB8\x80 end", roundTrip("smile \xF0\x9F\x98\x80 end"));
    // A character cut by the end of the document ends the text before it.
    std::string cut = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>x</a>\xE4\xB8";
    CXML doc(nullptr, 65001);
    ASSERT_EQ(doc.LoadFromBuffer(cut.data(), static_cast<int>(cut.size()), 65001), 1);
    EXPECT_STREQ("x", doc.GetNodeText(doc.GetRootElement()));
}

TEST(XmlReader, LongTextsAndNamesInTheTree) {
    std::string text(5000, 'x');
    std::string name(5000, 'n');
    std::string value(5000, 'v');
    std::string xml = "<a k=\"" + value + "\">" + text + "&amp;" + text + "</a>";
    CXML doc(nullptr, 936);
    ASSERT_EQ(doc.LoadFromBuffer(xml.data(), static_cast<int>(xml.size()), 936), 1);
    HXMLNODE hRoot = doc.GetRootElement();
    // A text comes back whole; names and values keep 4095 bytes.
    EXPECT_EQ(std::string(doc.GetNodeText(hRoot)), text + "&" + text);
    EXPECT_EQ(std::string(doc.GetAttributeValue(hRoot, "k")), std::string(4095, 'v'));
    std::string longName = "<" + name + "></" + name + ">";
    ASSERT_EQ(doc.LoadFromBuffer(longName.data(), static_cast<int>(longName.size()), 936), 1);
    EXPECT_EQ(strlen(doc.GetNodeName(doc.GetRootElement())), 4095u);
}

TEST(XmlReader, DeepNestingIsReadAndFreed) {
    std::string xml;
    const int kDepth = 20000;
    for (int i = 0; i < kDepth; ++i) xml += "<d>";
    for (int i = 0; i < kDepth; ++i) xml += "</d>";
    CXML doc(nullptr, 936);
    ASSERT_EQ(doc.LoadFromBuffer(xml.data(), static_cast<int>(xml.size()), 936), 1);
    int nDepth = 0;
    for (HXMLNODE h = doc.GetRootElement(); h != nullptr; h = doc.GetFirstChild(h)) ++nDepth;
    EXPECT_EQ(nDepth, kDepth);
}

}  // namespace
