// The JSON reader and writer against two independent parsers (nlohmann-json
// and RapidJSON): on strictly valid documents the three trees agree, and the
// text our writer saves parses in both to the same tree.
//
// The documents avoid what the reader deliberately treats its own way: an
// exponent with '+', names with spaces at their ends (trimmed), duplicate
// names, and characters without a GBK form (the tree is held in GBK).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <rapidjson/document.h>
#include <sstream>
#include <string>
#include <vector>

#include "codepage.h"
#include "fixture.h"
#include "json_test_tree.h"

namespace {

// A canonical text of a tree, the same whichever parser built it: numbers
// as the double they stand for, strings and names as UTF-8 with their length.
std::string Number(double d) {
    char sz[40];
    snprintf(sz, sizeof(sz), "d%.17g", d);
    return sz;
}
std::string Text(char chKind, const std::string& utf8) {
    return chKind + std::to_string(utf8.size()) + ":" + utf8;
}

std::string Utf8Of(LPCSTR lpszGbk) {
    int nLength = static_cast<int>(strlen(lpszGbk));
    if (nLength == 0) return "";
    std::string out(static_cast<size_t>(3 * nLength + 1), '\0');
    int n = CodePageToUtf8(lpszGbk, nLength, 936, out.data(), static_cast<int>(out.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string Canonical(HJSONVARIANT h) {
    switch (JsonVariantGetType(h)) {
        case JT_NULL:
            return "n";
        case JT_BOOL:
            return JsonVariantGetBool(h) ? "b1" : "b0";
        case JT_NUMBER:
            return Number(strtod(JsonVariantGetString(h, TRUE), nullptr));
        case JT_STRING:
            return Text('s', Utf8Of(JsonVariantGetString(h, TRUE)));
        default:
            break;
    }
    bool bObject = JsonVariantGetType(h) == JT_OBJECT;
    std::string out = bObject ? "{" : "[";
    for (POSITION pos = JsonVariantHasChildren(h); pos != nullptr;) {
        HJSONVARIANT hChild = JsonVariantGetNext(h, pos);
        if (bObject) out += Text('k', Utf8Of(JsonVariantGetName(hChild)));
        out += Canonical(hChild) + ";";
        JsonVariantRelease(hChild);
    }
    return out + (bObject ? "}" : "]");
}

std::string Canonical(const nlohmann::ordered_json& j) {
    switch (j.type()) {
        case nlohmann::ordered_json::value_t::null:
            return "n";
        case nlohmann::ordered_json::value_t::boolean:
            return j.get<bool>() ? "b1" : "b0";
        case nlohmann::ordered_json::value_t::number_integer:
            return Number(static_cast<double>(j.get<int64_t>()));
        case nlohmann::ordered_json::value_t::number_unsigned:
            return Number(static_cast<double>(j.get<uint64_t>()));
        case nlohmann::ordered_json::value_t::number_float:
            return Number(j.get<double>());
        case nlohmann::ordered_json::value_t::string:
            return Text('s', j.get<std::string>());
        case nlohmann::ordered_json::value_t::object: {
            std::string out = "{";
            for (auto it = j.begin(); it != j.end(); ++it) {
                out += Text('k', it.key()) + Canonical(it.value()) + ";";
            }
            return out + "}";
        }
        case nlohmann::ordered_json::value_t::array: {
            std::string out = "[";
            for (const auto& item : j) out += Canonical(item) + ";";
            return out + "]";
        }
        default:
            return "?";
    }
}

std::string Canonical(const rapidjson::Value& v) {
    if (v.IsNull()) return "n";
    if (v.IsBool()) return v.GetBool() ? "b1" : "b0";
    if (v.IsInt64()) return Number(static_cast<double>(v.GetInt64()));
    if (v.IsUint64()) return Number(static_cast<double>(v.GetUint64()));
    if (v.IsNumber()) return Number(v.GetDouble());
    if (v.IsString()) return Text('s', std::string(v.GetString(), v.GetStringLength()));
    if (v.IsObject()) {
        std::string out = "{";
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            out += Text('k', std::string(it->name.GetString(), it->name.GetStringLength())) +
                   Canonical(it->value) + ";";
        }
        return out + "}";
    }
    std::string out = "[";
    for (const auto& item : v.GetArray()) out += Canonical(item) + ";";
    return out + "]";
}

// Strictly valid documents of every kind of value, seeded so that a failure
// repeats.
class DocumentMaker {
public:
    explicit DocumentMaker(unsigned nSeed) : m_rng(nSeed) {}

    std::string Make() {
        m_nNames = 0;
        return Pick(2) ? Object(0) : Array(0);
    }

private:
    int Pick(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }

    std::string String() {
        static const char* const pieces[] = {
            "a",
            "Z",
            "0",
            " ",
            "x y",
            "\\\"",
            "\\\\",
            "\\/",
            "\\n",
            "\\t",
            "\\r",
            "\\b",
            "\\f",
            "\xE4\xB8\xAD\xE6\x96\x87",
            "\\u6c49\\u5b57",
            "\\u0041",
            "'",
            "{[,:]}",
            "\xCE\xB1\xCE\xB2",
            "-1e5",
            "\\u00e9",
        };
        std::string s = "\"";
        for (int n = Pick(6); n > 0; --n) s += pieces[Pick(sizeof(pieces) / sizeof(pieces[0]))];
        return s + "\"";
    }
    std::string Name() {
        // Unique in the document; no spaces at the ends.
        std::string s = "\"k" + std::to_string(m_nNames++);
        if (Pick(3) == 0) s += "\\u4e2d\xE6\x96\x87";
        if (Pick(4) == 0) s += "\\\" x";
        return s + "\"";
    }
    std::string Number() {
        static const char* const numbers[] = {
            "0",
            "-1",
            "1",
            "-17",
            "2147483647",
            "-2147483648",
            "9007199254740993",
            "0.5",
            "-3.25",
            "1e5",
            "2E-3",
            "6.02e23",
            "1.5E10",
            "123456.789",
            "1e-7",
            "-0.000001",
            "10",
            "4294967296",
        };
        return numbers[Pick(sizeof(numbers) / sizeof(numbers[0]))];
    }
    std::string Value(int nDepth) {
        switch (Pick(nDepth < 5 ? 8 : 5)) {
            case 0:
                return "null";
            case 1:
                return Pick(2) ? "true" : "false";
            case 2:
                return Number();
            case 3:
            case 4:
                return String();
            case 5:
            case 6:
                return Object(nDepth + 1);
            default:
                return Array(nDepth + 1);
        }
    }
    std::string Blank() {
        static const char* const blanks[] = {"", "", " ", "\n  ", "\t", "\r\n"};
        return blanks[Pick(6)];
    }
    std::string Object(int nDepth) {
        std::string s = "{" + Blank();
        for (int n = Pick(6); n > 0; --n) {
            s += Name() + Blank() + ":" + Blank() + Value(nDepth) + Blank();
            if (n > 1) s += "," + Blank();
        }
        return s + "}";
    }
    std::string Array(int nDepth) {
        std::string s = "[" + Blank();
        for (int n = Pick(6); n > 0; --n) {
            s += Value(nDepth) + Blank();
            if (n > 1) s += "," + Blank();
        }
        return s + "]";
    }

    std::mt19937 m_rng;
    int m_nNames = 0;
};

std::vector<std::string> Documents() {
    std::vector<std::string> docs;
    for (const char* lpszFile : {"syscfg.json", "quotes.json"})
        docs.push_back(testsupport::ReadFixture(std::string("json/") + lpszFile));
    for (unsigned nSeed = 1; nSeed <= 300; ++nSeed) docs.push_back(DocumentMaker(nSeed).Make());
    return docs;
}

std::string ReferenceNlohmann(const std::string& text) {
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    return j.is_discarded() ? "REJECTED" : Canonical(j);
}

std::string ReferenceRapid(const std::string& text) {
    rapidjson::Document d;
    d.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
    return d.HasParseError() ? "REJECTED" : Canonical(d);
}

class JsonReference : public JsonPoolCheck {};

TEST_F(JsonReference, TreesAgreeOnStrictlyValidDocuments) {
    for (const std::string& text : Documents()) {
        std::string expected = ReferenceNlohmann(text);
        ASSERT_NE(expected, "REJECTED") << text;
        ASSERT_EQ(ReferenceRapid(text), expected) << text;
        CJson doc;
        ASSERT_TRUE(doc.Parse(text.data(), static_cast<int>(text.size()), 65001, 936)) << text;
        EXPECT_EQ(Canonical(doc.GetRoot()), expected) << text;
    }
}

TEST_F(JsonReference, SavedTextParsesInBothReferences) {
    for (const std::string& text : Documents()) {
        CJson doc;
        ASSERT_TRUE(doc.Parse(text.data(), static_cast<int>(text.size()), 65001, 936)) << text;
        std::string expected = Canonical(doc.GetRoot());
        for (int nFlags : {0, 1}) {
            int nSize = 0;
            ASSERT_TRUE(doc.SaveToBuffer(nFlags, nullptr, 0, &nSize, 65001, 936));
            std::string saved(static_cast<size_t>(nSize), '\0');
            int nLength = 0;
            ASSERT_TRUE(doc.SaveToBuffer(nFlags, saved.data(), nSize, &nLength, 65001, 936));
            saved.resize(static_cast<size_t>(nLength));
            EXPECT_EQ(ReferenceNlohmann(saved), expected) << saved;
            EXPECT_EQ(ReferenceRapid(saved), expected) << saved;
        }
    }
}

TEST_F(JsonReference, BuiltTreesWriteValidJson) {
    HJSONVARIANT hRoot = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
    const char* texts[] = {
        "", "plain", "quote \" and \\ back", "a/b", "tab\tline\nfeed\r", "\xD6\xD0\xCE\xC4"};
    HJSONVARIANT hList = JsonVariantNew(hRoot, "texts", JT_ARRAY);
    for (const char* lpszText : texts) {
        HJSONVARIANT h = JsonVariantNewString(lpszText);
        JsonVariantAddChild(hList, h);
        JsonVariantRelease(h);
    }
    HJSONVARIANT hNumbers = JsonVariantNew(hRoot, "\xD6\xD0 \"n\"", JT_ARRAY);
    for (HJSONVARIANT h : {JsonVariantNewInt(-2147483647 - 1), JsonVariantNewDouble(-0.125, 3),
                           JsonVariantNewDouble(1e6, 0)}) {
        JsonVariantAddChild(hNumbers, h);
        JsonVariantRelease(h);
    }
    JsonVariantRelease(JsonVariantNew(hRoot, "nothing", JT_NULL));

    CJson doc;
    doc.m_hRoot = hRoot;
    for (int nFlags : {0, 1}) {
        char szBuffer[1024];
        int nLength = 0;
        ASSERT_TRUE(doc.SaveToBuffer(nFlags, szBuffer, sizeof(szBuffer), &nLength, 65001, 936));
        std::string saved(szBuffer, static_cast<size_t>(nLength));
        EXPECT_EQ(ReferenceNlohmann(saved), Canonical(hRoot)) << saved;
        EXPECT_EQ(ReferenceRapid(saved), Canonical(hRoot)) << saved;
    }
    JsonVariantRelease(hList);
    JsonVariantRelease(hNumbers);
}

}  // namespace
