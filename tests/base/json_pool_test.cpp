// The JSON node records: names and values around the room a record keeps for
// short texts, texts that outlive their node, records reused after frees, and
// the writer's measure against the text it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_test_tree.h"

namespace {

class JsonPool : public JsonPoolCheck {};

// A text of n bytes that differs from its neighbours in length.
std::string Filler(size_t n, char chFirst) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += static_cast<char>(chFirst + static_cast<char>(i % 26));
    return text;
}

// A record keeps room for 7 bytes of name and 47 bytes of value: texts of
// every length around those edges (and far beyond them) read back, change in
// both directions, copy and write the same.
TEST_F(JsonPool, TextsAroundTheRecordRoom) {
    for (size_t n : {0u, 1u, 6u, 7u, 8u, 9u, 26u, 27u, 28u, 46u, 47u, 48u, 49u, 63u, 64u, 65u, 600u}) {
        SCOPED_TRACE(n);
        std::string name = Filler(n, 'a');
        std::string value = Filler(n, 'A');
        // An escaped quote in a text read: its unescaped form is one byte
        // shorter than in the document. A number of n digits; none is null.
        std::string escaped = value.empty() ? "" : value.substr(1) + "\\\"";
        std::string quoted = value.empty() ? "" : value.substr(1) + "\"";
        std::string number = std::string(n, '7');
        std::string text = "{\"" + name + "\": \"" + value + "\", \"q\": \"" + escaped +
                           "\", \"n\": " + number + "}";
        CJson doc;
        ASSERT_TRUE(doc.Parse(text.data(), static_cast<int>(text.size()), 936, 936));
        HJSONVARIANT hRoot = doc.GetRoot();
        HJSONVARIANT hMember = JsonVariantGetItem(hRoot, 0, FALSE);
        ASSERT_NE(hMember, nullptr);
        EXPECT_EQ(JsonVariantGetName(hMember), name);
        EXPECT_EQ(JsonVariantGetString(hMember, TRUE), value);
        HJSONVARIANT hQuoted = JsonVariantGetMember(hRoot, "q", FALSE);
        EXPECT_EQ(JsonVariantGetString(hQuoted, TRUE), quoted);
        EXPECT_EQ(JsonRender(hRoot), "{\"" + name + "\": \"" + value + "\",\"q\": \"" + escaped +
                                         "\",\"n\": " + (n == 0 ? "null" : number) + "}");

        // A copy of a node's text is the caller's own: it outlives the node
        // and the records and texts that take its place.
        CClibString strName = hMember->strName;
        CClibString strValue = hMember->strValue;
        JsonVariantRelease(hMember);
        JsonVariantRelease(hQuoted);
        std::string other = "[\"" + std::string(40, 'z') + "\", \"yy\"]";
        ASSERT_TRUE(doc.Parse(other.data(), static_cast<int>(other.size()), 936, 936));
        EXPECT_EQ(std::string(strName.GetText()), name);
        EXPECT_EQ(std::string(strValue.GetText()), value);

        // Growing past the room and shrinking back into it.
        HJSONVARIANT hNode = JsonVariantNewString(value.c_str());
        hNode->strName = name.c_str();
        for (const std::string& next : {value + value, std::string("s"), value, std::string()}) {
            hNode->strValue = next.c_str();
            EXPECT_EQ(JsonVariantGetString(hNode, TRUE), next);
            EXPECT_EQ(JsonVariantGetName(hNode), name);
        }
        hNode->strValue = value.c_str();
        HJSONVARIANT hClone = JsonVariantClone(hNode);
        JsonVariantRelease(hNode);
        EXPECT_EQ(JsonVariantGetString(hClone, TRUE), value);
        EXPECT_EQ(JsonVariantGetName(hClone), std::string());
        JsonVariantRelease(hClone);
    }
}

// Nodes released in any order leave the nodes still held intact while their
// records are reused for new nodes with other texts.
TEST_F(JsonPool, HeldNodesSurviveTheReuseOfFreedRecords) {
    std::vector<HJSONVARIANT> held;
    std::vector<std::string> expected;
    for (int round = 0; round < 6; ++round) {
        std::string text = "[";
        for (int i = 0; i < 300; ++i) {
            if (i > 0) text += ",";
            text += "{\"k" + std::to_string(i) + "\": \"" + Filler(size_t(i % 40), 'a') +
                    std::to_string(round) + "\"}";
        }
        text += "]";
        CJson doc;
        ASSERT_TRUE(doc.Parse(text.data(), static_cast<int>(text.size()), 936, 936));
        // Keep every seventh member; the rest go with the document.
        for (int i = round; i < 300; i += 7) {
            HJSONVARIANT hItem = JsonVariantGetItem(doc.GetRoot(), i, FALSE);
            held.push_back(JsonVariantGetItem(hItem, 0, FALSE));
            expected.push_back("k" + std::to_string(i) + "=" + Filler(size_t(i % 40), 'a') +
                               std::to_string(round));
            JsonVariantRelease(hItem);
        }
    }
    for (size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(
            std::string(JsonVariantGetName(held[i])) + "=" + JsonVariantGetString(held[i], TRUE),
            expected[i]);
        EXPECT_EQ(held[i]->nRefs, 1);
        JsonVariantRelease(held[i]);
    }
}

// Names too long for a record's room that repeat over the records of an
// answer share one buffer; names that look alike (same length, same first,
// middle and last byte) or are escaped stay apart, and changing or releasing
// one node's name leaves the others as they were.
TEST_F(JsonPool, RepeatedLongNamesShareOneBufferAndStayApart) {
    const std::vector<std::string> names = {"tradedVolumeOfTheDay", "securityXymbol",
                                            "securityYymbol", "lastTraded\\\\Price", "abc"};
    const std::vector<std::string> unescaped = {"tradedVolumeOfTheDay", "securityXymbol",
                                                "securityYymbol", "lastTraded\\Price", "abc"};
    std::string text = "[";
    for (int i = 0; i < 50; ++i) {
        if (i > 0) text += ",";
        text += "{";
        for (size_t k = 0; k < names.size(); ++k) {
            text += (k > 0 ? ", \"" : "\"") + names[k] + "\": " + std::to_string(i * 10 + int(k));
        }
        text += "}";
    }
    text += "]";
    CJson doc;
    ASSERT_TRUE(doc.Parse(text.data(), static_cast<int>(text.size()), 936, 936));
    HJSONVARIANT hRoot = doc.GetRoot();
    ASSERT_EQ(JsonVariantGetCount(hRoot), 50);
    HJSONVARIANT hFirst = JsonVariantGetItem(hRoot, 0, FALSE);
    HJSONVARIANT hShared = JsonVariantGetItem(hFirst, 0, FALSE);
    for (int i = 0; i < 50; ++i) {
        HJSONVARIANT hRow = JsonVariantGetItem(hRoot, i, FALSE);
        for (int k = 0; k < static_cast<int>(names.size()); ++k) {
            HJSONVARIANT hMember = JsonVariantGetItem(hRow, k, FALSE);
            ASSERT_NE(hMember, nullptr);
            EXPECT_EQ(std::string(JsonVariantGetName(hMember)), unescaped[static_cast<size_t>(k)]);
            EXPECT_EQ(JsonVariantGetInt(hMember), i * 10 + k);
            // The first name, alone in the reader's slot, in one buffer.
            if (k == 0) {
                EXPECT_EQ(JsonVariantGetName(hMember), JsonVariantGetName(hShared));
            }
            JsonVariantRelease(hMember);
        }
        JsonVariantRelease(hRow);
    }
    EXPECT_EQ(JsonRender(hFirst),
              "{\"tradedVolumeOfTheDay\": 0,\"securityXymbol\": 1,\"securityYymbol\": 2,"
              "\"lastTraded\\\\Price\": 3,\"abc\": 4}");
    // A name changed in one row; the document replaced while one member
    // still holds the shared name.
    HJSONVARIANT hRow = JsonVariantGetItem(hRoot, 7, FALSE);
    HJSONVARIANT hMember = JsonVariantGetItem(hRow, 0, FALSE);
    char* lpName = hMember->strName.GetBuffer(0);
    lpName[0] = 'T';
    hMember->strName.ReleaseBuffer(20);
    EXPECT_EQ(std::string(JsonVariantGetName(hMember)), "TradedVolumeOfTheDay");
    EXPECT_EQ(std::string(JsonVariantGetName(hShared)), "tradedVolumeOfTheDay");
    JsonVariantRelease(hMember);
    JsonVariantRelease(hRow);
    JsonVariantRelease(hFirst);
    ASSERT_TRUE(doc.Parse("[1]", 3, 936, 936));
    EXPECT_EQ(std::string(JsonVariantGetName(hShared)), "tradedVolumeOfTheDay");
    JsonVariantRelease(hShared);
}

// The measure is an upper bound with fixed weights: 8 per line break, 4 per
// byte of a name or value text, 16 per null. For texts with nothing to
// escape it is the written length plus 6 per line break, 3 per text byte and
// 12 per null, at every depth and with every layout.
TEST_F(JsonPool, MeasureFollowsTheWrittenText) {
    HJSONVARIANT hRoot = JsonVariantParse(
        "{\"name\": \"abc\", \"list\": [1, null, {\"x\": true, \"y\": []}, {}], \"z\": null}", 936,
        936);
    ASSERT_NE(hRoot, nullptr);
    const int nTextBytes = 4 + 3 + 4 + 1 + 1 + 4 + 1 + 1;  // names and values
    const int nNulls = 2;
    for (int nFlags : {0, 1, 2}) {
        for (int nDepth : {0, 1, 3}) {
            SCOPED_TRACE(testing::Message() << "flags " << nFlags << " depth " << nDepth);
            int nMeasure = 0;
            ASSERT_TRUE(JsonVariantWriteText(hRoot, nDepth, nFlags, nullptr, 0, nMeasure));
            std::string buffer(static_cast<size_t>(nMeasure), '\0');
            int nLength = 0;
            ASSERT_TRUE(
                JsonVariantWriteText(hRoot, nDepth, nFlags, buffer.data(), nMeasure, nLength));
            buffer.resize(static_cast<size_t>(nLength));
            int nLineBreaks = 0;
            for (size_t i = 0; i + 1 < buffer.size(); ++i) {
                if (buffer[i] == '\r' && buffer[i + 1] == '\n') ++nLineBreaks;
            }
            EXPECT_EQ(nMeasure, nLength + 6 * nLineBreaks + 3 * nTextBytes + 12 * nNulls);
            // Only flags 0 indent the closing brackets.
            bool bIndentedClose =
                buffer.find("\r\n" + std::string(2 * nDepth + 2, ' ') + "]") != std::string::npos;
            EXPECT_EQ(bIndentedClose, nFlags == 0);
        }
    }
    JsonVariantRelease(hRoot);
}

}  // namespace
