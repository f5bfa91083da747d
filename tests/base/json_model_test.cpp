// JSON nodes: creation, queries, members and elements, pending nodes,
// assignment, conversion, cloning, iteration and the text writer. Every test
// checks that the node pool gets back every record it handed out, so a lost
// or extra reference fails the test that caused it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "json_test_tree.h"

namespace {

class JsonModel : public JsonPoolCheck {};

std::string Write(HJSONVARIANT h) {
    CClibString str;
    JsonVariantWrite(str, h);
    return str.GetText();
}

// Builds {"a": 1, "b": [true]} by hand.
HJSONVARIANT MakeSample() {
    HJSONVARIANT hRoot = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
    HJSONVARIANT hOne = JsonVariantNewInt(1);
    JsonVariantSetMember(hRoot, "a", hOne);
    JsonVariantRelease(hOne);
    HJSONVARIANT hArray = JsonVariantNew(hRoot, "b", JT_ARRAY);
    HJSONVARIANT hTrue = JsonVariantNew(hArray, nullptr, JT_BOOL);
    hTrue->strValue = "true";
    JsonVariantRelease(hTrue);
    JsonVariantRelease(hArray);
    return hRoot;
}

TEST_F(JsonModel, CreationFormatsValuesAndAttachesToTheParent) {
    HJSONVARIANT hInt = JsonVariantNewInt(-5);
    HJSONVARIANT hDouble = JsonVariantNewDouble(3.14159, 2);
    HJSONVARIANT hWhole = JsonVariantNewDouble(2.5, 0);
    HJSONVARIANT hText = JsonVariantNewString("x y");
    EXPECT_EQ(JsonVariantGetType(hInt), JT_NUMBER);
    EXPECT_STREQ(JsonVariantGetString(hInt, FALSE), "-5");
    EXPECT_STREQ(JsonVariantGetString(hDouble, FALSE), "3.14");
    EXPECT_STREQ(JsonVariantGetString(hWhole, FALSE), "2");
    EXPECT_EQ(JsonVariantGetType(hText), JT_STRING);
    EXPECT_STREQ(JsonVariantGetString(hText, FALSE), "x y");

    HJSONVARIANT hRoot = JsonVariantNew(nullptr, nullptr, JT_ARRAY);
    HJSONVARIANT hChild = JsonVariantNew(hRoot, "named", JT_OBJECT);
    ASSERT_NE(hChild, nullptr);
    EXPECT_EQ(hChild->nRefs, 2);  // the caller's and the parent's
    EXPECT_EQ(JsonVariantGetCount(hRoot), 1);
    EXPECT_STREQ(JsonVariantGetName(hChild), "named");
    // A parent that is no container refuses the child, and nothing is made.
    EXPECT_EQ(JsonVariantNew(hText, "x", JT_NUMBER), nullptr);

    for (HJSONVARIANT h : {hInt, hDouble, hWhole, hText, hChild, hRoot}) JsonVariantRelease(h);
}

TEST_F(JsonModel, ContainersComeBackEmptyFromThePool) {
    // Containers of every size given back and taken again (the pool keeps
    // the storage of small ones) start empty.
    for (int nCount : {1, 3, 10, 11, 64, 65, 200}) {
        HJSONVARIANT hObject = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
        HJSONVARIANT hArray = JsonVariantNew(nullptr, nullptr, JT_ARRAY);
        for (int i = 0; i < nCount; ++i) {
            JsonVariantRelease(JsonVariantNew(hObject, std::to_string(i).c_str(), JT_NULL));
            JsonVariantRelease(JsonVariantNew(hArray, nullptr, JT_NULL));
        }
        JsonVariantRelease(hObject);
        JsonVariantRelease(hArray);
        hObject = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
        hArray = JsonVariantNew(nullptr, nullptr, JT_ARRAY);
        EXPECT_EQ(JsonVariantGetCount(hObject), 0) << nCount;
        EXPECT_EQ(JsonVariantGetCount(hArray), 0) << nCount;
        EXPECT_EQ(JsonVariantHasChildren(hObject), nullptr);
        EXPECT_EQ(JsonVariantGetItem(hArray, 0, FALSE), nullptr);
        JsonVariantRelease(JsonVariantNew(hObject, "x", JT_NULL));
        JsonVariantRelease(JsonVariantNew(hArray, nullptr, JT_NULL));
        EXPECT_EQ(JsonRender(hObject), "{\"x\": null}");
        EXPECT_EQ(JsonRender(hArray), "[null]");
        JsonVariantRelease(hObject);
        JsonVariantRelease(hArray);
    }
}

TEST_F(JsonModel, NullHandleReadsAsNull) {
    EXPECT_EQ(JsonVariantGetType(nullptr), JT_NULL);
    EXPECT_STREQ(JsonVariantGetName(nullptr), "");
    EXPECT_STREQ(JsonVariantGetString(nullptr, FALSE), "");
    EXPECT_FALSE(JsonVariantGetBool(nullptr));
    EXPECT_EQ(JsonVariantGetInt(nullptr), 0);
    EXPECT_EQ(JsonVariantGetCount(nullptr), 0);
    EXPECT_EQ(JsonVariantHasChildren(nullptr), nullptr);
    EXPECT_EQ(JsonVariantClone(nullptr), nullptr);
    EXPECT_EQ(JsonVariantConvert(nullptr, JT_OBJECT), nullptr);
    EXPECT_EQ(JsonVariantGetMember(nullptr, "a", TRUE), nullptr);
    EXPECT_EQ(Write(nullptr), "");
    JsonVariantRelease(nullptr);
    HJSONVARIANT h = JsonVariantNew(nullptr, nullptr, JT_NULL);
    EXPECT_STREQ(JsonVariantGetString(h, FALSE), "<null>");
    EXPECT_STREQ(JsonVariantGetString(h, TRUE), "");
    JsonVariantReleaseRef(h);
    EXPECT_EQ(h, nullptr);
}

TEST_F(JsonModel, TextGetters) {
    struct Case {
        int nType;
        const char* lpszText;
        BOOL bBool;
        int nInt;
        double dDouble;
    } cases[] = {
        {JT_NUMBER, "1", TRUE, 1, 1.0},     {JT_BOOL, "TRUE", TRUE, 0, 0.0},
        {JT_NUMBER, "2", TRUE, 2, 2.0},     {JT_NUMBER, "0", FALSE, 0, 0.0},
        {JT_NUMBER, "-1", FALSE, -1, -1.0}, {JT_STRING, "yes", FALSE, 0, 0.0},
        {JT_BOOL, "true", TRUE, 0, 0.0},    {JT_BOOL, "False", FALSE, 0, 0.0},
        {JT_NUMBER, "3.75", TRUE, 3, 3.75}, {JT_STRING, "12abc", TRUE, 12, 12.0},
        {JT_STRING, "0.5", FALSE, 0, 0.5},  {JT_NULL, "", FALSE, 0, 0.0},
    };
    for (const Case& c : cases) {
        HJSONVARIANT h = JsonVariantNew(nullptr, nullptr, c.nType);
        h->strValue = c.lpszText;
        EXPECT_EQ(JsonVariantGetBool(h), c.bBool) << c.lpszText;
        EXPECT_EQ(JsonVariantGetInt(h), c.nInt) << c.lpszText;
        EXPECT_DOUBLE_EQ(JsonVariantGetDouble(h), c.dDouble) << c.lpszText;
        JsonVariantRelease(h);
    }
}

TEST_F(JsonModel, GetMemberOnANullNodeMakesAnEmptyObject) {
    HJSONVARIANT h = JsonVariantNew(nullptr, "keep", JT_NULL);
    EXPECT_EQ(JsonVariantGetMember(h, "a", FALSE), nullptr);
    EXPECT_EQ(JsonVariantGetType(h), JT_OBJECT);
    EXPECT_STREQ(JsonVariantGetName(h), "keep");
    EXPECT_EQ(JsonVariantGetCount(h), 0);
    // And GetItem turns a null node into an empty array.
    HJSONVARIANT hOther = JsonVariantNew(nullptr, nullptr, JT_NULL);
    EXPECT_EQ(JsonVariantGetItem(hOther, 0, FALSE), nullptr);
    EXPECT_EQ(JsonVariantGetType(hOther), JT_ARRAY);
    // Neither changes a node that is no container.
    HJSONVARIANT hText = JsonVariantNewString("s");
    EXPECT_EQ(JsonVariantGetMember(hText, "a", TRUE), nullptr);
    EXPECT_EQ(JsonVariantGetItem(hText, 0, TRUE), nullptr);
    EXPECT_EQ(JsonVariantGetType(hText), JT_STRING);
    for (HJSONVARIANT x : {h, hOther, hText}) JsonVariantRelease(x);
}

TEST_F(JsonModel, SetMemberReplacesTheValueInPlace) {
    HJSONVARIANT hRoot = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
    HJSONVARIANT hX = JsonVariantNewString("x");
    HJSONVARIANT hY = JsonVariantNewString("y");
    HJSONVARIANT hZ = JsonVariantNewInt(7);
    EXPECT_TRUE(JsonVariantSetMember(hRoot, "a", hX));
    EXPECT_TRUE(JsonVariantSetMember(hRoot, "z", hZ));
    EXPECT_EQ(JsonRender(hRoot), "{\"a\": \"x\",\"z\": 7}");
    EXPECT_TRUE(JsonVariantSetMember(hRoot, "a", hY));
    EXPECT_EQ(JsonRender(hRoot), "{\"a\": \"y\",\"z\": 7}");
    EXPECT_EQ(JsonVariantGetCount(hRoot), 2);
    // The member is a copy: the source stays as it was and unshared.
    EXPECT_EQ(hY->nRefs, 1);
    EXPECT_STREQ(JsonVariantGetName(hY), "");
    // Names compare with case.
    EXPECT_TRUE(JsonVariantSetMember(hRoot, "A", hX));
    EXPECT_EQ(JsonVariantGetCount(hRoot), 3);
    for (HJSONVARIANT h : {hRoot, hX, hY, hZ}) JsonVariantRelease(h);
}

TEST_F(JsonModel, PendingElementJoinsOnlyWhenAssigned) {
    HJSONVARIANT hArray = JsonVariantNew(nullptr, nullptr, JT_ARRAY);
    HJSONVARIANT hPending = JsonVariantGetItem(hArray, 2, TRUE);
    ASSERT_NE(hPending, nullptr);
    EXPECT_EQ(JsonVariantGetCount(hArray), 0);
    JsonVariantRelease(hPending);
    EXPECT_EQ(JsonVariantGetCount(hArray), 0);
    EXPECT_EQ(hArray->nRefs, 1);  // the pending node gave its reference back

    hPending = JsonVariantGetItem(hArray, 2, TRUE);
    HJSONVARIANT hNumber = JsonVariantNewInt(5);
    EXPECT_TRUE(JsonVariantAssign(hPending, hNumber));
    EXPECT_EQ(JsonRender(hArray), "[null,null,5]");
    EXPECT_EQ(hArray->nRefs, 1);
    EXPECT_EQ(hPending->nRefs, 2);  // the caller's and the array's
    // An index inside the array replaces the element there.
    HJSONVARIANT hMiddle = JsonVariantGetItem(hArray, 1, TRUE);
    EXPECT_TRUE(JsonVariantAssign(hMiddle, hNumber));
    EXPECT_EQ(JsonRender(hArray), "[null,5,5]");
    // A pending element for a negative index can never join.
    HJSONVARIANT hNegative = JsonVariantGetItem(hArray, -1, TRUE);
    ASSERT_NE(hNegative, nullptr);
    EXPECT_FALSE(JsonVariantAssign(hNegative, hNumber));
    EXPECT_EQ(JsonVariantGetCount(hArray), 3);
    for (HJSONVARIANT h : {hPending, hNumber, hMiddle, hNegative, hArray}) JsonVariantRelease(h);
}

TEST_F(JsonModel, PendingPathComesIntoBeingWithOneAssignment) {
    HJSONVARIANT hRoot = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
    HJSONVARIANT hA = JsonVariantGetMember(hRoot, "a", TRUE);
    HJSONVARIANT hB = JsonVariantGetMember(hA, "b", TRUE);
    HJSONVARIANT hC = JsonVariantGetItem(hB, 1, TRUE);
    EXPECT_EQ(JsonVariantGetCount(hRoot), 0);
    HJSONVARIANT hValue = JsonVariantNewString("v");
    EXPECT_TRUE(JsonVariantAssign(hC, hValue));
    EXPECT_EQ(JsonRender(hRoot), "{\"a\": {\"b\": [null,\"v\"]}}");
    for (HJSONVARIANT h : {hA, hB, hC}) EXPECT_FALSE(h->bType & JT_PENDING);
    // Released in any order; the tree holds its own references.
    for (HJSONVARIANT h : {hA, hValue, hC, hB}) JsonVariantRelease(h);
    EXPECT_EQ(JsonRender(hRoot), "{\"a\": {\"b\": [null,\"v\"]}}");
    JsonVariantRelease(hRoot);
}

TEST_F(JsonModel, AbandonedPendingPathLeavesNothingBehind) {
    HJSONVARIANT hRoot = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
    HJSONVARIANT hA = JsonVariantGetMember(hRoot, "a", TRUE);
    HJSONVARIANT hB = JsonVariantGetMember(hA, "b", TRUE);
    // The parent handle goes first; the pending child still holds it.
    JsonVariantRelease(hA);
    JsonVariantRelease(hB);
    EXPECT_EQ(JsonVariantGetCount(hRoot), 0);
    EXPECT_EQ(hRoot->nRefs, 1);
    JsonVariantRelease(hRoot);
}

TEST_F(JsonModel, AssignCopiesDeeplyAndKeepsTheName) {
    HJSONVARIANT hSample = MakeSample();
    HJSONVARIANT hTarget = JsonVariantNewString("old");
    hTarget->strName = "t";
    EXPECT_TRUE(JsonVariantAssign(hTarget, hSample));
    EXPECT_EQ(JsonVariantGetType(hTarget), JT_OBJECT);
    EXPECT_STREQ(JsonVariantGetName(hTarget), "t");
    EXPECT_EQ(JsonRender(hTarget), JsonRender(hSample));
    // Changing the source afterwards does not reach the copy.
    HJSONVARIANT hB = JsonVariantGetMember(hSample, "b", FALSE);
    HJSONVARIANT hExtra = JsonVariantNewInt(9);
    JsonVariantAddChild(hB, hExtra);
    EXPECT_EQ(JsonRender(hSample), "{\"a\": 1,\"b\": [true,9]}");
    EXPECT_EQ(JsonRender(hTarget), "{\"a\": 1,\"b\": [true]}");

    // A part of the target assigned to the target itself.
    HJSONVARIANT hTargetB = JsonVariantGetMember(hTarget, "b", FALSE);
    EXPECT_TRUE(JsonVariantAssign(hTarget, hTargetB) == TRUE);
    EXPECT_EQ(JsonVariantGetType(hTarget), JT_ARRAY);
    EXPECT_EQ(JsonRender(hTarget), "[true]");

    // A null source makes a null value; the same node is a no-op; no target
    // fails.
    EXPECT_TRUE(JsonVariantAssign(hTarget, nullptr));
    EXPECT_EQ(JsonVariantGetType(hTarget), JT_NULL);
    EXPECT_EQ(JsonVariantGetCount(hTarget), 0);
    EXPECT_TRUE(JsonVariantAssign(hTarget, hTarget));
    EXPECT_FALSE(JsonVariantAssign(nullptr, hSample));
    for (HJSONVARIANT h : {hSample, hTarget, hB, hExtra, hTargetB}) JsonVariantRelease(h);
}

TEST_F(JsonModel, AddChildReplacesAMemberOfTheSameNameInPlace) {
    HJSONVARIANT hRoot = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
    const char* names[] = {"a", "b", "a"};
    int values[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        HJSONVARIANT h = JsonVariantNewInt(values[i]);
        h->strName = names[i];
        EXPECT_TRUE(JsonVariantAddChild(hRoot, h));
        JsonVariantRelease(h);
    }
    EXPECT_EQ(JsonRender(hRoot), "{\"a\": 3,\"b\": 2}");
    HJSONVARIANT hArray = JsonVariantNew(nullptr, nullptr, JT_ARRAY);
    HJSONVARIANT hA = JsonVariantGetMember(hRoot, "a", FALSE);
    EXPECT_TRUE(JsonVariantAddChild(hArray, hA));
    EXPECT_TRUE(JsonVariantAddChild(hArray, hA));  // arrays keep both
    EXPECT_EQ(JsonVariantGetCount(hArray), 2);
    EXPECT_EQ(hA->nRefs, 4);
    // Array elements are found by name too.
    HJSONVARIANT hFound = JsonVariantGetMember(hArray, "a", FALSE);
    EXPECT_EQ(hFound, hA);
    EXPECT_FALSE(JsonVariantAddChild(hA, hRoot));
    EXPECT_FALSE(JsonVariantAddChild(hRoot, nullptr));
    EXPECT_FALSE(JsonVariantAddChild(nullptr, hA));
    for (HJSONVARIANT h : {hRoot, hArray, hA, hFound}) JsonVariantRelease(h);
}

TEST_F(JsonModel, GetItemOnObjectsCountsMembersInOrder) {
    HJSONVARIANT hRoot = MakeSample();
    HJSONVARIANT hFirst = JsonVariantGetItem(hRoot, 0, FALSE);
    HJSONVARIANT hSecond = JsonVariantGetItem(hRoot, 1, TRUE);
    EXPECT_STREQ(JsonVariantGetName(hFirst), "a");
    EXPECT_STREQ(JsonVariantGetName(hSecond), "b");
    EXPECT_EQ(JsonVariantGetItem(hRoot, 2, TRUE), nullptr);
    EXPECT_EQ(JsonVariantGetItem(hRoot, -1, TRUE), nullptr);
    EXPECT_EQ(JsonVariantGetItem(hSecond, 1, FALSE), nullptr);
    for (HJSONVARIANT h : {hRoot, hFirst, hSecond}) JsonVariantRelease(h);
}

TEST_F(JsonModel, IterationPositions) {
    HJSONVARIANT hArray = JsonVariantNew(nullptr, nullptr, JT_ARRAY);
    for (int i = 0; i < 3; ++i) JsonVariantRelease(JsonVariantNew(hArray, nullptr, JT_NULL));
    POSITION pos = JsonVariantHasChildren(hArray);
    std::vector<uintptr_t> positions;
    while (pos != nullptr) {
        positions.push_back(reinterpret_cast<uintptr_t>(pos));
        HJSONVARIANT hChild = JsonVariantGetNext(hArray, pos);
        EXPECT_NE(hChild, nullptr);
        JsonVariantRelease(hChild);
    }
    EXPECT_EQ(positions, (std::vector<uintptr_t>{1, 2, 3}));
    // Positions outside the array end the walk.
    for (uintptr_t bad : {uintptr_t(4), uintptr_t(99)}) {
        pos = reinterpret_cast<POSITION>(bad);
        EXPECT_EQ(JsonVariantGetNext(hArray, pos), nullptr);
        EXPECT_EQ(pos, nullptr);
    }

    HJSONVARIANT hObject = MakeSample();
    std::string names;
    for (pos = JsonVariantHasChildren(hObject); pos != nullptr;) {
        HJSONVARIANT hChild = JsonVariantGetNext(hObject, pos);
        names += JsonVariantGetName(hChild);
        JsonVariantRelease(hChild);
    }
    EXPECT_EQ(names, "ab");
    HJSONVARIANT hEmpty = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
    EXPECT_EQ(JsonVariantHasChildren(hEmpty), nullptr);
    HJSONVARIANT hText = JsonVariantNewString("x");
    pos = reinterpret_cast<POSITION>(uintptr_t(1));
    EXPECT_EQ(JsonVariantGetNext(hText, pos), nullptr);
    EXPECT_EQ(pos, nullptr);
    for (HJSONVARIANT h : {hArray, hObject, hEmpty, hText}) JsonVariantRelease(h);
}

TEST_F(JsonModel, ConvertSharesChildrenBetweenObjectsAndArrays) {
    HJSONVARIANT hObject = MakeSample();
    HJSONVARIANT hArray = JsonVariantConvert(hObject, JT_ARRAY);
    ASSERT_NE(hArray, nullptr);
    EXPECT_EQ(JsonRender(hArray), "[1,[true]]");
    // The children are the same nodes: a change shows in both containers.
    HJSONVARIANT hA = JsonVariantGetItem(hArray, 0, FALSE);
    hA->strValue = "2";
    EXPECT_EQ(JsonRender(hObject), "{\"a\": 2,\"b\": [true]}");
    EXPECT_STREQ(JsonVariantGetName(hA), "a");

    // Back to an object: equal names are not merged.
    HJSONVARIANT hTwice = JsonVariantNew(nullptr, nullptr, JT_ARRAY);
    JsonVariantAddChild(hTwice, hA);
    JsonVariantAddChild(hTwice, hA);
    HJSONVARIANT hMerged = JsonVariantConvert(hTwice, JT_OBJECT);
    EXPECT_EQ(JsonVariantGetCount(hMerged), 2);
    EXPECT_EQ(JsonRender(hMerged), "{\"a\": 2,\"a\": 2}");

    HJSONVARIANT hSame = JsonVariantConvert(hObject, JT_ANY);
    EXPECT_EQ(hSame, hObject);
    HJSONVARIANT hSame2 = JsonVariantConvert(hObject, JT_OBJECT);
    EXPECT_EQ(hSame2, hObject);
    EXPECT_EQ(hObject->nRefs, 3);

    HJSONVARIANT hNull = JsonVariantNew(nullptr, "n", JT_NULL);
    HJSONVARIANT hFromNull = JsonVariantConvert(hNull, JT_STRING);
    ASSERT_NE(hFromNull, nullptr);
    EXPECT_NE(hFromNull, hNull);
    EXPECT_EQ(JsonVariantGetType(hFromNull), JT_NULL);
    HJSONVARIANT hText = JsonVariantNewString("5");
    EXPECT_EQ(JsonVariantConvert(hText, JT_NUMBER), nullptr);
    EXPECT_EQ(JsonVariantConvert(hObject, JT_STRING), nullptr);
    for (HJSONVARIANT h :
         {hObject, hArray, hA, hTwice, hMerged, hSame, hSame2, hNull, hFromNull, hText}) {
        JsonVariantRelease(h);
    }
}

TEST_F(JsonModel, CloneIsDeepAndUnnamed) {
    HJSONVARIANT hRoot = MakeSample();
    HJSONVARIANT hB = JsonVariantGetMember(hRoot, "b", FALSE);
    HJSONVARIANT hCopy = JsonVariantClone(hRoot);
    EXPECT_EQ(JsonRender(hCopy), JsonRender(hRoot));
    HJSONVARIANT hCopyB = JsonVariantClone(hB);
    EXPECT_STREQ(JsonVariantGetName(hCopyB), "");
    HJSONVARIANT hInCopy = JsonVariantGetMember(hCopy, "b", FALSE);
    EXPECT_NE(hInCopy, hB);
    JsonVariantRelease(JsonVariantNew(hInCopy, nullptr, JT_NULL));
    EXPECT_EQ(JsonRender(hRoot), "{\"a\": 1,\"b\": [true]}");
    EXPECT_EQ(JsonRender(hCopy), "{\"a\": 1,\"b\": [true,null]}");
    for (HJSONVARIANT h : {hRoot, hB, hCopy, hCopyB, hInCopy}) JsonVariantRelease(h);
}

TEST_F(JsonModel, WriteGivesOneValue) {
    struct Case {
        int nType;
        const char* lpszValue;
        const char* lpszExpected;
    } cases[] = {
        {JT_NUMBER, "3.75", "3"},
        {JT_NUMBER, "-2.9", "-2"},
        {JT_NUMBER, "abc", "0"},
        {JT_STRING, "a\"b", "\"a\\\"b\""},
        {JT_STRING, "a/b\\c\n", "\"a\\/b\\\\c\\n\""},
        {JT_STRING, "", "\"\""},
        {JT_BOOL, "TRUE", "true"},
        {JT_BOOL, "1", "true"},
        {JT_BOOL, "no", "false"},
        {JT_NULL, "", "null"},
    };
    for (const Case& c : cases) {
        HJSONVARIANT h = JsonVariantNew(nullptr, nullptr, c.nType);
        h->strValue = c.lpszValue;
        EXPECT_EQ(Write(h), c.lpszExpected) << c.lpszValue;
        JsonVariantRelease(h);
    }
    HJSONVARIANT hRoot = MakeSample();
    EXPECT_EQ(Write(hRoot), "{\"a\": 1,\"b\": [true]}");
    // GetString renders containers into their own value text.
    EXPECT_STREQ(JsonVariantGetString(hRoot, FALSE), "{\"a\": 1,\"b\": [true]}");
    JsonVariantRelease(hRoot);
}

TEST_F(JsonModel, WriterLayout) {
    HJSONVARIANT hSample = MakeSample();
    EXPECT_EQ(JsonRender(hSample, 0), "{\r\n  \"a\": 1,\r\n  \"b\": [\r\n    true\r\n  ]\r\n}");
    EXPECT_EQ(JsonRender(hSample, 1), "{\"a\": 1,\"b\": [true]}");
    // Flags other than 0 and 1: line breaks and member indentation, but the
    // closing brackets stay at the line start.
    EXPECT_EQ(JsonRender(hSample, 2), "{\r\n  \"a\": 1,\r\n  \"b\": [\r\n    true\r\n]\r\n}");
    EXPECT_EQ(JsonRender(hSample, 3), "{\"a\": 1,\"b\": [true]}");

    HJSONVARIANT hEmpty = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
    EXPECT_EQ(JsonRender(hEmpty, 0), "{\r\n}");
    EXPECT_EQ(JsonRender(hEmpty, 1), "{}");
    HJSONVARIANT hEmptyArray = JsonVariantNew(nullptr, nullptr, JT_ARRAY);
    EXPECT_EQ(JsonRender(hEmptyArray, 0), "[\r\n]");

    // Names and strings are escaped; nulls and unknown types are null.
    HJSONVARIANT hOdd = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
    HJSONVARIANT hText = JsonVariantNewString("q\"\t");
    JsonVariantSetMember(hOdd, "n\"m", hText);
    JsonVariantRelease(JsonVariantNew(hOdd, "x", JT_NULL));
    JsonVariantRelease(JsonVariantNew(hOdd, "y", 9));
    EXPECT_EQ(JsonRender(hOdd), "{\"n\\\"m\": \"q\\\"\\t\",\"x\": null,\"y\": null}");
    for (HJSONVARIANT h : {hSample, hEmpty, hEmptyArray, hOdd, hText}) JsonVariantRelease(h);
}

// Names, strings and number tokens of every length around the writer's copy
// blocks (4, 8 and 16 bytes), with one byte that must be escaped, or a
// neighbour of such a byte that must not, at the start, the middle or the
// end.
TEST_F(JsonModel, WriterEscapesTextsOfEveryLength) {
    auto escaped = [](const std::string& text) {
        static const char szFrom[] = "\\\"/\b\t\n\f\r";
        static const char szTo[] = "\\\"/btnfr";
        std::string out;
        for (char c : text) {
            const char* pAt = c != 0 ? strchr(szFrom, c) : nullptr;
            if (pAt != nullptr) {
                out += '\\';
                out += szTo[pAt - szFrom];
            } else {
                out += c;
            }
        }
        return out;
    };
    const unsigned char abProbes[] = {'\\', '"',  '/',  '\b', '\t', '\n', '\f', '\r', 0x01, 0x07,
                                      0x0B, 0x0E, 0x1F, '!',  '.',  '0',  '[',  ']',  0x81, 0xFF};
    for (int nLength = 1; nLength <= 40; ++nLength) {
        for (unsigned char bProbe : abProbes) {
            for (int nAt : {0, nLength / 2, nLength - 1}) {
                std::string text;
                for (int i = 0; i < nLength; ++i) text += static_cast<char>('a' + i % 26);
                text[static_cast<size_t>(nAt)] = static_cast<char>(bProbe);
                HJSONVARIANT hObject = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
                HJSONVARIANT hText = JsonVariantNewString(text.c_str());
                JsonVariantSetMember(hObject, text.c_str(), hText);
                // A number token is written as it stands.
                HJSONVARIANT hNumber = JsonVariantNew(hObject, "n", JT_NUMBER);
                hNumber->strValue = text.c_str();
                JsonVariantRelease(hNumber);
                std::string expected =
                    "{\"" + escaped(text) + "\": \"" + escaped(text) + "\",\"n\": " + text + "}";
                // Into the measured room, and into a buffer of the text's
                // exact length, whose end the writer approaches step by step.
                EXPECT_EQ(JsonRender(hObject), expected);
                std::vector<char> buffer(expected.size());
                int nPos = 0;
                EXPECT_TRUE(JsonVariantWriteText(hObject, 0, JSON_WRITE_COMPACT, buffer.data(),
                                                 static_cast<int>(buffer.size()), nPos));
                EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(nPos)), expected)
                    << nLength << " " << int(bProbe) << " " << nAt;
                JsonVariantRelease(hText);
                JsonVariantRelease(hObject);
            }
        }
    }
}

// A string value holding a zero byte is written up to that byte; the bytes
// after it (copied or not) must not be left in the buffer past the text,
// where a caller that zeroed the buffer would read them as part of it.
TEST_F(JsonModel, WriterLeavesTheBufferPastTheTextAlone) {
    const std::string values[] = {std::string("ab\0cd", 5), std::string("\0", 1),
                                  std::string("abcdefghijklmnopqrst\0uvwxyz", 27)};
    for (const std::string& value : values) {
        HJSONVARIANT hObject = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
        HJSONVARIANT hText = JsonVariantNewString("");
        hText->strValue = CClibString(value.data(), static_cast<int>(value.size()));
        JsonVariantSetMember(hObject, "k", hText);
        for (int nFlags : {0, 1}) {
            int nBound = 0;
            ASSERT_TRUE(JsonVariantWriteText(hObject, 0, nFlags, nullptr, 0, nBound));
            std::string buffer(static_cast<size_t>(nBound) + 32, '#');
            int nPos = 0;
            ASSERT_TRUE(JsonVariantWriteText(hObject, 0, nFlags, buffer.data(), nBound + 32, nPos));
            EXPECT_EQ(buffer.substr(static_cast<size_t>(nPos)),
                      std::string(buffer.size() - static_cast<size_t>(nPos), '#'));
            if (nFlags == JSON_WRITE_COMPACT) {
                EXPECT_EQ(buffer.substr(0, static_cast<size_t>(nPos)),
                          "{\"k\": \"" + std::string(value.c_str()) + "\"}");
            }
        }
        JsonVariantRelease(hText);
        JsonVariantRelease(hObject);
    }
}

TEST_F(JsonModel, MeasureBoundsTheTextAndShortBuffersFail) {
    HJSONVARIANT hSample = MakeSample();
    HJSONVARIANT hOdd = JsonVariantNew(nullptr, nullptr, JT_ARRAY);
    HJSONVARIANT hText = JsonVariantNewString("\\\\\"\"\n\n");
    JsonVariantAddChild(hOdd, hText);
    JsonVariantRelease(JsonVariantNew(hOdd, nullptr, JT_NULL));
    JsonVariantRelease(JsonVariantNew(hOdd, "deep", JT_OBJECT));

    // The exact weights: 8 per line break, 4 per text byte, 16 per null.
    int nMeasure = 0;
    ASSERT_TRUE(JsonVariantWriteText(hSample, 0, 1, nullptr, 0, nMeasure));
    EXPECT_EQ(nMeasure, 1 + (1 + 4 + 1 + 2 + 4 + 1) + (1 + 4 + 1 + 2 + 1 + 16 + 1) + 1);

    for (HJSONVARIANT h : {hSample, hOdd}) {
        for (int nFlags : {0, 1}) {
            int nBound = 0;
            ASSERT_TRUE(JsonVariantWriteText(h, 0, nFlags, nullptr, 0, nBound));
            std::string buffer(static_cast<size_t>(nBound), '\0');
            int nLength = 0;
            ASSERT_TRUE(JsonVariantWriteText(h, 0, nFlags, buffer.data(), nBound, nLength));
            EXPECT_LE(nLength, nBound);
            // Every buffer shorter than the text fails; the exact size works.
            for (int nSize = 0; nSize < nLength; ++nSize) {
                int nPos = 0;
                EXPECT_FALSE(JsonVariantWriteText(h, 0, nFlags, buffer.data(), nSize, nPos))
                    << nSize;
            }
            int nPos = 0;
            EXPECT_TRUE(JsonVariantWriteText(h, 0, nFlags, buffer.data(), nLength, nPos));
            EXPECT_EQ(nPos, nLength);
        }
    }
    // Writing continues at the given position.
    char szBuffer[16] = "xx";
    int nPos = 2;
    HJSONVARIANT hNull = JsonVariantNew(nullptr, nullptr, JT_NULL);
    EXPECT_TRUE(JsonVariantWriteText(hNull, 0, 1, szBuffer, 6, nPos));
    EXPECT_EQ(nPos, 6);
    EXPECT_EQ(std::string(szBuffer, 6), "xxnull");
    for (HJSONVARIANT h : {hSample, hOdd, hText, hNull}) JsonVariantRelease(h);
}

}  // namespace
