// The XML writer: exact output, escapes, measuring, code pages and round
// trips through the reader.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "litexml/xml.h"
#include "xml_test_tree.h"

namespace {

std::string Save(CXML& doc, UINT nInternal, UINT nFile, int* pnResult = nullptr) {
    int nNeed = 0;
    EXPECT_EQ(doc.SaveToBuffer(nullptr, 0, &nNeed, nInternal, nFile), 1);
    std::vector<char> buffer(static_cast<size_t>(nNeed));
    int nLength = 0;
    int nResult = doc.SaveToBuffer(buffer.data(), nNeed, &nLength, nInternal, nFile);
    if (pnResult != nullptr) *pnResult = nResult;
    if (nResult != 1) return "";
    EXPECT_LE(nLength, nNeed);
    return std::string(buffer.data(), static_cast<size_t>(nLength));
}

std::string WriterReadFixture(const std::string& name) {
    std::ifstream in(std::string(CLIENT_TEST_DATA) + "/xml/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(XmlWriter, ExactOutput) {
    CXML doc(nullptr, 936);
    const char text[] =
        "<Cfg a=\"1\"><Empty/><Typed k=\"v\"></Typed><One>text</One>"
        "<Mixed>lead<b/>trail</Mixed><!--note--><![CDATA[<raw>]]><?pi x=\"1\"?></Cfg>";
    ASSERT_EQ(doc.LoadFromBuffer(text, sizeof(text) - 1, 936), 1);
    EXPECT_EQ(Save(doc, 936, 936),
              "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n"
              "<Cfg a=\"1\">\r\n"
              "\t<Empty/>\r\n"
              "\t<Typed k=\"v\"/>\r\n"
              "\t<One>text</One>\r\n"
              "\t<Mixed>\r\n"
              "\t\tlead\r\n"
              "\t\t<b/>\r\n"
              "\t\ttrail\r\n"
              "\t</Mixed>\r\n"
              "\t<!--note-->\r\n"
              "\t<![CDATA[<raw>]]>\r\n"
              "\t<?pi x=\"1\"?>\r\n"
              "</Cfg>\r\n");
    // The declaration stays in the tree, first.
    HXMLNODE hDecl = doc.GetFirstChild(nullptr);
    EXPECT_EQ(doc.GetNodeType(hDecl), static_cast<DWORD>(XMLNODE_PI));
    EXPECT_STREQ(doc.GetNodeName(hDecl), "xml");
}

TEST(XmlWriter, DeclarationNamesTheFileCodePage) {
    struct Case {
        UINT nFile;
        const char* pszName;
    } cases[] = {{936, "GB2312"},   {950, "BIG5"},    {65001, "UTF-8"}, {1200, "UTF-16"},
                 {1201, "unicode"}, {65000, "UTF-7"}, {1252, ""}};
    for (const Case& c : cases) {
        CXML doc(nullptr, 936);
        int nLength = 0;
        doc.SaveToBuffer(nullptr, 0, &nLength, 936, c.nFile);
        EXPECT_STREQ(doc.GetAttributeValue(doc.GetFirstChild(nullptr), "encoding"), c.pszName);
        EXPECT_STREQ(doc.GetAttributeValue(doc.GetFirstChild(nullptr), "version"), "1.0");
    }
    // The version read is written back.
    CXML doc(nullptr, 936);
    const char text[] = "<?xml version=\"1.1\" encoding=\"GBK\"?><a/>";
    ASSERT_EQ(doc.LoadFromBuffer(text, sizeof(text) - 1, 936), 1);
    EXPECT_EQ(Save(doc, 936, 936), "<?xml version=\"1.1\" encoding=\"GB2312\"?>\r\n<a/>\r\n");
}

TEST(XmlWriter, Escapes) {
    CXML doc(nullptr, 936);
    HXMLNODE hRoot = doc.GetRootElement();
    doc.SetAttribute(hRoot, "v", "a\tb'c>d\"e&f<g\x01h\x80");
    doc.SetNodeText(hRoot, "x\r\ny");
    EXPECT_EQ(Save(doc, 936, 936),
              "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n"
              "<ROOT v=\"a&#9;b'c&#62;d&#34;e&#38;f&#60;g&#1;h\x80\">x&#13;&#10;y</ROOT>\r\n");
    char out[16];
    EXPECT_EQ(XmlEncodeEntities(out, sizeof(out), "a<b"), 7);
    EXPECT_STREQ(out, "a&#60;b");
    // A reference that does not fit ends the output.
    EXPECT_EQ(XmlEncodeEntities(out, 7, "ab<c"), 2);
    EXPECT_STREQ(out, "ab");
    EXPECT_EQ(XmlEncodeEntities(out, 3, "abcd"), 2);
    EXPECT_STREQ(out, "ab");
}

TEST(XmlWriter, ElementForms) {
    CXML doc(nullptr, 936);
    HXMLNODE hRoot = doc.GetRootElement();
    HXMLNODE hTyped = doc.AddChild(hRoot, "Typed", XMLNODE_ELEMENT, 0);
    doc.SetAttribute(hTyped, "k", "v");
    HXMLNODE hLeaf = doc.AddChild(hRoot, "Leaf", XMLNODE_EMPTY, 0);
    doc.SetNodeText(hLeaf, "lost on output");
    HXMLNODE hEmptyText = doc.AddChild(hRoot, "Blank", XMLNODE_ELEMENT, 0);
    doc.SetNodeText(hEmptyText, "");
    doc.AddChild(hRoot, "Open", XMLNODE_OPEN, 0);
    EXPECT_EQ(Save(doc, 936, 936),
              "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n"
              "<ROOT>\r\n"
              "\t<Typed k=\"v\"/>\r\n"
              "\t<Leaf/>\r\n"
              "\t<Blank/>\r\n"
              "</ROOT>\r\n");
}

TEST(XmlWriter, MeasuringAndSmallBuffers) {
    CXML doc(nullptr, 936);
    doc.SetAttribute(doc.GetRootElement(), "k", "\xD6\xD0");  // GBK for U+4E2D
    std::string plain = Save(doc, 936, 936);
    int nNeed = 0;
    ASSERT_EQ(doc.SaveToBuffer(nullptr, 0, &nNeed, 936, 936), 1);
    EXPECT_EQ(nNeed, static_cast<int>(plain.size()) + 1);
    // The declaration names the file's code page: "UTF-8" is one byte
    // shorter than "GB2312", "UTF-16" as long.
    int nCount = static_cast<int>(plain.size()) - 1;
    ASSERT_EQ(doc.SaveToBuffer(nullptr, 0, &nNeed, 936, 65001), 1);
    EXPECT_EQ(nNeed, nCount * 2 + 2);
    ASSERT_EQ(doc.SaveToBuffer(nullptr, 0, &nNeed, 936, 1200), 1);
    EXPECT_EQ(nNeed, (nCount + 2) * 2 + 2);

    // GBK output is cut without failing; the length tells the full size.
    char small[10];
    int nLength = 0;
    EXPECT_EQ(doc.SaveToBuffer(small, sizeof(small), &nLength, 936, 936), 1);
    EXPECT_EQ(nLength, static_cast<int>(plain.size()));
    EXPECT_EQ(std::string(small, sizeof(small)), plain.substr(0, sizeof(small)));
    // Unicode output fails instead.
    EXPECT_EQ(doc.SaveToBuffer(small, sizeof(small), &nLength, 936, 65001), 0);
    EXPECT_EQ(doc.SaveToBuffer(small, sizeof(small), &nLength, 936, 1200), 0);
    EXPECT_EQ(doc.SaveToBuffer(small, 2, &nLength, 936, 1201), 0);

    // The UTF-8 result is shorter than measured and converted.
    std::string utf8 = Save(doc, 936, 65001);
    EXPECT_NE(utf8.find("k=\"\xE4\xB8\xAD\""), std::string::npos);
    EXPECT_NE(utf8.find("encoding=\"UTF-8\""), std::string::npos);
    // UTF-16 with its mark, in either byte order.
    std::string le = Save(doc, 936, 1200);
    ASSERT_GE(le.size(), 4u);
    EXPECT_EQ(le.substr(0, 4), std::string("\xFF\xFE<\0", 4));
    std::string be = Save(doc, 936, 1201);
    EXPECT_EQ(be.substr(0, 4), std::string("\xFE\xFF\0<", 4));
    EXPECT_EQ(be.size(), le.size() + 2);  // "unicode" against "UTF-16"
}

// A byte the internal code page does not map becomes a replacement
// character, three UTF-8 bytes for one: the measured size must still take
// the whole text, so that saving into a buffer of that size succeeds.
TEST(XmlWriter, MeasuredSizeHoldsUnmappedBytesInUtf8) {
    {
        CXML doc(nullptr, 936);
        doc.SetAttribute(doc.GetRootElement(), "k", std::string(200, '\xFF').c_str());
        int nResult = 0;
        std::string text = Save(doc, 936, 65001, &nResult);
        ASSERT_EQ(nResult, 1);
        EXPECT_GT(text.size(), 600u);
    }
    // Mapped text keeps the documented measure of twice the count plus 2.
    CXML doc(nullptr, 936);
    doc.SetAttribute(doc.GetRootElement(), "k", "\xD6\xD0");
    int nNeed = 0;
    ASSERT_EQ(doc.SaveToBuffer(nullptr, 0, &nNeed, 936, 65001), 1);
    EXPECT_EQ(nNeed, static_cast<int>(Save(doc, 936, 936).size()) * 2);
}

TEST(XmlWriter, LongTextsAreWrittenWhole) {
    CXML doc(nullptr, 936);
    std::string text(6000, 'q');
    std::string value(5000, '<');
    HXMLNODE hRoot = doc.GetRootElement();
    doc.SetNodeText(hRoot, text.c_str());
    HXMLNODE hChild = doc.AddChild(hRoot, "c", XMLNODE_EMPTY, 0);
    doc.SetAttribute(hChild, "v", value.c_str());
    std::string out = Save(doc, 936, 936);
    CXML back(nullptr, 936);
    ASSERT_EQ(back.LoadFromBuffer(out.data(), static_cast<int>(out.size()), 936), 1);
    EXPECT_EQ(std::string(back.GetNodeName(back.GetFirstChild(back.GetRootElement()))), text);
    // Values are read back up to the reader's 4095 bytes.
    HXMLNODE hBack = back.FindItemByPath("//c");
    EXPECT_EQ(std::string(back.GetAttributeValue(hBack, "v")), std::string(4095, '<'));
}

// An element without content is written as an empty-element tag, which
// reads back as type 1 whatever its type was: the two count as one here.
std::string FoldElementTypes(const std::string& dump) {
    std::string out;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        size_t n = line.find_first_not_of(' ');
        if (n != std::string::npos && line.compare(n, 2, "1 ") == 0) line[n] = '2';
        out += line + "\n";
    }
    return out;
}

TEST(XmlWriter, AttributesWithoutANameAreLeftOut) {
    // A name the reader decodes to nothing (a stray entity), or one a
    // caller set empty, has no XML form: written as ="..." it would make
    // the saved file unreadable, so it is left out and the rest is kept.
    CXML doc(nullptr, 936);
    const char text[] = "<Cfg><Main &Na'e=\"a\" Value=\"3\"/></Cfg>";
    ASSERT_EQ(doc.LoadFromBuffer(text, sizeof(text) - 1, 936), 1);
    HXMLNODE hMain = doc.GetFirstChild(doc.GetFirstChild(nullptr));
    ASSERT_NE(hMain, nullptr);
    doc.SetAttribute(hMain, "", "set empty");
    const std::string saved = Save(doc, 936, 936);
    CXML again(nullptr, 936);
    ASSERT_EQ(again.LoadFromBuffer(saved.data(), int(saved.size()), 936), 1) << saved;
    EXPECT_EQ(Save(again, 936, 936), saved);
    EXPECT_NE(saved.find("<Main Value=\"3\"/>"), std::string::npos) << saved;
}

TEST(XmlWriter, RoundTripsKeepTheTree) {
    struct Case {
        const char* pszFile;
        UINT nCodePage;  // internal
        UINT nFile;
    } cases[] = {
        {"config.xml", 936, 936},       {"config.xml", 936, 65001},    {"config.xml", 65001, 65001},
        {"entities.xml", 65001, 65001}, {"mixed.xml", 936, 1200},      {"mixed.xml", 936, 1201},
        {"nodecl.xml", 936, 936},       {"gbk.xml", 936, 936},         {"gbk.xml", 936, 65001},
        {"utf16le.xml", 936, 1200},     {"utf8bom.xml", 65001, 65001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszFile) + " " + std::to_string(c.nFile));
        std::string data = WriterReadFixture(c.pszFile);
        CXML doc(nullptr, 936);
        ASSERT_EQ(doc.LoadFromBuffer(data.data(), static_cast<int>(data.size()), c.nCodePage), 1);
        std::string first = XmlDump(doc);
        int nResult = 0;
        std::string saved = Save(doc, c.nCodePage, c.nFile, &nResult);
        ASSERT_EQ(nResult, 1);
        CXML back(nullptr, 936);
        ASSERT_EQ(back.LoadFromBuffer(saved.data(), static_cast<int>(saved.size()), c.nCodePage),
                  1);
        EXPECT_EQ(FoldElementTypes(XmlDump(back)), FoldElementTypes(first));
        // Writing again gives the same bytes.
        EXPECT_EQ(Save(back, c.nCodePage, c.nFile), saved);
    }
}

TEST(XmlWriter, DeepTreesAreWrittenWithoutRecursion) {
    CXML doc(nullptr, 936);
    HXMLNODE h = doc.GetRootElement();
    const int kDepth = 30000;
    for (int i = 1; i < kDepth; ++i) h = doc.AddChild(h, "d", XMLNODE_ELEMENT, XMLADD_NOFIND);
    doc.SetNodeText(h, "bottom");
    std::string out = Save(doc, 936, 936);
    CXML back(nullptr, 936);
    ASSERT_EQ(back.LoadFromBuffer(out.data(), static_cast<int>(out.size()), 936), 1);
    int nDepth = 0;
    HXMLNODE hLast = nullptr;
    for (HXMLNODE p = back.GetRootElement(); p != nullptr && back.GetNodeType(p) != XMLNODE_TEXT;
         p = back.GetFirstChild(p)) {
        ++nDepth;
        hLast = p;
    }
    EXPECT_EQ(nDepth, kDepth);
    EXPECT_STREQ(back.GetNodeText(hLast), "bottom");
}

}  // namespace
