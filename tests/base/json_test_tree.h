// Helpers of the JSON tests: a fixture that checks the node pool gets back
// every record a test took, and a dump of a tree that shows every node's type.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "litejson/json.h"
#include "litejson/json_pool.h"

// A lost or extra reference fails the test that caused it.
class JsonPoolCheck : public ::testing::Test {
protected:
    void SetUp() override { m_before = JsonPoolGetUsage(); }
    void TearDown() override {
        JsonPoolUsage after = JsonPoolGetUsage();
        EXPECT_EQ(after.nNodes, m_before.nNodes) << "node records not given back";
        EXPECT_EQ(after.nLists, m_before.nLists) << "member lists not given back";
        EXPECT_EQ(after.nArrays, m_before.nArrays) << "element arrays not given back";
    }
    JsonPoolUsage m_before{};
};

// The node written by JsonVariantRender (compact unless told otherwise).
inline std::string JsonRender(HJSONVARIANT h, int nFlags = JSON_WRITE_COMPACT) {
    CClibString str;
    EXPECT_EQ(JsonVariantRender(h, nFlags, str), 1);
    return std::string(str.GetText(), static_cast<size_t>(str.GetLength()));
}

// n null, s string, b boolean, d number (each followed by its text); objects
// in braces with "name:" before each member, arrays in brackets (named
// elements also show their name).
inline std::string JsonDump(HJSONVARIANT h) {
    switch (JsonVariantGetType(h)) {
        case JT_NULL:
            return "n";
        case JT_STRING:
            return "s" + std::string(JsonVariantGetString(h, TRUE));
        case JT_BOOL:
            return "b" + std::string(JsonVariantGetString(h, TRUE));
        case JT_NUMBER:
            return "d" + std::string(JsonVariantGetString(h, TRUE));
        default:
            break;
    }
    bool bObject = JsonVariantGetType(h) == JT_OBJECT;
    std::string out = bObject ? "{" : "[";
    bool bFirst = true;
    for (POSITION pos = JsonVariantHasChildren(h); pos != nullptr;) {
        HJSONVARIANT hChild = JsonVariantGetNext(h, pos);
        if (!bFirst) out += ",";
        bFirst = false;
        std::string name = JsonVariantGetName(hChild);
        if (bObject || !name.empty()) out += name + ":";
        out += JsonDump(hChild);
        JsonVariantRelease(hChild);
    }
    out += bObject ? "}" : "]";
    return out;
}
