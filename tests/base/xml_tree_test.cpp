// The XML node tree: construction, the root element's life, look-ups by
// name and path, deletion and unwrapping, attributes.
#include <gtest/gtest.h>

#include <string>

#include "debug_capture.h"
#include "litexml/xml.h"
#include "xml_test_tree.h"

namespace {

TEST(XmlTree, NewDocumentHoldsOneRootElement) {
    CXML unnamed(nullptr, 936);
    EXPECT_EQ(XmlDump(unnamed), "2 ROOT\n");
    CXML named("Config", 936);
    EXPECT_EQ(XmlDump(named), "2 Config\n");
    EXPECT_STREQ(named.GetRootName(), "Config");
    // The root name keeps at most 255 characters.
    std::string longName(300, 'n');
    CXML longRoot(longName.c_str(), 936);
    EXPECT_EQ(std::string(longRoot.GetRootName()), std::string(255, 'n'));
}

TEST(XmlTree, RootElementIsRecreatedUnlessTheWholeDocumentIsDeleted) {
    CXML doc("Cfg", 936);
    HXMLNODE hRoot = doc.GetRootElement();
    doc.AddChild(hRoot, "A", XMLNODE_ELEMENT, 0);
    ASSERT_EQ(doc.DeleteNode(hRoot), 1);
    EXPECT_EQ(XmlDump(doc), "2 Cfg\n");

    ASSERT_EQ(doc.DeleteNode(XMLNODE_DOCUMENT), 1);
    EXPECT_EQ(doc.GetFirstChild(nullptr), nullptr);
    EXPECT_EQ(doc.GetRootElement(), nullptr);
    EXPECT_EQ(doc.DeleteNode(nullptr), 0);
}

TEST(XmlTree, AddChildAtDocumentLevelRenamesTheRoot) {
    CXML doc(nullptr, 936);
    HXMLNODE hOld = doc.GetRootElement();
    HXMLNODE hNew = doc.AddChild(nullptr, "Config", XMLNODE_ELEMENT, XMLADD_NOFIND);
    EXPECT_EQ(hNew, hOld);
    EXPECT_EQ(XmlDump(doc), "2 Config\n");
    EXPECT_STREQ(doc.GetRootName(), "Config");
    // A processing instruction at the document level is a node of its own.
    HXMLNODE hPI = doc.AddChild(nullptr, "xml", XMLNODE_PI, XMLADD_FIRST);
    EXPECT_NE(hPI, hOld);
    EXPECT_EQ(doc.GetFirstChild(nullptr), hPI);
    EXPECT_EQ(doc.GetRootElement(), hOld);
}

TEST(XmlTree, AddChildFlags) {
    CXML doc(nullptr, 936);
    HXMLNODE hRoot = doc.GetRootElement();
    HXMLNODE hA = doc.AddChild(hRoot, "A", XMLNODE_ELEMENT, 0);
    doc.SetAttribute(hA, "x", "1");
    doc.AddChild(hA, "Inner", XMLNODE_EMPTY, 0);
    // Found without regard to case.
    EXPECT_EQ(doc.AddChild(hRoot, "a", XMLNODE_ELEMENT, 0), hA);
    // Bit 8: a second node of the same name.
    HXMLNODE hA2 = doc.AddChild(hRoot, "A", XMLNODE_ELEMENT, XMLADD_NOFIND);
    EXPECT_NE(hA2, hA);
    // Bit 4: linked first.
    HXMLNODE hFirst = doc.AddChild(hRoot, "F", XMLNODE_ELEMENT, XMLADD_FIRST);
    EXPECT_EQ(doc.GetFirstChild(hRoot), hFirst);
    // Bit 16: the existing node comes back emptied.
    EXPECT_EQ(doc.AddChild(hRoot, "A", XMLNODE_ELEMENT, XMLADD_EMPTY), hA);
    EXPECT_EQ(doc.GetFirstChild(hA), nullptr);
    EXPECT_EQ(doc.GetFirstAttribute(hA), nullptr);
    // A child below an empty element makes it an element with content; below
    // a text or processing instruction there is none.
    HXMLNODE hLeaf = doc.AddChild(hRoot, "Leaf", XMLNODE_EMPTY, 0);
    doc.AddChild(hLeaf, "Sub", XMLNODE_EMPTY, 0);
    EXPECT_EQ(doc.GetNodeType(hLeaf), static_cast<DWORD>(XMLNODE_ELEMENT));
    HXMLNODE hText = doc.InsertChild(hRoot, nullptr, "txt", 3, XMLNODE_TEXT);
    EXPECT_EQ(doc.AddChild(hText, "X", XMLNODE_ELEMENT, 0), nullptr);
    EXPECT_EQ(doc.AddChild(hRoot, nullptr, XMLNODE_ELEMENT, 0), nullptr);
}

TEST(XmlTree, InsertChildPlacesAfterTheGivenSibling) {
    CXML doc(nullptr, 936);
    HXMLNODE hRoot = doc.GetRootElement();
    HXMLNODE hB = doc.InsertChild(hRoot, nullptr, "Bxyz", 1, XMLNODE_ELEMENT);
    HXMLNODE hA = doc.InsertChild(hRoot, nullptr, "A", 1, XMLNODE_ELEMENT);
    doc.InsertChild(hRoot, hA, "mid", 3, XMLNODE_TEXT);
    doc.InsertChild(hRoot, hB, nullptr, 5, XMLNODE_COMMENT);
    EXPECT_EQ(XmlDump(doc), "2 ROOT\n  2 A\n  3 mid\n  2 B\n  5 \n");
    // At the document level an element names the root element.
    EXPECT_EQ(doc.InsertChild(nullptr, nullptr, "NewName", 7, XMLNODE_ELEMENT), hRoot);
    EXPECT_STREQ(doc.GetNodeName(hRoot), "NewName");
    EXPECT_STREQ(doc.GetRootName(), "NewName");
}

TEST(XmlTree, GetItemByPathCreatesElementsOnTheWay) {
    CXML doc(nullptr, 936);
    HXMLNODE hC = doc.GetItemByPath("//A/B/C", XMLNODE_EMPTY, 0);
    ASSERT_NE(hC, nullptr);
    EXPECT_EQ(XmlDump(doc), "2 ROOT\n  2 A\n    2 B\n      1 C\n");
    EXPECT_EQ(doc.GetItemByPath("//A/B/C", XMLNODE_EMPTY, 0), hC);
    EXPECT_EQ(doc.FindItemByPath(" // A / B /C "), hC);
    EXPECT_EQ(doc.FindItemByPath("//A/X"), nullptr);
    EXPECT_EQ(doc.GetItemByPath(nullptr, 2, 0), nullptr);
    // New nodes go last.
    doc.GetItemByPath("//A/D", XMLNODE_ELEMENT, 0);
    EXPECT_EQ(XmlDump(doc), "2 ROOT\n  2 A\n    2 B\n      1 C\n    2 D\n");
}

TEST(XmlTree, GetItemByPathStopsBelowANodeThatIsNoElement) {
    CXML doc(nullptr, 936);
    doc.AddChild(doc.GetRootElement(), "A", XMLNODE_EMPTY, 0);
    std::string before = XmlDump(doc);
    EXPECT_EQ(doc.GetItemByPath("//A/B", XMLNODE_ELEMENT, 0), nullptr);
    EXPECT_EQ(XmlDump(doc), before);
}

TEST(XmlTree, GetItemByPathGathersProcessingInstructionsInFront) {
    CXML doc(nullptr, 936);
    HXMLNODE hXml = doc.GetItemByPath("xml", XMLNODE_PI, 0);
    HXMLNODE hStyle = doc.GetItemByPath("style", XMLNODE_PI, 0);
    EXPECT_EQ(XmlDump(doc), "0 style\n2 ROOT\n");
    HXMLNODE h = doc.GetFirstChild(nullptr);
    EXPECT_EQ(h, hXml);
    EXPECT_EQ(doc.GetNextSibling(h), hStyle);
}

TEST(XmlTree, FindChildSkipsCommentsButDeleteChildrenDoesNot) {
    CXML doc(nullptr, 936);
    HXMLNODE hRoot = doc.GetRootElement();
    doc.InsertChild(hRoot, nullptr, "x", 1, XMLNODE_COMMENT);
    EXPECT_EQ(doc.FindChild(hRoot, "x"), nullptr);
    HXMLNODE hX = doc.AddChild(hRoot, "X", XMLNODE_ELEMENT, 0);
    EXPECT_EQ(doc.FindChild(hRoot, "x"), hX);
    doc.AddChild(hRoot, "y", XMLNODE_ELEMENT, 0);
    EXPECT_EQ(doc.DeleteChildren(hRoot, "x"), 1);
    EXPECT_EQ(XmlDump(doc), "2 ROOT\n  2 y\n");
}

TEST(XmlTree, DeleteChildrenByAttr) {
    CXML doc(nullptr, 936);
    HXMLNODE hRoot = doc.GetRootElement();
    const char* values[] = {"a", "B", nullptr, "c"};
    for (const char* v : values) {
        HXMLNODE h = doc.AddChild(hRoot, "Item", XMLNODE_EMPTY, XMLADD_NOFIND);
        if (v != nullptr) doc.SetAttribute(h, "id", v);
    }
    doc.DeleteChildrenByAttr(hRoot, "item", "ID", "b");
    EXPECT_EQ(XmlDump(doc), "2 ROOT\n  1 Item @id=[a]\n  1 Item\n  1 Item @id=[c]\n");
    doc.DeleteChildrenByAttr(hRoot, "Item", "id", nullptr);
    EXPECT_EQ(XmlDump(doc), "2 ROOT\n  1 Item\n");
    // Without an attribute name nothing matches.
    doc.DeleteChildrenByAttr(hRoot, "Item", nullptr, nullptr);
    EXPECT_EQ(XmlDump(doc), "2 ROOT\n  1 Item\n");
}

TEST(XmlTree, UnwrapNode) {
    struct Case {
        bool bMiddleHasChildren;
        const char* pszExpected;
    } cases[] = {
        {true, "2 ROOT\n  2 first\n  2 c1\n  2 c2\n  2 third\n"},
        {false, "2 ROOT\n  2 first\n  2 third\n"},
    };
    for (const Case& c : cases) {
        CXML doc(nullptr, 936);
        HXMLNODE hRoot = doc.GetRootElement();
        doc.AddChild(hRoot, "first", XMLNODE_ELEMENT, 0);
        HXMLNODE hMid = doc.AddChild(hRoot, "middle", XMLNODE_ELEMENT, 0);
        doc.AddChild(hRoot, "third", XMLNODE_ELEMENT, 0);
        if (c.bMiddleHasChildren) {
            doc.AddChild(hMid, "c1", XMLNODE_ELEMENT, 0);
            doc.AddChild(hMid, "c2", XMLNODE_ELEMENT, 0);
        }
        EXPECT_EQ(doc.UnwrapNode(hMid), 1);
        EXPECT_EQ(XmlDump(doc), c.pszExpected);
        // The unwrapped children now hang below the root.
        for (HXMLNODE h = doc.GetFirstChild(hRoot); h != nullptr; h = doc.GetNextSibling(h)) {
            EXPECT_EQ(doc.GetParent(h), hRoot);
        }
    }
    CXML doc(nullptr, 936);
    EXPECT_EQ(doc.UnwrapNode(doc.GetRootElement()), 0);
}

TEST(XmlTree, NodeText) {
    CXML doc(nullptr, 936);
    HXMLNODE hRoot = doc.GetRootElement();
    HXMLNODE hA = doc.AddChild(hRoot, "A", XMLNODE_EMPTY, 0);
    EXPECT_EQ(doc.GetNodeText(hA), nullptr);
    EXPECT_EQ(doc.SetNodeText(hA, "hello"), 1);
    EXPECT_STREQ(doc.GetNodeText(hA), "hello");
    EXPECT_EQ(doc.GetNodeType(hA), static_cast<DWORD>(XMLNODE_EMPTY));
    // Replacing with a long text and back to a short one.
    std::string longText(100, 'z');
    EXPECT_EQ(doc.SetNodeText(hA, longText.c_str()), 1);
    EXPECT_EQ(std::string(doc.GetNodeText(hA)), longText);
    EXPECT_EQ(doc.SetNodeText(hA, "s"), 1);
    EXPECT_STREQ(doc.GetNodeText(hA), "s");
    // An element whose first child is an element keeps its children.
    std::string before = XmlDump(doc);
    EXPECT_EQ(doc.SetNodeText(hRoot, "x"), 0);
    EXPECT_EQ(XmlDump(doc), before);
    EXPECT_EQ(doc.SetNodeText(nullptr, "x"), 0);
    EXPECT_EQ(doc.SetNodeText(hA, nullptr), 0);
    // A node's own text may be stored over itself.
    EXPECT_EQ(doc.SetNodeName(hA, doc.GetNodeName(hA) + 0), 1);
    EXPECT_STREQ(doc.GetNodeName(hA), "A");
}

TEST(XmlTree, Attributes) {
    CXML doc(nullptr, 936);
    HXMLNODE hRoot = doc.GetRootElement();
    EXPECT_EQ(doc.SetAttribute(hRoot, "Port", "80"), 1);
    EXPECT_EQ(doc.SetAttribute(hRoot, "host", "a.example"), 1);
    EXPECT_EQ(doc.SetAttribute(hRoot, "PORT", "8080"), 1);
    EXPECT_EQ(XmlDump(doc), "2 ROOT @Port=[8080] @host=[a.example]\n");
    EXPECT_STREQ(doc.GetAttributeValue(hRoot, "HOST"), "a.example");
    EXPECT_EQ(doc.GetAttributeValue(hRoot, "none"), nullptr);
    // AddAttribute on an existing attribute empties its value.
    HXMLATTRIB hPort = doc.AddAttribute(hRoot, "port");
    EXPECT_EQ(hPort, doc.FindAttribute(hRoot, "Port"));
    EXPECT_STREQ(doc.GetAttrValue(hPort), "");
    EXPECT_EQ(doc.SetAttributeName(hPort, "p"), 1);
    EXPECT_EQ(doc.SetAttributeValue(hPort, "1"), 1);
    EXPECT_EQ(doc.SetAttributeNameValue(hPort, nullptr, "2"), 1);
    EXPECT_EQ(XmlDump(doc), "2 ROOT @p=[2] @host=[a.example]\n");
    // NewAttribute without a previous attribute goes last, never lost.
    HXMLATTRIB hNew = doc.NewAttribute(hRoot, nullptr);
    doc.SetAttributeNameValue(hNew, "z", "9");
    EXPECT_EQ(XmlDump(doc), "2 ROOT @p=[2] @host=[a.example] @z=[9]\n");
    doc.SetAttribute(hRoot, "P", "dup");
    HXMLATTRIB hDup = doc.NewAttribute(hRoot, nullptr);
    doc.SetAttributeNameValue(hDup, "P", "again");
    EXPECT_EQ(doc.DeleteAttribute(hRoot, "p"), 1);
    EXPECT_EQ(XmlDump(doc), "2 ROOT @host=[a.example] @z=[9]\n");
    EXPECT_EQ(doc.DeleteAllAttributes(hRoot), 1);
    EXPECT_EQ(doc.GetFirstAttribute(hRoot), nullptr);
    // Null arguments.
    EXPECT_EQ(doc.SetAttribute(nullptr, "a", "b"), 0);
    EXPECT_EQ(doc.SetAttribute(hRoot, "a", nullptr), 0);
    EXPECT_EQ(doc.AddAttribute(hRoot, nullptr), nullptr);
    EXPECT_EQ(doc.DeleteAttribute(hRoot, nullptr), 0);
    EXPECT_EQ(doc.SetAttributeNameValue(nullptr, "a", "b"), 0);
}

TEST(XmlTree, CXMLPathWalkers) {
    CXML doc(nullptr, 936);
    HXMLNODE hRoot = doc.GetRootElement();
    EXPECT_EQ(doc.FindItemByPathFrom(hRoot, "A/B"), nullptr);
    HXMLNODE hB = doc.GetItemByPathFrom(hRoot, "//A// B \t/", TRUE);
    ASSERT_NE(hB, nullptr);
    EXPECT_EQ(XmlDump(doc), "2 ROOT\n  2 A\n    2 B\n");
    EXPECT_EQ(doc.FindItemByPathFrom(hRoot, "a/b"), hB);
    HXMLNODE hK = doc.AddItemByPath(hRoot, "A/K", XMLNODE_EMPTY, 2);
    EXPECT_EQ(doc.GetNodeType(hK), static_cast<DWORD>(XMLNODE_EMPTY));
    // Every component gets the type: A was found, so only K is new.
    EXPECT_EQ(XmlDump(doc), "2 ROOT\n  2 A\n    2 B\n    1 K\n");
}

TEST(XmlTree, GetNthChild) {
    CXML doc(nullptr, 936);
    HXMLNODE hRoot = doc.GetRootElement();
    doc.AddChild(hRoot, "x", XMLNODE_ELEMENT, 0);
    doc.AddChild(hRoot, "Item", XMLNODE_EMPTY, XMLADD_NOFIND);
    doc.AddChild(hRoot, "y", XMLNODE_ELEMENT, 0);
    EXPECT_EQ(doc.GetNthChild(hRoot, "item", 2, FALSE), nullptr);
    HXMLNODE hThird = doc.GetNthChild(hRoot, "ITEM", 2, TRUE);
    ASSERT_NE(hThird, nullptr);
    // New ones follow the last of the name, as elements of type 2.
    EXPECT_EQ(XmlDump(doc), "2 ROOT\n  2 x\n  1 Item\n  2 ITEM\n  2 ITEM\n  2 y\n");
    EXPECT_EQ(doc.GetNthChild(hRoot, "item", 2, FALSE), hThird);
    EXPECT_EQ(doc.GetNthChild(hRoot, "item", -1, TRUE), nullptr);
}

TEST(XmlTree, ClearAndClearRoot) {
    CXML doc("R", 936);
    HXMLNODE hRoot = doc.GetRootElement();
    doc.AddChild(hRoot, "A", XMLNODE_ELEMENT, 0);
    doc.SetAttribute(hRoot, "k", "v");
    doc.ClearRoot();
    EXPECT_EQ(XmlDump(doc), "2 R @k=[v]\n");
    doc.AddChild(nullptr, "xml", XMLNODE_PI, XMLADD_FIRST);
    doc.Clear();
    EXPECT_EQ(XmlDump(doc), "2 R\n");
    HXMLNODE hNew = doc.GetRootElement();
    doc.SetAttribute(hNew, "k", "v");
    doc.AddChild(hNew, "A", XMLNODE_ELEMENT, 0);
    EXPECT_EQ(doc.DeleteNodeAndAttributes(hNew), 1);
    EXPECT_EQ(XmlDump(doc), "2 R\n");
}

TEST(XmlTree, DeepTreesAreFreedWithoutRecursion) {
    CXML doc(nullptr, 936);
    HXMLNODE h = doc.GetRootElement();
    for (int i = 0; i < 100000; ++i) h = doc.AddChild(h, "d", XMLNODE_ELEMENT, XMLADD_NOFIND);
    EXPECT_EQ(doc.DeleteNode(doc.GetRootElement()), 1);
    EXPECT_EQ(XmlDump(doc), "2 ROOT\n");
}

}  // namespace
