// XML references and profiles: keys and paths, attribute values, sections
// read and written, typed getters and setters, enumerators, INI import.
#include <gtest/gtest.h>

#include <string>

#include "debug_capture.h"
#include "litexml/xmlprofile.h"
#include "xml_test_tree.h"

namespace {

void Load(CXML& doc, const char* pszText) {
    ASSERT_EQ(doc.LoadFromBuffer(pszText, static_cast<int>(strlen(pszText)), 936), 1);
}

TEST(XmlRefs, ItemReferencesResolvePathsAndIndexes) {
    CXML doc(nullptr, 936);
    Load(doc, "<R><A><B x=\"1\"/></A><I n=\"0\"/><I n=\"1\"/></R>");
    EXPECT_EQ(CXMLItemRef(&doc, XMLKey("//A/X", FALSE)).GetElement(), nullptr);
    CXMLItemRef b(&doc, XMLKey("//a/b", FALSE));
    ASSERT_NE(b.GetElement(), nullptr);
    EXPECT_EQ(CXMLAttrRef(b, "X").GetLong(), 1);
    CXMLItemRef second(&doc, XMLKey("I", 1, FALSE));
    EXPECT_STREQ(CXMLAttrRef(second, "n").GetString(), "1");
    EXPECT_EQ(CXMLItemRef(&doc, XMLKey("I", 2, FALSE)).GetElement(), nullptr);
    EXPECT_EQ(CXMLItemRef(&doc, XMLKey("//R", FALSE)).GetCount("i"), 0);
    EXPECT_EQ(CXMLItemRef(&doc, nullptr, XMLKey("A", FALSE)).GetElement(), nullptr);

    // Creating: missing elements become elements of type 2.
    CXMLItemRef made(&doc, XMLKey("//P/Q", TRUE));
    ASSERT_NE(made.GetElement(), nullptr);
    CXMLItemRef sub = made[XMLKey("S", 1, TRUE)];
    ASSERT_NE(sub.GetElement(), nullptr);
    EXPECT_EQ(CXMLItemRef(made).GetCount("s"), 2);
    EXPECT_EQ(XmlDump(doc),
              "2 R\n  2 A\n    1 B @x=[1]\n  1 I @n=[0]\n  1 I @n=[1]\n  2 P\n    2 Q\n"
              "      2 S\n      2 S\n");
}

TEST(XmlRefs, KeysReportBadNamesAndIndexes) {
    DebugCapture capture;
    XMLKey empty("", FALSE);
    XMLKey negative("x", -2, FALSE);
    std::string all;
    for (const std::string& s : capture.Texts()) all += s;
    EXPECT_NE(all.find("pszName!=NULL&&(*pszName)!='\\0'"), std::string::npos);
    EXPECT_NE(all.find("nIndex>=0"), std::string::npos);
}

TEST(XmlRefs, AttributeValues) {
    CXML doc(nullptr, 936);
    CXMLItemRef root(&doc, doc.GetRootElement(), XMLKey("//Net", TRUE));
    CXMLAttrRef missing(root, "Port");
    EXPECT_STREQ(missing.GetString(), "");
    EXPECT_EQ(missing.GetLong(), 0);
    EXPECT_DOUBLE_EQ(missing.GetDouble(), 0.0);
    missing.SetLong(-8080);
    EXPECT_STREQ(missing.GetString(), "-8080");
    CXMLAttrRef ratio(root, "Ratio");
    ratio.SetDouble(0.25);
    EXPECT_STREQ(ratio.GetString(), "0.250000");
    EXPECT_DOUBLE_EQ(CXMLAttrRef(root, "ratio").GetDouble(), 0.25);
    CXMLAttrRef(root, "Host").SetString("a.example").SetString("b.example");
    EXPECT_STREQ(CXMLAttrRef(root, "HOST").GetString(), "b.example");
    // Without an element or a name nothing happens.
    CXMLItemRef none(&doc, XMLKey("//Missing", FALSE));
    CXMLAttrRef(none, "k").SetString("v");
    CXMLAttrRef(root, "").SetString("v");
    EXPECT_EQ(XmlDump(doc), "2 ROOT\n  2 Net @Port=[-8080] @Ratio=[0.250000] @Host=[b.example]\n");
}

TEST(XmlProfile, ReadingLeavesTheDocumentAloneWritingCreates) {
    CXML doc(nullptr, 936);
    {
        CXMLProfile reader(&doc, TRUE, 0);
        LONG nValue = 0;
        EXPECT_EQ(reader.GetSection("Proxy", 2).GetLong("Port", nullptr, &nValue, 99), 0);
        EXPECT_EQ(nValue, 99);
        EXPECT_EQ(reader.GetSection("Proxy", 2).GetElement(), nullptr);
        EXPECT_EQ(XmlDump(doc), "2 ROOT\n");
        // Bit 0 creates even when reading.
        EXPECT_NE(reader.GetSection("Forced", 3).GetElement(), nullptr);
    }
    {
        CXMLProfile writer(&doc, FALSE, 0);
        LONG nValue = 0;
        EXPECT_EQ(writer.GetSection("Proxy", 2).GetLong("Port", nullptr, &nValue, 99), 0);
        EXPECT_EQ(nValue, 99);
        EXPECT_EQ(XmlDump(doc), "2 ROOT\n  2 Forced\n  2 Proxy\n    2 Port\n");
    }
}

TEST(XmlProfile, TypedGetters) {
    CXML doc(nullptr, 936);
    Load(doc,
         "<ROOT><S><W Val=\"0x1F\"/><L Val=\"-12\"/><D Val=\"4000000000\"/>"
         "<Y Val=\"yes\"/><O Val=\"on\"/><T Val=\"text\" Other=\"7\"/></S></ROOT>");
    CXMLProfile profile(&doc, TRUE, 0);
    CXMLProfileSection s = profile.GetSection("s", 2);
    WORD w = 0;
    LONG l = 0;
    DWORD d = 0;
    UINT u = 0;
    BYTE yes = 0, on = 1, missing = 0;
    EXPECT_EQ(s.GetWord("W", nullptr, &w, 5), 1);
    EXPECT_EQ(w, 31);
    EXPECT_EQ(s.GetLong("L", nullptr, &l, 5), 1);
    EXPECT_EQ(l, -12);
    EXPECT_EQ(s.GetDword("D", nullptr, &d, 5), 1);
    EXPECT_EQ(d, 4000000000u);
    EXPECT_EQ(s.GetUInt("W", "Val", &u, 5), 1);
    EXPECT_EQ(u, 31u);
    EXPECT_EQ(s.GetBool("Y", nullptr, &yes, 0), 1);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(s.GetBool("O", nullptr, &on, 1), 1);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(s.GetBool("None", nullptr, &missing, 1), 0);
    EXPECT_EQ(missing, 1);
    char sz[4];
    EXPECT_EQ(s.GetString("T", nullptr, sz, sizeof(sz), "def"), 1);
    EXPECT_STREQ(sz, "tex");  // cut to the buffer
    EXPECT_EQ(s.GetString("T", "Missing", sz, sizeof(sz), "de"), 0);
    EXPECT_STREQ(sz, "de");
    EXPECT_EQ(s.GetString("T", "Missing", sz, sizeof(sz), nullptr), 0);
    EXPECT_STREQ(sz, "");
    EXPECT_EQ(s.GetKey("T", 2).GetLong("Other", &l, 0), 1);
    EXPECT_EQ(l, 7);
    EXPECT_EQ(s.GetKey("T", 2).GetString("Other", nullptr, 0, nullptr), 1);
}

TEST(XmlProfile, DefaultMarkerUnderOptions) {
    struct Case {
        DWORD dwOptions;
        const char* pszExpected;
        int nResult;
    } cases[] = {{0, "[default]", 1}, {1, "fallback", 0}, {2, "fallback", 0}, {4, "[DEFAULT]", 1}};
    for (const Case& c : cases) {
        CXML doc(nullptr, 936);
        Load(doc, c.dwOptions == 4 ? "<R><S><K Val=\"[DEFAULT]\"/></S></R>"
                                   : "<R><S><K Val=\"[default]\"/></S></R>");
        CXMLProfile profile(&doc, TRUE, c.dwOptions);
        char sz[32];
        EXPECT_EQ(profile.GetSection("S", 2).GetString("K", nullptr, sz, sizeof(sz), "fallback"),
                  c.nResult);
        EXPECT_STREQ(sz, c.pszExpected);
    }
}

TEST(XmlProfile, SettersWorkInBothModes) {
    CXML doc(nullptr, 936);
    CXMLProfile profile(&doc, TRUE, 0);
    CXMLProfileSection root = profile.GetRootSection();
    EXPECT_EQ(root.SetString("s", "text"), 1);
    EXPECT_EQ(root.SetInt("i", -1), 1);
    EXPECT_EQ(root.SetLong("l", 2147483647), 1);
    EXPECT_EQ(root.SetShort("h", -5), 1);
    EXPECT_EQ(root.SetByte("b", 200), 1);
    EXPECT_EQ(root.SetUnsigned("u", 4294967295u), 1);
    EXPECT_EQ(root.SetBool("t", TRUE), 1);
    EXPECT_EQ(root.SetBool("f", FALSE), 1);
    EXPECT_EQ(XmlDump(doc),
              "2 ROOT @s=[text] @i=[-1] @l=[2147483647] @h=[-5] @b=[200] @u=[4294967295] "
              "@t=[YES] @f=[NO]\n");
    EXPECT_EQ(root.SetTime("when", 0), 1);
    std::string when = doc.GetAttributeValue(doc.GetRootElement(), "when");
    ASSERT_EQ(when.size(), 19u);
    EXPECT_EQ(when[4], '-');
    EXPECT_EQ(when[13], ':');
    EXPECT_EQ(profile.GetSection("none", 2).SetString("a", "b"), 0);
}

TEST(XmlProfile, SectionsByPath) {
    CXML doc(nullptr, 936);
    CXMLProfile writer(&doc, FALSE, 0);
    CXMLProfileSection engine = writer.GetSectionByPath("//TAEngine", 2);
    ASSERT_NE(engine.GetElement(), nullptr);
    engine.GetKey("CoreThread", 2).SetInt("ThreadNum", 4);
    CXMLProfile reader(&doc, TRUE, 0);
    LONG n = 0;
    EXPECT_EQ(reader.GetSectionByPath("//TAEngine", 2).GetLong("CoreThread", "ThreadNum", &n, 1),
              1);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(reader.GetSectionByPath("TAEngine/Nope", 2).GetElement(), nullptr);
}

TEST(XmlProfile, EnumeratorsForWritingAndReading) {
    CXML doc(nullptr, 936);
    HXMLNODE hRoot = doc.GetRootElement();
    HXMLNODE hSec = doc.AddChild(hRoot, "List", XMLNODE_ELEMENT, 0);
    for (int i = 0; i < 5; ++i) {
        HXMLNODE h = doc.AddChild(hSec, "ITEM", XMLNODE_EMPTY, XMLADD_NOFIND);
        doc.SetAttribute(h, "n", std::to_string(i).c_str());
    }
    doc.InsertChild(hSec, nullptr, "ITEM", 4, XMLNODE_COMMENT);
    {
        CXMLProfile reader(&doc, TRUE, 0);
        CXMLProfileEnumerator e = reader.GetSection("List", 2).Enumerate("item", 3);
        EXPECT_EQ(e.GetCount(), 5);
        std::string seen;
        for (HXMLNODE pos = e.First(); pos != nullptr;) {
            CXMLProfileSection s = e.Next(pos);
            char sz[8];
            s.GetString("n", sz, sizeof(sz), "");
            seen += sz;
        }
        EXPECT_EQ(seen, "01234");
        HXMLNODE hNull = nullptr;
        EXPECT_EQ(e.Next(hNull).GetElement(), nullptr);
        EXPECT_EQ(hNull, nullptr);
    }
    {
        CXMLProfile writer(&doc, FALSE, 0);
        CXMLProfileEnumerator e = writer.GetSection("List", 2).Enumerate("ITEM", 3);
        EXPECT_EQ(e.GetCount(), 3);
        // The comment of that name went as well: DeleteChildren matches any type.
        EXPECT_EQ(XmlDump(doc), "2 ROOT\n  2 List\n    2 ITEM\n    2 ITEM\n    2 ITEM\n");
    }
}

TEST(XmlProfile, WildcardPatterns) {
    CXML doc(nullptr, 936);
    Load(doc, "<R><S><ITEM/><ITEMS/><ITAM2/><item/><other/><!--ITEM--></S></R>");
    CXMLProfile reader(&doc, TRUE, 0);
    CXMLProfileSection s = reader.GetSection("S", 2);
    EXPECT_EQ(s.Enumerate("IT?M*", -1).GetCount(), 3);
    EXPECT_EQ(s.Enumerate("item", -1).GetCount(), 2);
    // An empty pattern stands for every child but comments, in both uses.
    CXMLProfileEnumerator all = s.Enumerate("", -1);
    EXPECT_EQ(all.GetCount(), 5);
    int nWalked = 0;
    for (HXMLNODE pos = all.First(); pos != nullptr; all.Next(pos)) ++nWalked;
    EXPECT_EQ(nWalked, 5);
    // A wildcard pattern is reported when writing.
    DebugCapture capture;
    CXMLProfile writer(&doc, FALSE, 0);
    writer.GetSection("S", 2).Enumerate("IT*", -1);
    ASSERT_FALSE(capture.Texts().empty());
    EXPECT_NE(capture.Texts()[0].find("m_pPX->IsLoading()||!m_bLikeCompare"), std::string::npos);
}

TEST(XmlProfile, ImportIni) {
    CXML doc(nullptr, 936);
    CXMLProfile profile(&doc, FALSE, 0);
    const char ini[] =
        "Early=ignored\r\n"
        "[Net]\r\n"
        "; note\r\n"
        "# also a note\n"
        "Host = abc\r\n"
        "Port=80\n"
        "Quote=say \"hi\"  \n"
        "NoEquals\n"
        "[Bad Name]\n"
        "Still=net\n"
        "[ Other ]\n"
        "K=\n";
    EXPECT_EQ(profile.GetRootSection().ImportIni(ini, sizeof(ini) - 1, 936), 1);
    EXPECT_EQ(XmlDump(doc),
              "2 ROOT\n"
              "  2 Net\n"
              "    1 Host @Val=[abc]\n"
              "    1 Port @Val=[80]\n"
              "    1 Quote @Val=[say 'hi'  ]\n"
              "    1 Still @Val=[net]\n"
              "  2 Other\n"
              "    1 K @Val=[]\n");
    // Importing again finds the same elements.
    EXPECT_EQ(doc.ImportIni(doc.GetRootElement(), "[net]\nport=81\n", 14, 936), 1);
    EXPECT_STREQ(doc.GetAttributeValue(doc.FindItemByPath("//Net/Port"), "Val"), "81");
    EXPECT_EQ(doc.ImportIni(nullptr, "x", 1, 936), 0);
    EXPECT_EQ(doc.ImportIni(doc.GetRootElement(), "x", 0, 936), 0);
}

TEST(XmlProfile, OwnedDocumentFollowsReloads) {
    CXMLProfile profile("Cfg", 936, TRUE, 0);
    const char text[] = "<Cfg><S><K Val=\"1\"/></S></Cfg>";
    ASSERT_EQ(profile.GetDocument()->LoadFromBuffer(text, sizeof(text) - 1, 936), 1);
    LONG n = 0;
    EXPECT_EQ(profile.GetSection("S", 2).GetLong("K", nullptr, &n, 0), 1);
    EXPECT_EQ(n, 1);
}

}  // namespace
